#pragma once
// Registering a number or an address as a contact, as the incoming-call pop-up, the call
// log and the mail screens offer it from their registration menu: to a chosen customer, a
// new customer, a shop, a staff member, a supplier, a maker or as a stand-alone contact.

#include <QString>

#include "lib/contacts.h"

class QMenu;

namespace pelok {

class TCallLog;
class TPelokDatabase;
class TResourceModule;

// The menu's seven items (captions, icons, each action's data the tag below);
// "新規客として追加" is disabled while no registration form of a new customer is registered.
void FillContactRegistMenu(QMenu* AMenu, TResourceModule* AResources);
// Enables the items of a filled menu by what the program offers now.
void UpdateContactRegistMenu(QMenu* AMenu);

// The owner that took a contact: its source type ("CUSTOMER", "SHOP", "STAFF", "SUPPLIER"
// or "MAKER"), key and display name (the name its contact rows carry).
struct TContactOwner {
  QString SourceType;
  QString Key;
  QString Name;
};

// For ATag 1 to 22 of the menu: asks for the owner (1 a chosen customer of any shop, 2 a new
// customer of AShopKey, 11 a shop, 12 a staff member, 21 a supplier, 22 a maker), gives it a
// contact of AKind and AValue and saves it through ADatabase. True with AOwner set; false
// when the choice was cancelled or ATag names no owner.
bool AddContactToOwner(TPelokDatabase& ADatabase, int ATag, TContactKind AKind,
                       const QString& AValue, const QString& AShopKey, TContactOwner& AOwner);

// Asks for the owner by ATag (as AddContactToOwner, or 31 a stand-alone contact), gives it
// a telephone contact of ALog's number and saves it through ADatabase. True with ALog's
// SourceType, SourceKey and Name set when an owner took the number; false (the log
// unchanged) when the choice was cancelled.
bool RegisterCallerNumber(TPelokDatabase& ADatabase, int ATag, TCallLog& ALog);

}  // namespace pelok
