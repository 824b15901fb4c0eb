#include "databases/pelokdatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "databases/databasecreation.h"
#include "databases/upgradetables.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Notice level of the database log.
const int UpgradeLogLevel = 6;

const char* const StrictSessionSqlMode =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'";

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

// The tables of the database with their columns (by lower-case name: column names ignore
// case, as SHOW FIELDS ... LIKE does) and their keys (lower case, as Key_name= compares).
struct TSchemaReading {
  struct TColumn {
    QString Name;
    QString Type;
  };
  QSet<QString> Tables;
  QHash<QString, QHash<QString, TColumn>> Columns;
  QHash<QString, QSet<QString>> Indexes;

  // A table the reading does not know: the live probe answers, and raises for it as before.
  bool Knows(const QString& ATable) const { return Tables.contains(ATable); }
};

namespace {

// One round trip instead of one SHOW per probe: about sixty probes of a current database
// took 20 ms, this reading a few.
std::shared_ptr<const TSchemaReading> ReadSchema(TDatabase& ADatabase) {
  const TQueryResult rows = ADatabase.Select(QStringLiteral(
      "SELECT 'T', TABLE_NAME, NULL, NULL FROM information_schema.TABLES "
      "WHERE TABLE_SCHEMA=DATABASE() "
      "UNION ALL SELECT 'C', TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
      "WHERE TABLE_SCHEMA=DATABASE() "
      "UNION ALL SELECT 'I', TABLE_NAME, INDEX_NAME, NULL FROM information_schema.STATISTICS "
      "WHERE TABLE_SCHEMA=DATABASE()"));
  auto reading = std::make_shared<TSchemaReading>();
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const QString kind = rows.Value(i, 0).toString();
    const QString table = rows.Value(i, 1).toString();
    const QString name = rows.Value(i, 2).toString();
    if (kind == QLatin1String("T"))
      reading->Tables.insert(table);
    else if (kind == QLatin1String("C"))
      reading->Columns[table].insert(name.toLower(), {name, rows.Value(i, 3).toString()});
    else
      reading->Indexes[table].insert(name.toLower());
  }
  return reading;
}

}  // namespace

void TPelokDatabase::Initialize() {
  try {
    if (TConnection* connection = Connection())
      connection->SetSessionSqlMode(QString::fromLatin1(StrictSessionSqlMode));
  } catch (const std::exception&) {
    // The session keeps the server's default mode; nothing depends on the strict one.
  }
}

QString TPelokDatabase::CardFileName() const {
  return FCardFileName.isEmpty() ? ProgramFolder() + QStringLiteral("card.txt") : FCardFileName;
}

bool TPelokDatabase::TableExists(const QString& ATableName) {
  CheckName(ATableName);
  if (FSchema) return FSchema->Knows(ATableName);
  return !GetStringValue(QStringLiteral("SHOW TABLES LIKE ") + LikeName(ATableName)).isEmpty();
}

bool TPelokDatabase::FieldExists(const QString& ATableName, const QString& AFieldName) {
  CheckName(ATableName);
  CheckName(AFieldName);
  if (FSchema && FSchema->Knows(ATableName))
    return FSchema->Columns.value(ATableName).contains(AFieldName.toLower());
  return !GetStringValue(QStringLiteral("SHOW FIELDS FROM ") + ATableName +
                         QStringLiteral(" LIKE ") + LikeName(AFieldName))
              .isEmpty();
}

bool TPelokDatabase::IndexExists(const QString& ATableName, const QString& AIndexName) {
  CheckName(ATableName);
  if (FSchema && FSchema->Knows(ATableName))
    return FSchema->Indexes.value(ATableName).contains(AIndexName.toLower());
  return Select(QStringLiteral("SHOW INDEX FROM ") + ATableName +
                QStringLiteral(" WHERE Key_name=") + sql_param(AIndexName))
             .RecordCount() > 0;
}

bool TPelokDatabase::FieldTypeIs(const QString& ATableName, const QString& AFieldName, bool AExact,
                                 const QString& AType) {
  CheckName(ATableName);
  CheckName(AFieldName);
  QString field, type;
  if (FSchema && FSchema->Knows(ATableName)) {
    const auto columns = FSchema->Columns.constFind(ATableName);
    if (columns == FSchema->Columns.constEnd()) return false;
    const auto column = columns->constFind(AFieldName.toLower());
    if (column == columns->constEnd()) return false;
    field = column->Name;
    type = column->Type;
  } else {
    const TQueryResult fields = Select(QStringLiteral("SHOW FIELDS FROM ") + ATableName +
                                       QStringLiteral(" LIKE ") + LikeName(AFieldName));
    if (fields.RecordCount() == 0) return false;
    field = fields.Value(0, QStringLiteral("Field")).toString();
    type = fields.Value(0, QStringLiteral("Type")).toString();
  }
  if (field != AFieldName) return false;
  const QString actual = AsciiUpper(type);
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

bool TPelokDatabase::ProbeFinds(const TUpgradeProbe& AProbe, bool AChanged) {
  switch (AProbe.Kind) {
    case upNoTable:
      return !TableExists(AProbe.Table);
    case upNoColumn:
      return !FieldExists(AProbe.Table, AProbe.Name);
    case upNoColumnOfTable:
      return TableExists(AProbe.Table) && !FieldExists(AProbe.Table, AProbe.Name);
    case upOtherType:
      return !FieldTypeIs(AProbe.Table, AProbe.Name, true, AProbe.Type);
    case upNoIndex:
      return !IndexExists(AProbe.Table, AProbe.Name);
    case upEarlierChange:
      return AChanged;
  }
  return true;
}

bool TPelokDatabase::ClauseMissing(const QString& ATableName, const TUpgradeClause& AClause) {
  switch (AClause.Kind) {
    case ucColumn:
      return !FieldExists(ATableName, AClause.Name);
    case ucIndex:
      return !IndexExists(ATableName, AClause.Name);
    case ucType:
      return !FieldTypeIs(ATableName, AClause.Name, false, AClause.Definition);
    case ucKey:
      break;
  }
  return false;
}

void TPelokDatabase::RunChange(const TUpgradeChange& AChange) {
  switch (AChange.Kind) {
    case ukCreate:
      if (TableExists(AChange.Table)) return;
      ExecSQL(UpgradeTableStatement(AChange.Table));
      break;
    case ukAlter:
    case ukAlterMissing: {
      const bool all = AChange.Kind == ukAlter;
      QStringList clauses;
      bool missing = false;
      for (const TUpgradeClause& clause : AChange.Clauses) {
        if (all || clause.Kind == ucKey) {
          clauses.append(clause.Text());
        } else if (ClauseMissing(AChange.Table, clause)) {
          clauses.append(clause.Text());
          missing = true;
        }
      }
      if (!all && !missing) return;
      ExecSQL(QStringLiteral("ALTER TABLE ") + AChange.Table + QLatin1Char(' ') +
              clauses.join(QStringLiteral(", ")));
      break;
    }
    case ukStatements:
      for (const QString& statement : AChange.Statements) ExecSQL(statement);
      break;
    case ukOnce:
      // Data corrections that must run exactly once (halving the shift masters' param1, the
      // menus' tax rates recovered from their prices) cannot be marked done by the schema: a
      // CREATE or ALTER commits on its own, before or after. So the correction and its log
      // row are committed together and the log row is the mark: when the step's DDL fails
      // afterwards, the next run completes it without correcting twice.
      if (GetIntValue(QStringLiteral("SELECT COUNT(*) FROM log WHERE message=") +
                      sql_param(AChange.Log)) > 0)
        return;
      RunInTransaction([&] {
        for (const QString& statement : AChange.Statements) ExecSQL(statement);
        Log(AChange.Log);
      });
      return;
    case ukCode:
      if (!AChange.Code(*this)) return;
      break;
  }
  if (!AChange.Log.isEmpty()) Log(AChange.Log);
}

void TPelokDatabase::PrefetchSchema() {
  FSchemaPrefetch = std::async(std::launch::async, [params = Params()] {
    TDatabase database(params);
    return ReadSchema(database);
  });
}

bool TPelokDatabase::CheckUpgrade(const TCheckUpgradeProcessProc& AProcess) {
  // Accepted for callers that show progress; the steps themselves report none.
  (void)AProcess;
  // A current database (every start) has every probe answered from one reading; from the
  // first step that changes something on, the probes ask the server, which then knows
  // what the step did.
  struct TForget {
    std::shared_ptr<const TSchemaReading>& Schema;
    ~TForget() { Schema.reset(); }
  } forget{FSchema};
  if (FSchemaPrefetch.valid()) {
    try {
      FSchema = FSchemaPrefetch.get();
    } catch (const std::exception&) {
      // Its connection failed: this one reads.
      FSchema.reset();
    }
  }
  if (!FSchema) FSchema = ReadSchema(*this);
  // A database every probe finds current needs no lock: a step's probe looks at what the
  // step makes last, so one that another workstation is bringing up never reads as current.
  // The first step with work takes the database's creation lock (waiting for another
  // workstation's creation or upgrade to end) and the walk begins again on a new reading,
  // which then shows what that workstation did.
  struct TUpgradeLock {
    TPelokDatabase& Database;
    QString Name;
    bool Held = false;
    ~TUpgradeLock() {
      try {
        if (Held) Database.ReleaseLock(Name);
      } catch (const std::exception&) {
        // A link that broke has released the lock with its session.
      }
    }
  } lock{*this, CreationLockName(Connection() ? Connection()->DatabaseName() : Params().Database)};
  const QList<TUpgradeStep> steps = UpgradeSteps();
  bool changed = false;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const TUpgradeStep& step = steps[i];
    const bool due =
        std::any_of(step.Probes.begin(), step.Probes.end(),
                    [&](const TUpgradeProbe& probe) { return ProbeFinds(probe, changed); });
    if (!due) continue;
    if (!lock.Held) {
      if (!GetLock(lock.Name, CreationLockSeconds))
        throw EApplicationError(
            QStringLiteral("他の端末がデータベースを更新しているため、待ちきれませんでした。"
                           "しばらくしてからもう一度起動してください"));
      lock.Held = true;
      FSchema = ReadSchema(*this);
      i = -1;
      continue;
    }
    FSchema.reset();
    for (const TUpgradeChange& change : step.Changes) RunChange(change);
    if (step.Counts) changed = true;
  }
  return changed;
}

}  // namespace pelok
