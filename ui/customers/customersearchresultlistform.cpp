/*
 * Fills a grid from two sources, the saved searches read from the database for the chosen shop and
 * the unsaved results held by a host screen. LoadResultList builds FRows and the grid rows in
 * step, and the cell painter, the action states and the commands find their entry from the grid
 * row alone. InitForm creates the controls, and InitControls then binds the data and the grid
 * callbacks. The host can be destroyed at any time, so the commands ask SearchHost for it afresh
 * and check an open result with it before use.
 */
#include "ui/customers/customersearchresultlistform.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/formats.h"
#include "lib/searchoptions.h"
#include "lib/shops.h"
#include "ui/common/commondialog.h"
#include "ui/common/directsearch.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/searchresultcombinedlg.h"
#include "ui/customers/searchresulthost.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The columns in the order the table declares them.
enum TResultColumn : int { lcIcon, lcName, lcCount, lcFixed, lcSearchTime, lcMemo };

// Formats a head count with grouped digits and the counter word, so 1234 reads "1,234人".
QString CountText(int ACount) {
  return FormatFloat(QStringLiteral(",0"), ACount) + QStringLiteral("人");
}

}  // namespace

// The columns must be added in the order of TResultColumn, because GridGetCellParam compares the
// grid's column number with lcIcon and lcFixed. A column added or moved here needs the same change
// in the enum.
TCustomerSearchResultListForm::TCustomerSearchResultListForm(QWidget* AParent)
    : TGridListForm(AParent) {
  setObjectName(QStringLiteral("CustomerSearchResultListForm"));
  using TResult = TCustomerSearchResult;
  // A saved result's key stands behind its icon; an open one has none.
  FColumns.AddText(QString(), 28,
                   [](const TResult& A) { return A.ID() >= 1 ? A.Key() : QString(); });
  FColumns.AddText(QStringLiteral("見出し"), 180, [](const TResult& A) { return A.Name(); });
  FColumns.AddText(
      QStringLiteral("人数"), 64, [](const TResult& A) { return CountText(A.TotalCount()); },
      taRightJustify);
  // This column has no text source: GridGetCellParam draws the lock image in it from the row
  // entry's Fixed flag.
  FColumns.AddText(QStringLiteral("固定"), 48, nullptr, taCenter);
  FColumns.AddDateTime(QStringLiteral("検索日時"), 180, QStringLiteral("yyyy年M月d日 HH時nn分"),
                       [](const TResult& A) { return A.SearchTime(); });
  FColumns.AddText(QStringLiteral("備考"), 320, [](const TResult& A) { return A.Memo(); });
}

// The grid's callbacks capture this form, and the grid, a child widget, is destroyed only by the
// base class after this class's members are gone. Clearing them keeps a late grid event from
// reaching a half-destroyed form. FGrid is null when InitForm never ran.
TCustomerSearchResultListForm::~TCustomerSearchResultListForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnCurrentCellChanged = nullptr;
    FGrid->OnDblClick = nullptr;
  }
}

// Drops the connection to the former host first, so that its destruction cannot clear the new one.
// The host is kept twice, as its own interface and as a QObject for lifetime tracking; one that is
// no QObject counts as no host, since SearchHost tests FHostObject.
void TCustomerSearchResultListForm::SetSearchHost(TCustomerSearchResultHost* AHost) {
  if (FHostObject) disconnect(FHostObject, nullptr, this, nullptr);
  FHost = AHost;
  FHostObject = dynamic_cast<QObject*>(AHost);
  // The host frees its open results when it closes: their rows go with it.
  if (FHostObject)
    connect(FHostObject, &QObject::destroyed, this, Guarded([this] {
              // FHostObject, a QPointer, is already null when destroyed is emitted, so the reload
              // sees no host and leaves the open rows out.
              FHost = nullptr;
              LoadResultList();
            }));
}

// FHost is a raw pointer and is handed out only while the QPointer beside it is still set.
TCustomerSearchResultHost* TCustomerSearchResultListForm::SearchHost() const {
  return FHostObject ? FHost : nullptr;
}

// The table carries the address of each action field, which lets UpdateActions and the double
// click use the fields once the actions have been created.
void TCustomerSearchResultListForm::AddActions() {
  AddActionTable({
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); },
       QStringLiteral("選択した検索結果の見出しや備考を編集します")},
      {&FActionOpenResult, QStringLiteral("ActionOpenResult"), QStringLiteral("開く"),
       [this] { ActionOpenResultExecute(); }, QStringLiteral("選択した検索結果を開きます")},
      {&FActionDel, QStringLiteral("ActionDel"), QStringLiteral("削除"),
       [this] { ActionDelExecute(); }, QStringLiteral("選択した検索結果を削除します")},
      {&FActionCombine, QStringLiteral("ActionCombine"), QStringLiteral("結果の合成"),
       [this] { ActionCombineExecute(); },
       QStringLiteral("複数の検索結果を比較し差分や合成を抽出します")},
  });
}

// Only creates and places the controls. The shop list, the columns and the callbacks follow in
// InitControls, which relies on FGrid and FComboShop being set here.
void TCustomerSearchResultListForm::InitForm() {
  TGridListForm::InitForm();
  SetTitle(QStringLiteral("顧客検索一覧"));
  SetImageName(QStringLiteral("folder"));
  auto* label = new QLabel(QStringLiteral("店舗"), GroupOption());
  label->move(8, 26);
  FComboShop = new QComboBox(GroupOption());
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setGeometry(48, 22, 200, FComboShop->sizeHint().height());
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CustomerSearchResultListForm_Main"));
  layout->addWidget(FGrid);
  SetListGrid(FGrid);
}

void TCustomerSearchResultListForm::InitControls() {
  TGridListForm::InitControls();
  // A repeated call must not load the shops again or set the grid up a second time; the base class
  // still gets its turn on each call.
  if (FControlsReady) return;
  FControlsReady = true;
  // Without the resource module the three indexes stay at -1, the value that stands for no image
  // in the cells.
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FArchiveIndex = resources->ImageIndex(QStringLiteral("archive"), 18);
    FSearchIndex = resources->ImageIndex(QStringLiteral("search"), 18);
    FLockIndex = resources->ImageIndex(QStringLiteral("android-lock"), 18);
  }
  Database().LoadShops(FShops, false);
  TStringList lines;
  TBaseList<TShop>::Attach(FShops, lines);
  AssignPickList(FComboShop, lines);
  // Preselects the shop that ChosenShopKey would fall back to anyway, so the combo box agrees with
  // the first list shown.
  SetComboKey(FComboShop, Account().ShopKey());
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  // The heading row and one blank row, until LoadResultList fills the grid.
  FGrid->SetRowCount(2);
  FGrid->LoadDisplaySettings();
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnCurrentCellChanged = [this](TExGrid*) { UpdateActions(); };
  FGrid->OnDblClick = [this](TExGrid*) {
    // A double click bypasses the action, so its enabled state is checked here, and RunGuarded
    // handles exceptions for the direct call.
    if (FActionOpenResult->isEnabled()) RunGuarded([this] { ActionOpenResultExecute(); });
  };
}

void TCustomerSearchResultListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  LoadResultList();
}

// The combo box sits among the options, so a newly chosen shop takes effect by reading the list
// again.
void TCustomerSearchResultListForm::SaveOptions() {
  TGridListForm::SaveOptions();
  LoadResultList();
}

QString TCustomerSearchResultListForm::ChosenShopKey() const {
  const QString key = GetComboKey(FComboShop);
  // Without a shop chosen, the workstation's shop.
  return key.isEmpty() ? Account().ShopKey() : key;
}

// Entry i of FRows belongs to grid row i + 1, below the heading, so both lists must receive the
// same results in the same order. The saved results are owned by the local list and freed on
// return; that is why their entries keep the key and no pointer.
void TCustomerSearchResultListForm::LoadResultList() {
  FRows.clear();
  TObjectList<TCustomerSearchResult> saved{true};
  Database().LoadSavedSearches(ChosenShopKey(), saved);
  std::vector<const TCustomerSearchResult*> rows;
  for (const TCustomerSearchResult* result : saved) {
    FRows.push_back({result->Key(), nullptr, result->Fixed()});
    rows.push_back(result);
  }
  if (TCustomerSearchResultHost* host = SearchHost()) {
    for (TCustomerSearchResult* result : host->SearchResults()) {
      // An open result with an ID has been saved, and its row, if the shop matches, comes from the
      // database; adding it here would list it twice.
      if (result->ID() >= 1) continue;
      FRows.push_back({QString(), result, false});
      rows.push_back(result);
    }
  }
  FColumns.Fill(*FGrid, rows);
  // The list may have become shorter than the cursor's position: with the cursor on row 5 and 3
  // rows left, heading included, it moves to row 2.
  if (FGrid->Row() >= FGrid->RowCount()) FGrid->SetRow(FGrid->RowCount() - 1);
  UpdateActions();
  FGrid->viewport()->update();
}

// Returns nullptr on the heading row (index -1) and on a blank row of an empty list (index 0 with
// no entries). The pointer leads into FRows and is dead after the next LoadResultList.
const TCustomerSearchResultListForm::TRowEntry* TCustomerSearchResultListForm::CurrentEntry()
    const {
  const int index = FGrid->Row() - 1;
  return index >= 0 && index < static_cast<int>(FRows.size()) ? &FRows[index] : nullptr;
}

// Meant for rows without a key. The pointer is only handed to the host for comparison until it is
// confirmed. On failure the reload rebuilds FRows, so the caller must not touch AEntry again after
// a nullptr.
TCustomerSearchResult* TCustomerSearchResultListForm::LiveResult(const TRowEntry& AEntry) {
  TCustomerSearchResultHost* host = SearchHost();
  if (host && host->HoldsResult(AEntry.Open)) return AEntry.Open;
  LoadResultList();
  return nullptr;
}

// Runs after each load and each move of the grid's cursor. Editing needs a key, because the change
// is written to the stored record.
void TCustomerSearchResultListForm::UpdateActions() {
  const TRowEntry* entry = CurrentEntry();
  FActionEdit->setEnabled(entry && !entry->Key.isEmpty());
  // A result is opened in the search screen, which is the host.
  FActionOpenResult->setEnabled(entry && SearchHost());
  FActionDel->setEnabled(entry != nullptr);
}

// The column table fills the cell first and the image columns are adjusted afterwards; in the
// other order its values could replace them.
void TCustomerSearchResultListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const int index = ARow - 1;
  if (index >= static_cast<int>(FRows.size())) return;
  const TRowEntry& entry = FRows[index];
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == lcIcon) {
    // The icon column's text is the result's key, which must not be painted beside the image.
    AParam.Text.clear();
    AParam.ImageIndex = entry.Key.isEmpty() ? FSearchIndex : FArchiveIndex;
  } else if (ACol == lcFixed) {
    AParam.ImageIndex = entry.Fixed ? FLockIndex : -1;
  }
}

// A saved row is loaded in full and handed over to the host, while an open row is only shown, as
// the host owns it already. Both go through the main window if it knows the search screen, and
// otherwise straight to the host.
void TCustomerSearchResultListForm::ActionOpenResultExecute() {
  const TRowEntry* entry = CurrentEntry();
  TCustomerSearchResultHost* host = SearchHost();
  if (!entry || !host) return;
  // The host is the search screen: the main window brings it to the front first.
  auto* mainForm = dynamic_cast<TMainForm*>(window());
  const QString screen = QString::fromLatin1(CustomerSearchResultScreen);
  const bool viaWindow = mainForm && mainForm->Registry().IsRegistered(screen);
  if (!entry->Key.isEmpty()) {
    // The callback has to be copyable, which a lambda holding a unique_ptr is not, so the pointer
    // is shared. The first call moves the result out, and a further call would find it empty and
    // do nothing.
    auto loaded = std::make_shared<std::unique_ptr<TCustomerSearchResult>>(
        Database().LoadSearchResult(entry->Key));
    // A result without an ID is not a saved one, so the row is out of date and the list is read
    // again instead.
    if ((*loaded)->ID() < 1) {
      LoadResultList();
      return;
    }
    auto take = [host, loaded](TBaseChildForm*) {
      if (*loaded) host->OpenResult(std::move(*loaded));
    };
    if (viaWindow)
      mainForm->ShowChildForm(screen, take);
    else
      take(nullptr);
    return;
  }
  TCustomerSearchResult* result = LiveResult(*entry);
  if (!result) return;
  auto show = [host, result](TBaseChildForm*) { host->ShowResult(result); };
  if (viaWindow)
    mainForm->ShowChildForm(screen, show);
  else
    show(nullptr);
}

void TCustomerSearchResultListForm::ActionEditExecute() {
  const TRowEntry* entry = CurrentEntry();
  if (!entry || entry->Key.isEmpty()) return;
  // Copied because the dialog runs while the list can be reloaded, for instance when the host
  // closes, and entry would then point into a cleared FRows.
  const QString key = entry->Key;
  std::unique_ptr<TCustomerSearchResult> result = Database().LoadSearchResult(key);
  TStoreSearchResultParam param;
  param.Name = result->Name();
  param.Memo = result->Memo();
  param.Fixed = result->Fixed();
  if (!TCommonDlg::ExecuteStoreSeachResult(param)) return;
  // Only the heading, the memo and the flag: the result loaded here has no customers, and
  // a full save would store it as finding nobody.
  Database().UpdateSearchResultHeading(key, param.Name, param.Memo, param.Fixed);
  LoadResultList();
}

// As in ActionEditExecute, the key is copied before the question is shown, since entry may not
// outlive it. Any answer but yes leaves everything as it was.
void TCustomerSearchResultListForm::ActionDelExecute() {
  const TRowEntry* entry = CurrentEntry();
  if (!entry) return;
  const QString key = entry->Key;
  if (MessageDlg(QStringLiteral("選択した検索結果を削除します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  if (key.isEmpty()) return;
  Database().DeleteSearchResult(key);
  LoadResultList();
}

void TCustomerSearchResultListForm::ActionCombineExecute() {
  TCustomerSearchResultHost* host = SearchHost();
  TSearchResultCombineDialog& dialog = GetSearchResultCombineDialog();
  // The dialog is shared and only borrows the host's list, so the pointer is taken back right
  // after it closes and cannot outlive the host there.
  dialog.SetSearchResults(host ? &host->SearchResults() : nullptr);
  const bool ok = dialog.Execute();
  dialog.SetSearchResults(nullptr);
  if (!ok) return;
  // The host may have gone while the dialog was open, so the earlier pointer is not reused.
  host = SearchHost();
  if (!host) return;
  // The dialog keeps its own result; a copy is made and its ownership passes to the host's list
  // through release.
  auto combined = std::make_unique<TCustomerSearchResult>();
  combined->Assign(&dialog.Combined());
  host->SearchResults().Add(combined.release());
  LoadResultList();
  // Open results are listed after the saved ones and this one was added last, so the last row
  // selects it.
  FGrid->SetRow(FGrid->RowCount() - 1);
  UpdateActions();
}

}  // namespace pelok
