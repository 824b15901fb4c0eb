#pragma once
// The one list screen for every kind of master row ("REASON", "SHIFT", "MAILACCOUNT" ...)
// and for course menus: icon, name, visibility and the columns of the type's row in the
// kind table (ui/common/masterkindtable.h), with add,
// edit, delete or restore and reorder. The opener sets the title, then MasterType, then the
// image name. Reordering goes through TMasterOrderingDlg (ui/common/masterorderingdlg.h).

#include <QHash>
#include <QString>

#include "lib/masteritems.h"
#include "ui/common/masterkindtable.h"
#include "ui/common/mastertypescreen.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basechildform.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace pelok {

class TExGrid;
struct TCellParam;

class TMasterListForm : public TBaseChildForm, public IMasterTypeScreen {
 public:
  explicit TMasterListForm(QWidget* AParent = nullptr);
  ~TMasterListForm() override;

  const QString& MasterType() const override { return FMasterType; }
  // Stores the type, rebuilds the add pop-up, the columns and the list.
  void SetMasterType(const QString& AValue) override;

  TExGrid* Grid() const { return FGrid; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionOrder() const { return FActionOrder; }
  QMenu* PopupTool() const { return FPopupTool; }
  const TMasterList& MasterList() const { return FMasterList; }
  bool AllowEdit() const { return FAllowEdit; }

  void RefreshMasterList();
  // The item of the current row when it is a data row with an item, else nullptr.
  TMasterItem* GetSelectedItem() const;
  QString GetSelectedKey() const;
  TAlignment GetColAlign(int ACol) const {
    return ACol >= 0 && ACol < FColumns.Count() ? FColumns.Column(ACol).Alignment : taLeftJustify;
  }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionOrderExecute();
  // Adds a category of the kind ATag (0 technique, 1 retail).
  void PopupAddCategoryClick(int ATag);

 protected:
  void InitControls() override;
  void AddActions() override;
  void ApplyAccessControl() override;
  void SaveOptions() override;

 private:
  void InitGridColumns();
  void BuildToolPopup();
  void UpdateRow(int ARow);
  void SelectRow(int ARow);
  void GridGetCellParam(TExGrid* Sender, int ACol, int ARow, TCellParam& AParam);
  // The editor for a new or a stored item; the item is saved and noted on OK.
  void EditItem(TMasterItem& AItem, bool ANew);
  void Notice(const QString& AText);

  TExGrid* FGrid = nullptr;
  QCheckBox* FCBoxShowDeleted = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionOrder = nullptr;
  QMenu* FPopupTool = nullptr;
  QString FMasterType;
  // The row of FMasterType.
  TMasterKindRow FKind;
  TMasterList FMasterList;
  TMasterList FSubList1;
  TMasterList FSubList2;
  // The columns of the type's kind row, whose cells look up the sub lists.
  TMasterListColumnTable FColumns;
  TMasterListLookups FLookups;
  bool FAllowEdit = true;
};

}  // namespace pelok
