#pragma once
// One row per kind of master: the items it holds and the editor page that edits them, the
// type code the master list and the selection dialog open with, and what they do for the
// kind: the list's columns after the icon, the name and the visibility (a fragment of the
// list's column table), the kinds its cells look up, how it loads and paints, and the
// selection dialog's columns and load. The master item editor (masteritemeditor.h) makes
// the pages of the rows; the master list (TMasterListForm, ui/masters) and the selection
// dialog (masterselectdlg.h) read the row of their type code and nothing else about a kind.
// A new kind is a page class, a column fragment and one row in masterkindtable.cpp, or a
// row registered from outside.

#include <QString>
#include <span>
#include <vector>

#include "lib/masteritems.h"
#include "ui/common/masteritempages.h"
#include "ui/controls/columntable.h"

namespace pelok {

class TCustomIniFile;
class TPelokDatabase;

// The master list's columns; a row of the list is one master item.
using TMasterListColumnTable = TColumnTable<TMasterItem>;
// A column width that takes the grid's default width.
constexpr int kMasterListDefaultWidth = 0;

// What a kind's cells look up beside the item: the rows of the kinds the list loaded with it
// (TMasterKindRow::LookupType1 and LookupType2), each under what it holds and nullptr where
// the kind loads none, and the grid, whose font and column widths cut a long text.
struct TMasterListLookups {
  const TMasterList* Services = nullptr;          // "SERVICE"
  const TMasterList* TotalsCategories = nullptr;  // "AGGREGATE"
  const TMasterList* MenuCategories = nullptr;    // "CATEGORY"
  const TMasterList* WorkSteps = nullptr;         // "WORK"
  const TMasterList* ShiftDetails = nullptr;      // "SHIFT"
  const TMasterList* MailAccounts = nullptr;      // "MAILACCOUNT"
  const TExGrid* Grid = nullptr;
};
// The field of ALookups that holds the rows of the type code AType; nullptr for a type no
// cell looks up.
const TMasterList** MasterListLookupOf(TMasterListLookups& ALookups, const QString& AType);

// Adds a kind's own columns to the list's table; the cells may read ALookups, which
// outlives the table.
using TMasterListFragment = void (*)(TMasterListColumnTable& ATable,
                                     const TMasterListLookups& ALookups);

// What a kind's list load depends on beside its type code.
struct TMasterListLoad {
  QString MasterType;
  bool ShowDeleted = false;
  // The signed-in shop.
  QString ShopKey;
  const TCustomIniFile* Settings = nullptr;
};

// Fills AList with the items the list shows.
using TMasterListLoader = void (*)(TPelokDatabase& ADb, const TMasterListLoad& ALoad,
                                   TMasterList& AList);
// Fills AList with the items of AShopKey the selection dialog offers.
using TMasterSelectLoader = void (*)(TPelokDatabase& ADb, const QString& AMasterType,
                                     const QString& AShopKey, TMasterList& AList);
// Changes how the list draws a cell of AItem beyond its text (a colour, an image).
using TMasterListCellPainter = void (*)(const TMasterItem& AItem, int ACol, TCellParam& AParam);

// A column of the selection dialog after the name.
struct TMasterSelectColumn {
  const char* Caption;
  int Width;
  QString (*Text)(const TMasterItem& AItem);
};

struct TMasterKindRow {
  // The items the page edits; both empty for a kind without a page of the editor.
  TMasterItemClassTest Accepts = nullptr;
  TMasterItemPageFactory Make = nullptr;
  // The type code the master list and the selection dialog open with; nullptr for a kind
  // neither shows.
  const char* ListType = nullptr;
  // The list's extra columns; nullptr: the icon, the name and the visibility only.
  TMasterListFragment ListColumns = nullptr;
  // The kinds the list loads beside the kind for its cells to look up (TMasterListLookups).
  const char* LookupType1 = nullptr;
  const char* LookupType2 = nullptr;
  // nullptr: the items of the type code, the deleted ones when the list shows them.
  TMasterListLoader Load = nullptr;
  TMasterListCellPainter PaintCell = nullptr;
  // Course menus are sale menus: the course editor and the menus' storage add, edit,
  // delete, restore and order them.
  bool CourseMenus = false;
  // A new item is added through the add button's menu, one entry per menu kind.
  bool AddsPerMenuKind = false;
  // The selection dialog's columns after the name.
  std::span<const TMasterSelectColumn> SelectColumns = {};
  // When set the selection dialog shows a category column: the name of the item of
  // LookupType1 whose key this gives.
  QString (*SelectCategoryKey)(const TMasterItem& AItem) = nullptr;
  // nullptr: the type code's items of the dialog's shop.
  TMasterSelectLoader SelectLoad = nullptr;
};

// The rows in the order the editor tries them on an item: the built-in rows, then the
// registered ones. An item no row accepts gets the blank page; rows sharing a page
// factory share one page.
std::vector<TMasterKindRow> MasterKindRows();
// The row whose list or selection dialog opens with AType; nullptr when no row names it.
const TMasterKindRow* FindMasterListKind(const QString& AType);
// Adds a row for a kind defined outside this folder; an editor or a list made afterwards
// offers it.
void RegisterMasterKind(const TMasterKindRow& ARow);
// Takes back the registered rows that make their page with AMake, or list AListType.
void UnregisterMasterKind(TMasterItemPageFactory AMake, const char* AListType = nullptr);

// The built-in kinds' list columns (masterlistcolumns.cpp).
void ReasonListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void GenerationListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void CycleListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void WorkListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void JobListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void StaffRankListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void ServiceListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void CourseMenuListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void AggregateListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void CategoryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void CashCategoryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void ClaimListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void ShiftListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void ShiftGroupListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void AttendanceListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void CreditListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void DiscountListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void MailAccountListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void MailFilterListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void TagListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void MenuRankListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void TemplateListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void TimePeriodListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);
void SubsidiaryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups);

}  // namespace pelok
