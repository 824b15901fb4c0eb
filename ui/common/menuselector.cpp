/*
 * Lets the user pick sale menus from a menu sheet or from the course menus on a second tab.
 * SetMenuSheetKey or SetMenuSheet supplies the sheet, and RefreshDialog applies the display
 * settings and rebuilds the category trees. Their selection callback sets the current category and
 * kind, from which FillMenuGrid makes the rows. A click in the grid toggles a pick, and the picks
 * appear as buttons in a bar that can also remove them. Grid rows, picks and buttons share raw
 * pointers to the loaded menus, so ForgetMenus must run before those menus are replaced or freed.
 */
#include "ui/common/menuselector.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/dialogsettings.h"
#include "lib/formats.h"
#include "ui/common/menucategoryselector.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/flowlayout.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: the columns follow the display settings, the rows the category.
namespace pelok {

namespace {

// The column indexes are fixed across BuildMenuGridHeader, FillMenuRow, SortMenus and
// MenuGridGetCellParam: 0 kind icon, 1 name, 2 price, 3 tax type, 4 minutes or stock, 5 remarks or
// course contents. A column added or moved has to change in all four.
constexpr int kColumnCount = 6;
constexpr int kMenuCategoryWidth = 260;
const QColor StockWarningColor(0xFF, 0x00, 0x00);

// The screen of the main window, where the selector opens.
QScreen* MainScreen() {
  // The first main window that has a screen decides. The primary screen is the fallback and can
  // itself be null, which PlaceWindow allows for.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && widget->screen()) return widget->screen();
  return QGuiApplication::primaryScreen();
}

// A stored place inside the screen, or the centred one.
int PlaceOnScreen(int AStored, int ASize, int AScreenSize) {
  // On a 1920 pixel wide screen a 1344 pixel window is centred at (1920 - 1344) / 2 = 288. A
  // window larger than the screen gets 0 rather than a negative place. A stored 1919 is still
  // kept, while -1 or 1920 gives the centred place.
  const int centred = std::max((AScreenSize - ASize) / 2, 0);
  return AStored < 0 || AStored >= AScreenSize ? centred : AStored;
}

}  // namespace

TMenuSelector::TMenuSelector(QWidget* AParent) : TBaseDialog(AParent), FCourseMenus(true) {
  setObjectName(QStringLiteral("MenuSelector"));
}

TMenuSelector::~TMenuSelector() {
  // The geometry can only be stored while a context with local settings exists. The stored flag is
  // read back first: when the user does not keep the window's place, the old entry is deleted
  // instead of being overwritten.
  if (HasContext() && Context().LocalSetting()) {
    TCustomIniFile& local = LocalSetting();
    if (ReadMenuSelectorWindowSettings(local, {}).StoreDisplay) {
      TMenuSelectorWindowSettings window;
      window.Width = width();
      window.Height = height();
      window.CategoryWidth = FPanelGroupCategory->width();
      window.Left = x();
      window.Top = y();
      WriteMenuSelectorWindowSettings(local, window);
    } else {
      DeleteMenuSelectorWindowSettings(local);
    }
  }
  // The grid's cells and the bar's buttons point into the sheet and the course list.
  ForgetMenus();
  // The grid is a child widget, so it is destroyed by the base class after this class's members
  // are gone. The callback captures this and must not run in that interval.
  if (FGridMenu) FGridMenu->OnGetCellParam = nullptr;
}

void TMenuSelector::CreateControls() {
  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(4, 4, 4, 0);
  main->setSpacing(2);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  main->addWidget(FTabsMain);

  FSplitterSelected = new QSplitter(Qt::Vertical, ClientArea());
  FSplitterSelected->setObjectName(QStringLiteral("SplitterSelected"));
  FSplitterSelected->setChildrenCollapsible(false);
  main->addWidget(FSplitterSelected, 1);

  FSplitter1 = new QSplitter(Qt::Horizontal, FSplitterSelected);
  FSplitter1->setObjectName(QStringLiteral("Splitter1"));
  FSplitter1->setChildrenCollapsible(false);
  FPanelGroupCategory = new TCategoryPanelGroup(FSplitter1);
  FPanelGroupCategory->setObjectName(QStringLiteral("PanelGroupCategory"));
  FPanelGroupCategory->setMinimumWidth(120);
  FPanelMain = new QWidget(FSplitter1);
  FPanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(FPanelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  FPanelMenuTool = new QWidget(FPanelMain);
  FPanelMenuTool->setObjectName(QStringLiteral("PanelMenuTool"));
  auto* toolLayout = new QHBoxLayout(FPanelMenuTool);
  toolLayout->setContentsMargins(6, 0, 6, 0);
  FLabelCategoryName = new QLabel(FPanelMenuTool);
  FLabelCategoryName->setObjectName(QStringLiteral("LabelCategoryName"));
  toolLayout->addWidget(FLabelCategoryName, 1, Qt::AlignVCenter);
  mainLayout->addWidget(FPanelMenuTool);
  FGridMenu = new TExGrid(FPanelMain);
  FGridMenu->setObjectName(QStringLiteral("MenuSelector_Menu"));
  mainLayout->addWidget(FGridMenu, 1);
  FSplitter1->setStretchFactor(1, 1);

  // This panel gets no layout here. SetSelectedPosition creates it, since its direction depends on
  // where the bar stands.
  FPanelSelectedBase = new QWidget(FSplitterSelected);
  FPanelSelectedBase->setObjectName(QStringLiteral("PanelSelectedBase"));
  FLabelSelectedCaption = new QLabel(QStringLiteral("選択中"), FPanelSelectedBase);
  FLabelSelectedCaption->setObjectName(QStringLiteral("LabelSelectedCaption"));
  FLabelSelectedCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FPanelSelected = new QWidget(FPanelSelectedBase);
  FPanelSelected->setObjectName(QStringLiteral("PanelSelected"));
  // SelectedButtons and RebuildSelectedButtons reach this layout through FPanelSelected->layout()
  // and use it without a null check, so the panel must never be without one.
  new TFlowLayout(FPanelSelected, 3);
  FSplitterSelected->setStretchFactor(0, 1);

  FButtonSetting = new QToolButton(PanelBottom());
  FButtonSetting->setObjectName(QStringLiteral("ButtonSetting"));
  FButtonSetting->setToolTip(QStringLiteral("メニュー選択画面の表示設定"));
  FButtonSetting->setAutoRaise(true);
  if (auto* bottom = qobject_cast<QBoxLayout*>(PanelBottom()->layout()))
    bottom->insertWidget(0, FButtonSetting);

  // The grid: read-only, no highlight of the current row, columns the user may size.
  FGridMenu->SetReadOnly(true);
  FGridMenu->SetShowSelected(false);
  FGridMenu->SetColSizing(true);
  FGridMenu->SetStoreColWidths(true);
  FGridMenu->SetColCount(kColumnCount);
  FGridMenu->SetRowCount(2);
  FGridMenu->SetFixedCols(1);
  FGridMenu->SetFixedRows(1);
  FGridMenu->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    MenuGridGetCellParam(ACol, ARow, AParam);
  };
  FGridMenu->OnTopLeftChanged = [](TExGrid* ASender) { ASender->viewport()->update(); };
  // Mouse presses on the cells go to the grid's viewport, not to the grid itself, so the filter
  // has to sit there for eventFilter to see them.
  FGridMenu->viewport()->installEventFilter(this);

  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { TabsMainChange(); }));
  connect(FButtonSetting, &QToolButton::clicked, this, Guarded([this] { ButtonSettingClick(); }));
}

void TMenuSelector::InitControls() {
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("メニューの選択"));
  SetImageName(QStringLiteral("clipboard"));
  SetEnabledCancel(true);
  // A sizeable window, unlike the other dialogs.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  setMinimumSize(480, 360);
  // Sizes the splitter as well as the window, so the controls must already have been created.
  PlaceWindow();

  FCategorySelector = new TMenuCategorySelector(this, FPanelGroupCategory, &Database());
  if (TResourceModule* resources = ResourceModule())
    FCategorySelector->SetImages(resources->ImageLists(18));
  FCategorySelector->OnSelectCategory = [this](TMenuCategorySelector*, const QString& AKey) {
    CategorySelected(AKey);
  };
  // No category is chosen yet. With mkElse as the starting kind, the first technique category
  // counts as a change of kind in CategorySelected, which then replaces the stock caption of
  // column 4 with the minutes caption.
  FCurrentCategoryKey.clear();
  FCurrentMenuKind = mkElse;

  FLabelCategoryName->setFixedHeight(TCategoryPanelEx::kHeaderHeight);
  FLabelCategoryName->setFont(LargerFont(FLabelCategoryName->font(), 1));
  if (TResourceModule* resources = ResourceModule()) {
    FGridMenu->SetImages(resources->ImageLists(18));
    // The order is that of the TMenuKind values, because MenuKindImage and RebuildTabs index the
    // result by kind.
    const char* kinds[] = {"scissors", "soup-can-outline", "merge", "cube"};
    for (int i = 0; i < 4; ++i)
      FMenuImageIndexs[i] = resources->ImageIndex(QString::fromLatin1(kinds[i]), 18);
    FSortImageIndexs[0] = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
    FSortImageIndexs[1] = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
    resources->AttachButton(QStringLiteral("gear-a"), 24, FButtonSetting);
  }
  FButtonSetting->setIconSize(QSize(24, 24));
  FSortCol = 0;
  FSortDesc = false;
  BuildMenuGridHeader();
}

// The default size is 70 percent of the screen with a lower bound. A 1280 x 800 screen gives 896 x
// 560, and an 800 pixel wide one gives 640, because 560 would be under the bound.
void TMenuSelector::PlaceWindow() {
  QScreen* screen = MainScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
  const int defaultWidth = std::max(640, int(std::lround(area.width() * 0.7)));
  const int defaultHeight = std::max(520, int(std::lround(area.height() * 0.7)));
  TMenuSelectorWindowSettings defaults;
  defaults.Width = defaultWidth;
  defaults.Height = defaultHeight;
  defaults.CategoryWidth = kMenuCategoryWidth;
  TMenuSelectorWindowSettings window = ReadMenuSelectorWindowSettings(LocalSetting(), defaults);
  // A window not kept opens at its defaults, centred.
  if (!window.StoreDisplay) window = defaults;
  const int w = window.Width;
  const int h = window.Height;
  const int left = window.Left;
  const int top = window.Top;
  const int categoryWidth = window.CategoryWidth;
  resize(w, h);
  // The grid's side gets the rest of the width but is never asked for less than 100 pixels: 896
  // with a 260 pixel category list leaves 636.
  FSplitter1->setSizes({categoryWidth, std::max(w - categoryWidth, 100)});
  // Wayland places windows itself.
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
  move(area.left() + PlaceOnScreen(left, w, area.width()),
       area.top() + PlaceOnScreen(top, h, area.height()));
}

// Each run starts without picks. Only the list is emptied here; the buttons follow when
// RefreshDialog rebuilds the bar.
bool TMenuSelector::Execute() {
  FSelectedMenus.clear();
  return TBaseDialog::Execute();
}

// Also runs after the settings dialog is confirmed. It does not call ForgetMenus, so the picks
// survive and the bar is rebuilt from them at the end.
void TMenuSelector::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  const TMenuSelectorSettings settings = ReadMenuSelectorSettings(LocalSetting());
  FCategorySelector->SetShowEmptyCategory(settings.ShowEmptyCategory);
  FCategorySelector->SetShowMenuCount(settings.ShowMenuCount);
  FCategorySelector->OnCategoryCheck = [this](TMenuCategorySelector*, const QString& AKey,
                                              int& ACount) {
    ACount = FMenuSheet ? FMenuSheet->CategoryCount(AKey) : 0;
  };
  {
    // Every tree reports its first category while it is built: the grid is filled once,
    // for the category reported last.
    FUpdatingCategories = true;
    // The guard resets the flag even if UpdateCategories throws. Left set, it would stop
    // CategorySelected from ever filling the grid again.
    const auto done = qScopeGuard([this] { FUpdatingCategories = false; });
    FCategorySelector->UpdateCategories();
  }
  FillMenuGrid();
  SetSelectedPosition(static_cast<TSelectedMenuPosition>(settings.SelectedMenuPosition));
  RebuildSelectedButtons();
}

// Drops every pointer this dialog shows or holds to a menu: the picks, the row objects in the grid
// and the menus captured by the bar's buttons. The null checks let it run before the controls
// exist. Two rows are the header and one blank row.
void TMenuSelector::ForgetMenus() {
  FSelectedMenus.clear();
  if (FGridMenu) {
    FGridMenu->Clear(true);
    FGridMenu->SetRowCount(2);
  }
  RebuildSelectedButtons();
}

// FShopKey is read here for the stocks, and for the courses when they are managed by shop, so it
// has to be set before this call. When no sheet is found for the key the master sheet is used,
// while FMenuSheetKey keeps the key that was asked for.
void TMenuSelector::SetMenuSheetKey(const QString& AValue) {
  ForgetMenus();
  FMenuSheetKey = AValue;
  FMenuSheet.reset();
  TPelokDatabase& db = Database();
  FMenuSheet = db.LoadMenuSheet(AValue, true);
  if (!FMenuSheet) FMenuSheet = db.LoadMasterMenuSheet();
  db.LoadMenuStocks(FShopKey, FMenuSheet->Menus());
  const bool byShop = ReadCourseMenuSettings(ApplicationSetting()).ManagedByShop;
  FCourseMenus.Clear();
  db.LoadCourseMenus(byShop ? FShopKey : QString(), FCourseMenus);
  RebuildTabs();
}

// Fills the dialog's own sheet object from ASheet and takes the key from the result. Unlike
// SetMenuSheetKey it loads neither stocks nor courses, so the course tab lists whatever
// FCourseMenus already holds.
void TMenuSelector::SetMenuSheet(const TMenuSheet* ASheet) {
  ForgetMenus();
  if (!FMenuSheet) FMenuSheet = std::make_unique<TMenuSheet>();
  FMenuSheet->Assign(ASheet);
  FMenuSheetKey = FMenuSheet->Key();
  FMenuSheet->ResetCounts();
  RebuildTabs();
}

void TMenuSelector::RebuildTabs() {
  if (!FMenuSheet) return;
  {
    // Removing and adding tabs changes the current index, and each change would fill the grid
    // through TabsMainChange. The signals are held back, and TabsMainChange is called once at the
    // end, after the sort.
    const QSignalBlocker blocker(FTabsMain);
    while (FTabsMain->count() > 0) FTabsMain->removeTab(0);
    FTabsMain->addTab(FMenuSheet->Name());
    FTabsMain->addTab(QStringLiteral("コースメニュー"));
    if (TResourceModule* resources = ResourceModule()) {
      FTabsMain->setTabIcon(0, resources->ImageLists(18)->Icon(
                                   resources->ImageIndex(QStringLiteral("clipboard"), 18)));
      FTabsMain->setTabIcon(1, resources->ImageLists(18)->Icon(FMenuImageIndexs[mkCourse]));
    }
    FTabsMain->setCurrentIndex(0);
  }
  SortMenus();
  TabsMainChange();
}

// Index 1 is the place RebuildTabs gives the course tab, so a change in the order of the tabs must
// be followed here.
bool TMenuSelector::OnCourseTab() const {
  return FTabsMain->currentIndex() == 1;
}

void TMenuSelector::TabsMainChange() {
  FPanelGroupCategory->setVisible(!OnCourseTab());
  FillMenuGrid();
}

// Receives the key from the category trees. The kind must be worked out before FCurrentCategoryKey
// is overwritten, as it depends on the old key. After an item category, a key that is not found
// keeps mkItem and empties the current key; a second such key then gives mkTech.
void TMenuSelector::CategorySelected(const QString& ACategoryKey) {
  TMenuCategory* category = FCategorySelector->FindCategory(ACategoryKey);
  // Without a category the kind of the previous one stays (technique when there was none).
  const TMenuKind kind = category                         ? category->MenuKind()
                         : !FCurrentCategoryKey.isEmpty() ? FCurrentMenuKind
                                                          : mkTech;
  // FindCategory ignores ASCII case but FillMenuGrid compares keys exactly, so the category's own
  // spelling is stored and not the one passed in.
  FCurrentCategoryKey = category ? category->Key() : QString();
  const bool kindChanged = kind != FCurrentMenuKind;
  FCurrentMenuKind = kind;
  // Column 4 is captioned by kind, so only a change of kind needs a new header. This clears the
  // grid, and the rows come back with the fill below or, during a rebuild of the trees, with the
  // one in RefreshDialog.
  if (kindChanged) BuildMenuGridHeader();
  FLabelCategoryName->setText(category ? category->Name() : QString());
  if (!FUpdatingCategories) FillMenuGrid();
}

void TMenuSelector::BuildMenuGridHeader() {
  FGridMenu->Clear(false);
  const struct {
    QString Caption;
    int Width;
  } columns[kColumnCount] = {
      {QString(), 28},
      {QStringLiteral("名称"), 200},
      {QStringLiteral("料金"), 100},
      {QStringLiteral("税区分"), 52},
      {FCurrentMenuKind == mkTech ? QStringLiteral("時間[分]") : QStringLiteral("在庫数"), 44},
      {QStringLiteral("備考"), 200}};
  for (int c = 0; c < kColumnCount; ++c) {
    FGridMenu->SetCells(c, 0, columns[c].Caption);
    FGridMenu->SetColWidths(c, columns[c].Width);
  }
  // Comes after the default widths so that stored ones replace them, and before the widening below
  // so that a stored width is widened too.
  FGridMenu->LoadDisplaySettings();
  // A header is never cut: "時間[分]" is wider than the 44 pixels of "在庫数".
  const int room = 12;
  for (int c = 1; c < kColumnCount; ++c) {
    // A caption 50 pixels wide asks for 62, so a column of 44 grows to 62 and one of 80 stays. A
    // column of width 0 is left as it is.
    const int wanted = FGridMenu->fontMetrics().horizontalAdvance(columns[c].Caption) + room;
    if (FGridMenu->ColWidths(c) > 0 && FGridMenu->ColWidths(c) < wanted)
      FGridMenu->SetColWidths(c, wanted);
  }
}

// Rebuilds all rows from the current tab and category. Only the caption of column 5 is written
// again, so this relies on Clear(true) leaving the other captions in place. With no category
// chosen, the sheet's tab has no rows.
void TMenuSelector::FillMenuGrid() {
  FGridMenu->Clear(true);
  std::vector<TSaleMenu*> rows;
  const bool course = OnCourseTab();
  if (course) {
    for (TSaleMenu* menu : FCourseMenus) rows.push_back(menu);
  } else if (!FCurrentCategoryKey.isEmpty() && FMenuSheet) {
    const QString& key = FCurrentCategoryKey;
    for (TSaleMenu* menu : FMenuSheet->Menus())
      if (menu->Visible() && menu->ForSale() && menu->CategoryKey() == key) rows.push_back(menu);
  }
  FGridMenu->SetCells(5, 0, course ? QStringLiteral("内容") : QStringLiteral("備考"));
  FGridMenu->SetColWidths(5, course ? 400 : 200);
  // One header row plus the menus, and at least one body row: five menus give 6 rows, none gives
  // 2. The blank row has no object, so RowMenu returns null for it and it is painted as disabled.
  FGridMenu->SetRowCount(std::max(int(rows.size()) + 1, 2));
  for (int i = 0; i < int(rows.size()); ++i) FillMenuRow(i + 1, rows[size_t(i)]);
  FGridMenu->viewport()->update();
}

void TMenuSelector::FillMenuRow(int ARow, TSaleMenu* AMenu) {
  // The pointer in column 0 ties a row to its menu; RowMenu reads it back for painting and clicks.
  FGridMenu->SetObjects(0, ARow, AMenu);
  FGridMenu->SetCells(1, ARow, AMenu->DisplayName());
  FGridMenu->SetCells(2, ARow,
                      FormatFloat(QStringLiteral(",0"), AMenu->Price().GetValue(AMenu->TaxType())));
  FGridMenu->SetCells(3, ARow, TaxTypeToStr(AMenu->TaxType()));
  if (FCurrentMenuKind == mkTech && !OnCourseTab())
    FGridMenu->SetCells(4, ARow, AMenu->Minutes() ? QString::number(AMenu->Minutes()) : QString());
  else
    FGridMenu->SetCells(4, ARow, FormatFloat(QStringLiteral(",0"), AMenu->StockCount()));
  QString memo;
  if (AMenu->Kind() == mkCourse) {
    memo = AMenu->GetSubMenuNames();
  } else {
    memo = AMenu->Memo();
    // A menu with a tax rate of its own shows it before the remark: 0.08 becomes "[税率8%]". The
    // rate is a fraction, hence the factor of 100.
    if (AMenu->TaxRate() > 0)
      memo = QStringLiteral("[税率%1%]").arg(std::lround(AMenu->TaxRate() * 100)) + memo;
  }
  FGridMenu->SetCells(5, ARow, memo);
}

// Reorders the sheet's own list, so FillMenuGrid must follow for the rows to match. Picks are
// pointers to menus, not row numbers, and are not affected.
void TMenuSelector::SortMenus() {
  if (!FMenuSheet) return;
  const int col = FSortCol;
  const bool tech = FCurrentMenuKind == mkTech;
  const int sign = FSortDesc ? -1 : 1;
  FMenuSheet->Menus().Sort([=](const TSaleMenu* A, const TSaleMenu* B) {
    int result = 0;
    switch (col) {
      case 1:
        result = A->DisplayName().compare(B->DisplayName());
        break;
      case 2: {
        const qint64 a = A->Price().GetValue(A->TaxType());
        const qint64 b = B->Price().GetValue(B->TaxType());
        result = a < b ? -1 : a > b ? 1 : 0;
        break;
      }
      case 3:
        result = int(A->TaxType()) - int(B->TaxType());
        break;
      case 4:
        result = tech ? A->Minutes() - B->Minutes() : 0;
        break;
      case 5:
        result = A->Memo().compare(B->Memo());
        break;
      default:
        break;
    }
    // Equal values fall back to the sort index and then the ID, which is also the whole order for
    // column 0. The sign covers these too, so descending is the exact reverse: two menus at the
    // same price with indexes 2 and 5 stand as 2, 5 ascending and 5, 2 descending.
    if (result == 0) result = A->SortIndex() - B->SortIndex();
    if (result == 0) result = A->ID() - B->ID();
    return sign * result;
  });
}

TSaleMenu* TMenuSelector::RowMenu(int ARow) const {
  // Rejects the header and the -1 that MenuGridMouseDown starts from, as well as rows past the
  // end. The result may still be null, for the blank row of an empty list.
  if (ARow < 1 || ARow >= FGridMenu->RowCount()) return nullptr;
  return static_cast<TSaleMenu*>(FGridMenu->Objects(0, ARow));
}

// Compares keys, not pointers, so another object with the same key counts as picked too;
// ToggleMenu follows the same rule.
bool TMenuSelector::IsSelected(const TSaleMenu* AMenu) const {
  for (const TSaleMenu* menu : FSelectedMenus)
    if (menu->Key() == AMenu->Key()) return true;
  return false;
}

int TMenuSelector::MenuKindImage(TMenuKind AKind) const {
  // The range check protects the array index; -1 stands for no image.
  return AKind >= mkTech && AKind <= mkElse ? FMenuImageIndexs[AKind] : -1;
}

// Supplies the look of each cell as it is painted, so a change of picks or sort needs only a
// viewport update and no refill for its colours and arrow. Column 0 never shows an arrow, as its
// order is the menus' default one.
void TMenuSelector::MenuGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    if (ACol == FSortCol && ACol > 0) {
      AParam.ImageIndex = FSortImageIndexs[FSortDesc ? 1 : 0];
      AParam.ImageAlign = ciaRight;
    }
    return;
  }
  const TSaleMenu* menu = RowMenu(ARow);
  if (!menu) {
    AParam.CanSelect = false;
    AParam.BackColor = palette().color(QPalette::Disabled, QPalette::Window);
    return;
  }
  switch (ACol) {
    case 0:
      AParam.ImageIndex = MenuKindImage(OnCourseTab() ? mkCourse : FCurrentMenuKind);
      break;
    case 2:
      AParam.Alignment = taRightJustify;
      break;
    case 3:
      AParam.Alignment = taCenter;
      break;
    case 4:
      AParam.Alignment = taRightJustify;
      // An item at or below its warning count shows its stock in red.
      if ((FCurrentMenuKind != mkTech || OnCourseTab()) && menu->WarningCount() > 0 &&
          menu->StockCount() <= menu->WarningCount())
        AParam.TextColor = StockWarningColor;
      break;
    default:
      break;
  }
  // One part highlight to two parts base: a highlight of (0, 120, 215) on white gives (170, 210,
  // 241). Picked rows are tinted in column 0 too, while in other rows that fixed column keeps the
  // grid's own colour.
  if (IsSelected(menu)) {
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    // The picked rows: the highlight mixed into the cells' colour.
    AParam.BackColor =
        QColor((highlight.red() + 2 * base.red()) / 3, (highlight.green() + 2 * base.green()) / 3,
               (highlight.blue() + 2 * base.blue()) / 3);
  } else if (ACol > 0) {
    AParam.BackColor = palette().color(QPalette::Base);
  }
}

bool TMenuSelector::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (FGridMenu && AWatched == FGridMenu->viewport() &&
      AEvent->type() == QEvent::MouseButtonPress) {
    auto* event = static_cast<QMouseEvent*>(AEvent);
    // The press is only observed here. It still goes on to the base class below, so the grid's own
    // handling, such as column sizing, is not cut off by this filter.
    if (event->button() == Qt::LeftButton) RunGuarded([this, event] { MenuGridMouseDown(event); });
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

void TMenuSelector::MenuGridMouseDown(QMouseEvent* AEvent) {
  int col = -1;
  int row = -1;
  const QPoint point = AEvent->position().toPoint();
  FGridMenu->MouseToCell(point.x(), point.y(), col, row);
  if (row == 0) {
    if (col < 0) return;
    // A click on the current sort column reverses the direction, while another column takes over
    // the present one: from price descending, a click on the name sorts names descending.
    if (col == FSortCol) FSortDesc = !FSortDesc;
    FSortCol = col;
    SortMenus();
    FillMenuGrid();
    return;
  }
  if (TSaleMenu* menu = RowMenu(row)) ToggleMenu(menu);
}

// A second click on a picked menu removes it. A new pick goes to the end, so the bar shows the
// picks in the order they were made.
void TMenuSelector::ToggleMenu(TSaleMenu* AMenu) {
  bool removed = false;
  for (auto it = FSelectedMenus.begin(); it != FSelectedMenus.end(); ++it)
    if ((*it)->Key() == AMenu->Key()) {
      FSelectedMenus.erase(it);
      removed = true;
      // Erasing invalidates the iterator, so the loop must stop here. One removal is enough, since
      // a key is added only when it is not yet in the list.
      break;
    }
  if (!removed) FSelectedMenus.push_back(AMenu);
  RebuildSelectedButtons();
  FGridMenu->viewport()->update();
}

std::vector<QToolButton*> TMenuSelector::SelectedButtons() const {
  std::vector<QToolButton*> result;
  if (!FPanelSelected) return result;
  QLayout* layout = FPanelSelected->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (auto* button = qobject_cast<QToolButton*>(layout->itemAt(i)->widget()))
      result.push_back(button);
  return result;
}

void TMenuSelector::RebuildSelectedButtons() {
  if (!FPanelSelected) return;
  QLayout* layout = FPanelSelected->layout();
  // takeAt hands the layout item to the caller, and deleting the item does not delete its widget,
  // so both have to be disposed of. Hiding keeps the old button from showing beside the new ones
  // until it is really deleted.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // A bar button may be what is being clicked.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  TResourceModule* resources = ResourceModule();
  const QFontMetrics metrics(FPanelSelected->font());
  for (TSaleMenu* menu : FSelectedMenus) {
    auto* button = new QToolButton(FPanelSelected);
    button->setAutoRaise(true);
    button->setText(menu->Name());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedWidth(metrics.horizontalAdvance(menu->Name() + QStringLiteral("www")) + 18);
    if (resources) button->setIcon(resources->ImageLists(18)->Icon(MenuKindImage(menu->Kind())));
    button->setToolTip(menu->Name() + QStringLiteral("\r\nクリックで選択を解除します"));
    // The handler keeps the raw menu pointer, which stays valid because ForgetMenus removes the
    // buttons before the menus go.
    connect(button, &QToolButton::clicked, this,
            Guarded([this, menu] { SelectedButtonClick(menu); }));
    layout->addWidget(button);
  }
}

void TMenuSelector::SelectedButtonClick(TSaleMenu* AMenu) {
  std::erase(FSelectedMenus, AMenu);
  RebuildSelectedButtons();
  FGridMenu->viewport()->update();
}

void TMenuSelector::SetSelectedPosition(TSelectedMenuPosition AValue) {
  FSelectedPosition = AValue;
  FPanelSelectedBase->setVisible(AValue != smpHide);
  // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
  // label and the button panel alive, and they are added to the new one below.
  delete FPanelSelectedBase->layout();
  QBoxLayout* layout = nullptr;
  const QFontMetrics metrics(FLabelSelectedCaption->font());
  if (AValue == smpRight) {
    FSplitterSelected->setOrientation(Qt::Horizontal);
    layout = new QVBoxLayout(FPanelSelectedBase);
    // The other position fixes the label's width, which sets both its minimum and maximum. Both
    // must be released here or the label would keep that width in the vertical layout; the other
    // branch does the same for the height.
    FLabelSelectedCaption->setMinimumWidth(0);
    FLabelSelectedCaption->setMaximumWidth(QWIDGETSIZE_MAX);
    FLabelSelectedCaption->setFixedHeight(metrics.height() + 4);
    FSplitterSelected->setSizes({std::max(width() - 120, 200), 120});
  } else {
    FSplitterSelected->setOrientation(Qt::Vertical);
    layout = new QHBoxLayout(FPanelSelectedBase);
    FLabelSelectedCaption->setMinimumHeight(0);
    FLabelSelectedCaption->setMaximumHeight(QWIDGETSIZE_MAX);
    FLabelSelectedCaption->setFixedWidth(metrics.horizontalAdvance(FLabelSelectedCaption->text()) +
                                         8);
    // The bar asks for 64 pixels and the part above for the rest, at least 200: a height of 560
    // gives 496 and 64. A hidden bar also takes this branch.
    FSplitterSelected->setSizes({std::max(height() - 64, 200), 64});
  }
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FLabelSelectedCaption);
  layout->addWidget(FPanelSelected, 1);
}

void TMenuSelector::ButtonSettingClick() {
  if (GetSettingDialog().Execute({ssMenuSelector})) RefreshDialog();
}

TMenuSelector& GetMenuSelector() {
  return DialogHolder().Get<TMenuSelector>();
}

}  // namespace pelok
