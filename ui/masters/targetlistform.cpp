/*
 * Lists a shop and its staff for one month, marks the rows that already have a target and runs the
 * target editor on a chosen one. RefreshData fills the grid in two steps, first the shop and staff
 * rows, then the marks from the stored targets. Both ways of entering a target, the selected row
 * and the staff menu, go through LoadOrNewTarget, save from inside the editor run and end in
 * RefreshData. The object kept in a row's key cell tells a shop row from a staff row, and a row
 * without one is blank.
 */
#include "ui/masters/targetlistform.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/scores.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: the input state of a row is marked in place once its target is found.
namespace pelok {

namespace {

// The tlcKey cell holds the key as text and the TShop or TStaff as its object; the object is what
// makes a row count as filled.
enum TTargetListColumn : int {
  tlcKey,
  tlcName,
  tlcShop,
  tlcInput,
  tlcMemo,
  tlcUpdateTime,
  tlcColumns
};

const char* const TargetListHeaders[tlcColumns] = {"", "名前", "店舗", "入力", "メモ", "更新時刻"};
const int TargetListWidths[tlcColumns] = {28, 120, -1, 52, 200, 200};

}  // namespace

TTargetListForm::TTargetListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TargetListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(
      ClientArea(),
      {.Name = QStringLiteral("TargetListForm_Grid"),
       .RowSelect = true,
       .CellParam = std::bind_front(&TTargetListForm::GridGetCellParam, this),
       // The export names each row by its staff ID; the shop row by 0.
       .SaveToCSV = [this](int ACol, int ARow, QString& AText) {
         // Only the key column is rewritten for the export; on screen it shows an icon and has no
         // heading.
         if (ACol != tlcKey) return;
         if (ARow == 0) {
           AText = QStringLiteral("ID");
           return;
         }
         const bool staff = dynamic_cast<TStaff*>(FGrid->Objects(tlcKey, ARow)) != nullptr;
         const int id =
             staff ? GetIDFromKey(FGrid->Cells(tlcKey, ARow), QStringLiteral("STAFF")) : 0;
         AText = FormatFloat(StaffIDFormat(), double(id));
       }});
  layout->addWidget(FGrid);
  SetupGridColumns(*FGrid, 1, TargetListHeaders, TargetListWidths);

  FPopupTarget = new QMenu(this);
  FPopupTarget->setObjectName(QStringLiteral("PopupTarget"));
  FPopAddOtherShopStaff = FPopupTarget->addMenu(QStringLiteral("スタッフを指定して目標を入力"));
  FPopAddOtherShopStaff->setObjectName(QStringLiteral("popAddOtherShopStaff"));
  FPopAddOtherShopStaff->menuAction()->setToolTip(
      QStringLiteral("スタッフを指定してこの店での目標を入力します"));
  // QMenu does not show the tool tips of its actions unless told to, and the entry's explanation
  // is one.
  FPopupTarget->setToolTipsVisible(true);
}

TTargetListForm::~TTargetListForm() = default;

// FActionEdit is set here and must exist by the time the base InitControls returns, because the
// rest of InitControls uses it.
void TTargetListForm::AddActions() {
  AddActionTable({
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("目標入力"),
       [this] { ActionEditExecute(); }, QStringLiteral("選択したスタッフの目標を入力します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTargetListForm::InitControls() {
  // Targets are loaded and created by Term().YM(), so the form works on a single month.
  Term().SetMode(tmMonth);
  SetInitLastMonth(false);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("目標管理"));
  SetImageName(QStringLiteral("flag"));
  SetUnSelectedShopText(QString());
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  FPopAddOtherShopStaff->menuAction()->setIcon(NamedIcon(QStringLiteral("plus"), 18));
  // In this mode a click on the button runs the action itself, and only its arrow opens the menu.
  if (QToolButton* button = FindToolButton(FActionEdit)) {
    button->setMenu(FPopupTarget);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // Without a target editor nothing can be entered.
  const bool editor = TargetEditorAvailable();
  FActionEdit->setEnabled(editor);
  FPopAddOtherShopStaff->setEnabled(editor);
}

// The staff menu depends on the selected shop and on two settings, so it is built anew at each
// refresh. The chosen entry's hint carries the staff key that AddOtherShopStaffClick expects.
void TTargetListForm::RefreshForm() {
  TCustomTotalizationForm::RefreshForm();
  const bool allowShopSelect = ReadAccessControlSettings(ApplicationSetting()).AllowShopSelect;
  const bool subsidiary = ReadTotalSettings(LocalSetting()).EnabledSubsidiary;
  TUIUtils::BuildStaffMenu(
      FPopAddOtherShopStaff, Context(), ShopKey(), QString(), StockImage18(QStringLiteral("home")),
      StockImage18(QStringLiteral("ios-person")),
      [this](QAction* AItem) { AddOtherShopStaffClick(ObjectHint(AItem)); }, allowShopSelect,
      subsidiary, -1, -1);
}

// The object is tested as well as the text, so a blank row never matches, not even for an empty
// key.
int TTargetListForm::RowOfKey(const QString& AKey) const {
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(tlcKey, row) == AKey && FGrid->Objects(tlcKey, row)) return row;
  return -1;
}

// Grows the grid by a row only when needed. The object is stored as a plain pointer to an entry of
// the shop or staff list; the input, memo and time cells are left for RefreshData.
void TTargetListForm::AppendRow(int ARow, TObject* AObject, const QString& AKey,
                                const QString& AName) {
  if (ARow >= FGrid->RowCount()) FGrid->SetRowCount(ARow + 1);
  FGrid->SetRows(ARow, {AKey, AName});
  FGrid->SetObjects(tlcKey, ARow, AObject);
}

// Rows must all be in place before the targets are read, because each target looks for its row by
// staff key. The selection is restored by row number, not by key, and only if that row still
// exists.
void TTargetListForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  const int selected = FGrid->Row();
  FGrid->Clear(true);
  FGrid->SetRowCount(2);
  int row = 1;
  for (TShop* shop : Shops()) {
    // With no shop selected, every shop that is neither deleted nor an office is listed; a
    // selected shop is listed even if deleted.
    const bool shown = ShopKey().isEmpty() ? !shop->Deleted() && shop->Kind() != skOffice
                                           : shop->Key() == ShopKey();
    if (shown) AppendRow(row++, shop, shop->Key(), shop->DisplayName());
  }
  for (TStaff* staff : Staffs()) {
    if (staff->Deleted()) continue;
    if (!ShopKey().isEmpty() && staff->DisplayShopKeys().IndexOf(ShopKey()) < 0) continue;
    AppendRow(row++, staff, staff->Key(), staff->DisplayName());
  }
  // One blank row stays below the header when nothing was listed.
  FGrid->SetRowCount(std::max(2, row));
  TObjectList<TTarget> targets(true);
  Database().LoadTargets(ShopKey(), Term().YM(), targets);
  for (const TTarget* target : targets) {
    // A target without a staff key is the shop's own, and a selected shop always stands in row 1,
    // ahead of its staff.
    int found = target->StaffKey().isEmpty() ? 1 : RowOfKey(target->StaffKey());
    if (found < 0) {
      // A member of staff of another shop, or no longer shown, who has a target here.
      TStaff* staff = GetStaff(target->StaffKey());
      if (!staff) continue;
      // The row number goes on from the last listed one, so the extra staff follow the regular
      // ones. A target whose staff member cannot be found is left out.
      found = row++;
      AppendRow(found, staff, staff->Key(), staff->DisplayName());
    }
    if (found >= FGrid->RowCount() || !FGrid->Objects(tlcKey, found)) continue;
    FGrid->SetCells(tlcInput, found, QStringLiteral("済"));
    FGrid->SetCells(tlcMemo, found, target->Memo());
    FGrid->SetCells(tlcUpdateTime, found,
                    FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), target->UpdateTime()));
  }
  if (selected > 0 && selected < FGrid->RowCount()) FGrid->SetRow(selected);
}

// A stored target is returned as it is, with its own name and tax type; ANewName and
// ASettingTaxType matter only for a new one. The new target exists in memory alone until the
// editor's save step stores it.
std::unique_ptr<TTarget> TTargetListForm::LoadOrNewTarget(const QString& AShopKey,
                                                          const QString& AStaffKey,
                                                          const QString& ANewName,
                                                          bool ASettingTaxType) {
  std::unique_ptr<TTarget> target = Database().LoadTarget(AShopKey, AStaffKey, Term().YM());
  if (target) return target;
  target = std::make_unique<TTarget>(AShopKey, AStaffKey, Term().YM());
  target->SetName(ANewName);
  if (ASettingTaxType)
    target->SetTaxType(TTaxType(ReadTargetSettings(ApplicationSetting()).TaxType));
  return target;
}

// A staff row takes the form's shop and its own staff key, while a shop row takes its own key and
// an empty staff key. The header and a blank row do nothing.
void TTargetListForm::ActionEditExecute() {
  const int row = FGrid->Row();
  if (row <= 0 || row >= FGrid->RowCount()) return;
  TObject* object = FGrid->Objects(tlcKey, row);
  if (!object) return;
  const auto* staff = dynamic_cast<TStaff*>(object);
  const auto* shop = dynamic_cast<TShop*>(object);
  const QString shopKey = staff ? ShopKey() : (shop ? shop->Key() : QString());
  const QString staffKey = staff ? staff->Key() : QString();
  const QString name = staff ? staff->DisplayName() : (shop ? shop->DisplayName() : QString());
  std::unique_ptr<TTarget> target = LoadOrNewTarget(
      shopKey, staffKey, name + QStringLiteral(" ") + Term().AsString() + QStringLiteral(" の目標"),
      true);
  // The target is captured by reference and must stay alive until the editor returns. Unless the
  // run ends in OK, neither the tax type setting nor the grid is touched.
  if (!RunTargetEditor(*target, [&](const TEditorRun&) { Database().SaveTarget(*target); }).Ok)
    return;
  // The tax type used last is the next new target's.
  TTargetSettings settings;
  // LoadOrNewTarget reads this setting back when it makes a new target for a row.
  settings.TaxType = int(target->TaxType());
  WriteTargetSettings(ApplicationSetting(), settings);
  RefreshData();
}

// A member already listed is handled as if the row had been selected and edited. Otherwise the
// user confirms first, and the new target's name also carries the shop, as in "name month
// の目標(shop)".
void TTargetListForm::AddOtherShopStaffClick(const QString& AStaffKey) {
  TStaff* staff = GetStaff(AStaffKey);
  if (!staff) return;
  const int row = RowOfKey(AStaffKey);
  if (row > 0) {
    FGrid->SetRow(row);
    ActionEditExecute();
    return;
  }
  const QString shopName = ShopName();
  if (MessageBoxes().MessageDlg(staff->DisplayName() + QStringLiteral(" の") + shopName +
                                    QStringLiteral("での目標を追加します\r\nよろしいですか？"),
                                mtConfirmation, mbYes | mbCancel) != mrYes)
    return;
  std::unique_ptr<TTarget> target =
      LoadOrNewTarget(ShopKey(), AStaffKey,
                      staff->DisplayName() + QStringLiteral(" ") + Term().AsString() +
                          QStringLiteral(" の目標(") + shopName + QLatin1Char(')'),
                      false);
  if (!RunTargetEditor(*target, [&](const TEditorRun&) { Database().SaveTarget(*target); }).Ok)
    return;
  // The refresh adds the row: the member is not among the shop's staff, but the saved target now
  // brings them in.
  RefreshData();
}

// The key text is hidden in the painted cell only; RowOfKey and the export still read it from the
// grid.
void TTargetListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  TObject* object = FGrid->Objects(tlcKey, ARow);
  if (ACol == tlcKey && object) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = StockImage18(dynamic_cast<TStaff*>(object) ? QStringLiteral("ios-person")
                                                                   : QStringLiteral("home"));
    AParam.Text.clear();
  } else if (ACol == tlcInput) {
    AParam.Alignment = taCenter;
  }
}

}  // namespace pelok
