#pragma once
// The technique and retail totals: how many paid slips held technique menus (or retail
// items) over the term, by totals category, by menu category or by menu, with sales,
// quantities, sales per customer and the share of customers. The retail screen differs
// only in its menu kind and has no totals-category tab.

#include <QList>
#include <QString>

#include "databases/queryresult.h"
#include "databases/techtotalstorage.h"
#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QCheckBox;
class QComboBox;
class QTabBar;

namespace pelok {

struct TCellParam;

class TTechTotalForm : public TCustomTotalizationForm {
 public:
  explicit TTechTotalForm(QWidget* AParent = nullptr);
  ~TTechTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QComboBox* ComboStaffType() const { return FComboStaffType; }
  QCheckBox* CBoxShowMenuTax() const { return FCBoxShowMenuTax; }
  TMenuKind MenuKind() const { return FMenuKind; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  // The kind of the current tab (TMenuTotalTab).
  int GetTabKind() const;
  // The memo of each totals category and menu category, by key.
  QString FindAggregateMemo(const QString& AKey) const;
  QString FindCategoryMemo(const QString& AKey) const;

  void GridFixedClick(int ACol, int ARow);

 protected:
  virtual void InitMenuKind() { FMenuKind = mkTech; }
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void RefreshData() override;

  TMenuKind FMenuKind = mkTech;

 private:
  void BuildTabs();
  void InitGrid();
  // The result's rows, then the total's line (the row index past them).
  void FillRows(const TQueryResult& ARows, const TMenuTotals& ATotals);
  TMenuTotalQuery Query() const;
  QString FindCategoryName(const QString& AKey) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TExGrid* FGrid = nullptr;
  TQueryResult FRows;
  TMenuTotals FTotals;
  TColumnTable<int> FColumns;
  QTabBar* FTabsMain = nullptr;
  QComboBox* FComboStaffType = nullptr;
  QCheckBox* FCBoxShowMenuTax = nullptr;
  int FStaffType = 0;
  bool FShowMenuTax = false;
  TMasterList FAggregates;
  TMasterList FCategories;
  int FSortCol = 2;
  bool FSortDesc = true;
};

class TItemTotalForm : public TTechTotalForm {
 public:
  using TTechTotalForm::TTechTotalForm;

 protected:
  void InitMenuKind() override { FMenuKind = mkItem; }
};

}  // namespace pelok
