/*
 * Prints a list screen through its grid: the page size is fitted to the grid, the grid is divided
 * into pages under the title, and each page is then drawn. With no grid set, the base class draws
 * the pages instead.
 */
#include "ui/common/gridlistform.h"

#include <QFontMetrics>
#include <QPainter>

#include "lib/logs.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {

TGridListForm::TGridListForm(QWidget* AParent) : TBaseChildForm(AParent) {}

void TGridListForm::BeforePrint(QSize& APageSize) {
  TBaseChildForm::BeforePrint(APageSize);
  if (FListGrid) APageSize = TGridPrint::FitPage(*FListGrid, APageSize);
}

void TGridListForm::BeginPrint(const QSize& APageSize) {
  TBaseChildForm::BeginPrint(APageSize);
  if (!FListGrid) return;
  // Two lines of the screen's font hold the title.
  FGridPrint.Begin(*FListGrid, APageSize, fontMetrics().height() * 2);
  if (TLog* log = Context().LocalLog()) log->AddNotice(FGridPrint.Notice(windowTitle()));
}

bool TGridListForm::PrintPage(QPainter& APainter, int APageIndex) {
  if (!FListGrid) return TBaseChildForm::PrintPage(APainter, APageIndex);
  return FGridPrint.PrintPage(APainter, APageIndex, ListPrintTitle(), PrintRect());
}

void TGridListForm::EndPrint(const QSize& APageSize) {
  // Runs without a grid too, although BeginPrint then returned before FGridPrint.Begin.
  FGridPrint.End();
  TBaseChildForm::EndPrint(APageSize);
}

}  // namespace pelok
