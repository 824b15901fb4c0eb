/*
 * Shows a list of master items in a small tool window and reports the picked key through a
 * callback. The Execute overloads set one callback, clear the other and end in ShowAt; those given
 * items first rebuild the rows. A click arrives in ItemSelected, which either calls FCloseProc and
 * closes, when FIsPopup is set, or calls FSelectedProc and leaves the window open. RebuildList
 * clears the selected key, so items have to be set before the key.
 */
#include "ui/controls/selectorwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "lib/baselist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/popupplacement.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The icon covers pixels 4 to 21 of a line, so the text at 26 clears it by 4. kTextExtra is added
// to the text width and must stay larger than kTextLeft, or the longest line is cut off.
constexpr int kIconSize = 18;
constexpr int kIconLeft = 4;
constexpr int kTextLeft = 26;
constexpr int kMinWidth = 100;
constexpr int kTextExtra = 64;
constexpr int kCancelRight = 16;
constexpr int kVisibleLines = 12;

QColor HotColor() {
  return QColor(0xCC, 0xE4, 0xF7);
}

// Draws a line: the list colour (the hot colour when selected), the icon of the line at
// 4 pixels, the text from 26 pixels, one line, vertically centred.
class TSelectorDelegate : public QStyledItemDelegate {
 public:
  // A view does not take ownership of its delegate, so the widget is made its parent and deletes
  // it.
  TSelectorDelegate(TSelectorWidget* AWidget, int AItemHeight)
      : QStyledItemDelegate(AWidget), FWidget(AWidget), FItemHeight(AItemHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // The height is fixed to the measured line height because RebuildList computes the window
    // height as lines times that same value.
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), FItemHeight);
  }

  // Draws everything itself without calling the base class, so no style-dependent selection or
  // focus frame appears.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    const QRect r = AOption.rect;
    const bool selected = AOption.state & QStyle::State_Selected;
    const bool enabled = AOption.state & QStyle::State_Enabled;
    APainter->fillRect(r, selected ? HotColor() : AOption.palette.color(QPalette::Base));
    // A negative image index draws no icon, and the text keeps its place regardless.
    const int image =
        AIndex.row() == FWidget->SkipRow() ? FWidget->SkipImageIndex() : FWidget->ItemImageIndex();
    TResourceModule* resources = ResourceModule();
    TImageList* list = resources ? resources->ImageLists(kIconSize) : nullptr;
    if (list && image >= 0)
      APainter->drawPixmap(r.left() + kIconLeft, r.top() + (r.height() - kIconSize) / 2,
                           list->Pixmap(image));
    APainter->setPen(
        AOption.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    APainter->drawText(r.adjusted(kTextLeft, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       AIndex.data(Qt::DisplayRole).toString());
  }

 private:
  TSelectorWidget* FWidget;
  int FItemHeight;
};

}  // namespace

TSelectorWidget::TSelectorWidget(QWidget* AParent) : TCustomWidget(AParent) {
  setObjectName(QStringLiteral("SelectorWidget"));
  // A tool window above its creator.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FLBoxItems = new QListWidget(ClientArea());
  FLBoxItems->setObjectName(QStringLiteral("LBoxItems"));
  FLBoxItems->setUniformItemSizes(true);
  FPanel1 = new QWidget(ClientArea());
  FPanel1->setObjectName(QStringLiteral("Panel1"));
  FButtonCancel = new QPushButton(FPanel1);
  FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  FEBoxDummy = new QLineEdit(FPanel1);
  layout->addWidget(FLBoxItems, 1);
  layout->addWidget(FPanel1);

  // The hidden edit measures the height of a line and of the cancel button.
  const int lineHeight = FEBoxDummy->sizeHint().height();
  FEBoxDummy->hide();
  FLBoxItems->setItemDelegate(new TSelectorDelegate(this, lineHeight));
  FButtonCancel->setFixedSize(lineHeight, lineHeight);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("close"), kIconSize, FButtonCancel);
  auto* bottom = new QHBoxLayout(FPanel1);
  bottom->setContentsMargins(0, 2, kCancelRight, 2);
  bottom->addStretch(1);
  bottom->addWidget(FButtonCancel);

  // itemClicked comes from the mouse alone, so preselecting a key from code does not count as a
  // pick.
  connect(FLBoxItems, &QListWidget::itemClicked, this,
          Guarded([this](QListWidgetItem* AItem) { ItemSelected(FLBoxItems->row(AItem)); }));
  connect(FButtonCancel, &QPushButton::clicked, this, Guarded([this] { Cancel(); }));
}

void TSelectorWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetShowTitle(false);
}

// Keeps the pointer, not a copy, so the list has to stay alive while the window uses it. Null
// gives an empty list.
void TSelectorWidget::SetItems(const TMasterList* AValue) {
  FItems = AValue;
  RebuildList();
}

void TSelectorWidget::RebuildList() {
  TStringList lines;
  if (FItems) {
    TBaseList<TMasterItem>::Attach(*FItems, lines);
    // Both extra rows go in at the front, the skip row last, so it ends up at row 0 and the blank
    // row at 1. They carry no object, which is how ItemSelected arrives at an empty key for them.
    if (FAddBlank) lines.InsertObject(0, QStringLiteral("(未選択)"), nullptr);
    if (!FIsPopup) lines.InsertObject(0, QStringLiteral("スキップ"), nullptr);
  }
  FSkipRow = FItems && !FIsPopup ? 0 : -1;
  AssignPickList(FLBoxItems, lines);
  // SetSelectedKey returns early for an unchanged key; without this reset, asking for the same key
  // again would not select it in the new rows.
  FSelectedKey.clear();

  int width = kMinWidth;
  const QFontMetrics metrics(FLBoxItems->font());
  // The widest line decides: a text of 120 pixels gives 184, and nothing goes below 100.
  for (int i = 0; i < lines.Count(); ++i)
    width = std::max(width, metrics.horizontalAdvance(lines.Strings(i)) + kTextExtra);
  const int lineHeight = FEBoxDummy->sizeHint().height();
  // An empty list still gets the height of one line, 5 lines get 5, and 40 get 12 and scroll.
  const int visible = std::clamp(lines.Count(), 1, kVisibleLines);
  resize(width, visible * lineHeight + 2 * FLBoxItems->frameWidth() + FPanel1->sizeHint().height() +
                    (ShowTitle() ? PanelTitle()->height() : 0));
}

void TSelectorWidget::SetSelectedKey(const QString& AValue) {
  if (AValue == FSelectedKey) return;
  FSelectedKey = AValue;
  SetListBoxKey(FLBoxItems, AValue);
}

// Placed before show() so that the window does not appear elsewhere first; raise() matters when it
// is already visible.
void TSelectorWidget::ShowAt(const QString& ATitle, const QPoint& APos) {
  SetTitle(ATitle);
  PlacePopup(*this, APos);
  show();
  raise();
}

// Clearing FCloseProc keeps a callback from an earlier call from firing.
void TSelectorWidget::Execute(const TMasterList* AItems, const QString& ATitle, const QPoint& APos,
                              TSelectedProc ASelectedProc) {
  SetItems(AItems);
  FCloseProc = nullptr;
  FSelectedProc = std::move(ASelectedProc);
  FButtonCancel->hide();
  ShowAt(ATitle, APos);
}

void TSelectorWidget::Execute(const TMasterList* AItems, const QString& AKey, const QString& ATitle,
                              const QPoint& APos, TCloseProc ACloseProc) {
  SetItems(AItems);
  Execute(AKey, ATitle, APos, std::move(ACloseProc));
}

void TSelectorWidget::Execute(const QString& AKey, const QString& ATitle, const QPoint& APos,
                              TCloseProc ACloseProc) {
  SetTitle(ATitle);
  SetSelectedKey(AKey);
  FCloseProc = std::move(ACloseProc);
  FSelectedProc = nullptr;
  // Cancel does nothing but reset the flag outside popup mode, so the button is offered just for
  // popups.
  FButtonCancel->setVisible(FIsPopup);
  ShowAt(ATitle, APos);
}

void TSelectorWidget::ItemSelected(int ARow) {
  if (ARow < 0 || ARow >= FLBoxItems->count()) return;
  // Flag and key are set before the callbacks run, so these can already read the result.
  FSelected = true;
  const auto* item = dynamic_cast<const TBaseObject*>(PickObject(*FLBoxItems->model(), ARow));
  FSelectedKey = item ? item->Key() : QString();
  FLBoxItems->viewport()->update();
  if (FIsPopup) {
    if (FCloseProc) FCloseProc();
    close();
    return;
  }
  // The skip row and the blank row both leave FSelectedKey empty, so the skip row is reported as
  // the literal "SKIP" to tell them apart.
  if (FSelectedProc) FSelectedProc(ARow == FSkipRow ? QStringLiteral("SKIP") : FSelectedKey);
}

// Runs the same FCloseProc as a pick does; FSelected is what distinguishes the two outcomes.
void TSelectorWidget::Cancel() {
  FSelected = false;
  if (!FIsPopup) return;
  if (FCloseProc) FCloseProc();
  close();
}

}  // namespace pelok
