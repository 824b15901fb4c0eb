/*
 * Fills a tabbed grid with totals by totals category, menu category or menu, closed by a total's
 * line. InitControls fixes the menu kind first, then the title, tabs and columns that depend on
 * it. A tab change or a sorting header click goes through DoRefreshData; RefreshData then re-reads
 * the saved options, rebuilds the columns, runs the queries and fills the rows. The columns work
 * on row indexes and look the values up in FRows and FTotals, so those members and the grid must
 * change together. RefreshForm prepares the category memos that one of the columns shows.
 */
#include "ui/totals/techtotalform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/tax.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/rankinglayout.h"

namespace pelok {

namespace {

// What is counted differs by menu kind, so the quantity column takes its caption from here; a kind
// other than the two named gets a neutral word.
QString MenuTotalCountCaption(TMenuKind AKind) {
  switch (AKind) {
    case mkTech:
      return QStringLiteral("メニュー数");
    case mkItem:
      return QStringLiteral("個数");
    default:
      return QStringLiteral("件数");
  }
}

// The names of the masters of AOthers that share a bit with AMask, joined by spaces.
QString MenuTotalSharedNames(const TMasterList& AOthers, int AMask, bool AOthersAreAggregates) {
  // AOthersAreAggregates says which class AOthers holds, because a totals category keeps its bits
  // in Parameter() and a menu category in Aggregates().
  QStringList names;
  for (int i = 0; i < AOthers.Count(); ++i) {
    // Stays 0 when the cast fails, so a master of another class is left out.
    int bits = 0;
    if (AOthersAreAggregates) {
      if (auto* aggregate = dynamic_cast<TAggregateCategory*>(AOthers.Items(i)))
        bits = aggregate->Parameter();
    } else if (auto* category = dynamic_cast<TMenuCategory*>(AOthers.Items(i))) {
      bits = category->Aggregates();
    }
    // One shared bit is enough: mask 5 against bits 4 gives 4 and the name is listed, against bits
    // 2 it gives 0 and the name is not.
    if ((bits & AMask) > 0) names << AOthers.Items(i)->Name();
  }
  return names.join(QLatin1Char(' '));
}

// Takes the first master with the key; an unknown key gives an empty text and no error.
QString MenuTotalFindMemo(const TMasterList& AList, const QString& AKey) {
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.Items(i)->Key() == AKey) return AList.Items(i)->Memo();
  return QString();
}

}  // namespace

// Only creates the widgets. Tabs and columns wait for InitControls because they depend on the menu
// kind, and a virtual InitMenuKind called from this constructor would not reach TItemTotalForm's
// override.
TTechTotalForm::TTechTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TechTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  layout->addWidget(FTabsMain);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("TechTotalForm_Grid"),
                         .RowSelect = true,
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TTechTotalForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TTechTotalForm::GridSaveToCSV, this),
                         .FixedClick = std::bind_front(&TTechTotalForm::GridFixedClick, this)});
  layout->addWidget(FGrid, 1);
  // Each tab has its own columns and query, so a switch reloads everything. An emptied tab bar has
  // nothing to load and is skipped.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this](int) {
            if (FTabsMain->count() > 0 && !FTabsMain->signalsBlocked()) DoRefreshData();
          }));

  FComboStaffType = new QComboBox(GroupOption());
  FComboStaffType->setObjectName(QStringLiteral("ComboStaffType"));
  // The item data, not the position, is saved as the staff type; the value 1 makes Query() set
  // ByMenuStaff.
  FComboStaffType->addItem(QStringLiteral("主担当で集計"), 0);
  FComboStaffType->addItem(QStringLiteral("メニュー担当で集計"), 1);
  FComboStaffType->adjustSize();
  FCBoxShowMenuTax = new QCheckBox(QStringLiteral("税率を表示する"), GroupOption());
  FCBoxShowMenuTax->setObjectName(QStringLiteral("CBoxShowMenuTax"));
  FCBoxShowMenuTax->adjustSize();
}

TTechTotalForm::~TTechTotalForm() = default;

void TTechTotalForm::InitControls() {
  // Must come first, since the title, the image and the set of tabs all read FMenuKind. InitGrid
  // comes after BuildTabs because the columns depend on the current tab.
  InitMenuKind();
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(GetMenuKindCaption(FMenuKind) + QStringLiteral("集計表"));
  SetImageName(MenuKindImage(FMenuKind));
  SetStaffSelectType(tstAlways);
  BuildTabs();
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  InitGrid();
}

void TTechTotalForm::BuildTabs() {
  // Without the blocker, adding the first tab would emit currentChanged and start a refresh while
  // the bar is half built.
  const QSignalBlocker block(FTabsMain);
  while (FTabsMain->count() > 0) FTabsMain->removeTab(0);
  // The kind is kept as tab data because positions shift: index 0 is mttAggregate for techniques
  // but mttCategory for retail items.
  if (FMenuKind == mkTech)
    FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("技術客集計")), mttAggregate);
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("カテゴリ別集計")), mttCategory);
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("メニュー別集計")), mttMenu);
  FTabsMain->setCurrentIndex(0);
}

// With no current tab the answer is mttCategory, a tab that both menu kinds have.
int TTechTotalForm::GetTabKind() const {
  return FTabsMain->currentIndex() >= 0 ? FTabsMain->tabData(FTabsMain->currentIndex()).toInt()
                                        : mttCategory;
}

// Rebuilds the columns for the current tab and tax option. The getters set here run later and read
// whatever FRows and FTotals hold then.
void TTechTotalForm::InitGrid() {
  const int tab = GetTabKind();
  const bool tax = tab == mttMenu && FShowMenuTax;
  FColumns = TColumnTable<int>();
  // A row index past the result's rows is the total's line, which has no key, ratio or memo.
  auto isTotal = [this](int ARow) { return ARow >= FRows.RecordCount(); };
  // Looks the field up by name on each call, so the getters keep working after FRows is replaced
  // by another result.
  auto field = [this](const char* AName) { return FRows.FieldIndex(QLatin1String(AName)); };
  // A count or an amount of the row (read as the integer it is) or of the total.
  auto whole = [this, isTotal, field](const char* AName, qint64 (*ATotal)(const TMenuTotals&)) {
    // The helpers are captured by value because they are locals of InitGrid, while the returned
    // getter lives on in FColumns.
    return [this, isTotal, field, AName, ATotal](const int& ARow) {
      return FormatFloat(QStringLiteral(",0"),
                         double(isTotal(ARow) ? ATotal(FTotals) : FRows.Int64(ARow, field(AName))));
    };
  };
  // Column 0 holds the row's key. GridGetCellParam draws an icon for it and GridSaveToCSV turns it
  // into a number; both recognise the total's line by its empty text.
  FColumns.AddText(QString(), 28, [this, isTotal](const int& ARow) {
    return isTotal(ARow) ? QString() : FRows.Text(ARow, 0);
  });
  FColumns.AddText(QStringLiteral("名称"), 180, [this, isTotal, field](const int& ARow) {
    return isTotal(ARow) ? QStringLiteral("合計") : FRows.Text(ARow, field("name"));
  });
  FColumns.AddText(QStringLiteral("客数"), 100,
                   whole("cnt", [](const TMenuTotals& A) { return A.Count; }), taRightJustify);
  FColumns.AddText(QStringLiteral("売上"), 100,
                   whole("sales", [](const TMenuTotals& A) { return A.Sales; }), taRightJustify);
  FColumns.AddText(
      MenuTotalCountCaption(FMenuKind), 100,
      [this, isTotal, field](const int& ARow) {
        // Quantities are read as doubles and may show one decimal, unlike the whole numbers of the
        // customer and sales columns.
        return FormatFloat(QStringLiteral(",0.#"),
                           isTotal(ARow) ? FTotals.Menus : FRows.Double(ARow, field("menuCnt")));
      },
      taRightJustify);
  FColumns.AddText(
      QStringLiteral("客単価"), 100,
      [this, isTotal, field](const int& ARow) {
        if (isTotal(ARow)) return QString();
        // A row with no customers or a null key shows a dash in place of an average.
        if (FRows.Int64(ARow, field("cnt")) < 1 || FRows.IsNull(ARow, 0))
          return QStringLiteral("-");
        return FormatFloat(QStringLiteral(",0"), FRows.Double(ARow, field("perSales")));
      },
      taRightJustify);
  FColumns.AddText(
      QStringLiteral("比率"), 100,
      [this, isTotal, field](const int& ARow) {
        if (isTotal(ARow)) return QString();
        // Also keeps the division below from dividing by zero. With 30 customers in the row and
        // 120 in total the value is 30 / 120 * 100 = 25.
        if (FTotals.Count < 1 || FRows.IsNull(ARow, 0)) return QStringLiteral("-");
        return FormatFloat(QStringLiteral("0.#%"),
                           double(FRows.Int64(ARow, field("cnt"))) / double(FTotals.Count) * 100);
      },
      taRightJustify);
  // One column serves all three tabs: the caption and the lookup change, the position does not.
  FColumns.AddText(tab == mttAggregate  ? QStringLiteral("含まれるカテゴリ")
                   : tab == mttCategory ? QStringLiteral("集計カテゴリ")
                                        : QStringLiteral("カテゴリ"),
                   180, [this, isTotal, field, tab](const int& ARow) {
                     if (isTotal(ARow)) return QString();
                     const QString key = FRows.Text(ARow, 0);
                     // The first two tabs look up a memo by the row's own key; the menu tab takes
                     // the category's key from the cate field and shows that category's name.
                     return tab == mttAggregate ? FindAggregateMemo(key)
                            : tab == mttCategory
                                ? FindCategoryMemo(key)
                                : FindCategoryName(FRows.Text(ARow, field("cate")));
                   });
  // Added last, so the other columns keep their indexes whether or not the tax rate is shown.
  if (tax)
    FColumns.AddText(QStringLiteral("税率"), 100, [this, isTotal, field](const int& ARow) {
      if (isTotal(ARow)) return QString();
      return FormatFloat(QStringLiteral("0%"), FRows.Double(ARow, field("taxRate")) * 100);
    });
  FGrid->Clear(false);
  // The default width also widens a printed page too narrow for the grid.
  FGrid->SetDefaultColWidth(100);
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  FGrid->LoadDisplaySettings();
}

void TTechTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TMenuTotalSettings settings = ReadMenuTotalSettings(LocalSetting());
  // A saved type without a matching item gives -1 and leaves the box without a selection;
  // SaveOptions then writes 0.
  FComboStaffType->setCurrentIndex(FComboStaffType->findData(settings.StaffType));
  FCBoxShowMenuTax->setChecked(settings.ShowMenuTax);
}

void TTechTotalForm::SaveOptions() {
  WriteMenuTotalSettings(LocalSetting(), {std::max(FComboStaffType->currentData().toInt(), 0),
                                          FCBoxShowMenuTax->isChecked()});
  TCustomTotalizationForm::SaveOptions();
}

void TTechTotalForm::RefreshForm() {
  // Both lists must be loaded before any memo is set, because the memos of each list name masters
  // of the other.
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  Database().LoadMasters(QStringLiteral("CATEGORY"), FCategories, 0);
  for (int i = 0; i < FAggregates.Count(); ++i)
    if (auto* aggregate = dynamic_cast<TAggregateCategory*>(FAggregates.Items(i)))
      aggregate->SetMemo(MenuTotalSharedNames(FCategories, aggregate->Parameter(), false));
  for (int i = 0; i < FCategories.Count(); ++i)
    if (auto* category = dynamic_cast<TMenuCategory*>(FCategories.Items(i)))
      category->SetMemo(MenuTotalSharedNames(FAggregates, category->Aggregates(), true));
  // Runs last, so whatever the base class does here finds the lists and memos ready.
  TCustomTotalizationForm::RefreshForm();
}

QString TTechTotalForm::FindAggregateMemo(const QString& AKey) const {
  return MenuTotalFindMemo(FAggregates, AKey);
}

QString TTechTotalForm::FindCategoryMemo(const QString& AKey) const {
  return MenuTotalFindMemo(FCategories, AKey);
}

QString TTechTotalForm::FindCategoryName(const QString& AKey) const {
  for (int i = 0; i < FCategories.Count(); ++i)
    if (FCategories.Items(i)->Key() == AKey) return FCategories.Items(i)->DisplayName();
  return QString();
}

// Collects the filter, tab and sort order from the form's present state. The staff type is the one
// RefreshData last read, not the combo box's selection, so the settings must be read before this
// is called.
TMenuTotalQuery TTechTotalForm::Query() const {
  TMenuTotalQuery query;
  query.MenuKind = int(FMenuKind);
  query.ByMenuStaff = FStaffType == 1;
  query.Tab = TMenuTotalTab(GetTabKind());
  query.TaxType = TaxType();
  query.StartDate = Term().StartDate();
  query.EndDate = Term().EndDate();
  query.ShopKey = ShopKey();
  query.StaffKey = StaffKey();
  query.SortCol = FSortCol;
  query.SortDesc = FSortDesc;
  query.StandardRate = TTax::GetRate(Date());
  return query;
}

void TTechTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // The options come from the saved settings, not from the controls, so a changed control counts
  // only once SaveOptions has written it.
  const TMenuTotalSettings settings = ReadMenuTotalSettings(LocalSetting());
  FStaffType = settings.StaffType;
  FShowMenuTax = settings.ShowMenuTax;
  // Needs FShowMenuTax from above and must precede FillRows, because it clears the grid and
  // defines the columns to be filled.
  InitGrid();
  // A space parts the tab from the shop in the caption.
  SetAddCaption(QLatin1Char(' ') + FTabsMain->tabText(FTabsMain->currentIndex()));
  UpdateCaption();
  // One query object serves both loads, so the totals and the rows cover the same term, shop,
  // staff and tab.
  const TMenuTotalQuery query = Query();
  const TMenuTotals totals = LoadMenuTotals(Database(), query);
  FillRows(LoadMenuTotalRows(Database(), query), totals);
}

void TTechTotalForm::FillRows(const TQueryResult& ARows, const TMenuTotals& ATotals) {
  // Both members must be set before the grid is filled, since the column getters read them. Twelve
  // records give 13 lines: indexes 0 to 11 are records and index 12 is the total. An empty result
  // still gets its total's line.
  FRows = ARows;
  FTotals = ATotals;
  FColumns.FillIndexes(*FGrid, FRows.RecordCount() + 1);
}

void TTechTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    RankingSortHeader(ACol, FSortCol, FSortDesc, palette(), AParam);
    return;
  }
  // The total's line has an empty key and so gets no icon.
  if (ACol == 0 && !FGrid->Cells(0, ARow).isEmpty()) {
    AParam.DrawStyle = cdsImage;
    if (ResourceModule())
      AParam.ImageIndex = ResourceModule()->ImageIndex(MenuKindImage(FMenuKind), 18);
  }
  FColumns.GetCellParam(ACol, ARow, AParam);
}

void TTechTotalForm::GridFixedClick(int ACol, int ARow) {
  // Rows are not sorted in the grid: a changed sort column or direction goes into the next query,
  // which returns them in the new order.
  if (RankingHeaderClick(ACol, ARow, FGrid->ColCount(), FSortCol, FSortDesc)) DoRefreshData();
}

// Exports column 0 as a numeric ID where the screen shows an icon. Its header is blank on screen
// and needs a text of its own here.
void TTechTotalForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  // The total's line has no key, so its cell stays empty and is not converted.
  if (AText.isEmpty()) return;
  const int tab = GetTabKind();
  // The type passed to GetIDFromKey must be that of the master the key belongs to, which follows
  // from the current tab.
  const QString type = tab == mttAggregate  ? QStringLiteral("AGGREGATE")
                       : tab == mttCategory ? QStringLiteral("CATEGORY")
                                            : QStringLiteral("MENU");
  AText = FormatFloat(QStringLiteral("0"), GetIDFromKey(AText, type));
}

}  // namespace pelok
