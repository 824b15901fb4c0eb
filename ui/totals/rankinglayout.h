#pragma once
// What the staff and shop rankings share: the shown-column flags (kept by each ranking as
// comma text of captions), the header's sort mark and the sort toggle.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QPalette;

namespace pelok {

class TQueryResult;
template <class TRow>
class TColumnTable;

class TExGrid;
struct TCellParam;

using TRankingFields = QList<QPair<QString, QString>>;

// Clears AGrid and lays out one column per field over the rows of ARanking, read at
// AIndexes (both outlive the columns): the first ATextColumns show the stored text, the
// others a rate ("RATE_" columns, already a percentage) or a grouped number, right-aligned.
// Column 0 (the row's icon) has no caption; two fixed columns.
TColumnTable<int> SetupRankingGrid(TExGrid& AGrid, const TRankingFields& AFields, int ATextColumns,
                                   const TQueryResult* ARanking, const QList<int>* AIndexes);
// Every caption's flag from the stored captions ADisplayCols (all shown when it is empty).
QMap<QString, bool> ReadRankingDisplay(const QString& ADisplayCols, const TRankingFields& AFields);
// From column 2 on: a flagged column (a missing flag counts as shown) is fitted to its texts
// between 83 and 160 pixels, the others are hidden.
void ApplyRankingDisplay(TExGrid& AGrid, const QMap<QString, bool>& AFlags);
// The list selection of the shown captions (ADisableNames stay chosen); on OK the flags
// follow the choice and ADisplayCols is the comma text to store. Whether the user chose.
bool SelectRankingFields(const TRankingFields& AFields, const QString& ADisableNames,
                         QMap<QString, bool>& AFlags, QString& ADisplayCols);
// The header cell of the sort column: the border colour and the arrow of the direction.
void RankingSortHeader(int ACol, int ASortCol, bool ASortDesc, const QPalette& APalette,
                       TCellParam& AParam);
// A click on header column ACol of AColumns: the same column reverses, another becomes the
// sort column, descending. Whether the order changed.
bool RankingHeaderClick(int ACol, int ARow, int AColumns, int& ASortCol, bool& ASortDesc);

}  // namespace pelok
