#pragma once
// The staff management screen: the company's staff members, one tab per shop, filtered by
// a name keyword, with the actions to add, edit, delete or restore, reorder, export as
// CSV and print barcode badges. Every member is read once and the tabs, keyword and
// deleted rows filter in memory, so a member of another shop who is also displayed at the
// tab's shop stays at hand. Whether master data may be changed is the company-wide
// setting AccessControl/AllowMasterEdit; without it the screen only browses.

#include <QList>

#include "databases/masterdatabase.h"
#include "lib/masteritems.h"
#include "lib/staffs.h"
#include "ui/common/gridlistform.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;

namespace pelok {

class TExGrid;
struct TCellParam;

class TStaffListForm : public TGridListForm {
 public:
  // The columns of the grid.
  enum TColumn : int {
    scIcon,
    scID,
    scName,
    scShortName,
    scVisible,
    scSexuality,
    scAge,
    scShop,
    scDisplayShops,
    scServices,
    scLicenseDate,
    scManagementDate,
    scColumnCount
  };

  explicit TStaffListForm(QWidget* AParent = nullptr);
  ~TStaffListForm() override;

  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QLineEdit* EBoxKeyword() const { return FEBoxKeyword; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QCheckBox* CBoxShowByDisplayShop() const { return FCBoxShowByDisplayShop; }
  QMenu* PopupShop() const { return FPopupShop; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionOrder() const { return FActionOrder; }
  QAction* ActionPrintBarcode() const { return FActionPrintBarcode; }
  QAction* ActionPrintBarcodeSetting() const { return FActionPrintBarcodeSetting; }
  QAction* ActionExport() const { return FActionExport; }
  bool AllowMasterEdit() const { return FAllowEdit; }
  // The staff member of the current row; nullptr for an empty row.
  TStaff* SelectedStaff() const;
  // The staff members of the grid's rows, top to bottom.
  QList<TStaff*> ShownStaffs() const;
  // The selected tab's shop key; empty on the first tab.
  QString TabShopKey() const;

  void RefreshForm() override;
  void RefreshStaffList();
  // A click on header cell ACol: another column sorts descending first, the same one
  // reverses.
  void SortByColumn(int ACol);

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionOrderExecute();
  void ActionPrintBarcodeExecute();
  void ActionPrintBarcodeSettingExecute();
  void ActionExportExecute();
  // Writes the staff lines of the tab to AFileName (CP932, CR LF); the number of staff
  // lines, 0 (and no file) when there are none.
  int ExportStaffs(const QString& AFileName);
  // Prints a badge for every staff row onto the printer's current job; the label count.
  int PrintLabels();
  // "スタッフ一覧 - " + the tab's caption + ".csv", without what a file name cannot hold.
  QString ExportFileName() const;

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void ApplyAccessControl() override;
  void LoadOptions() override;
  void SaveOptions() override;

 private:
  void BuildTabs();
  void SetupGrid(bool AWithLicense);
  void WriteRow(int ARow, const TStaff& AStaff);
  bool Listed(const TStaff& AStaff) const;
  void SortStaffs();
  int Compare(const TStaff& A, const TStaff& B) const;
  QString ShopName(const QString& AKey) const;
  QString ShopNames(const TStringList& AKeys, const QString& AExcept) const;
  QString ServiceNames(const TStringList& AKeys) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSelectCell(int ARow);
  void ShopMenuClick(QAction* AItem);

  TStaffList FStaffList{true};
  TShopList FShopList{true};
  TMasterList FServiceList{true};
  TMasterList FRankList{true};
  bool FShowID = false;
  int FSortCol = 0;
  bool FSortDesc = false;
  bool FAllowEdit = true;
  bool FControlsReady = false;
  int FPersonImage = -1;
  int FSortImages[2] = {-1, -1};

  QTabBar* FTabsMain = nullptr;
  QLineEdit* FEBoxKeyword = nullptr;
  QToolButton* FButtonShop = nullptr;
  QMenu* FPopupShop = nullptr;
  TExGrid* FGrid = nullptr;
  QCheckBox* FCBoxShowDeleted = nullptr;
  QCheckBox* FCBoxShowByDisplayShop = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionOrder = nullptr;
  QAction* FActionPrintBarcode = nullptr;
  QAction* FActionPrintBarcodeSetting = nullptr;
  QAction* FActionExport = nullptr;
};

}  // namespace pelok
