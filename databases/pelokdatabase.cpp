#include "databases/pelokdatabase.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "databases/accounts.h"
#include "databases/upgradetables.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Notice level of the database log.
const int UpgradeLogLevel = 6;

const char* const SessionSqlMode =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'";

const char* const ShiftParamsHalvedMessage = "勤務詳細マスタのデータ調整を行いました";

QString Text(const char* AText) {
  return QString::fromUtf8(AText);
}

// A name inside a quoted LIKE pattern that matches only itself: "slip_log" must not
// find "slip1log".
QString LikeName(const QString& AName) {
  return QLatin1Char('\'') + EscapeSqlLikeText(AName) + QLatin1Char('\'');
}

void CheckName(const QString& AName) {
  CheckSqlIdentifier(AName, QStringLiteral("テーブル名または列名"));
}

// "INT(11)", "int" and "INTEGER" all name the same integer type; the display width says
// nothing about the values, and newer servers leave it out.
QString WithoutIntegerWidth(const QString& AUpperType) {
  static const QRegularExpression pattern(
      QStringLiteral("^(TINYINT|SMALLINT|MEDIUMINT|INTEGER|INT|BIGINT)(\\(\\d+\\))?(.*)$"));
  const QRegularExpressionMatch match = pattern.match(AUpperType);
  if (!match.hasMatch()) return AUpperType;
  QString base = match.captured(1);
  if (base == QLatin1String("INTEGER")) base = QStringLiteral("INT");
  return base + match.captured(3);
}

}  // namespace

void TPelokDatabase::Initialize() {
  try {
    if (TConnection* connection = Connection())
      connection->SetSessionSqlMode(QString::fromLatin1(SessionSqlMode));
  } catch (const std::exception&) {
    // The session keeps the server's default mode; nothing depends on the strict one.
  }
}

QString TPelokDatabase::CardFileName() const {
  return FCardFileName.isEmpty() ? ProgramFolder() + QStringLiteral("card.txt") : FCardFileName;
}

bool TPelokDatabase::TableExists(const QString& ATableName) {
  CheckName(ATableName);
  return !GetStringValue(QStringLiteral("SHOW TABLES LIKE ") + LikeName(ATableName)).isEmpty();
}

bool TPelokDatabase::FieldExists(const QString& ATableName, const QString& AFieldName) {
  CheckName(ATableName);
  CheckName(AFieldName);
  return !GetStringValue(QStringLiteral("SHOW FIELDS FROM ") + ATableName +
                         QStringLiteral(" LIKE ") + LikeName(AFieldName))
              .isEmpty();
}

bool TPelokDatabase::IndexExists(const QString& ATableName, const QString& AIndexName) {
  CheckName(ATableName);
  return Select(QStringLiteral("SHOW INDEX FROM ") + ATableName +
                QStringLiteral(" WHERE Key_name=") + sql_param(AIndexName))
             .RecordCount() > 0;
}

bool TPelokDatabase::FieldTypeIs(const QString& ATableName, const QString& AFieldName, bool AExact,
                                 const QString& AType) {
  CheckName(ATableName);
  CheckName(AFieldName);
  const TQueryResult fields = Select(QStringLiteral("SHOW FIELDS FROM ") + ATableName +
                                     QStringLiteral(" LIKE ") + LikeName(AFieldName));
  if (fields.RecordCount() == 0) return false;
  if (fields.Value(0, QStringLiteral("Field")).toString() != AFieldName) return false;
  const QString actual = AsciiUpper(fields.Value(0, QStringLiteral("Type")).toString());
  const QString wanted = AsciiUpper(AType);
  if (!AExact) return actual.startsWith(wanted);
  return actual == wanted || WithoutIntegerWidth(actual) == WithoutIntegerWidth(wanted);
}

bool TPelokDatabase::ChangeFieldType(const QString& ATableName, const QString& AFieldName,
                                     const TCheckUpgradeProcessProc& AProcess,
                                     const QString& AType) {
  if (FieldTypeIs(ATableName, AFieldName, true, AType)) return false;
  if (AProcess) AProcess(ATableName, AFieldName, 10);
  const QString sql = QStringLiteral("ALTER TABLE ") + ATableName + QStringLiteral("\r\nCHANGE ") +
                      AFieldName + QLatin1Char(' ') + AFieldName + QLatin1Char(' ') + AType;
  if (AProcess) AProcess(ATableName, AFieldName, 20);
  ExecSQL(sql);
  Log(QStringLiteral("フィールド「") + ATableName + QLatin1Char('.') + AFieldName +
      QStringLiteral("」のデータ型を変更しました(") + AType + QLatin1Char(')'));
  if (AProcess) AProcess(ATableName, AFieldName, 30);
  return true;
}

bool TPelokDatabase::AddFieldsIfMissing(const QString& ATableName, const QString& AFieldName,
                                        const TCheckUpgradeProcessProc& AProcess,
                                        const QString& AFields) {
  if (FieldExists(ATableName, AFieldName)) return false;
  if (AProcess) AProcess(ATableName, AFieldName, 10);
  const QString sql =
      QStringLiteral("ALTER TABLE ") + ATableName + QStringLiteral("\r\n") + AFields;
  if (AProcess) AProcess(ATableName, AFieldName, 20);
  ExecSQL(sql);
  Log(QStringLiteral("テーブル「") + ATableName + QStringLiteral("」を拡張しました"));
  if (AProcess) AProcess(ATableName, AFieldName, 30);
  return true;
}

void TPelokDatabase::Log(const QString& AMsg) {
  AddLog(UpgradeLogLevel, AMsg, 0, QString());
}

void TPelokDatabase::CreateTable(const QString& ATableName) {
  ExecSQL(UpgradeTableStatement(ATableName));
}

bool TPelokDatabase::CreateTableIfMissing(const QString& ATableName, const QString& AMsg) {
  if (TableExists(ATableName)) return false;
  CreateTable(ATableName);
  Log(AMsg);
  return true;
}

bool TPelokDatabase::ClauseMissing(const QString& ATableName, const TAlterClause& AClause) {
  switch (AClause.Kind) {
    case TAlterClause::akColumn:
      return !FieldExists(ATableName, AClause.Name);
    case TAlterClause::akIndex:
      return !IndexExists(ATableName, AClause.Name);
    case TAlterClause::akColumnType:
      return !FieldTypeIs(ATableName, AClause.Name, false, AClause.Type);
  }
  return true;
}

bool TPelokDatabase::AlterMissing(const QString& ATableName,
                                  std::initializer_list<TAlterClause> AClauses, const QString& AMsg,
                                  const QString& ATail) {
  QStringList clauses;
  for (const TAlterClause& clause : AClauses)
    if (ClauseMissing(ATableName, clause)) clauses.append(clause.Clause);
  if (clauses.isEmpty()) return false;
  ExecSQL(QStringLiteral("ALTER TABLE ") + ATableName + QLatin1Char(' ') +
          clauses.join(QStringLiteral(", ")) + ATail);
  Log(AMsg);
  return true;
}

void TPelokDatabase::MoveCardFile() {
  const QString fileName = CardFileName();
  if (!QFileInfo(fileName).isFile()) return;
  const QString lines = LoadTextFromFile(fileName);
  const TAccount* account = Account();
  ExecSQL(QStringLiteral("REPLACE INTO "
                         "setting(companyID,shopID,section,name,value,shopKey,deleted,updateKey,"
                         "updateTime)\r\nVALUES( ") +
          sql_param(account->CompanyID(), true) + sql_param(account->ShopID(), true) +
          sql_param("CardSystem", true) + sql_param("PrintLines", true) + sql_param(lines, true) +
          sql_param(account->ShopKey(), true) + sql_param(0, true) +
          sql_param(account->UpdateKey(), true) + QStringLiteral("NOW() )"));
  Log(Text("カード印字データをsettingテーブルに移動しました"));
}

// Data corrections that must run exactly once (halving the shift masters' param1, the
// menus' tax rates recovered from their prices) cannot be marked done by the schema: a
// CREATE or ALTER commits on its own, before or after. So the correction and its log row
// are committed in one transaction and the log row is the mark: when the step's DDL
// fails afterwards, the next run completes it without correcting twice.
void TPelokDatabase::CorrectOnce(const QString& ASQL, const QString& AMessage) {
  if (GetIntValue(QStringLiteral("SELECT COUNT(*) FROM log WHERE message=") + sql_param(AMessage)) >
      0)
    return;
  StartTransaction();
  try {
    ExecSQL(ASQL);
    Log(AMessage);
    Commit();
  } catch (...) {
    try {
      Rollback();
    } catch (const std::exception&) {
      // A lost link has rolled the transaction back already; the first error matters.
    }
    throw;
  }
}

// Every step probes before it changes anything, so a database left half way by a failed
// run is completed by the next one. Where a step makes several changes, each has a probe
// of its own, and the change its main probe looks at comes last: a step that stops
// half way is then taken up again, and a data correction is never skipped because the
// column that marks the step done is already there.
bool TPelokDatabase::CheckUpgrade(const TCheckUpgradeProcessProc& AProcess) {
  // Accepted for callers that show progress; the steps themselves report none.
  (void)AProcess;
  const TCheckUpgradeProcessProc none;
  using P = TAlterClause;
  bool result = false;

  if (!TableExists(QStringLiteral("mailbox")) ||
      !FieldExists(QStringLiteral("mailbox"), QStringLiteral("fileName"))) {
    ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QStringLiteral("mailbox")));
    CreateTable(QStringLiteral("mailbox"));
    Log(Text("テーブル「mailbox」を再生成しました"));
    result = true;
  }
  result |= CreateTableIfMissing(QStringLiteral("customer_summary"),
                                 Text("テーブル「customer_summary」を生成しました"));
  result |= CreateTableIfMissing(QStringLiteral("search_results"),
                                 Text("テーブル「search_results」を生成しました"));
  if (!FieldExists(QStringLiteral("slip"), QStringLiteral("beforePayment"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE slip ADD afterPayment INTEGER AFTER elsePayment, ADD beforePayment INTEGER "
        "AFTER elsePayment, ADD paidDate DATE AFTER elseKey, ADD afterKey VARCHAR(50) AFTER "
        "elseKey, ADD beforeKey VARCHAR(50) AFTER elseKey"));
    Log(Text("テーブル「slip」を拡張しました"));
    result = true;
  }
  result |= AddFieldsIfMissing(QStringLiteral("stock"), QStringLiteral("sourceKey"), none,
                               QStringLiteral("ADD extraKey VARCHAR(50) AFTER relativeKey, ADD "
                                              "sourceKey VARCHAR(50) AFTER relativeKey"));
  result |= AddFieldsIfMissing(QStringLiteral("menu"), QStringLiteral("rankKey"), none,
                               QStringLiteral("ADD rankKey VARCHAR(50) AFTER makerKey"));
  result |= AddFieldsIfMissing(
      QStringLiteral("cash"), QStringLiteral("priceWithoutTax"), none,
      QStringLiteral("ADD dealerKey VARCHAR(50) AFTER categoryKey,ADD taxRate DOUBLE AFTER price, "
                     "ADD taxType TINYINT AFTER price,ADD priceWithTax INTEGER AFTER price, ADD "
                     "priceTax INTEGER AFTER price, ADD priceWithoutTax INTEGER AFTER price"));
  result |= AddFieldsIfMissing(
      QStringLiteral("menu_sheet"), QStringLiteral("masterProps"), none,
      QStringLiteral("ADD masterProps INTEGER AFTER supplierKey, ADD options INTEGER AFTER "
                     "warningCount"));
  if (!FieldExists(QStringLiteral("stock"), QStringLiteral("menuSheetKey"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE stock CHANGE count count SMALLINT, ADD menuSheetKey VARCHAR(50) AFTER "
        "menuName"));
    Log(Text("テーブル「stock」を拡張しました"));
    result = true;
  }
  result |= CreateTableIfMissing(QStringLiteral("customer_point"),
                                 Text("テーブル「customer_point」を生成しました"));
  if (!FieldExists(QStringLiteral("customer"), QStringLiteral("familyKey"))) {
    // The slips' customer types come first: the new column marks the step done.
    ExecSQL(
        QStringLiteral("UPDATE slip,(SELECT slipKey,MAX(customerType) as ct FROM "
                       "slip_service GROUP BY slipKey) v\r\nSET slip.customerType=v.ct WHERE "
                       "slip.slipKey=v.slipKey"));
    Log(Text("テーブル「slip」を調整しました"));
    ExecSQL(QStringLiteral("ALTER TABLE customer ADD familyKey VARCHAR(50) AFTER kanaFirstName"));
    Log(Text("テーブル「customer」を拡張しました"));
    result = true;
  }
  result |= CreateTableIfMissing(QStringLiteral("relationship"),
                                 Text("テーブル「relationship」を生成しました"));
  result |= ChangeFieldType(QStringLiteral("setting"), QStringLiteral("value"), none,
                            QStringLiteral("TEXT"));
  if (result) MoveCardFile();
  result |= ChangeFieldType(QStringLiteral("slip_item"), QStringLiteral("count"), none,
                            QStringLiteral("INT(11)"));
  result |= AddFieldsIfMissing(QStringLiteral("stock"), QStringLiteral("affectedKey"), none,
                               QStringLiteral("ADD affectedKey VARCHAR(50) AFTER extraKey"));
  result |= CreateTableIfMissing(QStringLiteral("target_legacy"),
                                 Text("テーブル「target_legacy」を生成しました"));
  result |= CreateTableIfMissing(QStringLiteral("order_main"),
                                 Text("テーブル「order_main」を生成しました"));
  result |= CreateTableIfMissing(QStringLiteral("order_item"),
                                 Text("テーブル「order_item」を生成しました"));

  // The menus' tax rates can only be filled once their column exists, so here the menu
  // sheets' column, added last, marks the step done; the rate correction runs once (it
  // would overwrite rates entered since).
  if (!FieldExists(QStringLiteral("menu"), QStringLiteral("taxRate")) ||
      !FieldExists(QStringLiteral("menu_sheet"), QStringLiteral("temp"))) {
    AlterMissing(QStringLiteral("menu"),
                 {{P::akColumn, QStringLiteral("taxRate"),
                   QStringLiteral("ADD taxRate DOUBLE AFTER taxType"), QString()},
                  {P::akColumn, QStringLiteral("temp"),
                   QStringLiteral("Add temp TEXT AFTER workKeys"), QString()}},
                 Text("テーブル「menu」を拡張しました"));
    CorrectOnce(
        QStringLiteral("UPDATE menu SET "
                       "taxRate=IF(taxType=2,TRUNCATE(priceTax/(priceWithTax-priceTax),2),null)"),
        Text("テーブル「menu」を調整しました"));
    AlterMissing(QStringLiteral("menu_sheet"),
                 {{P::akColumn, QStringLiteral("temp"),
                   QStringLiteral("Add temp TEXT AFTER masterProps"), QString()}},
                 Text("テーブル「menu_sheet」を拡張しました"));
  }
  result |=
      CreateTableIfMissing(QStringLiteral("device"), Text("テーブル「device」を生成しました"));
  result |= CreateTableIfMissing(QStringLiteral("identifier"),
                                 Text("テーブル「identifier」を生成しました"));
  result |= AddFieldsIfMissing(QStringLiteral("slip_item"), QStringLiteral("taxRate"), none,
                               QStringLiteral("ADD taxRate DOUBLE AFTER taxType, ADD parentKey "
                                              "VARCHAR(50) AFTER serviceKey, ADD revision INTEGER "
                                              "AFTER staffKeys"));
  // Callers learn whether the database was older than the layout of the tax-rate era.
  const bool upgraded = result;

  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("defaultImageKey"))) {
    AlterMissing(QStringLiteral("shop"),
                 {{P::akColumn, QStringLiteral("defaultImageKey"),
                   QStringLiteral("ADD defaultImageKey VARCHAR(50) AFTER barcode"), QString()}},
                 Text("テーブル「shop」を拡張しました"));
    for (const char* table : {"slip", "slip_item"})
      ExecSQL(QStringLiteral("UPDATE %1 SET taxRate=0.10 WHERE date>='2019-10-01' AND ( taxRate IS "
                             "NULL OR taxRate<>0.1)")
                  .arg(QLatin1String(table)));
    Log(Text("テーブル「slip」の税率を調整しました"));
    ExecSQL(QStringLiteral("ALTER TABLE staff ADD defaultImageKey VARCHAR(50) AFTER barcode"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("slip_claim"), QStringLiteral("revision"))) {
    ExecSQL(QStringLiteral(
        "UPDATE stock,menu\r\nSET "
        "stock.priceWithoutTax=menu.costWithoutTax,stock.priceTax=menu.costTax,stock.priceWithTax="
        "menu.costWithTax\r\nWHERE stock.reason in (2,3,4) AND stock.menuKey=menu.menuKey"));
    Log(Text("テーブル「stock」の金額を調整しました"));
    ExecSQL(QStringLiteral("ALTER TABLE slip_claim ADD revision INTEGER AFTER status"));
    Log(Text("テーブル「slip_claim」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("slip_ap"), QStringLiteral("revision"))) {
    ExecSQL(QStringLiteral("UPDATE dm SET status=2 WHERE selectedCount>0 AND status<2"));
    Log(Text("テーブル「dm」の状態を調整しました"));
    ExecSQL(QStringLiteral("ALTER TABLE slip_ap ADD revision INTEGER AFTER status"));
    Log(Text("テーブル「slip_ap」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("slip_work"), QStringLiteral("revision"))) {
    // Key lists end with the end mark; lists that have it already are left alone.
    ExecSQL(
        QStringLiteral("UPDATE shop SET serviceKeys=concat(serviceKeys,',[END]') WHERE "
                       "serviceKeys<>'' AND (NOT serviceKeys LIKE '%[END]');"));
    Log(Text("テーブル「shop」の状態を調整しました"));
    ExecSQL(
        QStringLiteral("UPDATE staff SET serviceKeys=concat(serviceKeys,',[END]') WHERE "
                       "serviceKeys<>'' AND (NOT serviceKeys LIKE '%[END]');"));
    ExecSQL(
        QStringLiteral("UPDATE staff SET displayShopKeys=concat(displayShopKeys,',[END]') "
                       "WHERE displayShopKeys<>'' AND (NOT displayShopKeys LIKE '%[END]');"));
    ExecSQL(
        QStringLiteral("UPDATE staff SET hobbyKeys=concat(hobbyKeys,',[END]') WHERE "
                       "hobbyKeys<>'' AND (NOT hobbyKeys LIKE '%[END]');"));
    Log(Text("テーブル「shop」の状態を調整しました"));
    ExecSQL(
        QStringLiteral("UPDATE customer SET hobbyKeys=concat(hobbyKeys,',[END]') WHERE "
                       "hobbyKeys<>'' AND (NOT hobbyKeys LIKE '%[END]');"));
    Log(Text("テーブル「customer」の状態を調整しました"));
    AlterMissing(
        QStringLiteral("slip_service"),
        {{P::akColumn, QStringLiteral("revision"),
          QStringLiteral("ADD revision INTEGER AFTER status"), QString()},
         {P::akColumn, QStringLiteral("visitCount"),
          QStringLiteral("ADD visitCount INTEGER AFTER reasonKey"), QString()},
         {P::akColumn, QStringLiteral("sexuality"),
          QStringLiteral("ADD sexuality TINYINT AFTER reasonKey"), QString()},
         {P::akIndex, QStringLiteral("idx_ym"), QStringLiteral("ADD INDEX idx_ym(ym)"), QString()},
         {P::akIndex, QStringLiteral("idx_nextDays"),
          QStringLiteral("ADD INDEX idx_nextDays(nextDays)"), QString()}},
        Text("テーブル「slip_service」を拡張しました"));
    ExecSQL(QStringLiteral("ALTER TABLE slip_work ADD revision INTEGER AFTER status"));
    Log(Text("テーブル「slip_work」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("menu"), QStringLiteral("subMenus"))) {
    AlterMissing(QStringLiteral("menu_sheet"),
                 {{P::akColumn, QStringLiteral("forReserve"),
                   QStringLiteral("Add forReserve TINYINT AFTER forInner"), QString()}},
                 Text("テーブル「menu_sheet」を拡張しました"));
    AlterMissing(QStringLiteral("menu"),
                 {{P::akColumn, QStringLiteral("includePoint"),
                   QStringLiteral("ADD includePoint TINYINT AFTER includeScore"), QString()},
                  {P::akColumn, QStringLiteral("forReserve"),
                   QStringLiteral("ADD forReserve TINYINT AFTER forInner"), QString()},
                  {P::akColumn, QStringLiteral("subMenus"),
                   QStringLiteral("ADD subMenus TEXT AFTER workKeys"), QString()}},
                 Text("テーブル「menu」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("suspended"))) {
    ExecSQL(QStringLiteral("ALTER TABLE staff ADD suspended TINYINT AFTER leaveDate"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("attendanceCheckMode"))) {
    ExecSQL(QStringLiteral("UPDATE master SET color=0 WHERE masterType='SHIFT'"));
    Log(Text("テーブル「master」を更新しました"));
    AlterMissing(QStringLiteral("timecard_legacy"),
                 {{P::akColumn, QStringLiteral("checkMode"),
                   QStringLiteral("ADD checkMode TINYINT AFTER shopDetails"), QString()}},
                 Text("テーブル「timecard_legacy」を更新しました"));
    ExecSQL(QStringLiteral("ALTER TABLE staff ADD attendanceCheckMode TINYINT AFTER suspended"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("timecard_legacy"), QStringLiteral("untilTime"))) {
    AlterMissing(QStringLiteral("schedule_legacy"),
                 {{P::akColumn, QStringLiteral("untilTime"),
                   QStringLiteral("ADD untilTime SMALLINT AFTER limitTime"), QString()}},
                 Text("テーブル「schedule_legacy」を更新しました"));
    ExecSQL(QStringLiteral("ALTER TABLE timecard_legacy ADD untilTime SMALLINT AFTER limitTime"));
    Log(Text("テーブル「timecard_legacy」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("timecard_legacy"), QStringLiteral("isHalf"))) {
    ExecSQL(QStringLiteral("ALTER TABLE timecard_legacy ADD isHalf TINYINT AFTER checkMode"));
    Log(Text("テーブル「timecard_legacy」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("defaultCapacity"))) {
    ExecSQL(QStringLiteral("ALTER TABLE staff ADD defaultCapacity TINYINT AFTER barcode"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("comment"))) {
    ExecSQL(QStringLiteral("ALTER TABLE staff ADD comment TEXT AFTER defaultCapacity"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("menu"), QStringLiteral("comment"))) {
    AlterMissing(QStringLiteral("slip_item"),
                 {{P::akIndex, QStringLiteral("idx_menuKey"),
                   QStringLiteral("ADD INDEX idx_menuKey(menuKey)"), QString()}},
                 Text("テーブル「slip_item」にインデックスを追加しました"));
    AlterMissing(QStringLiteral("menu"),
                 {{P::akColumn, QStringLiteral("comment"),
                   QStringLiteral("ADD comment TEXT AFTER subMenus"), QString()},
                  {P::akColumn, QStringLiteral("imageKey"),
                   QStringLiteral("ADD imageKey VARCHAR(50) AFTER subMenus"), QString()}},
                 Text("テーブル「menu」を拡張しました"));
  }
  if (!TableExists(QStringLiteral("schedule"))) {
    AlterMissing(QStringLiteral("shop"),
                 {{P::akColumn, QStringLiteral("defaultCapacity"),
                   QStringLiteral("ADD defaultCapacity TINYINT AFTER barcode"), QString()}},
                 Text("テーブル「shop」を拡張しました"));
    AlterMissing(QStringLiteral("device"),
                 {{P::akColumn, QStringLiteral("localSetting"),
                   QStringLiteral("ADD localSetting TEXT AFTER ScreenDpi"), QString()},
                  {P::akColumn, QStringLiteral("pelokVersionID"),
                   QStringLiteral("ADD pelokVersionID INTEGER AFTER ScreenDpi"), QString()},
                  {P::akColumnType, QStringLiteral("memory"),
                   QStringLiteral("CHANGE memory memory BIGINT"), QStringLiteral("BIGINT")}},
                 Text("テーブル「device」を拡張しました"), QStringLiteral(";"));
    CreateTable(QStringLiteral("schedule"));
    Log(Text("テーブル「schedule」を作成しました"));
  }
  if (!TableExists(QStringLiteral("workshop"))) {
    CreateTableIfMissing(QStringLiteral("workshop_detail"),
                         Text("テーブル「workshop_detail」を作成しました"));
    CorrectOnce(
        QStringLiteral(
            "UPDATE master SET param1=IF(param1=0, 1, param1 DIV 2) WHERE masterType='SHIFT'"),
        Text(ShiftParamsHalvedMessage));
    CreateTable(QStringLiteral("workshop"));
    Log(Text("テーブル「workshop」を作成しました"));
  }
  if (!FieldExists(QStringLiteral("workshop_detail"), QStringLiteral("exParam1"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE workshop_detail ADD exParam4 TEXT AFTER param4, ADD exParam3 TEXT AFTER "
        "param4, ADD exParam2 TEXT AFTER param4, ADD exParam1 TEXT AFTER param4"));
    Log(Text("テーブル「workshop_detail」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("employmentInsuranceCode"))) {
    ExecSQL(
        QStringLiteral("ALTER TABLE staff ADD employmentInsuranceRate DOUBLE AFTER myNumber, ADD "
                       "employmentInsuranceCode VARCHAR(100) AFTER myNumber"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("workshop"), QStringLiteral("shortName"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE workshop ADD shortName VARCHAR(50) AFTER name, ADD requestProgress TINYINT "
        "AFTER requestStatus, ADD requestMemo TEXT AFTER requestEnd"));
    Log(Text("テーブル「workshop」を拡張しました"));
  }
  if (!TableExists(QStringLiteral("backup_control"))) {
    // The time-card backup table: the columns of the time cards behind a backup number.
    // Copy and key change run apart, each when still missing.
    bool backupMade = false;
    if (!TableExists(QStringLiteral("timecard_legacy_backup"))) {
      ExecSQL(QStringLiteral("CREATE TABLE timecard_legacy_backup LIKE timecard_legacy"));
      backupMade = true;
    }
    if (!FieldExists(QStringLiteral("timecard_legacy_backup"), QStringLiteral("backupID"))) {
      ExecSQL(QStringLiteral(
          "ALTER TABLE timecard_legacy_backup DROP PRIMARY KEY, ADD backupID INTEGER FIRST, ADD "
          "PRIMARY KEY(backupID,companyID,shopID,staffKey,date)"));
      backupMade = true;
    }
    if (backupMade) Log(Text("テーブル「timecard_legacy_backup」を作成しました"));
    CreateTable(QStringLiteral("backup_control"));
    Log(Text("テーブル「backup_control」を作成しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("status"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE staff ADD enrolled TINYINT AFTER leaveDate, ADD status TINYINT AFTER "
        "leaveDate"));
    Log(Text("テーブル「staff」を拡張しました"));
  }
  if (!FieldExists(QStringLiteral("timecard_legacy"), QStringLiteral("tags"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE timecard_legacy ADD adjustedCount INTEGER AFTER isHalf, ADD tags TEXT AFTER "
        "isHalf"));
    Log(Text("テーブル「timecard_legacy」を更新しました"));
  }
  // A backup table copied before the time cards had these two columns cannot take a
  // backup ("SELECT <id>, timecard_legacy.*") until it has them too.
  if (TableExists(QStringLiteral("timecard_legacy_backup")) &&
      !FieldExists(QStringLiteral("timecard_legacy_backup"), QStringLiteral("tags"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE timecard_legacy_backup ADD adjustedCount INTEGER AFTER isHalf, ADD tags TEXT "
        "AFTER isHalf"));
    Log(Text("テーブル「timecard_legacy_backup」を更新しました"));
  }
  CreateTableIfMissing(QStringLiteral("timecard_adjust_log"),
                       Text("テーブル「timecard_adjust_log」を作成しました"));
  CreateTableIfMissing(QStringLiteral("slip_log"), Text("テーブル「slip_log」を作成しました"));
  if (!FieldExists(QStringLiteral("shop"), QStringLiteral("invoiceNo"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE shop ADD invoiceNo VARCHAR(50) AFTER barcode,ADD longitude DOUBLE AFTER "
        "defaultImageKey, ADD latitude DOUBLE AFTER defaultImageKey"));
    Log(Text("テーブル「shop」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("staff"), QStringLiteral("licenseDate"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE staff ADD managementDate DATE AFTER defaultImageKey, ADD licenseDate DATE "
        "AFTER defaultImageKey"));
    Log(Text("テーブル「staff」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("dealer"), QStringLiteral("invoiceNo"))) {
    ExecSQL(QStringLiteral("ALTER TABLE dealer ADD invoiceNo VARCHAR(50) AFTER barcode"));
    Log(Text("テーブル「dealer」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("slip_itemstaff"), QStringLiteral("count"))) {
    ExecSQL(QStringLiteral(
        "ALTER TABLE slip_itemstaff ADD menuCount INTEGER AFTER staffCount, ADD count FLOAT AFTER "
        "rate"));
    Log(Text("テーブル「slip_itemstaff」を更新しました"));
  }
  if (!FieldExists(QStringLiteral("shop"), QStringLiteral("nationalHolidayAsWeek"))) {
    ExecSQL(QStringLiteral("ALTER TABLE shop ADD nationalHolidayAsWeek TINYINT AFTER dailyDefs"));
    Log(Text("テーブル「shop」を更新しました"));
  }
  CreateTableIfMissing(QStringLiteral("timecard_legacy_log"),
                       Text("テーブル「timecard_legacy_log」を作成しました"));
  return upgraded;
}

}  // namespace pelok
