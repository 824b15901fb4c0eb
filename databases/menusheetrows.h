#pragma once
// What the menu and menu-sheet topics share: laying a sheet row over a menu.

#include <functional>

#include "lib/menus.h"

namespace pelok {

class TMasterDatabase;
class TQueryResult;
class TRowReader;

// Appends one menu per row of menu columns, read by ReadSaleMenu, then passed to AAfter
// when given; the rows read.
int AppendSaleMenus(TMasterDatabase& ADb, const TQueryResult& ARows, TSaleMenuList& AList,
                    const std::function<void(const TRowReader&, TSaleMenu&)>& AAfter = nullptr);

// The columns of a sheet row that ApplyMenuSheetRow reads, with menuKey and
// menuSheetManages: "menuKey,menuSheetManages,sortIndex,...".
extern const QString MenuSheetRowColumns;

// The row's order always; of the other settings those AManages names (a price only where
// the row's masterProps, when not NULL, leave it to the sheet).
void ApplyMenuSheetRow(const TRowReader& ARow, TMenuManages AManages, TSaleMenu& AMenu);

}  // namespace pelok
