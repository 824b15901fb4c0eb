/*
 * Lists the shops in a grid through one column table and sends edits and reorderings back to the
 * database. RefreshShopList is the full rebuild, run on a form refresh, after the options are
 * saved and after a reorder, while an edit rewrites just its own row. A filled row keeps a pointer
 * to its shop in the icon column's object slot; selection, painting and editing get from the row
 * to the shop through it. The rows are therefore rebuilt directly after FShopList is loaded.
 */
#include "ui/masters/shoplistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "lib/baselist.h"
#include "lib/messages.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/shopeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a row is rewritten in place from its column table after an edit.
namespace pelok {

namespace {

// The values are grid column indexes, so their order must match the AddText calls in the
// constructor. shSubsidiary stays last because that column is dropped by shortening the column
// count.
enum TShopColumn : int { shIcon, shName, shShortName, shVisible, shKind, shSubsidiary };

}  // namespace

TShopListForm::TShopListForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("ShopListForm"));
  SetTitle(QStringLiteral("店舗管理"));
  // The key in the icon column's text, the icon drawn over it.
  FColumns.AddText(QString(), 28, [](const TShop& A) { return A.Key(); });
  FColumns.AddText(QStringLiteral("店舗名"), 160, [](const TShop& A) { return A.Name(); });
  FColumns.AddText(QStringLiteral("略称"), 120, [](const TShop& A) { return A.ShortName(); });
  FColumns.AddText(
      QStringLiteral("表示"), 64,
      [](const TShop& A) {
        return A.Visible() && !A.Deleted() ? QStringLiteral("○") : QStringLiteral("×");
      },
      taCenter);
  FColumns.AddText(
      QStringLiteral("種別"), 100, [](const TShop& A) { return GetShopKindCaption(A.Kind()); },
      taCenter);
  // Looks the name up in FSubsidiaries when a row is written, so that list has to be loaded before
  // the rows. A shop with no subsidiary key, or with one that is not found, gets an empty cell.
  FColumns.AddText(QStringLiteral("所属"), 140, [this](const TShop& A) {
    TMasterItem* subsidiary = TBaseList<TMasterItem>::Find(FSubsidiaries, A.SubsidiaryKey());
    return subsidiary && !A.SubsidiaryKey().isEmpty() ? subsidiary->Name() : QString();
  });
}

// The grid is a child widget and is destroyed after this body has run, while its handlers capture
// this. Clearing them keeps a late paint or double click from calling into a partly destroyed
// form. FGridShop is still null if InitForm never ran.
TShopListForm::~TShopListForm() {
  if (FGridShop) {
    FGridShop->OnGetCellParam = nullptr;
    FGridShop->OnDblClick = nullptr;
  }
}

void TShopListForm::AddActions() {
  AddActionTable({
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }, QString(), QStringLiteral("checkmark")},
      {&FActionOrder, QStringLiteral("ActionOrder"), QStringLiteral("並び替え"),
       [this] { ActionOrderExecute(); }, QStringLiteral("店舗の表示順を変更します"),
       QStringLiteral("arrow-down-c")},
  });
  TGridListForm::AddActions();
}

void TShopListForm::InitForm() {
  TGridListForm::InitForm();
  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGridShop = new TExGrid(ClientArea());
  FGridShop->setObjectName(QStringLiteral("ShopListForm_GridShop"));
  layout->addWidget(FGridShop);
  SetListGrid(FGridShop);
}

void TShopListForm::InitControls() {
  // The one-time setup is skipped on later calls; the base class part below runs each time.
  if (!FControlsReady) {
    FControlsReady = true;
    SetImageName(QStringLiteral("home"));
    FGridShop->SetRowSelect(true);
    FGridShop->SetReadOnly(true);
    FGridShop->SetColSizing(true);
    FGridShop->SetStoreColWidths(true);
    if (TResourceModule* resources = ResourceModule()) {
      FGridShop->SetImages(resources->ImageLists(18));
      FShopImageIndex = resources->ImageIndex(QStringLiteral("home"), 18);
    }
    FGridShop->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      GridShopGetCellParam(ACol, ARow, AParam);
    };
    FGridShop->OnDblClick = [this](TExGrid*) {
      // A double click does not pass through the action, so the action's enabled state is checked
      // here.
      if (FActionEdit->isEnabled()) RunGuarded([this] { ActionEditExecute(); });
    };
  }
  TGridListForm::InitControls();
}

void TShopListForm::ApplyAccessControl() {
  TGridListForm::ApplyAccessControl();
  FAllowEdit = ReadAccessControlSettings(ApplicationSetting()).AllowMasterEdit;
  // Only reordering is disabled. Editing stays reachable because ActionEditExecute then opens the
  // editor read-only.
  FActionOrder->setEnabled(FAllowEdit);
  if (!FAllowEdit) WarningMessage(QStringLiteral("店舗情報の編集は禁止されています"));
}

void TShopListForm::SaveOptions() {
  TGridListForm::SaveOptions();
  // The check box for deleted shops decides which rows exist, so changed options need a rebuild.
  RefreshShopList();
}

void TShopListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  RefreshShopList();
}

void TShopListForm::RefreshShopList() {
  TPelokDatabase& db = Database();
  db.LoadShops(FShopList, true);
  // A reorder changes the members in place, which the list does not read again.
  FShopList.Sort([](const TShop* A, const TShop* B) {
    // Equal sort indexes fall back to the ID, which keeps the order stable between loads: index/ID
    // pairs 2/5, 2/3, 1/9 come out as 1/9, 2/3, 2/5.
    if (A->SortIndex() != B->SortIndex()) return A->SortIndex() < B->SortIndex() ? -1 : 1;
    return A->ID() < B->ID() ? -1 : (A->ID() > B->ID() ? 1 : 0);
  });
  db.LoadMasters(QStringLiteral("SUBSIDIARY"), FSubsidiaries, 0);
  // "所属" only while a subsidiary exists.
  const int columns = FSubsidiaries.IsEmpty() ? shSubsidiary : shSubsidiary + 1;
  FGridShop->Clear(false);
  FColumns.SetupGrid(*FGridShop);
  // Set after SetupGrid so that the shortened count stands. shSubsidiary is 5, giving columns 0 to
  // 4 without subsidiaries and 0 to 5 with them.
  FGridShop->SetColCount(columns);
  FGridShop->SetFixedCols(0);
  FGridShop->LoadDisplaySettings();
  QList<TShop*> rows;
  for (TShop* shop : FShopList)
    if (!shop->Deleted() || FCBoxShowDeleted->isChecked()) rows << shop;
  // Row 0 is the heading, and at least one row is kept below it: three shops give 4 rows, none
  // gives 2 with row 1 blank.
  FGridShop->SetRowCount(std::max(2, int(rows.size()) + 1));
  FGridShop->Clear(true);
  for (int i = 0; i < rows.size(); ++i) WriteShopRow(i + 1, *rows[i]);
  FGridShop->viewport()->update();
}

void TShopListForm::WriteShopRow(int ARow, const TShop& AShop) {
  // The table's columns as far as the grid has them: "所属" only with subsidiaries.
  for (int col = 0; col < FGridShop->ColCount() && col < FColumns.Count(); ++col)
    FGridShop->SetCells(col, ARow, FColumns.Column(col).Text(AShop));
  // The slot takes a non-const pointer, and the edit action later changes the shop through it.
  FGridShop->SetObjects(shIcon, ARow, const_cast<TShop*>(&AShop));
}

TShop* TShopListForm::SelectedShop() const {
  const int row = FGridShop->Row();
  // Row 0 is the heading and has no shop. A blank row yields nullptr from the cast below.
  if (row < 1 || row >= FGridShop->RowCount()) return nullptr;
  return dynamic_cast<TShop*>(FGridShop->Objects(shIcon, row));
}

void TShopListForm::GridShopGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) {
    AParam.Alignment = taCenter;
    return;
  }
  auto* shop = dynamic_cast<TShop*>(FGridShop->Objects(shIcon, ARow));
  if (!shop) return;
  // Runs first so that the icon column can override its result: the key stays in the cell but is
  // not painted as text.
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == shIcon) {
    AParam.ImageIndex = shop->Deleted() ? -1 : FShopImageIndex;
    AParam.Text.clear();
    AParam.Alignment = taCenter;
  }
  if (shop->Deleted()) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

void TShopListForm::ActionEditExecute() {
  TShop* shop = SelectedShop();
  if (!shop || !FActionEdit->isEnabled()) return;
  TShopEditor& editor = GetShopEditor();
  // The editor gets the listed shop itself as its target. After OK the same object holds the new
  // values, so the row can be rewritten without a reload.
  editor.SetShop(shop);
  editor.SetReadOnly(!FAllowEdit);
  if (!editor.ExecuteSaving([&] {
        // An OK without changes does not touch the database, and it also returns below without
        // rewriting the row or sending the message.
        if (editor.Modified()) Database().SaveShop(shop);
      }) ||
      !editor.Modified())
    return;
  WriteShopRow(FGridShop->Row(), *shop);
  FGridShop->viewport()->update();
  // A renamed shop shows its new name wherever the program shows it (the side panel).
  TSettingChangeMessageData changed;
  changed.Section = QLatin1String(ShopChangedSection);
  changed.Value = shop->Key();
  TMessageManager::DefaultManager().SendMessage(this, changed);
}

void TShopListForm::ActionOrderExecute() {
  if (!FAllowEdit) return;
  // Deleted shops keep their stored order and are not offered.
  TMasterList list(false);
  // The list refers to the same shop objects as FShopList, so a new order set on them is what the
  // re-sort in RefreshShopList sees.
  for (TShop* shop : FShopList)
    if (!shop->Deleted()) list.Add(shop);
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(QStringLiteral("home"));
  dialog.SetMasters(&list);
  if (!dialog.Execute()) return;
  Database().SaveShopOrders(list);
  RefreshShopList();
}

}  // namespace pelok
