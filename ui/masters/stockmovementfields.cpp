/*
 * Fills and reads the controls that describe one stock movement, and turns the choices into the
 * movement's reason, related shop or staff member and caption. LoadShopsAndStaff has to run before
 * ShowStaffOf and CheckMove, which work on the lists it loads. ShowKind refills the reason combo
 * for the sign of the kind, and ReasonChanged then shows the shop or staff combo that the reason
 * needs. Apply passes the selections to ApplyStockReason, which needs no controls and can be
 * called with plain values.
 */
#include "ui/masters/stockmovementfields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// Heads the shop and staff lists as an entry of its own, so a list without any real choice still
// counts 1.
const QString Unselected = QStringLiteral("(未選択)");

// Returns the control it names, so that a control can be created and named within the
// constructor's initialiser list.
template <class T>
T* Named(T* AControl, const char* AName) {
  AControl->setObjectName(QString::fromLatin1(AName));
  return AControl;
}

}  // namespace

TStockReasons StockReasonsOfKind(TStockKind AKind) {
  if (AKind < 0) return TStockReasons{srUnknown, srUse, srMove, srByStaff};
  if (AKind > 0) return TStockReasons{srUnknown, srMove, srPurchase, srReturn};
  // The empty set leaves the reason combo without entries; ShowKind then hides it and
  // SelectedReason answers srUnknown.
  return TStockReasons{};
}

QString StockKindImage(TStockKind AKind) {
  if (AKind < 0) return QStringLiteral("minus");
  if (AKind > 0) return QStringLiteral("plus");
  return QStringLiteral("android-checkbox-outline");
}

void ApplyStockReason(TStockAdjustment& AStock, TStockReason AReason, const QString& AShopKey,
                      const QString& AShopText, const QString& AStaffKey,
                      const QString& AStaffText) {
  const TStockKind kind = AStock.Kind();
  AStock.SetCaption(StockDirectionToStr(kind));
  // A stocktake drops whatever reason was passed in. The switch below reads the reason back from
  // the movement, so it follows this override and the caption stays the plain direction text.
  AStock.SetReason(kind == 0 ? srUnknown : AReason);
  // The relation is cleared before the switch because only a move and a staff purchase set one.
  // Without this, a movement changed from a move to internal use would keep the old shop's key.
  AStock.SetRelativeKind(srNone);
  AStock.SetRelativeKey(QString());
  switch (AStock.Reason()) {
    case srUse:
      AStock.SetCaption(QStringLiteral("店内で使用"));
      break;
    case srMove:
      AStock.SetRelativeKind(srShop);
      AStock.SetRelativeKey(AShopKey);
      // For a shop named 本店 the caption is "本店から移動" with kind +1 and "本店へ移動" with kind -1.
      AStock.SetCaption(AShopText +
                        (kind > 0 ? QStringLiteral("から移動") : QStringLiteral("へ移動")));
      break;
    case srPurchase:
      AStock.SetCaption(QStringLiteral("仕入れ"));
      break;
    case srReturn:
      AStock.SetCaption(QStringLiteral("返品"));
      break;
    case srByStaff:
      AStock.SetRelativeKind(srStaff);
      AStock.SetRelativeKey(AStaffKey);
      AStock.SetCaption(AStaffText + QStringLiteral(" が購入"));
      break;
    default:
      break;
  }
}

TStockMovementFields::TStockMovementFields(QWidget* AParent)
    : FImageIcon(Named(new QLabel(AParent), "ImageIcon")),
      FLabelTitle(Named(new QLabel(AParent), "LabelTitle")),
      FDBoxDate(Named(new QDateEdit(AParent), "DBoxDate")),
      FComboReason(Named(new QComboBox(AParent), "ComboReason")),
      FComboShop(Named(new QComboBox(AParent), "ComboShop")),
      FLabelShopSub(Named(new QLabel(AParent), "LabelShopSub")),
      FComboStaff(Named(new QComboBox(AParent), "ComboStaff")),
      FLabelStaffSub(Named(new QLabel(AParent), "LabelStaffSub")) {
  FImageIcon->setFixedSize(32, 32);
  FDBoxDate->setCalendarPopup(true);
  // The long date with the weekday, as the dialogs' set-up writes it.
  FDBoxDate->setProperty("longDate", true);
  FComboShop->setMinimumWidth(160);
  FComboStaff->setMinimumWidth(160);
  FLabelStaffSub->setText(QStringLiteral("が購入"));
  // This class is no QObject, so the combo itself is the connection's context. The lambda holds
  // this, so the object must stay at its address for as long as the combo can signal.
  QObject::connect(FComboReason, &QComboBox::currentIndexChanged, FComboReason,
                   Guarded([this](int) { ReasonChanged(); }));
}

void TStockMovementFields::LoadShopsAndStaff(TPelokDatabase& ADatabase,
                                             const QString& AOwnShopKey) {
  ADatabase.LoadShops(FShops, false);
  // Goods move to another shop only: the movement's own shop is not offered.
  TBaseList<TShop>::Attach(FShops, FShopList, Unselected, [&AOwnShopKey](const TBaseObject* AItem) {
    return AItem && AItem->Key() != AOwnShopKey;
  });
  AssignPickList(FComboShop, FShopList);
  // The staff combo is not filled here: ShowStaffOf picks one shop's members out of FStaffs, and
  // can do so again for another shop without a new query.
  ADatabase.LoadStaffs(QString(), FStaffs, false);
}

void TStockMovementFields::ShowKind(TStockKind AKind) {
  FImageIcon->setPixmap(NamedIcon(StockKindImage(AKind), 32).pixmap(32, 32));
  FLabelShopSub->setText(AKind < 0 ? QStringLiteral("へ移動")
                                   : (AKind > 0 ? QStringLiteral("から移動") : QString()));
  {
    // Refilling the combo changes its index; the blocker keeps ReasonChanged from running on a
    // half-filled list.
    const QSignalBlocker blocker(FComboReason);
    AttachStockReasons(&FReasonList, QString(), StockReasonsOfKind(AKind));
    AssignPickList(FComboReason, FReasonList);
    FComboReason->setVisible(FComboReason->count() > 0);
  }
  // Called directly because the signal was blocked above; otherwise the shop and staff combos
  // would still match the previous kind's reason.
  ReasonChanged();
}

void TStockMovementFields::ShowStaffOf(const QString& AShopKey) {
  TBaseList<TStaff>::Attach(FStaffs, FStaffList, Unselected, [&AShopKey](const TBaseObject* AItem) {
    const auto* staff = dynamic_cast<const TStaff*>(AItem);
    return staff && !staff->Deleted() && staff->ShopKey() == AShopKey;
  });
  AssignPickList(FComboStaff, FStaffList);
}

TStockReason TStockMovementFields::SelectedReason() const {
  if (FComboReason->count() == 0) return srUnknown;
  const qint64 value = GetComboValue(FComboReason);
  // A negative combo value is no reason and reads as srUnknown instead of being cast to the enum.
  return value < 0 ? srUnknown : TStockReason(value);
}

void TStockMovementFields::ReasonChanged() {
  const TStockReason reason = SelectedReason();
  FComboShop->setVisible(reason == srMove);
  FLabelShopSub->setVisible(reason == srMove);
  FComboStaff->setVisible(reason == srByStaff);
  FLabelStaffSub->setVisible(reason == srByStaff);
}

// Depends on the list built by LoadShopsAndStaff: with one other shop it counts 2 and the move
// passes, with none it counts 1 and the move is refused.
void TStockMovementFields::CheckMove() const {
  // The list holds "(未選択)" and the other shops.
  if (SelectedReason() == srMove && FShopList.Count() <= 1)
    throw EValidationError(
        QStringLiteral("移動先の店舗がありません。店舗移動には他の店舗の登録が必要です"));
}

// Both the shop and the staff selection are passed on, even from a hidden combo; ApplyStockReason
// uses only the one that belongs to the reason.
void TStockMovementFields::Apply(TStockAdjustment& AStock) const {
  ApplyStockReason(AStock, SelectedReason(), GetComboKey(FComboShop), FComboShop->currentText(),
                   GetComboKey(FComboStaff), FComboStaff->currentText());
}

}  // namespace pelok
