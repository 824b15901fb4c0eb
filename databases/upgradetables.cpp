#include "databases/upgradetables.h"

#include <QFileInfo>

#include "databases/accounts.h"
#include "databases/customerlistingstatements.h"
#include "databases/pelokdatabase.h"
#include "databases/schemafiles.h"
#include "databases/settingrows.h"
#include "lib/errors.h"
#include "lib/fileutils.h"

namespace pelok {

namespace {

// Shorthands that keep the table of steps readable.
QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

TUpgradeProbe NoTable(const char* ATable) {
  return {upNoTable, U(ATable), QString(), QString()};
}

TUpgradeProbe NoColumn(const char* ATable, const char* AColumn) {
  return {upNoColumn, U(ATable), U(AColumn), QString()};
}

TUpgradeProbe NoColumnOfTable(const char* ATable, const char* AColumn) {
  return {upNoColumnOfTable, U(ATable), U(AColumn), QString()};
}

TUpgradeProbe OtherType(const char* ATable, const char* AColumn, const char* AType) {
  return {upOtherType, U(ATable), U(AColumn), U(AType)};
}

TUpgradeProbe NoIndex(const char* ATable, const char* AIndex) {
  return {upNoIndex, U(ATable), U(AIndex), QString()};
}

TUpgradeProbe EarlierChange() {
  return {upEarlierChange, QString(), QString(), QString()};
}

TUpgradeClause Column(const char* AName, const char* ADefinition) {
  return {ucColumn, U(AName), U(ADefinition), QString()};
}

TUpgradeClause Index(const char* AName, const char* AColumns) {
  return {ucIndex, U(AName), U(AColumns), QString()};
}

TUpgradeClause Type(const char* AName, const char* AType, const char* AWas) {
  return {ucType, U(AName), U(AType), U(AWas)};
}

TUpgradeClause Key(const char* AText) {
  return {ucKey, QString(), U(AText), QString()};
}

TUpgradeChange Create(const char* ATable, const char* ALog = "") {
  return {ukCreate, U(ATable), {}, {}, nullptr, U(ALog)};
}

TUpgradeChange Alter(const char* ATable, const QList<TUpgradeClause>& AClauses, const char* ALog) {
  return {ukAlter, U(ATable), AClauses, {}, nullptr, U(ALog)};
}

TUpgradeChange AlterMissing(const char* ATable, const QList<TUpgradeClause>& AClauses,
                            const char* ALog) {
  return {ukAlterMissing, U(ATable), AClauses, {}, nullptr, U(ALog)};
}

TUpgradeChange Run(std::initializer_list<const char*> AStatements, const char* ALog = "") {
  QStringList statements;
  for (const char* statement : AStatements) statements.append(U(statement));
  return {ukStatements, QString(), {}, statements, nullptr, U(ALog)};
}

TUpgradeChange Once(const char* AStatement, const char* ALog) {
  return {ukOnce, QString(), {}, {U(AStatement)}, nullptr, U(ALog)};
}

TUpgradeChange Code(bool (*ACode)(TPelokDatabase&), const char* ALog) {
  return {ukCode, QString(), {}, {}, ACode, U(ALog)};
}

// The card print lines file of the program folder becomes the setting CardSystem/PrintLines
// of the account's shop; the file stays where it is. False when there is no file.
bool MoveCardFile(TPelokDatabase& ADatabase) {
  const QString fileName = ADatabase.CardFileName();
  if (!QFileInfo(fileName).isFile()) return false;
  const QString lines = LoadTextFromFile(fileName);
  const TAccount* account = ADatabase.Account();
  TSettingRows(ADatabase, account->CompanyID(), account->ShopID())
      .Write(account->ShopID(), QStringLiteral("CardSystem"), QStringLiteral("PrintLines"), lines,
             account->ShopKey(), account->UpdateKey());
  return true;
}

// The tables the synchronisation tool copies (besides slip_log, whose key step adds the index).
const char* const SyncedTables[] = {"cash",
                                    "contact",
                                    "customer",
                                    "customer_memo",
                                    "customer_payment",
                                    "customer_point",
                                    "customer_shop",
                                    "dealer",
                                    "device",
                                    "dm",
                                    "dm_contact",
                                    "identifier",
                                    "master",
                                    "menu",
                                    "menu_sheet",
                                    "order_item",
                                    "order_main",
                                    "relationship",
                                    "schedule_legacy",
                                    "setting",
                                    "shop",
                                    "shop_daily",
                                    "slip",
                                    "slip_ap",
                                    "slip_claim",
                                    "slip_item",
                                    "slip_itemstaff",
                                    "slip_service",
                                    "slip_work",
                                    "staff",
                                    "stock",
                                    "target_legacy",
                                    "timecard_legacy",
                                    "workshop",
                                    "workshop_detail"};

// Whether a step that changes something makes CheckUpgrade return true: the steps up to the
// slip items' tax columns tell callers that the database was older than that layout.
const bool Counts = true;
const bool Uncounted = false;

QList<TUpgradeStep> MakeSteps() {
  // The entries' copies of their customers, filled as every save writes them.
  static const QByteArray fillShopCopies = CustomerShopCopiesSQL(U("1"), QString()).toUtf8();
  // The entries' tag rows with their copies, written as every save writes them.
  static const QList<QByteArray> fillShopTags = [] {
    QList<QByteArray> statements;
    for (const QString& statement : CustomerShopTagsSQL({})) statements << statement.toUtf8();
    return statements;
  }();
  QList<TUpgradeStep> steps = {
      // A mail box of the time before file names is made anew; its rows are lost.
      {{NoTable("mailbox"), NoColumn("mailbox", "fileName")},
       {Run({"DROP TABLE IF EXISTS mailbox"}),
        Create("mailbox", "テーブル「mailbox」を再生成しました")},
       Counts},
      {{NoTable("customer_summary")},
       {Create("customer_summary", "テーブル「customer_summary」を生成しました")},
       Counts},
      {{NoTable("search_results")},
       {Create("search_results", "テーブル「search_results」を生成しました")},
       Counts},
      {{NoColumn("slip", "beforePayment")},
       {Alter("slip",
              {Column("afterPayment", "INTEGER AFTER elsePayment"),
               Column("beforePayment", "INTEGER AFTER elsePayment"),
               Column("paidDate", "DATE AFTER elseKey"),
               Column("afterKey", "VARCHAR(50) AFTER elseKey"),
               Column("beforeKey", "VARCHAR(50) AFTER elseKey")},
              "テーブル「slip」を拡張しました")},
       Counts},
      {{NoColumn("stock", "sourceKey")},
       {Alter("stock",
              {Column("extraKey", "VARCHAR(50) AFTER relativeKey"),
               Column("sourceKey", "VARCHAR(50) AFTER relativeKey")},
              "テーブル「stock」を拡張しました")},
       Counts},
      {{NoColumn("menu", "rankKey")},
       {Alter("menu", {Column("rankKey", "VARCHAR(50) AFTER makerKey")},
              "テーブル「menu」を拡張しました")},
       Counts},
      {{NoColumn("cash", "priceWithoutTax")},
       {Alter("cash",
              {Column("dealerKey", "VARCHAR(50) AFTER categoryKey"),
               Column("taxRate", "DOUBLE AFTER price"), Column("taxType", "TINYINT AFTER price"),
               Column("priceWithTax", "INTEGER AFTER price"),
               Column("priceTax", "INTEGER AFTER price"),
               Column("priceWithoutTax", "INTEGER AFTER price")},
              "テーブル「cash」を拡張しました")},
       Counts},
      {{NoColumn("menu_sheet", "masterProps")},
       {Alter("menu_sheet",
              {Column("masterProps", "INTEGER AFTER supplierKey"),
               Column("options", "INTEGER AFTER warningCount")},
              "テーブル「menu_sheet」を拡張しました")},
       Counts},
      {{NoColumn("stock", "menuSheetKey")},
       {Alter("stock",
              {Type("count", "SMALLINT", "INTEGER"),
               Column("menuSheetKey", "VARCHAR(50) AFTER menuName")},
              "テーブル「stock」を拡張しました")},
       Counts},
      {{NoTable("customer_point")},
       {Create("customer_point", "テーブル「customer_point」を生成しました")},
       Counts},
      // The slips' customer types come first: the new column marks the step done.
      {{NoColumn("customer", "familyKey")},
       {Run({"UPDATE slip,(SELECT slipKey,MAX(customerType) as ct FROM slip_service GROUP BY "
             "slipKey) v\r\nSET slip.customerType=v.ct WHERE slip.slipKey=v.slipKey"},
            "テーブル「slip」を調整しました"),
        Alter("customer", {Column("familyKey", "VARCHAR(50) AFTER kanaFirstName")},
              "テーブル「customer」を拡張しました")},
       Counts},
      {{NoTable("relationship")},
       {Create("relationship", "テーブル「relationship」を生成しました")},
       Counts},
      {{OtherType("setting", "value", "TEXT")},
       {Alter("setting", {Type("value", "TEXT", "VARCHAR(255)")},
              "フィールド「setting.value」のデータ型を変更しました(TEXT)")},
       Counts},
      // The card print lines file moves into the settings when this run upgraded an older
      // database.
      {{EarlierChange()},
       {Code(&MoveCardFile, "カード印字データをsettingテーブルに移動しました")},
       Uncounted},
      {{OtherType("slip_item", "count", "INT(11)")},
       {Alter("slip_item", {Type("count", "INT(11)", "SMALLINT")},
              "フィールド「slip_item.count」のデータ型を変更しました(INT(11))")},
       Counts},
      {{NoColumn("stock", "affectedKey")},
       {Alter("stock", {Column("affectedKey", "VARCHAR(50) AFTER extraKey")},
              "テーブル「stock」を拡張しました")},
       Counts},
      {{NoTable("target_legacy")},
       {Create("target_legacy", "テーブル「target_legacy」を生成しました")},
       Counts},
      {{NoTable("order_main")},
       {Create("order_main", "テーブル「order_main」を生成しました")},
       Counts},
      {{NoTable("order_item")},
       {Create("order_item", "テーブル「order_item」を生成しました")},
       Counts},
      // The menus' tax rates can only be filled once their column exists, so here the menu
      // sheets' column, added last, marks the step done; the rate correction runs once (it
      // would overwrite rates entered since).
      {{NoColumn("menu", "taxRate"), NoColumn("menu_sheet", "temp")},
       {AlterMissing(
            "menu",
            {Column("taxRate", "DOUBLE AFTER taxType"), Column("temp", "TEXT AFTER workKeys")},
            "テーブル「menu」を拡張しました"),
        Once("UPDATE menu SET "
             "taxRate=IF(taxType=2,TRUNCATE(priceTax/(priceWithTax-priceTax),2),null)",
             "テーブル「menu」を調整しました"),
        AlterMissing("menu_sheet", {Column("temp", "TEXT AFTER masterProps")},
                     "テーブル「menu_sheet」を拡張しました")},
       Uncounted},
      {{NoTable("device")}, {Create("device", "テーブル「device」を生成しました")}, Counts},
      {{NoTable("identifier")},
       {Create("identifier", "テーブル「identifier」を生成しました")},
       Counts},
      {{NoColumn("slip_item", "taxRate")},
       {Alter("slip_item",
              {Column("taxRate", "DOUBLE AFTER taxType"),
               Column("parentKey", "VARCHAR(50) AFTER serviceKey"),
               Column("revision", "INTEGER AFTER staffKeys")},
              "テーブル「slip_item」を拡張しました")},
       Counts},
      // No step from here on counts for the result.
      {{NoColumn("staff", "defaultImageKey")},
       {AlterMissing("shop", {Column("defaultImageKey", "VARCHAR(50) AFTER barcode")},
                     "テーブル「shop」を拡張しました"),
        Run({"UPDATE slip SET taxRate=0.10 WHERE date>='2019-10-01' AND ( taxRate IS NULL OR "
             "taxRate<>0.1)",
             "UPDATE slip_item SET taxRate=0.10 WHERE date>='2019-10-01' AND ( taxRate IS NULL OR "
             "taxRate<>0.1)"},
            "テーブル「slip」の税率を調整しました"),
        Alter("staff", {Column("defaultImageKey", "VARCHAR(50) AFTER barcode")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("slip_claim", "revision")},
       {Run({"UPDATE stock,menu\r\nSET "
             "stock.priceWithoutTax=menu.costWithoutTax,stock.priceTax=menu.costTax,"
             "stock.priceWithTax=menu.costWithTax\r\nWHERE stock.reason in (2,3,4) AND "
             "stock.menuKey=menu.menuKey"},
            "テーブル「stock」の金額を調整しました"),
        Alter("slip_claim", {Column("revision", "INTEGER AFTER status")},
              "テーブル「slip_claim」を拡張しました")},
       Uncounted},
      {{NoColumn("slip_ap", "revision")},
       {Run({"UPDATE dm SET status=2 WHERE selectedCount>0 AND status<2"},
            "テーブル「dm」の状態を調整しました"),
        Alter("slip_ap", {Column("revision", "INTEGER AFTER status")},
              "テーブル「slip_ap」を拡張しました")},
       Uncounted},
      // Key lists end with the end mark; lists that have it already are left alone.
      {{NoColumn("slip_work", "revision")},
       {Run({"UPDATE shop SET serviceKeys=concat(serviceKeys,',[END]') WHERE serviceKeys<>'' AND "
             "(NOT serviceKeys LIKE '%[END]');"},
            "テーブル「shop」の状態を調整しました"),
        Run({"UPDATE staff SET serviceKeys=concat(serviceKeys,',[END]') WHERE serviceKeys<>'' AND "
             "(NOT serviceKeys LIKE '%[END]');",
             "UPDATE staff SET displayShopKeys=concat(displayShopKeys,',[END]') WHERE "
             "displayShopKeys<>'' AND (NOT displayShopKeys LIKE '%[END]');",
             "UPDATE staff SET hobbyKeys=concat(hobbyKeys,',[END]') WHERE hobbyKeys<>'' AND (NOT "
             "hobbyKeys LIKE '%[END]');"},
            "テーブル「shop」の状態を調整しました"),
        Run({"UPDATE customer SET hobbyKeys=concat(hobbyKeys,',[END]') WHERE hobbyKeys<>'' AND "
             "(NOT hobbyKeys LIKE '%[END]');"},
            "テーブル「customer」の状態を調整しました"),
        AlterMissing("slip_service",
                     {Column("revision", "INTEGER AFTER status"),
                      Column("visitCount", "INTEGER AFTER reasonKey"),
                      Column("sexuality", "TINYINT AFTER reasonKey"), Index("idx_ym", "(ym)"),
                      Index("idx_nextDays", "(nextDays)")},
                     "テーブル「slip_service」を拡張しました"),
        Alter("slip_work", {Column("revision", "INTEGER AFTER status")},
              "テーブル「slip_work」を拡張しました")},
       Uncounted},
      {{NoColumn("menu", "subMenus")},
       {AlterMissing("menu_sheet", {Column("forReserve", "TINYINT AFTER forInner")},
                     "テーブル「menu_sheet」を拡張しました"),
        AlterMissing("menu",
                     {Column("includePoint", "TINYINT AFTER includeScore"),
                      Column("forReserve", "TINYINT AFTER forInner"),
                      Column("subMenus", "TEXT AFTER workKeys")},
                     "テーブル「menu」を拡張しました")},
       Uncounted},
      {{NoColumn("staff", "suspended")},
       {Alter("staff", {Column("suspended", "TINYINT AFTER leaveDate")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("staff", "attendanceCheckMode")},
       {Run({"UPDATE master SET color=0 WHERE masterType='SHIFT'"},
            "テーブル「master」を更新しました"),
        AlterMissing("timecard_legacy", {Column("checkMode", "TINYINT AFTER shopDetails")},
                     "テーブル「timecard_legacy」を更新しました"),
        Alter("staff", {Column("attendanceCheckMode", "TINYINT AFTER suspended")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("timecard_legacy", "untilTime")},
       {AlterMissing("schedule_legacy", {Column("untilTime", "SMALLINT AFTER limitTime")},
                     "テーブル「schedule_legacy」を更新しました"),
        Alter("timecard_legacy", {Column("untilTime", "SMALLINT AFTER limitTime")},
              "テーブル「timecard_legacy」を更新しました")},
       Uncounted},
      {{NoColumn("timecard_legacy", "isHalf")},
       {Alter("timecard_legacy", {Column("isHalf", "TINYINT AFTER checkMode")},
              "テーブル「timecard_legacy」を更新しました")},
       Uncounted},
      {{NoColumn("staff", "defaultCapacity")},
       {Alter("staff", {Column("defaultCapacity", "TINYINT AFTER barcode")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("staff", "comment")},
       {Alter("staff", {Column("comment", "TEXT AFTER defaultCapacity")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("menu", "comment")},
       {AlterMissing("slip_item", {Index("idx_menuKey", "(menuKey)")},
                     "テーブル「slip_item」にインデックスを追加しました"),
        AlterMissing("menu",
                     {Column("comment", "TEXT AFTER subMenus"),
                      Column("imageKey", "VARCHAR(50) AFTER subMenus")},
                     "テーブル「menu」を拡張しました")},
       Uncounted},
      {{NoTable("schedule")},
       {AlterMissing("shop", {Column("defaultCapacity", "TINYINT AFTER barcode")},
                     "テーブル「shop」を拡張しました"),
        AlterMissing("device",
                     {Column("localSetting", "TEXT AFTER ScreenDpi"),
                      Column("pelokVersionID", "INTEGER AFTER ScreenDpi"),
                      Type("memory", "BIGINT", "INTEGER")},
                     "テーブル「device」を拡張しました"),
        Create("schedule", "テーブル「schedule」を作成しました")},
       Uncounted},
      {{NoTable("workshop")},
       {Create("workshop_detail", "テーブル「workshop_detail」を作成しました"),
        Once("UPDATE master SET param1=IF(param1=0, 1, param1 DIV 2) WHERE masterType='SHIFT'",
             "勤務詳細マスタのデータ調整を行いました"),
        Create("workshop", "テーブル「workshop」を作成しました")},
       Uncounted},
      {{NoColumn("workshop_detail", "exParam1")},
       {Alter("workshop_detail",
              {Column("exParam4", "TEXT AFTER param4"), Column("exParam3", "TEXT AFTER param4"),
               Column("exParam2", "TEXT AFTER param4"), Column("exParam1", "TEXT AFTER param4")},
              "テーブル「workshop_detail」を拡張しました")},
       Uncounted},
      {{NoColumn("staff", "employmentInsuranceCode")},
       {Alter("staff",
              {Column("employmentInsuranceRate", "DOUBLE AFTER myNumber"),
               Column("employmentInsuranceCode", "VARCHAR(100) AFTER myNumber")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("workshop", "shortName")},
       {Alter("workshop",
              {Column("shortName", "VARCHAR(50) AFTER name"),
               Column("requestProgress", "TINYINT AFTER requestStatus"),
               Column("requestMemo", "TEXT AFTER requestEnd")},
              "テーブル「workshop」を拡張しました")},
       Uncounted},
      // The time-card backup table: the columns of the time cards behind a backup number.
      // Copy and key change run apart, each when still missing; the copy always lacks the
      // backup number, so the line of the key change stands for both.
      {{NoTable("backup_control")},
       {Create("timecard_legacy_backup"),
        AlterMissing("timecard_legacy_backup",
                     {Key("DROP PRIMARY KEY"), Column("backupID", "INTEGER FIRST"),
                      Key("ADD PRIMARY KEY(backupID,companyID,shopID,staffKey,date)")},
                     "テーブル「timecard_legacy_backup」を作成しました"),
        Create("backup_control", "テーブル「backup_control」を作成しました")},
       Uncounted},
      {{NoColumn("staff", "status")},
       {Alter("staff",
              {Column("enrolled", "TINYINT AFTER leaveDate"),
               Column("status", "TINYINT AFTER leaveDate")},
              "テーブル「staff」を拡張しました")},
       Uncounted},
      {{NoColumn("timecard_legacy", "tags")},
       {Alter(
           "timecard_legacy",
           {Column("adjustedCount", "INTEGER AFTER isHalf"), Column("tags", "TEXT AFTER isHalf")},
           "テーブル「timecard_legacy」を更新しました")},
       Uncounted},
      // A backup table copied before the time cards had these two columns cannot take a
      // backup ("SELECT <id>, timecard_legacy.*") until it has them too.
      {{NoColumnOfTable("timecard_legacy_backup", "tags")},
       {Alter(
           "timecard_legacy_backup",
           {Column("adjustedCount", "INTEGER AFTER isHalf"), Column("tags", "TEXT AFTER isHalf")},
           "テーブル「timecard_legacy_backup」を更新しました")},
       Uncounted},
      {{NoTable("timecard_adjust_log")},
       {Create("timecard_adjust_log", "テーブル「timecard_adjust_log」を作成しました")},
       Uncounted},
      {{NoTable("slip_log")},
       {Create("slip_log", "テーブル「slip_log」を作成しました")},
       Uncounted},
      {{NoColumn("shop", "invoiceNo")},
       {Alter("shop",
              {Column("invoiceNo", "VARCHAR(50) AFTER barcode"),
               Column("longitude", "DOUBLE AFTER defaultImageKey"),
               Column("latitude", "DOUBLE AFTER defaultImageKey")},
              "テーブル「shop」を更新しました")},
       Uncounted},
      {{NoColumn("staff", "licenseDate")},
       {Alter("staff",
              {Column("managementDate", "DATE AFTER defaultImageKey"),
               Column("licenseDate", "DATE AFTER defaultImageKey")},
              "テーブル「staff」を更新しました")},
       Uncounted},
      {{NoColumn("dealer", "invoiceNo")},
       {Alter("dealer", {Column("invoiceNo", "VARCHAR(50) AFTER barcode")},
              "テーブル「dealer」を更新しました")},
       Uncounted},
      {{NoColumn("slip_itemstaff", "count")},
       {Alter(
           "slip_itemstaff",
           {Column("menuCount", "INTEGER AFTER staffCount"), Column("count", "FLOAT AFTER rate")},
           "テーブル「slip_itemstaff」を更新しました")},
       Uncounted},
      {{NoColumn("shop", "nationalHolidayAsWeek")},
       {Alter("shop", {Column("nationalHolidayAsWeek", "TINYINT AFTER dailyDefs")},
              "テーブル「shop」を更新しました")},
       Uncounted},
      {{NoTable("timecard_legacy_log")},
       {Create("timecard_legacy_log", "テーブル「timecard_legacy_log」を作成しました")},
       Uncounted},
      // The stock movements a slip caused are found by their affected key; the column came
      // without its index, which a fresh database has.
      {{NoIndex("stock", "idx_affectedKey")},
       {AlterMissing("stock", {Index("idx_affectedKey", "(affectedKey)")},
                     "テーブル「stock」にインデックスを追加しました")},
       Uncounted},
      // A TINYINT refused an order of more than 127 pieces.
      {{OtherType("order_item", "count", "INT(11)")},
       {Alter("order_item", {Type("count", "INT(11)", "TINYINT")},
              "フィールド「order_item.count」のデータ型を変更しました(INT(11))")},
       Uncounted},
      // Staff shares of a line's count carry three decimals, which FLOAT does not hold
      // exactly.
      {{OtherType("slip_itemstaff", "count", "DECIMAL(10,3)")},
       {Alter("slip_itemstaff", {Type("count", "DECIMAL(10,3)", "FLOAT")},
              "フィールド「slip_itemstaff.count」のデータ型を変更しました(DECIMAL(10,3))")},
       Uncounted},
      {{NoTable("slip_deleted_row")},
       {Create("slip_deleted_row", "テーブル「slip_deleted_row」を作成しました")},
       Uncounted},
      // One shop's totals of a period, and the next visit of a customer, read from keys that
      // hold every column they need; without them a shop's year reads every shop's rows.
      {{NoIndex("slip", "idx_shopKey_ym")},
       {AlterMissing("slip",
                     {Index("idx_customerKey_next", "(customerKey, date, isPaid, isTech, deleted)"),
                      Index("idx_shopKey_ym",
                            "(shopKey, ym, companyID, deleted, isPaid, isTech, customerKey, "
                            "customerType, isNew, isReturn, isFixed, date)")},
                     "テーブル「slip」にインデックスを追加しました")},
       Uncounted},
      {{NoIndex("slip_service", "idx_shopKey_date_staff")},
       {AlterMissing("slip_service",
                     {Index("idx_shopKey_date_staff",
                            "(shopKey, date, staffKey, companyID, deleted, isPaid, slipKey, "
                            "isValid, isTech, isItem, isNamed, isNew, isReturn, isFixed, isFree, "
                            "isClaim, techSalesWithoutTax, techSalesWithTax, "
                            "itemSalesWithoutTax, itemSalesWithTax, totalSalesWithoutTax, "
                            "totalSalesWithTax)")},
                     "テーブル「slip_service」にインデックスを追加しました")},
       Uncounted},
      {{NoIndex("slip_itemstaff", "idx_shopKey_date_staff")},
       {AlterMissing("slip_itemstaff",
                     {Index("idx_shopKey_date_staff",
                            "(shopKey, date, staffKey, companyID, deleted, isPaid, menuKind, "
                            "isNamed, salesWithoutTax, salesWithTax)")},
                     "テーブル「slip_itemstaff」にインデックスを追加しました")},
       Uncounted},
      {{NoIndex("slip_ap", "idx_shopKey_date_staff")},
       {AlterMissing("slip_ap",
                     {Index("idx_shopKey_date_staff",
                            "(shopKey, date, staffKey, companyID, deleted, isPaid, success, "
                            "menuKind, count, salesWithoutTax, salesWithTax)")},
                     "テーブル「slip_ap」にインデックスを追加しました")},
       Uncounted},
      {{NoIndex("slip_work", "idx_shopKey_date_staff")},
       {AlterMissing("slip_work",
                     {Index("idx_shopKey_date_staff",
                            "(shopKey, date, staffKey, companyID, deleted, isPaid, minutes, "
                            "point, priceWithoutTax, priceWithTax)")},
                     "テーブル「slip_work」にインデックスを追加しました")},
       Uncounted},
      // The staff ranking's return rates, one shop's sales and its introductions, read from
      // keys that hold every column they need.
      {{NoIndex("slip", "idx_shopKey_date_sales")},
       {AlterMissing("slip",
                     {Index("idx_ym_staff",
                            "(ym, staffKey, companyID, deleted, isPaid, isTech, isValid, isFree, "
                            "isNew, isReturn, isFixed, nextDays)"),
                      Index("idx_shopKey_date_sales",
                            "(shopKey, date, companyID, deleted, isPaid, introducedStaffKey, "
                            "isValid, techSalesWithoutTax, techSalesWithTax, itemSalesWithoutTax, "
                            "itemSalesWithTax, totalSalesWithoutTax, totalSalesWithTax)")},
                     "テーブル「slip」にインデックスを追加しました")},
       Uncounted},
      // One shop's totals of a period read every slip column they need from one key.
      {{NoIndex("slip", "idx_shopKey_date_totals")},
       {AlterMissing("slip",
                     {Index("idx_shopKey_date_totals",
                            "(shopKey, date, companyID, deleted, isPaid, ym, customerKey, "
                            "isValid, isTech, isItem, isNamed, isNew, isReturn, isFixed, isFree, "
                            "isIntroduced, isClaim, isNextReserved, isCut, isColor, isPerm, "
                            "isTreatment, isStraight, sexuality, nextDays, itemCount, "
                            "techSalesWithoutTax, techSalesWithTax, itemSalesWithoutTax, "
                            "itemSalesWithTax, totalSalesWithoutTax, totalSalesWithTax)")},
                     "テーブル「slip」にインデックスを追加しました")},
       Uncounted},
      // A customer card reads the campaigns of the last years: by date, the older ones stay
      // unread.
      {{NoIndex("dm", "idx_date")},
       {AlterMissing("dm", {Index("idx_date", "(date)")},
                     "テーブル「dm」にインデックスを追加しました")},
       Uncounted},
      // The home page's figures of one shop by month and year from one narrow key.
      {{NoIndex("slip", "idx_shopKey_ym_sales")},
       {AlterMissing("slip",
                     {Index("idx_shopKey_ym_sales",
                            "(shopKey, ym, deleted, isPaid, y, date, generationKey, sexuality, "
                            "isValid, techSalesWithoutTax, techSalesWithTax, itemSalesWithoutTax, "
                            "itemSalesWithTax, totalSalesWithoutTax, totalSalesWithTax)")},
                     "テーブル「slip」にインデックスを追加しました")},
       Uncounted},
      {{NoIndex("slip_item", "idx_shopKey_kind_date")},
       {AlterMissing("slip_item",
                     {Index("idx_shopKey_kind_date",
                            "(shopKey, kind, date, companyID, deleted, isPaid, aggregates, "
                            "slipKey)")},
                     "テーブル「slip_item」にインデックスを追加しました")},
       Uncounted},
      // The customer list's pages choose and order a shop's customers from keys that hold
      // every column they read: by kana, and by key beside the shop's entries.
      {{NoIndex("customer", "idx_listing_key")},
       {AlterMissing("customer",
                     {Index("idx_listing",
                            "(kanaFamilyName, kanaFirstName, deleted, familyName, firstName, "
                            "sexuality, customerType, birthday)"),
                      Index("idx_listing_key",
                            "(customerKey, deleted, kanaFamilyName, kanaFirstName, familyName, "
                            "firstName, sexuality, customerType, birthday)")},
                     "テーブル「customer」にインデックスを追加しました")},
       Uncounted},
      // The list's pages by age read a shop's customers from the shop's entries alone: the
      // entries carry the customer's birthday and deletion mark, copied once here for the
      // customers stored before and by every save and deletion after.
      {{NoIndex("customer_shop", "idx_listing_age")},
       {AlterMissing("customer_shop",
                     {Column("birthday", "DATE AFTER mainStaffKey"),
                      Column("customerDeleted", "TINYINT NOT NULL DEFAULT 0 AFTER birthday")},
                     "テーブル「customer_shop」を拡張しました"),
        Run({"UPDATE customer_shop p JOIN customer c ON (c.customerKey=p.customerKey) SET "
             "p.birthday=c.birthday,p.customerDeleted=c.deleted"}),
        AlterMissing("customer_shop",
                     {Index("idx_listing_age", "(shopKey, customerDeleted, birthday, code)")},
                     "テーブル「customer_shop」にインデックスを追加しました")},
       Uncounted},
      // The list's other orders, and its choices by code, type and tag, read a shop's
      // customers from the shop's entries alone too: the entries carry copies of the
      // columns the orders and the tags name and the code as a number, filled here for the
      // customers stored before
      // and written by every save, deletion and summary change after. A run that stops
      // part-way finishes at the next start: the step looks for the last index.
      {{NoIndex("customer_shop", "idx_listing_staff")},
       {AlterMissing("customer_shop",
                     {Column("codeNumber", "BIGINT AFTER customerDeleted"),
                      Column("familyName", "VARCHAR(100) AFTER codeNumber"),
                      Column("firstName", "VARCHAR(100) AFTER familyName"),
                      Column("kanaFamilyName", "VARCHAR(100) AFTER firstName"),
                      Column("kanaFirstName", "VARCHAR(100) AFTER kanaFamilyName"),
                      Column("sexuality", "TINYINT AFTER kanaFirstName"),
                      Column("lastDate", "DATE AFTER sexuality"),
                      Column("lastStaffKey", "VARCHAR(50) AFTER lastDate"),
                      Column("tags", "TEXT AFTER lastStaffKey")},
                     "テーブル「customer_shop」を拡張しました"),
        Run({fillShopCopies.constData()}),
        AlterMissing(
            "customer_shop",
            {Index("idx_listing_code",
                   "(shopKey, customerDeleted, codeNumber, customerKey, "
                   "customerType)"),
             Index("idx_listing_name",
                   "(shopKey, customerDeleted, familyName, firstName, "
                   "customerKey, codeNumber, customerType)"),
             Index("idx_listing_kana",
                   "(shopKey, customerDeleted, kanaFamilyName, "
                   "kanaFirstName, customerKey, codeNumber, customerType)"),
             Index("idx_listing_sex",
                   "(shopKey, customerDeleted, sexuality, codeNumber, "
                   "customerKey, customerType)"),
             Index("idx_listing_type",
                   "(shopKey, customerDeleted, customerType, codeNumber, customerKey, birthday)"),
             Index("idx_listing_visit",
                   "(shopKey, customerDeleted, lastDate, codeNumber, "
                   "customerKey, customerType)"),
             Index("idx_listing_staff",
                   "(shopKey, customerDeleted, lastStaffKey, codeNumber, "
                   "customerKey, customerType)")},
            "テーブル「customer_shop」にインデックスを追加しました")},
       Uncounted},
      // An order line keeps the memo typed for it; lines stored before have none.
      {{NoColumn("order_item", "memo")},
       {Alter("order_item", {Column("memo", "TEXT AFTER ym")},
              "テーブル「order_item」を拡張しました")},
       Uncounted},
      // Change-log rows of every site meet at the central database: a row is known by its id
      // and the site's update key, and each site's newest row is found from one key.
      {{NoIndex("slip_log", "idx_sync")},
       {Run({"UPDATE slip_log SET updateKey='' WHERE updateKey IS NULL"}),
        Alter(
            "slip_log",
            {Key("MODIFY updateKey VARCHAR(50) NOT NULL DEFAULT ''"), Key("DROP PRIMARY KEY"),
             Key("ADD PRIMARY KEY (id, updateKey)"), Index("idx_sync", "(updateKey, updateTime)")},
            "テーブル「slip_log」のキーを変更しました")},
       Uncounted},
      // The stock totals read a month of movements, of every shop or of one.
      {{NoIndex("stock", "idx_ym_shopKey")},
       {AlterMissing("stock", {Index("idx_ym_shopKey", "(ym, shopKey, deleted)")},
                     "テーブル「stock」にインデックスを追加しました")},
       Uncounted},
      // A tag's customers of a shop are read from rows of their own: the table is made
      // and its key of the customers added here; the rows are filled with their copies
      // below.
      {{NoTable("customer_shop_tag"), NoIndex("customer_shop_tag", "idx_customerKey")},
       {Create("customer_shop_tag", "テーブル「customer_shop_tag」を生成しました"),
        AlterMissing("customer_shop_tag", {Index("idx_customerKey", "(customerKey)")},
                     "テーブル「customer_shop_tag」にインデックスを追加しました")},
       Uncounted},
      // A shop's stock of a day is counted per menu from one key that holds every column
      // the count reads.
      {{NoIndex("stock", "idx_stock_counts")},
       {AlterMissing(
           "stock",
           {Index("idx_stock_counts", "(shopKey, enabled, deleted, menuKey, date, kind, count)")},
           "テーブル「stock」にインデックスを追加しました")},
       Uncounted},
      // The menu viewer's sales of a menu per month read every column from one key.
      {{NoIndex("slip_item", "idx_menuKey_ym_sales")},
       {AlterMissing("slip_item",
                     {Index("idx_menuKey_ym_sales",
                            "(menuKey, ym, deleted, isPaid, shopKey, count, salesWithoutTax, "
                            "salesTax, salesWithTax)")},
                     "テーブル「slip_item」にインデックスを追加しました")},
       Uncounted},
      // The carried opening cash of a day finds the shop's last morning change from one key
      // instead of reading every earlier entry of the shop.
      {{NoIndex("cash", "idx_shopKey_kind_date")},
       {AlterMissing("cash", {Index("idx_shopKey_kind_date", "(shopKey, cashKind, deleted, date)")},
                     "テーブル「cash」にインデックスを追加しました")},
       Uncounted},
      // A tag's page is chosen from the tag rows alone: they carry their entries' copies
      // that the list chooses and orders by. The rows are brought in line with the
      // entries (made, removed and their copies written), then the key of the kana order
      // added, which marks the step done (a run that stops part-way fills the rest at the
      // next start).
      {{NoIndex("customer_shop_tag", "idx_listing_kana")},
       {AlterMissing("customer_shop_tag",
                     {Column("customerDeleted", "TINYINT NOT NULL DEFAULT 0 AFTER customerKey"),
                      Column("birthday", "DATE AFTER customerDeleted"),
                      Column("codeNumber", "BIGINT AFTER birthday"),
                      Column("familyName", "VARCHAR(100) AFTER codeNumber"),
                      Column("firstName", "VARCHAR(100) AFTER familyName"),
                      Column("kanaFamilyName", "VARCHAR(100) AFTER firstName"),
                      Column("kanaFirstName", "VARCHAR(100) AFTER kanaFamilyName"),
                      Column("sexuality", "TINYINT AFTER kanaFirstName"),
                      Column("customerType", "TINYINT AFTER sexuality"),
                      Column("lastDate", "DATE AFTER customerType"),
                      Column("lastStaffKey", "VARCHAR(50) AFTER lastDate")},
                     "テーブル「customer_shop_tag」を拡張しました"),
        Run({fillShopTags[0].constData(), fillShopTags[1].constData(),
             fillShopTags[2].constData()}),
        AlterMissing("customer_shop_tag",
                     {Index("idx_listing_kana",
                            "(shopKey, tag, customerDeleted, kanaFamilyName, kanaFirstName, "
                            "customerKey)")},
                     "テーブル「customer_shop_tag」にインデックスを追加しました")},
       Uncounted},
      // The customer ranking of all shops sums a period's slips per customer from one key
      // that holds every column it reads.
      {{NoIndex("slip", "idx_date_customer_totals")},
       {AlterMissing("slip",
                     {Index("idx_date_customer_totals",
                            "(date, companyID, deleted, isPaid, customerKey, staffKey, isValid, "
                            "isTech, isItem, isNamed, itemCount, techSalesWithoutTax, "
                            "techSalesWithTax, itemSalesWithoutTax, itemSalesWithTax, "
                            "totalSalesWithoutTax, totalSalesWithTax)")},
                     "テーブル「slip」にインデックスを追加しました")},
       Uncounted},
  };
  // The synchronisation tool finds each site's newest row of a table from one key.
  // The time-card backup is made LIKE timecard_legacy in a fresh database, with its keys.
  QList<const char*> tables(std::begin(SyncedTables), std::end(SyncedTables));
  tables.append("timecard_legacy_backup");
  for (const char* table : tables) {
    TUpgradeChange change = AlterMissing(table, {Index("idx_sync", "(updateKey, updateTime)")}, "");
    change.Log = QStringLiteral("テーブル「%1」にインデックスを追加しました").arg(U(table));
    steps.append({{NoIndex(table, "idx_sync")}, {change}, Uncounted});
  }
  return steps;
}

}  // namespace

QString TUpgradeClause::Text() const {
  switch (Kind) {
    case ucColumn:
      return QStringLiteral("ADD ") + Name + QLatin1Char(' ') + Definition;
    case ucIndex:
      return QStringLiteral("ADD INDEX ") + Name + Definition;
    case ucType:
      return QStringLiteral("CHANGE ") + Name + QLatin1Char(' ') + Name + QLatin1Char(' ') +
             Definition;
    case ucKey:
      break;
  }
  return Definition;
}

QList<TUpgradeStep> UpgradeSteps() {
  return MakeSteps();
}

QString UpgradeTableStatement(const QString& ATableName) {
  const QString fileName = QStringLiteral("upgrade_") + ATableName + QStringLiteral(".sql");
  for (const TSchemaFile& file : SchemaFiles())
    if (fileName == QLatin1String(file.Name)) return QString::fromUtf8(file.Text);
  throw EApplicationError(QStringLiteral("生成するテーブルの定義がありません: ") + ATableName);
}

}  // namespace pelok
