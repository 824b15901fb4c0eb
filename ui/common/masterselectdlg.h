#pragma once
// Picks one or more rows of one kind of master data: shops, staff, suppliers, makers, or
// the master items of any master-type word (hobbies, claims, work steps, ...). A grid
// lists a mark column, the names, a visibility column and the columns of the master
// type; a mouse press on a row toggles its mark, with or without MultiSelect. One
// instance serves the program (GetMasterSelectDlg); callers set MasterType, MultiSelect,
// SelectedKeys (and ShopKey), run Execute and read Selected or SelectedKeys after OK.
// Selected points into the rows of the last run: copy what you need before the next.

#include <QList>

#include "lib/masteritems.h"
#include "lib/stringlist.h"
#include "ui/common/masterkindtable.h"
#include "ui/toolkit/basedialog.h"

class QMenu;
class QTableWidget;

namespace pelok {

class TMasterSelectDlg : public TBaseDialog {
 public:
  explicit TMasterSelectDlg(QWidget* AParent = nullptr);
  ~TMasterSelectDlg() override;

  using TBaseDialog::Execute;
  // Lists only the items whose keys ADisplayKeys holds (all when it is empty) for this run.
  bool Execute(const TStringList& ADisplayKeys);

  const QString& MasterType() const { return FMasterType; }
  void SetMasterType(const QString& AValue) { FMasterType = AValue.toUpper(); }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
  // In: the keys to mark when the dialog opens; out (after OK): the marked keys in
  // marking order.
  TStringList& SelectedKeys() { return FSelectedKeys; }
  // The marked items in marking order; they belong to the dialog's loaded rows.
  const QList<TMasterItem*>& Selected() const { return FSelected; }
  const TMasterList& MasterList() const { return FMasterList; }

  QTableWidget* GridMasterList() const { return FGrid; }
  QPushButton* ButtonSelect() const { return FButtonSelect; }
  QMenu* SelectMenu() const { return FSelectMenu; }
  // Toggles the mark of the item on the grid's data row ARow (from 0); rows without an
  // item do nothing.
  void ToggleRow(int ARow);
  // The menu commands of the "選択" button.
  void SelectAll();
  void ClearAll();

 protected:
  void CreateControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  void SetupColumns();
  void LoadItems();
  void FillRows();
  void WriteRow(int ARow);
  void RepaintRows();

  QString FMasterType;
  // The row of FMasterType, read again at each showing.
  TMasterKindRow FKind;
  QString FShopKey;
  bool FMultiSelect = false;
  TMasterList FMasterList{true};
  QList<TMasterItem*> FSelected;
  TMasterList FSubList{true};
  TStringList FDisplayKeys;
  TStringList FSelectedKeys;
  // The item of each grid row (nullptr for the empty row).
  QList<TMasterItem*> FRows;

  QTableWidget* FGrid = nullptr;
  QPushButton* FButtonSelect = nullptr;
  QMenu* FSelectMenu = nullptr;
};

TMasterSelectDlg& GetMasterSelectDlg();

}  // namespace pelok
