#pragma once
// The staff list over the common dialog's shared grid, as the staff multi-selection, the
// staff search and the batch print show it: a click on a heading sorts, a click on a row
// selects (the selected rows marked with a check), an optional name filter, and a menu
// that selects the members of a shop, a rank or a course at once.

#include <QMenu>
#include <QString>
#include <functional>
#include <memory>

#include "lib/objectlist.h"
#include "lib/stringlist.h"
#include "ui/common/commondialogpages.h"

class QLineEdit;

namespace pelok {

class TMasterItem;
class TStaff;
class TWorkShop;

class TStaffGridPage : public TCommonDlgPage {
 public:
  TStaffGridPage(TCommonDlg& ADialog, QWidget* ASheet, const char* AName);
  ~TStaffGridPage() override;

  bool GridShowsSelected() const override { return false; }
  void GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) override;
  void GridCellClick(int ACol, int ARow) override;
  void GridFixedClick(int ACol, int ARow) override;

 protected:
  // The grid placed in ALayout with the staff of ADisplay (a comma list; empty lists
  // everyone), ASelected (a comma list) selected, sorted by the name column's default.
  void LoadStaffGrid(QVBoxLayout* ALayout, const QString& ASelected, const QString& ADisplay);
  // The rows again, filtered by the keyword edit's text when the page has one.
  void FillStaffGrid();
  // The menu's actions for AShops, ARanks and AWorkShops.
  void BuildStaffMenu(bool AShops, bool ARanks, bool AWorkShops);
  // After any change of the selection.
  virtual void StaffSelectionChanged() {}
  // Only one member selected at a time (the staff search).
  virtual bool SingleSelection() const { return false; }

  QMenu* StaffMenu() const { return FStaffMenu.get(); }
  void SetKeywordEdit(QLineEdit* AEdit) { FKeyword = AEdit; }
  const TStringList& SelectedList() const { return FSelectedList; }

 private:
  void SortStaffs();
  void AddShownStaff(const std::function<bool(const TStaff&)>& AAccept);

  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  std::unique_ptr<TObjectList<TMasterItem>> FRanks;
  std::unique_ptr<TObjectList<TWorkShop>> FWorkShops;
  std::unique_ptr<QMenu> FStaffMenu;
  QLineEdit* FKeyword = nullptr;
  TStringList FSelectedList;
  TStringList FDisplayList;
  int FSortCol = 0;
  bool FSortDesc = false;
};

}  // namespace pelok
