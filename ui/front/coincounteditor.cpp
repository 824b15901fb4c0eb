/*
 * Lets the user type how many of each coin and note there are and shows the subtotals and the
 * total while typing. FCoinCounts, indexed by denomination, holds the data; the grid is a view of
 * it that RefreshCoinGrid rebuilds and CoinGridSetEditText updates one row at a time. RowKind is
 * the single link between a grid row and a denomination and depends on the sort button, so the
 * button has to be set before the grid is filled. CreateControls must have run before
 * RefreshDialog, which uses the controls it makes.
 */
#include "ui/front/coincounteditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/settings/cashbooksettings.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridentry.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: an editing grid of coin counts the user types into.
namespace pelok {

namespace {

constexpr int CoinColIcon = 0;
constexpr int CoinColName = 1;
constexpr int CoinColCount = 2;
constexpr int CoinColSubtotal = 3;
// One header row and one row per denomination; data rows therefore run from 1 to MoneyKindCount.
constexpr int CoinGridRows = MoneyKindCount + 1;

bool IsNoteKind(TMoneyKind AKind) {
  // Relies on the enumeration listing the coins before the 1000 note and the larger notes after
  // it.
  return AKind >= mk1000;
}

// Digits only make a count: a sign or any other character makes the text no number.
qint32 TypedCoinCount(const QString& AText) {
  const QString text = AText.trimmed();
  if (text.isEmpty()) return 0;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
  bool ok = false;
  // A run of digits too long for an int makes toInt fail and counts 0, so "99999999999" gives 0,
  // just as "-5" does above, while " 12 " is trimmed to 12.
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

// Drops every typed character of the count cells that is no digit, so a count is never
// negative; text pasted in still counts 0 when it is no number.
class TCoinDigitFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(AEvent)->text();
      // Keys such as Backspace or the arrows carry no printable text and pass through. Returning
      // true swallows the key before the editor sees it.
      if (!text.isEmpty() && text.at(0).isPrint())
        for (QChar c : text)
          if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }
};

}  // namespace

QString DrawerAmountText(qint64 AValue) {
  return QString(QChar(0x00A5)) + FormatFloat(QStringLiteral(",0"), double(AValue));
}

TCoinCountEditor::TCoinCountEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("CoinCountEditor"));
  setWindowTitle(QStringLiteral("レジ金確認"));
  SetEnabledCancel(true);
}

TCoinCountEditor::~TCoinCountEditor() {
  // The callbacks capture this, and the grid is a child widget that Qt destroys after this
  // destructor, so they are cleared first. The grid is null if CreateControls was never called.
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnSetEditText = nullptr;
  }
}

void TCoinCountEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CoinCountEditor_Grid"));
  FGrid->SetColCount(4);
  FGrid->SetRowCount(CoinGridRows);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  // The same four widths are summed again for the minimum size below; change both together, or the
  // grid may cut off its last column.
  const int widths[] = {28, 100, 80, 100};
  const char16_t* headers[] = {u"", u"種類", u"枚数", u"小計"};
  for (int c = 0; c < 4; ++c) {
    FGrid->SetColWidths(c, widths[c]);
    FGrid->SetCells(c, 0, QString::fromUtf16(headers[c]));
  }
  FGrid->SetOptions(FGrid->Options() | goEditing);
  FGrid->SetEnterDirection(doeDown);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  // With both scroll bars off, the minimum size set next is what keeps every row and column within
  // reach.
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The columns are drawn wider at a larger font; the grid shows them all.
  FGrid->setMinimumSize(TUIUtils::FontScaled(28 + 100 + 80 + 100) + 12,
                        (FGrid->DefaultRowHeight() + FGrid->GridLineWidth()) * CoinGridRows + 8);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CoinGridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    CoinGridSetEditText(ACol, ARow, AValue);
  };
  // The filter belongs to the grid and goes with it.
  if (FGrid->InplaceEditor())
    FGrid->InplaceEditor()->installEventFilter(new TCoinDigitFilter(FGrid));
  layout->addWidget(FGrid, 1);
  FPanelTotal = new QLabel(ClientArea());
  FPanelTotal->setObjectName(QStringLiteral("PanelTotal"));
  FPanelTotal->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FPanelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FPanelTotal->setMinimumHeight(36);
  layout->addWidget(FPanelTotal);

  FButtonSort = new QToolButton(PanelBottom());
  FButtonSort->setObjectName(QStringLiteral("ButtonSort"));
  FButtonSort->setCheckable(true);
  FButtonSort->setToolTip(QStringLiteral("高額順に並べます"));
  const int side = ButtonOK()->sizeHint().height();
  FButtonSort->setFixedSize(side, side);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("sort8"), 18, FButtonSort);
  // Position 0 puts the sort button ahead of the dialog's own buttons.
  if (auto* bottom = qobject_cast<QHBoxLayout*>(PanelBottom()->layout()))
    bottom->insertWidget(0, FButtonSort);
  // Sorting just redraws the rows. The counts are kept by denomination and not by row, so none are
  // lost or moved to another coin.
  connect(FButtonSort, &QToolButton::clicked, this, Guarded([this] { RefreshCoinGrid(); }));
}

void TCoinCountEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  const TCoinCountEditorSettings settings = ReadCoinCountEditorSettings(LocalSetting());
  // Must come before RefreshCoinGrid, since RowKind reads the button. setChecked doesn't emit
  // clicked, so the grid is not filled twice.
  FButtonSort->setChecked(settings.ExpensiveFirst);
  QFont font = FPanelTotal->font();
  SetPointSizeAt96Dpi(font, settings.TotalFontSize);
  FPanelTotal->setFont(font);
  RefreshCoinGrid();
  // Entry starts last, once the cells hold the counts.
  StartGridEntry(*this, *FGrid);
}

TMoneyKind TCoinCountEditor::RowKind(int ARow) const {
  const int index = ARow - 1;
  // Row 1 is index 0: the first denomination normally, and MoneyKindCount - 1, the last one, when
  // the button is down. There is no range check, so callers pass data rows and not the header.
  return static_cast<TMoneyKind>(FButtonSort->isChecked() ? MoneyKindCount - 1 - index : index);
}

void TCoinCountEditor::RefreshCoinGrid() {
  FGrid->SetRowCount(CoinGridRows);
  for (int row = 1; row < CoinGridRows; ++row) {
    const TMoneyKind kind = RowKind(row);
    // The "1" or "0" is a marker that CoinGridGetCellParam turns into the note or coin icon.
    FGrid->SetCells(CoinColIcon, row, IsNoteKind(kind) ? QStringLiteral("1") : QStringLiteral("0"));
    FGrid->SetCells(CoinColName, row, MoneyKindToStr(kind, false));
    FGrid->SetCells(CoinColCount, row, QString::number(FCoinCounts[kind]));
    // The count is widened before multiplying: 300,000 notes of 10,000 make 3,000,000,000, which
    // no longer fits 32 bits.
    FGrid->SetCells(CoinColSubtotal, row,
                    FormatFloat(QStringLiteral(",0"),
                                double(qint64(FCoinCounts[kind]) * MoneyKindValues[kind])));
  }
  UpdateCoinTotal();
}

void TCoinCountEditor::CoinGridSetEditText(int ACol, int ARow, const QString& AValue) {
  // Edits outside the count cells are ignored, which also keeps RowKind from getting the header
  // row.
  if (ACol != CoinColCount || ARow < 1 || ARow >= CoinGridRows) return;
  const TMoneyKind kind = RowKind(ARow);
  FCoinCounts[kind] = TypedCoinCount(AValue);
  // The cell under the editor shows the count as counts are shown ("007" is 7).
  FGrid->SetCells(CoinColCount, ARow, QString::number(FCoinCounts[kind]));
  FGrid->SetCells(
      CoinColSubtotal, ARow,
      FormatFloat(QStringLiteral(",0"), double(qint64(FCoinCounts[kind]) * MoneyKindValues[kind])));
  // The total is summed again from all counts, so it can't drift from them through repeated edits.
  UpdateCoinTotal();
}

void TCoinCountEditor::UpdateCoinTotal() {
  FPanelTotal->setText(DrawerAmountText(CoinCountsTotal(FCoinCounts)));
}

void TCoinCountEditor::CoinGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // The header row keeps the grid's own appearance.
  if (ARow < 1) return;
  if (ACol == CoinColIcon) {
    // One icon, the record's image: the cell's "1" or "0" read as an image list would draw
    // a second one beside it.
    AParam.DrawStyle = cdsImage;
    AParam.Text.clear();
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex =
          resources->ImageIndex(FGrid->Cells(CoinColIcon, ARow) == QLatin1String("1")
                                    ? QStringLiteral("money10")
                                    : QStringLiteral("android-radio-button-off"),
                                18);
    AParam.AllowEdit = false;
    return;
  }
  AParam.Alignment = taRightJustify;
  // Typing is allowed in the count column alone; names and subtotals follow from the data.
  AParam.AllowEdit = ACol == CoinColCount;
  if (ACol == CoinColCount) {
    AParam.AllowKeyType = aktInteger;
    AParam.EnterDirection = doeDown;
  }
}

TCoinCountEditor& GetCoinCountEditor() {
  // The holder hands out the editor, so counts from an earlier use may still be in it: call
  // SetCoinCounts before each Execute.
  return DialogHolder().Get<TCoinCountEditor>();
}

}  // namespace pelok
