/*
 * Shows one day's paid slips with tabbed totals above the slip grid, and draws those totals under
 * the printed list. The constructor moves the inherited grid into a new main panel and builds both
 * total grids; RefreshData then refills them from summary queries for the list's shop and day. The
 * payment details lie in pairs of rows, captions above amounts, with the counts held in a separate
 * map that the cell painter reads. One tool panel moves between the two tabs. The actions open the
 * day totals screen or start the summary mail for the list's day.
 */
#include "ui/front/paidsliplistform.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/paidslipstorage.h"
#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/money.h"
#include "lib/tax.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/summarymail.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: blocks of payment details, each with its own caption row.
namespace pelok {

namespace {

// Used both for the check that enables the action and for the opening itself, so the two cannot
// disagree about the screen.
const QString PaidShopDayTotalScreen = QStringLiteral("TShopDayTotalForm");
// The totals grid's value columns and rows.
enum { pcTech = 1, pcItem, pcTotal, pcCash, pcCredit, pcGift, pcCount };
// Both enums start at 1 because column 0 and row 0 hold captions. Their closing values are
// therefore full grid sizes: pcCount is 7 and prRowCount is 5.
enum { prCount = 1, prWithoutTax, prTax, prWithTax, prRowCount };

QString PaidAmountText(qint64 AValue) {
  // A double holds whole numbers exactly up to 2^53, so the cast changes no amount below that.
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// One block of the payment details: its caption, and a name, amount and count per column.
struct TPayDetailBlock {
  QString Caption;
  // The three lists run in parallel: one index is one column, so code that adds a name must add an
  // amount and a count as well. FillPayDetailGrid walks them by the size of Names.
  QStringList Names;
  QList<qint64> Amounts;
  QList<qint64> Counts;
};

}  // namespace

TPaidSlipListForm::TPaidSlipListForm(QWidget* AParent) : TSlipListForm(AParent) {
  setObjectName(QStringLiteral("PaidSlipListForm"));
  // The list shows paid and left slips; the selector offers reserved and paid.
  SetSelectableStates(TSlipStates{ssReserve, ssPaid});
  PresetVisibleStates(TSlipStates{ssPaid});

  // The slip grid moves below the totals, both in the main panel.
  auto* clientLayout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
  FPanelMain = new QWidget(ClientArea());
  FPanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(FPanelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(4);
  FPageTotal = new QTabWidget(FPanelMain);
  FPageTotal->setObjectName(QStringLiteral("PageTotal"));
  mainLayout->addWidget(FPageTotal);
  // The grid leaves its old layout before it changes parent, then takes the spare height in the
  // new one through the stretch of 1; the tabs above it have a fixed height.
  clientLayout->removeWidget(SlipGrid());
  SlipGrid()->setParent(FPanelMain);
  mainLayout->addWidget(SlipGrid(), 1);
  clientLayout->addWidget(FPanelMain);

  // The sheet is created without a parent because addTab hands it to the tab widget.
  // PageTotalChange depends on the layout made here, since it adds the tool panel to the layout of
  // the current page.
  auto newSheet = [this](const QString& AName, const QString& ACaption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(AName);
    auto* layout = new QHBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    FPageTotal->addTab(sheet, ACaption);
    return sheet;
  };
  FSheetTotal = newSheet(QStringLiteral("SheetTotal"), QStringLiteral("合計"));
  FSheetPayDetail = newSheet(QStringLiteral("SheetPayDetail"), QStringLiteral("支払い詳細"));

  // Both grids are filled cell by cell: their rows are figures, not records.
  FTotalGrid = new TExGrid(FSheetTotal);
  FTotalGrid->setObjectName(QStringLiteral("PaidSlipListForm_TotalGrid"));
  FTotalGrid->SetReadOnly(true);
  FTotalGrid->SetRowSelect(true);
  FTotalGrid->setFrameShape(QFrame::NoFrame);
  FTotalGrid->SetDefaultColWidth(80);
  FTotalGrid->SetColCount(pcCount);
  FTotalGrid->SetRowCount(prRowCount);
  FTotalGrid->SetFixedCols(1);
  FTotalGrid->SetFixedRows(1);
  const QStringList columns{QString(),
                            QStringLiteral("技術"),
                            QStringLiteral("店販"),
                            QStringLiteral("合計"),
                            QStringLiteral("現金"),
                            QStringLiteral("クレジット"),
                            QStringLiteral("商品券")};
  // The captions must follow the order of the pc values; the empty first one is the corner cell
  // above the row captions.
  FTotalGrid->SetRows(0, columns);
  const QStringList rows{QStringLiteral("客数"), QStringLiteral("税抜売上"),
                         QStringLiteral("消費税"), QStringLiteral("税込売上")};
  // rows[0] belongs in grid row 1, below the column captions, so the list must follow the order of
  // the pr values.
  for (int row = 0; row < rows.size(); ++row) FTotalGrid->SetCells(0, row + 1, rows[row]);
  FTotalGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    TotalGridGetCellParam(ACol, ARow, AParam);
  };
  FSheetTotal->layout()->addWidget(FTotalGrid);

  FPayDetailGrid = new TExGrid(FSheetPayDetail);
  FPayDetailGrid->setObjectName(QStringLiteral("PaidSlipListForm_PayDetailGrid"));
  FPayDetailGrid->SetReadOnly(true);
  FPayDetailGrid->SetShowSelected(false);
  FPayDetailGrid->setFrameShape(QFrame::NoFrame);
  // A fixed top row would serve the first block alone, so PayDetailGetCellParam gives the caption
  // rows the fixed colour instead.
  FPayDetailGrid->SetFixedRows(0);
  FPayDetailGrid->SetFixedCols(1);
  FPayDetailGrid->SetDefaultColWidth(116);
  FPayDetailGrid->SetDefaultRowHeight(22);
  QFont font = FPayDetailGrid->font();
  font.setPointSize(9);
  FPayDetailGrid->setFont(font);
  FPayDetailGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    PayDetailGetCellParam(ACol, ARow, AParam);
  };
  FPayDetailGrid->OnDrawCell = [this](TExGrid*, int ACol, int ARow, const QRect& ARect,
                                      QPainter& APainter) {
    PayDetailDrawCell(ACol, ARow, ARect, APainter);
  };
  FSheetPayDetail->layout()->addWidget(FPayDetailGrid);

  // Six rows of the payment details at most, the totals' five rows within them.
  FPageTotal->setFixedHeight(6 * 22 + FPageTotal->tabBar()->sizeHint().height() + 12);

  FActionTodayTotal = new QAction(QStringLiteral("日集計"), this);
  FActionTodayTotal->setObjectName(QStringLiteral("ActionTodayTotal"));
  FActionTodayTotal->setToolTip(QStringLiteral("日集計画面に移動します"));
  connect(FActionTodayTotal, &QAction::triggered, this,
          Guarded([this] { ActionTodayTotalExecute(); }));
  // Starts on the totals sheet, the first tab; PageTotalChange carries it to the other sheet when
  // that becomes current.
  FPanelTotalTool = new QWidget(FSheetTotal);
  FPanelTotalTool->setObjectName(QStringLiteral("PanelTotalTool"));
  auto* toolLayout = new QVBoxLayout(FPanelTotalTool);
  toolLayout->setContentsMargins(0, 0, 0, 0);
  FButtonTodayTotal = new QToolButton(FPanelTotalTool);
  FButtonTodayTotal->setObjectName(QStringLiteral("ButtonTodayTotal"));
  // The button takes its text, icon, tool tip and enabled state from the action, so InitControls
  // and RefreshForm deal with the action alone.
  FButtonTodayTotal->setDefaultAction(FActionTodayTotal);
  FButtonTodayTotal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FButtonTodayTotal->setIconSize(QSize(18, 18));
  FButtonTodayTotal->setFixedSize(64, 64);
  toolLayout->addWidget(FButtonTodayTotal);
  toolLayout->addStretch();
  FSheetTotal->layout()->addWidget(FPanelTotalTool);
  // Connected after the tabs and the tool panel exist: adding the first tab already emits
  // currentChanged, and PageTotalChange needs the panel.
  connect(FPageTotal, &QTabWidget::currentChanged, this, Guarded([this] { PageTotalChange(); }));
}

void TPaidSlipListForm::AddActions() {
  // The icon before the tool bar measures the button.
  AddActionTable({
      {&FActionSendMail, QStringLiteral("ActionSendMail"), QStringLiteral("売上メール送信"),
       [this] { ActionSendMailExecute(); },
       QStringLiteral("オーナーやマネージャなどにこの日の売上メールを送信します"),
       QStringLiteral("android-mail")},
  });
  TSlipListForm::AddActions();
}

void TPaidSlipListForm::InitControls() {
  TSlipListForm::InitControls();
  SetTitle(QStringLiteral("伝票一覧"));
  SetImageName(QStringLiteral("document"));
  CBoxShowDeleted()->setChecked(false);
  CBoxShowDeleted()->hide();
  // The lines above run on each call; what follows is done once.
  if (FPaidControlsMade) return;
  FPaidControlsMade = true;
  FActionTodayTotal->setIcon(NamedIcon(QStringLiteral("calendar51")));
}

void TPaidSlipListForm::RefreshForm() {
  TSlipListForm::RefreshForm();
  // A refresh of the form returns to the totals tab, while RefreshData keeps the user's tab as
  // long as there are payment details to show.
  FPageTotal->setCurrentWidget(FSheetTotal);
  FActionSendMail->setEnabled(MailComposerAvailable());
  FActionTodayTotal->setEnabled(CanOpenFrontScreen(this, PaidShopDayTotalScreen));
}

void TPaidSlipListForm::PageTotalChange() {
  QWidget* page = FPageTotal->currentWidget();
  // currentWidget is null when there is no page. The second test makes a repeated call do nothing,
  // which FillPayDetailGrid relies on.
  if (!page || FPanelTotalTool->parentWidget() == page) return;
  FPanelTotalTool->parentWidget()->layout()->removeWidget(FPanelTotalTool);
  FPanelTotalTool->setParent(page);
  page->layout()->addWidget(FPanelTotalTool);
  // setParent hides a widget, so the panel has to be shown again.
  FPanelTotalTool->show();
}

// --- the totals --------------------------------------------------------------------------

void TPaidSlipListForm::RefreshData() {
  // Deleted slips are never shown here.
  CBoxShowDeleted()->setChecked(false);
  TSlipListForm::RefreshData();
  FillTotalGrid();
  FillPayDetailGrid();
}

void TPaidSlipListForm::FillTotalGrid() {
  // The value cells are all written again below; blanking them first leaves no figures of the
  // previous day on screen if the query throws.
  for (int row = 1; row < prRowCount; ++row)
    for (int col = 1; col < pcCount; ++col) FTotalGrid->SetCells(col, row, QString());
  const TQueryResult totals = SelectPaidSlipDayTotals(Database(), ShopKey(), Term().Date());
  // The result is read as a single row whose columns are found by name; without a row the figures
  // are zero.
  auto value = [&totals](const char* AName) {
    const int column = totals.FieldIndex(QLatin1String(AName));
    return totals.RecordCount() > 0 ? totals.Int64(0, column) : qint64(0);
  };
  auto set = [this](int ACol, int ARow, qint64 AValue) {
    FTotalGrid->SetCells(ACol, ARow, PaidAmountText(AValue));
  };
  // In the order of pcTech, pcItem and pcTotal. A stem joined with a suffix gives the column name:
  // "item" and "SalesTax" read itemSalesTax.
  const char* const stems[] = {"tech", "item", "total"};
  // The counts need their own names, because the total's is plain cnt and follows no stem.
  const char* const counts[] = {"techCnt", "itemCnt", "cnt"};
  for (int i = 0; i < 3; ++i) {
    // Joining text to a QByteArray makes a temporary that lives until the end of the whole
    // statement, so the pointer handed to value stays valid during the call.
    const QByteArray stem(stems[i]);
    set(pcTech + i, prCount, value(counts[i]));
    set(pcTech + i, prWithoutTax, value(stem + "SalesWithoutTax"));
    set(pcTech + i, prTax, value(stem + "SalesTax"));
    set(pcTech + i, prWithTax, value(stem + "SalesWithTax"));
  }
  // A payment is an amount with tax: split at the day's rate.
  const double rate = TTax::GetRate(Term().Date());
  // In the order of pcCash, pcCredit and pcGift; here the count columns do follow the stem, as in
  // cashCnt.
  const char* const payments[] = {"cash", "credit", "gift"};
  for (int i = 0; i < 3; ++i) {
    const QByteArray stem(payments[i]);
    const qint64 amount = value(stem + "Sales");
    TPrice price;
    // At 10 percent an amount of 1,100 splits into 1,000 without tax and 100 tax. The row with tax
    // shows the queried amount itself.
    price.SetValue(qint32(amount), ttInclude, rate);
    set(pcCash + i, prCount, value(stem + "Cnt"));
    set(pcCash + i, prWithoutTax, price.WithoutTax);
    set(pcCash + i, prTax, price.Tax);
    set(pcCash + i, prWithTax, amount);
  }
  FTotalGrid->viewport()->update();
}

// Works in two passes: it first gathers the blocks, then sizes the grid and writes block i to rows
// 2i and 2i + 1. With a credit and a gift block the grid has four rows, and the gift captions
// stand in row 2 with their amounts in row 3.
void TPaidSlipListForm::FillPayDetailGrid() {
  const TDateTime date = Term().Date();
  std::vector<TPayDetailBlock> blocks;
  for (TPaymentType type : {ptCredit, ptGift}) {
    const TQueryResult rows = SelectPaidSlipPaymentKinds(Database(), type, ShopKey(), date);
    // A type without payments that day gets no block, so later blocks move up.
    if (rows.RecordCount() == 0) continue;
    TPayDetailBlock block;
    block.Caption =
        type == ptCredit ? QStringLiteral("クレジット種別") : QStringLiteral("商品券種別");
    const int name = rows.FieldIndex(QStringLiteral("name"));
    const int count = rows.FieldIndex(QStringLiteral("cnt"));
    const int payment = rows.FieldIndex(QStringLiteral("payment"));
    for (int row = 0; row < rows.RecordCount(); ++row) {
      const QString text = rows.Text(row, name);
      block.Names << (text.isEmpty() ? QStringLiteral("(未入力)") : text);
      block.Amounts << rows.Int64(row, payment);
      block.Counts << rows.Int64(row, count);
    }
    blocks.push_back(block);
  }
  // The day's standard rate sums the items at that rate and those without one; it gets a
  // column of its own only beside another rate.
  const double standard = TTax::GetRate(date);
  const TQueryResult rates = SelectPaidSlipTaxRates(Database(), ShopKey(), date);
  TPayDetailBlock taxes;
  taxes.Caption = QStringLiteral("消費税");
  qint64 standardTax = 0;
  qint64 standardCount = 0;
  for (int row = 0; row < rates.RecordCount(); ++row) {
    // These columns are read by position, so the query must keep the order rate, count, tax.
    const double rate = rates.Double(row, 0);
    const qint64 count = rates.Int64(row, 1);
    const qint64 tax = rates.Int64(row, 2);
    // Rates are compared by the percentage that the captions are made of, so a rate that would
    // carry the standard caption is summed here and gets no second column.
    if (rate <= 0 || TTax::RateToPercent(rate) == TTax::RateToPercent(standard)) {
      standardTax += tax;
      standardCount += count;
      continue;
    }
    taxes.Names << QString::number(TTax::RateToPercent(rate)) + QLatin1Char('%');
    taxes.Amounts << tax;
    taxes.Counts << count;
  }
  // With a standard rate of 10 percent, 500 of tax from 5 items at 10 percent and 80 from 2 items
  // at 8 percent give the columns 8% and 10%, the standard one last. With the standard rate alone
  // there is no tax block.
  if (!taxes.Names.isEmpty()) {
    taxes.Names << QString::number(TTax::RateToPercent(standard)) + QLatin1Char('%');
    taxes.Amounts << standardTax;
    taxes.Counts << standardCount;
    blocks.push_back(taxes);
  }

  int cols = 5;
  // One column more than the names, for the caption in column 0: a block of six names widens the
  // grid to seven.
  for (const TPayDetailBlock& block : blocks) cols = std::max(cols, int(block.Names.size()) + 1);
  // The counts are keyed by cell, so those of the previous day would be painted beside the new
  // figures if they stayed.
  FPayDetailCounts.clear();
  // Two rows per block; without blocks one row remains, in a grid that is hidden below.
  FPayDetailGrid->SetRowCount(std::max(int(blocks.size()) * 2, 1));
  FPayDetailGrid->SetColCount(cols);
  FPayDetailGrid->Clear(false);
  for (int i = 0; i < int(blocks.size()); ++i) {
    const TPayDetailBlock& block = blocks[i];
    const int row = i * 2;
    FPayDetailGrid->SetCells(0, row, block.Caption);
    for (int k = 0; k < block.Names.size(); ++k) {
      FPayDetailGrid->SetCells(k + 1, row, block.Names[k]);
      SetPayDetail(k + 1, row + 1, block.Amounts[k], block.Counts[k]);
    }
  }
  const bool shown = !blocks.empty();
  FPageTotal->setTabVisible(FPageTotal->indexOf(FSheetPayDetail), shown);
  FPayDetailGrid->setVisible(shown);
  if (!shown) FPageTotal->setCurrentWidget(FSheetTotal);
  // Called directly because currentChanged comes only with a change of page.
  PageTotalChange();
  FPayDetailGrid->viewport()->update();
}

void TPaidSlipListForm::SetPayDetail(int ACol, int ARow, qint64 AAmount, qint64 ACount) {
  // The amount is the cell's text; the count is kept aside, and PayDetailDrawCell paints it into
  // the same cell.
  FPayDetailGrid->SetCells(ACol, ARow, PaidAmountText(AAmount));
  FPayDetailCounts.insert({ACol, ARow}, ACount);
}

void TPaidSlipListForm::TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ACol > 0 && ARow > 0) AParam.Alignment = taRightJustify;
}

void TPaidSlipListForm::PayDetailGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ACol == 0) {
    AParam.Alignment = taRightJustify;
    // A block's caption stands for both of its rows.
    if (AParam.Text.isEmpty() && ARow > 0) AParam.ExpandRect({edTop});
    return;
  }
  // Even rows hold captions and odd rows amounts, as FillPayDetailGrid lays them out; a change to
  // the two-row blocks must be made here as well.
  if (ARow % 2 == 0) {
    AParam.Alignment = taCenter;
    AParam.BackColor = FPayDetailGrid->FixedColColor();
  } else {
    AParam.Alignment = taRightJustify;
  }
}

void TPaidSlipListForm::PayDetailDrawCell(int ACol, int ARow, const QRect& ARect,
                                          QPainter& APainter) {
  // value returns 0 for a cell without an entry, which leaves caption rows and unused columns
  // without a count.
  const qint64 count = FPayDetailCounts.value({ACol, ARow});
  if (ACol == 0 || count <= 0) return;
  QRect third = ARect;
  third.setLeft(ARect.left() + 2);
  // setLeft keeps the right edge, so the width is set after it. In a cell 116 wide the count gets
  // 38 pixels near the left, while the amount is justified to the right.
  third.setWidth(ARect.width() / 3);
  APainter.drawText(third, Qt::AlignRight | Qt::AlignVCenter,
                    PaidAmountText(count) + QStringLiteral("件"));
}

// --- actions -----------------------------------------------------------------------------

void TPaidSlipListForm::ActionTodayTotalExecute() {
  const QString shopKey = ShopKey();
  auto setShop = [shopKey](TBaseChildForm* AForm) {
    auto* totals = dynamic_cast<TCustomTotalizationForm*>(AForm);
    // The cast gives null for a form of another kind, which is left alone; a shop that already
    // matches is not set again.
    if (totals && totals->ShopKey() != shopKey) totals->SetShopKey(shopKey);
  };
  TBaseChildForm* opened = OpenFrontScreen(this, PaidShopDayTotalScreen, setShop);
  if (!opened) return;
  // A first showing starts a totals screen on the workstation's shop: set it again.
  setShop(opened);
  // The day totals show this list's day.
  SendDateMessage(Term().Date());
}

void TPaidSlipListForm::ActionSendMailExecute() {
  SendSummaryMail(*this, Term().Date());
}

// --- printing ----------------------------------------------------------------------------

int TPaidSlipListForm::PrintTitle(QPainter& APainter) {
  // Kept for PrintPage, which measures from it where the totals go.
  FLastPrintTop = TSlipListForm::PrintTitle(APainter);
  return FLastPrintTop;
}

bool TPaidSlipListForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TSlipListForm::PrintPage(APainter, APageIndex);
  // The totals follow the last page alone, and without a page grid there is no height to place
  // them by.
  if (!last || !PageGrid()) return last;
  const QFontMetrics metrics = APainter.fontMetrics();
  // The end of the title, the height of the page's grid and one empty row: 80 + 600 + 20 puts the
  // caption at 700.
  const int top = FLastPrintTop + PageGrid()->TotalGridHeight() + PrintGrid()->DefaultRowHeight();
  // drawText takes the baseline, so the ascent is added to make the text begin at top.
  APainter.drawText(0, top + metrics.ascent(), QStringLiteral("合計"));
  // The screen's own grid is drawn, so the paper shows the figures last filled in by
  // FillTotalGrid.
  FTotalGrid->Draw(APainter, 0, top + metrics.height());
  return last;
}

}  // namespace pelok
