/*
 * Lists staff members in a grid and lets the user add, edit, delete or restore, reorder and export
 * them and print their barcode labels. RefreshForm loads shops, services and ranks and rebuilds
 * the shop tabs; RefreshStaffList then loads the members into FStaffList, sorts them, filters them
 * with Listed and writes one row per match. The icon cell of a row holds a pointer to its member,
 * and the row actions find their member through it, so FStaffList has to keep the objects alive
 * while the grid shows them. InitForm creates the widgets and InitControls connects the grid, so
 * both come before the first refresh.
 */
#include "ui/masters/stafflistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/exportsettings.h"
#include "databases/settings/masterscreensettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/shops.h"
#include "lib/textutils.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridoutput.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/staffeditor.h"
#include "ui/masters/stafflabels.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/exportfiledialog.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: the columns follow the options; a row is rewritten after an edit.
namespace pelok {

namespace {

const QString kAllStaff = QStringLiteral("全てのスタッフ");
const QString StaffListDateFormat = QStringLiteral("yyyy年M月d日");

// Family name, and a blank and the first name when there is one.
QString StaffName(const TStaff& AStaff) {
  return AStaff.FirstName().isEmpty() ? AStaff.FamilyName()
                                      : AStaff.FamilyName() + QLatin1Char(' ') + AStaff.FirstName();
}

// Values up to 10 count as no date and give an empty text. RefreshStaffList uses the same limit to
// decide whether the licence columns are needed, so the two have to change together.
QString DateText(TDateTime AValue) {
  return AValue > 10 ? FormatDateTime(StaffListDateFormat, AValue) : QString();
}

// Three-way comparison built on < alone: 3 and 7 give -1, 7 and 3 give 1, equal values give 0.
// Unlike a subtraction it cannot overflow.
template <class T>
int CompareValues(const T& A, const T& B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

}  // namespace

TStaffListForm::TStaffListForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("StaffListForm"));
  SetTitle(QStringLiteral("スタッフ管理"));
}

// The grid is a child widget, so Qt deletes it after this destructor has run and the form's own
// members are gone. Its callbacks capture this, and clearing them keeps a late grid event from
// reaching a half-destroyed form.
TStaffListForm::~TStaffListForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnSelectCell = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnFixedClick = nullptr;
  }
}

void TStaffListForm::AddActions() {
  // The table receives the address of each action pointer and fills it in, so this call has to
  // precede the setVisible calls below. InitControls and ApplyAccessControl rely on the same
  // pointers later.
  AddActionTable(
      EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                     {&FActionEdit, [this] { ActionEditExecute(); }},
                     {&FActionDel, [this] { ActionDelExecute(); }}),
      {
          {&FActionOrder, QStringLiteral("ActionOrder"), QStringLiteral("並び替え"),
           [this] { ActionOrderExecute(); }, QStringLiteral("表示順序を変更します"),
           QStringLiteral("arrow-down-c")},
          {&FActionPrintBarcode, QStringLiteral("ActionPrintBarcode"),
           QStringLiteral("バーコード印刷"), [this] { ActionPrintBarcodeExecute(); }, QString(),
           QStringLiteral("barcode2")},
          {&FActionPrintBarcodeSetting, QStringLiteral("ActionPrintBarcodeSetting"),
           QStringLiteral("バーコード印刷設定"), [this] { ActionPrintBarcodeSettingExecute(); },
           QStringLiteral("バーコードを印刷する場合のラベル設定を行います"),
           QStringLiteral("table21")},
          {&FActionExport, QStringLiteral("ActionExport"), QStringLiteral("エクスポート"),
           [this] { ActionExportExecute(); }, QString(), QStringLiteral("share")},
      });
  // Before the base builds the tool bar, which follows the actions' visibility.
  const bool barcode = ReadTimeCardEditorSettings(LocalSetting()).UseBarcode;
  FActionPrintBarcode->setVisible(barcode);
  FActionPrintBarcodeSetting->setVisible(barcode);
  TGridListForm::AddActions();
}

// Every way of changing the filter here, a tab, Enter in the keyword box or its search icon, ends
// in the same RefreshStaffList. That method reads the widgets' state itself, so the handlers pass
// nothing along.
void TStaffListForm::InitForm() {
  TGridListForm::InitForm();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  layout->addWidget(FTabsMain);
  auto* panelTool = new QWidget(ClientArea());
  panelTool->setObjectName(QStringLiteral("PanelTool"));
  auto* tool = new QHBoxLayout(panelTool);
  tool->setContentsMargins(4, 4, 4, 4);
  tool->addWidget(new QLabel(QStringLiteral("絞り込み"), panelTool));
  FEBoxKeyword = new QLineEdit(panelTool);
  FEBoxKeyword->setObjectName(QStringLiteral("EBoxKeyword"));
  FEBoxKeyword->setPlaceholderText(QStringLiteral("一覧を名前で絞り込み"));
  FEBoxKeyword->setToolTip(
      QStringLiteral("入力した文字を名前(ふりがな)に含むスタッフのみ表示します。\n"
                     "すべて表示する場合は空白にしてボタンまたはEnterキーを押してください。"));
  FEBoxKeyword->setMinimumWidth(220);
  QAction* search = FEBoxKeyword->addAction(NamedIcon(QString::fromLatin1("search")),
                                            QLineEdit::TrailingPosition);
  search->setObjectName(QStringLiteral("ActionKeywordSearch"));
  tool->addWidget(FEBoxKeyword);
  FButtonShop = new QToolButton(panelTool);
  FButtonShop->setObjectName(QStringLiteral("ButtonShop"));
  FButtonShop->setText(QStringLiteral("店舗を表示"));
  // In this mode Qt opens the menu from the arrow part only; the clicked connection at the end of
  // the method makes the rest of the button open it too.
  FButtonShop->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonShop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FPopupShop = new QMenu(FButtonShop);
  FPopupShop->setObjectName(QStringLiteral("PopupShop"));
  FButtonShop->setMenu(FPopupShop);
  tool->addWidget(FButtonShop);
  tool->addStretch(1);
  layout->addWidget(panelTool);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("StaffListForm_Main"));
  layout->addWidget(FGrid, 1);
  SetListGrid(FGrid);

  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  FCBoxShowByDisplayShop = new QCheckBox(QStringLiteral("表示店舗にも表示する"), GroupOption());
  FCBoxShowByDisplayShop->setObjectName(QStringLiteral("CBoxShowByDisplayShop"));

  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { RefreshStaffList(); }));
  connect(FEBoxKeyword, &QLineEdit::returnPressed, this, Guarded([this] { RefreshStaffList(); }));
  connect(search, &QAction::triggered, this, Guarded([this] { RefreshStaffList(); }));
  connect(FButtonShop, &QToolButton::clicked, this, Guarded([this] { FButtonShop->showMenu(); }));
}

// The grid is set up once, guarded by FControlsReady, while the base call and the clearing of the
// keyword run on every call, so an old name filter does not survive a new initialisation.
void TStaffListForm::InitControls() {
  if (!FControlsReady) {
    FControlsReady = true;
    SetImageName(QStringLiteral("person"));
    FGrid->SetRowSelect(true);
    FGrid->SetReadOnly(true);
    FGrid->SetColSizing(true);
    FGrid->SetStoreColWidths(true);
    FGrid->SetFixedCols(0);
    if (TResourceModule* resources = ResourceModule()) {
      FGrid->SetImages(resources->ImageLists(18));
      FPersonImage = resources->ImageIndex(QStringLiteral("person"), 18);
      // Index 0 marks ascending and 1 descending order; GridGetCellParam picks between them by
      // FSortDesc.
      FSortImages[0] = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
      FSortImages[1] = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
    }
    FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      GridGetCellParam(ACol, ARow, AParam);
    };
    FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) { GridSelectCell(ARow); };
    // A double click does not pass through the QAction, so its enabled state is tested by hand.
    FGrid->OnDblClick = [this](TExGrid*) {
      if (FActionEdit->isEnabled()) RunGuarded([this] { ActionEditExecute(); });
    };
    FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
      if (ARow == 0) RunGuarded([this, ACol] { SortByColumn(ACol); });
    };
    auto* setting = new QToolButton(GroupOption());
    setting->setObjectName(QStringLiteral("ButtonLabelSetting"));
    setting->setDefaultAction(FActionPrintBarcodeSetting);
    setting->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetupGrid(false);
  }
  TGridListForm::InitControls();
  FEBoxKeyword->clear();
}

void TStaffListForm::ApplyAccessControl() {
  TGridListForm::ApplyAccessControl();
  // The permission is kept in a field because GridSelectCell sets the delete action again on each
  // selection and the action methods test it before they change data. Editing is not disabled
  // here: without the permission ActionEditExecute opens the editor read-only.
  FAllowEdit = ReadAccessControlSettings(ApplicationSetting()).AllowMasterEdit;
  FActionAdd->setEnabled(FAllowEdit);
  FActionDel->setEnabled(FAllowEdit && SelectedStaff());
  FActionOrder->setEnabled(FAllowEdit);
  if (!FAllowEdit) WarningMessage(QStringLiteral("スタッフデータの編集は禁止されています"));
}

void TStaffListForm::LoadOptions() {
  TGridListForm::LoadOptions();
  FCBoxShowByDisplayShop->setChecked(ReadStaffListSettings(LocalSetting()).ShowByDisplayShop);
}

void TStaffListForm::SaveOptions() {
  TGridListForm::SaveOptions();
  WriteStaffListSettings(LocalSetting(), {FCBoxShowByDisplayShop->isChecked()});
  // Listed reads the check boxes directly, so the changed options take effect with this refresh.
  RefreshStaffList();
}

// The lookup lists come first: BuildTabs needs FShopList, and the rows and the export turn shop,
// service and rank keys into names through these lists. BuildTabs goes back to the first tab, so
// refreshing the form also drops the shop filter.
void TStaffListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  TPelokDatabase& db = Database();
  db.LoadShops(FShopList, false);
  db.LoadMasters(QStringLiteral("SERVICE"), FServiceList, 0);
  db.LoadMasters(QStringLiteral("STAFFRANK"), FRankList, 0);
  BuildTabs();
  const int home = ResourceModule() ? ResourceModule()->ImageIndex(QStringLiteral("home"), 18) : -1;
  TUIUtils::BuildShopMenu(
      FPopupShop, Context(), kAllStaff, home, [this](QAction* AItem) { ShopMenuClick(AItem); },
      ReadTotalSettings(LocalSetting()).EnabledSubsidiary, -1);
  RefreshStaffList();
}

void TStaffListForm::BuildTabs() {
  // Removing and adding tabs makes the tab bar emit currentChanged, and each signal would reload
  // the list. They stay blocked until the method returns; RefreshForm then refreshes once.
  const QSignalBlocker block(FTabsMain);
  while (FTabsMain->count() > 0) FTabsMain->removeTab(0);
  FTabsMain->addTab(kAllStaff);
  for (TShop* shop : FShopList) {
    if (shop->Deleted()) continue;
    const int index = FTabsMain->addTab(shop->DisplayName());
    // Only shop tabs get a key. Tab 0 has none, and TabShopKey returns an empty string for it,
    // which the filters read as "no shop chosen".
    FTabsMain->setTabData(index, shop->Key());
  }
  FTabsMain->setCurrentIndex(0);
}

void TStaffListForm::ShopMenuClick(QAction* AItem) {
  // The menu item carries the shop key as its hint. If the key matches tab 2 the index becomes 2;
  // an empty key, or one without a tab, leaves 0, the tab for all staff.
  const QString key = ObjectHint(AItem);
  int index = 0;
  for (int i = 1; i < FTabsMain->count(); ++i)
    if (!key.isEmpty() && FTabsMain->tabData(i).toString() == key) index = i;
  // Blocked because the refresh is called explicitly: a change of tab would otherwise load the
  // list twice, while choosing the current tab again emits no signal and would not load it at all.
  const QSignalBlocker block(FTabsMain);
  FTabsMain->setCurrentIndex(index);
  RefreshStaffList();
}

QString TStaffListForm::TabShopKey() const {
  return FTabsMain->currentIndex() > 0 ? FTabsMain->tabData(FTabsMain->currentIndex()).toString()
                                       : QString();
}

// Builds the columns, with the two licence dates only on request. The order of headers and widths
// has to match the sc constants and the texts array in WriteRow, since all of them are used by
// index.
void TStaffListForm::SetupGrid(bool AWithLicense) {
  const QString headers[scColumnCount] = {QString(),
                                          QStringLiteral("ID"),
                                          QStringLiteral("名前"),
                                          QStringLiteral("略称"),
                                          QStringLiteral("表示"),
                                          QStringLiteral("性別"),
                                          QStringLiteral("年齢"),
                                          QStringLiteral("所属店舗"),
                                          QStringLiteral("表示店舗"),
                                          QStringLiteral("来店種別"),
                                          QStringLiteral("美容師免許取得日"),
                                          QStringLiteral("管理美容資格取得日")};
  const int widths[scColumnCount] = {28, 64, 160, 160, -1, 64, 64, 160, 200, 200, 160, 160};
  // The licence columns come last, so the index of the first one is also the number of columns
  // left without them.
  const int count = AWithLicense ? scColumnCount : scLicenseDate;
  // When the columns already fit, the grid is left alone so that widths the user has dragged
  // survive a refresh. Only the ID column is adjusted, as its option may have changed: hidden at
  // -1 it comes back at 64, while one widened to 90 stays at 90.
  if (FGrid->ColCount() == count && FGrid->Cells(scName, 0) == headers[scName]) {
    FGrid->SetColWidths(scID, FShowID ? std::max(FGrid->ColWidths(scID), 64) : -1);
    return;
  }
  FGrid->SetColCount(count);
  FGrid->SetFixedRows(1);
  for (int col = 0; col < count; ++col) {
    FGrid->SetCells(col, 0, headers[col]);
    FGrid->SetColWidths(col, widths[col]);
  }
  // Loading the stored widths can overwrite the defaults set above, so the hidden columns are
  // applied after it.
  FGrid->LoadDisplaySettings();
  FGrid->SetColWidths(scVisible, -1);
  FGrid->SetColWidths(scID, FShowID ? std::max(FGrid->ColWidths(scID), 64) : -1);
}

QString TStaffListForm::ShopName(const QString& AKey) const {
  TShop* shop = TBaseList<TShop>::Find(FShopList, AKey);
  return shop ? shop->Name() : QString();
}

// Leaves out AExcept, which WriteRow sets to the member's own shop because the column before
// already shows it. Keys with no shop in FShopList are dropped: keys A, B, C with A excepted and C
// unknown give just the name of B.
QString TStaffListForm::ShopNames(const TStringList& AKeys, const QString& AExcept) const {
  QStringList names;
  for (int i = 0; i < AKeys.Count(); ++i)
    if (AKeys.Strings(i) != AExcept)
      if (TShop* shop = TBaseList<TShop>::Find(FShopList, AKeys.Strings(i))) names << shop->Name();
  return names.join(QLatin1Char(' '));
}

QString TStaffListForm::ServiceNames(const TStringList& AKeys) const {
  QStringList names;
  for (int i = 0; i < AKeys.Count(); ++i)
    if (TMasterItem* service = TBaseList<TMasterItem>::Find(FServiceList, AKeys.Strings(i)))
      names << service->Name();
  return names.join(QLatin1Char(' '));
}

// A member has to pass three tests in turn: the deleted option, the shop tab and the keyword. On a
// shop tab the member's own shop counts, and the display shops count too when that option is
// checked.
bool TStaffListForm::Listed(const TStaff& AStaff) const {
  if (AStaff.Deleted() && !FCBoxShowDeleted->isChecked()) return false;
  const QString shopKey = TabShopKey();
  if (!shopKey.isEmpty() && AStaff.ShopKey() != shopKey &&
      !(FCBoxShowByDisplayShop->isChecked() && AStaff.DisplayShopKeys().IndexOf(shopKey) >= 0))
    return false;
  const QString keyword = FEBoxKeyword->text().trimmed();
  // The slash keeps a match from running from the name into the reading: name "A B" with reading
  // "C" is searched as "A B/C", so "BC" finds nothing. The comparison is case sensitive, and a
  // keyword of blanks alone is trimmed to empty and lets everyone through.
  return keyword.isEmpty() ||
         (StaffName(AStaff) + QLatin1Char('/') + AStaff.Kana()).contains(keyword);
}

// Compares by the clicked column alone and leaves ties to SortStaffs. Shops and services are
// ordered by their keys, not by the names shown, and ages by full years, so two members of the
// same age tie. Column 0 falls to the default, which leaves the order to the sort index.
int TStaffListForm::Compare(const TStaff& A, const TStaff& B) const {
  const TDateTime today = Date();
  switch (FSortCol) {
    case scID:
      return CompareValues(A.ID(), B.ID());
    case scName:
      return StaffName(A).compare(StaffName(B));
    case scShortName:
      return A.ShortName().compare(B.ShortName());
    case scVisible:
      return CompareValues(A.Visible(), B.Visible());
    case scSexuality:
      return CompareValues(A.Sexuality(), B.Sexuality());
    case scAge:
      return CompareValues(A.Birthday().Age(today), B.Birthday().Age(today));
    case scShop:
      return A.ShopKey().compare(B.ShopKey());
    case scDisplayShops:
      return A.DisplayShopKeys().Text().compare(B.DisplayShopKeys().Text());
    case scServices:
      return A.ServiceKeys().Text().compare(B.ServiceKeys().Text());
    case scLicenseDate:
      // The cast cuts off any fraction, so values that differ only in the time of day tie.
      return CompareValues(int(A.LicenseDate()), int(B.LicenseDate()));
    case scManagementDate:
      return CompareValues(int(A.ManagementDate()), int(B.ManagementDate()));
    default:
      return 0;
  }
}

void TStaffListForm::SortStaffs() {
  FStaffList.Sort([this](const TStaff* A, const TStaff* B) {
    int result = Compare(*A, *B);
    // Ties go by sort index and then by ID, which keeps the order stable between refreshes. The
    // sign is turned after that, so descending order reverses the ties too: equal names with sort
    // indexes 1 and 2 come out as 2, 1.
    if (result == 0) result = CompareValues(A->SortIndex(), B->SortIndex());
    if (result == 0) result = CompareValues(A->ID(), B->ID());
    return FSortDesc ? -result : result;
  });
}

void TStaffListForm::SortByColumn(int ACol) {
  // A newly chosen column starts descending, and clicking it again flips the direction. The old
  // FSortCol is needed for this test, so it is overwritten afterwards.
  FSortDesc = ACol != FSortCol ? true : !FSortDesc;
  FSortCol = ACol;
  RefreshStaffList();
}

void TStaffListForm::RefreshStaffList() {
  FShowID = ReadSlipEditorSettings(LocalSetting()).WorkStaffInputMode != 0;
  // Every member once: the tabs filter in memory, so a member displayed at another shop
  // stays at hand.
  Database().LoadStaffs(QString(), FStaffList, true);
  // Sorting the whole list before filtering lets rows take over the order, and gives the export,
  // which walks FStaffList itself, the same one.
  SortStaffs();
  QList<TStaff*> rows;
  bool withLicense = false;
  for (TStaff* staff : FStaffList)
    if (Listed(*staff)) {
      rows << staff;
      // Only listed members count, so the licence columns can come and go with the tab or keyword.
      withLicense = withLicense || staff->LicenseDate() > 10 || staff->ManagementDate() > 10;
    }
  SetupGrid(withLicense);
  FGrid->Clear(true);
  // One header row plus at least one body row: three matches give 4 rows and none gives 2, so row
  // 1 exists for the SetRow call below.
  FGrid->SetRowCount(std::max(2, int(rows.size()) + 1));
  for (int i = 0; i < rows.size(); ++i) WriteRow(i + 1, *rows[i]);
  if (FGrid->Row() >= FGrid->RowCount()) FGrid->SetRow(1);
  // The current row number may be the same as before while another member now stands there, so the
  // action states are updated here without relying on a selection event.
  GridSelectCell(FGrid->Row());
  FGrid->viewport()->update();
}

// Writes the texts of one member and ties the row to it. It also serves ActionEditExecute, which
// rewrites a single row without a reload. An age of 0 or less is left blank.
void TStaffListForm::WriteRow(int ARow, const TStaff& AStaff) {
  const int age = AStaff.Birthday().Age(Date());
  const QString texts[scColumnCount] = {
      QString(),
      QString::number(AStaff.ID()),
      StaffName(AStaff),
      AStaff.ShortName(),
      AStaff.Visible() ? QStringLiteral("○") : QStringLiteral("×"),
      GetSexualityCaption(AStaff.Sexuality()),
      age > 0 ? QString::number(age) + QStringLiteral("才") : QString(),
      ShopName(AStaff.ShopKey()),
      ShopNames(AStaff.DisplayShopKeys(), AStaff.ShopKey()),
      ServiceNames(AStaff.ServiceKeys()),
      DateText(AStaff.LicenseDate()),
      DateText(AStaff.ManagementDate())};
  // Without the licence columns the grid is narrower than texts, and the first limit stops before
  // the two dates.
  for (int col = 0; col < FGrid->ColCount() && col < scColumnCount; ++col)
    FGrid->SetCells(col, ARow, texts[col]);
  // The grid gets a plain pointer; FStaffList remains the owner. SelectedStaff and ShownStaffs
  // read it back, and the cast is there because they hand out members that can be changed.
  FGrid->SetObjects(scIcon, ARow, const_cast<TStaff*>(&AStaff));
}

TStaff* TStaffListForm::SelectedStaff() const {
  const int row = FGrid->Row();
  // The header and a row outside the grid give null, as does a row with no member attached, so
  // callers have to test the result.
  if (row < 1 || row >= FGrid->RowCount()) return nullptr;
  return dynamic_cast<TStaff*>(FGrid->Objects(scIcon, row));
}

// Collects the members in grid order, so PrintLabels prints what the filters and the sorting have
// left on screen.
QList<TStaff*> TStaffListForm::ShownStaffs() const {
  QList<TStaff*> result;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (auto* staff = dynamic_cast<TStaff*>(FGrid->Objects(scIcon, row))) result << staff;
  return result;
}

void TStaffListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    // Column 0 stands for the master order and gets no arrow or shading, even when it is the sort
    // column.
    if (ACol == FSortCol && FSortCol > 0) {
      AParam.ImageIndex = FSortImages[FSortDesc ? 1 : 0];
      AParam.BackColor = palette().color(QPalette::Mid);
    }
    return;
  }
  auto* staff = dynamic_cast<TStaff*>(FGrid->Objects(scIcon, ARow));
  if (!staff) return;
  switch (ACol) {
    case scIcon:
      AParam.ImageIndex = staff->Deleted() ? -1 : FPersonImage;
      AParam.Alignment = taCenter;
      break;
    case scID:
    case scAge:
      AParam.Alignment = taRightJustify;
      break;
    case scVisible:
    case scSexuality:
    case scLicenseDate:
    case scManagementDate:
      AParam.Alignment = taCenter;
      break;
    default:
      AParam.Alignment = taLeftJustify;
  }
  // Applies to all columns of the row, so deleted, suspended and not enrolled members look greyed
  // out whatever the alignment chosen above.
  if (staff->Deleted() || staff->Suspended() || !staff->Enrolled())
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

// Sets the edit and delete actions for the row. One action serves both delete and restore: its
// caption and icon follow the member's deleted state, and ActionDelExecute tests that state again
// when it runs.
void TStaffListForm::GridSelectCell(int ARow) {
  TStaff* staff = ARow >= 1 && ARow < FGrid->RowCount()
                      ? dynamic_cast<TStaff*>(FGrid->Objects(scIcon, ARow))
                      : nullptr;
  FActionEdit->setEnabled(staff != nullptr);
  FActionDel->setEnabled(staff != nullptr && FAllowEdit);
  const bool restore = staff && staff->Deleted();
  FActionDel->setText(restore ? QStringLiteral("復元") : QStringLiteral("削除"));
  FActionDel->setIcon(NamedIcon(QString::fromLatin1(restore ? "reply" : "close")));
}

void TStaffListForm::ActionAddExecute() {
  if (!FAllowEdit) return;
  TStaff staff;
  TStaffEditor& editor = GetStaffEditor();
  editor.SetStaff(&staff);
  editor.SetReadOnly(false);
  if (!editor.ExecuteSaving([&] { Database().SaveStaff(&staff); })) return;
  // A save in the same second as the newest member read would not make the list read again.
  if (!TBaseList<TStaff>::Find(FStaffList, staff.Key())) {
    // FStaffList owns its members, while staff lives on the stack and ends with this method, so
    // the list gets a copy of its own.
    auto added = std::make_unique<TStaff>();
    added->Assign(&staff);
    FStaffList.Add(std::move(added));
  }
  RefreshStaffList();
}

void TStaffListForm::ActionEditExecute() {
  TStaff* staff = SelectedStaff();
  if (!staff) return;
  // The editor works on the listed object itself, so the old shop assignments are copied first;
  // afterwards there would be nothing left to compare with.
  const QString shopKey = staff->ShopKey();
  const QString displayShops = staff->DisplayShopKeys().Text();
  TStaffEditor& editor = GetStaffEditor();
  editor.SetStaff(staff);
  editor.SetReadOnly(!FAllowEdit);
  // An unchanged member is not written to the database, and both a cancelled and an unmodified
  // edit leave the grid as it is.
  if (!editor.ExecuteSaving([&] {
        if (editor.Modified()) Database().SaveStaff(staff);
      }) ||
      !editor.Modified())
    return;
  // A change of shops can move the member off the current tab, so the list is filtered anew. Other
  // edits only rewrite the row where it stands.
  if (staff->ShopKey() != shopKey || staff->DisplayShopKeys().Text() != displayShops) {
    RefreshStaffList();
  } else {
    WriteRow(FGrid->Row(), *staff);
    FGrid->viewport()->update();
  }
}

void TStaffListForm::ActionDelExecute() {
  TStaff* staff = SelectedStaff();
  if (!staff || !FAllowEdit) return;
  const bool restore = staff->Deleted();
  if (MessageBoxes().MessageDlg(
          QStringLiteral(" %1 を%2します。\r\nよろしいですか？")
              .arg(StaffName(*staff), restore ? QStringLiteral("復元") : QStringLiteral("削除")),
          mtInformation, mbYes | mbCancel) != mrYes)
    return;
  const QString key = staff->Key();
  if (restore)
    Database().RestoreStaff(key);
  else
    Database().DeleteStaff(key);
  // The list reads the table again only when a stamp is newer than its newest member's,
  // which a change within the same second is not.
  staff->SetDeleted(!restore);
  // With deleted members hidden the row disappears here after a deletion; with them shown it
  // stays, and selecting it offers the restore.
  RefreshStaffList();
}

// Reorders the members whose own shop is the one on the current tab, or everyone on the first tab.
// Deleted members are left out, and neither the keyword nor the display shops play a part.
void TStaffListForm::ActionOrderExecute() {
  if (!FAllowEdit) return;
  const QString shopKey = TabShopKey();
  TMasterList list(false);
  for (TStaff* staff : FStaffList)
    if (!staff->Deleted() && (shopKey.isEmpty() || staff->ShopKey() == shopKey)) list.Add(staff);
  // The dialog starts from the saved order, whatever column the grid is sorted by. Equal sort
  // indexes fall back to the ID.
  list.Sort([](const TMasterItem* A, const TMasterItem* B) {
    if (A->SortIndex() != B->SortIndex()) return A->SortIndex() < B->SortIndex() ? -1 : 1;
    return CompareValues(A->ID(), B->ID());
  });
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(QStringLiteral("person"));
  dialog.SetMasters(&list);
  if (!dialog.Execute()) return;
  Database().SaveStaffOrders(list);
  // Back to column 0 and ascending, because only then does the grid show the order just saved.
  FSortCol = 0;
  FSortDesc = false;
  RefreshStaffList();
}

QString TStaffListForm::ExportFileName() const {
  // The tab text is a shop name typed by a user and may hold characters a file name cannot take.
  return RemoveInvalidFileNameChars(QStringLiteral("スタッフ一覧 - ") +
                                    FTabsMain->tabText(FTabsMain->currentIndex()) +
                                    QStringLiteral(".csv"));
}

void TStaffListForm::ActionExportExecute() {
  QString fileName;
  if (!ChooseExportFile(this, ExportFileName(), CsvFileFilters(), fileName)) return;
  ExportStaffs(fileName);
}

// Returns the number of members written, or 0 when there are none, in which case no file is made,
// or when writing fails, after a message. It follows the deleted option and the shop tab by the
// member's own shop, but not the keyword or the display shop option, so it can differ from the
// rows on screen.
int TStaffListForm::ExportStaffs(const QString& AFileName) {
  const QString shopKey = TabShopKey();
  const QString idFormat = ReadExportSettings(LocalSetting()).StaffIDFormat;
  const TDateTime today = Date();
  std::vector<const TStaff*> staffs;
  for (TStaff* staff : FStaffList) {
    if (staff->Deleted() && !FCBoxShowDeleted->isChecked()) continue;
    if (!shopKey.isEmpty() && staff->ShopKey() != shopKey) continue;
    staffs.push_back(staff);
  }
  if (staffs.empty()) return 0;
  TColumnTable<TStaff> table;
  table.AddText(QStringLiteral("ID"), 64,
                [&](const TStaff& AStaff) { return FormatFloat(idFormat, AStaff.ID()); });
  table.AddText(QStringLiteral("名前"), 64, [](const TStaff& AStaff) {
    return AStaff.FamilyName() + QLatin1Char(' ') + AStaff.FirstName();
  });
  table.AddText(QStringLiteral("ふりがな"), 64, [](const TStaff& AStaff) { return AStaff.Kana(); });
  table.AddText(QStringLiteral("性別"), 64,
                [](const TStaff& AStaff) { return GetSexualityCaption(AStaff.Sexuality()); });
  table.AddText(QStringLiteral("ランク"), 64, [this](const TStaff& AStaff) {
    TMasterItem* rank = TBaseList<TMasterItem>::Find(FRankList, AStaff.RankKey());
    return rank ? rank->Name() : QString();
  });
  table.AddText(QStringLiteral("所属店舗"), 64,
                [this](const TStaff& AStaff) { return ShopName(AStaff.ShopKey()); });
  table.AddText(QStringLiteral("誕生日"), 64, [today](const TStaff& AStaff) {
    const TBirthday& birthday = AStaff.Birthday();
    // A birthday that gives no positive age is left blank, the same rule the age column of the
    // grid follows.
    return birthday.Age(today) > 0 ? FormatDateTime(StaffListDateFormat, birthday.Date())
                                   : QString();
  });
  table.AddText(QStringLiteral("入社日"), 64,
                [](const TStaff& AStaff) { return DateText(AStaff.EntranceDate()); });
  table.AddText(QStringLiteral("マイナンバー"), 64,
                [](const TStaff& AStaff) { return AStaff.MyNumber(); });
  table.AddText(QStringLiteral("状態"), 64, [](const TStaff& AStaff) {
    // Deleted is tested first, so a member who is both deleted and suspended is exported as
    // deleted.
    return AStaff.Deleted()     ? QStringLiteral("削除済")
           : AStaff.Suspended() ? QStringLiteral("休職中")
                                : QString();
  });
  table.AddText(QStringLiteral("備考"), 64, [](const TStaff& AStaff) {
    QString memo = AStaff.Memo();
    // Line breaks of any kind: a Linux edit gives LF alone.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // The CRLF pairs are already gone at this point, which is why they had to go first: "a\r\nb"
    // becomes "a b" with one blank, not two.
    memo.replace(QLatin1Char('\n'), QLatin1Char(' '));
    memo.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return memo;
  });
  try {
    table.SaveCsv(staffs, AFileName);
  } catch (const EInOutError& AError) {
    MessageBoxes().ShowMessage(AError.Message());
    return 0;
  }
  return int(staffs.size());
}

void TStaffListForm::ActionPrintBarcodeSettingExecute() {
  GetSettingDialog().Execute(TSettingSections{ssLabelPrint});
}

void TStaffListForm::ActionPrintBarcodeExecute() {
  // A layout that cannot hold a label stops here, before the print dialog and any sheet.
  try {
    TLabelLayout::Read(LocalSetting());
  } catch (const EApplicationError& AError) {
    MessageBoxes().ShowMessage(AError.Message());
    return;
  }
  if (!GetPelokPrintDialog().Execute()) return;
  const int count = PrintLabels();
  if (TLog* log = Context().ApplicationLog())
    log->AddNotice(QStringLiteral("スタッフバーコードの印字:") + QString::number(count) +
                   QStringLiteral("件"));
}

int TStaffListForm::PrintLabels() {
  // The layout is read again because the check in ActionPrintBarcodeExecute throws its result
  // away; it raises here if the settings do not fit.
  const TLabelLayout layout = TLabelLayout::Read(LocalSetting());
  QPrinter& printer = Printers().Printer();
  printer.setDocName(QStringLiteral("バーコード印刷"));
  QPainter painter;
  if (!painter.begin(&printer)) throw EInOutError(QStringLiteral("印刷を開始できませんでした"));
  int printed = 0;
  try {
    // The painter's origin is the corner of the printable area, so the rectangle is moved there:
    // one starting at (100, 120) keeps its size but starts at (0, 0). Otherwise the margins would
    // count twice.
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    TStaffLabelPainter labels(painter, layout, printer.resolution(), printer.resolution(),
                              page.translated(-page.topLeft()));
    for (TStaff* staff : ShownStaffs()) {
      // One label per member. The callback is run by the sheet when it is full, so page breaks
      // follow the layout and not this loop.
      labels.Print(StaffName(*staff), staff->Key(), [&printer] { printer.newPage(); });
      ++printed;
    }
  } catch (...) {
    // The painter is ended before the error goes on, so the printer is no longer being painted on
    // when a caller handles it. JobDone is reached only after a complete run.
    painter.end();
    throw;
  }
  painter.end();
  Printers().JobDone();
  return printed;
}

}  // namespace pelok
