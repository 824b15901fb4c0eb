// The master item editor's page of menu categories and complaint kinds: both keep an
// ordered list of work steps, edited on a sheet of its own.

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/dialogsettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/menukindimages.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: an ordered list of work steps the page reorders and edits in place.
namespace pelok {

using namespace masteritem;

namespace {

constexpr int kWorkIconSize = 18;

// One page for two kinds of draft: a TMenuCategory gets the category sheet, anything else is taken
// to be a TClaim and gets the claim sheet, and both share the work sheet. Load fills the controls
// from the draft, Check refuses a category without a service, and Save writes the controls back.
// The work buttons and the service and parent combos change the draft at once, before Save.
class TCategoryPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  ~TCategoryPage() override {
    // The grid's handler captures this page, and the grid is a child of its sheet, so it must not
    // call back once the page is gone. The pointer is a plain one: the page has to be destroyed
    // before its grid.
    if (FWorkGrid) FWorkGrid->OnGetCellParam = nullptr;
  }

  void CreateControls() override {
    CreateCategorySheet();
    FSheetClaim = AddSheet("SheetClaim");
    FComboClaimCategory = NewCombo(FSheetClaim, QStringLiteral("ComboClaimCategory"), 160);
    (new QFormLayout(FSheetClaim))->addRow(QStringLiteral("カテゴリ"), FComboClaimCategory);
    CreateWorkSheet();
  }

  void InitControls() override {
    // Without a resource module the index stays -1 and the grid gets no image lists.
    if (TResourceModule* resources = ResourceModule()) {
      FWorkImageIndex = resources->ImageIndex(QStringLiteral("android-hand"), kWorkIconSize);
      FWorkGrid->SetImages(resources->ImageLists(kWorkIconSize));
    }
    FWorkGrid->SetColWidths(0, 28);
    FWorkGrid->SetColWidths(1, 130);
    // The detail column takes what the others leave: 28 and 130 are the first two columns, and
    // another 28 and 24 are held back. A width of 600 leaves 600 - 210 = 390.
    FWorkGrid->SetColWidths(
        2, TUIUtils::FontUnscaled(Editor().PageMain()->width()) - 28 - 130 - 28 - 24);
    FWorkGrid->SetCells(1, 0, QStringLiteral("名称"));
    FWorkGrid->SetCells(2, 0, QStringLiteral("詳細"));
  }

  QWidget* Load(TMasterItem& ADraft) override {
    ShowSheet(FSheetWork);
    if (auto* category = dynamic_cast<TMenuCategory*>(&ADraft)) {
      // The kind is clamped to the four images used here, so a stored kind of 5 would show image
      // 3.
      Editor().SetImageName(
          QString::fromLatin1(MenuKindImages[qBound(0, int(category->MenuKind()), 3)]));
      LoadCategory(*category);
      return FSheetCategory;
    }
    // Unchecked cast: the page may be made only for drafts that are a TMenuCategory or a TClaim.
    auto& claim = static_cast<TClaim&>(ADraft);
    Database().LoadMasters(QStringLiteral("CATEGORY"), FClaimCategories, TMasterItemCheckFunc());
    FillMasterCombo(FComboClaimCategory, FClaimCategories, true);
    SetComboKey(FComboClaimCategory, claim.CategoryKey());
    // The works have to be loaded before the grid is refreshed, because the grid finds their names
    // in FWorks.
    Database().LoadMasters(QStringLiteral("WORK"), FWorks, TMasterItemCheckFunc());
    RefreshWorkGrid();
    return FSheetClaim;
  }

  void Check(TMasterItem& ADraft) override {
    // A claim passes without a check; its category may stay empty.
    if (dynamic_cast<TMenuCategory*>(&ADraft) && GetComboKey(FComboService).isEmpty())
      throw EValidationError(QStringLiteral("来店種別を選択してください"));
  }

  void Save(TMasterItem& ADraft) override {
    if (auto* category = dynamic_cast<TMenuCategory*>(&ADraft)) {
      category->SetServiceKey(GetComboKey(FComboService));
      category->SetParentKey(GetComboKey(FComboParentCategory));
      // The ticked rows are combined into one bit mask: ticked parameters 1 and 4 give 5. Row i of
      // the list stands for FAggregates[i], so both must keep the same order. The mask starts at
      // 0, so a bit that no ticked row supplies is dropped.
      int aggregates = 0;
      for (int i = 0; i < FCLBoxAggregates->count() && i < FAggregates.Count(); ++i)
        if (IsChecked(FCLBoxAggregates->item(i)))
          aggregates |= static_cast<TAggregateCategory*>(FAggregates[i])->Parameter();
      category->SetAggregates(aggregates);
    } else {
      static_cast<TClaim&>(ADraft).SetCategoryKey(GetComboKey(FComboClaimCategory));
    }
    // Common to both kinds. The grid allows rows to be moved, so the order saved is the one it
    // shows.
    ReadWorkGrid();
  }

 private:
  void CreateCategorySheet() {
    FSheetCategory = AddSheet("SheetCategory");
    FComboService = NewCombo(FSheetCategory, QStringLiteral("ComboService"), 160);
    FComboParentCategory = NewCombo(FSheetCategory, QStringLiteral("ComboParentCategory"), 160);
    FCLBoxAggregates = new QListWidget(FSheetCategory);
    FCLBoxAggregates->setObjectName(QStringLiteral("CLBoxAggregates"));
    auto* page = new QVBoxLayout(FSheetCategory);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("来店種別"), FComboService);
    form->addRow(QStringLiteral("親カテゴリ"), FComboParentCategory);
    page->addLayout(form);
    page->addWidget(NewLabel(FSheetCategory, QStringLiteral("  集計カテゴリ")));
    page->addWidget(FCLBoxAggregates);
    page->addStretch(1);
    // QComboBox emits activated only for a choice by the user, so filling and selecting from code
    // in LoadCategory does not start these handlers.
    QObject::connect(FComboService, &QComboBox::activated, FComboService,
                     Guarded([this] { ComboServiceChange(); }));
    QObject::connect(FComboParentCategory, &QComboBox::activated, FComboParentCategory,
                     Guarded([this] { ComboParentCategoryChange(); }));
  }

  void CreateWorkSheet() {
    FSheetWork = AddSheet("SheetCategoryWork", QStringLiteral("作業項目"));
    auto* page = new QVBoxLayout(FSheetWork);
    auto* buttons = new QHBoxLayout;
    const struct {
      const char* Name;
      const char* Image;
      const char* Hint;
    } buttonDefs[] = {{"ButtonAddCategoryWork", "plus", "追加"},
                      {"ButtonDelCategoryWork", "close", "削除"},
                      {"ButtonUpCategoryWork", "arrow-up-b", "上へ"},
                      {"ButtonDownCategoryWork", "arrow-down-b", "下へ"}};
    // The connections below go by index, so the order of buttonDefs decides which button does
    // what.
    QPushButton* made[4] = {};
    for (int i = 0; i < 4; ++i) {
      made[i] = new QPushButton(FSheetWork);
      made[i]->setObjectName(QString::fromLatin1(buttonDefs[i].Name));
      made[i]->setProperty("ImageName", QString::fromLatin1(buttonDefs[i].Image));
      made[i]->setFixedSize(28, 28);
      made[i]->setToolTip(QString::fromUtf8(buttonDefs[i].Hint));
      buttons->addWidget(made[i]);
    }
    made[2]->setProperty("Tag", -1);
    made[3]->setProperty("Tag", 1);
    buttons->addStretch(1);
    page->addLayout(buttons);
    QObject::connect(made[0], &QPushButton::clicked, made[0], Guarded([this] { AddWorks(); }));
    QObject::connect(made[1], &QPushButton::clicked, made[1], Guarded([this] { DeleteWork(); }));
    QObject::connect(made[2], &QPushButton::clicked, made[2], Guarded([this] { MoveWork(-1); }));
    QObject::connect(made[3], &QPushButton::clicked, made[3], Guarded([this] { MoveWork(1); }));

    FWorkGrid = new TExGrid(FSheetWork);
    FWorkGrid->setObjectName(QStringLiteral("MasterItemEditor_WorkGrid"));
    FWorkGrid->SetColCount(3);
    // The header and one row below it, the least RefreshWorkGrid ever sets.
    FWorkGrid->SetRowCount(2);
    FWorkGrid->SetFixedRows(1);
    FWorkGrid->SetFixedCols(0);
    FWorkGrid->SetOptions(FWorkGrid->Options() | goRowMoving | goRowSelect);
    FWorkGrid->SetReadOnly(true);
    page->addWidget(FWorkGrid, 1);
    // Column 0 holds the work's key, which the delete, move and save steps read back. Only its
    // display is replaced, by an icon; a row without a name is the blank filler and gets none.
    FWorkGrid->OnGetCellParam = [this](TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
      if (ACol == 0 && ARow >= 1 && !AGrid->Cells(1, ARow).isEmpty()) {
        AParam.Text.clear();
        AParam.ImageIndex = FWorkImageIndex;
        AParam.Alignment = taCenter;
      }
    };
  }

  void LoadCategory(TMenuCategory& ACategory) {
    TPelokDatabase& db = Database();
    // The service combo is filled and set from the draft here, and the parents below are filtered
    // by the same draft service, so the two combos agree.
    db.LoadMasters(QStringLiteral("SERVICE"), FServices, TMasterItemCheckFunc());
    FillMasterCombo(FComboService, FServices, true);
    SetComboKey(FComboService, ACategory.ServiceKey());

    // A category is never offered as a parent of itself or of one of its ancestors.
    db.LoadMasters(QStringLiteral("CATEGORY"), FParents, TMasterItemCheckFunc());
    RemoveWithDescendants(FParents, ACategory.Key());
    // Runs from the end because a deletion shifts the entries after it. A parent has to share both
    // the service and the menu kind of the category.
    for (int i = FParents.Count() - 1; i >= 0; --i) {
      auto* other = static_cast<TMenuCategory*>(FParents[i]);
      if (other->ServiceKey() != ACategory.ServiceKey() ||
          other->MenuKind() != ACategory.MenuKind())
        FParents.Delete(i);
    }
    FillMasterCombo(FComboParentCategory, FParents, true);
    SetComboKey(FComboParentCategory, ACategory.ParentKey());

    const TMenuKind kind = ACategory.MenuKind();
    // Only totals categories that are not deleted and belong to this menu kind are listed; Save
    // can therefore set only their bits.
    db.LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, [kind](TMasterItem* AItem) {
      return !AItem->Deleted() && static_cast<TAggregateCategory*>(AItem)->MenuKind() == kind;
    });
    const int columns = ReadMasterItemEditorSettings(Editor().LocalSetting()).AggregatesColumns;
    // The list is laid out again only when the setting differs from the columns last applied.
    if (columns != FAggregateColumns) {
      FAggregateColumns = columns;
      SetCheckListColumns(FCLBoxAggregates, columns, 520, 200);
    }
    FillCheckList(FCLBoxAggregates, FAggregates);
    // Needs the rows filled just above, and takes its bits from Draft(), which therefore has to be
    // the same category as ACategory.
    CheckAggregates();

    db.LoadMasters(QStringLiteral("WORK"), FWorks, TMasterItemCheckFunc());
    RefreshWorkGrid();
  }

  void CheckAggregates() {
    // Both callers have already established that the draft is a category, hence the unchecked
    // cast.
    const int aggregates = static_cast<TMenuCategory*>(Draft())->Aggregates();
    for (int i = 0; i < FCLBoxAggregates->count() && i < FAggregates.Count(); ++i) {
      const int parameter = static_cast<TAggregateCategory*>(FAggregates[i])->Parameter();
      // A mask of 5 ticks the rows with parameters 1 and 4 and leaves parameter 2 unticked, as 2 &
      // 5 is 0.
      FCLBoxAggregates->item(i)->setCheckState((parameter & aggregates) > 0 ? Qt::Checked
                                                                            : Qt::Unchecked);
    }
  }

  void ComboServiceChange() {
    auto* category = dynamic_cast<TMenuCategory*>(Draft());
    if (!category || FComboService->currentIndex() < 0) return;
    // The draft must hold the new service before the reload, since LoadCategory picks the possible
    // parents by the draft's service. The old parent belonged to the former service, so it is
    // cleared as well.
    category->SetServiceKey(GetComboKey(FComboService));
    category->SetParentKey(QString());
    Reload();
  }

  void ComboParentCategoryChange() {
    auto* category = dynamic_cast<TMenuCategory*>(Draft());
    const int index = FComboParentCategory->currentIndex();
    // The first entry and no selection apply no parent, so the ticked totals stay as they are;
    // Save still reads the parent key from the combo.
    if (!category || index <= 0) return;
    auto* parent = dynamic_cast<TMenuCategory*>(PickObject(*FComboParentCategory->model(), index));
    if (!parent) return;
    // The parent is applied to the draft, not to the controls, so the totals boxes are ticked
    // again from the draft afterwards.
    category->ApplyParent(parent);
    CheckAggregates();
  }

  // --- work list ---

  TStringList* DraftWorkKeys() const {
    // Points into the draft itself: whatever a caller adds, deletes or exchanges is changed there
    // directly. Null when the draft is of neither kind.
    if (auto* category = dynamic_cast<TMenuCategory*>(Draft())) return &category->WorkKeys();
    if (auto* claim = dynamic_cast<TClaim*>(Draft())) return &claim->WorkKeys();
    return nullptr;
  }

  void RefreshWorkGrid() {
    TStringList* keys = DraftWorkKeys();
    if (!keys) return;
    // A key with no entry in FWorks gets no row, and ReadWorkGrid, which collects keys from the
    // rows, will not carry it into the saved item.
    QList<TMasterItem*> works;
    for (int i = 0; i < keys->Count(); ++i)
      if (TMasterItem* work = TBaseList<TMasterItem>::Find(FWorks, keys->Strings(i))) works << work;
    // Three works make 4 rows with the header; no works still make 2, the second one blank.
    FWorkGrid->SetRowCount(std::max<int>(2, int(works.size()) + 1));
    FWorkGrid->Clear(true);
    for (int i = 0; i < works.size(); ++i) {
      FWorkGrid->SetCells(0, i + 1, works[i]->Key());
      FWorkGrid->SetCells(1, i + 1, works[i]->Name());
      FWorkGrid->SetCells(2, i + 1, QString());
    }
  }

  void AddWorks() {
    TStringList* keys = DraftWorkKeys();
    if (!keys) return;
    TMasterSelectDlg& select = GetMasterSelectDlg();
    // The dialog is obtained, not made here, so its type, multiple choice and selected keys are
    // set before each run, whatever it was last used for.
    select.SetMasterType(QStringLiteral("WORK"));
    select.SetMultiSelect(true);
    select.SelectedKeys().Clear();
    if (!select.Execute()) return;
    for (const TMasterItem* work : select.Selected()) keys->Add(work->Key());
    // A work added since the refresh is in the list the grid names from.
    Database().LoadMasters(QStringLiteral("WORK"), FWorks, TMasterItemCheckFunc());
    RefreshWorkGrid();
  }

  void DeleteWork() {
    TStringList* keys = DraftWorkKeys();
    const int row = FWorkGrid->Row();
    // Row 0 is the header; the blank filler row is caught by its empty key below.
    if (!keys || row < 1 || row >= FWorkGrid->RowCount()) return;
    const QString key = FWorkGrid->Cells(0, row);
    if (key.isEmpty()) return;
    const int index = keys->IndexOf(key);
    if (index >= 0) keys->Delete(index);
    RefreshWorkGrid();
  }

  void MoveWork(int ADirection) {
    TStringList* keys = DraftWorkKeys();
    const int row = FWorkGrid->Row();
    // With works A, B, C and row 3 selected, -1 gives target row 2 and list positions 2 and 1; the
    // exchange makes A, C, B and the selection follows C to row 2.
    const int target = row + ADirection;
    if (!keys || target < 1 || target >= FWorkGrid->RowCount()) return;
    const QString key = FWorkGrid->Cells(0, row);
    if (key.isEmpty()) return;
    const int i = keys->IndexOf(key);
    const int j = i + ADirection;
    // The list is checked apart from the grid, because rows and keys differ in number when there
    // is a filler row or a key without a work.
    if (i < 0 || j < 0 || j >= keys->Count()) return;
    keys->Exchange(i, j);
    RefreshWorkGrid();
    // Keeps the moved work selected, so that pressing the button again moves the same one further.
    FWorkGrid->SetRow(target);
  }

  void ReadWorkGrid() {
    TStringList* keys = DraftWorkKeys();
    if (!keys) return;
    // The list is rebuilt from the rows in the order shown, with the filler row left out.
    keys->Clear();
    for (int row = 1; row < FWorkGrid->RowCount(); ++row) {
      const QString key = FWorkGrid->Cells(0, row);
      if (!key.isEmpty()) keys->Add(key);
    }
  }

  // The pick lists, read again at every load: a category's visit kinds, the parents it may
  // take and the totals categories of its kind; a complaint kind's categories; the work
  // steps of both.
  TMasterList FServices{true};
  TMasterList FClaimCategories{true};
  TMasterList FParents{true};
  TMasterList FAggregates{true};
  // Source of the names in the work grid; RefreshWorkGrid shows only keys found here.
  TMasterList FWorks{true};
  int FWorkImageIndex = -1;
  // The column count last applied to the totals list; 0 before the first load.
  int FAggregateColumns = 0;

  QWidget* FSheetCategory = nullptr;
  QComboBox* FComboService = nullptr;
  QComboBox* FComboParentCategory = nullptr;
  QListWidget* FCLBoxAggregates = nullptr;
  QWidget* FSheetClaim = nullptr;
  QComboBox* FComboClaimCategory = nullptr;
  QWidget* FSheetWork = nullptr;
  TExGrid* FWorkGrid = nullptr;
};

}  // namespace

std::unique_ptr<TMasterItemPage> NewCategoryPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TCategoryPage>(AEditor);
}

}  // namespace pelok
