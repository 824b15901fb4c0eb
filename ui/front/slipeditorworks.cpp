// Staff performance beyond the sale in the slip editor: approaches (a menu a staff member
// proposed, and whether it succeeded) per item and for the slip, and the work steps of
// the techniques (per item, per claim on a claim slip, and for the slip) with the staff
// who did them.

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/formats.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/menuselector.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/selectorwidget.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: editing grids of approaches and work steps the user types into.
namespace pelok {

namespace {

// The values are the column indexes of FApGrid, so their order must match the heads and widths
// arrays and the column count of 7 in CreateWorkControls. Columns 0 and 1 also carry the objects
// behind a row: the slip item in 0 and the approach in 1. The handlers below find out what a row
// stands for from these two objects, not from its texts.
enum TApColumn : int { acImage, acName, acStaff, acCount, acSales, acResult, acKind };

// AResources serves only as a test: without a resource module the result is an empty icon, and the
// menu entries are still made.
QIcon Icon(TResourceModule* AResources, const char* AName) {
  QIcon icon;
  if (AResources) icon = NamedIcon(QString::fromLatin1(AName));
  return icon;
}

}  // namespace

QMenu* TSlipEditor::PopupAddApproach() const {
  return findChild<QToolButton*>(QStringLiteral("ButtonAddApproach"))->menu();
}

// Meant to run once per editor: a second call would append the menu entries again and connect the
// buttons twice, so that one click acted twice.
void TSlipEditor::CreateWorkControls() {
  TResourceModule* resources = ResourceModule();
  auto* addApproach = findChild<QToolButton*>(QStringLiteral("ButtonAddApproach"));
  QMenu* popup = addApproach->menu();
  // The button opens its menu under itself.
  connect(addApproach, &QToolButton::clicked, addApproach, &QToolButton::showMenu);
  // The row is read when the entry is chosen, not when the menu is built, so the approach goes to
  // the row selected at that moment.
  popup->addAction(Icon(resources, "fa-font"), QStringLiteral("選択中の明細項目に追加"), this,
                   Guarded([this] { AddApproachToRow(FApGrid->Row()); }));
  FPopupAddApToItem =
      popup->addMenu(Icon(resources, "fa-font"), QStringLiteral("明細項目を指定して追加"));
  FPopupAddApToItem->setObjectName(QStringLiteral("popAddApToItem"));
  // The submenu is refilled on each opening because its entries hold pointers to slip items, and
  // the items of the draft can differ from one opening to the next.
  connect(FPopupAddApToItem, &QMenu::aboutToShow, this,
          Guarded([this] { RebuildApproachItemMenu(); }));
  popup->addAction(Icon(resources, "fa-font"), QStringLiteral("アプローチのみを追加"), this,
                   Guarded([this] { AddSlipApproaches(true); }));
  popup->addAction(Icon(resources, "close"), QStringLiteral("失敗アプローチを追加"), this,
                   Guarded([this] { AddSlipApproaches(false); }));
  connect(findChild<QPushButton*>(QStringLiteral("ButtonDelApproach")), &QPushButton::clicked, this,
          Guarded([this] { ButtonDelApproachClick(); }));
  connect(findChild<QPushButton*>(QStringLiteral("ButtonAddWork")), &QPushButton::clicked, this,
          Guarded([this] { ButtonAddWorkClick(); }));
  connect(findChild<QPushButton*>(QStringLiteral("ButtonDelWork")), &QPushButton::clicked, this,
          Guarded([this] { ButtonDelWorkClick(); }));

  // ApGridSetEditText casts the position of a caption in this list straight to TApproachKind, so
  // the captions must stand in the order of the enum values.
  FApKindList.Clear();
  for (TApproachKind kind : {akNew, akContinue}) FApKindList.Add(GetApproachKindCaption(kind));
  FApGrid->SetOptions(FApGrid->Options() | goEditing);
  FApGrid->SetColCount(7);
  const char* heads[] = {"", "名称", "スタッフ", "数", "金額", "結果", "種別"};
  const int widths[] = {28, 190, 84, 32, 60, 32, 60};
  for (int col = 0; col < 7; ++col) {
    FApGrid->SetCells(col, 0, QString::fromUtf8(heads[col]));
    FApGrid->SetColWidths(col, widths[col]);
  }
  FApGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    ApGridGetCellParam(ACol, ARow, AParam);
  };
  FApGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { ApGridSetEditText(ACol, ARow, AValue); });
  };
  FApGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { ApGridClick(ACol, ARow); };

  FWorkGrid->SetOptions(FWorkGrid->Options() | goEditing);
  // There is no header here. Row 0 is already a name row, so names fall on even rows and staff on
  // odd ones, which CellWork and the delete button rely on.
  FWorkGrid->SetFixedRows(0);
  FWorkGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    WorkGridGetCellParam(ACol, ARow, AParam);
  };
  FWorkGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { WorkGridSetEditText(ACol, ARow, AValue); });
  };
  FWorkGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { WorkGridClick(ACol, ARow); };
}

// --- approaches ----------------------------------------------------------------------

void TSlipEditor::RebuildApproachItemMenu() {
  // Clearing also deletes the old actions, which the menu owns, and their connections with them,
  // so no entry is left with a pointer to an item of an earlier fill.
  FPopupAddApToItem->clear();
  for (TSlipItem* item : FDraft->Items()) {
    QAction* action = FPopupAddApToItem->addAction(item->GetDisplayName());
    if (TResourceModule* resources = ResourceModule()) {
      // A negative image index means the kind has no picture; the entry then shows its text alone.
      const int image = MenuKindImage(item->Kind());
      if (image >= 0) action->setIcon(resources->ImageLists(18)->Icon(image));
    }
    connect(action, &QAction::triggered, this, Guarded([this, item] { AddApproachToItem(item); }));
  }
}

// Rebuilds the whole approach grid from the draft: first the rows of the items, then the
// approaches of the slip itself. An item without approaches still takes one row, so that a staff
// member can be entered there. Two items with 0 and 2 approaches and one slip approach give 1 + 2
// + 1 = 4 rows, plus the header row.
void TSlipEditor::RefreshApproaches() {
  TExGrid& grid = *FApGrid;
  int rows = 0;
  for (const TSlipItem* item : FDraft->Items()) rows += std::max(1, item->Approaches().Count());
  rows += FDraft->Approaches().Count();
  // An empty draft still gets one blank row under the header: max(1, 0) + 1 = 2.
  grid.SetRowCount(std::max(1, rows) + 1);
  // Texts and objects of the last fill must go first. A blank row that kept its old pointers would
  // be taken for a real item or approach by the click, edit and delete handlers.
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      grid.SetCells(col, row, QString());
      grid.SetObjects(col, row, nullptr);
    }
  }
  int row = 1;
  for (TSlipItem* item : FDraft->Items()) {
    if (item->Approaches().Count() == 0) {
      grid.SetObjects(0, row, item);
      RefreshApproachRow(row++);
      continue;
    }
    for (TApproach* approach : item->Approaches()) {
      grid.SetObjects(0, row, item);
      grid.SetObjects(1, row, approach);
      RefreshApproachRow(row++);
    }
  }
  // Column 0 stays null in these rows. That is the mark of a slip approach, and
  // ButtonDelApproachClick picks the list to remove from by it.
  for (TApproach* approach : FDraft->Approaches()) {
    grid.SetObjects(1, row, approach);
    RefreshApproachRow(row++);
  }
  grid.viewport()->update();
}

// Derives the texts of one row from its objects, so columns 0 and 1 must be set before the call. A
// row without an approach shows the item's name; once it has one, the approach's name takes its
// place.
void TSlipEditor::RefreshApproachRow(int ARow) {
  TExGrid& grid = *FApGrid;
  auto* item = dynamic_cast<TSlipItem*>(grid.Objects(0, ARow));
  auto* approach = dynamic_cast<TApproach*>(grid.Objects(1, ARow));
  if (!approach) {
    grid.SetCells(acName, ARow, item ? item->GetDisplayName() : QString());
    for (int col = acStaff; col <= acKind; ++col) grid.SetCells(col, ARow, QString());
    return;
  }
  grid.SetCells(acName, ARow, approach->GetDisplayName());
  grid.SetCells(acStaff, ARow, approach->StaffKey());
  grid.SetCells(acCount, ARow, QString::number(approach->Count()));
  grid.SetCells(acSales, ARow, QString::number(approach->Sales().GetValue(approach->TaxType())));
  // Kept as 1 or 0, the form ApGridSetEditText parses; the captions for the two values are set in
  // ApGridGetCellParam.
  grid.SetCells(acResult, ARow, approach->Success() ? QStringLiteral("1") : QStringLiteral("0"));
  grid.SetCells(acKind, ARow, GetApproachKindCaption(approach->APKind()));
}

// Works in two passes. The first switch deals with the columns that mean something even without an
// approach and returns; rows without an approach are then greyed and locked; the second switch can
// therefore rely on an approach being there.
void TSlipEditor::ApGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  auto* item = dynamic_cast<TSlipItem*>(FApGrid->Objects(0, ARow));
  auto* approach = dynamic_cast<TApproach*>(FApGrid->Objects(1, ARow));
  switch (ACol) {
    case acImage:
      AParam.AllowEdit = false;
      AParam.DrawStyle = cdsImage;
      AParam.Text.clear();
      if (approach && ResourceModule())
        AParam.ImageIndex = ResourceModule()->ImageIndex(
            approach->Success() ? QStringLiteral("fa-font") : QStringLiteral("close"), 18);
      return;
    case acName:
      AParam.AllowEdit = false;
      return;
    case acStaff:
      AParam.AllowEdit = item || approach;
      if (item || approach) {
        // FStaffList is one list shared by the rows, so it is refilled for the service of this row
        // before its address is handed out. The item's service goes before that of the approach.
        RebuildStaffList(item ? item->ServiceKey() : approach->ServiceKey());
        AParam.DrawStyle = cdsNameValue;
        AParam.EditStyle = cesDropDownList;
        AParam.PickList = &FStaffList;
      }
      return;
    default:
      break;
  }
  if (!approach) {
    AParam.AllowEdit = false;
    AParam.Text.clear();
    AParam.BackColor = palette().color(QPalette::Button);
    return;
  }
  switch (ACol) {
    case acCount:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      AParam.EditStyle = cesDropDown;
      AParam.PickList = &FCountSamples;
      break;
    case acSales:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      break;
    case acResult:
      AParam.DrawStyle = cdsCheck;
      AParam.CheckStyle = ccsText;
      AParam.CheckValues[0] = QStringLiteral("失敗");
      AParam.CheckValues[1] = QStringLiteral("成功");
      AParam.AllowEdit = false;
      break;
    case acKind:
      AParam.Alignment = taCenter;
      AParam.EditStyle = cesDropDownList;
      AParam.PickList = &FApKindList;
      break;
    default:
      break;
  }
}

// Writes the typed text into the draft and then refreshes the row from the draft, so the cell
// shows what was stored, not what was typed. The staff column comes first because it is the one
// column that can create or remove an approach. Clearing the staff of a slip approach, which has
// no item, changes nothing in the draft.
void TSlipEditor::ApGridSetEditText(int ACol, int ARow, const QString& AValue) {
  auto* item = dynamic_cast<TSlipItem*>(FApGrid->Objects(0, ARow));
  auto* approach = dynamic_cast<TApproach*>(FApGrid->Objects(1, ARow));
  if (ACol == acStaff) {
    const QString key = AValue.trimmed();
    if (key.isEmpty()) {
      // A cleared staff removes the item's approach.
      if (item && approach) {
        item->Approaches().Remove(approach);
        // A full refresh is needed since the number of rows can change: an item with two
        // approaches loses a row, while one with a single approach keeps its row without an
        // approach.
        RefreshApproaches();
      }
      return;
    }
    if (approach) {
      approach->SetStaffKey(key);
    } else if (item) {
      // A staff member entered in the row of an item without approaches creates its first one. The
      // item already had this row, so storing the object in column 1 and refreshing the single row
      // is enough.
      approach = item->AddApproach();
      approach->SetStaffKey(key);
      FApGrid->SetObjects(1, ARow, approach);
    }
    RefreshApproachRow(ARow);
    return;
  }
  if (!approach) return;
  int number = 0;
  switch (ACol) {
    case acCount:
      // Text that is not a number falls back to a count of 1.
      approach->SetCount(TryStrToInt(AValue.trimmed(), number) ? number : 1);
      break;
    case acResult:
      approach->SetSuccess(TryStrToInt(AValue.trimmed(), number) && number != 0);
      break;
    case acSales: {
      // The price is changed on a copy and set back as a whole; the amount is read under the
      // approach's own tax type and rate.
      TPrice sales = approach->Sales();
      sales.SetValue(AValue, approach->TaxType(), approach->TaxRate());
      approach->SetSales(sales);
      break;
    }
    case acKind:
      // A caption that is not in the list gives a negative index, which max turns into 0, the
      // first kind of the list.
      approach->SetAPKind(TApproachKind(std::max(0, FApKindList.IndexOf(AValue))));
      break;
    default:
      return;
  }
  RefreshApproachRow(ARow);
}

// CancelWidgets runs on each click, also on cells that open nothing. The picker then opens at the
// top right corner of the staff cell, and only if the row has an item or an approach.
void TSlipEditor::ApGridClick(int ACol, int ARow) {
  CancelWidgets();
  if (FStaffSelectMode != ssmPopup || ACol != acStaff) return;
  if (!FApGrid->Objects(0, ARow) && !FApGrid->Objects(1, ARow)) return;
  const QRect cell = FApGrid->CellRect(ACol, ARow);
  PopupStaffPicker(FApGrid, ACol, ARow, FApGrid->viewport()->mapToGlobal(cell.topRight()));
}

// Does nothing when the row has no item, as with a slip approach or the blank row of an empty
// draft.
void TSlipEditor::AddApproachToRow(int ARow) {
  if (auto* item = dynamic_cast<TSlipItem*>(FApGrid->Objects(0, ARow))) AddApproachToItem(item);
}

// The new approach has no values set here; they are entered in the grid. An item that had none
// keeps its one row, an item with one approach goes from one row to two.
void TSlipEditor::AddApproachToItem(TSlipItem* AItem) {
  if (!AItem) return;
  AItem->AddApproach();
  RefreshApproaches();
}

// Lets the user pick menus of the slip's shop and adds one approach per menu to the slip itself,
// not to an item. ASuccess is the only difference between the two menu entries that call this.
// Leaving the selector without a choice leaves the draft as it was.
void TSlipEditor::AddSlipApproaches(bool ASuccess) {
  TMenuSelector& selector = GetMenuSelector();
  selector.SetShopKey(FDraft->ShopKey());
  selector.SetMenuSheetKey(GetMenuSheetKey());
  if (!selector.Execute()) return;
  for (const TSaleMenu* menu : selector.SelectedMenus()) {
    auto approach = std::make_unique<TApproach>();
    approach->Assign(menu);
    approach->SetCount(1);
    approach->SetSales(menu->Price());
    approach->SetAPKind(akNew);
    approach->SetSuccess(ASuccess);
    // The list takes ownership. Until this line the unique_ptr holds the approach, so an exception
    // in one of the setters does not leak it.
    FDraft->Approaches().Add(approach.release());
  }
  RefreshApproaches();
}

void TSlipEditor::ButtonDelApproachClick() {
  const int row = FApGrid->Row();
  auto* approach = dynamic_cast<TApproach*>(FApGrid->Objects(1, row));
  if (!approach) return;
  if (auto* item = dynamic_cast<TSlipItem*>(FApGrid->Objects(0, row)))
    item->Approaches().Remove(approach);
  else
    FDraft->Approaches().Remove(approach);
  RefreshApproaches();
}

// --- works ---------------------------------------------------------------------------

QString TSlipEditor::StaffKeyToID(const QString& AKey) {
  // Expects three parts, as in STAFF_12_7, which gives 7. The case of the prefix does not matter.
  // A key with another number of parts, another prefix, or a last part that is not a number above
  // 0 gives an empty text, so the cell shows no number.
  const QStringList parts = AKey.split(QLatin1Char('_'));
  if (parts.size() != 3 || parts[0].compare(QLatin1String("STAFF"), Qt::CaseInsensitive) != 0)
    return QString();
  bool ok = false;
  const int id = parts[2].toInt(&ok);
  return ok && id > 0 ? QString::number(id) : QString();
}

// A staff member in the list supplies the real key. For an unknown number the key is composed from
// the account's company: 7 in company 12 becomes STAFF_12_7, which StaffKeyToID turns back into 7.
QString TSlipEditor::StaffIDToKey(int AID) const {
  for (const TStaff* staff : FAllStaffs)
    if (staff->ID() == AID) return staff->Key();
  return QStringLiteral("STAFF_%1_%2").arg(Account().CompanyID()).arg(AID);
}

// Gives the work behind a cell, or null for column 0, for the name rows and for cells to the right
// of an owner's last work. The callers use null as the test for a cell that cannot be edited.
TSlipWork* TSlipEditor::CellWork(int ACol, int ARow) const {
  if (ACol < 1 || ARow % 2 != 1) return nullptr;
  return dynamic_cast<TSlipWork*>(FWorkGrid->Objects(ACol, ARow));
}

// Lays out two rows per owner: the names of the works above, their staff below, one work per
// column from column 1. A claim slip lists its claims, another slip its items; owners without
// works are left out, and the slip's own works come last. An item with 3 works and a slip with 1
// give 4 columns and 4 rows, with the slip's on rows 2 and 3.
void TSlipEditor::RefreshWorks() {
  TExGrid& grid = *FWorkGrid;
  struct TOwner {
    TObject* Owner;
    const TSlipWorkList* Works;
  };
  std::vector<TOwner> owners;
  if (FDraft->GetIsClaim()) {
    for (TSlipClaim* claim : FDraft->Claims())
      if (claim->Works().Count() > 0) owners.push_back({claim, &claim->Works()});
  } else {
    for (TSlipItem* item : FDraft->Items())
      if (item->Works().Count() > 0) owners.push_back({item, &item->Works()});
  }
  if (FDraft->Works().Count() > 0) owners.push_back({nullptr, &FDraft->Works()});
  int cols = 2;
  for (const TOwner& owner : owners) cols = std::max(cols, owner.Works->Count() + 1);
  grid.Clear(true);
  grid.SetFixedRows(0);
  grid.SetColCount(cols);
  grid.SetRowCount(std::max<int>(1, int(owners.size()) * 2));
  grid.SetColWidths(0, 28);
  for (int col = 1; col < cols; ++col) grid.SetColWidths(col, 84);
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < cols; ++col) {
      grid.SetCells(col, row, QString());
      grid.SetObjects(col, row, nullptr);
    }
  }
  int firstCol = -1;
  int firstRow = -1;
  for (size_t i = 0; i < owners.size(); ++i) {
    const int nameRow = int(i) * 2;
    // The owner is stored in the name row only, and null stands for the slip. ButtonDelWorkClick
    // looks it up one row above the work.
    grid.SetObjects(0, nameRow, owners[i].Owner);
    for (int j = 0; j < owners[i].Works->Count(); ++j) {
      TSlipWork* work = (*owners[i].Works)[j];
      grid.SetCells(j + 1, nameRow, work->GetDisplayName());
      grid.SetCells(j + 1, nameRow + 1, work->StaffKey());
      grid.SetObjects(j + 1, nameRow + 1, work);
      if (firstRow < 0) {
        firstCol = j + 1;
        firstRow = nameRow + 1;
      }
    }
  }
  // The first staff cell gets the focus after each rebuild, since the earlier position may no
  // longer hold a work.
  if (firstRow >= 0) grid.FocusCell(firstCol, firstRow);
  grid.viewport()->update();
}

void TSlipEditor::WorkGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ACol == 0) {
    AParam.AllowEdit = false;
    AParam.DrawStyle = cdsImage;
    AParam.Text.clear();
    // The last test keeps the picture off an empty grid: it has one row, so 0 < 0 fails, while a
    // single owner has two rows and 0 < 1 holds.
    if (ARow % 2 == 0 && ResourceModule() && ARow < FWorkGrid->RowCount() - 1)
      AParam.ImageIndex = ResourceModule()->ImageIndex(
          FWorkGrid->Objects(0, ARow) ? QStringLiteral("scissors") : QStringLiteral("document"),
          18);
    return;
  }
  TSlipWork* work = CellWork(ACol, ARow);
  if (!work) {
    AParam.AllowEdit = false;
    AParam.Alignment = taCenter;
    AParam.BackColor = palette().color(QPalette::Button);
    return;
  }
  if (FWorkStaffInputMode == wsimID) {
    // The cell itself holds the full key; only the shown text is cut down to the number here, and
    // WorkGridSetEditText does the reverse.
    AParam.Text = StaffKeyToID(work->StaffKey());
    AParam.AllowKeyType = aktInteger;
  } else {
    AParam.DrawStyle = cdsNameValue;
    AParam.EditStyle = cesDropDownList;
    AParam.PickList = &FStaffList;
  }
}

// Reads the text by input mode: a staff key in list mode, otherwise a number. Typing 7 stores the
// key of staff 7; an empty text, a text that is no number, or a value below 1 clears the staff.
void TSlipEditor::WorkGridSetEditText(int ACol, int ARow, const QString& AValue) {
  TSlipWork* work = CellWork(ACol, ARow);
  if (!work) return;
  if (FWorkStaffInputMode == wsimList) {
    work->SetStaffKey(AValue.trimmed());
  } else {
    int id = 0;
    work->SetStaffKey(TryStrToInt(AValue.trimmed(), id) && id >= 1 ? StaffIDToKey(id) : QString());
  }
  // The key goes into the cell in both modes, because WorkGridGetCellParam converts it for
  // display.
  FWorkGrid->SetCells(ACol, ARow, work->StaffKey());
}

void TSlipEditor::WorkGridClick(int ACol, int ARow) {
  CancelWidgets();
  if (FStaffSelectMode != ssmPopup || FWorkStaffInputMode != wsimList || !CellWork(ACol, ARow))
    return;
  const QRect cell = FWorkGrid->CellRect(ACol, ARow);
  PopupStaffPicker(FWorkGrid, ACol, ARow, FWorkGrid->viewport()->mapToGlobal(cell.topRight()));
}

// The chosen works are added to the slip itself, whatever cell is selected, so they appear in the
// last pair of rows.
void TSlipEditor::ButtonAddWorkClick() {
  CancelWidgets();
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("WORK"));
  dialog.SetMultiSelect(true);
  // Emptied before the dialog opens, so that keys left from an earlier use are not added again.
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute()) return;
  QStringList keys;
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i) keys << dialog.SelectedKeys().Strings(i);
  for (const QString& key : keys) {
    const std::unique_ptr<TMasterItem> master = Database().LoadMaster(key);
    // A key whose master cannot be loaded is skipped, and the rest are still added.
    if (!master) continue;
    FDraft->Works().Add(TSlipWork::CreateFrom(master.get()).release());
  }
  RefreshWorks();
}

void TSlipEditor::ButtonDelWorkClick() {
  // CellWork answers only for odd rows, so the name row above exists whenever a work was found.
  TSlipWork* work = CellWork(FWorkGrid->Col(), FWorkGrid->Row());
  if (!work) return;
  // The work belongs to the owner of the name row above it, or to the slip.
  TObject* owner = FWorkGrid->Objects(0, FWorkGrid->Row() - 1);
  if (auto* item = dynamic_cast<TSlipItem*>(owner))
    item->Works().Remove(work);
  else if (auto* claim = dynamic_cast<TSlipClaim*>(owner))
    claim->Works().Remove(work);
  else
    FDraft->Works().Remove(work);
  RefreshWorks();
}

}  // namespace pelok
