/*
 * Fills the dialog's shared grid with staff and keeps the selection as a list of staff keys, not
 * as a state of the rows, so it survives sorting and refilling. LoadStaffGrid comes first: it
 * reads staff, shops and ranks, places the grid and leaves it unfilled. BuildStaffMenu then makes
 * the menu from the loaded lists, and FillStaffGrid writes the rows. A heading click sorts the
 * staff list and fills the grid again; a row click changes the key list and repaints, and
 * GridCellParam draws the marks from that list.
 */
#include "ui/common/commondialogstaffgrid.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: staff rows with a tick column the dialog toggles in place.
namespace pelok {

namespace {

// Gives -1, no image, while there is no resource module, so the painting code needs no test of its
// own.
int StaffSmallImage(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

}  // namespace

TStaffGridPage::TStaffGridPage(TCommonDlg& ADialog, QWidget* ASheet, const char* AName)
    : TCommonDlgPage(ADialog, ASheet, AName),
      FStaffs(std::make_unique<TObjectList<TStaff>>(true)),
      FRanks(std::make_unique<TObjectList<TMasterItem>>(true)),
      FWorkShops(std::make_unique<TObjectList<TWorkShop>>(true)),
      FStaffMenu(std::make_unique<QMenu>()) {}

// Defined here because the header only forward-declares the item types, and the lists have to be
// destroyed where those types are complete.
TStaffGridPage::~TStaffGridPage() = default;

// Besides reading the data this resets the filter and the sorting, so a page opened again starts
// afresh. The caller still has to call FillStaffGrid.
void TStaffGridPage::LoadStaffGrid(QVBoxLayout* ALayout, const QString& ASelected,
                                   const QString& ADisplay) {
  FSelectedList.SetCommaText(ASelected);
  FDisplayList.SetCommaText(ADisplay);
  if (FKeyword) FKeyword->clear();
  Database().LoadShops(Shops(), false);
  Database().LoadStaffs(QString(), *FStaffs, false);
  FRanks->Clear();
  Database().LoadMasters(QStringLiteral("STAFFRANK"), *FRanks, nullptr);
  // Four widths against three captions: column 0 carries the staff key and the check mark, columns
  // 1 to 3 the name, shop and rank.
  PlaceGrid(ALayout, {28, 132, 120, 120},
            {QStringLiteral("名前"), QStringLiteral("店舗"), QStringLiteral("ランク")});
  // SortStaffs has no comparison for column 0, so the list opens in ascending SortIndex order,
  // with equal indexes ordered by ID.
  FSortCol = 0;
  FSortDesc = false;
  SortStaffs();
  // Course actions of an earlier BuildStaffMenu point into this list, so the menu must be built
  // again before it is used after this.
  FWorkShops->Clear();
}

void TStaffGridPage::FillStaffGrid() {
  TExGrid* grid = Grid();
  const QString keyword = FKeyword ? FKeyword->text().trimmed() : QString();
  grid->Clear(true);
  int row = 0;
  for (TStaff* staff : *FStaffs) {
    if (staff->Deleted()) continue;
    if (!FDisplayList.IsEmpty() && FDisplayList.IndexOf(staff->Key()) < 0) continue;
    const QString shopName = TBaseList<TShop>::FindName(Shops(), staff->ShopKey(), true);
    // The slashes keep a keyword from matching across two fields: with name AB and kana CD, "BC"
    // finds nothing, while "AB" and "CD" both do.
    if (!keyword.isEmpty() &&
        !(staff->Name() + QLatin1Char('/') + staff->Kana() + QLatin1Char('/') + shopName)
             .contains(keyword, Qt::CaseSensitive))
      continue;
    ++row;
    if (grid->RowCount() <= row) grid->SetRowCount(row + 1);
    // The cell refers to the object in FStaffs, which is how AddShownStaff gets from a row back to
    // its staff.
    grid->SetObjects(0, row, staff);
    grid->SetCells(0, row, staff->Key());
    grid->SetCells(1, row, staff->Name());
    grid->SetCells(2, row, shopName);
    grid->SetCells(3, row, TBaseList<TMasterItem>::FindName(*FRanks, staff->RankKey(), true));
  }
  // Keeps one blank row under the heading when nobody matches: 0 staff give 2 rows, 12 give 13.
  // GridCellClick ignores the blank row by its empty key.
  grid->SetRowCount(std::max(row, 1) + 1);
  grid->viewport()->update();
}

// Orders FStaffs itself; the grid shows the new order only after FillStaffGrid.
void TStaffGridPage::SortStaffs() {
  const int col = FSortCol;
  const bool desc = FSortDesc;
  FStaffs->Sort([col, desc](const TStaff* A, const TStaff* B) {
    int result = 0;
    switch (col) {
      case 1:
        result = QString::compare(A->Name(), B->Name(), Qt::CaseSensitive);
        break;
      // Shop and rank compare by key, which brings the members of one shop or rank together but
      // need not follow the names on screen.
      case 2:
        result = QString::compare(A->ShopKey(), B->ShopKey(), Qt::CaseSensitive);
        break;
      case 3:
        result = QString::compare(A->RankKey(), B->RankKey(), Qt::CaseSensitive);
        break;
      default:
        break;
    }
    if (result == 0) result = A->SortIndex() - B->SortIndex();
    if (result == 0) result = A->ID() - B->ID();
    // The sign turns for the tie-breaks too. Two staff of one shop with SortIndex 3 and 5 give -2
    // ascending and 2 descending, so the second comes first.
    return desc ? -result : result;
  });
}

void TStaffGridPage::GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
  if (ARow < AGrid->FixedRows()) {
    if (ACol == FSortCol) {
      AParam.BackColor = AGrid->palette().color(QPalette::Mid);
      AParam.ImageIndex = StaffSmallImage(FSortDesc ? QStringLiteral("arrow-down-b")
                                                    : QStringLiteral("arrow-up-b"));
    }
  } else if (FSelectedList.IndexOf(AGrid->Cells(0, ARow)) >= 0 &&
             !AGrid->Cells(0, ARow).isEmpty()) {
    // The test for an empty key above keeps the blank row unmarked, whatever the selection holds.
    AParam.BackColor = AGrid->SelectedColor();
    AParam.TextColor = AGrid->SelectedTextColor();
    if (ACol == 0) AParam.ImageIndex = StaffSmallImage(QStringLiteral("checkmark"));
  }
}

void TStaffGridPage::GridFixedClick(int ACol, int ARow) {
  if (ARow != 0) return;
  // A new column sorts descending first; the same column again turns the direction.
  FSortDesc = ACol == FSortCol ? !FSortDesc : true;
  // Stored after the direction is worked out, as that step compares the click with the previous
  // column.
  FSortCol = ACol;
  SortStaffs();
  FillStaffGrid();
}

// With single selection the clicked key replaces the old one, and a second click leaves it
// selected; otherwise a click toggles. No cell text changes, so a repaint is enough.
void TStaffGridPage::GridCellClick(int, int ARow) {
  const QString key = Grid()->Cells(0, ARow);
  if (key.isEmpty()) return;
  if (SingleSelection()) {
    FSelectedList.Clear();
    FSelectedList.Add(key);
  } else if (const int index = FSelectedList.IndexOf(key); index >= 0) {
    FSelectedList.Delete(index);
  } else {
    FSelectedList.Add(key);
  }
  Grid()->viewport()->update();
  StaffSelectionChanged();
}

// Walks the grid rows and not FStaffs, so staff filtered out of view are not added. It adds to the
// selection without removing, and reports the change once at the end.
void TStaffGridPage::AddShownStaff(const std::function<bool(const TStaff&)>& AAccept) {
  TExGrid* grid = Grid();
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
    const auto* staff = dynamic_cast<const TStaff*>(grid->Objects(0, row));
    if (!staff || !AAccept(*staff)) continue;
    // Keys stay unique here because GridCellClick removes a single entry when it deselects.
    if (FSelectedList.IndexOf(staff->Key()) < 0) FSelectedList.Add(staff->Key());
  }
  grid->viewport()->update();
  StaffSelectionChanged();
}

void TStaffGridPage::BuildStaffMenu(bool AShops, bool ARanks, bool AWorkShops) {
  QMenu* menu = FStaffMenu.get();
  TUIUtils::ClearMenu(menu);
  QAction* all = menu->addAction(QStringLiteral("すべて選択"));
  QObject::connect(all, &QAction::triggered, Context(), Guarded([this] {
                     // Clearing first means that under a keyword filter the result is exactly the
                     // rows shown; earlier selected staff who are hidden drop out.
                     FSelectedList.Clear();
                     AddShownStaff([](const TStaff&) { return true; });
                   }));
  QAction* none = menu->addAction(QStringLiteral("すべて選択解除"));
  QObject::connect(none, &QAction::triggered, Context(), Guarded([this] {
                     FSelectedList.Clear();
                     Grid()->viewport()->update();
                     StaffSelectionChanged();
                   }));
  menu->addSeparator();
  if (AShops) {
    QMenu* shops = menu->addMenu(QStringLiteral("選択した店舗のスタッフをすべて選択"));
    for (const TShop* shop : Shops()) {
      if (shop->Deleted()) continue;
      // Copied into the action, which runs long after this loop and must not depend on the shop
      // object.
      const QString key = shop->Key();
      QObject::connect(
          shops->addAction(shop->Name()), &QAction::triggered, Context(), Guarded([this, key] {
            AddShownStaff([&key](const TStaff& AStaff) { return AStaff.ShopKey() == key; });
          }));
    }
  }
  if (ARanks) {
    QMenu* ranks = menu->addMenu(QStringLiteral("選択したランクのスタッフをすべて選択"));
    for (const TMasterItem* rank : *FRanks) {
      const QString key = rank->Key();
      QObject::connect(
          ranks->addAction(rank->Name()), &QAction::triggered, Context(), Guarded([this, key] {
            AddShownStaff([&key](const TStaff& AStaff) { return AStaff.RankKey() == key; });
          }));
    }
  }
  if (AWorkShops) {
    QMenu* courses = menu->addMenu(QStringLiteral("選択した講習の受講者/講師をすべて選択"));
    const int year = YearOf(Date());
    bool any = false;
    // This calendar year and the one before, newest first; a year without courses gets no submenu.
    for (int y : {year, year - 1}) {
      TObjectList<TWorkShop> loaded(true);
      Database().LoadWorkShops(y, loaded);
      if (loaded.Count() == 0) continue;
      any = true;
      QMenu* sub = courses->addMenu(QString::number(y) + QStringLiteral("年度"));
      for (const TWorkShop* course : loaded) {
        // The list loaded here ends with this pass of the loop, but the actions need the course
        // when clicked, so FWorkShops keeps a copy for them.
        auto copy = std::make_unique<TWorkShop>();
        copy->Assign(course);
        const TWorkShop* kept = copy.get();
        FWorkShops->Add(std::move(copy));
        QObject::connect(sub->addAction(kept->Name()), &QAction::triggered, Context(),
                         Guarded([this, kept] {
                           AddShownStaff([kept](const TStaff& AStaff) {
                             return kept->IsStudent(AStaff.Key()) || kept->IsTutor(AStaff.Key());
                           });
                         }));
      }
    }
    courses->menuAction()->setVisible(any);
  }
}

}  // namespace pelok
