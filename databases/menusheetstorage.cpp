// Menu sheets: one row per sheet and menu with the sheet's name and flags repeated on
// each, the header aggregated from them, and the sheet laid over the menus.

#include <QHash>

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/menusheetrows.h"
#include "databases/storagerows.h"
#include "lib/clock.h"

namespace pelok {

namespace {

// Sheets made here are numbered below this; higher numbers belong to sheets made
// elsewhere and stay out of the numbering and the lists.
const int SheetIDLimit = 1000;

// Stops before WHERE, so a caller appends its condition and GROUP BY menuSheetKey. MAX picks the
// one value that a sheet's rows repeat, while MIN(deleted) is 1 only when no row left by the WHERE
// clause is live.
const QString HeaderSelect = QStringLiteral(
    "SELECT menuSheetKey,MAX(shopID) AS shopID, MAX(menuSheetID) AS menuSheetID,MAX(shopKey) AS "
    "shopKey, MAX(menuSheetKey) AS menuSheetKey, MAX(menuSheetName) AS menuSheetName, "
    "MAX(menuSheetIsAuto) AS menuSheetIsAuto,MAX(menuSheetManages) AS menuSheetManages, "
    "MAX(menuSheetKind) AS menuSheetKind, SUM(visible) AS visibleCount, MIN(deleted) AS deleted, "
    "MAX(updateKey) AS updateKey,MIN(registerTime) AS registerTime, MAX(updateTime) AS "
    "updateTime\r\nFROM menu_sheet\r\n");

// AText's UTF-8 bytes into ABytes, reusing its buffer: keys are mostly ASCII.
void Utf8Into(const QString& AText, QByteArray& ABytes) {
  // In pure ASCII text the number of UTF-16 units equals the number of UTF-8 bytes, so the buffer
  // gets its final size before the copy.
  const qsizetype size = AText.size();
  ABytes.resize(size);
  char* out = ABytes.data();
  const QChar* in = AText.constData();
  for (qsizetype i = 0; i < size; ++i) {
    // From 0x80 on, a character takes more than one byte in UTF-8 and the size set above is too
    // small. The whole text is then converted anew and the bytes copied so far are dropped.
    if (in[i].unicode() >= 0x80) {
      ABytes = AText.toUtf8();
      return;
    }
    out[i] = static_cast<char>(in[i].unicode());
  }
}

// The column names are both the aliases of HeaderSelect and the plain columns of menu_sheet, so an
// aggregated header and a single raw row can be read the same way. LoadMenuSheetForSelector
// depends on this.
void ReadSheetHeader(const TRowReader& ARow, TMenuSheet& ASheet) {
  ASheet.SetShopID(ARow.Int(QStringLiteral("shopID")));
  ASheet.SetID(ARow.Int(QStringLiteral("menuSheetID")));
  ASheet.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  ASheet.SetKey(ARow.Str(QStringLiteral("menuSheetKey")));
  ASheet.SetName(ARow.Str(QStringLiteral("menuSheetName")));
  ASheet.SetIsAuto(ARow.Bool(QStringLiteral("menuSheetIsAuto")));
  TMenuProps manages;
  IntToMenuProps(ARow.Int(QStringLiteral("menuSheetManages")), manages);
  ASheet.SetManages(manages);
  ASheet.SetKind(static_cast<TMenuSheetKind>(ARow.Int(QStringLiteral("menuSheetKind"))));
  ARow.ReadStamps(ASheet);
  // HeaderSelect supplies visibleCount, but a raw menu_sheet row does not have it; the memo is
  // then left as it was.
  if (ARow.Has(QStringLiteral("visibleCount")))
    ASheet.SetMemo(QStringLiteral("%1 個のメニュー").arg(ARow.Int(QStringLiteral("visibleCount"))));
}

// The filter of a shop's sheets and those of its company level.
QString ShopFilter(const QString& AShopKey, int ACompanyID, TSqlParams& AParams) {
  // An empty key adds no parameter and returns empty text, which LoadMenuSheetKeys tests for.
  // Otherwise the text starts with AND, so it has to follow another condition.
  if (AShopKey.isEmpty()) return QString();
  // Shop keys are built as company_shop, as in AssignSheetNumber. For company 3 the second key is
  // 3_0, the one that sheets with shop ID 0 carry.
  AParams << qMakePair(QStringLiteral("SHOPKEY"), QVariant(AShopKey))
          << qMakePair(QStringLiteral("COMPANYSHOPKEY"),
                       QVariant(QStringLiteral("%1_0").arg(ACompanyID)));
  return QStringLiteral(" AND ( shopKey=:SHOPKEY OR shopKey=:COMPANYSHOPKEY)");
}

// Sheet numbers run separately per company and shop. GetNewMenuSheetParam and SaveMenuSheet both
// use this description, so they draw from the same series.
TNumberDraw SheetDraw(int ACompanyID, int AShopID) {
  return {QStringLiteral("menu_sheet"),
          QStringLiteral("menuSheetID"),
          QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID AND menuSheetID<:LIMIT"),
          {{QStringLiteral("COMPANYID"), ACompanyID},
           {QStringLiteral("SHOPID"), AShopID},
           {QStringLiteral("LIMIT"), SheetIDLimit}},
          QStringLiteral("%1.%2").arg(ACompanyID).arg(AShopID)};
}

// The shop ID must already be set, because both keys are built from it. Company 3, shop 2 and
// number 7 give the shop key 3_2 and a sheet key made of the master type followed by _3_2_7.
void AssignSheetNumber(TMenuSheet* ASheet, int ACompanyID, int AID) {
  ASheet->SetID(AID);
  // Zero takes the number and key away again but leaves the shop key and register time untouched.
  if (AID == 0) {
    ASheet->SetKey(QString());
    return;
  }
  ASheet->SetRegisterTime(Now());
  ASheet->SetShopKey(QStringLiteral("%1_%2").arg(ACompanyID).arg(ASheet->ShopID()));
  ASheet->SetKey(QStringLiteral("%1_%2_%3_%4")
                     .arg(ASheet->MasterType())
                     .arg(ACompanyID)
                     .arg(ASheet->ShopID())
                     .arg(AID));
}

}  // namespace

// Numbers the sheet ahead of saving. SaveMenuSheet then finds an ID of 1 or more and does not ask
// for a new number.
int TMasterDatabase::GetNewMenuSheetParam(TMenuSheet* ASheet) {
  const int companyID = Account()->CompanyID();
  const int id = DrawNumber(SheetDraw(companyID, ASheet->ShopID()));
  AssignSheetNumber(ASheet, companyID, id);
  return id;
}

// The last lambda composes the SQL from the ID and keys that the lambda before it assigns, so for
// a new sheet the text must not be built before the number is known. Both capture by reference and
// work on the caller's sheet.
int TMasterDatabase::SaveMenuSheet(TMenuSheet* ASheet) {
  const int companyID = Account()->CompanyID();
  SaveNumbered(
      SheetDraw(companyID, ASheet->ShopID()), ASheet->ID() < 1,
      [&](int AID) { AssignSheetNumber(ASheet, companyID, AID); },
      [&] {
        // With true as its second argument sql_param ends the value with a comma, so values can
        // simply be joined. The UPDATE below leaves the argument out because its pattern brings
        // its own commas.
        const QString updateKey = sql_param(Account()->UpdateKey(), true);
        // The sheet's part of every row, the same for each.
        const QString sheetValues = sql_param(companyID, true) + sql_param(ASheet->ShopID(), true) +
                                    sql_param(ASheet->ID(), true);
        // Kept apart from sheetValues because menuKey, which differs per row, stands between the
        // two groups in the column list.
        const QString sheetFlags =
            sql_param(ASheet->ShopKey(), true) + sql_param(ASheet->Key(), true) +
            sql_param(ASheet->Name(), true) + sql_param(ASheet->IsAuto() ? 1 : 0, true) +
            sql_param(MenuPropsToInt(ASheet->Manages()), true) +
            sql_param(static_cast<int>(ASheet->Kind()), true);
        QString batch;
        // REPLACE needs at least one row of values. A sheet without menus skips it and runs just
        // the UPDATE.
        if (!ASheet->Menus().IsEmpty()) {
          batch = QStringLiteral(
              "REPLACE INTO "
              "menu_sheet(companyID,shopID,menuSheetID,menuKey,shopKey,menuSheetKey,"
              "menuSheetName,menuSheetIsAuto,menuSheetManages,menuSheetKind,name,shortName,"
              "categoryKey,parentKey,visible,sortIndex,priceWithoutTax, priceTax, priceWithTax, "
              "costWithoutTax, costTax, costWithTax,usages, forSale, forInner,minutes,"
              "manageStock, warningCount, supplierKey, masterProps,deleted,updateKey,"
              "registerTime,updateTime)\r\nVALUES ");
          // A flag rather than the loop position decides about the comma, so a null entry at the
          // start of the list leaves no stray comma.
          bool first = true;
          for (const TSaleMenu* menu : ASheet->Menus()) {
            if (!menu) continue;
            if (!first) batch += QLatin1Char(',');
            first = false;
            // The values must follow the column list above exactly, 34 in number; a new column
            // needs its value at the same place here. The text ends with NOW() for updateTime,
            // which takes no trailing comma.
            batch += QLatin1Char('(') + sheetValues + sql_param(menu->Key(), true) + sheetFlags +
                     sql_param(menu->Name(), true) + sql_param(menu->ShortName(), true) +
                     sql_param(menu->CategoryKey(), true) + sql_param(menu->ParentKey(), true) +
                     sql_param(menu->Visible() ? 1 : 0, true) + sql_param(menu->SortIndex(), true) +
                     sql_param(menu->Price().WithoutTax, true) +
                     sql_param(menu->Price().Tax, true) + sql_param(menu->Price().WithTax, true) +
                     sql_param(menu->Cost().WithoutTax, true) + sql_param(menu->Cost().Tax, true) +
                     sql_param(menu->Cost().WithTax, true) +
                     sql_param(MenuUsagesToInt(menu->Usages()), true) +
                     sql_param(menu->ForSale() ? 1 : 0, true) +
                     sql_param(menu->ForInner() ? 1 : 0, true) + sql_param(menu->Minutes(), true) +
                     sql_param(menu->ManageStock() ? 1 : 0, true) +
                     sql_param(menu->WarningCount(), true) + sql_param(menu->SupplierKey(), true) +
                     sql_param(MenuPropsToInt(menu->MasterProps()), true) +
                     sql_param(menu->Deleted() ? 1 : 0, true) + updateKey +
                     sql_param(SqlDateTime(menu->RegisterTime()), true) + QStringLiteral("NOW() )");
          }
          // Ends the REPLACE so that the UPDATE can follow in the same batch.
          batch += QStringLiteral(";\r\n");
        }
        // The rows of menus no longer on the sheet take the new name and flags too.
        batch += QStringLiteral(
                     "UPDATE menu_sheet SET menuSheetName=%1, menuSheetIsAuto=%2, "
                     "menuSheetManages=%3, menuSheetKind=%4 \r\nWHERE menuSheetKey=%5")
                     .arg(sql_param(ASheet->Name()), sql_param(ASheet->IsAuto() ? 1 : 0),
                          sql_param(MenuPropsToInt(ASheet->Manages())),
                          sql_param(static_cast<int>(ASheet->Kind())), sql_param(ASheet->Key()));
        // The arg call above fills its five markers in one pass, so a sheet name that itself
        // contains %3 is stored unchanged.
        return batch;
      });
  // This is the length of the menu list, null entries included, not the number of rows the
  // statements touched.
  return static_cast<int>(ASheet->Menus().Count());
}

// The query does not look at the deleted mark, so a deleted sheet is loaded as well; null means
// that no row has this key.
std::unique_ptr<TMenuSheet> TMasterDatabase::LoadMenuSheet(const QString& AKey, bool AIncludeMenu) {
  const TQueryResult rows =
      Select(HeaderSelect + QStringLiteral("WHERE menuSheetKey=:KEY\r\nGROUP BY menuSheetKey"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto sheet = std::make_unique<TMenuSheet>();
  ReadSheetHeader(TRowReader(rows), *sheet);
  if (AIncludeMenu) {
    // The company's menus are loaded first and the sheet is then laid over them in place. The list
    // therefore also holds menus the sheet does not mention.
    LoadSaleMenus(sheet->Menus());
    ApplyMenuSheets(sheet.get(), sheet->Menus());
  }
  return sheet;
}

// Indexes the sheet's rows by menu key, then walks the menus and changes them in place. Rows are
// chosen by sheet key alone, whatever their deleted mark says.
int TMasterDatabase::ApplyMenuSheets(TMenuSheet* AMenuSheet, TSaleMenuList& AMenuList) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT %1 FROM menu_sheet WHERE menuSheetKey=:KEY").arg(MenuSheetRowColumns),
      {{QStringLiteral("KEY"), AMenuSheet->Key()}});
  TRowReader row(rows);
  // The rows by their menu key's bytes, as the result holds them: no text is made per row.
  QHash<QByteArrayView, int> rowOfMenu;
  // The map's keys are views that own no bytes, so rows must outlive rowOfMenu and stay unchanged
  // meanwhile.
  rowOfMenu.reserve(rows.RecordCount());
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // If a menu key came twice, the later row would replace the earlier one.
    rowOfMenu.insert(row.Bytes(QStringLiteral("menuKey")), i);
  }
  // The flags come from the sheet object, not from the rows, so a change made to the object in
  // memory takes effect here.
  const TMenuManages manages = AMenuSheet->Manages();
  QByteArray key;
  for (TSaleMenu* menu : AMenuList) {
    if (!menu) continue;
    // Keys are matched byte for byte, so upper and lower case differ here, unlike in LoadSubMenus.
    Utf8Into(menu->Key(), key);
    const auto found = rowOfMenu.constFind(QByteArrayView(key));
    // A menu without a row stays as it was loaded when the sheet is auto; otherwise it is hidden
    // and loses its usages.
    if (found != rowOfMenu.constEnd()) {
      row.SetRow(*found);
      ApplyMenuSheetRow(row, manages, *menu);
    } else if (!AMenuSheet->IsAuto()) {
      // A sheet that is not auto offers only the menus it lists.
      menu->SetVisible(false);
      menu->SetUsages(TMenuUsages());
    }
  }
  // These two calls go to the sheet, not to AMenuList. In LoadMenuSheet both share one list; the
  // overload by key passes a separate list, which is not sorted here.
  AMenuSheet->DefaultSort();
  AMenuSheet->ResetCounts();
  return 0;
}

// Loading with menus already lays the sheet over its own list; the second call does the same for
// the caller's list. An unknown key leaves AMenuList unchanged, and the result is 0 either way.
int TMasterDatabase::ApplyMenuSheets(const QString& ASheetKey, TSaleMenuList& AMenuList) {
  std::unique_ptr<TMenuSheet> sheet = LoadMenuSheet(ASheetKey, true);
  if (sheet) ApplyMenuSheets(sheet.get(), AMenuList);
  return 0;
}

// One raw row is enough for the header because name and flags are repeated on each row. Null means
// that the sheet has no live row marked for sale or for inner use.
std::unique_ptr<TMenuSheet> TMasterDatabase::LoadMenuSheetForSelector(const QString& AKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT sheet.*\r\nFROM menu_sheet sheet LEFT OUTER JOIN menu ON "
                            "(sheet.menuKey=menu.menuKey)\r\nWHERE sheet.menuSheetKey=:KEY AND "
                            "sheet.deleted=0 AND (sheet.forSale>0 OR sheet.forInner>0 ) LIMIT 1"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto sheet = std::make_unique<TMenuSheet>();
  ReadSheetHeader(TRowReader(rows), *sheet);
  return sheet;
}

int TMasterDatabase::LoadMenuSheetKeys(const QString& AShopKey, TStringList& AList,
                                       bool AWithName) {
  AList.Clear();
  TSqlParams params;
  QString filter = ShopFilter(AShopKey, Account()->CompanyID(), params);
  // Without a shop the list is limited by company instead. The parameter is added in this branch
  // because the other filter has no COMPANYID marker.
  if (filter.isEmpty()) {
    filter = QStringLiteral(" AND companyID=:COMPANYID");
    params << qMakePair(QStringLiteral("COMPANYID"), QVariant(Account()->CompanyID()));
  }
  const TQueryResult rows = Select(
      QStringLiteral("SELECT menuSheetKey,MAX(shopID) AS shopID, COUNT(*) AS cnt, "
                     "MAX(menuSheetName) AS name FROM menu_sheet\r\nWHERE deleted=0") +
          filter + QStringLiteral("\r\nGROUP BY menuSheetKey ORDER BY shopID DESC, menuSheetKey"),
      params);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    // Columns are read by position, 0 for the key and 3 for the name, so the SELECT list must keep
    // its order.
    const QString key = rows.Value(i, 0).toString();
    AList.Add(AWithName ? key + QLatin1Char('=') + rows.Value(i, 3).toString() : key);
  }
  return AList.Count();
}

// Fills the sheet with just the menus it lists, in sheet order. Apart from the sort index the
// menus keep their own settings, since the sheet row is not laid over them.
int TMasterDatabase::LoadMenuSheetMenus(TMenuSheet* ASheet) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT menu.*,sheet.sortIndex AS idx FROM menu_sheet sheet, "
                            "menu\r\nWHERE sheet.menuKey=menu.menuKey AND sheet.menuSheetKey=:KEY "
                            "AND sheet.deleted=0\r\nORDER BY sheet.sortIndex, menu.menuID"),
             {{QStringLiteral("KEY"), ASheet->Key()}});
  // AppendSaleMenus adds to the list, so old entries have to go first.
  ASheet->Menus().Clear();
  // The menu takes its place in the sheet.
  AppendSaleMenus(*this, rows, ASheet->Menus(), [](const TRowReader& ARow, TSaleMenu& AMenu) {
    AMenu.SetSortIndex(ARow.Int(QStringLiteral("idx")));
  });
  return ASheet->Menus().Count();
}

int TMasterDatabase::LoadMenuSheets(const QString& AShopKey, TMenuSheetList& AList,
                                    const TMasterItemCheckFunc& AllowAdd) {
  Q_UNUSED(AllowAdd);
  AList.Clear();
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()},
                    {QStringLiteral("LIMIT"), SheetIDLimit}};
  // Adds its own parameters to params, so it has to run before Select. The descending shop ID then
  // puts a shop's own sheets ahead of the company level, whose shop ID is 0.
  const QString filter = ShopFilter(AShopKey, Account()->CompanyID(), params);
  const TQueryResult rows =
      Select(HeaderSelect + QStringLiteral("WHERE deleted=0 AND companyID=:COMPANYID") + filter +
                 QStringLiteral(" AND menuSheetID<:LIMIT\r\nGROUP BY menuSheetKey\r\nORDER BY "
                                "shopID DESC,menuSheetID"),
             params);
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto sheet = std::make_unique<TMenuSheet>();
    ReadSheetHeader(row, *sheet);
    AList.Add(std::move(sheet));
  }
  return AList.Count();
}

// The lowest sheet number wins. Numbers start anew per shop, so without a shop key two sheets can
// share one, and the sheet key decides. Unlike ShopFilter, a given shop does not bring in the
// company level.
QString TMasterDatabase::GetFirstMenuSheetKey(const QString& AShopKey) {
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()}};
  QString filter;
  if (!AShopKey.isEmpty()) {
    filter = QStringLiteral(" AND shopKey=:SHOPKEY");
    params << qMakePair(QStringLiteral("SHOPKEY"), QVariant(AShopKey));
  }
  const TQueryResult rows =
      Select(QStringLiteral("SELECT menuSheetKey,MAX(shopID) AS shopID, MAX(menuSheetID) AS "
                            "menuSheetID\r\nFROM menu_sheet\r\nWHERE deleted=0 AND "
                            "companyID=:COMPANYID") +
                 filter +
                 QStringLiteral("\r\nGROUP BY menuSheetKey\r\nORDER BY menuSheetID, menuSheetKey "
                                "LIMIT 1"),
             params);
  return rows.IsEmpty() ? QString() : rows.Value(0, 0).toString();
}

// Builds a sheet in memory without reading menu_sheet. It has a fixed key and holds the menus as
// LoadSaleMenus delivers them; the counts are reset once these are in place.
std::unique_ptr<TMenuSheet> TMasterDatabase::LoadMasterMenuSheet(const QString& AName) {
  auto sheet = std::make_unique<TMenuSheet>();
  sheet->SetName(AName.isEmpty() ? QStringLiteral("全てのメニュー") : AName);
  LoadSaleMenus(sheet->Menus());
  sheet->SetKey(QStringLiteral("MENUSHEET_MASTER"));
  sheet->ResetCounts();
  return sheet;
}

// The rows stay in the table and are only marked. Rows already marked are left out so that they
// keep their earlier updateKey and updateTime. A sheet has one row per menu, so the count is of
// rows, not sheets.
int TMasterDatabase::DeleteMenuSheet(const QString& AKey) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE menu_sheet SET deleted=1,updateKey=:UPDATEKEY, "
                     "updateTime=NOW() WHERE menuSheetKey=:KEY AND deleted<>1"),
      {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}, {QStringLiteral("KEY"), AKey}}));
}

}  // namespace pelok
