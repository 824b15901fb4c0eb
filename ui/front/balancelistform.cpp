/*
 * Fills one grid from whichever tab is current, and settles the row selected there. A refresh
 * loads the tab's records into FRows and rebuilds FColumns, whose text functions look up FRows by
 * record index whenever a cell's text is needed, so the two must be replaced together. Column 0
 * carries the record's key behind an icon: a customer key on the summary tab, a payment key on the
 * detail tab. The pay action reads key, name and amount back from the grid cells, so it depends on
 * the column order built here, and then refreshes the list.
 */
#include "ui/front/balancelistform.h"

#include <QAction>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/balancestorage.h"
#include "databases/pelokdatabase.h"
#include "databases/storagerows.h"
#include "lib/cashitems.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The values are tab indexes and must follow the order of the addTab calls in the constructor.
enum TBalanceTab : int { btSummary, btDetail };

// Groups thousands, so 12000 becomes "12,000". The detour through double is exact up to 2^53.
QString BalanceAmount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

QString BalanceDate(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("m月d日"), AValue);
}

QString BalanceMemo(const QString& AName) {
  return QStringLiteral("未払い金として(") + AName + QStringLiteral(")");
}

}  // namespace

TBalanceListForm::TBalanceListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("BalanceListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->addTab(QStringLiteral("　概要　"));
  FTabsMain->addTab(QStringLiteral("　詳細　"));
  layout->addWidget(FTabsMain);
  FGrid = NewReportGrid(ClientArea(), {.Name = QStringLiteral("BalanceListForm_Grid"),
                                       .RowSelect = true,
                                       .StoreColWidths = true,
                                       .FixedRows = 1,
                                       .FixedCols = 0,
                                       .CellParam = std::bind_front(
                                           &TBalanceListForm::BalanceGridGetCellParam, this)});
  layout->addWidget(FGrid, 1);
  // Connected last because QTabBar already emits currentChanged when its first tab is added, at
  // which point FGrid would still be null.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { RefreshData(); }));
}

// The grid is a child widget, deleted by the QWidget base destructor after FRows and FColumns are
// gone. Dropping the callback keeps a late paint from reaching them.
TBalanceListForm::~TBalanceListForm() {
  FGrid->OnGetCellParam = nullptr;
}

void TBalanceListForm::AddActions() {
  AddActionTable({
      {&FActionPay, QStringLiteral("ActionPay"), QStringLiteral("支払い処理"),
       [this] { ActionPayExecute(); }, QStringLiteral("支払い処理を行います"),
       QStringLiteral("plus")},
  });
  TCustomTotalizationForm::AddActions();
}

void TBalanceListForm::InitControls() {
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("未払い金一覧表"));
  SetImageName(QStringLiteral("cash"));
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  SetInformationTypes({});
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

void TBalanceListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FGrid->Clear(false);
  if (FTabsMain->currentIndex() == btDetail)
    ShowBalanceDetails();
  else
    ShowBalanceSummary();
}

void TBalanceListForm::ShowBalanceSummary() {
  FRows = LoadOpenAfterPaymentSummary(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  FColumns = TColumnTable<int>();
  // The customer's key: the person icon on screen.
  FColumns.AddText(QString(), 28, RowText(QStringLiteral("customerKey")));
  FColumns.AddText(QStringLiteral("顧客名"), 160, RowText(QStringLiteral("customerName")));
  // One date when the customer's first and last payment fall on the same day, otherwise a range
  // such as 3月5日～3月20日.
  FColumns.AddText(
      QStringLiteral("日付"), 160,
      [this](const int& ARow) {
        const TRowReader reader(FRows, ARow);
        const TDateTime first = reader.Time(QStringLiteral("minDate"));
        const TDateTime last = reader.Time(QStringLiteral("maxDate"));
        return SameDate(first, last)
                   ? BalanceDate(first)
                   : BalanceDate(first) + QStringLiteral("～") + BalanceDate(last);
      },
      taCenter);
  FColumns.AddText(QStringLiteral("件数"), 64, RowAmount(QStringLiteral("cnt")), taRightJustify);
  FColumns.AddText(QStringLiteral("金額"), 120, RowAmount(QStringLiteral("price")), taRightJustify);
  FColumns.SetupGrid(*FGrid);
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
}

void TBalanceListForm::ShowBalanceDetails() {
  FRows = LoadOpenAfterPayments(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  FColumns = TColumnTable<int>();
  FColumns.AddText(QString(), 28, RowText(QStringLiteral("paymentKey")));
  // The name on a customer's first payment only.
  FColumns.AddText(QStringLiteral("顧客名"), 160, [this](const int& ARow) {
    const TRowReader reader(FRows, ARow);
    const QString customer = reader.Str(QStringLiteral("customerKey"));
    // Compares keys, not names, so two customers with the same name each show theirs. Records of
    // customers A, A, B give A, blank, B; this needs a customer's records to be adjacent.
    if (ARow > 0 && TRowReader(FRows, ARow - 1).Str(QStringLiteral("customerKey")) == customer)
      return QString();
    return reader.Str(QStringLiteral("customerName"));
  });
  FColumns.AddText(
      QStringLiteral("日付"), 160,
      [this](const int& ARow) {
        return BalanceDate(TRowReader(FRows, ARow).Time(QStringLiteral("date")));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("金額"), 64, RowAmount(QStringLiteral("price")), taRightJustify);
  FColumns.SetupGrid(*FGrid);
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
}

// The field name is captured by value because the function outlives this call; FRows is read
// through this at call time.
TColumnTable<int>::TTextFunc TBalanceListForm::RowText(const QString& AField) const {
  return [this, AField](const int& ARow) { return TRowReader(FRows, ARow).Str(AField); };
}

TColumnTable<int>::TTextFunc TBalanceListForm::RowAmount(const QString& AField) const {
  return [this, AField](const int& ARow) {
    return BalanceAmount(TRowReader(FRows, ARow).Int64(AField));
  };
}

void TBalanceListForm::BalanceGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // Skips the header row and rows without a key, which have no record behind them.
  if (ARow < 1 || FGrid->Cells(0, ARow).isEmpty()) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    // Drawn as an image so that the raw key is not shown as text. The icon appears only beside a
    // name, which on the detail tab means once per customer.
    AParam.DrawStyle = cdsImage;
    if (!FGrid->Cells(1, ARow).isEmpty())
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(QStringLiteral("person"), 18);
  }
}

void TBalanceListForm::ActionPayExecute() {
  const int row = FGrid->Row();
  const QString key = FGrid->Cells(0, row);
  if (row < 1 || key.isEmpty()) return;
  const bool summary = FTabsMain->currentIndex() != btDetail;
  // A later row of the same customer on the detail tab shows no name.
  QString name;
  // Walks up to the nearest name, stopping below the header: with a customer's payments in rows 2
  // to 4, paying row 4 finds the name in row 2.
  for (int r = row; r >= 1 && name.isEmpty(); --r) name = FGrid->Cells(1, r);
  // The summary has the extra count column, which moves the amount from column 3 to column 4.
  const QString amount = FGrid->Cells(summary ? 4 : 3, row);
  if (MessageDlg(name + QStringLiteral(" の") + amount +
                     QStringLiteral("分の支払い処理を行います。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  TPelokDatabase& db = Database();
  if (summary) {
    // Here the key is a customer's, so the call is bounded by shop and period, with any time of
    // day cut from both dates.
    SettleOpenAfterPayments(db, key, ShopKey(), DateOf(Term().StartDate()),
                            DateOf(Term().EndDate()), BalanceMemo(name));
  } else {
    const std::unique_ptr<TPayment> payment = db.LoadCustomerPayment(key);
    // If the payment can't be loaded, nothing is booked and the list stays as it is.
    if (!payment) return;
    // The money belongs to the payment's own shop.
    TCashItem sales(ckSales);
    sales.ApplyShopParam(GetShopIDFromKey(payment->ShopKey()), payment->ShopKey());
    sales.SetMemo(BalanceMemo(name));
    db.SettleCustomerPayment(key, sales);
  }
  // Reloads from the database, as the loaders fetch open payments and the settled ones should
  // leave the list.
  RefreshData();
}

}  // namespace pelok
