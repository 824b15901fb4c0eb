/*
 * Shows one shop's purchase orders over a chosen period in a read-only grid and lets the user add,
 * edit, delete or receive them. RefreshData runs the query and fills the grid and FStates
 * together, so that one row number finds both an order's key and its state. Selecting a row sets
 * which actions are enabled from that state. Editing and receiving load the order again by its key
 * instead of relying on the listed texts, and an action that goes through ends by refreshing the
 * list.
 */
#include "ui/masters/orderlistform.h"

#include <QAction>
#include <QVBoxLayout>

#include "databases/orderlisting.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/companies.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/orders.h"
#include "lib/staffs.h"
#include "lib/stocks.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/monthselector.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/ordereditor.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The order here must match the two tables below and the value list in RefreshData, as all are
// matched by position. olcColumns stays last because it gives the tables their size.
enum TOrderListColumn : int {
  olcKey,
  olcDate,
  olcDealer,
  olcState,
  olcPaid,
  olcInfo,
  olcMemo,
  olcColumns
};

const char* const OrderListHeaders[olcColumns] = {"",     "日付", "発注先", "状況",
                                                  "支払", "概要", "備考"};
const int OrderListWidths[olcColumns] = {28, 100, 120, 80, 80, 160, 140};

}  // namespace

TOrderListForm::TOrderListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("OrderListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("OrderListForm_Grid"));
  layout->addWidget(FGrid);
  SetupGridColumns(*FGrid, 1, OrderListHeaders, OrderListWidths);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnCellClick = [this](TExGrid*, int, int) { UpdateActions(); };
  FGrid->OnCurrentCellChanged = [this](TExGrid*) { UpdateActions(); };
  SetPrintGrid(FGrid);
  // Until the first refresh no row stands for an order, so these entries keep editing and
  // receiving disabled.
  FStates = {osCanceled, osCanceled};
}

TOrderListForm::~TOrderListForm() = default;

void TOrderListForm::AddActions() {
  AddActionTable(EditActionRows({&FActionAdd, [this] { ActionAddExecute(); },
                                 QStringLiteral("注文書を新規作成します")},
                                {&FActionEdit, [this] { ActionEditExecute(); },
                                 QStringLiteral("選択している注文書を編集します")},
                                {&FActionDel, [this] { ActionDelExecute(); },
                                 QStringLiteral("選択している注文書を削除します")},
                                QStringLiteral("新規作成")),
                 {
                     {&FActionApply, QStringLiteral("ActionApply"),
                      QStringLiteral("注文商品を入庫"), [this] { ActionApplyExecute(); },
                      QStringLiteral("選択した注文書で注文している商品の入庫処理を行います")},
                 });
  TCustomTotalizationForm::AddActions();
}

void TOrderListForm::InitControls() {
  Term().SetMode(tmMonth);
  SetInitLastMonth(false);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("注文書一覧"));
  SetImageName(QStringLiteral("document"));
  SetUnSelectedShopText(QString());
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  FActionApply->setIcon(NamedIcon(QStringLiteral("archive"), 24));
  // Without a resource module the grid simply gets no image list.
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  FOrderImageIndex = StockImage18(QStringLiteral("document"));
  UpdateActions();
}

void TOrderListForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  // The selection is kept by row number, not by key, and must be read before the grid is cleared.
  // If the new result is ordered differently, the same row may hold another order.
  const int selected = FGrid->Row();
  FGrid->Clear(true);
  const TQueryResult rows = SelectOrders(Database(), ShopKey(), Term());
  const int count = rows.RecordCount();
  // Row 0 is the header, and at least one row stays below it: 3 orders give 4 rows, none gives 2,
  // the second one blank.
  FGrid->SetRowCount(std::max(2, count + 1));
  // Indexed by grid row, not by record: record 0 has its state in entry 1. The header and a blank
  // row keep osCanceled.
  FStates = QVector<int>(FGrid->RowCount(), osCanceled);
  const int stateCol = rows.FieldIndex(QStringLiteral("status"));
  const int dateCol = rows.FieldIndex(QStringLiteral("date"));
  // The day alone within one month; a longer period tells its months, and its years.
  const TDateTime start = Term().StartDate();
  const TDateTime end = Term().EndDate();
  // Years are compared first, since March of one year and March of the next have equal months. A
  // term from 20 March to 10 April of one year shows month and day.
  const QString dateFormat = YearOf(start) != YearOf(end)     ? QStringLiteral("yyyy/mm/dd")
                             : MonthOf(start) != MonthOf(end) ? QStringLiteral("m月d日")
                                                              : QStringLiteral("d日");
  for (int i = 0; i < count; ++i) {
    const int state = rows.Int(i, stateCol);
    // Only an exact match counts as paid; 5000 against 8000 leaves the cell empty.
    const bool paid = rows.Int64(i, rows.FieldIndex(QStringLiteral("paid"))) ==
                      rows.Int64(i, rows.FieldIndex(QStringLiteral("payment")));
    // Each CR LF pair in the memo becomes a space, which keeps the text on one line.
    FGrid->SetRows(
        i + 1, {rows.Value(i, QStringLiteral("orderKey")).toString(),
                FormatDateTime(dateFormat, rows.DateTime(i, dateCol)),
                rows.Value(i, QStringLiteral("dealerName")).toString(),
                GetOrderStateCaption(TOrderState(state)), paid ? QStringLiteral("済") : QString(),
                rows.Value(i, QStringLiteral("itemInfo")).toString(),
                rows.Value(i, QStringLiteral("memo"))
                    .toString()
                    .replace(QStringLiteral("\r\n"), QStringLiteral(" "))});
    FStates[i + 1] = state;
  }
  if (selected > 0 && selected < FGrid->RowCount()) FGrid->SetRow(selected);
  // Must follow the filling of FStates, from which the enabled actions are derived.
  UpdateActions();
  ReachFirstOrder();
}

// Widens the month selectors so that the shop's first order can be reached. The current year
// counts too: a first order in 2019 seen in 2024 gives 2024 - 2019 + 1 = 6 years. A selector's
// range is only ever raised here, and a first year of 0 or less leaves it alone.
void TOrderListForm::ReachFirstOrder() {
  const int first = FirstOrderYear(Database(), ShopKey());
  if (first <= 0) return;
  const int years = YearOf(Date()) - first + 1;
  for (TMonthSelector* selector : MonthSelectors())
    if (selector->PastYears() < years) selector->SetPastYears(years);
}

// The header, a row beyond FStates and a blank row all answer osCanceled, which UpdateActions
// treats as nothing to edit or receive.
int TOrderListForm::SelectedState() const {
  const int row = FGrid->Row();
  if (row <= 0 || row >= FStates.size() || FGrid->Cells(olcKey, row).isEmpty()) return osCanceled;
  return FStates[row];
}

QString TOrderListForm::SelectedKey() const {
  const int row = FGrid->Row();
  return row > 0 && row < FGrid->RowCount() ? FGrid->Cells(olcKey, row) : QString();
}

// The comparison relies on the order of the state enum: states declared before osCanceled can be
// edited. Receiving needs exactly osOrdered.
void TOrderListForm::UpdateActions() {
  const int state = SelectedState();
  FActionEdit->setEnabled(state < osCanceled);
  FActionApply->setEnabled(state == osOrdered);
}

void TOrderListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  switch (ACol) {
    case olcKey:
      // The blank row of an empty list has no key and so gets no icon.
      if (AParam.Text.isEmpty()) return;
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = FOrderImageIndex;
      // Clears only the text handed over for drawing; SelectedKey still needs the key held in the
      // cell.
      AParam.Text.clear();
      break;
    case olcDate:
      AParam.Alignment = taRightJustify;
      break;
    case olcState:
    case olcPaid:
      AParam.Alignment = taCenter;
      break;
    default:
      break;
  }
}

void TOrderListForm::ActionAddExecute() {
  TDealerSelectParam param;
  param.DealerKinds = TDealerKinds{dkSupplier};
  if (!TCommonDlg::ExecuteDealerSelect(param)) return;
  std::unique_ptr<TDealer> dealer = Database().LoadDealer(param.DealerKey);
  if (!dealer)
    throw EApplicationError(
        QStringLiteral("%1(%2)が読み込めませんでした").arg(param.Name, param.DealerKey));
  TOrder order;
  // Shop and dealer must be set before SetOrder, because the editor works on a copy taken there.
  order.SetShopKey(ShopKey());
  order.SetDealer(*dealer);
  TOrderEditor& editor = GetOrderEditor();
  editor.SetOrder(&order);
  // The editor writes its draft back to this local order on OK, so the order has to outlive the
  // call. On cancel nothing is saved and the list stays as it is.
  if (!editor.ExecuteSaving([&] { Database().SaveOrder(order); })) return;
  RefreshData();
}

void TOrderListForm::ActionEditExecute() {
  const QString key = SelectedKey();
  if (key.isEmpty()) return;
  std::unique_ptr<TOrder> order = Database().LoadOrder(key);
  if (!order)
    throw EApplicationError(QStringLiteral("注文書の読み込みに失敗しました[%1]").arg(key));
  TOrderEditor& editor = GetOrderEditor();
  editor.SetOrder(order.get());
  if (!editor.ExecuteSaving([&] { Database().SaveOrder(*order); })) return;
  RefreshData();
}

void TOrderListForm::ActionDelExecute() {
  const QString key = SelectedKey();
  if (key.isEmpty()) return;
  if (MessageBoxes().MessageDlg(QStringLiteral("選択した注文書を削除します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteOrder(key);
  RefreshData();
}

void TOrderListForm::ActionApplyExecute() {
  const QString key = SelectedKey();
  if (key.isEmpty()) return;
  std::unique_ptr<TOrder> order = Database().LoadOrder(key);
  if (!order)
    throw EApplicationError(QStringLiteral("注文書の読み込みに失敗しました[%1]").arg(key));
  // The list may be older than the order: one booked meanwhile is only shown afresh.
  if (order->Status() != osOrdered) {
    // Refreshing also updates FStates, so the receive action then follows the order's present
    // state.
    RefreshData();
    return;
  }
  if (MessageBoxes().MessageDlg(
          QStringLiteral("選択した注文書から商品の入庫処理を行います。\r\nよろしいですか？"),
          mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // Declared outside the block so that the result survives while the hourglass ends before the
  // message box opens.
  std::unique_ptr<TStockAdjustment> stock;
  {
    const THourGlass hourGlass;
    // Booking takes the key; the order loaded above serves only to check the state.
    stock = BookOrderStock(Database(), key, Now());
  }
  // A null result brings no message, but the list is refreshed either way.
  if (stock) MessageBoxes().ShowMessage(QStringLiteral("入庫処理を行いました"));
  RefreshData();
}

}  // namespace pelok
