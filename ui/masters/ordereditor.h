#pragma once
// The purchase order editor: the quantities, unit costs and notes of the stock goods one
// supplier delivers, the order's date, staff, subject, delivery and payment, with the
// order sheet printed, the order mail written, and the goods received into stock. It works
// on a draft and copies it to the caller's order on OK; the caller saves. Receiving stores
// the movement and the order at once.
//
// Calling order: GetOrderEditor, SetOrder, Execute.

#include <memory>

#include "databases/masterdatabase.h"
#include "lib/orders.h"
#include "ui/common/ordereditdialog.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace pelok {

class TExGrid;
class TImageLabel;
struct TCellParam;

class TOrderEditor : public TBaseDialog, public TOrderEditorDialog {
 public:
  explicit TOrderEditor(QWidget* AParent = nullptr);
  ~TOrderEditor() override;

  // On OK the order takes the draft.
  void CommitTarget() override;
  TOrder* Order() const { return FOrder; }
  // Keeps AOrder as the target and fills the editor from a copy.
  void SetOrder(TOrder* AOrder) override;
  TOrder* Draft() const { return FDraft.get(); }
  TMenuSheet* MenuSheet() const { return FMenuSheet.get(); }

  TExGrid* Grid() const { return FGrid; }
  TExGrid* TotalGrid() const { return FTotalGrid; }
  TImageLabel* StateLabel() const { return FStateLabel; }
  QLabel* LabelItemInfo() const { return FLabelItemInfo; }
  QLabel* LabelDealerName() const { return FLabelDealerName; }
  QCheckBox* CBoxPaid() const { return FCBoxPaid; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QLineEdit* EBoxSubject() const { return FEBoxSubject; }
  QLineEdit* EBoxContactName() const { return FEBoxContactName; }
  QPlainTextEdit* MBoxMemo() const { return FMBoxMemo; }
  QPushButton* ButtonPrint() const { return FButtonPrint; }
  QPushButton* ButtonSendMail() const { return FButtonSendMail; }
  QPushButton* ButtonApplyStock() const { return FButtonApplyStock; }
  // The order line of a grid row; nullptr for the header, category and empty rows.
  TOrderItem* RowItem(int ARow) const;

  // "印刷": the print set-up, then the order sheet.
  void ButtonPrintClick();
  // "メール送信": the order mail through the composer, stored on OK.
  void ButtonSendMailClick();
  // "入庫する": books the ordered goods in and stores the order as received.
  void ButtonApplyStockClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshEditor();
  void LoadItems();
  void BuildGrid();
  void WriteItemRow(int ARow, TOrderItem* AItem);
  void RefreshTotals();
  void RefreshState();
  // The controls into the draft (before OK, printing, the mail and receiving).
  void ApplyControls();
  // The date box's date into the draft (with its rate while the order is new).
  void ApplyDate();
  void DateChanged();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSetEditText(int ACol, int ARow, const QString& AValue);
  // An order still being written counts as ordered once printed or mailed.
  void MarkOrdered();

  TOrder* FOrder = nullptr;
  std::unique_ptr<TOrder> FDraft;
  TStaffList FStaffs{true};
  TMasterList FCategories{true};
  TMenuSheetList FMenuSheets{true};
  std::unique_ptr<TMenuSheet> FMenuSheet;
  TObjectList<TOrderItem> FOrderItems{true};
  TStringList FStaffList;

  TImageLabel* FStateLabel = nullptr;
  QCheckBox* FCBoxPaid = nullptr;
  QLabel* FLabelDealerName = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QComboBox* FComboStaff = nullptr;
  TExGrid* FTotalGrid = nullptr;
  QTabWidget* FPages = nullptr;
  QLabel* FLabelItemInfo = nullptr;
  TExGrid* FGrid = nullptr;
  QLineEdit* FEBoxSubject = nullptr;
  QLineEdit* FEBoxLimit = nullptr;
  QLineEdit* FEBoxPlace = nullptr;
  QLineEdit* FEBoxPaymethod = nullptr;
  QPlainTextEdit* FMBoxMemo = nullptr;
  QLineEdit* FEBoxContactName = nullptr;
  QPushButton* FButtonPrint = nullptr;
  QPushButton* FButtonSendMail = nullptr;
  QPushButton* FButtonApplyStock = nullptr;
};

TOrderEditor& GetOrderEditor();

}  // namespace pelok
