#pragma once
// The customer kind totals: the paid slips of a term broken down by one attribute of the
// visit or of the customer (reason for the visit, job, age group, member type, rank, way of
// coming, area, sex, blood type), with customers, sales and share per value and a pie of
// the customers. From a row the customer search lists the customers behind it.

#include <QString>

#include "lib/customertotalkinds.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QSplitter;

namespace pelok {

struct TCellParam;
struct TCustomerKindFilter;
class TTotalChart;

class TCustomerKindTotalForm : public TCustomTotalizationForm {
 public:
  explicit TCustomerKindTotalForm(QWidget* AParent = nullptr);
  ~TCustomerKindTotalForm() override;

  TCustomerTotalKind Kind() const { return FKind; }
  // A new kind retitles the screen; a screen already shown reloads it.
  void SetKind(TCustomerTotalKind AValue);

  TExGrid* Grid() const { return FGrid; }
  TTotalChart* ChartKind() const { return FChart; }
  QAction* ActionCustomerList() const { return FActionCustomerList; }
  // Opens the customer search on the customers of the selected row; nothing without one.
  void ActionCustomerListExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  void RefreshData() override;
  // A showing reloads only when the kind changed since the last load.
  void DoRefreshData() override;

 private:
  void UpdateKindTitle();
  TCustomerKindFilter Filter() const;
  QString FilterText() const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TCustomerTotalKind FKind = ctkReason;
  bool FShown = false;
  // What the data shown were read for (kind, term, shop, staff, sex, tax); empty before the
  // first load.
  QString FLoaded;
  bool FInShowingRefresh = false;
  TExGrid* FGrid = nullptr;
  QSplitter* FSplitter = nullptr;
  TTotalChart* FChart = nullptr;
  QAction* FActionCustomerList = nullptr;
};

}  // namespace pelok
