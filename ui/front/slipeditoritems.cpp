// The slip editor's visit-kind rows, the staff it offers and the item and staff grids.

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimeEdit>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/tax.h"
#include "ui/common/menuselector.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/selectorwidget.h"
#include "ui/controls/serviceeditors.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: editing grids of the slip's items and staff the user types into.
namespace pelok {

namespace {

// Moves the draft slip's state in and out of the visit-kind rows, the item grid and the staff
// grid. An edit is written to the draft first, and the grid rows are then filled again from it.
// Grid row r shows item r - 1, and column 0 of the row holds the item's pointer, so both grids
// must be refreshed after items are added, removed or moved. Staff travel as "key=flag" lines,
// where flag 1 marks a nomination. When rows are stored, ApplyServices has to come first, since
// ApplyPrimaryService and ApplyItemStaffDefaults read the services it leaves in the draft.
const int kItemWidths[] = {28, 190, 60, 32, 60, 60, 60, 34, 84, 32};
// Same column order as the widths above. The last two entries, staff and nomination, are not used
// when the grid is built with 8 columns.
const char* const kItemHeads[] = {"",     "名称", "料金", "数",     "小計",
                                  "値引", "売上", "税",   "担当者", "指名"};

// The staff key of a StaffKeys line (the text before the first "=").
QString LineKey(const QString& ALine) {
  // "S01=1" gives "S01"; a line without "=" comes back whole.
  return ALine.section(QLatin1Char('='), 0, 0);
}
// Everything after the first "=", so "S01=1" gives "1" and a line without "=" gives an empty text.
QString LineFlag(const QString& ALine) {
  return ALine.section(QLatin1Char('='), 1);
}

// Plain digits without separators, so the text can go back through the cells that accept integer
// keys only.
QString PriceAmount(const TPrice& APrice, TTaxType ATaxType) {
  return QString::number(APrice.GetValue(ATaxType));
}

}  // namespace

// --- staff ---------------------------------------------------------------------------

void TSlipEditor::AddStaffToList(const QString& AStaffKey) {
  // Empty keys and staff already listed are skipped, so callers can pass any key the slip holds
  // without checking it.
  if (AStaffKey.isEmpty() || TBaseList<TStaff>::Find(FStaffs, AStaffKey)) return;
  // A key that FAllStaffs does not know is dropped silently.
  if (TStaff* staff = TBaseList<TStaff>::Find(FAllStaffs, AStaffKey)) FStaffs.Add(staff);
}

// Staff who serve the draft's shop come first, then those the slip or its customer refers to. The
// second group goes through AddStaffToList, which does not test for deleted, suspended or shop, so
// an old slip can still show its staff by name.
void TSlipEditor::RebuildStaffs() {
  FStaffs.Clear();
  const QString shop = FDraft->ShopKey();
  for (TStaff* staff : FAllStaffs)
    if (!staff->Deleted() && !staff->Suspended() && staff->DisplayShopKeys().IndexOf(shop) >= 0)
      FStaffs.Add(staff);
  // Staff the slip names stay offered even when they no longer serve the shop.
  for (const TSlipService* service : FDraft->Services()) AddStaffToList(service->StaffKey());
  for (const TSlipItem* item : FDraft->Items()) {
    // These lines carry a nomination flag, so the key is cut out before the lookup.
    for (int i = 0; i < item->StaffKeys().Count(); ++i)
      AddStaffToList(LineKey(item->StaffKeys().Strings(i)));
    for (const TApproach* approach : item->Approaches()) AddStaffToList(approach->StaffKey());
    for (const TSlipWork* work : item->Works()) AddStaffToList(work->StaffKey());
  }
  for (const TApproach* approach : FDraft->Approaches()) AddStaffToList(approach->StaffKey());
  for (const TSlipWork* work : FDraft->Works()) AddStaffToList(work->StaffKey());
  AddStaffToList(FDraft->StaffKey());
  AddStaffToList(FDraft->NamedStaffKey());
  AddStaffToList(FDraft->MainStaffKey());
  AddStaffToList(FDraft->SlipStaffKey());
  AddStaffToList(FDraft->Customer().Introduced().StaffKey());
  AddStaffToList(FDraft->Customer().MainStaffKey());
}

// Fills the one pick list that both grids share, so it holds the staff of whichever cell asked
// last. An empty service key lists all offered staff.
void TSlipEditor::RebuildStaffList(const QString& AServiceKey) {
  FStaffList.Clear();
  // The blank line is the choice for "nobody"; the edit handlers trim it to an empty key.
  FStaffList.Add(QStringLiteral(" "));
  for (TStaff* staff : FStaffs) {
    if (!AServiceKey.isEmpty() && staff->ServiceKeys().IndexOf(AServiceKey) < 0) continue;
    FStaffList.AddObject(staff->Key() + QLatin1Char('=') + staff->GetDisplayName(), staff);
  }
}

// --- visit-kind rows -----------------------------------------------------------------

void TSlipEditor::RefreshServiceEditors() {
  for (const TService* service : FServices) {
    TServiceEditor* editor = FServiceListEditor->GetEditor(service->Key());
    if (!editor) continue;
    // The draft's own entry decides what the row shows. Without one the row is emptied and takes
    // the customer's type, so nothing from an earlier slip stays behind.
    if (const TSlipService* own = FDraft->FindService(service->Key())) {
      editor->SetStaffKey(own->StaffKey());
      editor->SetIsNamed(own->IsNamed());
      editor->SetCustomerType(own->CustomerType());
    } else {
      editor->SetStaffKey(QString());
      editor->SetIsNamed(false);
      editor->SetCustomerType(FDraft->Customer().CustomerType());
    }
  }
  // A slip made for a staff member (a time-line row) has its staff and no visit kind yet:
  // the row of the kind that member serves takes it, or the slip would lose its staff.
  if (FDraft->Services().Count() == 0 && !FDraft->StaffKey().isEmpty())
    if (TServiceEditor* editor = StaffServiceEditor(FDraft->StaffKey())) {
      editor->SetStaffKey(FDraft->StaffKey());
      // The draft's nomination is read as a yes or no here; which staff member it names is not
      // compared.
      editor->SetIsNamed(!FDraft->NamedStaffKey().isEmpty());
    }
}

// Finds the row that should take a staff member who has no visit kind on the slip yet. Returns
// null when no kind that fits has a row.
TServiceEditor* TSlipEditor::StaffServiceEditor(const QString& AStaffKey) const {
  const TStaff* staff = TBaseList<TStaff>::Find(FAllStaffs, AStaffKey);
  // An unknown staff member, or one with no kinds listed, counts as serving every kind.
  const auto serves = [&](const QString& AServiceKey) {
    return !staff || staff->ServiceKeys().Count() == 0 ||
           staff->ServiceKeys().IndexOf(AServiceKey) >= 0;
  };
  // The shop's main visit kind first, then the offered kinds in order.
  const TShop* shop = TBaseList<TShop>::Find(FShops, FDraft->ShopKey());
  // The main kind needs both a match and a row; if either is missing the search goes on below.
  if (shop && !shop->PrimaryServiceKey().isEmpty() && serves(shop->PrimaryServiceKey()))
    if (TServiceEditor* editor = FServiceListEditor->GetEditor(shop->PrimaryServiceKey()))
      return editor;
  for (const TService* service : FServices)
    if (serves(service->Key()))
      if (TServiceEditor* editor = FServiceListEditor->GetEditor(service->Key())) return editor;
  return nullptr;
}

// Proposes staff, nomination and customer type for each row from the customer and the last slip.
// It changes the rows only; the draft gets the values in ApplyServices.
void TSlipEditor::ApplyServiceDefaults() {
  const TCustomerType type = FDraft->Customer().CustomerType();
  for (const TService* service : FServices) {
    TServiceEditor* editor = FServiceListEditor->GetEditor(service->Key());
    if (!editor) continue;
    // These two types hold for every kind, so the last slip is not consulted. The staff already
    // chosen in the row is left alone.
    if (type == ctFree || type == ctNew) {
      editor->SetCustomerType(type);
      editor->SetIsNamed(false);
      continue;
    }
    const TSlipService* last = FLastSlip->FindService(service->Key());
    if (last && !last->LastKey().isEmpty()) {
      // Without a staff member on the last visit the row keeps the one it has.
      if (!last->LastStaffKey().isEmpty()) editor->SetStaffKey(last->LastStaffKey());
      editor->SetIsNamed(!last->LastNamedStaffKey().isEmpty());
      // The type moves one step on from the last visit, since this slip is the visit after it.
      editor->SetCustomerType(GetNextCustomerType(last->CustomerType()));
    } else {
      // A customer who is known but has no earlier visit of this kind starts as new for this kind.
      editor->SetCustomerType(ctNew);
      editor->SetIsNamed(false);
    }
  }
}

// Gives the row's choice as a StaffKeys line: "S01" with nomination becomes "S01=1", without it
// "S01=0". The result is empty when the kind has no row or no staff, and callers then add nothing.
QString TSlipEditor::ServiceStaffLine(const QString& AServiceKey) const {
  TServiceEditor* editor = FServiceListEditor->GetEditor(AServiceKey);
  if (!editor || editor->StaffKey().isEmpty()) return QString();
  return editor->StaffKey() + (editor->IsNamed() ? QStringLiteral("=1") : QStringLiteral("=0"));
}

// Hands the row's staff to the items of the same kind that have none yet. Items with staff keep
// theirs, so a later change of the row does not overwrite choices made per item.
void TSlipEditor::ServiceChange(TServiceEditor* AEditor) {
  if (!AEditor->Service()) return;
  const QString line = ServiceStaffLine(AEditor->Service()->Key());
  // Clearing the row's staff does not take staff away from items.
  if (line.isEmpty()) return;
  const int count = FDraft->Items().Count();
  for (int i = 0; i < count; ++i) {
    TSlipItem* item = FDraft->Items()[i];
    if (item->ServiceKey() != AEditor->Service()->Key() || item->StaffKeys().Count() > 0) continue;
    item->StaffKeys().Add(line);
    // Item i sits in grid row i + 1 below the heading; -1 means that no column is left out.
    RefreshItemRow(i + 1, -1);
    // The staff grid may still have fewer rows than the draft has items.
    if (FStaffGrid->RowCount() > i + 1) RefreshStaffRow(i + 1);
  }
  FItemGrid->viewport()->update();
  FStaffGrid->viewport()->update();
}

// Writes the rows into the draft's services. A row's staff decides whether its kind is on the slip
// at all.
void TSlipEditor::ApplyServices() {
  // Starts from the draft's present type, so the maximum taken below can raise it but not lower
  // it. The comparison relies on the order of the TCustomerType values.
  TCustomerType largest = FDraft->CustomerType();
  for (int i = 0; i < FServiceListEditor->EditorCount(); ++i) {
    TServiceEditor* editor = FServiceListEditor->GetEditorFromIndex(i);
    if (!editor || !editor->Service()) continue;
    const QString key = editor->Service()->Key();
    TSlipService* service = FDraft->FindService(key);
    // A row without staff means the kind was not taken, so an entry left from before is removed.
    if (editor->StaffKey().isEmpty()) {
      if (service) FDraft->Services().Remove(service);
      continue;
    }
    if (!service) {
      service = new TSlipService();
      service->Assign(editor->Service());
      FDraft->Services().Add(service);
    }
    service->SetStaffKey(editor->StaffKey());
    service->SetIsNamed(editor->IsNamed());
    // The nominated key repeats the staff key or is empty, so it cannot name somebody else.
    service->SetNamedStaffKey(editor->IsNamed() ? editor->StaffKey() : QString());
    service->SetCustomerType(editor->CustomerType());
  }
  // Goes over the draft's services instead of the rows, so a service without a row counts too.
  for (const TSlipService* service : FDraft->Services())
    largest = std::max(largest, service->CustomerType());
  FDraft->SetCustomerType(largest);
}

// Picks the slip's main visit kind and copies its staff to the slip itself. The choice is the only
// service, or the shop's main kind if the slip has it, or else the first service.
void TSlipEditor::ApplyPrimaryService() {
  TSlipServiceList& services = FDraft->Services();
  TSlipService* primary = nullptr;
  if (services.Count() == 1) {
    primary = services[0];
  } else if (services.Count() > 1) {
    // The flags are cleared first so that just one service carries it in the end.
    for (TSlipService* service : services) service->SetIsPrimary(false);
    const TShop* shop = TBaseList<TShop>::Find(FShops, FDraft->ShopKey());
    if (shop && !shop->PrimaryServiceKey().isEmpty())
      primary = FDraft->FindService(shop->PrimaryServiceKey());
    if (!primary) primary = services[0];
  }
  // With no services left the slip must not keep a main kind or staff from before.
  if (!primary) {
    FDraft->SetPrimaryServiceKey(QString());
    FDraft->SetStaffKey(QString());
    FDraft->SetNamedStaffKey(QString());
    return;
  }
  primary->SetIsPrimary(true);
  FDraft->SetPrimaryServiceKey(primary->Key());
  FDraft->SetStaffKey(primary->StaffKey());
  FDraft->SetNamedStaffKey(primary->NamedStaffKey());
}

// Gives items that still have no staff the staff of their own kind, or of the main kind when
// theirs is not on the slip. It reads the draft, unlike ServiceChange, which reads the rows.
void TSlipEditor::ApplyItemStaffDefaults() {
  for (TSlipItem* item : FDraft->Items()) {
    if (item->StaffKeys().Count() > 0) continue;
    const TSlipService* service = FDraft->FindService(item->ServiceKey());
    if (!service) service = FDraft->GetPrimaryService();
    // An item stays without staff when neither service names any.
    if (!service || service->StaffKey().isEmpty()) continue;
    item->StaffKeys().Add(service->StaffKey() +
                          (service->IsNamed() ? QStringLiteral("=1") : QStringLiteral("=0")));
  }
}

// --- adding menus --------------------------------------------------------------------

QString TSlipEditor::GetMenuSheetKey() const {
  // The sheet set in the slip settings wins over the first sheet of the list.
  const QString shared = ReadSlipSettings(ApplicationSetting()).MenuSheet;
  if (!shared.isEmpty()) return shared;
  if (FMenuSheetList.Count() > 0) return FMenuSheetList.Strings(0);
  // With no sheet known, a key is built from the shop: shop "S1" gives "MENUSHEET_S1_1".
  return QStringLiteral("MENUSHEET_%1_1").arg(FDraft->ShopKey());
}

// Adds one item without recalculating or redrawing, so a caller can add several and then call
// AfterItemsChanged once.
TSlipItem* TSlipEditor::AddItemFromMenu(const TSaleMenu& AMenu) {
  auto* item = new TSlipItem(FDraft.get());
  item->Assign(&AMenu);
  // The staff come from the visit-kind row alone, so the list is emptied before that line is
  // added.
  item->StaffKeys().Clear();
  const QString line = ServiceStaffLine(item->ServiceKey());
  if (!line.isEmpty()) item->StaffKeys().Add(line);
  TWorkList works(false);
  // FWorks holds the general master type; entries that are not TWork are passed over.
  for (TMasterItem* work : FWorks)
    if (auto* own = dynamic_cast<TWork*>(work)) works.Add(own);
  item->RebuildWorks(works);
  FDraft->Items().Add(item);
  return item;
}

// Calc comes first because the rows show amounts taken from the items.
void TSlipEditor::AfterItemsChanged() {
  FDraft->Calc();
  RefreshItems();
  RefreshStaffGrid();
}

void TSlipEditor::ButtonAddItemClick() {
  CancelWidgets();
  TMenuSelector& selector = GetMenuSelector();
  // Shop and sheet have to be set before the selector opens. Cancelling it leaves the draft as it
  // was.
  selector.SetShopKey(FDraft->ShopKey());
  selector.SetMenuSheetKey(GetMenuSheetKey());
  if (!selector.Execute()) return;
  for (const TSaleMenu* menu : selector.SelectedMenus()) {
    if (menu->Kind() == mkCourse) {
      // A course adds its sub-menus, not itself.
      for (const TSaleMenu* sub : menu->SubMenus()) AddItemFromMenu(*sub);
    } else {
      AddItemFromMenu(*menu);
    }
  }
  AfterItemsChanged();
}

// Replaces the items with those of the last slip. Mode 0 or less turns this off, mode 2 also
// restores the old amounts and count, and other modes use the menu as it is now.
void TSlipEditor::ApplyLastMenus() {
  const int mode = ReadSlipSettings(ApplicationSetting()).ApplyLastMenus;
  if (mode <= 0 || FLastSlip->Key().isEmpty()) return;
  // The question is asked only when there are items to lose; an empty slip is filled straight
  // away.
  if (FDraft->Items().Count() > 0 &&
      MessageDlg(
          QStringLiteral("前回来店時のメニューを読み込みます。\r\n現在追加されているメニューが有る"
                         "場合は削除されます。\r\n\r\nよろしいですか？"),
          mtInformation, mbYes | mbNo) != mrYes)
    return;
  // Loaded before the items are cleared, so the present items survive if loading throws.
  const QList<TSlipDatabase::TSlipItemRow> rows = Database().LoadSlipItemRows(FLastSlip->Key());
  FDraft->Items().Clear();
  const QString sheet = GetMenuSheetKey();
  for (const TSlipDatabase::TSlipItemRow& row : rows) {
    const std::unique_ptr<TSaleMenu> menu = Database().LoadSaleMenu(row.MenuKey, sheet);
    // A menu that is gone since is left out.
    if (!menu) continue;
    TSlipItem* item = AddItemFromMenu(*menu);
    if (mode == 2) {
      TPrice price;
      // The stored amounts are without tax, so they are set as ttExclude and combined with the new
      // item's tax rate, not the rate of the old visit.
      price.SetValue(qint32(row.PriceWithoutTax), ttExclude, item->TaxRate());
      item->SetPrice(price);
      item->SetCount(row.Count);
      TPrice off;
      off.SetValue(qint32(row.OffWithoutTax), ttExclude, item->TaxRate());
      item->SetOff(off);
      TPrice sales;
      sales.SetValue(qint32(row.SalesWithoutTax), ttExclude, item->TaxRate());
      item->SetSales(sales);
    }
  }
  AfterItemsChanged();
}

void TSlipEditor::ButtonDelItemClick() {
  // Null for the heading and for the plus row, so deleting there does nothing.
  TSlipItem* item = RowItem(FItemGrid, FItemGrid->Row());
  if (!item) return;
  FDraft->Items().Remove(item);
  AfterItemsChanged();
}

// Swaps an item with its neighbour. With 3 items the grid has 5 rows and the last item is in row 3
// (5 - 2), so moving it down gives target 4, the plus row, and is refused.
void TSlipEditor::MoveItem(int ARow, int ADelta) {
  const int target = ARow + ADelta;
  if (!RowItem(FItemGrid, ARow) || target < 1 || target > FItemGrid->RowCount() - 2) return;
  FDraft->Items().Exchange(ARow - 1, target - 1);
  RefreshItems();
  RefreshStaffGrid();
  // The selection follows the moved item, so repeated moves carry the same one along.
  FItemGrid->SetRow(target);
}

// --- item grid -----------------------------------------------------------------------

TSlipItem* TSlipEditor::RowItem(const TExGrid* AGrid, int ARow) const {
  // Rules out the heading, the plus row and the blank row the staff grid keeps for an empty slip.
  if (ARow < 1 || ARow > FDraft->Items().Count() || ARow >= AGrid->RowCount()) return nullptr;
  // The pointer comes from the grid, not from the draft, so it is right only if the grid was
  // refreshed since the last change of the items.
  return dynamic_cast<TSlipItem*>(AGrid->Objects(0, ARow));
}

// Kinds outside the four images give -1.
int TSlipEditor::MenuKindImage(TMenuKind AKind) const {
  return AKind >= 0 && AKind < 4 ? FMenuImages[AKind] : -1;
}

void TSlipEditor::BuildItemColumns() {
  // With several staff per item, or with the point box shown, the staff and nomination columns are
  // dropped. Code that touches them must therefore check ColCount first.
  const int cols = FMaxItemStaffCount > 1 || FPointBoxVisible ? 8 : 10;
  FItemGrid->SetColCount(cols);
  for (int col = 0; col < cols; ++col) {
    FItemGrid->SetCells(col, 0, QString::fromUtf8(kItemHeads[col]));
    FItemGrid->SetColWidths(col, kItemWidths[col]);
  }
  FItemGrid->SetFixedCols(1);
  FItemGrid->SetFixedRows(1);
}

void TSlipEditor::FillItemRows() {
  const int count = FDraft->Items().Count();
  // One heading, the items and a last row for the plus image: 3 items make 5 rows. The loop runs
  // one past the items so that this last row is blanked as well.
  FItemGrid->SetRowCount(count + 2);
  for (int row = 1; row <= count + 1; ++row) RefreshItemRow(row, -1);
}

void TSlipEditor::RefreshItems() {
  FillItemRows();
  RefreshTaxInfo();
  // The column matters only when lines can differ from the slip in tax type or rate; 34 is its
  // usual width.
  FItemGrid->SetColWidths(sicTax,
                          FDraft->IsMultiTaxType() || FDraft->HasIrregularTaxRate() ? 34 : -1);
  // Until the slip is paid the leave time follows the menus' minutes.
  const THMTime visit = TimeOf(FDBoxVisitTime);
  LeaveFollowsVisit(visit);
  FItemGrid->viewport()->update();
  RefreshTotals();
}

// Fills one row from the draft. AOmitCol is the column being edited, whose text must not be
// replaced while the user types; -1 fills them all.
void TSlipEditor::RefreshItemRow(int ARow, int AOmitCol) {
  TSlipItem* item =
      ARow >= 1 && ARow <= FDraft->Items().Count() ? FDraft->Items()[ARow - 1] : nullptr;
  const auto put = [&](int ACol, const QString& AText) {
    // Columns missing in the 8-column layout are skipped here, so callers need no check of their
    // own.
    if (ACol != AOmitCol && ACol < FItemGrid->ColCount()) FItemGrid->SetCells(ACol, ARow, AText);
  };
  FItemGrid->SetObjects(0, ARow, item);
  // Past the last item the texts and the service pointer are cleared, or the plus row would go on
  // showing an item that used to be there.
  if (!item) {
    for (int col = 0; col < FItemGrid->ColCount(); ++col) FItemGrid->SetCells(col, ARow, QString());
    FItemGrid->SetObjects(1, ARow, nullptr);
    return;
  }
  const TTaxType tax = item->TaxType();
  put(sicName, item->GetDisplayName());
  const TService* service = TBaseList<TService>::Find(FServices, item->ServiceKey());
  FItemGrid->SetObjects(sicName, ARow, const_cast<TService*>(service));
  put(sicPrice, PriceAmount(item->Price(), tax));
  put(sicCount, QString::number(item->Count()));
  put(sicTotal, PriceAmount(item->TotalPrice(), tax));
  put(sicOff, PriceAmount(item->Off(), tax));
  put(sicSales, PriceAmount(item->Sales(), tax));
  QString mark;
  // A differing rate is shown before a differing tax type, as there is room for one mark: a rate
  // of 0.08 on a slip at 0.1 is formatted from 8. A line that matches the slip has no mark.
  if (item->TaxRate() != FDraft->TaxRate())
    mark = FormatFloat(QStringLiteral("0%"), item->TaxRate() * 100);
  else if (tax != FDraft->MainTaxType())
    mark = tax == ttExclude   ? QStringLiteral("別")
           : tax == ttInclude ? QStringLiteral("込")
                              : QString();
  put(sicTax, mark);
  if (FItemGrid->ColCount() > sicNamed) {
    // This grid shows the first staff line only; the staff grid shows the further ones.
    const QString line = item->StaffKeys().Count() > 0 ? item->StaffKeys().Strings(0) : QString();
    put(sicStaff, LineKey(line));
    put(sicNamed, LineFlag(line));
  }
}

void TSlipEditor::RefreshTaxInfo() {
  // Stays empty for a slip without items, which clears the note.
  QString text;
  if (FDraft->Items().Count() > 0) {
    // The rates the taxed lines are priced at (a line without a rate of its own at the
    // slip's): the note tells of a mix only where two lines differ, and otherwise names the
    // rate they share.
    QList<qint64> rates;
    for (const TSlipItem* item : FDraft->Items()) {
      // Untaxed lines have no rate to compare and must not make the slip look mixed.
      if (item->TaxType() == ttNone) continue;
      const qint64 rate =
          TTax::RateToPercent(item->TaxRate() > 0 ? item->TaxRate() : FDraft->TaxRate());
      if (!rates.contains(rate)) rates << rate;
    }
    // Lines at 8 and 10 percent end here, and the mix of rates is then told instead of any mix of
    // tax types.
    if (rates.size() > 1) {
      text = QStringLiteral("※異なる税率のメニューが混在しています");
    } else {
      text = FDraft->IsMultiTaxType()
                 ? QStringLiteral("※メニューは税別と税込が混在しています")
                 : QStringLiteral("※メニューは") + TaxTypeToStr(FDraft->MainTaxType()) +
                       QStringLiteral("です");
      // The list is empty when no line is taxed; the slip's own rate is named then.
      text += QStringLiteral("(税率 %1%)")
                  .arg(rates.isEmpty() ? TTax::RateToPercent(FDraft->TaxRate()) : rates[0]);
    }
  }
  FLabelTaxInfo->setText(text);
}

void TSlipEditor::ItemGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  TSlipItem* item = RowItem(FItemGrid, ARow);
  if (!item) {
    // A row without an item is read-only, and only the last row of the grid gets the plus image.
    AParam.AllowEdit = false;
    if (ACol == sicImage && ARow == FItemGrid->RowCount() - 1) {
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = FPlusImage;
    }
    return;
  }
  switch (ACol) {
    case sicImage:
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = MenuKindImage(item->Kind());
      AParam.Text.clear();
      break;
    case sicName:
      AParam.AllowEdit = false;
      // An item from a course is drawn smaller and at the bottom, which leaves the upper half for
      // the course name painted by ItemGridDrawCell.
      if (!item->ParentKey().isEmpty()) {
        AParam.VerticalAlignment = taAlignBottom;
        AParam.TextSize -= 1;
      }
      // The colour tells visit kinds apart, so it is left out when only one is offered. An unknown
      // kind gets white.
      if (FServices.Count() > 1 && ResourceModule()) {
        const TService* service = TBaseList<TService>::Find(FServices, item->ServiceKey());
        AParam.ImageIndex =
            ResourceModule()->ColorIndex(service ? int(service->Color()) : 0xFFFFFF, 18);
      }
      break;
    case sicOff:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      break;
    case sicTax:
      AParam.AllowEdit = false;
      AParam.Alignment = taCenter;
      break;
    case sicStaff:
      // The shared list has to be rebuilt for this row's kind before its address is handed over.
      RebuildStaffList(item->ServiceKey());
      AParam.DrawStyle = cdsNameValue;
      AParam.EditStyle = cesDropDownList;
      AParam.PickList = &FStaffList;
      break;
    case sicNamed:
      AParam.DrawStyle = cdsCheck;
      AParam.CheckStyle = ccsText;
      AParam.CheckValues[0] = QString();
      AParam.CheckValues[1] = QStringLiteral("指名");
      // A nomination needs a staff member, so the cell stays locked and shaded until one is
      // chosen.
      AParam.AllowEdit = !FItemGrid->Cells(sicStaff, ARow).trimmed().isEmpty();
      if (!AParam.AllowEdit) AParam.BackColor = palette().color(QPalette::Midlight);
      break;
    default:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      // Price, count, subtotal and sales come here; the subtotal is calculated and cannot be
      // typed.
      AParam.AllowEdit = ACol != sicTotal;
      if (ACol == sicCount) {
        AParam.EditStyle = cesDropDown;
        AParam.PickList = &FCountSamples;
      }
      break;
  }
}

// Writes a typed or picked value into the item, recalculates the slip and redraws the rest of the
// row. Amounts are read in the line's own tax type, the one the cell shows.
void TSlipEditor::ItemGridSetEditText(int ACol, int ARow, const QString& AValue) {
  TSlipItem* item = RowItem(FItemGrid, ARow);
  if (!item) return;
  const TTaxType tax = item->TaxType();
  switch (ACol) {
    case sicPrice: {
      // A line priced anew follows today's rule.
      item->ReleaseRate();
      TPrice price = item->Price();
      price.SetValue(AValue, tax, item->TaxRate());
      item->SetPrice(price);
      break;
    }
    case sicOff: {
      TPrice off = item->Off();
      off.SetValue(AValue, tax, item->TaxRate());
      item->SetOff(off);
      break;
    }
    case sicSales: {
      TPrice sales = item->Sales();
      sales.SetValue(AValue, tax, item->TaxRate());
      item->SetSales(sales);
      break;
    }
    case sicCount: {
      bool ok = false;
      const int count = AValue.trimmed().toInt(&ok);
      // Text that is no whole number counts as 1, while a typed 0 stays 0.
      item->SetCount(ok ? count : 1);
      break;
    }
    case sicStaff: {
      // A new staff member starts without nomination.
      const QString line = AValue.trimmed() + QStringLiteral("=0");
      // Only the first line is replaced; further staff of the item are kept. A blank choice makes
      // the line "=0".
      if (item->StaffKeys().Count() == 0)
        item->StaffKeys().Add(line);
      else
        item->StaffKeys().SetStrings(0, line);
      item->PackStaffKeys();
      break;
    }
    case sicNamed:
      // Without a staff line there is nothing to nominate, and the input is ignored.
      if (item->StaffKeys().Count() > 0)
        item->StaffKeys().SetValueFromIndex(
            0, AValue.trimmed().toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
      break;
    default:
      return;
  }
  FDraft->Calc();
  // The edited column is left out, so its editor keeps the text as typed.
  RefreshItemRow(ARow, ACol);
  if (ACol == sicStaff)
    FItemGrid->SetCells(
        sicNamed, ARow,
        LineFlag(item->StaffKeys().Count() > 0 ? item->StaffKeys().Strings(0) : QString()));
  FItemGrid->viewport()->update();
  RefreshPoints();
}

// The image column works as a button: on an item it opens the tool menu, on the plus row it starts
// adding menus.
void TSlipEditor::ItemGridFixedClick(int ACol, int ARow) {
  CancelWidgets();
  if (ACol != sicImage || ARow < 1) return;
  if (RowItem(FItemGrid, ARow)) {
    // Kept because the menu opens without waiting; its actions need to know the row later.
    FPopupRow = ARow;
    const QRect cell = FItemGrid->CellRect(ACol, ARow);
    FPopupItemTool->popup(FItemGrid->viewport()->mapToGlobal(cell.bottomLeft()));
  } else if (ARow == FItemGrid->RowCount() - 1) {
    ButtonAddItemClick();
  }
}

// Lets the user pick staff in a popup and passes the key to the edit handler of the grid it was
// opened for. The callback keeps the cell's position, not the item, so the handler looks the item
// up when the choice is made.
void TSlipEditor::PopupStaffPicker(TExGrid* AGrid, int ACol, int ARow, const QPoint& APos) {
  if (TResourceModule* resources = ResourceModule())
    FMasterSelector->SetItemImageIndex(resources->ImageIndex(QStringLiteral("ios-person"), 18));
  FMasterSelector->Execute(&FStaffItems, AGrid->Cells(ACol, ARow), QStringLiteral("スタッフの選択"),
                           APos, [this, AGrid, ACol, ARow] {
                             if (!FMasterSelector->Selected()) return;
                             const QString key = FMasterSelector->SelectedKey();
                             // Written here because ItemGridSetEditText does not redraw the column
                             // being edited.
                             AGrid->SetCells(ACol, ARow, key);
                             RunGuarded([&] {
                               if (AGrid == FItemGrid)
                                 ItemGridSetEditText(ACol, ARow, key);
                               else if (AGrid == FApGrid)
                                 ApGridSetEditText(ACol, ARow, key);
                               else if (AGrid == FWorkGrid)
                                 WorkGridSetEditText(ACol, ARow, key);
                               else
                                 StaffGridSetEditText(ACol, ARow, key);
                             });
                           });
}

void TSlipEditor::ItemGridCellClick(int ACol, int ARow) {
  CancelWidgets();
  if (ACol == sicOff && RowItem(FItemGrid, ARow)) {
    // The pad replaces the cell's own editor.
    FItemGrid->SetEditorMode(false);
    const QRect cell = FItemGrid->CellRect(ACol, ARow);
    ItemOffInput(ARow, FItemGrid->viewport()->mapToGlobal(cell.topRight()), false);
    return;
  }
  // The popup is for its own selection mode, and the staff column does not exist in the 8-column
  // layout.
  if (FStaffSelectMode != ssmPopup || ACol != sicStaff || FItemGrid->ColCount() <= sicStaff ||
      !RowItem(FItemGrid, ARow))
    return;
  const QRect cell = FItemGrid->CellRect(ACol, ARow);
  PopupStaffPicker(FItemGrid, ACol, ARow, FItemGrid->viewport()->mapToGlobal(cell.bottomLeft()));
}

// Paints the course name in small grey type above an item that came from a course. Items without a
// parent, or whose course is not in FCourseMenus, get nothing extra.
void TSlipEditor::ItemGridDrawCell(int ACol, int ARow, const QRect& ARect, QPainter& ACanvas) {
  if (ACol != sicName) return;
  const TSlipItem* item = RowItem(FItemGrid, ARow);
  if (!item || item->ParentKey().isEmpty()) return;
  const TSaleMenu* course = TBaseList<TSaleMenu>::Find(FCourseMenus, item->ParentKey());
  if (!course) return;
  ACanvas.save();
  QFont font = FItemGrid->font();
  // A font set in pixels reports a point size of -1, so it is reduced in pixels instead. The lower
  // limits keep it readable: 9 points become 7, and 6 points stop at 5.
  if (font.pointSizeF() > 0)
    font.setPointSizeF(std::max(5.0, font.pointSizeF() - 2));
  else
    font.setPixelSize(std::max(7, font.pixelSize() - 3));
  ACanvas.setFont(font);
  ACanvas.setPen(Qt::gray);
  // The bottom edge moves up by half the height, so a 40 pixel cell uses its upper 20 for the
  // name.
  ACanvas.drawText(ARect.adjusted(4, 1, -4, -ARect.height() / 2), Qt::AlignRight | Qt::AlignTop,
                   course->GetDisplayName());
  ACanvas.restore();
}

// --- staff grid ----------------------------------------------------------------------

void TSlipEditor::BuildStaffColumns() {
  // Image and name, then a staff and nomination pair for each possible member: member n has
  // columns 2n and 2n + 1, so 3 members need 8 columns.
  FStaffGrid->SetColCount(2 + 2 * FMaxItemStaffCount);
  FStaffGrid->SetCells(1, 0, QStringLiteral("名称"));
  FStaffGrid->SetColWidths(0, 28);
  FStaffGrid->SetColWidths(1, 190);
  for (int n = 1; n <= FMaxItemStaffCount; ++n) {
    FStaffGrid->SetCells(2 * n, 0, QStringLiteral("担当者 %1").arg(n));
    FStaffGrid->SetCells(2 * n + 1, 0, QStringLiteral("指名"));
    FStaffGrid->SetColWidths(2 * n, 84);
    FStaffGrid->SetColWidths(2 * n + 1, 32);
  }
}

void TSlipEditor::RefreshStaffGrid() {
  const int count = FDraft->Items().Count();
  // An empty slip keeps one blank row that the loop below does not fill, so old contents have to
  // go first.
  FStaffGrid->Clear(true);
  FStaffGrid->SetRowCount(std::max(1, count) + 1);
  for (int row = 1; row <= count; ++row) RefreshStaffRow(row);
  FStaffGrid->viewport()->update();
}

void TSlipEditor::RefreshStaffRow(int ARow) {
  TSlipItem* item =
      ARow >= 1 && ARow <= FDraft->Items().Count() ? FDraft->Items()[ARow - 1] : nullptr;
  FStaffGrid->SetObjects(0, ARow, item);
  if (!item) return;
  FStaffGrid->SetCells(1, ARow, item->GetDisplayName());
  // The pairs are emptied before filling, or a row that lost a staff member would still show the
  // last one.
  for (int col = 2; col < FStaffGrid->ColCount(); ++col) FStaffGrid->SetCells(col, ARow, QString());
  for (int n = 0; n < item->StaffKeys().Count() && 3 + 2 * n < FStaffGrid->ColCount(); ++n) {
    FStaffGrid->SetCells(2 + 2 * n, ARow, LineKey(item->StaffKeys().Strings(n)));
    FStaffGrid->SetCells(3 + 2 * n, ARow, LineFlag(item->StaffKeys().Strings(n)));
  }
}

void TSlipEditor::StaffGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  TSlipItem* item = RowItem(FStaffGrid, ARow);
  if (!item) {
    AParam.AllowEdit = false;
    return;
  }
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = MenuKindImage(item->Kind());
    AParam.Text.clear();
  } else if (ACol == 1) {
    AParam.AllowEdit = false;
  } else if (ACol % 2 == 0) {
    RebuildStaffList(item->ServiceKey());
    AParam.DrawStyle = cdsNameValue;
    AParam.EditStyle = cesDropDownList;
    AParam.PickList = &FStaffList;
    // Staff are filled from left to right: column 4 opens only once column 2 has somebody.
    AParam.AllowEdit = ACol == 2 || !FStaffGrid->Cells(ACol - 2, ARow).trimmed().isEmpty();
  } else {
    AParam.DrawStyle = cdsCheck;
    AParam.CheckStyle = ccsText;
    AParam.CheckValues[0] = QString();
    AParam.CheckValues[1] = QStringLiteral("指名");
    AParam.AllowEdit = !FStaffGrid->Cells(ACol - 1, ARow).trimmed().isEmpty();
  }
  if (ACol >= 2 && !AParam.AllowEdit) AParam.BackColor = palette().color(QPalette::Midlight);
}

void TSlipEditor::StaffGridSetEditText(int ACol, int ARow, const QString& AValue) {
  TSlipItem* item = RowItem(FStaffGrid, ARow);
  if (!item || ACol < 2) return;
  // Both columns of a pair lead to the same line: 2 and 3 give 0, 4 and 5 give 1.
  const int line = ACol / 2 - 1;
  TStringList& keys = item->StaffKeys();
  if (ACol % 2 == 0) {
    const QString key = AValue.trimmed();
    if (!key.isEmpty()) {
      // Replacing a staff member here keeps the nomination shown beside it, while the item grid
      // resets it to 0.
      const QString flag = FStaffGrid->Cells(ACol + 1, ARow).isEmpty()
                               ? QStringLiteral("0")
                               : FStaffGrid->Cells(ACol + 1, ARow);
      const QString text = key + QLatin1Char('=') + flag;
      if (line < keys.Count())
        keys.SetStrings(line, text);
      else
        keys.Add(text);
    } else {
      // The line is emptied, not removed, so the other lines keep their places until PackStaffKeys
      // runs.
      if (line < keys.Count()) keys.SetStrings(line, QString());
      FStaffGrid->SetCells(ACol + 1, ARow, QString());
    }
  } else if (line < keys.Count()) {
    bool ok = false;
    // Anything that is not a number counts as no nomination.
    const int flag = AValue.trimmed().toInt(&ok);
    keys.SetValueFromIndex(line, QString::number(ok ? flag : 0));
  }
  item->PackStaffKeys();
  // The whole row is read back, since the lines may have changed places and no longer match the
  // cells.
  RefreshStaffRow(ARow);
  FStaffGrid->viewport()->update();
}

void TSlipEditor::StaffGridCellClick(int ACol, int ARow) {
  CancelWidgets();
  if (FStaffSelectMode != ssmPopup || ACol < 2 || ACol % 2 != 0 || !RowItem(FStaffGrid, ARow))
    return;
  // Asks the grid for the cell's settings, so the popup obeys the same left-to-right rule as
  // typing and stays shut on a locked cell.
  TCellParam param;
  param.Init(FStaffGrid);
  FStaffGrid->GetCellParam(ACol, ARow, param);
  if (!param.AllowEdit) return;
  const QRect cell = FStaffGrid->CellRect(ACol, ARow);
  PopupStaffPicker(FStaffGrid, ACol, ARow, FStaffGrid->viewport()->mapToGlobal(cell.topRight()));
}

}  // namespace pelok
