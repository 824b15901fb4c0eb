/*
 * Shows the totals of a payment type on one tab and the slips behind them, by customer, on the
 * other. RefreshData runs on a tab change or a new payment type; it reloads the kind names and
 * fills the visible page only. Printing and export likewise take the grid of the visible tab. The
 * key columns hold record keys that are painted as icons, so the cell handlers, the CSV output and
 * the customer message all work from the text stored there.
 */
#include "ui/totals/paymenttotalform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/paymenttotalstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/smallsettings.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: only the kind column's caption, which follows the payment type.
namespace pelok {

namespace {

// The values are the grid columns, so their order must match the widths, the captions and the
// cells given to SetRows. The usage list ends with its column count; the totals grid has its count
// written out, as it varies with the payment type.
enum TPaymentTotalColumn : int { ptcKey, ptcName, ptcCount, ptcAmount, ptcRate };
enum TPaymentUsageColumn : int { pucKey, pucName, pucDate, pucAmount, pucKind, pucColumns };

const QString PaymentNoKind = QStringLiteral("(未入力)");

QString PaymentFigure(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

int PaymentImage18(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  // Without a resource module there is no image, given as -1.
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

// What the grids of both pages share: whole rows, columns of 100 pixels sized and kept by
// the user, one fixed row and column, the images.
TGridShape PaymentGridShape(const QString& AName) {
  return {.Name = AName,
          .RowSelect = true,
          .ColSizing = true,
          .StoreColWidths = true,
          .Images = true,
          .DefaultColWidth = 100,
          .RowCount = 2,
          .FixedRows = 1,
          .FixedCols = 1};
}

// AGrid fills its page APage.
void FillPage(QWidget* APage, TExGrid* AGrid) {
  auto* layout = new QVBoxLayout(APage);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(AGrid);
}

}  // namespace

TPaymentTotalForm::TPaymentTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("PaymentTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  layout->addWidget(FPageMain);
  FSheetTotal = new QWidget(FPageMain);
  FSheetTotal->setObjectName(QStringLiteral("SheetTotal"));
  FSheetCustomerList = new QWidget(FPageMain);
  FSheetCustomerList->setObjectName(QStringLiteral("SheetCustomerList"));
  // The tabs start without text; SetPaymentType names them after the payment type.
  FPageMain->addTab(FSheetTotal, QString());
  FPageMain->addTab(FSheetCustomerList, QString());

  TGridShape total = PaymentGridShape(QStringLiteral("PaymentTotalForm_GridTotal"));
  total.ColCount = 5;
  total.Widths = {28, 140};  // ptcKey, ptcName
  total.Captions = {QString(), QString(), QStringLiteral("件数"), QStringLiteral("金額"),
                    QStringLiteral("料率")};
  total.CellParam = [this](int ACol, int ARow, TCellParam& AParam) {
    TotalGridGetCellParam(ACol, ARow, AParam);
  };
  // The key column shows only an icon on screen, so the file gets the numeric ID taken from the
  // key instead. Other columns keep their text.
  total.SaveToCSV = [this](int ACol, int ARow, QString& AText) {
    if (ACol != ptcKey) return;
    if (ARow == 0) {
      AText = QStringLiteral("ID");
      return;
    }
    const QString type = FPaymentType == ptGift ? QStringLiteral("GIFT") : QStringLiteral("CREDIT");
    AText =
        FormatFloat(QStringLiteral("0"), double(GetIDFromKey(FGrid->Cells(ptcKey, ARow), type)));
  };
  // The total is the grid printed first; the page shown decides later.
  FGrid = NewReportGrid(FSheetTotal, total);
  FillPage(FSheetTotal, FGrid);

  TGridShape usage = PaymentGridShape(QStringLiteral("PaymentTotalForm_GridCustomerList"));
  usage.ColCount = pucColumns;
  usage.Widths = {28, 160, 100, 100, 160};  // pucKey to pucKind
  usage.Captions = {QString(), QStringLiteral("名前"), QStringLiteral("日付"),
                    QStringLiteral("金額"), QString()};
  usage.CellParam = [this](int ACol, int ARow, TCellParam& AParam) {
    CustomerGridGetCellParam(ACol, ARow, AParam);
  };
  usage.SelectCell = [this](int, int ARow) { RunGuarded([&] { CustomerGridSelectCell(ARow); }); };
  usage.SaveToCSV = [this](int ACol, int ARow, QString& AText) {
    if (ACol != pucKey) return;
    // The codes are indexed by grid row. The total row's entry is blank, and value() also returns
    // an empty text for a row beyond the list.
    AText = ARow == 0 ? QStringLiteral("顧客ID") : FCustomerCodes.value(ARow);
  };
  FCustomerGrid = NewShapedGrid(FSheetCustomerList, usage);
  FillPage(FSheetCustomerList, FCustomerGrid);

  FComboDisplayType = new QComboBox(GroupOption());
  FComboDisplayType->setObjectName(QStringLiteral("ComboDisplayType"));
  FComboDisplayType->addItems({QStringLiteral("顧客リストを顧客ごとに表示"),
                               QStringLiteral("顧客リストを日付ごとに表示"),
                               QStringLiteral("顧客リストを種別ごとに表示")});
  FComboDisplayType->adjustSize();
  // Connected last on purpose: adding the first tab already emits currentChanged, which would
  // start a refresh before the grids exist.
  QObject::connect(FPageMain, &QTabWidget::currentChanged, this,
                   Guarded([this] { RefreshData(); }));
}

TPaymentTotalForm::~TPaymentTotalForm() = default;

void TPaymentTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTaxSelectType(tstNone);
  SetTaxType(ttInclude);
  SetStaffSelectType(tstNone);
  SetPaymentType(ptCredit);
}

void TPaymentTotalForm::SetPaymentType(TPaymentType AValue) {
  // The flag lets the first call through even if the value equals the field's initial one;
  // otherwise the captions and tab texts would never be set.
  if (FPaymentTypeSet && AValue == FPaymentType) return;
  FPaymentTypeSet = true;
  FPaymentType = AValue;
  const QString caption = PaymentTypeToStr(AValue, false);
  SetTitle(caption + QStringLiteral("集計"));
  SetImageName(PaymentTypeImage(AValue));
  FPageMain->setTabText(0, QStringLiteral("　") + caption + QStringLiteral("集計表　"));
  FPageMain->setTabText(1, QStringLiteral("　") + caption + QStringLiteral("使用履歴　"));
  FGrid->SetCells(ptcName, 0, caption + QStringLiteral("種別"));
  FCustomerGrid->SetCells(pucKind, 0, caption + QStringLiteral("種別"));
  // The fee rate of a card company is not read: its column stays empty.
  FGrid->SetColCount(AValue == ptCredit ? 5 : 4);
  // During set-up only the captions change, and the data is loaded later.
  if (!InInitControls()) RefreshData();
}

void TPaymentTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  // A stored value outside the three entries is moved to the nearest one, so 5 selects the last.
  FComboDisplayType->setCurrentIndex(
      std::clamp(ReadPaymentTotalSettings(LocalSetting()).CustomerListType, 0, 2));
}

void TPaymentTotalForm::SaveOptions() {
  TPaymentTotalSettings settings;
  settings.CustomerListType = FComboDisplayType->currentIndex();
  WritePaymentTotalSettings(LocalSetting(), settings);
  TCustomTotalizationForm::SaveOptions();
}

bool TPaymentTotalForm::CanPrint() {
  // Choosing the grid here, just as printing is asked for, makes the printout follow the tab that
  // is open.
  SetPrintGrid(FPageMain->currentWidget() == FSheetTotal ? FGrid : FCustomerGrid);
  return true;
}

bool TPaymentTotalForm::ExportToFile(const QString& AFileName) {
  return ExportGrids({FPageMain->currentWidget() == FSheetTotal ? FGrid : FCustomerGrid},
                     AFileName);
}

void TPaymentTotalForm::RefreshData() {
  const THourGlass hourGlass;
  // The kind names are loaded before the page is filled, since the customer list looks them up
  // through KindName. Payment types other than credit and gift leave the list empty.
  FItems.Clear();
  if (FPaymentType == ptCredit)
    Database().LoadMasters(QStringLiteral("CREDIT"), FItems, -1);
  else if (FPaymentType == ptGift)
    Database().LoadMasters(QStringLiteral("GIFT"), FItems, -1);
  if (FPageMain->currentWidget() == FSheetTotal) {
    SetAddCaption(QString());
    RefreshTotal();
  } else {
    SetAddCaption(QStringLiteral(" 使用履歴"));
    RefreshCustomerList();
  }
  // Comes after SetAddCaption, so that the caption is rebuilt with the addition of the page now
  // shown.
  UpdateCaption();
}

QString TPaymentTotalForm::KindName(const QString& AKey) const {
  // An empty result means the key isn't among the loaded masters; the caller decides whether to
  // show a placeholder.
  for (const TMasterItem* item : FItems)
    if (item->Key() == AKey) return item->DisplayName();
  return QString();
}

void TPaymentTotalForm::RefreshTotal() {
  const TQueryResult rows = SelectPaymentTotals(Database(), FPaymentType, Term(), ShopKey());
  FGrid->Clear(true);
  const int count = rows.RecordCount();
  // One header row, the results and the total, but at least three rows. With 4 results that makes
  // 6 rows.
  FGrid->SetRowCount(std::max(3, count + 2));
  const int nameCol = rows.FieldIndex(QStringLiteral("name"));
  const int countCol = rows.FieldIndex(QStringLiteral("cnt"));
  const int paymentCol = rows.FieldIndex(QStringLiteral("payment"));
  qint64 totalCount = 0;
  qint64 totalAmount = 0;
  for (int i = 0; i < count; ++i) {
    const qint64 slips = rows.Int64(i, countCol);
    const qint64 amount = rows.Int64(i, paymentCol);
    // A NULL name, a payment without a kind, shows the placeholder. Four cells are given, so the
    // rate column stays as cleared.
    FGrid->SetRows(i + 1, {rows.Text(i, rows.FieldIndex(QStringLiteral("dataKey"))),
                           rows.IsNull(i, nameCol) ? PaymentNoKind : rows.Text(i, nameCol),
                           PaymentFigure(slips), PaymentFigure(amount)});
    totalCount += slips;
    totalAmount += amount;
  }
  // Without a result row 1 stays empty.
  const int last = std::max(2, count + 1);
  FGrid->SetRowCount(last + 1);
  FGrid->SetRows(last, {QString(), QStringLiteral("合計"), PaymentFigure(totalCount),
                        PaymentFigure(totalAmount)});
}

void TPaymentTotalForm::RefreshCustomerList() {
  // Takes the type from the stored settings and keeps it in the field, so that the query, the
  // blanking below and the later painting all follow the same grouping.
  FCustomerListType = std::clamp(ReadPaymentTotalSettings(LocalSetting()).CustomerListType, 0, 2);
  const TQueryResult rows = SelectPaymentUsage(Database(), FPaymentType, Term(), ShopKey(),
                                               TPaymentListType(FCustomerListType));
  FCustomerGrid->Clear(true);
  const int count = rows.RecordCount();
  FCustomerGrid->SetRowCount(count + 2);
  // One entry for each grid row, so row numbers can be used directly; those of the header and the
  // total stay empty.
  FCustomerCodes = QStringList(count + 2, QString());
  const int keyCol = rows.FieldIndex(QStringLiteral("customerKey"));
  const int nameCol = rows.FieldIndex(QStringLiteral("customerName"));
  const int dateCol = rows.FieldIndex(QStringLiteral("date"));
  const int payCol = rows.FieldIndex(QStringLiteral("pay"));
  const int kindCol = rows.FieldIndex(QStringLiteral("dataKey"));
  const int codeCol = rows.FieldIndex(QStringLiteral("customerCode"));
  qint64 total = 0;
  QString lastCustomer;
  QString lastDate;
  QString lastKind;
  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    const QString customer = rows.Text(i, keyCol);
    // Dates are compared in this shown form, so slips of one day at different times count as the
    // same date.
    const QString date = FormatDateTime(QStringLiteral("M月d日"), rows.DateTime(i, dateCol));
    const QString kind = rows.Text(i, kindCol);
    const qint64 pay = rows.Int64(i, payCol);
    QString name = rows.Text(i, nameCol);
    QString shownDate = date;
    QString kindName = KindName(kind);
    // Blanks a repeated value in the column the list is grouped by, leaving the others filled.
    // Each row is compared only with the one before, so this relies on the query, which gets the
    // same list type, returning equal values next to each other.
    switch (FCustomerListType) {
      case pltCustomer:
        // The test on i matters for an empty key, which would otherwise equal the empty start
        // value and blank the first row.
        if (i > 0 && customer == lastCustomer) name.clear();
        break;
      case pltDate:
        if (i > 0 && date == lastDate) shownDate.clear();
        break;
      default:
        // In this grouping a blank cell is painted as part of the one above, so the first row of
        // an unnamed kind needs the placeholder. Kinds A, A and none show as the name of A, a
        // blank and "(未入力)".
        if (i > 0 && kind == lastKind)
          kindName.clear();
        else if (kindName.isEmpty())
          kindName = PaymentNoKind;
        break;
    }
    // The key is stored even where the name has been blanked, so selecting such a row still finds
    // its customer.
    FCustomerGrid->SetRows(row, {customer, name, shownDate, PaymentFigure(pay), kindName});
    FCustomerCodes[row] = rows.Text(i, codeCol);
    total += pay;
    lastCustomer = customer;
    lastDate = date;
    lastKind = kind;
  }
  FCustomerGrid->SetRows(
      count + 1, {QString(), QStringLiteral("合計"), QString(), PaymentFigure(total), QString()});
}

void TPaymentTotalForm::TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  if (ACol == ptcKey) {
    // The total row and an empty first row have no key and therefore get no icon.
    if (AParam.Text.isEmpty()) return;
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = PaymentImage18(QStringLiteral("card"));
    // The key served only to choose the icon and must not be drawn beside it.
    AParam.Text.clear();
  } else if (ACol >= ptcCount || (ACol == ptcName && ARow == FGrid->RowCount() - 1)) {
    AParam.Alignment = taRightJustify;
  }
}

void TPaymentTotalForm::CustomerGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  // The total row is dealt with first, since its blank cells would otherwise be treated as repeats
  // and joined to the row above.
  if (ARow == FCustomerGrid->RowCount() - 1) {
    AParam.Alignment = taRightJustify;
    return;
  }
  if (ACol == pucKey) {
    // A blank name marks a repeat of the customer above, so the icon is left out and the cell is
    // joined to the one above it, giving one icon for the block.
    const bool named = !FCustomerGrid->Cells(pucName, ARow).isEmpty();
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = named ? PaymentImage18(QStringLiteral("person")) : -1;
    AParam.Text.clear();
    if (!named) AParam.ExpandRect(0, 1, 0, 0);
    return;
  }
  if (ACol == pucAmount) AParam.Alignment = taRightJustify;
  // Repeated values read as one block.
  const bool joined =
      ACol == pucName || ACol == pucDate || (ACol == pucKind && FCustomerListType == pltKind);
  if (joined && AParam.Text.isEmpty()) AParam.ExpandRect(0, 1, 0, 0);
}

void TPaymentTotalForm::CustomerGridSelectCell(int ARow) {
  // Selecting the header, or a row the grid no longer has, sends nothing.
  if (ARow < 1 || ARow >= FCustomerGrid->RowCount()) return;
  TCustomerMessageData data;
  data.ShopKey = ShopKey();
  data.CustomerKey = FCustomerGrid->Cells(pucKey, ARow);
  data.Param = 0;
  TMessageManager::DefaultManager().SendMessage(this, data);
}

}  // namespace pelok
