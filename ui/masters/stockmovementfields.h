#pragma once
// The fields both stock dialogs share: the icon and title of the movement's kind, its
// date, its reason, and the shop or the staff member the reason relates to (a move to or
// from a shop, a staff purchase), which show only for that reason.

#include "databases/masterdatabase.h"
#include "lib/stocks.h"
#include "lib/stringlist.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QWidget;

namespace pelok {

class TPelokDatabase;

class TStockMovementFields {
 public:
  // The controls, made on AParent and laid out by the dialog.
  explicit TStockMovementFields(QWidget* AParent);

  QLabel* ImageIcon() const { return FImageIcon; }
  QLabel* LabelTitle() const { return FLabelTitle; }
  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QComboBox* ComboReason() const { return FComboReason; }
  QComboBox* ComboShop() const { return FComboShop; }
  QLabel* LabelShopSub() const { return FLabelShopSub; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QLabel* LabelStaffSub() const { return FLabelStaffSub; }
  const TShopList& Shops() const { return FShops; }

  // Loads the shops other than AOwnShopKey into the shop combo after "(未選択)" (Shops()
  // keeps every shop) and every member of staff.
  void LoadShopsAndStaff(TPelokDatabase& ADatabase, const QString& AOwnShopKey);
  // The icon, the reasons of the kind (the combo hidden without any) and the words after
  // the shop and the staff combos.
  void ShowKind(TStockKind AKind);
  // The live staff of the shop after "(未選択)".
  void ShowStaffOf(const QString& AShopKey);
  TStockReason SelectedReason() const;
  // Shows the shop combo only for a move, the staff combo only for a staff purchase.
  void ReasonChanged();
  // Refuses a move (EValidationError) when there is no other shop to move to.
  void CheckMove() const;
  // The movement's reason, relation and caption from the controls.
  void Apply(TStockAdjustment& AStock) const;

 private:
  TShopList FShops{true};
  TStaffList FStaffs{true};
  TStringList FReasonList;
  TStringList FShopList;
  TStringList FStaffList;
  QLabel* FImageIcon;
  QLabel* FLabelTitle;
  QDateEdit* FDBoxDate;
  QComboBox* FComboReason;
  QComboBox* FComboShop;
  QLabel* FLabelShopSub;
  QComboBox* FComboStaff;
  QLabel* FLabelStaffSub;
};

// The reasons a movement of the kind may have: out: unknown, use, move, staff purchase;
// in: unknown, move, purchase, return; a stocktake none.
TStockReasons StockReasonsOfKind(TStockKind AKind);
// The icon name of the kind: "minus", "android-checkbox-outline", "plus".
QString StockKindImage(TStockKind AKind);
// Sets the movement's reason, relation and caption from the chosen reason and the chosen
// shop or staff member (key and combo text).
void ApplyStockReason(TStockAdjustment& AStock, TStockReason AReason, const QString& AShopKey,
                      const QString& AShopText, const QString& AStaffKey,
                      const QString& AStaffText);

}  // namespace pelok
