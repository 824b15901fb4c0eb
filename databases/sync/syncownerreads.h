#pragma once
// How one side of a comparison reads the rows of one owner (this site's, or every other
// site's) in a table: along the primary key when they are most of the table, else through
// an index of updateKey, so that a site's comparison costs what the site owns and not what
// the table holds (a small site's rows among a chain's, or no other site's rows at all).

#include <QList>
#include <QPair>
#include <QString>

namespace pelok {

class TDatabase;

struct TSyncSide {
  // " FROM t FORCE INDEX(...) WHERE ", to be followed by the owner's condition.
  QString From;
  // The server's estimate of the owner's rows (the whole table's along the primary key).
  qint64 Rows = 0;
  bool Indexed = false;
};

// The read of the rows of each of ATables (a name and the engine's estimate of its rows) that
// AOwner (a condition on updateKey and updateTime) selects, chosen from the server's estimates:
// the index the server would take for AOwner when it selects at most a quarter of the table
// (each row is then looked up by its key, which costs about that much more than a row read in
// key order), else the primary key. One statement for every table, in the order of ATables.
QList<TSyncSide> SyncChooseSides(TDatabase& ADatabase, const QList<QPair<QString, qint64>>& ATables,
                                 const QString& AOwner);

}  // namespace pelok
