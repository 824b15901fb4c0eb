/*
 * Fills a one-column list from a log's event and draws a shop name in the largest font its box can
 * hold. An entry goes from LogEntry, on whichever thread wrote it, through a queued call to
 * AppendRow, which alone changes the rows. A shop name goes from SetShopName into the paint box;
 * FitFont then picks the font that paintEvent draws with. Both widgets make their controls in
 * FormCreate, so that has to run before a non-empty shop name is set.
 */
#include "ui/shell/logviewerwidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

constexpr int ShopNameBoxHeight = 52;

// The paint box of the shop name: one line, centred both ways, in its own font.
class TShopNameBox : public QWidget {
 public:
  using QWidget::QWidget;
  QString Text;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, Text);
  }
};

}  // namespace

TLogViewerWidget::TLogViewerWidget(QWidget* AParent) : TCustomWidget(AParent) {}

TLogViewerWidget::~TLogViewerWidget() {
  // Takes the handler off the log while this object is still whole. RemoveEvent is called on the
  // log here, so an attached log has to outlive the widget.
  SetAttach(nullptr);
}

void TLogViewerWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetTitle(QStringLiteral("ログ"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FListViewLog = new QTreeWidget(ClientArea());
  FListViewLog->setObjectName(QStringLiteral("ListViewLog"));
  FListViewLog->setColumnCount(1);
  FListViewLog->setHeaderLabels({QStringLiteral("メッセージ")});
  FListViewLog->setRootIsDecorated(false);
  FListViewLog->setSelectionMode(QAbstractItemView::SingleSelection);
  FListViewLog->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListViewLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListViewLog->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  layout->addWidget(FListViewLog);
}

void TLogViewerWidget::SetAttach(TLog* AValue) {
  if (AValue == FAttach) return;
  // The binding is made from this object and method, so the same value serves to remove and to
  // add, and none has to be kept from the earlier attach.
  const TLogEvent handler = TLogEvent::Bind(this, &TLogViewerWidget::LogEntry);
  if (FAttach) FAttach->RemoveEvent(handler);
  FAttach = AValue;
  if (FAttach) FAttach->AddEvent(handler);
}

void TLogViewerWidget::LogEntry(TLog*, TLogLevel, const QString& AMsg, int, const QString&) {
  // Any thread: the row is added on the widget's own thread. Posted to the widget, the
  // call goes with it when the widget is destroyed first.
  QMetaObject::invokeMethod(this, Guarded([this, AMsg] { AppendRow(AMsg); }), Qt::QueuedConnection);
}

void TLogViewerWidget::AppendRow(const QString& AMsg) {
  // The list is null until FormCreate has run; a message that arrives before that is dropped.
  if (!FListViewLog) return;
  // An item made with the tree as its parent goes to the end, so the oldest row is at index 0,
  // where the trimming below takes rows away.
  auto* item = new QTreeWidgetItem(FListViewLog);
  item->setText(0, AMsg);
  while (FListViewLog->topLevelItemCount() > MaxLogRows) delete FListViewLog->takeTopLevelItem(0);
}

TShopViewerWidget::TShopViewerWidget(QWidget* AParent) : TCustomWidget(AParent) {}

void TShopViewerWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetTitle(QString());
  SetShowTitle(false);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FPBoxShopName = new TShopNameBox(ClientArea());
  FPBoxShopName->setObjectName(QStringLiteral("PBoxShopName"));
  FPBoxShopName->setFixedHeight(ShopNameBoxHeight);
  layout->addWidget(FPBoxShopName);
  layout->addStretch();
  SetMode(wmEllipsis);
}

void TShopViewerWidget::ModeChanged() {
  // With the title hidden, as FormCreate leaves it, this gives 0 + 52 + 8 = 60 pixels.
  if (Mode() == wmEllipsis)
    setFixedHeight((ShowTitle() ? PanelTitle()->height() : 0) + ShopNameBoxHeight + 8);
  else
    setFixedHeight(312);
}

void TShopViewerWidget::SetShopName(const QString& AValue) {
  if (AValue == FShopName) return;
  FShopName = AValue;
  static_cast<TShopNameBox*>(FPBoxShopName)->Text = AValue;
  FitFont();
}

void TShopViewerWidget::FitFont() {
  // The largest size at which the name still fits on one line; the widget's own size
  // when even that does not. A font given in pixels grows in pixels.
  QFont font = this->font();
  // Qt reports a point size of -1 for a font that was set in pixels.
  const bool pixels = font.pointSize() <= 0;
  auto setSize = [&font, pixels](int ASize) {
    if (pixels)
      font.setPixelSize(ASize);
    else
      font.setPointSize(ASize);
  };
  const int start = pixels ? font.pixelSize() : font.pointSize();
  int best = start;
  for (int size = start + 1; size < 400; ++size) {
    setSize(size);
    const QSize text = QFontMetrics(font).size(Qt::TextSingleLine, FShopName);
    // Text as large as the box already counts as too large: in the 52-pixel box a height of 51
    // passes and 52 ends the search.
    if (text.width() >= FPBoxShopName->width() || text.height() >= FPBoxShopName->height()) break;
    best = size;
  }
  // The loop leaves the font at the size that failed, so the best one is set again.
  setSize(best);
  FPBoxShopName->setFont(font);
  FPBoxShopName->update();
}

}  // namespace pelok
