#include "ui/totals/techtotalform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/tax.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/rankinglayout.h"

// Filled cell by cell: a matrix of staff members by technique categories.
namespace pelok {

namespace {

const QString MenuTotalSection = QStringLiteral("MenuTotal");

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
  QStringList names;
  for (int i = 0; i < AOthers.Count(); ++i) {
    int bits = 0;
    if (AOthersAreAggregates) {
      if (auto* aggregate = dynamic_cast<TAggregateCategory*>(AOthers.Items(i)))
        bits = aggregate->Parameter();
    } else if (auto* category = dynamic_cast<TMenuCategory*>(AOthers.Items(i))) {
      bits = category->Aggregates();
    }
    if ((bits & AMask) > 0) names << AOthers.Items(i)->Name();
  }
  return names.join(QLatin1Char(' '));
}

QString MenuTotalFindMemo(const TMasterList& AList, const QString& AKey) {
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.Items(i)->Key() == AKey) return AList.Items(i)->Memo();
  return QString();
}

}  // namespace

TTechTotalForm::TTechTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TechTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  layout->addWidget(FTabsMain);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("TechTotalForm_Grid"));
  layout->addWidget(FGrid, 1);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) { GridFixedClick(ACol, ARow); };
  FGrid->OnSaveToCSV = [this](TExGrid*, int ACol, int ARow, QString& AText) {
    GridSaveToCSV(ACol, ARow, AText);
  };
  SetPrintGrid(FGrid);
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this](int) {
            if (FTabsMain->count() > 0 && !FTabsMain->signalsBlocked()) DoRefreshData();
          }));

  FComboStaffType = new QComboBox(GroupOption());
  FComboStaffType->setObjectName(QStringLiteral("ComboStaffType"));
  FComboStaffType->addItem(QStringLiteral("主担当で集計"), 0);
  FComboStaffType->addItem(QStringLiteral("メニュー担当で集計"), 1);
  FComboStaffType->adjustSize();
  FCBoxShowMenuTax = new QCheckBox(QStringLiteral("税率を表示する"), GroupOption());
  FCBoxShowMenuTax->setObjectName(QStringLiteral("CBoxShowMenuTax"));
  FCBoxShowMenuTax->adjustSize();
}

TTechTotalForm::~TTechTotalForm() = default;

void TTechTotalForm::InitControls() {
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
  const QSignalBlocker block(FTabsMain);
  while (FTabsMain->count() > 0) FTabsMain->removeTab(0);
  if (FMenuKind == mkTech)
    FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("技術客集計")), mttAggregate);
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("カテゴリ別集計")), mttCategory);
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("メニュー別集計")), mttMenu);
  FTabsMain->setCurrentIndex(0);
}

int TTechTotalForm::GetTabKind() const {
  return FTabsMain->currentIndex() >= 0 ? FTabsMain->tabData(FTabsMain->currentIndex()).toInt()
                                        : mttCategory;
}

void TTechTotalForm::InitGrid() {
  const int tab = GetTabKind();
  const bool tax = tab == mttMenu && FShowMenuTax;
  FGrid->Clear(false);
  FGrid->SetDefaultColWidth(100);
  FGrid->SetColCount(tax ? 9 : 8);
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  const QStringList headers{QString(),
                            QStringLiteral("名称"),
                            QStringLiteral("客数"),
                            QStringLiteral("売上"),
                            MenuTotalCountCaption(FMenuKind),
                            QStringLiteral("客単価"),
                            QStringLiteral("比率"),
                            tab == mttAggregate  ? QStringLiteral("含まれるカテゴリ")
                            : tab == mttCategory ? QStringLiteral("集計カテゴリ")
                                                 : QStringLiteral("カテゴリ"),
                            QStringLiteral("税率")};
  for (int col = 0; col < FGrid->ColCount(); ++col) FGrid->SetCells(col, 0, headers[col]);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 180);
  FGrid->SetColWidths(7, 180);
  FGrid->LoadDisplaySettings();
}

void TTechTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FComboStaffType->setCurrentIndex(FComboStaffType->findData(
      LocalSetting().ReadInteger(MenuTotalSection, QStringLiteral("StaffType"), 0)));
  FCBoxShowMenuTax->setChecked(
      LocalSetting().ReadBool(MenuTotalSection, QStringLiteral("ShowMenuTax"), false));
}

void TTechTotalForm::SaveOptions() {
  LocalSetting().WriteInteger(MenuTotalSection, QStringLiteral("StaffType"),
                              std::max(FComboStaffType->currentData().toInt(), 0));
  LocalSetting().WriteBool(MenuTotalSection, QStringLiteral("ShowMenuTax"),
                           FCBoxShowMenuTax->isChecked());
  TCustomTotalizationForm::SaveOptions();
}

void TTechTotalForm::RefreshForm() {
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  Database().LoadMasters(QStringLiteral("CATEGORY"), FCategories, 0);
  for (int i = 0; i < FAggregates.Count(); ++i)
    if (auto* aggregate = dynamic_cast<TAggregateCategory*>(FAggregates.Items(i)))
      aggregate->SetMemo(MenuTotalSharedNames(FCategories, aggregate->Parameter(), false));
  for (int i = 0; i < FCategories.Count(); ++i)
    if (auto* category = dynamic_cast<TMenuCategory*>(FCategories.Items(i)))
      category->SetMemo(MenuTotalSharedNames(FAggregates, category->Aggregates(), true));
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
  FStaffType = LocalSetting().ReadInteger(MenuTotalSection, QStringLiteral("StaffType"), 0);
  FShowMenuTax = LocalSetting().ReadBool(MenuTotalSection, QStringLiteral("ShowMenuTax"), false);
  InitGrid();
  // A space parts the tab from the shop in the caption.
  SetAddCaption(QLatin1Char(' ') + FTabsMain->tabText(FTabsMain->currentIndex()));
  UpdateCaption();
  const TMenuTotalQuery query = Query();
  const TMenuTotals totals = LoadMenuTotals(Database(), query);
  FillRows(LoadMenuTotalRows(Database(), query), totals);
}

void TTechTotalForm::FillRows(const TQueryResult& ARows, const TMenuTotals& ATotals) {
  const int tab = GetTabKind();
  const int count = ARows.RecordCount();
  FGrid->SetRowCount(count + 2);
  const int keyIndex = 0;
  const int name = ARows.FieldIndex(QStringLiteral("name"));
  const int cnt = ARows.FieldIndex(QStringLiteral("cnt"));
  const int menuCnt = ARows.FieldIndex(QStringLiteral("menuCnt"));
  const int sales = ARows.FieldIndex(QStringLiteral("sales"));
  const int perSales = ARows.FieldIndex(QStringLiteral("perSales"));
  const int cate = ARows.FieldIndex(QStringLiteral("cate"));
  const int taxRate = ARows.FieldIndex(QStringLiteral("taxRate"));
  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    const bool keyed = !ARows.IsNull(i, keyIndex);
    const QString key = ARows.Text(i, keyIndex);
    const qint64 customers = ARows.Int64(i, cnt);
    FGrid->SetCells(0, row, key);
    FGrid->SetCells(1, row, ARows.Text(i, name));
    FGrid->SetCells(2, row, FormatFloat(QStringLiteral(",0"), double(customers)));
    FGrid->SetCells(3, row, FormatFloat(QStringLiteral(",0"), double(ARows.Int64(i, sales))));
    FGrid->SetCells(4, row, FormatFloat(QStringLiteral(",0.#"), ARows.Double(i, menuCnt)));
    FGrid->SetCells(5, row,
                    customers < 1 || !keyed
                        ? QStringLiteral("-")
                        : FormatFloat(QStringLiteral(",0"), ARows.Double(i, perSales)));
    FGrid->SetCells(
        6, row,
        ATotals.Count < 1 || !keyed
            ? QStringLiteral("-")
            : FormatFloat(QStringLiteral("0.#%"), double(customers) / double(ATotals.Count) * 100));
    FGrid->SetCells(7, row,
                    tab == mttAggregate  ? FindAggregateMemo(key)
                    : tab == mttCategory ? FindCategoryMemo(key)
                                         : FindCategoryName(ARows.Text(i, cate)));
    if (FGrid->ColCount() > 8)
      FGrid->SetCells(8, row, FormatFloat(QStringLiteral("0%"), ARows.Double(i, taxRate) * 100));
  }
  const int last = count + 1;
  FGrid->SetCells(1, last, QStringLiteral("合計"));
  FGrid->SetCells(2, last, FormatFloat(QStringLiteral(",0"), double(ATotals.Count)));
  FGrid->SetCells(3, last, FormatFloat(QStringLiteral(",0"), double(ATotals.Sales)));
  FGrid->SetCells(4, last, FormatFloat(QStringLiteral(",0.#"), ATotals.Menus));
}

void TTechTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    RankingSortHeader(ACol, FSortCol, FSortDesc, palette(), AParam);
    return;
  }
  if (ACol == 0 && !FGrid->Cells(0, ARow).isEmpty()) {
    AParam.DrawStyle = cdsImage;
    if (ResourceModule())
      AParam.ImageIndex = ResourceModule()->ImageIndex(MenuKindImage(FMenuKind), 18);
  }
  if (ACol >= 2 && ACol <= 6) AParam.Alignment = taRightJustify;
}

void TTechTotalForm::GridFixedClick(int ACol, int ARow) {
  if (RankingHeaderClick(ACol, ARow, FGrid->ColCount(), FSortCol, FSortDesc)) DoRefreshData();
}

void TTechTotalForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  if (AText.isEmpty()) return;
  const int tab = GetTabKind();
  const QString type = tab == mttAggregate  ? QStringLiteral("AGGREGATE")
                       : tab == mttCategory ? QStringLiteral("CATEGORY")
                                            : QStringLiteral("MENU");
  AText = FormatFloat(QStringLiteral("0"), GetIDFromKey(AText, type));
}

}  // namespace pelok
