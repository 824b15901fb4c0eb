/*
 * Writes grids to CSV files and prints a grid page by page. Exporting runs from the file dialog
 * through SaveGridCsv, which turns a failed write into an exception. A print job starts with Begin
 * or BeginCopied, which store the grid and the page count, then calls the matching page method
 * with rising indexes until it returns true, and finishes with End. The presence of FPageGrid
 * tells the two kinds of job apart.
 */
#include "ui/controls/gridoutput.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "lib/errors.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exportfiledialog.h"

namespace pelok {

QStringList CsvFileFilters() {
  return {QStringLiteral("CSV (*.csv)"), QStringLiteral("テキストファイル (*.txt)"),
          QStringLiteral("全て (*.*)")};
}

void SaveGridCsv(TExGrid& AGrid, const QString& AFileName, bool AIncludeFixedRow) {
  if (!AGrid.SaveToCSVFile(AFileName, AIncludeFixedRow))
    throw EInOutError(QStringLiteral("ファイルの保存に失敗しました\r\n") + AFileName);
}

// With index 1, "list.csv" becomes "list_2.csv". In "D:\v1.2\list" the last dot stands before the
// last backslash, so it belongs to the folder and the result is "D:\v1.2\list_2". A separator or
// dot that is not found counts as -1, so a plain name without a dot has no extension.
QString NumberedCsvFileName(const QString& AFileName, int AIndex) {
  if (AIndex == 0) return AFileName;
  const int slash = int(
      std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\'))));
  const int dot = int(AFileName.lastIndexOf(QLatin1Char('.')));
  const bool hasExtension = dot > slash;
  const QString stem = hasExtension ? AFileName.left(dot) : AFileName;
  const QString extension = hasExtension ? AFileName.mid(dot) : QString();
  return stem + QLatin1Char('_') + QString::number(AIndex + 1) + extension;
}

// Files written before a failure stay on disk.
void SaveGridsCsv(const QList<TExGrid*>& AGrids, const QString& AFileName) {
  for (int i = 0; i < AGrids.size(); ++i)
    SaveGridCsv(*AGrids[i], NumberedCsvFileName(AFileName, i));
}

bool ExportGridCsv(QWidget* AParent, TExGrid& AGrid, const QString& AProposedName,
                   const QStringList& AFilters) {
  QString fileName;
  // Cancelling leaves before anything is written. On success the fixed row is included, by
  // SaveGridCsv's default.
  if (!ChooseExportFile(AParent, AProposedName, AFilters, fileName)) return false;
  SaveGridCsv(AGrid, fileName);
  return true;
}

namespace {

// Rows per printed page and pages, counting rows as Draw does (height + line) under a
// title and a page number line. Each page holds at least the header and one data row.
void CountCopiedRows(const TExGrid& AGrid, int APageHeight, int ATitleHeight, int& ARows,
                     int& APages) {
  const int rowCount = AGrid.RowCount();
  const int line = AGrid.GridLineWidth();
  ARows = rowCount;
  APages = 1;
  // Starts with the room of two title lines and the top grid line. Rows of height 0 add nothing
  // below, not even their line.
  int height = 2 * ATitleHeight + line;
  int taken = 0;
  for (int row = 0; row < rowCount; ++row) {
    if (AGrid.RowHeights(row) > 0) height += AGrid.RowHeights(row) + line;
    if (height >= APageHeight) {
      taken = row + 1;
      break;
    }
  }
  if (taken == 0) return;  // every row fits on one page
  // taken counts the row that no longer fits, so one is taken off for it and another to leave room
  // for the page number. The result is held to at least 2, header plus one data row, but not above
  // the grid's own count.
  ARows = taken - 1;
  if (ARows > 1) --ARows;
  ARows = std::min(std::max(ARows, 2), rowCount);
  // The header repeats, so a page carries ARows - 1 data rows and the division rounds up. Ten rows
  // at 5 per page give (9 + 5 - 2) / 4 = 3 pages. The ARows > 1 test avoids dividing by zero for a
  // grid of a single row.
  if (ARows > 1) APages = (rowCount - 1 + ARows - 2) / (ARows - 1);
  APages = std::max(APages, 1);
}

}  // namespace

// Defined here, where TExGrid is a complete type, because the unique_ptr member needs that to
// delete its grid.
TGridPrint::TGridPrint() = default;
TGridPrint::~TGridPrint() = default;

// A grid 900 wide with default columns of 60 turns a page of 800 x 1100 into 960 x 1320. A page
// that is wide enough, or has no positive width to divide by, comes back unchanged.
QSize TGridPrint::FitPage(const TExGrid& AGrid, const QSize& APage) {
  const int total = AGrid.TotalGridWidth();
  if (APage.width() <= 0 || APage.width() >= total) return APage;
  const int width = total + AGrid.DefaultColWidth();
  return {width, int(std::lround(double(APage.height()) * width / APage.width()))};
}

int TGridPrint::Begin(TExGrid& AGrid, const QSize& APage, int ATop) {
  // Ends a job still running first, since End needs the old FGrid to clear that grid's pages.
  End();
  FPageCount = 0;
  FRowsPerPage = 0;
  FGrid = &AGrid;
  FTop = ATop;
  FPageCount = AGrid.BuildPrintPages(QRect(QPoint(0, 0), APage), ATop);
  FRowsPerPage = AGrid.PrintRowsPerPage();
  return FPageCount;
}

QString TGridPrint::Notice(const QString& ATitle) const {
  return ATitle + QStringLiteral(" 印刷 ページ数:") + QString::number(FPageCount) +
         QStringLiteral("  1ページの行数:") + QString::number(RowsPerPage());
}

int TGridPrint::BeginCopied(TExGrid& AGrid, const QSize& APage, int ATitleHeight) {
  End();
  FGrid = &AGrid;
  CountCopiedRows(AGrid, APage.height(), ATitleHeight, FRowsPerPage, FPageCount);
  // The page grid takes over the source's settings and is reused for each page; PrintCopiedPage
  // resizes it and fills it again.
  FPageGrid = std::make_unique<TExGrid>();
  AGrid.AssignGridSetting(FPageGrid.get(), true);
  FPageGrid->SetRowCount(FRowsPerPage);
  FPageGrid->SetIsPrinting(true);
  return FPageCount;
}

bool TGridPrint::PrintCopiedPage(QPainter& APainter, int AIndex, int ATop) {
  // FGrid is a QPointer and turns null if the grid is destroyed during the job. Returning true
  // then stops the caller's page loop.
  if (!FGrid || !FPageGrid) return true;
  TExGrid& grid = *FGrid;
  TExGrid& page = *FPageGrid;
  const int rows = FRowsPerPage;
  const int last = grid.RowCount() - 1;
  int start = 0, end = -1;
  if (AIndex == 0) {
    end = std::min(rows - 1, last);
  } else {
    // Page 0 takes rows 0 to rows - 1, header included; later pages take rows - 1 data rows each.
    // With 5 rows per page and 10 rows in the grid, the pages hold rows 0-4, 5-8 and 9.
    start = (rows - 1) * AIndex + 1;
    end = std::min(start + rows - 2, last);
  }
  // Only rows the grid has: the last page is as long as what is left.
  const int header = AIndex == 0 ? 0 : 1;
  const int count = std::max(end - start + 1, 0);
  page.SetRowCount(header + count);
  if (count > 0) grid.CopyRows(&page, start, end, AIndex == 0);
  // On later pages row 0 of the page grid is the repeated header, so the copied rows get their
  // heights from row 1 on.
  if (header) page.SetRowHeights(0, grid.RowHeights(0));
  for (int i = 0; i < count; ++i) page.SetRowHeights(header + i, grid.RowHeights(start + i));

  QRect covered = page.Draw(APainter, 0, ATop);
  if (FPageCount > 1) {
    // The painter is shared with the caller, so its font is put back after the number. A QFont is
    // sized either in points or in pixels and reports -1 for the other, hence the two branches.
    const QFont saved = APainter.font();
    QFont small = saved;
    if (small.pointSizeF() > 0)
      small.setPointSizeF(small.pointSizeF() - 2);
    else if (small.pixelSize() > 0)
      small.setPixelSize(std::max(small.pixelSize() - 3, 1));
    APainter.setFont(small);
    const QFontMetrics metrics = APainter.fontMetrics();
    const QString text = QString::number(AIndex + 1) + QStringLiteral("ページ");
    // The number ends one space's width inside the right edge of the drawn rows. drawText takes a
    // baseline, so the ascent is added to place the text below them.
    const int right = covered.right() + 1 - metrics.horizontalAdvance(QLatin1Char(' '));
    APainter.drawText(right - metrics.horizontalAdvance(text),
                      covered.bottom() + 1 + 2 + metrics.ascent(), text);
    APainter.setFont(saved);
  }
  return AIndex >= FPageCount - 1;
}

bool TGridPrint::PrintPage(QPainter& APainter, int AIndex, const QString& ATitle,
                           const QRect& APrintRect) {
  APainter.drawText(0, APainter.fontMetrics().ascent(), ATitle);
  TExGrid* page = FGrid ? FGrid->GetPrintPages(AIndex) : nullptr;
  // No page for this index, or no grid any more, reports the job as done.
  if (!page) return true;
  page->Draw(APainter, 0, FTop);
  if (FPageCount > 1) {
    const QFont saved = APainter.font();
    QFont small = saved;
    small.setPointSize(std::max(1, small.pointSize() - 2));
    APainter.setFont(small);
    const QString number = QString::number(AIndex + 1) + QStringLiteral("ページ");
    const QFontMetrics metrics = APainter.fontMetrics();
    APainter.drawText(APrintRect.right() - metrics.horizontalAdvance(number),
                      APrintRect.bottom() - metrics.descent(), number);
    APainter.setFont(saved);
  }
  return AIndex + 1 >= FPageCount;
}

// A copied job only frees its page grid; otherwise the source grid drops its print pages. A second
// call does nothing, as both pointers are then null.
void TGridPrint::End() {
  if (FPageGrid)
    FPageGrid.reset();
  else if (FGrid)
    FGrid->ClearPrintPages();
  FGrid = nullptr;
}

}  // namespace pelok
