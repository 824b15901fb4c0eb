#pragma once
// The CSV export and the printed pages of a list grid, one way for every list: the export
// runs the save dialog of the exports (ChooseExportFile) and writes the grid's CSV file
// (CP932, CR LF, the shown cells); the pages are the grid's print pages drawn under a title
// by the screen's print job, which goes through the printer layer.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;
class QWidget;

namespace pelok {

class TExGrid;

// The file types the list exports offer: CSV, text, any file.
QStringList CsvFileFilters();
// Writes AGrid's CSV file; EInOutError naming the file when it cannot be written.
void SaveGridCsv(TExGrid& AGrid, const QString& AFileName, bool AIncludeFixedRow = true);
// The save dialog on AProposedName (the file name is made safe there), then SaveGridCsv.
// False when the user cancelled.
bool ExportGridCsv(QWidget* AParent, TExGrid& AGrid, const QString& AProposedName,
                   const QStringList& AFilters = CsvFileFilters());

// A list grid printed page by page under a title line: each page repeats the header row and
// takes the rows that fit; with more than one page each carries its number at the bottom
// right of the print rectangle. A screen calls it from its print job's steps.
class TGridPrint {
 public:
  // A page narrower than the grid is widened to the grid plus one default column, keeping
  // its proportions.
  static QSize FitPage(const TExGrid& AGrid, const QSize& APage);
  // Deals AGrid's rows out to pages of APage below ATop (the title's room); the page count.
  int Begin(TExGrid& AGrid, const QSize& APage, int ATop);
  // Page AIndex at the top left of APainter: the title, the rows from the top Begin was
  // given, the page number at the bottom right of APrintRect. True after the last page.
  bool PrintPage(QPainter& APainter, int AIndex, const QString& ATitle, const QRect& APrintRect);
  void End();
  int PageCount() const { return FPageCount; }
  int RowsPerPage() const;

 private:
  QPointer<TExGrid> FGrid;
  int FTop = 0;
  int FPageCount = 0;
};

}  // namespace pelok
