/*
 * Runs customer searches and keeps each result as an object in FSearchResults with a tab in
 * FTabsMain, whose tab data holds the object's address. A new, repeated, direct, opened or
 * combined search passes through RunSearch, which fills the result from the database, and then
 * ShowCurrentResult, which sorts the selected result and redraws grid, label, tab and actions from
 * it. The result objects hold the data; the grid is a view rebuilt on each call. Code that changes
 * tabs blocks the tab bar's signals and calls ShowCurrentResult itself once tab and list agree.
 * InitForm must have built the widgets, and AddActions the actions, before InitControls fills and
 * wires them.
 */
#include "ui/customers/customersearchresultform.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <vector>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/customersearchsettings.h"
#include "lib/baselist.h"
#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/directmails.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/searchoptions.h"
#include "lib/textutils.h"
#include "ui/common/commondialog.h"
#include "ui/common/directmailediting.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridoutput.h"
#include "ui/controls/progressdialog.h"
#include "ui/customers/customersearchdlg.h"
#include "ui/customers/customersearchresultlistform.h"
#include "ui/customers/searchresultcombinedlg.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The values index Headers and Widths and are also the grid's column numbers, so the enum, both
// arrays and the order in which MakeColumns adds its columns must change together. The summary
// columns stay last, which makes the plain layout a prefix of the summary layout.
enum TResultCol : int {
  rcKey,
  rcCode,
  rcName,
  rcKana,
  rcSexuality,
  rcAge,
  rcType,
  rcLastDate,
  rcLastStaff,
  rcCount,
  rcSales,
  rcColCount
};

// Equals rcCount: columns 0 to 8 are common to both layouts, and 9 and 10 appear with a summary.
constexpr int kPlainColCount = 9;

const char* const Headers[rcColCount] = {"",     "ID",         "名前",       "かな", "性別", "年齢",
                                         "種別", "最終来店日", "最終担当者", "回数", "売上"};
const int Widths[rcColCount] = {28, 72, 116, 136, 64, 64, 64, 120, 100, 80, 80};

// Callers pass the day to count to, so the displayed age and its sort value follow the current
// date rather than the date of the search.
int AgeOf(const TCustomer& ACustomer, TDateTime AToday) {
  return ACustomer.Birthday().Age(AToday);
}

}  // namespace

// Both column tables are built here, before any widget, shop or staff member is loaded. That works
// because MakeColumns reads constant arrays and stores lambdas, which run later when cells are
// filled, drawn or sorted.
TCustomerSearchResultForm::TCustomerSearchResultForm(QWidget* AParent)
    : TGridListForm(AParent),
      FPlainColumns(MakeColumns(false)),
      FSummaryColumns(MakeColumns(true)) {
  setObjectName(QStringLiteral("CustomerSearchResultForm"));
}

// Each column gets a function for its text and, where the order should not follow that text, one
// for its sort value. The staff column captures this, so the tables must not outlive the form.
TColumnTable<TCustomer> TCustomerSearchResultForm::MakeColumns(bool ASummary) const {
  using TValue = std::function<qint64(const TCustomer&)>;
  TColumnTable<TCustomer> table;
  // Sorted by the number behind the text.
  const auto add = [&table](int ACol, const TColumnTable<TCustomer>::TTextFunc& AText,
                            const TValue& AValue) {
    table.Add({QString::fromUtf8(Headers[ACol]), Widths[ACol], taLeftJustify, AText,
               [AValue](const TCustomer& A) { return QVariant(AValue(A)); }});
  };
  add(
      rcKey, [](const TCustomer& A) { return A.Key(); }, [](const TCustomer& A) { return A.ID(); });
  // Sorting by number puts code 9 before code 10, which text order would reverse. A code that is
  // not a number converts to 0 and sorts together with the zeros.
  add(
      rcCode, [](const TCustomer& A) { return A.Value(); },
      [](const TCustomer& A) { return A.Value().toLongLong(); });
  table.AddText(QString::fromUtf8(Headers[rcName]), Widths[rcName],
                [](const TCustomer& A) { return A.Name(); });
  table.AddText(QString::fromUtf8(Headers[rcKana]), Widths[rcKana], [](const TCustomer& A) {
    return A.KanaFamilyName() + QLatin1Char(' ') + A.KanaFirstName();
  });
  add(
      rcSexuality, [](const TCustomer& A) { return GetSexualityCaption(A.Sexuality()); },
      [](const TCustomer& A) { return A.Sexuality(); });
  add(
      rcAge,
      [](const TCustomer& A) {
        const int age = AgeOf(A, Date());
        // Ages 0 to 99 are shown and anything else is left blank. The sort still uses the raw
        // number, so a customer of 100 has an empty cell but comes after one of 99 in ascending
        // order.
        return age >= 0 && age < 100 ? QString::number(age) : QString();
      },
      [](const TCustomer& A) { return AgeOf(A, Date()); });
  add(
      rcType, [](const TCustomer& A) { return GetCustomerTypeCaption(A.CustomerType()); },
      [](const TCustomer& A) { return A.CustomerType(); });
  add(
      rcLastDate,
      [](const TCustomer& A) {
        // Values up to 10 count as no visit and give an empty cell. The sort value keeps whole
        // units, so dates that differ by a fraction sort as equal and keep their earlier order.
        return A.LastDate() > 10 ? FormatDateTime(QStringLiteral("yyyy年mm月dd日"), A.LastDate())
                                 : QString();
      },
      [](const TCustomer& A) { return qint64(A.LastDate()); });
  // Shown by the staff member's name, sorted by the key.
  table.Add({QString::fromUtf8(Headers[rcLastStaff]), Widths[rcLastStaff], taLeftJustify,
             [this](const TCustomer& A) { return StaffName(A.LastStaffKey()); },
             [](const TCustomer& A) { return QVariant(A.LastStaffKey()); }});
  if (ASummary) {
    add(
        rcCount,
        [](const TCustomer& A) { return FormatFloat(QStringLiteral(",#"), A.VisitCount()); },
        [](const TCustomer& A) { return A.VisitCount(); });
    add(
        rcSales, [](const TCustomer& A) { return FormatFloat(QStringLiteral(",#"), A.Sales()); },
        [](const TCustomer& A) { return A.Sales(); });
  }
  // The plain table has 9 columns, so rcCount (9) and rcSales (10) fail the test and are skipped;
  // without it the loop would address columns that the plain table lacks.
  for (const int col : {rcCode, rcAge, rcCount, rcSales})
    if (col < table.Count()) table.Column(col).Alignment = taRightJustify;
  for (const int col : {rcSexuality, rcType}) table.Column(col).Alignment = taCenter;
  return table;
}

TCustomerSearchResultForm::~TCustomerSearchResultForm() = default;

// Each entry names the member that receives the action, then its object name, caption, handler,
// hint and icon. InitControls puts some of these members into the tool menu and ShowCurrentResult
// enables or disables two of them, so they must be set by then.
void TCustomerSearchResultForm::AddActions() {
  AddActionTable({
      {&FActionSearch, QStringLiteral("ActionSearch"), QStringLiteral("新規検索"),
       [this] { DoSearch(); }, QStringLiteral("顧客の検索してリストを抽出します"),
       QStringLiteral("plus")},
      {&FActionResearch, QStringLiteral("ActionResearch"), QStringLiteral("再検索"),
       [this] { DoResearch(); }, QStringLiteral("選択中リストの検索条件を変更します"),
       QStringLiteral("reply")},
      {&FActionDM, QStringLiteral("ActionDM"), QStringLiteral("DM作成"),
       [this] { ActionDMExecute(); }, QString(), QStringLiteral("person-mail")},
      {&FActionExport, QStringLiteral("ActionExport"), QStringLiteral("エクスポート"),
       [this] { ActionExportExecute(); },
       QStringLiteral("検索結果をCSVファイルにエクスポートします"), QStringLiteral("share")},
      {&FActionSearchResultList, QStringLiteral("ActionSearchResultList"),
       QStringLiteral("結果管理"), [this] { ActionSearchResultListExecute(); },
       QStringLiteral("保存された検索結果の一覧を表示します"), QStringLiteral("folder")},
      {&FActionCombine, QStringLiteral("ActionCombine"), QStringLiteral("結果の合成"),
       [this] { ActionCombineExecute(); },
       QStringLiteral("複数の検索結果を比較し差分や合成を抽出します"),
       QStringLiteral("person-list")},
  });
}

// Creates the widgets and leaves their content to InitControls. The shop list stays empty here
// because the shops are not loaded yet.
void TCustomerSearchResultForm::InitForm() {
  TGridListForm::InitForm();
  SetTitle(QStringLiteral("顧客検索"));
  SetImageName(QStringLiteral("search"));
  auto* shopLabel = new QLabel(QStringLiteral("店舗"), GroupOption());
  shopLabel->move(8, 26);
  FComboShop = new QComboBox(GroupOption());
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setGeometry(48, 22, 200, FComboShop->sizeHint().height());
  auto* taxLabel = new QLabel(QStringLiteral("税区分"), GroupOption());
  taxLabel->move(8, 60);
  FComboTaxType = new QComboBox(GroupOption());
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  // The order matters: PrepareOption reads index 1 as tax included and any other index as tax
  // excluded, and LoadOptions sets the index from a stored number.
  FComboTaxType->addItems({QStringLiteral("税別"), QStringLiteral("税込")});
  FComboTaxType->setGeometry(60, 56, 120, FComboTaxType->sizeHint().height());

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  FTabsMain->setDocumentMode(true);
  layout->addWidget(FTabsMain);
  FPanelResult = new QWidget(ClientArea());
  FPanelResult->setObjectName(QStringLiteral("PanelResult"));
  auto* panel = new QHBoxLayout(FPanelResult);
  panel->setContentsMargins(4, 2, 4, 2);
  auto* icon = new QLabel(FPanelResult);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachLabel(QStringLiteral("search"), 18, icon);
  panel->addWidget(icon);
  FLabelResult = new QLabel(FPanelResult);
  FLabelResult->setObjectName(QStringLiteral("LabelResult"));
  panel->addWidget(FLabelResult, 1);
  FButtonTool = new QToolButton(FPanelResult);
  FButtonTool->setObjectName(QStringLiteral("ButtonTool"));
  FButtonTool->setPopupMode(QToolButton::InstantPopup);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("more"), 18, FButtonTool);
  panel->addWidget(FButtonTool);
  layout->addWidget(FPanelResult);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CustomerSearchResultForm_Main"));
  layout->addWidget(FGrid, 1);
  SetListGrid(FGrid);
  // Reacts to the user switching tabs. Methods that add, select or remove tabs in code block this
  // signal, so that no redraw starts while the tab and the result list disagree.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { ShowCurrentResult(); }));
}

// The base part runs on each call, the rest once: a second pass would build another menu and
// connect its entries again.
void TCustomerSearchResultForm::InitControls() {
  TGridListForm::InitControls();
  if (FControlsReady) return;
  FControlsReady = true;
  // Without a resource module the image indexes keep their initial -1.
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FPersonIndex = resources->ImageIndex(QStringLiteral("person"), 18);
    FArchiveIndex = resources->ImageIndex(QStringLiteral("archive"), 18);
    FSortUpIndex = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
    FSortDownIndex = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
  }
  // The shops must be loaded before the pick list is made from them, and the list must be filled
  // before the account's shop can be selected in it. FShops is kept afterwards because
  // ChosenShopID looks up IDs in it.
  Database().LoadShops(FShops, false);
  TStringList lines;
  TBaseList<TShop>::Attach(FShops, lines);
  AssignPickList(FComboShop, lines);
  SetComboKey(FComboShop, Account().ShopKey());
  LoadOptions();

  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(1);
  // A starting shape of one header row and one body row; ShowCurrentResult sets up the real
  // columns for the result it shows.
  FGrid->SetColCount(kPlainColCount);
  FGrid->SetRowCount(2);
  // The grid asks for each cell's look as it draws, so a changed sort arrow needs a repaint but no
  // change to the stored cells.
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) { GridFixedClick(ACol, ARow); };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { GridCellClick(ACol, ARow); };
  // The key behind the icon is not part of the list.
  FGrid->OnSaveToCSV = [](TExGrid*, int ACol, int, QString& AText) {
    if (ACol == rcKey) AText.clear();
  };

  FPopupTool = new QMenu(this);
  FPopupTool->setObjectName(QStringLiteral("PopupTool"));
  FPopSaveResult = FPopupTool->addAction(QStringLiteral("検索結果を保存する"));
  FPopSaveResult->setToolTip(QStringLiteral("この検索結果を保存します"));
  connect(FPopSaveResult, &QAction::triggered, this, Guarded([this] { SaveResultClick(); }));
  FPopupTool->addSeparator();
  // The same action objects as in the form's action table, so disabling one in ShowCurrentResult
  // also greys out its menu entry.
  FPopupTool->addAction(FActionResearch);
  FPopupTool->addAction(FActionDM);
  FPopupTool->addAction(FActionExport);
  FPopCopySQL = FPopupTool->addAction(QStringLiteral("SQL文をコピーする"));
  FPopCopySQL->setShortcut(QKeySequence(Qt::Key_F1));
  connect(FPopCopySQL, &QAction::triggered, this, Guarded([this] { CopySQLClick(); }));
  QAction* manage = FPopupTool->addAction(QStringLiteral("検索結果の管理"));
  manage->setToolTip(QStringLiteral("保存した検索結果の一覧を表示します"));
  manage->setEnabled(false);
  FPopupTool->addSeparator();
  FPopClose = FPopupTool->addAction(QStringLiteral("閉じる"));
  FPopClose->setToolTip(QStringLiteral("この検索結果を破棄します"));
  connect(FPopClose, &QAction::triggered, this, Guarded([this] { CloseResultClick(); }));
  FButtonTool->setMenu(FPopupTool);
  FPanelResult->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPanelResult, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APoint) {
            FPopupTool->popup(FPanelResult->mapToGlobal(APoint));
          }));
  // No tab exists on a fresh form, so this first call hides the result panel and grid and disables
  // the actions that need a result.
  ShowCurrentResult();
}

// The stored tax type is forced into the two entries of the list: 5 becomes 1 and -1 becomes 0.
// The null test lets the method run before InitForm has created the combo box.
void TCustomerSearchResultForm::LoadOptions() {
  TGridListForm::LoadOptions();
  if (FComboTaxType)
    FComboTaxType->setCurrentIndex(
        std::clamp(ReadCustomerSearchSettings(LocalSetting()).TaxType, 0, 1));
}

// StaffName searches this list each time a cell needs a name, so reloading it requires no new
// column tables.
void TCustomerSearchResultForm::RefreshForm() {
  TGridListForm::RefreshForm();
  Database().LoadStaffs(QString(), FStaffs, false);
}

QString TCustomerSearchResultForm::ChosenShopKey() const {
  const QString key = FComboShop ? GetComboKey(FComboShop) : QString();
  // Without a shop chosen, the workstation's shop.
  return key.isEmpty() ? Account().ShopKey() : key;
}

// Translates the chosen key into an ID through the loaded shops. A key that is not among them
// gives the account's shop ID, while ChosenShopKey still returns the key itself.
int TCustomerSearchResultForm::ChosenShopID() const {
  const QString key = ChosenShopKey();
  for (const TShop* shop : FShops)
    if (shop->Key() == key) return shop->ID();
  return Account().ShopID();
}

// Prefers the short name and falls back to the full one. An empty or unknown key gives an empty
// cell.
QString TCustomerSearchResultForm::StaffName(const QString& AKey) const {
  if (AKey.isEmpty()) return QString();
  for (const TStaff* staff : FStaffs)
    if (staff->Key() == AKey)
      return staff->ShortName().isEmpty() ? staff->Name() : staff->ShortName();
  return QString();
}

// Decides between the 9-column and the 11-column layout. An option of another type than
// TCustomerSearchOption counts as having no summary.
bool TCustomerSearchResultForm::HasSummary(const TCustomerSearchResult& AResult) const {
  const auto* option = dynamic_cast<const TCustomerSearchOption*>(&AResult.Option());
  return option && option->Summary().Enabled();
}

// The address from the tab data is looked up in FSearchResults before it is returned, so an
// address no longer in the list yields nullptr instead of being dereferenced.
TCustomerSearchResult* TCustomerSearchResultForm::CurrentResult() const {
  const int index = FTabsMain ? FTabsMain->currentIndex() : -1;
  if (index < 0) return nullptr;
  auto* result =
      reinterpret_cast<TCustomerSearchResult*>(FTabsMain->tabData(index).value<quintptr>());
  return FSearchResults.IndexOf(result) >= 0 ? result : nullptr;
}

// The default name takes the number of open results plus one: with two open, the next is "検索結果 3".
// The shop is recorded as chosen at this moment, and the caller owns the result until AddResult.
std::unique_ptr<TCustomerSearchResult> TCustomerSearchResultForm::NewResult(
    const QString& ACaption) {
  auto result = std::make_unique<TCustomerSearchResult>();
  result->SetName(ACaption.isEmpty()
                      ? QStringLiteral("検索結果 ") + QString::number(FSearchResults.Count() + 1)
                      : ACaption);
  result->SetShopID(ChosenShopID());
  result->SetShopKey(ChosenShopKey());
  return result;
}

// The shop goes into the option and into its visit part, as each holds a key of its own. DoSearch
// calls this before the dialog opens, so that the dialog starts from these values.
void TCustomerSearchResultForm::PrepareOption(TCustomerSearchResult& AResult) {
  auto* option = dynamic_cast<TCustomerSearchOption*>(&AResult.Option());
  if (!option) return;
  option->SetShopKey(ChosenShopKey());
  option->Visit().SetShopKey(ChosenShopKey());
  option->Visit().SetTaxType(FComboTaxType && FComboTaxType->currentIndex() == 1 ? ttInclude
                                                                                 : ttExclude);
  option->SetCompact(true);
}

// The result stays a local object until its search has succeeded. Cancelling the dialog returns
// false and discards it without touching the tabs.
bool TCustomerSearchResultForm::DoSearch() {
  std::unique_ptr<TCustomerSearchResult> result = NewResult(QString());
  PrepareOption(*result);
  auto* option = dynamic_cast<TCustomerSearchOption*>(&result->Option());
  if (!option) return false;
  TCustomerSearchDlg& dialog = GetCustomerSearchDlg();
  dialog.SetSearchOption(*option);
  if (!dialog.Execute()) return false;
  // Assign replaces the option's conditions with those of the dialog. The tax type chosen on this
  // form is therefore saved first and put back afterwards, before Refresh and the search use it.
  const TTaxType taxType = option->Visit().TaxType();
  option->Assign(&dialog.SearchOption());
  option->Visit().SetTaxType(taxType);
  option->Refresh();
  // A search that fails is not kept.
  RunSearch(*result);
  AddResult(std::move(result));
  // AddResult selects the new tab with signals blocked, so the display has to be refreshed
  // explicitly.
  ShowCurrentResult();
  return true;
}

// Searches again in the object that is already open, so its tab, name and place in the list stay.
// Direct results are refused because their search runs on a parameter list instead of conditions
// the dialog could edit.
bool TCustomerSearchResultForm::DoResearch() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result || result->Option().Direct()) return false;
  auto* option = dynamic_cast<TCustomerSearchOption*>(&result->Option());
  if (!option) return false;
  TCustomerSearchDlg& dialog = GetCustomerSearchDlg();
  dialog.SetSearchOption(*option);
  if (!dialog.Execute()) return false;
  option->Assign(&dialog.SearchOption());
  option->Refresh();
  RunSearch(*result);
  ShowCurrentResult();
  return true;
}

// Skips the dialog and PrepareOption: the caller's parameters define the search. The direct flag
// is what later makes ShowCurrentResult disable the repeat action and DoResearch return false.
void TCustomerSearchResultForm::DirectSearch(const TStringList& AParams, const QString& ACaption) {
  std::unique_ptr<TCustomerSearchResult> result = NewResult(ACaption);
  result->Option().SetDirect(true);
  result->Option().DirectParams().Assign(&AParams);
  RunSearch(*result);
  AddResult(std::move(result));
  ShowCurrentResult();
}

// Exceptions from the search pass through to the caller, which relies on them to skip the steps
// that would keep or show the result.
void TCustomerSearchResultForm::RunSearch(TCustomerSearchResult& AResult) {
  THourGlass wait;
  TProgressDlg progress(this);
  progress.setWindowTitle(QStringLiteral("顧客検索"));
  progress.SetStatusMessage(QStringLiteral("検索結果を取得しています..."));
  progress.SetMarquee(true);
  progress.Execute();
  // Closes the progress window on the normal way out and when the search throws. It is declared
  // after the dialog and so destroyed before it, while the reference is still valid.
  struct TClose {
    TProgressDlg& Dialog;
    ~TClose() { Dialog.close(); }
  } close{progress};
  Database().SearchCustomers(AResult);
  // Has to follow the search, since it works from the customers just found.
  AResult.UpdateFoundKeys();
}

// Callers block the tab bar's signals first. A tab bar selects its first tab by itself inside
// addTab, before the tab data is set, and a handler running then would find no result behind the
// tab.
void TCustomerSearchResultForm::AddTab(TCustomerSearchResult* AResult) {
  const int index = FTabsMain->addTab(AResult->Name());
  FTabsMain->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(AResult)));
  FTabsMain->setCurrentIndex(index);
}

void TCustomerSearchResultForm::AddResult(std::unique_ptr<TCustomerSearchResult> AResult) {
  // The plain pointer is taken before the move, which leaves AResult empty; FSearchResults owns
  // the object from then on, and the tab refers to it by address.
  TCustomerSearchResult* result = AResult.get();
  FSearchResults.Add(std::move(AResult));
  const QSignalBlocker blocker(FTabsMain);
  AddTab(result);
}

// Matches the same object, or another object with the same non-empty key, so a saved result loaded
// twice finds its existing tab. Results without a key match by identity alone. The key comparison
// reads through each tab's address, so a result must not be destroyed while its tab remains.
bool TCustomerSearchResultForm::SelectResultTab(const TCustomerSearchResult* AResult) {
  for (int i = 0; i < FTabsMain->count(); ++i) {
    auto* result =
        reinterpret_cast<TCustomerSearchResult*>(FTabsMain->tabData(i).value<quintptr>());
    if (result == AResult || (!AResult->Key().isEmpty() && result->Key() == AResult->Key())) {
      const QSignalBlocker blocker(FTabsMain);
      FTabsMain->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

// When a tab with the same key is open, its object takes over the content and the one passed in is
// destroyed on return, so a saved result does not get a second tab. Otherwise the new object joins
// the list. Either way the search runs again to fetch the customers.
void TCustomerSearchResultForm::OpenResult(std::unique_ptr<TCustomerSearchResult> AResult) {
  if (!AResult) return;
  TCustomerSearchResult* result = nullptr;
  if (SelectResultTab(AResult.get())) {
    result = CurrentResult();
    result->Assign(AResult.get());
  } else {
    result = AResult.get();
    AddResult(std::move(AResult));
  }
  RunSearch(*result);
  ShowCurrentResult();
}

// Displays a result that is already in the list, without searching again. Null and results outside
// the list are ignored, and a tab is added if none matches.
void TCustomerSearchResultForm::ShowResult(TCustomerSearchResult* AResult) {
  if (!AResult || FSearchResults.IndexOf(AResult) < 0) return;
  if (!SelectResultTab(AResult)) {
    const QSignalBlocker blocker(FTabsMain);
    AddTab(AResult);
  }
  ShowCurrentResult();
}

// Reorders the found customers themselves, so the grid, filled from the same list, follows. The
// summary table serves both kinds of result because its first 9 columns are those of the plain
// one.
void TCustomerSearchResultForm::SortResult(TCustomerSearchResult& AResult) {
  if (FSortCol < 0 || FSortCol >= FSummaryColumns.Count()) return;
  TObjectList<TCustomer>& founds = AResult.Founds();
  const int count = founds.Count();
  // Each customer's sort value is read once; the places are sorted (stably: customers of
  // equal values keep their order) and the list is put in their order.
  const std::vector<int> order = FSummaryColumns.SortedOrder(founds, FSortCol, FSortDesc);
  // order[p] is the former place of the customer that belongs at p; at[p] the former place
  // of the customer at p now, where[f] the place now of the one formerly at f.
  std::vector<int> at(static_cast<size_t>(count));
  std::iota(at.begin(), at.end(), 0);
  std::vector<int> where = at;
  // With customers A B C and order {2, 0, 1}, p=0 swaps places 0 and 2, giving C B A, and records
  // that A is now at 2. p=1 wants A, finds it at 2 and swaps, giving C A B. At p=2, B is already
  // in place. Places before p are settled and not moved again.
  for (int p = 0; p < count; ++p) {
    const int wanted = order[size_t(p)];
    const int from = where[size_t(wanted)];
    if (from == p) continue;
    founds.Exchange(p, from);
    // Read before at[p] is overwritten below; both arrays must describe the list after the swap,
    // or later steps would fetch the wrong customer.
    const int displaced = at[size_t(p)];
    at[size_t(from)] = displaced;
    where[size_t(displaced)] = from;
    at[size_t(p)] = wanted;
    where[size_t(wanted)] = p;
  }
}

// The common last step after a change of tab, result, sort or name, and callable at any time.
// Without a current result it hides the panel and grid and disables the two actions that need one.
void TCustomerSearchResultForm::ShowCurrentResult() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result) {
    FPanelResult->hide();
    FGrid->hide();
    FActionDM->setEnabled(false);
    FActionResearch->setEnabled(false);
    return;
  }
  // Must come before Fill, which takes the customers in list order.
  SortResult(*result);
  const bool summary = HasSummary(*result);
  const TColumnTable<TCustomer>& columns = summary ? FSummaryColumns : FPlainColumns;
  FGrid->Clear(false);
  // Results with and without a summary have different column counts, so the columns are set up
  // again before each fill.
  columns.SetupGrid(*FGrid);
  columns.Fill(*FGrid, result->Founds());
  FLabelResult->setText(QStringLiteral("  ") + result->FoundMemo());
  FPanelResult->show();
  FGrid->show();
  FGrid->viewport()->update();
  FActionDM->setEnabled(true);
  FActionResearch->setEnabled(!result->Option().Direct());
  const int tab = FTabsMain->currentIndex();
  // Name and icon are set again because saving can change both. A result with an ID above 0 gets
  // the archive icon; for others the empty icon clears whatever was there.
  FTabsMain->setTabText(tab, result->Name());
  QIcon icon;
  if (result->ID() > 0 && ResourceModule()) icon = NamedIcon(QStringLiteral("archive"));
  FTabsMain->setTabIcon(tab, icon);
}

// Supplies the look of a cell at drawing time. The header shows the arrow in the sorted column,
// except on paper, and body cells use the summary table for both layouts because the shared
// columns have the same numbers.
void TCustomerSearchResultForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    if (ACol == FSortCol && !FGrid->IsPrinting()) {
      AParam.ImageIndex = FSortDesc ? FSortDownIndex : FSortUpIndex;
      AParam.TextColor = palette().color(QPalette::Mid);
    }
    return;
  }
  FSummaryColumns.GetCellParam(ACol, ARow, AParam);
  // Swaps the key's text for a person icon; a row without a key stays blank. The change affects
  // the drawing parameters, not the stored cell, from which GridCellClick still reads the key.
  if (ACol == rcKey) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FPersonIndex;
    AParam.Text.clear();
  }
}

// FSorting ignores a click that arrives while a sort is still running, and TDone resets it even
// when the redraw throws. A new column keeps the current direction: from the initial column 1
// ascending, clicking 1 makes it descending, and then clicking 3 sorts column 3 descending too.
void TCustomerSearchResultForm::GridFixedClick(int ACol, int ARow) {
  if (ARow != 0 || ACol < 0 || FSorting) return;
  FSorting = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FSorting};
  if (ACol == FSortCol)
    FSortDesc = !FSortDesc;
  else
    FSortCol = ACol;
  ShowCurrentResult();
}

// Ignores the header row and rows without a key, such as the blank body row of an empty grid.
void TCustomerSearchResultForm::GridCellClick(int, int ARow) {
  if (!FGrid->isVisible() || ARow < 1) return;
  const QString key = FGrid->Cells(rcKey, ARow);
  if (key.isEmpty()) return;
  TCustomerMessageData data;
  data.ShopKey = FComboShop ? GetComboKey(FComboShop) : QString();
  data.CustomerKey = key;
  data.Param = 0;
  TMessageManager::DefaultManager().SendMessage(this, data);
}

// The campaign gets the shop chosen on the form now, which may differ from the shop the result was
// searched for. It is stored when the editor confirms; otherwise the local object is dropped.
void TCustomerSearchResultForm::ActionDMExecute() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result || !DirectMailEditorAvailable()) return;
  std::unique_ptr<TDirectMail> mail = result->CreateDirectMail();
  mail->SetShopID(ChosenShopID());
  mail->SetShopKey(ChosenShopKey());
  if (EditDirectMail(*mail)) Database().SaveDirectMail(*mail);
}

// Works from the grid rather than the result, so the file has the columns and row order of the
// current display.
void TCustomerSearchResultForm::ActionExportExecute() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result) return;
  ExportGridCsv(this, *FGrid, result->Name() + QStringLiteral(".csv"));
}

void TCustomerSearchResultForm::ExportToFile(const QString& AFileName) {
  SaveGridCsv(*FGrid, AFileName);
}

// The dialog edits a copy of name, memo and fixed flag, so cancelling leaves the result unchanged.
// The values are written back before saving, and the final refresh brings the new name to the tab.
void TCustomerSearchResultForm::SaveResultClick() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result) return;
  TStoreSearchResultParam param;
  param.Name = result->Name();
  param.Memo = result->Memo();
  param.Fixed = result->Fixed();
  if (!TCommonDlg::ExecuteStoreSeachResult(param)) return;
  result->SetName(param.Name);
  result->SetMemo(param.Memo);
  result->SetFixed(param.Fixed);
  Database().SaveSearchResult(*result);
  ShowCurrentResult();
}

void TCustomerSearchResultForm::CopySQLClick() {
  if (TCustomerSearchResult* result = CurrentResult())
    QGuiApplication::clipboard()->setText(result->Option().SQL().Text());
}

// Removes the tab and its result together, with signals blocked, so no handler sees one without
// the other. No database call is made here.
void TCustomerSearchResultForm::CloseResultClick() {
  TCustomerSearchResult* result = CurrentResult();
  if (!result) return;
  const int index = FTabsMain->currentIndex();
  {
    const QSignalBlocker blocker(FTabsMain);
    FTabsMain->removeTab(index);
    FSearchResults.Remove(result);
    // Keeps the same position, which now holds the following tab, or takes the last one: closing
    // tab 2 of three leaves two, and min(2, 1) selects tab 1.
    if (FTabsMain->count() > 0) FTabsMain->setCurrentIndex(std::min(index, FTabsMain->count() - 1));
  }
  ShowCurrentResult();
}

// Does nothing when the form is not inside a TMainForm or the list screen is not registered. The
// callback passes this form as host, through which the list screen can reach the open results and
// open further ones.
void TCustomerSearchResultForm::ActionSearchResultListExecute() {
  auto* mainForm = dynamic_cast<TMainForm*>(window());
  const QString screen = QString::fromLatin1(CustomerSearchResultListScreen);
  if (!mainForm || !mainForm->Registry().IsRegistered(screen)) return;
  mainForm->ShowChildForm(screen, [this](TBaseChildForm* AForm) {
    if (auto* list = dynamic_cast<TCustomerSearchResultListForm*>(AForm)) list->SetSearchHost(this);
  });
}

// The dialog works on the open results directly. Its combined result is assigned to a new object,
// bypassing NewResult and PrepareOption, and joins the tabs after its search has succeeded.
void TCustomerSearchResultForm::ActionCombineExecute() {
  TSearchResultCombineDialog& dialog = GetSearchResultCombineDialog();
  dialog.SetSearchResults(&FSearchResults);
  if (!dialog.Execute()) return;
  auto result = std::make_unique<TCustomerSearchResult>();
  result->Assign(&dialog.Combined());
  RunSearch(*result);
  AddResult(std::move(result));
  ShowCurrentResult();
}

// Falls back to the form's title when no result is open.
QString TCustomerSearchResultForm::ListPrintTitle() const {
  const TCustomerSearchResult* result = CurrentResult();
  return result ? result->Name() : Title();
}

}  // namespace pelok
