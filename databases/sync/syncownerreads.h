#pragma once
// How one side of a comparison reads the rows of one owner (this site's, or every other
// site's) in a table: along the primary key when they are most of the table, else through
// an index of updateKey, so that a site's comparison costs what the site owns and not what
// the table holds (a small site's rows among a chain's, or no other site's rows at all).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelok {

class TDatabase;

struct TSyncSide {
  // " FROM t FORCE INDEX(...) WHERE ", to be followed by the owner's condition.
  QString From;
  // The server's estimate of the owner's rows (the whole table's along the primary key).
  qint64 Rows = 0;
  bool Indexed = false;
};

// What one row of the server's plan (EXPLAIN's columns type, key and rows) says about a read:
// the indexes it reads (one, or the list of an index merge; none for the whole table) and the
// rows it expects there. A second index after "|" ("ref|filter", "range|filter") only filters
// the rows the first one finds, and "1 (8%)" is the rows read before that filter. Nothing
// where the row is not understood (a name that is no plain identifier, rows that are no
// number): the caller then reads along the primary key.
struct TSyncPlanRead {
  QStringList Indexes;
  qint64 Rows = 0;
};
std::optional<TSyncPlanRead> SyncReadPlanRow(const QString& AType, const QString& AKey,
                                             const QString& ARows);

// The read of the rows of each of ATables (a name and the engine's estimate of its rows) that
// AOwner (a condition on updateKey and updateTime) selects, chosen from the server's estimates:
// the index the server would take for AOwner when it selects at most a quarter of the table
// (each row is then looked up by its key, which costs about that much more than a row read in
// key order), else the primary key, also where the plan is not understood. One statement for
// every table, in the order of ATables.
QList<TSyncSide> SyncChooseSides(TDatabase& ADatabase, const QList<QPair<QString, qint64>>& ATables,
                                 const QString& AOwner);

}  // namespace pelok
