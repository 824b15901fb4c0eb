// Sale menus and course menus: the menu rows with their category's inherited settings,
// a sheet row laid over a menu, course sub-menus, menu counts and the bulk tax changes.

#include <QHash>
#include <iterator>

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/menusheetrows.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/rounding.h"
#include "lib/sqltext.h"
#include "lib/tax.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// The caller appends FROM with the tables menu and master. The two aliases carry the category's
// settings, and ReadSaleMenu recognises a joined row by the presence of categoryWorkKeys.
const QString MenuWithCategorySelect = QStringLiteral(
    "SELECT menu.*,master.param3 AS categoryAggregates,master.exparam AS categoryWorkKeys ");

// Returns the set by value so that a mask can be used directly inside an expression.
TMenuProps PropsOf(int AMask) {
  TMenuProps props;
  IntToMenuProps(AMask, props);
  return props;
}

// A ttInclude menu stored without a rate: the rate its price shows, to the percent
// (half to even), else today's.
double IncludedRate(const TPrice& APrice) {
  // Also keeps the division below from dividing by zero.
  if (APrice.WithoutTax == 0) return TTax::GetRate(Date());
  // The product is formed in the wide type so that a large tax amount cannot overflow. Tax 80 on
  // 1000 gives 8 and so 0.08; tax 25 on 1000 gives 2.5, which rounds to the even 2 and so 0.02.
  const qint64 percent =
      static_cast<qint64>(DivRoundHalfEven(TWideInt(APrice.Tax) * 100, APrice.WithoutTax));
  return static_cast<double>(percent) / 100.0;
}

// A stored rate counts when it is above zero. Otherwise ttExclude yields -1, while ttInclude
// derives the rate from the price. ttNone yields 0 whatever is stored.
double ReadTaxRate(TTaxType ATaxType, double AStored, const TPrice& APrice) {
  switch (ATaxType) {
    case ttNone:
      return 0;
    case ttExclude:
      return AStored > 0 ? AStored : -1;
    case ttInclude:
      return AStored > 0 ? AStored : IncludedRate(APrice);
  }
  // Reached for a value outside the three cases, which is possible because the tax type is cast
  // unchecked from the column.
  return AStored;
}

TPrice ReadPrice(const TRowReader& ARow) {
  return TPrice(ARow.Int(QStringLiteral("priceWithoutTax")), ARow.Int(QStringLiteral("priceTax")),
                ARow.Int(QStringLiteral("priceWithTax")));
}

TPrice ReadCost(const TRowReader& ARow) {
  return TPrice(ARow.Int(QStringLiteral("costWithoutTax")), ARow.Int(QStringLiteral("costTax")),
                ARow.Int(QStringLiteral("costWithTax")));
}

// Writes the form that LoadSubMenus reads back: a sub-menu with key ABC at 500 becomes ABC=500.
// The amount is taken under the course's tax type, and reading uses the same type, so the two must
// stay in step.
QString SubMenusText(const TSaleMenu& ACourse) {
  if (ACourse.Kind() != mkCourse) return QString();
  TStringList entries;
  for (const TSaleMenu* sub : ACourse.SubMenus())
    if (sub)
      entries.Add(
          QStringLiteral("%1=%2").arg(sub->Key()).arg(sub->Price().GetValue(ACourse.TaxType())));
  return KeysToCommaText(entries);
}

// A rate as the tax statements compare and store it.
QString RateText(double ARate) {
  // A fixed two decimals, so 0.1 becomes 0.10. The text goes straight into the SQL, which makes
  // the rate searched for and the rate stored have the same form.
  return FormatFloat(QStringLiteral("0.00"), ARate);
}

}  // namespace

// --- the sheet row over a menu ---------------------------------------------------------

const QString MenuSheetRowColumns = QStringLiteral(
    "menuKey,menuSheetManages,sortIndex,usages,visible,shortName,masterProps,priceWithoutTax,"
    "priceTax,priceWithTax,costWithoutTax,costTax,costWithTax,supplierKey,manageStock,"
    "warningCount,minutes");

// The row must supply the columns of MenuSheetRowColumns. Settings not named in AManages keep the
// value the menu already has.
void ApplyMenuSheetRow(const TRowReader& ARow, TMenuManages AManages, TSaleMenu& AMenu) {
  AMenu.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  if (AManages.Contains(mpUsage)) {
    TMenuUsages usages;
    IntToMenuUsages(ARow.Int(QStringLiteral("usages")), usages);
    AMenu.SetUsages(usages);
  }
  // Set after the usages, so the sheet's own visible column has the last word when both are
  // managed. ReadSaleMenu does it the other way round.
  if (AManages.Contains(mpVisibility)) AMenu.SetVisible(ARow.Bool(QStringLiteral("visible")));
  if (AManages.Contains(mpName)) AMenu.SetShortName(ARow.Str(QStringLiteral("shortName")));
  if (AManages.Contains(mpPrice)) {
    // A NULL leaves the menu's present masterProps in force, and these then decide about the
    // price. If they contain mpPrice, the menu keeps its own price although the sheet manages
    // prices.
    if (!ARow.IsNull(QStringLiteral("masterProps")))
      AMenu.SetMasterProps(PropsOf(ARow.Int(QStringLiteral("masterProps"))));
    if (!AMenu.MasterProps().Contains(mpPrice)) AMenu.SetPrice(ReadPrice(ARow));
  }
  // Unlike the price, the cost does not depend on masterProps.
  if (AManages.Contains(mpCost)) AMenu.SetCost(ReadCost(ARow));
  if (AManages.Contains(mpSupplier)) AMenu.SetSupplierKey(ARow.Str(QStringLiteral("supplierKey")));
  // One flag covers both the stock switch and the warning count.
  if (AManages.Contains(mpStock)) {
    AMenu.SetManageStock(ARow.Bool(QStringLiteral("manageStock")));
    AMenu.SetWarningCount(ARow.Int(QStringLiteral("warningCount")));
  }
  if (AManages.Contains(mpMinutes)) AMenu.SetMinutes(ARow.Int(QStringLiteral("minutes")));
}

// --- reading ---------------------------------------------------------------------------

int AppendSaleMenus(TMasterDatabase& ADb, const TQueryResult& ARows, TSaleMenuList& AList,
                    const std::function<void(const TRowReader&, TSaleMenu&)>& AAfter) {
  // Adds to the list without clearing it; callers that want a fresh list clear it themselves.
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    // The kind's defaults first; the row then sets what it stores.
    auto menu =
        std::make_unique<TSaleMenu>(static_cast<TMenuKind>(row.Int(QStringLiteral("kind"))));
    // For a course this runs further queries to load its sub-menus.
    ADb.ReadSaleMenu(row, *menu);
    // Runs after the whole row has been read, so the callback can override what the row set, as
    // LoadMenuSheetMenus does with the sort index.
    if (AAfter) AAfter(row, *menu);
    AList.Add(std::move(menu));
  }
  // Counts the rows added by this call, not the length of the list.
  return ARows.RecordCount();
}

// Copies one menu row into the object. The order matters in places: the tax rate needs type and
// price, the category's settings need the inherits flags, and the sub-menus need key and tax type.
void TMasterDatabase::ReadSaleMenu(const TRowReader& ARow, TSaleMenu& AMenu) {
  AMenu.SetID(ARow.Int(QStringLiteral("menuID")));
  AMenu.SetKey(ARow.Str(QStringLiteral("menuKey")));
  AMenu.SetName(ARow.Str(QStringLiteral("name")));
  AMenu.SetShortName(ARow.Str(QStringLiteral("shortName")));
  AMenu.SetInputKey(ARow.Str(QStringLiteral("inputKey")));
  AMenu.SetCategoryKey(ARow.Str(QStringLiteral("categoryKey")));
  AMenu.SetServiceKey(ARow.Str(QStringLiteral("serviceKey")));
  AMenu.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  AMenu.SetVisible(ARow.Bool(QStringLiteral("visible")));
  AMenu.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  AMenu.SetKind(static_cast<TMenuKind>(ARow.Int(QStringLiteral("kind"))));
  AMenu.SetMenuType(static_cast<TMenuType>(ARow.Int(QStringLiteral("menuType"))));
  AMenu.SetPrice(ReadPrice(ARow));
  AMenu.SetCost(ReadCost(ARow));
  // The usages decide the visibility, whatever the row's visible column says.
  TMenuUsages usages;
  IntToMenuUsages(ARow.Int(QStringLiteral("usages")), usages);
  AMenu.SetUsages(usages);
  AMenu.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  AMenu.SetMemo(ARow.Str(QStringLiteral("memo")));
  AMenu.SetAggregates(ARow.Int(QStringLiteral("aggregates")));
  AMenu.SetInherits(PropsOf(ARow.Int(QStringLiteral("inherits"))));
  AMenu.SetMinutes(ARow.Int(QStringLiteral("minutes")));
  AMenu.SetCostType(static_cast<TMenuCostType>(ARow.Int(QStringLiteral("costType"))));
  AMenu.SetWarningCount(ARow.Int(QStringLiteral("warningCount")));
  AMenu.SetSupplierKey(ARow.Str(QStringLiteral("supplierKey")));
  AMenu.SetMakerKey(ARow.Str(QStringLiteral("makerKey")));
  AMenu.SetRankKey(ARow.Str(QStringLiteral("rankKey")));
  AMenu.SetManageStock(ARow.Bool(QStringLiteral("manageStock")));
  AMenu.SetTaxType(static_cast<TTaxType>(ARow.Int(QStringLiteral("taxType"))));
  // Tax type and price have to be set by now, because a missing rate may be worked out from them.
  AMenu.SetTaxRate(
      ReadTaxRate(AMenu.TaxType(), ARow.Float(QStringLiteral("taxRate")), AMenu.Price()));
  AMenu.SetNeedPayment(ARow.Bool(QStringLiteral("needPayment")));
  AMenu.SetPrintable(ARow.Bool(QStringLiteral("printable")));
  AMenu.SetIncludeScore(ARow.Bool(QStringLiteral("includeScore")));
  AMenu.SetIncludePoint(ARow.Bool(QStringLiteral("includePoint")));
  AMenu.SetQuantityKind(static_cast<TQuantityKind>(ARow.Int(QStringLiteral("quantityKind"))));
  AMenu.SetManageKind(static_cast<TStockManageKind>(ARow.Int(QStringLiteral("manageKind"))));
  AMenu.SetQuantity(ARow.Int(QStringLiteral("quantity")));
  AMenu.SetConsumption(ARow.Int(QStringLiteral("consumption")));
  AMenu.SetExpire(ARow.Int(QStringLiteral("expire")));
  TMenuOptions options;
  IntToMenuOptions(ARow.Int(QStringLiteral("options")), options);
  AMenu.SetOptions(options);
  // Only the statements that join the category give its columns; an outer join without a
  // category row gives NULL, which reads as no aggregates and no work keys.
  const bool joined = ARow.Has(QStringLiteral("categoryWorkKeys"));
  // Replaces the menu's own aggregates read above. Category text that is empty or not a number
  // gives 0.
  if (joined && AMenu.Inherits().Contains(mpAggregate))
    AMenu.SetAggregates(StrToIntDef(ARow.Str(QStringLiteral("categoryAggregates")).trimmed(), 0));
  // The keys come from one source, either the category or the menu's own column; the two are not
  // merged.
  CommaTextToKeys(joined && AMenu.Inherits().Contains(mpWork)
                      ? ARow.Str(QStringLiteral("categoryWorkKeys"))
                      : ARow.Str(QStringLiteral("workKeys")),
                  AMenu.WorkKeys());
  ARow.ReadStamps(AMenu);
  // LoadSubMenus calls back into this method for each sub-menu, so nested courses are read
  // recursively. FCoursePath ends the recursion when a course contains itself.
  if (AMenu.Kind() == mkCourse) LoadSubMenus(&AMenu);
  AMenu.SetComment(ARow.Str(QStringLiteral("comment")));
}

// Reads the menu with its category's settings and, when a sheet key is given, lays that sheet's
// row over it. The deleted mark is not checked.
std::unique_ptr<TSaleMenu> TMasterDatabase::LoadSaleMenu(const QString& AKey,
                                                         const QString& AMenuSheetKey) {
  // An inner join: a menu whose category row is missing is not found.
  const TQueryResult rows = Select(
      MenuWithCategorySelect + QStringLiteral("FROM menu,master\r\nWHERE menu.menuKey=:KEY AND "
                                              "menu.categoryKey=master.masterKey"),
      {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  TRowReader row(rows);
  auto menu = std::make_unique<TSaleMenu>(static_cast<TMenuKind>(row.Int(QStringLiteral("kind"))));
  ReadSaleMenu(row, *menu);
  // Without a sheet key the menu is returned with its own settings.
  if (AMenuSheetKey.isEmpty()) return menu;
  const TQueryResult sheetRows =
      Select(QStringLiteral("SELECT %1 FROM menu_sheet WHERE menuSheetKey=:SHEETKEY AND "
                            "menuKey=:KEY")
                 .arg(MenuSheetRowColumns),
             {{QStringLiteral("SHEETKEY"), AMenuSheetKey}, {QStringLiteral("KEY"), AKey}});
  // A menu the sheet does not list is returned as it is. ApplyMenuSheets would hide it for a sheet
  // that is not auto.
  if (sheetRows.IsEmpty()) return menu;
  TRowReader sheetRow(sheetRows);
  // No sheet object is loaded here, so the managed settings are taken from the flags repeated on
  // the row itself.
  ApplyMenuSheetRow(sheetRow, PropsOf(sheetRow.Int(QStringLiteral("menuSheetManages"))), *menu);
  return menu;
}

int TMasterDatabase::LoadSaleMenusOfKeys(const QStringList& AKeys, TSaleMenuList& AList) {
  // An empty key list would produce IN (), which is not valid SQL.
  if (AKeys.isEmpty()) return 0;
  TSqlParams params;
  // The inner join of LoadSaleMenu: a menu whose category row is missing is not found.
  const TQueryResult rows =
      Select(MenuWithCategorySelect +
                 QStringLiteral("FROM menu,master\r\nWHERE menu.categoryKey=master.masterKey AND "
                                "menu.menuKey IN (") +
                 KeyListMarkers(AKeys, QStringLiteral("MENU"), params) + QLatin1Char(')'),
             params);
  // Adds to AList without clearing it, in whatever order the server returns the rows. The result
  // can be smaller than the number of keys when some are not found.
  return AppendSaleMenus(*this, rows, AList, nullptr);
}

// The category argument has no effect; the company's menus are loaded across categories.
int TMasterDatabase::LoadSaleMenus(TSaleMenuList& AMenuList, const QString& ACategoryKey) {
  Q_UNUSED(ACategoryKey);
  AMenuList.Clear();
  // The outer join keeps menus whose category row is missing, unlike LoadSaleMenu. The kind
  // condition leaves out courses, which are stored as kind 2.
  const TQueryResult rows =
      Select(MenuWithCategorySelect +
                 QStringLiteral("\r\nFROM menu LEFT OUTER JOIN master ON "
                                "(menu.categoryKey=master.masterKey)\r\nWHERE ( "
                                "menu.companyID=:COMPANYID ) AND menu.deleted=0 AND menu.kind<=1 "
                                "AND menu.menuType=0\r\nORDER BY menu.sortIndex,menu.menuID"),
             {{QStringLiteral("COMPANYID"), Account()->CompanyID()}});
  AppendSaleMenus(*this, rows, AMenuList);
  return AMenuList.Count();
}

// Reads the stored entry list, fetches the rows for its keys in one query, then builds one
// sub-menu per entry in stored order. AMenu must have its key and tax type set; the new sub-menus
// are added to those it already has.
int TMasterDatabase::LoadSubMenus(TSaleMenu* AMenu) {
  if (!AMenu) return 0;
  const QString courseKey = AMenu->Key();
  // FCoursePath holds the keys of the courses being read at the moment. If A contains B and B
  // contains A, the inner A is found here and gets no sub-menus, which ends the recursion.
  for (const QString& key : FCoursePath)
    if (SameKey(key, courseKey)) return 0;
  const TQueryResult stored = Select(QStringLiteral("SELECT subMenus FROM menu WHERE menuKey=:KEY"),
                                     {{QStringLiteral("KEY"), courseKey}});
  if (stored.IsEmpty()) return 0;
  // The entries "key=amount" in stored order, without the end mark.
  TStringList entries;
  CommaTextToKeys(stored.Value(0, 0).toString(), entries);
  QStringList keys;
  // Entries without a name are skipped. The keys go into the statement as quoted literals rather
  // than bound values, so the quoting must stay.
  for (int i = 0; i < entries.Count(); ++i)
    if (!entries.Names(i).isEmpty()) keys << QuoteSqlText(entries.Names(i));
  // Avoids an empty IN list when no entry has a name.
  if (keys.isEmpty()) return 0;
  // The inner join drops sub-menus whose category row is missing, so their entries are passed over
  // below.
  const TQueryResult rows = Select(MenuWithCategorySelect +
                                   QStringLiteral("FROM menu,master\r\nWHERE "
                                                  "menu.categoryKey=master.masterKey AND "
                                                  "menuKey IN (") +
                                   keys.join(QLatin1Char(',')) + QStringLiteral(")"));
  // The rows come in any order and once per key: each entry takes its own row.
  QHash<QString, int> rowOfKey;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // Both sides of the lookup are put in upper case, so an entry finds its row even if the key's
    // ASCII letters differ in case.
    rowOfKey.insert(AsciiUpper(row.Str(QStringLiteral("menuKey"))), i);
  }
  // Pushed after the early returns above, so those have nothing to undo. From here on, both the
  // normal and the failing way out must pop it.
  FCoursePath << courseKey;
  int added = 0;
  try {
    // Walks the entries, not the rows, to keep order and repeats. A=100,B=200,A=50 gives three
    // sub-menus in that order, the two for A built from the same row but with their own amounts.
    for (int i = 0; i < entries.Count(); ++i) {
      const auto found = rowOfKey.constFind(AsciiUpper(entries.Names(i)));
      if (entries.Names(i).isEmpty() || found == rowOfKey.constEnd()) continue;
      row.SetRow(*found);
      auto sub =
          std::make_unique<TSaleMenu>(static_cast<TMenuKind>(row.Int(QStringLiteral("kind"))));
      ReadSaleMenu(row, *sub);
      // Starts from the sub-menu's own price and then sets the amount stored for this course,
      // taken under the course's tax type. An amount that is not a number becomes 0.
      TPrice price = sub->Price();
      price.SetValue(StrToIntDef(entries.ValueFromIndex(i).trimmed(), 0), AMenu->TaxType(), -1);
      sub->SetPrice(price);
      // In memory the parent is the course, whatever parentKey the sub-menu's row holds.
      sub->SetParentKey(courseKey);
      AMenu->SubMenus().Add(std::move(sub));
      ++added;
    }
  } catch (...) {
    // A key left behind would make a later load of this course return 0 at the path check, and so
    // show it without sub-menus.
    FCoursePath.removeLast();
    throw;
  }
  FCoursePath.removeLast();
  // Counts the sub-menus built, so entries without a matching row are not included.
  return added;
}

// Finds a menu by key only if it is a course. The deleted mark is not checked, and ReadSaleMenu
// loads the sub-menus along with it.
std::unique_ptr<TSaleMenu> TMasterDatabase::LoadCourseMenu(const QString& AKey) {
  // No category join: a course keeps its own aggregates and work keys.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT menu.* FROM menu\r\nWHERE menu.menuKey=:KEY AND menu.kind=2"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto menu = std::make_unique<TSaleMenu>(mkCourse);
  ReadSaleMenu(TRowReader(rows), *menu);
  return menu;
}

int TMasterDatabase::LoadCourseMenus(const QString& AShopKey, TSaleMenuList& AMenuList) {
  AMenuList.Clear();
  QString sql = QStringLiteral(
      "SELECT menu.* FROM menu\r\nWHERE menu.kind=2 AND menu.deleted=0 AND "
      "menu.companyId=:COMPANYID");
  // For courses parentKey holds the shop key, which is why the shop condition is put on that
  // column.
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()}};
  sql += KeyCondition(QStringLiteral("parentKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  sql += QStringLiteral("\r\nORDER BY menu.sortIndex,menu.menuId");
  const TQueryResult rows = Select(sql, params);
  // Each course read here runs its own queries for its sub-menus, so the cost grows with the
  // number of courses.
  AppendSaleMenus(*this, rows, AMenuList);
  return AMenuList.Count();
}

// --- writing ---------------------------------------------------------------------------

int TMasterDatabase::GetNewSaleMenuID() {
  // Uses the same draw as SaveSaleMenu, so numbers fetched in advance and numbers given on saving
  // belong to one series.
  return DrawNumber(CompanyNumberDraw(QStringLiteral("menu"), QStringLiteral("menuID")));
}

// A menu with an ID below 1 gets its number first, then the row is composed. The second lambda
// reads the ID and key from the menu, so it must run after the first one.
int TMasterDatabase::SaveSaleMenu(TSaleMenu* AMenu) {
  SaveNumbered(
      CompanyNumberDraw(QStringLiteral("menu"), QStringLiteral("menuID")), AMenu->ID() < 1,
      [&](int AID) { AssignMasterNumber(AMenu, AID); },
      [&] {
        TRowValues row;
        row.Add(QStringLiteral("companyID"), Account()->CompanyID());
        row.Add(QStringLiteral("menuID"), AMenu->ID());
        row.Add(QStringLiteral("menuKey"), AMenu->Key());
        row.Add(QStringLiteral("inputKey"), AMenu->InputKey());
        row.Add(QStringLiteral("name"), AMenu->Name());
        row.Add(QStringLiteral("shortName"), AMenu->ShortName());
        row.Add(QStringLiteral("categoryKey"), AMenu->CategoryKey());
        row.Add(QStringLiteral("serviceKey"), AMenu->ServiceKey());
        row.Add(QStringLiteral("parentKey"), AMenu->ParentKey());
        row.Add(QStringLiteral("visible"), AMenu->Visible());
        row.Add(QStringLiteral("sortIndex"), AMenu->SortIndex());
        row.Add(QStringLiteral("kind"), static_cast<int>(AMenu->Kind()));
        row.Add(QStringLiteral("menuType"), static_cast<int>(AMenu->MenuType()));
        row.Add(QStringLiteral("priceWithoutTax"), AMenu->Price().WithoutTax);
        row.Add(QStringLiteral("priceTax"), AMenu->Price().Tax);
        row.Add(QStringLiteral("priceWithTax"), AMenu->Price().WithTax);
        row.Add(QStringLiteral("costWithoutTax"), AMenu->Cost().WithoutTax);
        row.Add(QStringLiteral("costTax"), AMenu->Cost().Tax);
        row.Add(QStringLiteral("costWithTax"), AMenu->Cost().WithTax);
        row.Add(QStringLiteral("usages"), MenuUsagesToInt(AMenu->Usages()));
        // These three columns repeat in plain form what SQL can filter or sort by. ReadSaleMenu
        // does not read them back; it takes the usages from the mask above.
        row.Add(QStringLiteral("forSale"), AMenu->ForSale());
        row.Add(QStringLiteral("forInner"), AMenu->ForInner());
        row.Add(QStringLiteral("forReserve"), AMenu->ForReserve());
        row.Add(QStringLiteral("barcode"), AMenu->Barcode());
        row.Add(QStringLiteral("memo"), AMenu->Memo());
        row.Add(QStringLiteral("aggregates"), AMenu->Aggregates());
        row.Add(QStringLiteral("inherits"), MenuPropsToInt(AMenu->Inherits()));
        row.Add(QStringLiteral("minutes"), AMenu->Minutes());
        row.Add(QStringLiteral("costType"), static_cast<int>(AMenu->CostType()));
        row.Add(QStringLiteral("warningCount"), AMenu->WarningCount());
        row.Add(QStringLiteral("supplierKey"), AMenu->SupplierKey());
        row.Add(QStringLiteral("makerKey"), AMenu->MakerKey());
        row.Add(QStringLiteral("rankKey"), AMenu->RankKey());
        row.Add(QStringLiteral("manageStock"), AMenu->ManageStock());
        row.Add(QStringLiteral("taxType"), static_cast<int>(AMenu->TaxType()));
        row.Add(QStringLiteral("taxRate"), AMenu->TaxRate());
        row.Add(QStringLiteral("needPayment"), AMenu->NeedPayment());
        row.Add(QStringLiteral("printable"), AMenu->Printable());
        row.Add(QStringLiteral("includeScore"), AMenu->IncludeScore());
        row.Add(QStringLiteral("includePoint"), AMenu->IncludePoint());
        row.Add(QStringLiteral("quantityKind"), static_cast<int>(AMenu->QuantityKind()));
        row.Add(QStringLiteral("manageKind"), static_cast<int>(AMenu->ManageKind()));
        row.Add(QStringLiteral("quantity"), AMenu->Quantity());
        row.Add(QStringLiteral("consumption"), AMenu->Consumption());
        row.Add(QStringLiteral("expire"), AMenu->Expire());
        row.Add(QStringLiteral("options"), MenuOptionsToInt(AMenu->Options()));
        row.Add(QStringLiteral("workKeys"), KeysToCommaText(AMenu->WorkKeys()));
        // Written from the sub-menus held in memory. A course must therefore be saved with its
        // sub-menus loaded, or the stored entries are lost.
        row.Add(QStringLiteral("subMenus"), SubMenusText(*AMenu));
        row.Add(QStringLiteral("comment"), AMenu->Comment());
        row.Add(QStringLiteral("deleted"), AMenu->Deleted());
        row.Add(QStringLiteral("updateKey"), Account()->UpdateKey());
        row.Add(QStringLiteral("registerTime"), SqlDateTime(AMenu->RegisterTime()));
        return row.ComposedReplace(QStringLiteral("menu"));
      });
  return AMenu->ID();
}

// Goes through SetDeleted, as RestoreSaleMenu does with the opposite flag, which is how a deleted
// menu can be brought back.
int TMasterDatabase::DeleteSaleMenu(const QString& AKey) {
  return SetDeleted(QStringLiteral("menu"), QStringLiteral("menuKey"), AKey, true);
}

int TMasterDatabase::RestoreSaleMenu(const QString& AKey) {
  return SetDeleted(QStringLiteral("menu"), QStringLiteral("menuKey"), AKey, false);
}

namespace {

// The menu list's sort fields by column; names from this table only.
const char* const MenuListSortFields[] = {"menuID",      "name",     "quantity", "priceWithTax",
                                          "taxType",     "expire",   "forSale",  "forInner",
                                          "supplierKey", "makerKey", "memo"};

}  // namespace

// Returns raw rows of one category, without the category's inherited settings. Rows with company
// ID 0 are listed along with those of the current company.
TQueryResult TMasterDatabase::LoadMenuListRows(const QString& ACategoryKey, bool AShowDeleted,
                                               int ASortColumn, bool ADescending) {
  const int count = static_cast<int>(std::size(MenuListSortFields));
  // An index outside the table falls back to menuID, so -1 and 11 both sort by it, while 3 sorts
  // by priceWithTax. The check must stay, since a column name cannot be bound as a value and is
  // read from the table by this index.
  const int column = ASortColumn > 0 && ASortColumn < count ? ASortColumn : 0;
  QString sql = QStringLiteral(
      "SELECT * FROM menu WHERE (companyID=0 OR companyID=:COMPANYID) AND "
      "categoryKey=:CATEGORYKEY");
  if (!AShowDeleted) sql += QStringLiteral(" AND deleted=0");
  sql += QStringLiteral(" ORDER BY ") + QLatin1String(MenuListSortFields[column]);
  if (ADescending) sql += QStringLiteral(" DESC");
  // Orders rows that are equal in the chosen column. DESC applies to that column alone, so menuID
  // still ascends. When menuID is itself the sort column, nothing needs to be added.
  if (column > 0) sql += QStringLiteral(",menuID");
  return Select(sql, {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
                      {QStringLiteral("CATEGORYKEY"), ACategoryKey}});
}

// --- counts and tax changes --------------------------------------------------------------

int TMasterDatabase::GetMenuCountOfTaxType(TTaxType ATaxType, bool AIsNot,
                                           const QString& AMenuSheetKey) {
  // The operator is chosen from two fixed texts, as it cannot be bound like the tax type.
  const QString compare = AIsNot ? QStringLiteral("<>") : QStringLiteral("=");
  // Without a sheet the live menus are counted directly. COUNT returns a row even when nothing
  // matches, so the value can be read without checking for an empty result.
  if (AMenuSheetKey.isEmpty())
    return static_cast<int>(
        Select(QStringLiteral("SELECT COUNT(*) AS cnt FROM menu WHERE deleted=0 AND taxType") +
                   compare + QStringLiteral(":TAXTYPE"),
               {{QStringLiteral("TAXTYPE"), static_cast<int>(ATaxType)}})
            .Value(0, 0)
            .toLongLong());
  // With a sheet, menu and sheet row must both be live and the sheet must give the menu some
  // usage. The tax type still comes from the menu, as the sheet does not manage it.
  return static_cast<int>(
      Select(QStringLiteral("SELECT COUNT(menu_sheet.menuKey) AS cnt FROM menu_sheet,menu\r\nWHERE "
                            "menu_sheet.menuKey=menu.menuKey AND menu_sheet.deleted=0 AND "
                            "menu.deleted=0 AND menu_sheet.usages>0 AND menu.taxType") +
                 compare + QStringLiteral(":TAXTYPE AND menu_sheet.menuSheetKey=:SHEETKEY"),
             {{QStringLiteral("TAXTYPE"), static_cast<int>(ATaxType)},
              {QStringLiteral("SHEETKEY"), AMenuSheetKey}})
          .Value(0, 0)
          .toLongLong());
}

// The rate is compared in the two-decimal form that ChangeMenuTaxRate also writes.
int TMasterDatabase::GetMenuCountOfTaxRate(double ARate) {
  return static_cast<int>(
      Select(QStringLiteral("SELECT COUNT(*) AS cnt FROM menu WHERE deleted=0 AND taxRate=") +
             RateText(ARate))
          .Value(0, 0)
          .toLongLong());
}

// Moves menus from one tax rate to another and recomputes the tax amounts of price and cost from
// the amounts without tax. At a new rate of 0.10, a price of 1000 gets tax 100 and 1100 with tax.
int TMasterDatabase::ChangeMenuTaxRate(double ASourceRate, double ADestRate, TTaxTypes ATaxTypes,
                                       bool AIncludeMenuSheet) {
  const QString source = RateText(ASourceRate), dest = RateText(ADestRate);
  QString typeFilter;
  // With both types in the set no type condition is added. With ttExclude alone the statements are
  // limited to type 1, with ttInclude alone to type 2.
  if (!(ATaxTypes.Contains(ttExclude) && ATaxTypes.Contains(ttInclude)))
    typeFilter = ATaxTypes.Contains(ttExclude) ? QStringLiteral(" AND menu.taxType=1")
                                               : QStringLiteral(" AND menu.taxType=2");
  // The server does not fix the order of a multi-table UPDATE's assignments: every amount
  // with tax is computed from its amount without tax, never from a tax column.
  const QString amounts = QStringLiteral(
      "%1priceTax=%1priceWithoutTax * %2, %1priceWithTax=%1priceWithoutTax+%1priceWithoutTax * "
      "%2,%1costTax=%1costWithoutTax * %2, %1costWithTax=%1costWithoutTax+%1costWithoutTax * %2");
  int changed = 0;
  RunInTransaction([&] {
    // The sheet rows must come first, because they are found through the menu's old rate. Once the
    // statement below has stored the new rate, this join would no longer match them.
    if (AIncludeMenuSheet)
      ExecSQL(QStringLiteral("UPDATE menu_sheet s, menu SET ") +
                  amounts.arg(QStringLiteral("s."), dest) +
                  QStringLiteral(",s.updateTime=NOW(),s.updateKey=:UPDATEKEY\r\nWHERE "
                                 "s.menuKey=menu.menuKey AND menu.taxRate=") +
                  source + typeFilter,
              {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}});
    changed = static_cast<int>(
        ExecSQL(QStringLiteral("UPDATE menu SET ") + amounts.arg(QStringLiteral("menu."), dest) +
                    QStringLiteral(", menu.taxRate=") + dest +
                    QStringLiteral(",menu.updateTime=NOW(),menu.updateKey=:UPDATEKEY\r\nWHERE "
                                   "menu.taxRate=") +
                    source + typeFilter,
                {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}}));
  });
  // Counts menus only; the sheet rows changed are not included.
  return changed;
}

// Ordinary menus are changed by a single UPDATE. Courses go through load and save, because their
// subMenus text holds amounts that depend on the course's tax type.
int TMasterDatabase::ChangeMenuTaxType(TTaxType ADestinationTaxType) {
  int changed = 0;
  RunInTransaction([&] {
    changed = static_cast<int>(
        ExecSQL(QStringLiteral("UPDATE menu SET taxType=:TAXTYPE, updateTime=NOW(),"
                               "updateKey=:UPDATEKEY WHERE deleted=0 AND kind in (0,1)"),
                {{QStringLiteral("TAXTYPE"), static_cast<int>(ADestinationTaxType)},
                 {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}}));
    const TQueryResult courses =
        Select(QStringLiteral("SELECT menuKey FROM menu WHERE kind=2 AND deleted=0"));
    for (int i = 0; i < courses.RecordCount(); ++i) {
      std::unique_ptr<TSaleMenu> course = LoadCourseMenu(courses.Value(i, 0).toString());
      if (!course) continue;
      // The sub-menu amounts were read under the old type. Saving after this change makes
      // SubMenusText write them under the new one, so the type must be set between load and save.
      course->SetTaxType(ADestinationTaxType);
      SaveSaleMenu(course.get());
      ++changed;
    }
  });
  return changed;
}

// Takes the live service with the lowest masterID. If there is none, a key is composed from the
// company, SERVICE_3_1 for company 3, without checking that such a row exists.
QString TMasterDatabase::GetDefaultServiceKey() {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT masterKey FROM master WHERE masterType='SERVICE' AND deleted=0 "
                            "ORDER BY masterID"));
  if (!rows.IsEmpty()) return rows.Value(0, 0).toString();
  return QStringLiteral("SERVICE_%1_1").arg(Account()->CompanyID());
}

}  // namespace pelok
