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

bool ExportGridCsv(QWidget* AParent, TExGrid& AGrid, const QString& AProposedName,
                   const QStringList& AFilters) {
  QString fileName;
  if (!ChooseExportFile(AParent, AProposedName, AFilters, fileName)) return false;
  SaveGridCsv(AGrid, fileName);
  return true;
}

QSize TGridPrint::FitPage(const TExGrid& AGrid, const QSize& APage) {
  const int total = AGrid.TotalGridWidth();
  if (APage.width() <= 0 || APage.width() >= total) return APage;
  const int width = total + AGrid.DefaultColWidth();
  return {width, int(std::lround(double(APage.height()) * width / APage.width()))};
}

int TGridPrint::Begin(TExGrid& AGrid, const QSize& APage, int ATop) {
  End();
  FGrid = &AGrid;
  FTop = ATop;
  FPageCount = AGrid.BuildPrintPages(QRect(QPoint(0, 0), APage), ATop);
  return FPageCount;
}

int TGridPrint::RowsPerPage() const {
  return FGrid ? FGrid->PrintRowsPerPage() : 0;
}

bool TGridPrint::PrintPage(QPainter& APainter, int AIndex, const QString& ATitle,
                           const QRect& APrintRect) {
  APainter.drawText(0, APainter.fontMetrics().ascent(), ATitle);
  TExGrid* page = FGrid ? FGrid->GetPrintPages(AIndex) : nullptr;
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

void TGridPrint::End() {
  if (FGrid) FGrid->ClearPrintPages();
  FGrid = nullptr;
  FPageCount = 0;
}

}  // namespace pelok
