#pragma once
// The time-card copies: the backups of the time-card table made within the term (created,
// renamed, deleted and restored here), and the history of imports of time cards from the
// installation's source database, with the import itself.

#include "lib/backups.h"
#include "ui/common/customtotalizationform.h"

class QAction;

namespace pelok {

class TExGrid;
struct TCellParam;

class TBackupListForm : public TCustomTotalizationForm {
 public:
  explicit TBackupListForm(QWidget* AParent = nullptr);

  TBackupDataType DataType() const { return FDataType; }
  // Another kind reloads.
  void SetDataType(TBackupDataType AValue);
  TExGrid* Grid() const { return FGrid; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionRestore() const { return FActionRestore; }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionRestoreExecute();
  void RefreshData() override;

 protected:
  void AddActions() override;
  void InitControls() override;

 private:
  // Fills the grid; selects ASelectRow when above 1, else keeps the current row.
  void LoadList(int ASelectRow);
  QString CurrentKey() const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionRestore = nullptr;
  TBackupDataType FDataType = bdtTimeCard;
  int FArchiveImage = -1;
};

class TCopyDataListForm : public TCustomTotalizationForm {
 public:
  explicit TCopyDataListForm(QWidget* AParent = nullptr);

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionImport() const { return FActionImport; }

  void ActionImportExecute();
  void RefreshData() override;

 protected:
  void AddActions() override;
  void InitControls() override;

 private:
  TExGrid* FGrid = nullptr;
  QAction* FActionImport = nullptr;
  int FArchiveImage = -1;
};

}  // namespace pelok
