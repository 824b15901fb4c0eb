#pragma once
// The screen "顧客検索一覧": the customer searches saved for a shop together with the
// results the search screen has open but not saved. From it a result opens in the search
// screen, a saved result gets a new heading, memo or fixed flag, is deleted, and two results
// combine into a new open one. Only the search screen opens it and hands itself over as the
// host of the open results; a row never uses a result the host has freed meanwhile (the
// list reloads instead), and when the host goes the open rows go with it.

#include <QPointer>
#include <vector>

#include "lib/objectlist.h"
#include "lib/shops.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QComboBox;

namespace pelok {

class TCustomerSearchResult;
class TCustomerSearchResultHost;

class TCustomerSearchResultListForm : public TGridListForm {
 public:
  explicit TCustomerSearchResultListForm(QWidget* AParent = nullptr);
  ~TCustomerSearchResultListForm() override;

  // The search screen (a QObject as well) whose open results the list shows; nullptr for none.
  void SetSearchHost(TCustomerSearchResultHost* AHost);
  TCustomerSearchResultHost* SearchHost() const;

  TExGrid* Grid() const { return FGrid; }
  QComboBox* ComboShop() const { return FComboShop; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionOpenResult() const { return FActionOpenResult; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionCombine() const { return FActionCombine; }

  void LoadResultList();
  void ActionEditExecute();
  void ActionOpenResultExecute();
  void ActionDelExecute();
  void ActionCombineExecute();
  void RefreshForm() override;

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void SaveOptions() override;

 private:
  // A row: a saved result's key, or an open result of the host (never dereferenced before
  // the host confirms it still holds it).
  struct TRowEntry {
    QString Key;
    TCustomerSearchResult* Open = nullptr;
    bool Fixed = false;
  };
  const TRowEntry* CurrentEntry() const;
  // The open result of the entry when the host still holds it; otherwise nullptr and the
  // list is read again.
  TCustomerSearchResult* LiveResult(const TRowEntry& AEntry);
  QString ChosenShopKey() const;
  void UpdateActions();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  QPointer<QObject> FHostObject;
  TCustomerSearchResultHost* FHost = nullptr;
  TObjectList<TShop> FShops{true};
  std::vector<TRowEntry> FRows;
  bool FControlsReady = false;
  int FArchiveIndex = -1;
  int FSearchIndex = -1;
  int FLockIndex = -1;

  TExGrid* FGrid = nullptr;
  TColumnTable<TCustomerSearchResult> FColumns;
  QComboBox* FComboShop = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionOpenResult = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionCombine = nullptr;
};

}  // namespace pelok
