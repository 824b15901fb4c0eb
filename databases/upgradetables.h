#pragma once
// The in-place upgrade of a company database, written as data: the steps that
// TPelokDatabase::CheckUpgrade walks in order. The database carries no schema version, so
// every step has a probe that tells whether the database is older, and changes that bring
// it on, each with the line it writes to the database log.
//
// How a step is made safe to repeat: the change its probe looks at comes last, and the
// changes before it are guarded by probes of their own (a table created only when missing,
// an ALTER built only from what the table lacks, a correction that runs only when its log
// line is missing). A run that fails half way leaves the probe still finding the database
// older, and the next run completes the step without doing anything twice.
//
// A table the upgrade creates starts from its file upgrade_<table>.sql in databases/schema
// (the layout it was introduced with); later steps add what came since, so that an upgraded
// table ends up like the one a fresh database gets from the company_*.sql files.

#include <QList>
#include <QString>
#include <QStringList>

namespace pelok {

class TPelokDatabase;

// What a probe asks; it "finds the database older" when the answer is yes.
enum TUpgradeProbeKind {
  upNoTable,          // Table is missing
  upNoColumn,         // Table lacks the column Name
  upNoColumnOfTable,  // Table exists and lacks the column Name
  upOtherType,        // the column Name of Table is not exactly of the type Type
  upNoIndex,          // Table lacks the index Name
  upEarlierChange,    // an earlier step that counts for the result made a change in this run
};

struct TUpgradeProbe {
  TUpgradeProbeKind Kind;
  QString Table;
  QString Name;
  QString Type;
};

// One clause of an ALTER TABLE statement.
enum TUpgradeClauseKind {
  ucColumn,  // "ADD <Name> <Definition>"; missing while the table lacks the column
  ucIndex,   // "ADD INDEX <Name><Definition>"; missing while the table lacks the index
  ucType,    // "CHANGE <Name> <Name> <Definition>"; missing while the column's type does not
             // begin with Definition. Was: the type of older databases.
  ucKey,     // Definition as it stands (a key change); it has no probe of its own
};

struct TUpgradeClause {
  TUpgradeClauseKind Kind;
  QString Name;
  QString Definition;
  QString Was;

  QString Text() const;
};

enum TUpgradeChangeKind {
  ukCreate,        // upgrade_<Table>.sql, when Table is missing
  ukAlter,         // "ALTER TABLE <Table>" with every clause
  ukAlterMissing,  // "ALTER TABLE <Table>" with the clauses the table lacks (key clauses go
                   // along with them); nothing when it lacks none. A clause added alone keeps
                   // its own AFTER column, so several clauses placed after the same column
                   // only come out in the usual order when all of them are added.
  ukStatements,    // Statements, one after the other
  ukOnce,          // Statements and the log line in one transaction, unless the log holds the
                   // line already: a correction that must never run twice
  ukCode,          // Code; its log line only when it returns true (it found work to do)
};

struct TUpgradeChange {
  TUpgradeChangeKind Kind;
  QString Table;
  QList<TUpgradeClause> Clauses;
  QStringList Statements;
  bool (*Code)(TPelokDatabase& ADatabase) = nullptr;
  // The line written to the database log after the change; none when empty. A guarded
  // change that finds nothing to do writes none either.
  QString Log;
};

struct TUpgradeStep {
  // The step is due when one of them finds the database older (asked in order, up to the
  // first that does).
  QList<TUpgradeProbe> Probes;
  QList<TUpgradeChange> Changes;
  // Whether the step, when due, makes CheckUpgrade return true.
  bool Counts;
};

// Every step, in the order they run. Made at each call: the list is read once a start and
// is not kept for the rest of the program's run.
QList<TUpgradeStep> UpgradeSteps();

// The CREATE TABLE statement of a table the upgrade creates (its upgrade_<table>.sql).
// EApplicationError for any other name.
QString UpgradeTableStatement(const QString& ATableName);

}  // namespace pelok
