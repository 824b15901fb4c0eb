#pragma once
// The screen "顧客検索": customer searches and their results side by side, one tab each. A
// result is searched again with changed conditions, turned into a direct-mail campaign,
// exported as CSV, saved under a name, combined with another, or its statement copied. The
// totals screens hand it the parameters of a list (DirectSearch); the saved-results screen hands
// it saved and open results (the host interface). A click on a customer tells the other
// screens which customer is chosen.

#include <QPointer>
#include <memory>

#include "lib/objectlist.h"
#include "lib/searchoptions.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/directsearch.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"
#include "ui/customers/searchresulthost.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTabBar;
class QToolButton;

namespace pelok {

class TCustomer;
class TCustomerSearchResult;

class TCustomerSearchResultForm : public TGridListForm,
                                  public TDirectSearchScreen,
                                  public TCustomerSearchResultHost {
 public:
  explicit TCustomerSearchResultForm(QWidget* AParent = nullptr);
  ~TCustomerSearchResultForm() override;

  // TDirectSearchScreen.
  void DirectSearch(const TStringList& AParams, const QString& ACaption) override;
  int ResultCount() const override { return FSearchResults.Count(); }
  bool NewSearch() override { return DoSearch(); }
  // TCustomerSearchResultHost.
  TObjectList<TCustomerSearchResult>& SearchResults() override { return FSearchResults; }
  void OpenResult(std::unique_ptr<TCustomerSearchResult> AResult) override;
  void ShowResult(TCustomerSearchResult* AResult) override;

  // True when a search was run.
  bool DoSearch();
  bool DoResearch();
  // The result of the selected tab; nullptr without one.
  TCustomerSearchResult* CurrentResult() const;
  void ShowCurrentResult();
  // A click on a header cell: the sort column, or the other direction on it.
  void GridFixedClick(int ACol, int ARow);
  void GridCellClick(int ACol, int ARow);
  void ActionDMExecute();
  void ActionExportExecute();
  // The grid as CSV into AFileName; raises EInOutError "ファイルの保存に失敗しました" with the
  // file name when it cannot be written.
  void ExportToFile(const QString& AFileName);
  void ActionSearchResultListExecute();
  void ActionCombineExecute();
  void SaveResultClick();
  void CopySQLClick();
  void CloseResultClick();

  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QWidget* PanelResult() const { return FPanelResult; }
  QLabel* LabelResult() const { return FLabelResult; }
  QComboBox* ComboShop() const { return FComboShop; }
  QComboBox* ComboTaxType() const { return FComboTaxType; }
  QMenu* PopupTool() const { return FPopupTool; }
  QAction* ActionSearch() const { return FActionSearch; }
  QAction* ActionResearch() const { return FActionResearch; }
  QAction* ActionDM() const { return FActionDM; }
  QAction* ActionExport() const { return FActionExport; }
  QAction* ActionSearchResultList() const { return FActionSearchResultList; }
  QAction* ActionCombine() const { return FActionCombine; }

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void LoadOptions() override;
  void RefreshForm() override;
  // The pages carry the result's name.
  QString ListPrintTitle() const override;

 private:
  // A new result named after the open ones, for the chosen shop.
  std::unique_ptr<TCustomerSearchResult> NewResult(const QString& ACaption);
  // The option's shop and tax type as this screen searches.
  void PrepareOption(TCustomerSearchResult& AResult);
  // Runs the result's search under the progress window.
  void RunSearch(TCustomerSearchResult& AResult);
  // Takes AResult into the open results with a tab of its own, selected.
  void AddResult(std::unique_ptr<TCustomerSearchResult> AResult);
  // A tab of AResult itself or of a result with its key; selected when found.
  bool SelectResultTab(const TCustomerSearchResult* AResult);
  void AddTab(TCustomerSearchResult* AResult);
  void SortResult(TCustomerSearchResult& AResult);
  // The columns of a plain result, or with the visit count and sales of a summary.
  TColumnTable<TCustomer> MakeColumns(bool ASummary) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  QString ChosenShopKey() const;
  int ChosenShopID() const;
  QString StaffName(const QString& AKey) const;
  bool HasSummary(const TCustomerSearchResult& AResult) const;

  TObjectList<TCustomerSearchResult> FSearchResults{true};
  TObjectList<TShop> FShops{true};
  TObjectList<TStaff> FStaffs{true};
  TColumnTable<TCustomer> FPlainColumns;
  TColumnTable<TCustomer> FSummaryColumns;
  int FSortCol = 1;
  bool FSortDesc = false;
  bool FSorting = false;
  bool FControlsReady = false;
  int FPersonIndex = -1;
  int FArchiveIndex = -1;
  int FSortUpIndex = -1;
  int FSortDownIndex = -1;

  QTabBar* FTabsMain = nullptr;
  QWidget* FPanelResult = nullptr;
  QLabel* FLabelResult = nullptr;
  QToolButton* FButtonTool = nullptr;
  TExGrid* FGrid = nullptr;
  QComboBox* FComboShop = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QMenu* FPopupTool = nullptr;
  QAction* FActionSearch = nullptr;
  QAction* FActionResearch = nullptr;
  QAction* FActionDM = nullptr;
  QAction* FActionExport = nullptr;
  QAction* FActionSearchResultList = nullptr;
  QAction* FActionCombine = nullptr;
  QAction* FPopSaveResult = nullptr;
  QAction* FPopCopySQL = nullptr;
  QAction* FPopClose = nullptr;
};

}  // namespace pelok
