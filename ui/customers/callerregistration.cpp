/*
 * Turns a choice in the registration menu into a saved contact. One table of entries fills the
 * menu and puts each entry's tag into its action; the screen hands that tag back when the entry is
 * chosen. RegisterCallerNumber handles tag 31 itself and passes other tags to AddContactToOwner,
 * which lets the user pick or create the owner, adds the contact and saves the owner. The call log
 * is changed in memory after that save and is left to the caller to store.
 */
#include "ui/customers/callerregistration.h"

#include <QMenu>

#include "databases/pelokdatabase.h"
#include "lib/companies.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/customerselector.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/namededitors.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

struct TCallerRegistItem {
  const char* Name;
  const char* Caption;
  int Tag;
  const char* Icon;
};
// The row with a null Name becomes a separator, so eight rows give seven actions. A new tag also
// needs a case in AddContactToOwner or RegisterCallerNumber; without one, choosing it ends in the
// default case and returns false.
constexpr TCallerRegistItem kCallerRegistItems[] = {
    {"popAddCustomer", "顧客の連絡先に追加", 1, "person"},
    {"popAddNewCustomer", "新規客として追加", 2, "plus"},
    {"popAddShop", "店舗の連絡先に追加", 11, "home"},
    {"popAddStaff", "スタッフの連絡先に追加", 12, "ios-person"},
    {"popAddSupplier", "仕入先の連絡先に追加", 21, "android-cart"},
    {"popAddMaker", "メーカーの連絡先に追加", 22, "fa-building"},
    {nullptr, nullptr, 0, nullptr},
    {"popAddContact", "一般の連絡先に追加", 31, "ios-telephone"},
};

// The first item the master selection returns for AType; empty when cancelled.
QString SelectCallerMaster(const char* AType) {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QLatin1String(AType));
  dialog.SetMultiSelect(false);
  // The dialog object outlives this call, so keys from an earlier choice are dropped before it
  // opens.
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute() || dialog.SelectedKeys().Count() < 1) return QString();
  return dialog.SelectedKeys().Strings(0);
}

}  // namespace

void FillContactRegistMenu(QMenu* AMenu, TResourceModule* AResources) {
  AMenu->clear();
  for (const TCallerRegistItem& item : kCallerRegistItems) {
    if (!item.Name) {
      AMenu->addSeparator();
      continue;
    }
    QAction* action = AMenu->addAction(QString::fromUtf8(item.Caption));
    action->setObjectName(QLatin1String(item.Name));
    action->setData(item.Tag);
    // AResources only tells whether icons can be had; the icon itself comes from NamedIcon.
    if (AResources) {
      action->setIcon(NamedIcon(QLatin1String(item.Icon)));
    }
  }
  // New actions start enabled, so the new-customer entry gets its real state only here, after
  // filling.
  UpdateContactRegistMenu(AMenu);
}

void UpdateContactRegistMenu(QMenu* AMenu) {
  for (QAction* action : AMenu->actions())
    if (action->data().toInt() == 2) action->setEnabled(CustomerRegistAvailable());
}

bool AddContactToOwner(TPelokDatabase& ADatabase, int ATag, TContactKind AKind,
                       const QString& AValue, const QString& AShopKey, TContactOwner& AOwner) {
  // Called last in each case, after the save, so a cancelled or failed choice leaves AOwner as it
  // was.
  const auto took = [&AOwner](const char* AType, const TMasterItem& AItem, const QString& AName) {
    AOwner = {QLatin1String(AType), AItem.Key(), AName};
    return true;
  };
  switch (ATag) {
    case 1: {
      TCustomerSelector& selector = GetCustomerSelector();
      selector.SetShopKey(QString());
      if (!selector.Execute(QString()) || selector.SelectedKey().isEmpty()) return false;
      std::unique_ptr<TCustomer> customer = ADatabase.LoadCustomer(selector.SelectedKey());
      if (!customer) return false;
      customer->AddContact(AKind, AValue);
      ADatabase.SaveCustomer(*customer);
      return took("CUSTOMER", *customer, customer->DisplayName());
    }
    case 2: {
      // The contact is added once the registration has returned its customer, so the customer must
      // be saved here for the contact to be kept.
      std::unique_ptr<TCustomer> customer = RunCustomerRegist(AShopKey);
      if (!customer) return false;
      customer->AddContact(AKind, AValue);
      ADatabase.SaveCustomer(*customer);
      return took("CUSTOMER", *customer, customer->DisplayName());
    }
    case 11: {
      const QString key = SelectCallerMaster("SHOP");
      // A cancelled choice gives an empty key and skips the load; the null test below covers that
      // and a key that loads nothing.
      std::unique_ptr<TShop> shop = key.isEmpty() ? nullptr : ADatabase.LoadShop(key);
      if (!shop) return false;
      shop->AddContact(AKind, AValue);
      ADatabase.SaveShop(shop.get());
      return took("SHOP", *shop, shop->DisplayName());
    }
    case 12: {
      const QString key = SelectCallerMaster("STAFF");
      std::unique_ptr<TStaff> staff = key.isEmpty() ? nullptr : ADatabase.LoadStaff(key);
      if (!staff) return false;
      staff->AddContact(AKind, AValue);
      ADatabase.SaveStaff(staff.get());
      return took("STAFF", *staff, staff->DisplayName());
    }
    case 21:
    case 22: {
      // Suppliers and makers are both dealers. The type picks the selection list and is also
      // reported as the source type: tag 22 lists "MAKER" and returns "MAKER".
      const char* type = ATag == 21 ? "SUPPLIER" : "MAKER";
      const QString key = SelectCallerMaster(type);
      std::unique_ptr<TDealer> dealer = key.isEmpty() ? nullptr : ADatabase.LoadDealer(key);
      if (!dealer) return false;
      dealer->AddContact(AKind, AValue);
      ADatabase.SaveDealer(dealer.get());
      return took(type, *dealer, dealer->DisplayName());
    }
    default:
      return false;
  }
}

bool RegisterCallerNumber(TPelokDatabase& ADatabase, int ATag, TCallLog& ALog) {
  const QString telNo = ALog.TelNo();
  switch (ATag) {
    case 31: {
      QString name;
      if (!InputQuery(QStringLiteral("連絡先の追加"), QStringLiteral("名前を入力してください"),
                      name))
        return false;
      TContact contact;
      contact.SetKind(ckTel);
      // Kind, value and name are set before ResetDeviceType and BuildCode, so both work on the
      // complete contact.
      contact.SetValue(telNo);
      contact.SetName(name);
      contact.ResetDeviceType();
      contact.BuildCode();
      ADatabase.SaveAnyContact(&contact);
      ALog.SetSourceType(QStringLiteral("CONTACT"));
      ALog.SetSourceKey(contact.Key());
      ALog.SetName(name);
      return true;
    }
    default: {
      TContactOwner owner;
      // The result goes into a local owner first, so ALog stays unchanged when this returns false.
      if (!AddContactToOwner(ADatabase, ATag, ckTel, telNo, ALog.ShopKey(), owner)) return false;
      ALog.SetSourceType(owner.SourceType);
      ALog.SetSourceKey(owner.Key);
      ALog.SetName(owner.Name);
      return true;
    }
  }
}

}  // namespace pelok
