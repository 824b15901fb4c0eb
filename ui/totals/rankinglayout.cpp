/*
 * Lays out, shows, hides and sorts the columns of a ranking grid without keeping any state of its
 * own. The caller owns the fields, flags, sort column and result, and passes them in on each call.
 * Fields and grid columns share the same positions, while flags and stored choices go by caption,
 * so captions must be distinct and free of commas.
 */
#include "ui/totals/rankinglayout.h"

#include <QPalette>

#include "databases/queryresult.h"
#include "lib/formats.h"
#include "ui/common/commondialog.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

TColumnTable<int> SetupRankingGrid(TExGrid& AGrid, const TRankingFields& AFields, int ATextColumns,
                                   const TQueryResult* ARanking, const QList<int>* AIndexes) {
  TColumnTable<int> columns;
  for (int col = 0; col < AFields.size(); ++col) {
    TColumnTable<int>::TTextFunc text;
    // The functions read through the pointers when a cell is drawn, so a new result needs no new
    // columns, but AIndexes must hold an entry for each field by then.
    if (col < ATextColumns)
      text = [ARanking, AIndexes, col](int ARow) { return ARanking->Text(ARow, (*AIndexes)[col]); };
    else if (AFields[col].second.contains(QLatin1String("RATE_")))
      text = [ARanking, AIndexes, col](int ARow) {
        // The value is already a percentage: 12.3 shows as 12.3%, not 1230%.
        return FormatFloat(QStringLiteral("0.#%"), ARanking->Double(ARow, (*AIndexes)[col]));
      };
    else
      text = [ARanking, AIndexes, col](int ARow) {
        return FormatFloat(QStringLiteral(",0"), double(ARanking->Int64(ARow, (*AIndexes)[col])));
      };
    columns.AddText(col == 0 ? QString() : AFields[col].first,
                    col == 0   ? 28
                    : col == 1 ? 100
                               : 80,
                    std::move(text), col >= ATextColumns ? taRightJustify : taLeftJustify);
  }
  AGrid.Clear(false);
  AGrid.SetDefaultColWidth(80);
  AGrid.SetRowCount(2);
  columns.SetupGrid(AGrid);
  AGrid.SetFixedCols(2);
  return columns;
}

QMap<QString, bool> ReadRankingDisplay(const QString& ADisplayCols, const TRankingFields& AFields) {
  // Skipping empty parts turns an empty text into an empty list, which the flags below take as
  // everything shown.
  const QStringList shown = ADisplayCols.split(QLatin1Char(','), Qt::SkipEmptyParts);
  QMap<QString, bool> flags;
  for (const auto& field : AFields)
    flags.insert(field.first, shown.isEmpty() || shown.contains(field.first));
  return flags;
}

// Flags are found by header text, so the grid must be set up first. Columns 0 and 1 keep their
// widths.
void ApplyRankingDisplay(TExGrid& AGrid, const QMap<QString, bool>& AFlags) {
  for (int col = 2; col < AGrid.ColCount(); ++col) {
    if (AFlags.value(AGrid.Cells(col, 0), true))
      AGrid.AutoColumnWidth(true, col, 83, 160, true);
    else
      AGrid.SetColWidths(col, -1);
  }
}

bool SelectRankingFields(const TRankingFields& AFields, const QString& ADisableNames,
                         QMap<QString, bool>& AFlags, QString& ADisplayCols) {
  QStringList all;
  QStringList selected;
  for (const auto& field : AFields) {
    all << field.first;
    if (AFlags.value(field.first, true)) selected << field.first;
  }
  TListSelectParam param;
  param.Caption = QStringLiteral("ランキングに表示する項目を選択してください");
  param.ColumnCount = 3;
  param.DisplayNames = all.join(QLatin1Char(','));
  param.SelectedNames = selected.join(QLatin1Char(','));
  param.DisableNames = ADisableNames;
  // Cancelling leaves both AFlags and ADisplayCols as they were.
  if (!TCommonDlg::ExecuteListSelection(param)) return false;
  const QStringList chosen = param.SelectedNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& caption : all) AFlags[caption] = chosen.contains(caption);
  ADisplayCols = chosen.join(QLatin1Char(','));
  return true;
}

void RankingSortHeader(int ACol, int ASortCol, bool ASortDesc, const QPalette& APalette,
                       TCellParam& AParam) {
  // Column 0 gets no mark even when it is the sort column.
  if (ACol != ASortCol || ACol <= 0) return;
  AParam.BackColor = APalette.color(QPalette::Mid);
  if (ResourceModule())
    AParam.ImageIndex = ResourceModule()->ImageIndex(
        ASortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"), 18);
}

// Sorted by column 3 descending, a click on 3 gives ascending and a click on 5 then gives 5
// descending. False tells the caller not to reload.
bool RankingHeaderClick(int ACol, int ARow, int AColumns, int& ASortCol, bool& ASortDesc) {
  if (ARow != 0 || ACol < 0 || ACol >= AColumns) return false;
  if (ACol == ASortCol) {
    ASortDesc = !ASortDesc;
  } else {
    ASortCol = ACol;
    ASortDesc = true;
  }
  return true;
}

}  // namespace pelok
