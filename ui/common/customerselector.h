#pragma once
// "顧客検索": the user searches customers by one word (a code, a telephone number, a kana
// reading or a name) and picks one; extra result buttons (来店, 予約, 編集, 情報) let the
// caller go on with that customer at once. The customer card (ui/common/customercard.h)
// shows the highlighted customer beside the dialog when the program has one.
//
// The dialog lives for the whole run and keeps its sort, its shop limit and its extra
// buttons between runs. The search runs on the shared database; its failures reach the
// caller (from a button, the application's exception router).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "databases/masterdatabase.h"
#include "lib/money.h"
#include "ui/toolkit/basedialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelok {

class TCustomerCardWidget;
class TExGrid;
struct TCellParam;

enum TCustomerSelectResult : int {
  csrCanceled,
  csrSelected,
  csrVisit,
  csrReserve,
  csrEdit,
  csrInformation
};
constexpr int CustomerSelectResultCount = csrInformation + 1;
using TCustomerSelectResults = TEnumSet<TCustomerSelectResult, CustomerSelectResultCount>;

// キャンセル, OK, 来店, 予約, 編集, 情報; empty outside the enumeration.
QString GetCustomerSelectResultCaption(TCustomerSelectResult AValue);

// The buttons of the results csrVisit to csrInformation that AResults holds, made in that
// order into ADialog's bottom panel before OK (before Cancel when OK is hidden), each as
// large as OK; Cancel is shown and OK only for csrSelected. A click runs AOnClick with the
// button's result. The caller keeps the buttons (freeing them takes them off).
std::vector<std::unique_ptr<QPushButton>> LayoutCustomerResultButtons(
    TBaseDialog& ADialog, TCustomerSelectResults AResults,
    const std::function<void(TCustomerSelectResult)>& AOnClick);

class TCustomerSelector : public TBaseDialog {
  Q_OBJECT

 public:
  // The result grid's columns.
  enum TColumn : int {
    colKey,
    colShop,
    colCode,
    colName,
    colKana,
    colSexuality,
    colAge,
    colLastDate,
    colLastStaff
  };
  static constexpr int ColumnCount = colLastStaff + 1;

  explicit TCustomerSelector(QWidget* AParent = nullptr);
  ~TCustomerSelector() override;

  // Searches AWord (an empty word leaves the grid empty), offers the buttons of AResults
  // (Cancel always) and runs the dialog. On OK (or an extra button) the local setting
  // CustomerSearch/LastShopKey becomes ShopKey; csrCanceled otherwise.
  TCustomerSelectResult Execute(const QString& AWord, TCustomerSelectResults AResults);
  // With OK and Cancel; true when the result is csrSelected.
  bool Execute(const QString& AWord);
  using TBaseDialog::Execute;
  // Searches AWord: exactly one customer found gives true at once without showing
  // anything (SelectedKey is that customer); otherwise the dialog runs with OK and Cancel.
  // Neither SelectResult nor LastShopKey changes. An empty word runs Execute(AWord).
  bool Find(const QString& AWord);

  // The shop the search is limited to; empty for all shops.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue);
  // The customer key of the grid's current row when that is a data row; else empty.
  QString SelectedKey() const;
  TCustomerSelectResult SelectResult() const { return FSelectResult; }
  // Customers found by the last search.
  int Found() const { return FFound; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }

  // Searches the edit's text with the current shop and sort. An empty text does nothing;
  // with AShowMessage (the search button) it says "文字を入力してください".
  void Search(bool AShowMessage);

  QLabel* ImageIcon() const { return FImageIcon; }
  QLineEdit* EBoxSearch() const { return FEBoxSearch; }
  QAction* ButtonSearch() const { return FButtonSearch; }
  QComboBox* ComboShop() const { return FComboShop; }
  QPushButton* ButtonInfo() const { return FButtonInfo; }
  QLabel* LabelSearchResult() const { return FLabelSearchResult; }
  TExGrid* Grid() const { return FGrid; }
  // The extra result buttons of the current run, in order.
  std::vector<QPushButton*> AdditionalButtons() const;
  // The customer card; nullptr when the program has none.
  TCustomerCardWidget* Viewer() const { return FViewer; }

  void setVisible(bool AVisible) override;

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  // Raises "顧客が選択されていません" without a selected customer.
  bool CheckInput() override;
  void AfterOK() override;

 private:
  void SetUpResultButtons(TCustomerSelectResults AResults);
  void ResultButtonClick(TCustomerSelectResult AResult);
  // Empties the result: no data row, nothing found.
  void ClearResult();
  void GridCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridFixedClick(int ACol, int ARow);
  void GridCellClick(int ACol, int ARow);
  void ButtonInfoClick();
  void SetInfoIcon(bool AOpen);
  QString ShopName(const QString& AKey) const;
  QString StaffName(const QString& AKey) const;

  std::unique_ptr<TShopList> FShopList;
  std::unique_ptr<TStaffList> FStaffList;
  QString FShopKey;
  int FFound = 0;
  TCustomerSelectResult FSelectResult = csrCanceled;
  std::vector<std::unique_ptr<QPushButton>> FAdditionalButtons;
  TCustomerCardWidget* FViewer = nullptr;  // a child window of the dialog
  int FSortCol = 0;
  bool FSortDesc = false;
  int FPersonImage = -1;
  int FArrowUpImage = -1;
  int FArrowDownImage = -1;

  QLabel* FImageIcon = nullptr;
  QLineEdit* FEBoxSearch = nullptr;
  QAction* FButtonSearch = nullptr;
  QComboBox* FComboShop = nullptr;
  QPushButton* FButtonInfo = nullptr;
  QLabel* FLabelSearchResult = nullptr;
  TExGrid* FGrid = nullptr;
};

TCustomerSelector& GetCustomerSelector();

}  // namespace pelok
