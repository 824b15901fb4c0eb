#pragma once
// The menu sheets of every shop and of the company: add, copy, edit and delete them in the
// menu sheet editor, and choose the one slip input uses (the company-wide Slip/MenuSheet).
// The shop of the option panel decides where new and copied sheets belong, not which
// sheets are listed.

#include <QString>

#include "lib/objectlist.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QComboBox;
class QMenu;

namespace pelok {

class TMenuSheet;
class TShop;
struct TCellParam;

class TMenuSheetForm : public TGridListForm {
 public:
  explicit TMenuSheetForm(QWidget* AParent = nullptr);
  ~TMenuSheetForm() override;

  TExGrid* Grid() const { return FGrid; }
  QComboBox* ComboShop() const { return FComboShop; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionCopy() const { return FActionCopy; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionSelect() const { return FActionSelect; }
  QAction* ActionDel() const { return FActionDel; }
  const QString& ShopKey() const { return FShopKey; }
  const QString& SelectedMenuSheetKey() const { return FSelectedMenuSheetKey; }

  void RefreshForm() override;
  void RefreshSheetList();
  // The sheet of the current row; nullptr for a row without one.
  TMenuSheet* GetSelectedSheet() const;

  void ActionAddExecute();
  void ActionCopyExecute();
  void ActionEditExecute();
  void ActionSelectExecute();
  void ActionDelExecute();
  void GridMenuSheetSelectCell(int ARow);

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void SaveOptions() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // The sheet goes to FShopKey's shop, or to the company level when that is no shop.
  void ApplyShop(TMenuSheet& ASheet) const;
  QString ShopName(const TMenuSheet& ASheet) const;
  // Runs the editor on ASheet and stores it at OK (with AOnlyModified, only a changed one);
  // true when it was stored.
  bool EditSheet(TMenuSheet& ASheet, bool AOnlyModified);
  void Notice(const QString& AText);

  TExGrid* FGrid = nullptr;
  TColumnTable<TMenuSheet> FColumns;
  TObjectList<TMenuSheet> FMenuSheets{true};
  TObjectList<TShop> FShopList{true};
  QString FShopKey;
  int FImageIndex = -1;
  QString FSelectedMenuSheetKey;
  bool FControlsReady = false;
  QComboBox* FComboShop = nullptr;
  QMenu* FPopupMenuSheet = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionCopy = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionSelect = nullptr;
  QAction* FActionDel = nullptr;
};

}  // namespace pelok
