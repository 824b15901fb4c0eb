#pragma once
// "DM一覧": the direct-mail campaigns of one shop dated in a chosen term. A new campaign
// starts from a customer search; a campaign opens in the direct mail editor and is stored
// after OK (a new one always, an edited one when it changed).

#include <memory>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QAction;

namespace pelok {

class TDMListForm : public TCustomTotalizationForm {
 public:
  explicit TDMListForm(QWidget* AParent = nullptr);
  ~TDMListForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }

  // "新規DM作成": a search of the shop's customers, then a campaign to everyone found.
  void ActionAddExecute();
  // "編集": the campaign of the current row in the editor.
  void ActionEditExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshData() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // The category's short name, else its name; empty for a key not among the categories.
  QString CategoryName(const QString& AKey) const;
  // The chosen shop's key and number; the workstation's shop when none is chosen.
  void ChosenShop(QString& AKey, int& AID) const;

  TExGrid* FGrid = nullptr;
  // The campaigns shown, one grid row per result row.
  TQueryResult FRows;
  TColumnTable<int> FColumns;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  TMasterList FCategories;
  bool FInitialized = false;
};

}  // namespace pelok
