#pragma once
// The screen "顧客一覧": the customers of one shop page by page, chosen by the first kana of
// the family name, a range of codes, a tag or the customer type, sorted by any column. From
// it customers are registered (also as walk-in customers), edited, shown on the customer
// card and deleted, their slips moved to another customer first when asked (a merge of two
// customers, one transaction). Selecting a row tells the other windows which customer it is.
// The registration form, the editor and the card come by name; their actions stay off while
// none is registered.

#include <QPointer>
#include <functional>

#include "databases/customerlisting.h"
#include "databases/masterdatabase.h"
#include "databases/queryresult.h"
#include "lib/customers.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace pelok {

class TCategoryPanelGroup;
class TCustomerCardWidget;
class TExGrid;
class TTagPanel;
struct TCellParam;

// What the list shows: the selection, the shop, the page and the order. Every change that
// asks for another statement marks it Modified.
class TCustomerListingParams {
 public:
  // The customers whose kana family name begins with あ, by kana, page 1.
  TCustomerListingParams();

  TCustomerListingMethod Method() const { return FMethod; }
  // Another method empties the values, goes to page 1 and runs OnMethodChange.
  void SetMethod(TCustomerListingMethod AValue);
  const QString& Value() const { return FValue; }
  const QString& Value2() const { return FValue2; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue);
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int AValue);
  bool Modified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  int SortColumn() const { return FSortColumn; }
  bool SortDesc() const { return FSortDesc; }
  void SetSort(int AColumn, bool ADesc);
  // The text after "ORDER BY ".
  QString SortParam() const { return CustomerListingOrder(FMethod, FSortColumn, FSortDesc); }

  void SetKana(const QString& AKana);
  void SetID(int AStartID, int AEndID);
  void SetTag(const QString& ATag);
  void SetType(TCustomerType AType);

  // The statement's values for pages of APageSize customers.
  TCustomerListingQuery Query(int APageSize) const;
  QString GetCaption() const;

  std::function<void()> OnMethodChange;

 private:
  TCustomerListingMethod FMethod = clmKana;
  QString FValue;
  QString FValue2;
  QString FShopKey;
  int FPageIndex = 0;
  bool FModified = false;
  int FSortColumn = clcKana;
  bool FSortDesc = false;
};

// The pages the paging bar shows for page APage of APages (0-based): every page when they
// are few, otherwise the first, the last and those around APage, -1 where pages are left
// out; always CustomerListPageSlots entries then.
constexpr int CustomerListPageSlots = 11;
QList<int> CustomerListPageWindow(int APages, int APage);

class TCustomerListForm : public TGridListForm {
 public:
  explicit TCustomerListForm(QWidget* AParent = nullptr);
  ~TCustomerListForm() override;

  TCustomerListingParams& Params() { return FParams; }
  // The local setting CustomerList/CountPerPage; below 1 counts as 50.
  int PageSize() const;
  int TotalCount() const { return FTotalCount; }

  TExGrid* GridCustomer() const { return FGridCustomer; }
  TExGrid* GridKana() const { return FGridKana; }
  TTagPanel* TagPanel() const { return FTagPanel; }
  QComboBox* ComboShop() const { return FComboShop; }
  QLabel* LabelListTitle() const { return FLabelTitle; }
  QWidget* PanelPagingTool() const { return FPanelPagingTool; }
  QList<QToolButton*> PagingButtons() const;
  QList<QToolButton*> IDButtons() const;
  QList<QToolButton*> TypeButtons() const;
  QLineEdit* EBoxCountPerPage() const { return FEBoxCountPerPage; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionAddFree() const { return FActionAddFree; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionView() const { return FActionView; }

  void RefreshList();
  void LoadTags();
  void SelectKana(const QString& AKana);
  void SelectTag(const QString& ATag);
  void SelectType(TCustomerType AType);
  void SelectIDButton(int AIndex);
  // A click on the heading of a column.
  void SortByColumn(int AColumn);
  void ShowPage(int APageIndex);
  // The paging bar for the listing's total, built anew.
  void RebuildPagingBar();
  void ActionAddExecute(bool AFree = false);
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionViewExecute();
  void ButtonIDRangeEditClick();
  void RefreshForm() override;

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;

 private:
  void BuildKanaGrid();
  void BuildIDButtons();
  void BuildTypeButtons();
  void BuildCustomerGrid();
  int PageCount() const;
  // The paging bar after a listing: rebuilt when the number of pages changed, its buttons
  // set to the pages around the shown one otherwise.
  void ShowPagingBar();
  void ShowPagingSlots();
  // The panel of the accordion that holds AContent gets AHeight below its header.
  void FitPanel(QWidget* AContent, int AHeight);
  static int ButtonsHeight(const QButtonGroup* AGroup);
  void MethodChanged();
  void UpdateActions();
  QString SelectedKey() const;
  void ShowSavedCustomer(const TCustomer& ACustomer);
  void SendCustomerMessage(int ARow);
  void GridCustomerGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridKanaGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TCustomerListingParams FParams;
  TShopList FShopList{true};
  TStaffList FStaffList{true};
  TMasterList FTagItems{true};
  int FTotalCount = 0;
  // The page shown, one grid row per result row.
  TQueryResult FListRows;
  TColumnTable<int> FColumns;
  bool FControlsReady = false;
  bool FListedOnce = false;
  int FPersonIndex = -1;
  int FFreeIndex = -1;
  int FSortUpIndex = -1;
  int FSortDownIndex = -1;
  QString FCountPerPageShown;

  TCategoryPanelGroup* FPanelGroupSelector = nullptr;
  QWidget* FButtonGroupID = nullptr;
  QButtonGroup* FIDButtons = nullptr;
  QWidget* FButtonGroupCustomerType = nullptr;
  QButtonGroup* FTypeButtons = nullptr;
  QScrollArea* FSCBoxTags = nullptr;
  TTagPanel* FTagPanel = nullptr;
  TExGrid* FGridKana = nullptr;
  TExGrid* FGridCustomer = nullptr;
  QWidget* FPanelCustomerListTop = nullptr;
  QLabel* FLabelTitle = nullptr;
  QComboBox* FComboShop = nullptr;
  QWidget* FPanelPagingTool = nullptr;
  // The bar's page buttons and the page of each (-1 for the mark of left-out pages).
  QList<QToolButton*> FPageSlots;
  QList<int> FSlotPages;
  QToolButton* FPagePrior = nullptr;
  QToolButton* FPageNext = nullptr;
  // What the paging bar shows: its number of pages (-1 before the first build) and page.
  int FPagingBarPages = -1;
  int FPagingBarPage = 0;
  QLineEdit* FEBoxCountPerPage = nullptr;
  QPushButton* FButtonIDRangeEdit = nullptr;
  QMenu* FAddMenu = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionAddFree = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionView = nullptr;
};

}  // namespace pelok
