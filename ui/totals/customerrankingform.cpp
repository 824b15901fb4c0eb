/*
 * Ranks the customers of a month range by a chosen field, in a grid that also feeds printing,
 * direct mails and the setting of customer ranks. RefreshData builds the columns, has the database
 * make a ranking table and calls RefreshRanking, which reads that table in the current order; a
 * click on a sortable heading repeats just this last step. FSortCol and FSortDesc hold the order
 * and FRankingRows the rows shown, from which CustomerParams is made when asked for. The print and
 * the two actions first ask for a range through SelectRanking, then work on the grid's rows as
 * they are sorted.
 */
#include "ui/totals/customerrankingform.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "databases/customerdatabase.h"
#include "databases/customerrankingstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/rankingsettings.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/directmails.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/directmailediting.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: the ranking's columns follow the fields the user chose.
namespace pelok {

namespace {

// Decides how DisplayValue writes a stored value. rftNone marks the rank, which has no column and
// is numbered while the grid is filled.
enum TRankingFieldType : int { rftNone, rftText, rftInteger, rftDecimal, rftDate, rftStaff };

struct TRankingField {
  const char16_t* Caption;
  const char* Column;  // a sales column takes the tax suffix
  bool Taxed;
  TRankingFieldType Type;
};

// An entry's position is its grid column, its index in the sort combo and its value in FSortCol.
// Several places use positions as bare numbers: 1 for the ID, 2 for the name, 3 for the first
// column that is not fixed. Moving the first entries would break clicks, key collecting and the
// cell layout.
const TRankingField CustomerRankingFields[] = {
    {u"順位", "", false, rftNone},
    {u"ID", "customerKey", false, rftText},
    {u"名前", "customerName", false, rftText},
    {u"管理店舗", "shopName", false, rftText},
    {u"ランク", "rank", false, rftText},
    {u"来店回数", "visitCount", false, rftInteger},
    {u"技術売上", "techSales", true, rftInteger},
    {u"店販売上", "itemSales", true, rftInteger},
    {u"総売上", "totalSales", true, rftInteger},
    {u"指名回数", "namedCount", false, rftInteger},
    {u"指名売上", "namedSales", true, rftInteger},
    {u"技術来店数", "techVisitCount", false, rftInteger},
    {u"店販本数", "itemCount", false, rftInteger},
    {u"店販来店数", "itemVisitCount", false, rftInteger},
    {u"総単価", "totalAvg", true, rftInteger},
    {u"技術単価", "techAvg", true, rftInteger},
    {u"来店サイクル", "cycle", false, rftDecimal},
    {u"最終来店日", "lastDate", false, rftDate},
    {u"最終担当者", "lastStaffKey", false, rftStaff},
    {u"性別", "sexuality", false, rftText},
    {u"年齢", "age", false, rftInteger},
};
constexpr int CustomerRankingFieldCount =
    int(sizeof(CustomerRankingFields) / sizeof(CustomerRankingFields[0]));

QString RankingCaption(int AField) {
  return QString::fromUtf16(CustomerRankingFields[AField].Caption);
}

int RankingImage(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

// The date text of a stored date; empty for none.
TDateTime RankingDate(const QString& AText) {
  // Any time part is cut off, so "2024-03-05 10:20:30" reads as 5 March 2024. The result is a
  // number, 0 for an empty or unreadable text; callers take values above 10 as dates.
  const QDate date = QDate::fromString(AText.left(10), Qt::ISODate);
  if (!date.isValid()) return 0;
  return EncodeDate(date.year(), date.month(), date.day());
}

// An integer as FormatFloat(",0") writes it, without parsing the format for each of the
// ranking's cells: the digits grouped by three with commas.
QString RankingIntegerText(qint64 AValue) {
  // Written once into a text of its final length: a comma inserted into the digits moved
  // the rest of them for each of the ranking's cells.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  const qsizetype first = AValue < 0 ? 1 : 0;
  const qsizetype count = (end - digits) - first;
  // One comma per three digits beyond the first: -1234567 has 7 digits, so its 8 characters and 2
  // commas make "-1,234,567". The text starts uninitialized, so this length must equal what the
  // loop writes.
  QString text((end - digits) + (count - 1) / 3, Qt::Uninitialized);
  QChar* out = text.data();
  if (first) *out++ = QLatin1Char('-');
  for (qsizetype i = 0; i < count; ++i) {
    // A comma goes before a digit when the digits left are a multiple of three; i > 0 keeps 123456
    // from starting with one.
    if (i > 0 && (count - i) % 3 == 0) *out++ = QLatin1Char(',');
    *out++ = QLatin1Char(digits[first + i]);
  }
  return text;
}

}  // namespace

TCustomerRankingForm::TCustomerRankingForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CustomerRankingForm"));
  FGrid = NewShapedGrid(
      ClientArea(), {.Name = QStringLiteral("CustomerRankingForm_Grid"),
                     .ColSizing = true,
                     .StoreColWidths = true,
                     .Images = true,
                     .CellParam = std::bind_front(&TCustomerRankingForm::GridGetCellParam, this),
                     .CellClick = std::bind_front(&TCustomerRankingForm::GridClick, this),
                     .FixedClick = std::bind_front(&TCustomerRankingForm::GridClick, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
  // The print grid is never shown: it takes the chosen rows when a print starts.
  FPrintGridOwned = std::make_unique<TExGrid>();
  FPrintGridOwned->setObjectName(QStringLiteral("CustomerRankingForm_PrintGrid"));
  FPrintGridOwned->OnGetCellParam = FGrid->OnGetCellParam;
  SetPrintGrid(FPrintGridOwned.get());

  FComboInitialSortField = new QComboBox(GroupOption());
  FComboInitialSortField->setObjectName(QStringLiteral("ComboInitialSortField"));
  FComboInitialSortField->setToolTip(QStringLiteral("最初に表示したときの並び順"));
  for (int i = 0; i < CustomerRankingFieldCount; ++i)
    FComboInitialSortField->addItem(RankingCaption(i));
  FComboInitialSortField->setGeometry(12, 24, 160, 24);
}

TCustomerRankingForm::~TCustomerRankingForm() = default;

void TCustomerRankingForm::AddActions() {
  AddActionTable({
      {&FActionDM, QStringLiteral("ActionDM"), QStringLiteral("DM作成"),
       [this] { ActionDMExecute(); }},
      {&FActionSetRank, QStringLiteral("ActionSetRank"), QStringLiteral("顧客ランクをセット"),
       [this] { ActionSetRankExecute(); },
       QStringLiteral("選択した顧客を指定した顧客ランクに設定します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TCustomerRankingForm::InitControls() {
  Term().SetMode(tmMonthRange);
  SetUnSelectedShopText(QStringLiteral("全店舗"));
  SetUnSelectedStaffText(QStringLiteral("店舗全体"));
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("顧客ランキング"));
  SetImageName(QStringLiteral("person-stalker"));
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstAlways);
  FActionDM->setIcon(NamedIcon(QStringLiteral("person-mail"), 18));
  FActionSetRank->setIcon(NamedIcon(QStringLiteral("ribbon-b"), 18));
}

void TCustomerRankingForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const QString initial = ReadCustomerRankingSettings(LocalSetting()).InitialSort;
  // findText gives -1 for a caption not in the list; the combo then falls back to the rank.
  FComboInitialSortField->setCurrentIndex(std::max(0, FComboInitialSortField->findText(initial)));
}

void TCustomerRankingForm::SaveOptions() {
  TCustomTotalizationForm::SaveOptions();
  FSortCol = std::max(0, FComboInitialSortField->currentIndex());
  // The caption is stored, not the index, so a saved choice survives a reordered field table but
  // not a renamed caption.
  WriteCustomerRankingSettings(LocalSetting(), {FComboInitialSortField->currentText()});
}

void TCustomerRankingForm::BuildFields() {
  const QString tax =
      TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  FRankingFields.clear();
  FFieldTypes.clear();
  for (const TRankingField& field : CustomerRankingFields) {
    // Written as caption=column, with the tax suffix where it applies: 総売上=totalSalesWithTax.
    // RefreshRanking cuts the column out again, so this has to run before it.
    FRankingFields << QString::fromUtf16(field.Caption) + QLatin1Char('=') +
                          QString::fromLatin1(field.Column) + (field.Taxed ? tax : QString());
    FFieldTypes << QString::number(field.Type);
  }
  // Hidden by a width of 0, not left out: GridClick and CollectKeys read the customer key from
  // this column.
  if (!FHiddenFields.contains(QStringLiteral("ID"))) FHiddenFields << QStringLiteral("ID");
  FGrid->Clear(false);
  FGrid->SetColCount(CustomerRankingFieldCount);
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(3);
  FGrid->SetDefaultColWidth(80);
  for (int col = 0; col < CustomerRankingFieldCount; ++col) {
    FGrid->SetCells(col, 0, RankingCaption(col));
    FGrid->SetColWidths(col, FHiddenFields.contains(RankingCaption(col)) ? 0
                             : col == 0                                  ? 48
                             : col == 2                                  ? 120
                                                                         : 80);
  }
}

void TCustomerRankingForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  TCustomTotalizationForm::RefreshData();
  BuildFields();
  // A reload goes back to the saved starting order, descending; an order chosen by a heading click
  // is lost. A caption not found leaves 0, the rank.
  const QString initial = ReadCustomerRankingSettings(LocalSetting()).InitialSort;
  FSortCol = 0;
  for (int i = 0; i < CustomerRankingFieldCount; ++i)
    if (RankingCaption(i) == initial) FSortCol = i;
  FSortDesc = true;
  TLog* log = Context().LocalLog();
  if (log)
    log->AddNotice(QStringLiteral("顧客ランキングテーブルの作成開始 : ") + Term().AsString());
  // The tax choice is not an argument: it lies in the column names from BuildFields. The table's
  // name is kept so that a new order can be read from it without repeating this step.
  FRankingTableName = Database().CreateCustomerRankingTable(ShopKey(), StaffKey(),
                                                            Term().StartDate(), Term().EndDate());
  if (log)
    log->AddNotice(QStringLiteral("顧客ランキングテーブルの作成終了 : ") + FRankingTableName);
  RefreshRanking();
}

// AIndex is the field's column in the result, negative when it has none; that and null give an
// empty text. AShown is a cache per field from stored to written text, so a repeated date or cycle
// is formatted once.
QString TCustomerRankingForm::DisplayValue(const TQueryResult& ARows, int ARow, int AField,
                                           int AIndex,
                                           QList<QHash<QString, QString>>& AShown) const {
  if (AIndex < 0 || ARows.IsNull(ARow, AIndex)) return QString();
  const TRankingFieldType type = CustomerRankingFields[AField].Type;
  switch (type) {
    case rftInteger:
      return RankingIntegerText(ARows.Int64(ARow, AIndex));
    case rftDecimal:
    case rftDate: {
      const QString stored = ARows.Text(ARow, AIndex);
      QHash<QString, QString>& shown = AShown[AField];
      auto known = shown.constFind(stored);
      if (known != shown.cend()) return *known;
      if (type == rftDecimal)
        return *shown.insert(stored, FormatFloat(QStringLiteral("0.0"), stored.toDouble()));
      const TDateTime date = RankingDate(stored);
      return *shown.insert(
          stored,
          date > 10 ? FormatDateTime(QStringLiteral("yyyy'年'mm'月'dd'日'"), date) : QString());
    }
    case rftStaff: {
      // An unknown staff key shows nothing; a member without a short name is shown by the full
      // one.
      const TStaff* staff = GetStaff(ARows.Text(ARow, AIndex));
      if (!staff) return QString();
      return staff->ShortName().isEmpty() ? staff->Name() : staff->ShortName();
    }
    default:
      return ARows.Text(ARow, AIndex);
  }
}

// Reads the ranking table in the order of FSortCol and rewrites the data rows. AReordered promises
// the rows of the last call in another order, which lets the fitted widths be reused. What
// CustomerParams made is dropped first, since it belongs to the old rows.
void TCustomerRankingForm::RefreshRanking(bool AReordered) {
  FCustomerParams.Clear();
  FCustomerParamsMade = false;
  FRankingRows = TQueryResult();
  if (FRankingTableName.isEmpty()) return;
  const QString column =
      FSortCol > 0 ? FRankingFields.value(FSortCol).section(QLatin1Char('='), 1) : QString();
  FRankingRows = LoadCustomerRanking(Database(), FRankingTableName, column, FSortDesc);
  const TQueryResult& rows = FRankingRows;
  const int count = rows.RecordCount();
  FGrid->SetRowCount(std::max(count + 1, 2));
  // An empty result keeps one data row; cleared, it shows nothing of the previous ranking, and its
  // empty key makes clicks and selections skip it.
  for (int col = 0; col < CustomerRankingFieldCount; ++col) FGrid->SetCells(col, 1, QString());
  // Each field's column of the result, found once for all rows.
  QList<int> fieldIndexes(CustomerRankingFieldCount, -1);
  for (int field = 1; field < CustomerRankingFieldCount; ++field)
    fieldIndexes[field] = rows.FieldIndex(FRankingFields[field].section(QLatin1Char('='), 1));
  // Widths fitted to the texts, except the fixed columns and the hidden ones. Many cells
  // repeat a text (a date, a rank, a count): each text is measured once. The same rows in
  // another order hold the same texts (the rank's column is not fitted): the widths fitted
  // last stand.
  const bool fit = !AReordered || FFittedWidths.size() != CustomerRankingFieldCount;
  const QFontMetrics metrics(FGrid->font());
  QList<QSet<QString>> measured(CustomerRankingFieldCount);
  QList<int> widths = fit ? QList<int>(CustomerRankingFieldCount, 0) : FFittedWidths;
  const auto measure = [&](int ACol, const QString& AText) {
    if (!fit || ACol < 3 || FGrid->ColWidths(ACol) == 0 || measured[ACol].contains(AText)) return;
    measured[ACol].insert(AText);
    widths[ACol] = std::max(widths[ACol], metrics.horizontalAdvance(AText) + 24);
  };
  for (int col = 3; col < CustomerRankingFieldCount; ++col) measure(col, FGrid->Cells(col, 0));
  QList<QHash<QString, QString>> shown(CustomerRankingFieldCount);
  for (int i = 0; i < count; ++i) {
    QStringList cells;
    cells.reserve(CustomerRankingFieldCount);
    // The rank is the place in the present order, not a stored value: turning the order round
    // gives 1 to the row that now comes first.
    cells << QString::number(i + 1);
    for (int field = 1; field < CustomerRankingFieldCount; ++field) {
      cells << DisplayValue(rows, i, field, fieldIndexes[field], shown);
      measure(field, cells.constLast());
    }
    FGrid->SetRows(i + 1, cells);
  }
  // With the margin of 24 a text 100 wide gives 124; one of 50 gives 74 and is raised to 83, one
  // of 200 gives 224 and is cut to 160. FFittedWidths keeps the values before the clamp.
  for (int col = 3; col < CustomerRankingFieldCount; ++col)
    if (FGrid->ColWidths(col) != 0) FGrid->SetColWidths(col, std::clamp(widths[col], 83, 160));
  FFittedWidths = widths;
}

// Made on first use and kept until RefreshRanking clears it, so the reference must not be held
// over a refresh. It has a line for each ranked customer, whatever range was selected: the key,
// "=" and the last visit and last staff as comma text.
const TStringList& TCustomerRankingForm::CustomerParams() const {
  if (FCustomerParamsMade) return FCustomerParams;
  FCustomerParamsMade = true;
  const TQueryResult& rows = FRankingRows;
  const int keyCol = rows.FieldIndex(QStringLiteral("customerKey"));
  const int lastDateCol = rows.FieldIndex(QStringLiteral("lastDate"));
  const int lastStaffCol = rows.FieldIndex(QStringLiteral("lastStaffKey"));
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const TDateTime last = lastDateCol >= 0 ? RankingDate(rows.Text(i, lastDateCol)) : 0;
    TStringList values;
    values.SetValues(QStringLiteral("LastDate"),
                     last > 10 ? FormatDateTime(QStringLiteral("yyyy/mm/dd"), last) : QString());
    values.SetValues(QStringLiteral("LastStaffKey"),
                     lastStaffCol >= 0 ? rows.Text(i, lastStaffCol) : QString());
    FCustomerParams.Add(rows.Text(i, keyCol) + QLatin1Char('=') + values.CommaText());
  }
  return FCustomerParams;
}

void TCustomerRankingForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    if (ACol == FSortCol) {
      AParam.ImageIndex =
          RankingImage(FSortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"));
      AParam.TextColor = palette().color(QPalette::Highlight);
    }
    return;
  }
  if (ACol == 0 || ACol >= 4) AParam.Alignment = taRightJustify;
  if (ACol == 3) AParam.Alignment = taCenter;
  if (ACol == 2 && !AParam.Text.isEmpty())
    AParam.ImageIndex = RankingImage(QStringLiteral("person"));
}

void TCustomerRankingForm::GridClick(int ACol, int ARow) {
  if (ARow < 0 || ACol < 0 || ACol >= CustomerRankingFieldCount) return;
  // A data cell sends its customer's key as a message. So does a heading over the fixed columns,
  // with the grid's current row, as these three do not sort; the rank order can therefore not be
  // chosen by a click.
  if (ARow >= 1 || ACol < 3) {
    const int row = ARow >= 1 ? ARow : FGrid->Row();
    const QString key = FGrid->Cells(1, row);
    if (key.isEmpty()) return;
    TCustomerMessageData data;
    data.ShopKey = ShopKey();
    data.CustomerKey = key;
    data.Param = 0;
    TMessageManager::DefaultManager().SendMessage(this, data);
    return;
  }
  // Compared before FSortCol changes: a second click on a heading turns the order round, another
  // heading starts descending.
  FSortDesc = ACol == FSortCol ? !FSortDesc : true;
  FSortCol = ACol;
  RefreshRanking(true);
  FGrid->update();
}

int TCustomerRankingForm::DefaultRankingSelection() const {
  return ReadDialogSettings(LocalSetting()).DefaultRankingSelection;
}

// The caller sets Purpose first. The range is preset to row 1 up to the number from the settings,
// and the dialog may change it. On false the callers stop without doing anything.
bool TCustomerRankingForm::SelectRanking(TRankingSelectionParam& AParam) const {
  AParam.SelectionType = rstTop;
  AParam.RangeStart = 1;
  AParam.RangeEnd = DefaultRankingSelection();
  if (!TCommonDlg::ExecuteRankingSelection(AParam)) return false;
  // The current row ends the range.
  if (AParam.SelectionType == rstCurrent) AParam.RangeEnd = FGrid->Row();
  return true;
}

// Keys come from the grid, so a range means places in the order now shown. It is cut to the rows
// there are: 1 to 100 over 5 customers takes 5. The empty row of an empty ranking has no key, so
// the count is then 0 and the two actions raise their error.
int TCustomerRankingForm::CollectKeys(const TRankingSelectionParam& ASelection,
                                      TStringList& AList) const {
  AList.Clear();
  const int last = FGrid->RowCount() - 1;
  const int start = ASelection.SelectionType == rstAll ? 1 : std::max(1, ASelection.RangeStart);
  const int end = ASelection.SelectionType == rstAll ? last : std::min(last, ASelection.RangeEnd);
  for (int row = start; row <= end; ++row) {
    const QString key = FGrid->Cells(1, row);
    if (!key.isEmpty()) AList.Add(key);
  }
  return AList.Count();
}

// Copies the chosen rows, texts and column widths, into the hidden print grid; on false that grid
// is left untouched. The limits are worked out as in CollectKeys and must stay in step with it.
bool TCustomerRankingForm::CanPrint() {
  TRankingSelectionParam param;
  param.Purpose = rspDm;
  if (!SelectRanking(param)) return false;
  TExGrid& print = *FPrintGridOwned;
  const int last = FGrid->RowCount() - 1;
  const int end = param.SelectionType == rstAll ? last : std::min(last, param.RangeEnd);
  const int start = param.SelectionType == rstAll ? 1 : std::max(1, param.RangeStart);
  print.SetColCount(FGrid->ColCount());
  print.SetFixedRows(0);
  print.SetFixedCols(0);
  // Includes a row for the heading: rows 11 to 20 need 20 - 11 + 2 = 11, and row 11 lands in print
  // row 1 with the rank 11 still in its text.
  print.SetRowCount(std::max(1, end - start + 2));
  print.SetFixedRows(1);
  print.SetDefaultColWidth(FGrid->DefaultColWidth());
  for (int col = 0; col < FGrid->ColCount(); ++col) {
    print.SetColWidths(col, FGrid->ColWidths(col));
    print.SetCells(col, 0, FGrid->Cells(col, 0));
  }
  for (int row = start; row <= end; ++row)
    for (int col = 0; col < FGrid->ColCount(); ++col)
      print.SetCells(col, row - start + 1, FGrid->Cells(col, row));
  return true;
}

void TCustomerRankingForm::ActionDMExecute() {
  TRankingSelectionParam param;
  param.Purpose = rspDm;
  if (!SelectRanking(param)) return;
  TStringList keys;
  if (CollectKeys(param, keys) == 0)
    throw EApplicationError(QStringLiteral("顧客データがありません"));
  TDirectMail mail;
  mail.SetKind(bakForCustomer);
  mail.SetStatus(basPlanning);
  mail.SetDateKind(cikNormal);
  mail.SetName(QStringLiteral("ダイレクトメール"));
  mail.ApplyCustomerKeys(keys);
  // The parameters of the whole ranking go along, not just those of the chosen keys.
  mail.SetCustomerParams(CustomerParams());
  // When GetShop finds no shop for the key, the mail gets ID 0 and an empty shop key.
  const TShop* shop = GetShop(ShopKey());
  mail.SetShopID(shop ? shop->ID() : 0);
  mail.SetShopKey(shop ? ShopKey() : QString());
  if (EditDirectMail(mail)) Database().SaveDirectMail(mail);
}

void TCustomerRankingForm::ActionSetRankExecute() {
  TRankingSelectionParam param;
  param.Purpose = rspSetRank;
  if (!SelectRanking(param)) return;
  TStringList keys;
  const int count = CollectKeys(param, keys);
  if (count == 0) throw EApplicationError(QStringLiteral("顧客データがありません"));
  const QString number = FormatFloat(QStringLiteral(",0"), count);
  if (MessageDlg(QStringLiteral("選択した") + number + QStringLiteral("人の顧客のランクを「") +
                     param.PurposeInfo + QStringLiteral("」に設定します。\r\nよろしいですか？"),
                 mtInformation, TMsgDlgButtons(mbYes | mbCancel)) != mrYes)
    return;
  // PurposeData comes from the selection dialog, as does the PurposeInfo named in the question.
  // The number reported is this result, not the number selected; 0 ends without a reload.
  const int changed = Database().ResetCustomerRank(keys, param.PurposeData);
  if (changed == 0) {
    ShowMessage(QStringLiteral("更新はありませんでした"));
    return;
  }
  ShowMessage(FormatFloat(QStringLiteral(",0"), changed) +
              QStringLiteral("人の顧客ランクを更新しました"));
  // The grid still shows the rows read before the change, so the ranking is loaded anew.
  DoRefreshData();
}

}  // namespace pelok
