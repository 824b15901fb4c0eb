#pragma once
// The most derived database class, the one the main thread works through: besides every
// data operation of the chain it sets the session's SQL mode after connecting and brings
// an older company database to the current layout in place (the database carries no
// schema version; every step probes for what it changes).
// Bodies: pelokdatabase.cpp (the upgrade's steps are the table of upgradetables.cpp).

#include <QString>
#include <functional>
#include <future>
#include <memory>

#include "databases/slipdatabase.h"

namespace pelok {

struct TSchemaReading;
struct TUpgradeChange;
struct TUpgradeClause;
struct TUpgradeProbe;

// Progress of a single column change: the table, the column and the stage (10 before
// the statement is built, 20 right before it runs, 30 after it is logged).
using TCheckUpgradeProcessProc =
    std::function<void(const QString& ATable, const QString& AField, int AStage)>;

class TPelokDatabase : public TSlipDatabase {
 public:
  using TSlipDatabase::TSlipDatabase;

  // Strict transactional tables without engine substitution, kept across reconnections.
  // A server that refuses it leaves the session in its default mode.
  void Initialize();

  // Walks the upgrade's steps (databases/upgradetables.h) in order; each does its work only
  // when its probe finds the database older. True when one of the steps up to the slip item
  // tax columns changed the database. A failing statement raises EDatabaseError at once;
  // what was done stays done and the next run carries on from there.
  bool CheckUpgrade(const TCheckUpgradeProcessProc& AProcess = {});
  // Starts the reading of tables, columns and keys that CheckUpgrade begins with, on a
  // connection of its own, so that the caller's other work runs meanwhile; the next
  // CheckUpgrade takes it (and reads again itself when that reading failed).
  void PrefetchSchema();

  bool TableExists(const QString& ATableName);
  bool FieldExists(const QString& ATableName, const QString& AFieldName);
  // Whether an index of that name exists on the table.
  bool IndexExists(const QString& ATableName, const QString& AIndexName);
  // The column's type, in upper case, equals AType (AExact) or begins with it. Integer
  // display widths are ignored in the exact comparison, since servers differ in
  // reporting them ("int(11)" or "int").
  bool FieldTypeIs(const QString& ATableName, const QString& AFieldName, bool AExact,
                   const QString& AType);
  // Changes the column to AType unless it has that type already; true when changed.
  bool ChangeFieldType(const QString& ATableName, const QString& AFieldName,
                       const TCheckUpgradeProcessProc& AProcess, const QString& AType);
  // "ALTER TABLE <table>" CR LF AFields when the probe column AFieldName is missing;
  // true when it ran.
  bool AddFieldsIfMissing(const QString& ATableName, const QString& AFieldName,
                          const TCheckUpgradeProcessProc& AProcess, const QString& AFields);

  // The card print lines file that the upgrade moves into the settings: "card.txt" in the
  // program folder unless set otherwise.
  QString CardFileName() const;
  void SetCardFileName(const QString& AValue) { FCardFileName = AValue; }

 private:
  void Log(const QString& AMsg);
  // Whether the probe finds the database older; AChanged: whether an earlier counted step
  // made a change in this run.
  bool ProbeFinds(const TUpgradeProbe& AProbe, bool AChanged);
  bool ClauseMissing(const QString& ATableName, const TUpgradeClause& AClause);
  // Makes the change, or as much of it as its own probes find missing, and writes its log
  // line when it did anything.
  void RunChange(const TUpgradeChange& AChange);

  QString FCardFileName;
  // While CheckUpgrade walks steps that find nothing to do, the tables, columns and keys as
  // one query read them; empty otherwise, and the probes ask the server.
  std::shared_ptr<const TSchemaReading> FSchema;
  std::future<std::shared_ptr<const TSchemaReading>> FSchemaPrefetch;
};

}  // namespace pelok
