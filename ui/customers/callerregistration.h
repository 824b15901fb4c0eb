#pragma once
// Registering the number of a call as a telephone contact, as the incoming-call pop-up and
// the call log offer it from their registration menu: to a chosen customer, a new customer,
// a shop, a staff member, a supplier, a maker or as a stand-alone contact.

#include <QString>

class QMenu;

namespace pelok {

class TCallLog;
class TPelokDatabase;
class TResourceModule;

// The menu's seven items (captions, icons, each action's data the tag below).
void FillCallerRegistMenu(QMenu* AMenu, TResourceModule* AResources);

// Asks for the owner by ATag (1 customer, 2 new customer, 11 shop, 12 staff, 21 supplier,
// 22 maker, 31 stand-alone contact), gives it a telephone contact of ALog's number and
// saves it through ADatabase. True with ALog's SourceType, SourceKey and Name set when an
// owner took the number; false (the log unchanged) when the choice was cancelled.
bool RegisterCallerNumber(TPelokDatabase& ADatabase, int ATag, TCallLog& ALog);

}  // namespace pelok
