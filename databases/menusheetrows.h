#pragma once
// What the menu and menu-sheet topics share: laying a sheet row over a menu.

#include "lib/menus.h"

namespace pelok {

class TRowReader;

// The row's order always; of the other settings those AManages names (a price only where
// the row's masterProps, when not NULL, leave it to the sheet).
void ApplyMenuSheetRow(const TRowReader& ARow, TMenuManages AManages, TSaleMenu& AMenu);

}  // namespace pelok
