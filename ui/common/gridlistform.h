#pragma once
// The base of a list screen that prints its list: the pages are the list grid's rows under
// the screen's print title (each page repeats the header; the number of each page when
// there are several), printed through the program's print dialog and printer.

#include <QString>

#include "ui/controls/gridoutput.h"
#include "ui/toolkit/basechildform.h"

namespace pelok {

class TExGrid;

class TGridListForm : public TBaseChildForm {
 public:
  explicit TGridListForm(QWidget* AParent = nullptr);

  // The grid printed; nullptr prints the screen as it is.
  TExGrid* ListGrid() const { return FListGrid; }
  void SetListGrid(TExGrid* AValue) { FListGrid = AValue; }
  int PrintPageCount() const { return FGridPrint.PageCount(); }

 protected:
  // The line above the list on each page: the screen's title.
  virtual QString ListPrintTitle() const { return Title(); }
  void BeforePrint(QSize& APageSize) override;
  void BeginPrint(const QSize& APageSize) override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  void EndPrint(const QSize& APageSize) override;

 private:
  TExGrid* FListGrid = nullptr;
  TGridPrint FGridPrint;
};

}  // namespace pelok
