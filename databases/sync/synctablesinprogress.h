#pragma once
// The tables of a step of the synchronisation tool or the main program that may take several
// passes over every table (a take-back, a give-back).

#include <QSet>
#include <QString>
#include <QStringList>

namespace pelok {

// A step over every table that may take several passes (a take-back, a give-back): the tables
// not yet done and the rows moved so far.
class TSyncTablesInProgress {
 public:
  void Begin(const QStringList& ATables);
  void Done(const QString& ATable) { FPending.remove(ATable); }
  void Add(qint64 ARows) { FRows += ARows; }
  void End();
  bool Active() const { return FActive; }
  bool Pending(const QString& ATable) const { return FPending.contains(ATable); }
  // Every table done; the step may still have its marks to write.
  bool AllDone() const { return FActive && FPending.isEmpty(); }
  QStringList PendingTables() const;
  qint64 Rows() const { return FRows; }

 private:
  bool FActive = false;
  QSet<QString> FPending;
  qint64 FRows = 0;
};

}  // namespace pelok
