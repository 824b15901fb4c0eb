#pragma once
// The cash item editor: the modal editor of one cash-book entry (the morning float, money
// taken in or paid out, a purchase, a reservation deposit). It edits a draft with amount,
// memo, category, staff, tax type and rate, dealer, date and time; on OK the caller's entry
// takes the draft and the caller stores it. Dealers can be created on the spot from the
// dealer list ("新規追加" under each dealer kind) through the dealer editor.
//   editor.SetCashItem(&item); editor.SetReadOnly(false); if (editor.Execute()) save(item);

#include <memory>

#include "lib/cashitems.h"
#include "lib/companies.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/staffs.h"
#include "ui/common/cashitemeditdialog.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimeEdit;

namespace pelok {

// Other folders reach it by name through the dialog registry, as TCashItemEditorDialog.
class TCashItemEditor : public TBaseDialog, public TCashItemEditorDialog {
 public:
  explicit TCashItemEditor(QWidget* AParent = nullptr);
  ~TCashItemEditor() override;

  TCashItem* CashItem() const { return FCashItem; }
  // Keeps AValue (not owned) and copies it into the draft.
  void SetCashItem(TCashItem* AValue) override;
  const TCashItem& Draft() const { return *FDraft; }

  QTabWidget* PageMain() const { return FPageMain; }
  QComboBox* ComboCategory() const { return FComboCategory; }
  // Shown while the entry's direction has no category: where categories are made.
  QLabel* LabelNoCategory() const { return FLabelNoCategory; }
  QLineEdit* EBoxPrice() const { return FEBoxPrice; }
  QLabel* LabelPrice() const { return FLabelPrice; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QComboBox* ComboTaxType() const { return FComboTaxType; }
  QLineEdit* EBoxTaxRate() const { return FEBoxTaxRate; }
  QComboBox* ComboDealer() const { return FComboDealer; }
  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QTimeEdit* DBoxTime() const { return FDBoxTime; }

  // The dealer line chosen: "新規追加" makes a dealer of the line's kind in the dealer
  // editor; other lines do nothing at once.
  void ComboDealerSelect(int AIndex);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void CommitTarget() override;
  void ApplyReadOnly() override;

 private:
  void RefreshCashItem();
  void AttachDealers();

  TCashItem* FCashItem = nullptr;
  std::unique_ptr<TCashItem> FDraft;
  TMasterList FCashCategories{true};
  TObjectList<TStaff> FStaffs{true};
  TObjectList<TDealer> FDealers{true};
  int FDealerImages[DealerKindCount] = {-1, -1, -1, -1};

  QLabel* FImageIcon = nullptr;
  QTabWidget* FPageMain = nullptr;
  QComboBox* FComboCategory = nullptr;
  QLabel* FLabelNoCategory = nullptr;
  QLabel* FLabelPrice = nullptr;
  QLineEdit* FEBoxPrice = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QComboBox* FComboStaff = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QLineEdit* FEBoxTaxRate = nullptr;
  QComboBox* FComboDealer = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QTimeEdit* FDBoxTime = nullptr;
};

TCashItemEditor& GetCashItemEditor();

}  // namespace pelok
