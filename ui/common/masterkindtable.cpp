// The kinds of master: which page edits which class of item, and what the list and the
// selection dialog of each type code show and load.

#include "ui/common/masterkindtable.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/subsidiarycounts.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/colors.h"
#include "lib/companies.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "lib/staffs.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// --- loading ------------------------------------------------------------------------------

// The items of the type code that belong to the signed-in shop by AShopOf, the deleted ones
// when the list shows them.
template <class TShopOf>
void LoadOfShop(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList,
                TShopOf AShopOf) {
  // The filter holds ALoad by reference, so it may run only while the caller's ALoad is alive;
  // AShopOf is copied into it.
  ADb.LoadMasters(ALoad.MasterType, AList, [&ALoad, AShopOf](TMasterItem* AItem) {
    // Both tests must pass: ShowDeleted lets deleted items through, but a deleted item of another
    // shop still stays out. An item whose shop key is blank is listed only when ALoad.ShopKey is
    // blank too.
    return (ALoad.ShowDeleted || !AItem->Deleted()) && AShopOf(AItem) == ALoad.ShopKey;
  });
}

// For the kinds that keep their shop as the parent key; the rows of mail accounts and templates
// load through it.
void LoadOfParentShop(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  LoadOfShop(ADb, ALoad, AList, [](TMasterItem* AItem) { return AItem->ParentKey(); });
}

void LoadMailFilters(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  LoadOfShop(ADb, ALoad, AList, [](TMasterItem* AItem) {
    // An item of another class yields a blank shop key, which the comparison in LoadOfShop then
    // rejects for a signed-in shop with a key.
    auto* filter = dynamic_cast<TMailFilter*>(AItem);
    return filter ? filter->ShopKey() : QString();
  });
}

void LoadListed(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  // The last argument carries the choice about deleted items: 0 when the list hides them, -1 when
  // it shows them. No shop filter is applied here.
  ADb.LoadMasters(ALoad.MasterType, AList, ALoad.ShowDeleted ? -1 : 0);
}

// Course menus are every shop's or the signed-in shop's, as the company keeps them.
void LoadCourseMenus(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  TObjectList<TSaleMenu> menus;
  // Settings may be nullptr, so it is tested before it is read; without settings the menus count
  // as shared by the shops.
  const bool byShop = ALoad.Settings && ReadCourseMenuSettings(*ALoad.Settings).ManagedByShop;
  // A blank key asks for the menus of every shop. The loop below then takes the first menu until
  // none is left, so the master list ends up owning them in the order they were loaded.
  ADb.LoadCourseMenus(byShop ? ALoad.ShopKey : QString(), menus);
  while (menus.Count() > 0) AList.Add(menus.ExtractAt(0));
}

// Menu categories with the count of their menus.
void LoadCategories(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  LoadListed(ADb, ALoad, AList);
  // The counts are written to the items already in AList, so this must follow the load.
  // CategoryListColumns shows them through MenuCount.
  ADb.GetCategoryMenuCounts(AList);
}

// Companies with the count of their shops and staff.
void LoadSubsidiaries(TPelokDatabase& ADb, const TMasterListLoad& ALoad, TMasterList& AList) {
  LoadListed(ADb, ALoad, AList);
  // Both counts are fetched once for all companies and then looked up by company key, instead of
  // being asked for again for each item.
  const QHash<QString, qint64> shops = GetSubsidiaryShopCounts(ADb);
  const QHash<QString, qint64> staff = GetSubsidiaryStaffCounts(ADb);
  for (TMasterItem* item : AList) {
    // A company missing from the hash gets no property at all. The property names here must match
    // the ones SubsidiaryListColumns reads, and the number is stored as text that the column turns
    // back into a number.
    if (shops.contains(item->Key()))
      item->Properties().SetValues(QStringLiteral("ShopCount"),
                                   QString::number(shops.value(item->Key())));
    // Tested apart from the shops, because a company may have staff counted and no shops, or the
    // reverse.
    if (staff.contains(item->Key()))
      item->Properties().SetValues(QStringLiteral("StaffCount"),
                                   QString::number(staff.value(item->Key())));
  }
}

// Moves every item of a typed list into the master list, keeping their order.
template <class T>
void TakeOver(TObjectList<T>& ASource, TMasterList& ADest) {
  // Ownership must be given up before the items are handed over; otherwise the Clear below would
  // delete items that ADest now owns.
  ASource.SetOwnsObjects(false);
  // T must derive from TMasterItem. Each pointer goes straight into a unique_ptr, which from then
  // on is the item's one owner.
  for (T* item : ASource) ADest.Add(std::unique_ptr<TMasterItem>(item));
  // Drops the pointers the source still holds, so that it is left empty and not sharing items with
  // ADest.
  ASource.Clear();
}

// The type code and the shop key are left unnamed because they are not used; they are there so
// that the function fits TMasterSelectLoader. The dialog's shop therefore does not narrow the
// shops offered.
void SelectShops(TPelokDatabase& ADb, const QString&, const QString&, TMasterList& AList) {
  TShopList shops(true);
  ADb.LoadShops(shops, false);
  TakeOver(shops, AList);
}

void SelectStaffs(TPelokDatabase& ADb, const QString&, const QString&, TMasterList& AList) {
  TStaffList staffs(true);
  // A blank key is passed where the dialog's shop key could go, so the staff offered do not depend
  // on the shop the dialog was opened for.
  ADb.LoadStaffs(QString(), staffs, false);
  TakeOver(staffs, AList);
}

// The kind is a template argument and not a parameter, so that each instance is a plain function
// the row can point to: SelectDealers<dkSupplier> and SelectDealers<dkMaker> serve two rows with
// one body.
template <TDealerKind AKind>
void SelectDealers(TPelokDatabase& ADb, const QString&, const QString&, TMasterList& AList) {
  TDealerList dealers(true);
  // The set holds AKind alone, so suppliers and makers are loaded separately.
  ADb.LoadDealers(TDealerKinds{AKind}, dealers, 0);
  TakeOver(dealers, AList);
}

// --- painting ------------------------------------------------------------------------------

// The colour column (the fifth) is a swatch of the colour its text names.
void PaintColorSwatch(const TMasterItem&, int ACol, TCellParam& AParam) {
  // Columns count from 0: the icon, the name and the visibility are 0 to 2, so 4 is the second of
  // the kind's own columns. StaffRankListColumns and AggregateListColumns both put the colour
  // there; a column added before it would move the swatch onto the wrong cell.
  if (ACol != 4 || AParam.Text.isEmpty()) return;
  // Leaves a margin of 4 on each side of the swatch: a cell of 28 by 20 is filled over 20 by 12.
  AParam.Rect.adjust(4, 4, -4, -4);
  TColor color = 0;
  // A text that names no colour leaves the cell's background as it was.
  if (TryStringToColor(AParam.Text, color)) AParam.BackColor = masteritem::ToQColor(color);
  // The text has done its work as the colour's name and must not be drawn over the swatch. It is
  // cleared even when it could not be read as a colour.
  AParam.Text.clear();
}

// A shift's name is written in its colour.
void PaintNameInColor(const TMasterItem& AItem, int ACol, TCellParam& AParam) {
  // Column 1 is the name, after the icon in column 0; the other cells keep their text colour.
  if (ACol == 1) AParam.TextColor = masteritem::ToQColor(AItem.Color());
}

// A service's name has its colour's square.
void PaintColorImage(const TMasterItem& AItem, int ACol, TCellParam& AParam) {
  // The resource module can be absent, in which case the name is drawn without an image.
  if (ACol == 1 && ResourceModule())
    AParam.ImageIndex = ResourceModule()->ColorIndex(AItem.Color(), 18);
}

// --- the selection dialog's columns ----------------------------------------------------------

QString SelectMark(bool AValue) {
  return AValue ? QStringLiteral("○") : QStringLiteral("×");
}

// A column's text of an item of the class T; blank for another class.
template <class T, QString (*AText)(const T&)>
QString SelectText(const TMasterItem& AItem) {
  // AText is a template argument, so each column gets a plain function of its own that fits
  // TMasterSelectColumn::Text, which has no room for a captured value. The pointer form of the
  // cast gives nullptr for another class instead of throwing.
  const T* item = dynamic_cast<const T*>(&AItem);
  return item ? AText(*item) : QString();
}

// A plain function is needed because the column's Text cannot point to a member function. It calls
// through the base class, so the age ranges and the day ranges can share it.
QString ItemInformation(const TMasterItem& AItem) {
  return AItem.GetInformation();
}

// The rows refer to these arrays through a span, which does not copy them, so they must live as
// long as the rows do. They are constants at namespace scope for that reason.
const TMasterSelectColumn kReasonSelect[] = {
    {"種別", 64,
     SelectText<TReason, [](const TReason& A) { return GetReasonKindCaption(A.Kind()); }>}};
const TMasterSelectColumn kAgeRangeSelect[] = {{"年齢の範囲", 200, ItemInformation}};
const TMasterSelectColumn kDayRangeSelect[] = {{"日数の範囲", 200, ItemInformation}};
// These repeat the columns of WorkListColumns, formats included; a change to one needs the same
// change in the other if the list and the dialog are to agree.
const TMasterSelectColumn kWorkSelect[] = {
    {"時間[分]", 100,
     SelectText<TWork, [](const TWork& A) { return QString::number(A.Minutes()); }>},
    {"ポイント", 100,
     SelectText<TWork,
                [](const TWork& A) { return FormatFloat(QStringLiteral("0.#"), A.Point()); }>},
    {"金額", 100,
     SelectText<TWork,
                [](const TWork& A) {
                  return FormatFloat(QStringLiteral(",0"), A.Price().WithoutTax);
                }>},
};
const TMasterSelectColumn kJobSelect[] = {
    {"要確認", 64, SelectText<TJob, [](const TJob& A) { return SelectMark(A.UnFixed()); }>}};
const TMasterSelectColumn kStaffRankSelect[] = {
    {"種別", 64, SelectText<TStaffRank, [](const TStaffRank& A) {
       return GetStaffKindCaption(A.StaffKind());
     }>}};
// The two marks are tested separately against the service's set of menu kinds, so a service may
// show ○ in both columns or in neither.
const TMasterSelectColumn kServiceSelect[] = {
    {"技術", 64,
     SelectText<TService,
                [](const TService& A) { return SelectMark(A.MenuKinds().Contains(mkTech)); }>},
    {"店販", 64,
     SelectText<TService,
                [](const TService& A) { return SelectMark(A.MenuKinds().Contains(mkItem)); }>},
};
const TMasterSelectColumn kCreditSelect[] = {
    {"料率", 80, SelectText<TCreditCard, [](const TCreditCard& A) {
       // The rate is kept as a fraction, so it is multiplied first: 0.03 becomes 3 and shows as
       // 3%.
       return FormatFloat(QStringLiteral("0%"), A.Rate() * 100);
     }>}};

// The key is looked up among the items of the claim row's LookupType1, so that field must stay
// "CATEGORY" for the dialog to find the name.
QString ClaimCategoryKey(const TMasterItem& AItem) {
  const auto* claim = dynamic_cast<const TClaim*>(&AItem);
  return claim ? claim->CategoryKey() : QString();
}

// --- the rows ------------------------------------------------------------------------------

// The first row that accepts an item's class wins: a subclass of a listed class gets its
// parent's page unless its own row comes first. Menu categories and complaint kinds share
// their page.
const TMasterKindRow kBuiltInRows[] = {
    {.Accepts = IsMasterClass<TReason>,
     .Make = NewReasonPage,
     .ListType = "REASON",
     .ListColumns = ReasonListColumns,
     .SelectColumns = kReasonSelect},
    {.Accepts = IsMasterClass<TGeneration>,
     .Make = NewGenerationPage,
     .ListType = "GENERATION",
     .ListColumns = GenerationListColumns,
     .SelectColumns = kAgeRangeSelect},
    {.Accepts = IsMasterClass<TCycle>,
     .Make = NewCyclePage,
     .ListType = "CYCLE",
     .ListColumns = CycleListColumns,
     .SelectColumns = kDayRangeSelect},
    {.Accepts = IsMasterClass<TService>,
     .Make = NewServicePage,
     .ListType = "SERVICE",
     .ListColumns = ServiceListColumns,
     .PaintCell = PaintColorImage,
     .SelectColumns = kServiceSelect},
    {.Accepts = IsMasterClass<TMenuCategory>,
     .Make = NewCategoryPage,
     .ListType = "CATEGORY",
     .ListColumns = CategoryListColumns,
     .LookupType1 = "SERVICE",
     .LookupType2 = "AGGREGATE",
     .Load = LoadCategories,
     .AddsPerMenuKind = true},
    {.Accepts = IsMasterClass<TClaim>,
     .Make = NewCategoryPage,
     .ListType = "CLAIM",
     .ListColumns = ClaimListColumns,
     .LookupType1 = "CATEGORY",
     .LookupType2 = "WORK",
     .SelectCategoryKey = ClaimCategoryKey},
    {.Accepts = IsMasterClass<TWork>,
     .Make = NewWorkPage,
     .ListType = "WORK",
     .ListColumns = WorkListColumns,
     .SelectColumns = kWorkSelect},
    {.Accepts = IsMasterClass<TJob>,
     .Make = NewJobPage,
     .ListType = "JOB",
     .ListColumns = JobListColumns,
     .SelectColumns = kJobSelect},
    {.Accepts = IsMasterClass<TAggregateCategory>,
     .Make = NewAggregatePage,
     .ListType = "AGGREGATE",
     .ListColumns = AggregateListColumns,
     .PaintCell = PaintColorSwatch},
    {.Accepts = IsMasterClass<TStaffRank>,
     .Make = NewStaffRankPage,
     .ListType = "STAFFRANK",
     .ListColumns = StaffRankListColumns,
     .PaintCell = PaintColorSwatch,
     .SelectColumns = kStaffRankSelect},
    {.Accepts = IsMasterClass<TMenuSheet>, .Make = NewMenuSheetPage},
    {.Accepts = IsMasterClass<TCashCategory>,
     .Make = NewCashCategoryPage,
     .ListType = "CASHCATEGORY",
     .ListColumns = CashCategoryListColumns},
    {.Accepts = IsMasterClass<TShiftDetail>,
     .Make = NewShiftDetailPage,
     .ListType = "SHIFT",
     .ListColumns = ShiftListColumns,
     .PaintCell = PaintNameInColor},
    {.Accepts = IsMasterClass<TShiftDetailGroup>,
     .Make = NewShiftGroupPage,
     .ListType = "SHIFTGROUP",
     .ListColumns = ShiftGroupListColumns,
     .LookupType1 = "SHIFT"},
    {.Accepts = IsMasterClass<TAttendanceDetail>,
     .Make = NewAttendancePage,
     .ListType = "ATTENDANCE",
     .ListColumns = AttendanceListColumns},
    {.Accepts = IsMasterClass<TTimeShift>, .Make = NewTimeShiftPage},
    {.Accepts = IsMasterClass<TCreditCard>,
     .Make = NewCreditPage,
     .ListType = "CREDIT",
     .ListColumns = CreditListColumns,
     .SelectColumns = kCreditSelect},
    {.Accepts = IsMasterClass<TDiscountItem>,
     .Make = NewDiscountPage,
     .ListType = "DISCOUNT",
     .ListColumns = DiscountListColumns,
     .LookupType1 = "CATEGORY",
     .LookupType2 = "WORK"},
    {.Accepts = IsMasterClass<TMailAccount>,
     .Make = NewMailAccountPage,
     .ListType = "MAILACCOUNT",
     .ListColumns = MailAccountListColumns,
     .Load = LoadOfParentShop},
    {.Accepts = IsMasterClass<TMailFilter>,
     .Make = NewMailFilterPage,
     .ListType = "MAILFILTER",
     .ListColumns = MailFilterListColumns,
     .LookupType1 = "MAILACCOUNT",
     .Load = LoadMailFilters},
    {.Accepts = IsMasterClass<TMailFolder>, .Make = NewMailFolderPage},
    {.Accepts = IsMasterClass<TTagItem>,
     .Make = NewTagPage,
     .ListType = "TAG",
     .ListColumns = TagListColumns},
    {.Accepts = IsMasterClass<TMenuRank>,
     .Make = NewMenuRankPage,
     .ListType = "MENURANK",
     .ListColumns = MenuRankListColumns},
    {.Accepts = IsMasterClass<TTemplateText>,
     .Make = NewTemplatePage,
     .ListType = "TEMPLATE",
     .ListColumns = TemplateListColumns,
     .Load = LoadOfParentShop},
    {.Accepts = IsMasterClass<TTimePeriod>,
     .Make = NewTimePeriodPage,
     .ListType = "TIMEPERIOD",
     .ListColumns = TimePeriodListColumns},
    // Course menus have an editor of their own; companies have no page beyond the name.
    {.ListType = "COURSEMENU",
     .ListColumns = CourseMenuListColumns,
     .Load = LoadCourseMenus,
     .CourseMenus = true},
    {.ListType = "SUBSIDIARY", .ListColumns = SubsidiaryListColumns, .Load = LoadSubsidiaries},
    // Shops, staff and dealers are no masters of the list; the selection dialog offers them.
    {.ListType = "SHOP", .SelectLoad = SelectShops},
    {.ListType = "STAFF", .SelectLoad = SelectStaffs},
    {.ListType = "SUPPLIER", .SelectLoad = SelectDealers<dkSupplier>},
    {.ListType = "MAKER", .SelectLoad = SelectDealers<dkMaker>},
};

// The vector is created on the first call, so a row can be registered from another file's static
// initialiser without depending on the order in which files are initialised. Everything below that
// reads or changes registered rows goes through this one vector.
std::vector<TMasterKindRow>& RegisteredRows() {
  static std::vector<TMasterKindRow> rows;
  return rows;
}

}  // namespace

// Returns a copy, so rows registered or taken back later do not change a result already handed
// out.
std::vector<TMasterKindRow> MasterKindRows() {
  std::vector<TMasterKindRow> rows(std::begin(kBuiltInRows), std::end(kBuiltInRows));
  // The registered rows go last, and the first row that accepts an item wins; a registered row
  // therefore cannot take over a class that a built-in row already accepts.
  rows.insert(rows.end(), RegisteredRows().begin(), RegisteredRows().end());
  return rows;
}

// The result points into the tables. A built-in row stays valid throughout, but a pointer to a
// registered row may dangle once another row is registered or taken back, since the vector can
// move its elements.
const TMasterKindRow* FindMasterListKind(const QString& AType) {
  auto names = [&AType](const TMasterKindRow& ARow) {
    // Rows without a type code are passed over before the text is compared. The comparison is
    // case-sensitive, unlike the one in MasterListLookupOf.
    return ARow.ListType && AType == QLatin1String(ARow.ListType);
  };
  // The built-in rows are searched first, so a registered row that reuses a built-in type code is
  // not found here.
  for (const TMasterKindRow& row : kBuiltInRows)
    if (names(row)) return &row;
  for (const TMasterKindRow& row : RegisteredRows())
    if (names(row)) return &row;
  return nullptr;
}

// Gives the address of the field and not its value, so the caller can store the list it loaded for
// the type code as well as read it.
const TMasterList** MasterListLookupOf(TMasterListLookups& ALookups, const QString& AType) {
  // The pairs are built on each call because they point into the ALookups passed in. A further
  // kind of lookup needs a field in TMasterListLookups and a pair here.
  const std::pair<const char*, const TMasterList**> fields[] = {
      {"SERVICE", &ALookups.Services},        {"AGGREGATE", &ALookups.TotalsCategories},
      {"CATEGORY", &ALookups.MenuCategories}, {"WORK", &ALookups.WorkSteps},
      {"SHIFT", &ALookups.ShiftDetails},      {"MAILACCOUNT", &ALookups.MailAccounts},
  };
  // Case does not matter here: "service" finds the same field as "SERVICE".
  for (const auto& [type, field] : fields)
    if (AType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0) return field;
  return nullptr;
}

void RegisterMasterKind(const TMasterKindRow& ARow) {
  // The row is copied, but its type codes and its span of columns still point to the caller's
  // data, which must outlive the registration. Duplicates are not checked: a row registered twice
  // is kept twice.
  RegisteredRows().push_back(ARow);
}

void UnregisterMasterKind(TMasterItemPageFactory AMake, const char* AListType) {
  // Either match is enough, and every matching registered row goes; the built-in rows are not
  // touched. The test of AMake matters because rows without a page have a null Make: with AMake
  // null and AListType "X", only rows listing "X" are removed, not all those without a page. The
  // type codes are compared by their text, so the caller need not pass the same pointer.
  std::erase_if(RegisteredRows(), [AMake, AListType](const TMasterKindRow& ARow) {
    return (AMake && ARow.Make == AMake) ||
           (AListType && ARow.ListType && std::strcmp(ARow.ListType, AListType) == 0);
  });
}

}  // namespace pelok
