/*
 * Lists the master items of one type and adds, edits, deletes, restores and reorders them.
 * SetMasterType looks up the type's kind row, whose flags and optional functions decide the
 * columns, the loading, the painting and which editor is used; it then builds the popup, the
 * columns and the rows in that order. Column 0 of each row holds the pointer to its item in
 * FMasterList, and the other methods reach the item through it. SelectRow keeps the actions in
 * step with the current row and with FAllowEdit. Changes go to the database first, and the list is
 * then loaded anew instead of being patched.
 */
#include "ui/masters/masterlistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "lib/logs.h"
#include "lib/masterfactory.h"
#include "lib/masterkinds.h"
#include "lib/menus.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// -1 stands for no image, also when there is no resource module.
int Image18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

}  // namespace

// --- the list screen ---------------------------------------------------------------------

TMasterListForm::TMasterListForm(QWidget* AParent) : TBaseChildForm(AParent) {
  SetTitle(QStringLiteral("マスターリスト"));
}

TMasterListForm::~TMasterListForm() = default;

void TMasterListForm::AddActions() {
  AddActionTable(EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                                {&FActionEdit, [this] { ActionEditExecute(); }},
                                {&FActionDel, [this] { ActionDelExecute(); }}),
                 {
                     {&FActionOrder, QStringLiteral("ActionOrder"), QStringLiteral("並び替え"),
                      [this] { ActionOrderExecute(); },
                      QStringLiteral("項目の表示順序を変更します"), QStringLiteral("arrow-down-c")},
                 });
  TBaseChildForm::AddActions();
}

void TMasterListForm::InitControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("MasterListForm_Main"));
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetImages(ResourceModule() ? ResourceModule()->ImageLists(18) : nullptr);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid* Sender, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(Sender, ACol, ARow, AParam);
  };
  FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) { SelectRow(ARow); };
  FGrid->OnDblClick = [this](TExGrid*) {
    if (FActionEdit->isEnabled()) ActionEditExecute();
  };
  layout->addWidget(FGrid);
  FPopupTool = new QMenu(this);
  FPopupTool->setObjectName(QStringLiteral("PopupTool"));
  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  FCBoxShowDeleted->adjustSize();
  TBaseChildForm::InitControls();
  // A type set before the first showing was only remembered, as there was no grid yet; it is
  // applied in full now.
  if (!FMasterType.isEmpty()) SetMasterType(FMasterType);
}

// The edit action is left alone on purpose of viewing: EditItem and the course branch open their
// editors read-only when FAllowEdit is false. SelectRow uses the flag again at every change of
// row.
void TMasterListForm::ApplyAccessControl() {
  TBaseChildForm::ApplyAccessControl();
  FAllowEdit = ReadAccessControlSettings(ApplicationSetting()).AllowMasterEdit;
  FActionAdd->setEnabled(FAllowEdit);
  FActionDel->setEnabled(FAllowEdit);
  FActionOrder->setEnabled(FAllowEdit);
  if (!FAllowEdit) WarningMessage(QStringLiteral("マスターデータの編集は禁止されています"));
}

void TMasterListForm::SaveOptions() {
  TBaseChildForm::SaveOptions();
  // The check box for deleted items takes part in the load, so a changed option needs a new load
  // and not just a repaint.
  RefreshMasterList();
}

void TMasterListForm::SetMasterType(const QString& AValue) {
  FMasterType = AValue;
  const TMasterKindRow* kind = FindMasterListKind(FMasterType);
  // An unknown type gets an empty kind row: no special columns, loading or painting, and the
  // general database calls.
  FKind = kind ? *kind : TMasterKindRow();
  if (!FGrid) return;  // set up at the first showing
  BuildToolPopup();
  InitGridColumns();
  RefreshMasterList();
}

void TMasterListForm::BuildToolPopup() {
  FPopupTool->clear();
  // The menu is emptied before this test, so entries of a former type do not survive a change to a
  // type that has none.
  if (!FKind.AddsPerMenuKind) return;
  const struct {
    TMenuKind Kind;
    int Tag;
  } kinds[] = {{mkTech, 0}, {mkItem, 1}};
  for (const auto& kind : kinds) {
    QAction* item =
        FPopupTool->addAction(GetMenuKindCaption(kind.Kind) + QStringLiteral("カテゴリ"));
    QIcon icon;
    if (ResourceModule()) icon = NamedIcon(MenuKindImage(kind.Kind));
    item->setIcon(icon);
    // Copied by value, because the loop variable and the table are gone by the time the entry is
    // clicked.
    const int tag = kind.Tag;
    connect(item, &QAction::triggered, this, Guarded([this, tag] { PopupAddCategoryClick(tag); }));
  }
}

// The icon, the name and the visibility, then the columns of the kind's row.
void TMasterListForm::InitGridColumns() {
  // Texts and item pointers of the former type are wiped while the old column count still holds;
  // afterwards columns beyond the new count could not be reached by this loop.
  for (int row = 0; row < FGrid->RowCount(); ++row)
    for (int col = 0; col < FGrid->ColCount(); ++col) {
      FGrid->SetCells(col, row, QString());
      FGrid->SetObjects(col, row, nullptr);
    }
  FColumns = TMasterListColumnTable();
  FColumns.AddText(QString(), 28, nullptr);
  FColumns.AddText(QStringLiteral("名称"), 200,
                   [](const TMasterItem& AItem) { return AItem.Name(); });
  FColumns.AddText(
      QStringLiteral("表示"), 64,
      [](const TMasterItem& AItem) {
        return AItem.Visible() && !AItem.Deleted() ? QStringLiteral("○") : QStringLiteral("×");
      },
      taCenter);
  // The lookups hold the addresses of the two sub-lists, not their content. The lists are filled
  // later by RefreshMasterList, and columns that read through these pointers then see the loaded
  // entries.
  FLookups = {};
  FLookups.Grid = FGrid;
  for (const auto& [type, rows] :
       {std::pair{FKind.LookupType1, &FSubList1}, std::pair{FKind.LookupType2, &FSubList2}})
    if (type)
      if (const TMasterList** field = MasterListLookupOf(FLookups, QString::fromLatin1(type)))
        *field = rows;
  // Comes after the lookups are set, since the kind's columns receive them here.
  if (FKind.ListColumns) FKind.ListColumns(FColumns, FLookups);
  // Columns marked with the default width get the grid's own value, which must happen before
  // SetupGrid takes the widths over.
  for (int col = 0; col < FColumns.Count(); ++col)
    if (FColumns.Column(col).Width == kMasterListDefaultWidth)
      FColumns.Column(col).Width = FGrid->DefaultColWidth();
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
}

void TMasterListForm::RefreshMasterList() {
  if (!FGrid) return;
  TPelokDatabase& db = Database();
  FMasterList.Clear();
  FSubList1.Clear();
  FSubList2.Clear();
  const TMasterListLoad load{FMasterType, FCBoxShowDeleted->isChecked(), Account().ShopKey(),
                             &ApplicationSetting()};
  // A kind with its own loader receives the type, the deleted flag, the shop key and the settings
  // in one bundle; the others use the general query.
  if (FKind.Load)
    FKind.Load(db, load, FMasterList);
  else
    db.LoadMasters(FMasterType, FMasterList, load.ShowDeleted ? -1 : 0);
  // The lookup lists must be there before the rows are written below, as columns may take their
  // texts from them.
  if (FKind.LookupType1) db.LoadMasters(QString::fromLatin1(FKind.LookupType1), FSubList1, 0);
  if (FKind.LookupType2) db.LoadMasters(QString::fromLatin1(FKind.LookupType2), FSubList2, 0);

  // There is at least one row under the header: 0 items give max(1, 2) = 2 rows, 5 items give 6.
  // Row 1 is then blanked, so an empty list shows no leftover text and carries no old pointer.
  FGrid->SetRowCount(std::max(FMasterList.Count() + 1, 2));
  for (int col = 0; col < FGrid->ColCount(); ++col) {
    FGrid->SetCells(col, 1, QString());
    FGrid->SetObjects(col, 1, nullptr);
  }
  for (int i = 0; i < FMasterList.Count(); ++i) {
    // The pointer goes in first because UpdateRow takes the item from column 0.
    FGrid->SetObjects(0, i + 1, FMasterList[i]);
    UpdateRow(i + 1);
  }
  // The same row number may now hold another item or none, so the actions are set again.
  SelectRow(FGrid->Row());
  FGrid->viewport()->update();
}

void TMasterListForm::UpdateRow(int ARow) {
  auto* item = dynamic_cast<TMasterItem*>(FGrid->Objects(0, ARow));
  if (item) FColumns.WriteRow(*FGrid, ARow, *item);
}

// Order matters here: the defaults come first, the kind's own painting may override them, and the
// grey of a deleted item is applied last so that it wins over a colour the kind chose.
void TMasterListForm::GridGetCellParam(TExGrid*, int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  auto* item = dynamic_cast<TMasterItem*>(AParam.Data);
  if (ACol != 0) item = dynamic_cast<TMasterItem*>(FGrid->Objects(0, ARow));
  if (!item) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // A deleted item shows no icon.
    AParam.ImageIndex = item->Deleted() ? -1 : Image18(ItemImageName(item, ImageName()));
    AParam.Text.clear();
  } else {
    AParam.Alignment = GetColAlign(ACol);
  }
  if (FKind.PaintCell) FKind.PaintCell(*item, ACol, AParam);
  if (item->Deleted()) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

// Gives nullptr before the grid exists, on the header row and on the blank row of an empty list.
TMasterItem* TMasterListForm::GetSelectedItem() const {
  if (!FGrid || FGrid->Row() < 1 || FGrid->Row() >= FGrid->RowCount()) return nullptr;
  return dynamic_cast<TMasterItem*>(FGrid->Objects(0, FGrid->Row()));
}

QString TMasterListForm::GetSelectedKey() const {
  const TMasterItem* item = GetSelectedItem();
  return item ? item->Key() : QString();
}

// Works out the actions for the given row. Editing needs only an item, plus an available course
// editor for courses, while deleting also needs the right to edit. With FAllowEdit false and an
// item selected, the edit action is therefore on and the delete action off.
void TMasterListForm::SelectRow(int ARow) {
  const bool hasItem = ARow >= 1 && ARow < FGrid->RowCount() && FGrid->Objects(0, ARow);
  const bool course = FKind.CourseMenus;
  FActionEdit->setEnabled(hasItem && (!course || CourseMenuEditorAvailable()));
  FActionDel->setEnabled(hasItem && FAllowEdit);
  if (FActionDel->isEnabled()) {
    // The enabled action implies that the row has an object, and RefreshMasterList puts only
    // master items into column 0, so the plain cast is enough.
    auto* item = static_cast<TMasterItem*>(FGrid->Objects(0, ARow));
    FActionDel->setText(item->Deleted() ? QStringLiteral("復元") : QStringLiteral("削除"));
  }
  if (course) FActionAdd->setEnabled(FAllowEdit && CourseMenuEditorAvailable());
  FGrid->viewport()->update();
}

// Without an application log the text is dropped.
void TMasterListForm::Notice(const QString& AText) {
  if (TLog* log = Context().ApplicationLog()) log->AddNotice(AText);
}

// Runs the general editor on an item the caller owns for the length of the call. A new item is
// saved on OK even if nothing was typed; an existing one only if it was modified.
void TMasterListForm::EditItem(TMasterItem& AItem, bool ANew) {
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(ImageName());
  editor.SetMasterItem(&AItem);
  editor.SetReadOnly(!ANew && !FAllowEdit);
  // The same test governs the save and what follows it, so OK on an unchanged existing item writes
  // nothing, logs nothing and leaves the list alone.
  const auto save = [&] { return ANew || editor.Modified(); };
  if (!editor.ExecuteSaving([&] {
        if (save()) Database().SaveMaster(editor.MasterItem());
      }) ||
      !save())
    return;
  TMasterItem* edited = editor.MasterItem();
  Notice(GetMasterTypeCaption(edited->MasterType()) +
         (ANew ? QStringLiteral("が追加されました(") : QStringLiteral("が変更されました(")) +
         edited->Key() + QLatin1Char(':') + edited->Name() + QLatin1Char(')'));
  RefreshMasterList();
}

void TMasterListForm::ActionAddExecute() {
  if (!FActionAdd->isEnabled()) return;
  if (FKind.AddsPerMenuKind) {
    // Only opens the menu under the tool button, or at the mouse pointer if there is no button.
    // The adding itself goes on in PopupAddCategoryClick.
    QToolButton* button = FindToolButton(FActionAdd);
    FPopupTool->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    return;
  }
  if (FKind.CourseMenus) {
    auto menu = std::make_unique<TSaleMenu>();
    menu->SetKind(mkCourse);
    menu->SetName(QStringLiteral("新規コース"));
    // The parent key is set inside the save step, so the setting is read when the course is
    // stored, not when the editor opens. If courses are managed by shop it is the current shop's
    // key, otherwise it is empty.
    if (!EditCourseMenu(*menu, false, [&](const TEditorRun&) {
          const bool byShop = ReadCourseMenuSettings(ApplicationSetting()).ManagedByShop;
          menu->SetParentKey(byShop ? Account().ShopKey() : QString());
          Database().SaveSaleMenu(menu.get());
        }))
      return;
    Notice(QStringLiteral("コースメニューが追加されました(") + menu->Key() + QLatin1Char(':') +
           menu->Name() + QLatin1Char(')'));
    RefreshMasterList();
    return;
  }
  std::unique_ptr<TMasterItem> item = CreateMasterItem(FMasterType);
  // The factory may give no item for the type; then nothing happens.
  if (item) EditItem(*item, true);
}

void TMasterListForm::PopupAddCategoryClick(int ATag) {
  if (!FKind.AddsPerMenuKind) return;
  std::unique_ptr<TMasterItem> item = CreateMasterItem(FMasterType);
  // The kind is set before the editor opens, so the dialog already shows a category of the chosen
  // kind: tag 0 is mkTech, tag 1 is mkItem.
  if (auto* category = dynamic_cast<TMenuCategory*>(item.get()))
    category->SetMenuKind(ATag == 0 ? mkTech : mkItem);
  if (item) EditItem(*item, true);
}

void TMasterListForm::ActionEditExecute() {
  if (!FActionEdit->isEnabled()) return;
  // The item is loaded again by its key instead of editing the list's object. The editor thus
  // starts from the stored state, and a cancelled edit leaves the list unchanged.
  const QString key = GetSelectedKey();
  if (key.isEmpty()) return;
  if (FKind.CourseMenus) {
    std::unique_ptr<TSaleMenu> menu = Database().LoadCourseMenu(key);
    // Gone since the list was loaded, or no longer a course: nothing to edit.
    if (!menu) {
      RefreshMasterList();
      return;
    }
    if (!EditCourseMenu(*menu, !FAllowEdit,
                        [&](const TEditorRun&) { Database().SaveSaleMenu(menu.get()); }))
      return;
    Notice(QStringLiteral("コースメニューが変更されました(") + menu->Key() + QLatin1Char(':') +
           menu->Name() + QLatin1Char(')'));
    RefreshMasterList();
    return;
  }
  std::unique_ptr<TMasterItem> item = Database().LoadMaster(key);
  // The item is no longer in the database; reloading brings the list up to date.
  if (!item) {
    RefreshMasterList();
    return;
  }
  EditItem(*item, false);
}

void TMasterListForm::ActionDelExecute() {
  if (!FActionDel->isEnabled()) return;
  TMasterItem* item = GetSelectedItem();
  if (!item) return;
  // One action serves both directions, and the item's own state picks the verb, matching the text
  // SelectRow gave the action.
  const bool restore = item->Deleted();
  const QString verb = restore ? QStringLiteral("復元") : QStringLiteral("削除");
  const QString caption = GetMasterTypeCaption(item->MasterType());
  // Key and name are copied so that the database call and the notice do not depend on the list's
  // object after the message box has been open.
  const QString key = item->Key();
  const QString name = item->Name();
  if (MessageBoxes().MessageDlg(QStringLiteral("「") + caption + QStringLiteral("」の「") + name +
                                    QStringLiteral("」を") + verb +
                                    QStringLiteral("します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // Courses are stored as sale menus and have their own delete and restore calls.
  if (FKind.CourseMenus) {
    if (restore)
      Database().RestoreSaleMenu(key);
    else
      Database().DeleteSaleMenu(key);
  } else if (restore) {
    Database().RestoreMaster(key);
  } else {
    Database().DeleteMaster(key);
  }
  Notice(caption + QStringLiteral("が") + verb + QStringLiteral("されました(") + key +
         QLatin1Char(':') + name + QLatin1Char(')'));
  RefreshMasterList();
}

void TMasterListForm::ActionOrderExecute() {
  if (!FActionOrder->isEnabled()) return;
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(ImageName());
  // The dialog is handed the screen's own list, and the order found in that list is what gets
  // saved.
  dialog.SetMasters(&FMasterList);
  if (dialog.Execute()) {
    if (FKind.CourseMenus)
      Database().SaveCourseMenuOrders(FMasterList);
    else
      Database().SaveMasterOrders(FMasterList);
  }
  // Reloaded after cancel as well, so the list shows the stored order whatever the dialog did to
  // it.
  RefreshMasterList();
}

}  // namespace pelok
