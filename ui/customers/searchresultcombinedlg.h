#pragma once
// The dialog "検索結果の合成": two customer search results, A and B, chosen among the shop's
// saved results and the search screen's open ones, combine into a new fixed, direct result
// of the customers in both, in either, in A only or in B only. The combined result is the
// dialog's; on OK the caller copies it (Combined()).

#include <memory>
#include <vector>

#include "lib/objectlist.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QTreeWidget;

namespace pelok {

class TCustomerSearchResult;

class TSearchResultCombineDialog : public TBaseDialog {
 public:
  explicit TSearchResultCombineDialog(QWidget* AParent = nullptr);
  ~TSearchResultCombineDialog() override;

  // The caller's open results (not owned), offered after the saved ones; nullptr for none.
  void SetSearchResults(TObjectList<TCustomerSearchResult>* AValue) { FSearchResults = AValue; }
  const TCustomerSearchResult& Combined() const { return *FCombined; }

  QComboBox* ComboA() const { return FComboA; }
  QComboBox* ComboB() const { return FComboB; }
  QComboBox* ComboC() const { return FComboC; }
  QTreeWidget* ListViewA() const { return FListViewA; }
  QTreeWidget* ListViewB() const { return FListViewB; }
  QTreeWidget* ListViewC() const { return FListViewC; }
  QLabel* LabelInfoA() const { return FLabelInfoA; }
  QLabel* LabelInfoB() const { return FLabelInfoB; }
  QLabel* LabelInfoC() const { return FLabelInfoC; }

  // The change handlers of the combos (A and B share one).
  void ComboAChange(QComboBox* ACombo);
  void ComboCChange();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;

 private:
  TCustomerSearchResult* ChosenResult(const QComboBox* ACombo) const;
  void BuildCombined(const TCustomerSearchResult& A, const TCustomerSearchResult& B, int AMode);

  TObjectList<TCustomerSearchResult>* FSearchResults = nullptr;
  TObjectList<TCustomerSearchResult> FStoredResults{true};
  // The results the combos offer, by line.
  std::vector<TCustomerSearchResult*> FChoices;
  QString FShopKey;
  std::unique_ptr<TCustomerSearchResult> FCombined;

  QComboBox* FComboA = nullptr;
  QComboBox* FComboB = nullptr;
  QComboBox* FComboC = nullptr;
  QTreeWidget* FListViewA = nullptr;
  QTreeWidget* FListViewB = nullptr;
  QTreeWidget* FListViewC = nullptr;
  QLabel* FLabelInfoA = nullptr;
  QLabel* FLabelInfoB = nullptr;
  QLabel* FLabelInfoC = nullptr;
};

TSearchResultCombineDialog& GetSearchResultCombineDialog();

}  // namespace pelok
