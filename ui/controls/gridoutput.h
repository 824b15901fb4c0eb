#pragma once
// The CSV export and the printed pages of a list grid, one way for every list: the export
// runs the save dialog of the exports (ChooseExportFile) and writes the grid's CSV file
// (CP932, CR LF, the shown cells); the pages are the grid's print pages drawn under a title
// by the screen's print job, which goes through the printer layer.

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QRect;
class QWidget;

namespace pelok {

class TExGrid;

// The file types the list exports offer: CSV, text, any file.
QStringList CsvFileFilters();
// Writes AGrid's CSV file; EInOutError naming the file when it cannot be written.
void SaveGridCsv(TExGrid& AGrid, const QString& AFileName, bool AIncludeFixedRow = true);
// The file of grid AIndex (from 0) when one export writes several grids: AFileName itself
// for the first, then "_2", "_3", ... before the extension (what follows the last dot of
// the name, not of a folder).
QString NumberedCsvFileName(const QString& AFileName, int AIndex);
// Writes each grid to its numbered file, in order; stops at the first that cannot be
// written with SaveGridCsv's EInOutError naming it.
void SaveGridsCsv(const QList<TExGrid*>& AGrids, const QString& AFileName);
// The save dialog on AProposedName (the file name is made safe there), then SaveGridCsv.
// False when the user cancelled.
bool ExportGridCsv(QWidget* AParent, TExGrid& AGrid, const QString& AProposedName,
                   const QStringList& AFilters = CsvFileFilters());

// A list grid printed page by page under a title, one part for both list bases. A screen
// calls it from its print job's steps, in one of two layouts:
// - Begin/PrintPage (the list screens): the grid's own print pages, each repeating the
//   header row and taking the rows that fit, the title line drawn here; with more than one
//   page each carries its number at the bottom right of the print rectangle;
// - BeginCopied/PrintCopiedPage (the totals screens): the rows copied page by page into a
//   page grid of the same columns under the screen's own title, the first page from the
//   header, the next ones repeating it; with more than one page the number stands below the
//   rows at their right.
class TGridPrint {
 public:
  TGridPrint();
  ~TGridPrint();
  TGridPrint(const TGridPrint&) = delete;
  TGridPrint& operator=(const TGridPrint&) = delete;

  // A page narrower than the grid is widened to the grid plus one default column, keeping
  // its proportions.
  static QSize FitPage(const TExGrid& AGrid, const QSize& APage);
  // Deals AGrid's rows out to pages of APage below ATop (the title's room); the page count.
  int Begin(TExGrid& AGrid, const QSize& APage, int ATop);
  // Page AIndex at the top left of APainter: the title, the rows from the top Begin was
  // given, the page number at the bottom right of APrintRect. True after the last page.
  bool PrintPage(QPainter& APainter, int AIndex, const QString& ATitle, const QRect& APrintRect);
  // Counts the rows of a page of height APageHeight under a title of two lines of
  // ATitleHeight (each page holds the header and at least one data row) and makes the
  // page grid; the page count.
  int BeginCopied(TExGrid& AGrid, const QSize& APage, int ATitleHeight);
  // Page AIndex: its rows copied into the page grid and drawn from ATop (below the title
  // the screen drew). True after the last page.
  bool PrintCopiedPage(QPainter& APainter, int AIndex, int ATop);
  // Frees the page grid or the grid's print pages; the figures of the job stay.
  void End();
  // The pages and the rows of each page (the header row included) of the running or the
  // last job.
  int PageCount() const { return FPageCount; }
  int RowsPerPage() const { return FRowsPerPage; }
  // The page grid of BeginCopied while a job runs (without parent: never shown nor
  // exported); nullptr otherwise.
  TExGrid* PageGrid() const { return FPageGrid.get(); }
  // The local log's line of a job of the screen titled ATitle.
  QString Notice(const QString& ATitle) const;

 private:
  QPointer<TExGrid> FGrid;
  std::unique_ptr<TExGrid> FPageGrid;
  int FTop = 0;
  int FPageCount = 0;
  int FRowsPerPage = 0;
};

}  // namespace pelok
