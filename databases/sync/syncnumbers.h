#pragma once
// The numbers a site handed out, kept where no restore of its database takes them back. A
// number is drawn as the largest of its series plus one (TNumberDraw); a site restored
// together with the central, whose later rows another shop still holds while it is closed,
// would draw those numbers again. So the tool notes the highest number of each series among
// the rows it sends to the central (the PC's state file, TSyncSeenCount; a file that kept none
// yet learns them from the site's rows while the site is in step), and when a restore
// ends with writes found nowhere the site's database gets them back as floors: a setting row
// per series (section SyncNumber, held for no company and without stamps, so no copy reads
// it), below which no number of the series is drawn again.

#include <QHash>
#include <QString>
#include <QStringList>

namespace pelok {

class TDatabase;
class TQueryResult;

// The name of a series' floor: its table and the scope of its draw (TNumberDraw::Scope).
QString SyncNumberName(const QString& ATable, const QString& AScope);
// A statement's expression for the floor of ATable's series in AScope (NULL: none).
QString SyncNumberFloorSql(const QString& ATable, const QString& AScope);
// Raises ANumbers, by series name, to the highest number among ARows of ATable.
void SyncNoteNumbers(const QString& ATable, const TQueryResult& ARows,
                     QHash<QString, qint64>& ANumbers);
// The highest numbers by series among AUpdateKey's rows of ATables in ALocal: what a site in
// step has sent, for a state file that kept none yet (an installation of before). A table
// that cannot be read is left out.
QHash<QString, qint64> SyncReadNumbers(TDatabase& ALocal, const QStringList& ATables,
                                       const QString& AUpdateKey);
// Raises the floors of ALocal to ANumbers (none is lowered).
void SyncRaiseNumberFloors(TDatabase& ALocal, const QHash<QString, qint64>& ANumbers);

}  // namespace pelok
