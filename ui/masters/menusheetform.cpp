/*
 * Shows the menu sheets in a read-only grid and runs the add, copy, edit, delete and select
 * commands. InitForm builds the widgets, InitControls wires the grid once and loads the shops, and
 * RefreshSheetList reloads the sheets, works out which one is in use and fills the grid. A filled
 * row carries a pointer to its sheet in FMenuSheets, which is how a command gets from the current
 * row back to a sheet. Add, copy and edit go through EditSheet with a sheet object of their own,
 * not the listed one. A command that stored something ends by reloading the list.
 */
#include "ui/masters/menusheetform.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/logs.h"
#include "lib/menus.h"
#include "lib/menutypes.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/menusheeteditor.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The values are grid column numbers and must follow the order of the AddText calls in the
// constructor. A column inserted in one place has to be inserted at the same position in the
// other.
enum TMenuSheetColumn : int { mscIcon, mscName, mscShop, mscUse, mscAuto, mscManages, mscMemo };

}  // namespace

// Only describes the columns; the grid does not exist until InitForm. The getters that capture
// this read FShopList and FSelectedMenuSheetKey when a text is needed, so both must be loaded
// before the grid is filled.
TMenuSheetForm::TMenuSheetForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("MenuSheetForm"));
  // No getter here: GridGetCellParam supplies the picture for this column.
  FColumns.AddText(QString(), 28, nullptr);
  FColumns.AddText(QStringLiteral("名称"), 200, [](const TMenuSheet& A) { return A.Name(); });
  FColumns.AddText(QStringLiteral("作成店舗"), 140,
                   [this](const TMenuSheet& A) { return ShopName(A); });
  // The circle marks the sheet in use. The test for an empty key keeps a sheet without a key from
  // matching an empty selection.
  FColumns.AddText(
      QStringLiteral("使用"), 64,
      [this](const TMenuSheet& A) {
        return !FSelectedMenuSheetKey.isEmpty() && A.Key() == FSelectedMenuSheetKey
                   ? QStringLiteral("○")
                   : QString();
      },
      taCenter);
  FColumns.AddText(
      QStringLiteral("自動"), 64,
      [](const TMenuSheet& A) { return A.IsAuto() ? QStringLiteral("○") : QStringLiteral("×"); },
      taCenter);
  FColumns.AddText(QStringLiteral("管理項目"), 160, [](const TMenuSheet& A) {
    return GetMenuPropsCaption(A.Manages(), QStringLiteral(" "));
  });
  FColumns.AddText(QStringLiteral("備考"), 160, [](const TMenuSheet& A) { return A.Memo(); });
  // The icon cell also holds the row's sheet object, which GetSelectedSheet, GridGetCellParam and
  // GridMenuSheetSelectCell read back. The cast drops const because the grid stores plain TObject
  // pointers.
  FColumns.SetObjects(mscIcon, [](const TMenuSheet& A) {
    return static_cast<TObject*>(const_cast<TMenuSheet*>(&A));
  });
}

// The grid is a child widget, so Qt destroys it in the base class destructor, after this class's
// own members are gone. Its handlers capture this and are cleared first, so that a late event
// cannot reach the dead members. FGrid is null when InitForm never ran.
TMenuSheetForm::~TMenuSheetForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnSelectCell = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnTopLeftChanged = nullptr;
  }
}

void TMenuSheetForm::AddActions() {
  // Fills the FAction members that InitForm puts into the popup menu and GridMenuSheetSelectCell
  // enables, so this has to run before either of them uses an action.
  AddActionTable({
      {&FActionAdd, QStringLiteral("ActionAdd"), QStringLiteral("追加"),
       [this] { ActionAddExecute(); }, QStringLiteral("新しいメニュー表を追加します")},
      {&FActionCopy, QStringLiteral("ActionCopy"), QStringLiteral("複製"),
       [this] { ActionCopyExecute(); }, QString(), QStringLiteral("android-clipboard")},
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }, QStringLiteral("選択しているメニュー表を編集します")},
      {&FActionSelect, QStringLiteral("ActionSelect"), QStringLiteral("使用する"),
       [this] { ActionSelectExecute(); }, QStringLiteral("選択したメニュー表を使用します"),
       QStringLiteral("clipboard")},
      {&FActionDel, QStringLiteral("ActionDel"), QStringLiteral("削除"),
       [this] { ActionDelExecute(); }, QStringLiteral("選択しているメニュー表を削除します")},
  });
}

void TMenuSheetForm::InitForm() {
  TGridListForm::InitForm();
  SetTitle(QStringLiteral("メニュー表"));
  auto* label = new QLabel(QStringLiteral("作成店舗"), GroupOption());
  // Sized here because the combo box is placed by the label's width: a label 60 pixels wide puts
  // the combo at x = 68.
  label->adjustSize();
  FComboShop = new QComboBox(GroupOption());
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(180);
  FComboShop->move(label->width() + 8, 0);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("MenuSheetListForm_Main"));
  layout->addWidget(FGrid);
  SetListGrid(FGrid);
  FPopupMenuSheet = new QMenu(this);
  FPopupMenuSheet->setObjectName(QStringLiteral("PopupMenuSheet"));
  FPopupMenuSheet->addActions({FActionEdit, FActionDel});
  FPopupMenuSheet->addSeparator();
  FPopupMenuSheet->addAction(FActionSelect);
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FGrid, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& APos) {
            FPopupMenuSheet->popup(FGrid->mapToGlobal(APos));
          }));
}

void TMenuSheetForm::InitControls() {
  // The grid is wired and its columns are set up once, however often InitControls runs. The shops
  // below are loaded anew each time.
  if (!FControlsReady) {
    FControlsReady = true;
    FGrid->SetRowSelect(true);
    FGrid->SetReadOnly(true);
    FGrid->SetColSizing(true);
    FGrid->SetStoreColWidths(true);
    if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
    FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      GridGetCellParam(ACol, ARow, AParam);
    };
    // The row is handed on as a parameter instead of being read from the grid, so the actions are
    // set for the row being selected.
    FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
      RunGuarded([this, ARow] { GridMenuSheetSelectCell(ARow); });
    };
    // A double click edits only while the edit action is enabled, which means on a row that holds
    // a sheet.
    FGrid->OnDblClick = [this](TExGrid*) {
      if (FActionEdit->isEnabled()) RunGuarded([this] { ActionEditExecute(); });
    };
    FGrid->OnTopLeftChanged = [this](TExGrid*) { FGrid->viewport()->update(); };
    FGrid->Clear(false);
    FColumns.SetupGrid(*FGrid);
    FGrid->SetFixedCols(0);
    // Comes last, when SetupGrid has laid out the columns the settings apply to.
    FGrid->LoadDisplaySettings();
  }
  TGridListForm::InitControls();
  SetImageName(QStringLiteral("clipboard"));
  if (TResourceModule* resources = ResourceModule())
    FImageIndex = resources->ImageIndex(QStringLiteral("clipboard"), 18);

  // Builds the shop choice again. Deleted shops and offices get no line but stay in FShopList, so
  // ShopName can still name them. FShopKey becomes the user's own shop only if that shop got a
  // line; otherwise it stays empty and the first line, all shops, is chosen.
  FShopList.Clear();
  Database().LoadShops(FShopList, false);
  TStringList lines;
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  const QString own = Account().ShopKey();
  FShopKey.clear();
  for (int i = 0; i < FShopList.Count(); ++i) {
    TShop* shop = FShopList[i];
    if (shop->Deleted() || shop->Kind() == skOffice) continue;
    lines.AddObject(shop->DisplayName(), shop);
    if (shop->Key() == own) FShopKey = own;
  }
  AssignPickList(FComboShop, lines);
  if (FShopKey.isEmpty())
    FComboShop->setCurrentIndex(0);
  else
    SetComboKey(FComboShop, FShopKey);
}

void TMenuSheetForm::SaveOptions() {
  // Taken before the base class and the reload run, so both already see the new shop.
  FShopKey = GetComboKey(FComboShop);
  TGridListForm::SaveOptions();
  RefreshSheetList();
}

// Without an application log the text is dropped silently.
void TMenuSheetForm::Notice(const QString& AText) {
  if (TLog* log = Context().ApplicationLog()) log->AddNotice(AText);
}

void TMenuSheetForm::RefreshForm() {
  TGridListForm::RefreshForm();
  RefreshSheetList();
}

void TMenuSheetForm::RefreshSheetList() {
  // The grid is cleared before FMenuSheets because its rows hold plain pointers to sheets that
  // list owns. The other way round the rows would point at deleted objects for a moment.
  FGrid->Clear(true);
  FGrid->SetRowCount(2);
  FMenuSheets.Clear();
  Database().LoadMenuSheets(QString(), FMenuSheets);
  FSelectedMenuSheetKey = ReadSlipSettings(ApplicationSetting()).MenuSheet;
  // With no sheet set, the first sheet of the user's own shop counts as the one in use, or else
  // the first of the list. With sheet A of another shop and B and C of the own shop, B gets the
  // circle. This choice is only shown and is not written to the settings.
  if (FSelectedMenuSheetKey.isEmpty() && FMenuSheets.Count() > 0) {
    const QString own = Account().ShopKey();
    for (int i = 0; i < FMenuSheets.Count() && FSelectedMenuSheetKey.isEmpty(); ++i)
      if (FMenuSheets[i]->ShopKey() == own) FSelectedMenuSheetKey = FMenuSheets[i]->Key();
    if (FSelectedMenuSheetKey.isEmpty()) FSelectedMenuSheetKey = FMenuSheets[0]->Key();
  }
  FColumns.Fill(*FGrid, FMenuSheets);
  // Sets the actions for the row the grid now stands on, without relying on a selection event from
  // the refill.
  GridMenuSheetSelectCell(FGrid->Row());
  FGrid->viewport()->update();
}

// The sheet belongs to FMenuSheets and is valid only until the next RefreshSheetList. Row 0 is the
// header and has no sheet.
TMenuSheet* TMenuSheetForm::GetSelectedSheet() const {
  const int row = FGrid->Row();
  if (row < 1 || row >= FGrid->RowCount()) return nullptr;
  return dynamic_cast<TMenuSheet*>(FGrid->Objects(mscIcon, row));
}

// Finds the shop by key. When no shop matches, a shop ID of 0, as ApplyShop gives to company
// sheets, reads as all shops, and another ID gives an empty text.
QString TMenuSheetForm::ShopName(const TMenuSheet& ASheet) const {
  for (int i = 0; i < FShopList.Count(); ++i)
    if (FShopList[i]->Key() == ASheet.ShopKey()) return FShopList[i]->DisplayName();
  return ASheet.ShopID() == 0 ? QStringLiteral("全店舗") : QString();
}

// Header and empty rows keep the grid's own look. In the icon column the image number travels as
// text, so image 5 is passed as "5".
void TMenuSheetForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || !dynamic_cast<TMenuSheet*>(FGrid->Objects(mscIcon, ARow))) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == mscIcon) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = QString::number(FImageIndex);
  }
}

// Add is not among these actions because it needs no row. The command methods test isEnabled
// again, so a direct call on an empty row does nothing.
void TMenuSheetForm::GridMenuSheetSelectCell(int ARow) {
  const bool sheet = ARow >= 1 && ARow < FGrid->RowCount() &&
                     dynamic_cast<TMenuSheet*>(FGrid->Objects(mscIcon, ARow)) != nullptr;
  for (QAction* action : {FActionEdit, FActionDel, FActionSelect, FActionCopy})
    action->setEnabled(sheet);
  FGrid->viewport()->update();
}

// ID and key are set as a pair so that they name the same shop. The company level has ID 0 and a
// key made of the company ID and "_0": company 12 gives "12_0".
void TMenuSheetForm::ApplyShop(TMenuSheet& ASheet) const {
  for (int i = 0; i < FShopList.Count(); ++i)
    if (!FShopKey.isEmpty() && FShopList[i]->Key() == FShopKey) {
      ASheet.SetShopID(FShopList[i]->ID());
      ASheet.SetShopKey(FShopList[i]->Key());
      return;
    }
  ASheet.SetShopID(0);
  ASheet.SetShopKey(QString::number(Account().CompanyID()) + QStringLiteral("_0"));
}

bool TMenuSheetForm::EditSheet(TMenuSheet& ASheet, bool AOnlyModified) {
  TMenuSheetEditor& editor = GetMenuSheetEditor();
  // The editor keeps a pointer to ASheet as its target, so the sheet must live until the dialog
  // has closed, and it must be set before the dialog runs.
  editor.SetMenuSheet(&ASheet);
  // A lambda and not a stored value, because Modified is settled only when the dialog has taken
  // over its input. It is asked inside the saving callback and again for the result, so the caller
  // hears true only when the sheet was saved.
  const auto save = [&] { return editor.Modified() || !AOnlyModified; };
  return editor.ExecuteSaving([&] {
    if (save()) Database().SaveMenuSheet(&ASheet);
  }) && save();
}

void TMenuSheetForm::ActionAddExecute() {
  if (!FActionAdd->isEnabled()) return;
  auto sheet = std::make_unique<TMenuSheet>();
  sheet->SetName(QStringLiteral("新しいメニュー表"));
  sheet->SetKind(mskSale);
  ApplyShop(*sheet);
  // A new sheet starts with the sale menus from the database instead of an empty list.
  Database().LoadSaleMenus(sheet->Menus());
  // False saves the sheet even when the user presses OK without a change; otherwise a new sheet
  // left at its defaults would be lost. The key in the notice is read afterwards, since saving
  // assigns it.
  if (!EditSheet(*sheet, false)) return;
  Notice(QStringLiteral("メニュー表が追加されました(") + sheet->Key() + QLatin1Char(':') +
         sheet->Name() + QLatin1Char(')'));
  RefreshSheetList();
}

void TMenuSheetForm::ActionCopyExecute() {
  TMenuSheet* selected = GetSelectedSheet();
  if (!FActionCopy->isEnabled() || !selected) return;
  std::unique_ptr<TMenuSheet> copy;
  {
    THourGlass hourGlass;
    // The sheet is loaded anew with its contents, so renaming it and clearing its ID do not touch
    // the object behind the grid row. The block ends the hourglass before the editor opens.
    copy = Database().LoadMenuSheet(selected->Key(), true);
  }
  if (!copy) return;
  copy->SetName(copy->Name() + QStringLiteral("のコピー"));
  // The copy goes to the shop chosen in the option panel, which need not be the shop of the
  // original.
  ApplyShop(*copy);
  // A new ID: saving gives the copy a number and key of its own.
  copy->SetID(0);
  copy->SetKey(QString());
  if (!EditSheet(*copy, false)) return;
  Notice(QStringLiteral("メニュー表が追加されました(") + copy->Key() + QLatin1Char(':') +
         copy->Name() + QLatin1Char(')'));
  RefreshSheetList();
}

// Edits a freshly loaded sheet, so a cancelled edit leaves the listed one as it was. Unlike add
// and copy, an OK without changes stores nothing, writes no notice and does not reload the list. A
// sheet that can no longer be loaded ends the command quietly.
void TMenuSheetForm::ActionEditExecute() {
  TMenuSheet* selected = GetSelectedSheet();
  if (!FActionEdit->isEnabled() || !selected) return;
  std::unique_ptr<TMenuSheet> sheet;
  {
    THourGlass hourGlass;
    sheet = Database().LoadMenuSheet(selected->Key(), true);
  }
  if (!sheet) return;
  if (!EditSheet(*sheet, true)) return;
  Notice(QStringLiteral("メニュー表が変更されました(") + sheet->Key() + QLatin1Char(':') +
         sheet->Name() + QLatin1Char(')'));
  RefreshSheetList();
}

void TMenuSheetForm::ActionDelExecute() {
  TMenuSheet* selected = GetSelectedSheet();
  if (!FActionDel->isEnabled() || !selected) return;
  // Copied up front so that the deletion and the notice do not depend on the list's object after
  // the message box has been open.
  const QString key = selected->Key();
  const QString name = selected->Name();
  if (MessageDlg(QStringLiteral("「") + name + QStringLiteral("」を削除します。\r\n") +
                     QStringLiteral("よろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteMenuSheet(key);
  Notice(QStringLiteral("メニュー表が削除されました(") + key + QLatin1Char(':') + name +
         QLatin1Char(')'));
  RefreshSheetList();
}

void TMenuSheetForm::ActionSelectExecute() {
  TMenuSheet* selected = GetSelectedSheet();
  if (!FActionSelect->isEnabled() || !selected) return;
  if (MessageDlg(QStringLiteral("選択しているメニュー表\r\n「") + selected->Name() +
                     QStringLiteral("」\r\n") + QStringLiteral("が伝票入力に使用されます。\r\n") +
                     QStringLiteral("よろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // Only MenuSheet is filled and the other slip settings stand at their defaults, so this object
  // is meant for WriteSlipMenuSheet alone. RefreshSheetList then reads the setting back, which
  // moves the circle.
  TSlipSettings slip;
  slip.MenuSheet = selected->Key();
  WriteSlipMenuSheet(ApplicationSetting(), slip);
  RefreshSheetList();
}

}  // namespace pelok
