/*
 * Shows one shop's slips of one day in two sortable grids, those still in progress above and those
 * past ssWorking below, with a bar of totals over the lower list. RefreshData is the hub: it loads
 * services, credits and slips, splits the rows between the two lists, rebuilds the headers and
 * fills the cells. That order matters, because the sales and customer key columns are placed by
 * the number of services. Actions find their slip through the key in the slcState cell of
 * FCurrentGrid's current row. After a save they reload and select the slip by key again, while a
 * plain state change just patches the row in memory.
 */
#include "ui/front/frontform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/frontscreensettings.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "lib/textcompare.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/namededitors.h"
#include "ui/front/frontscreens.h"
#include "ui/front/slipeditor.h"
#include "ui/front/sliprowparts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the sales columns follow the kinds of sale the day has.
namespace pelok {

namespace {

// Each name serves both the test whether the screen can be opened and the opening itself, so the
// enabled state and the click refer to the same screen.
const QString SlipListScreen = QStringLiteral("TSlipListForm");
const QString ShopDayTotalScreen = QStringLiteral("TShopDayTotalForm");

// Orders two values: negative, 0 or positive.
template <class T>
int Order(const T& A, const T& B) {
  // Needs nothing but operator<; values of which neither is smaller count as equal. Order(3, 5)
  // gives -1, Order(5, 3) gives 1.
  return A < B ? -1 : B < A ? 1 : 0;
}

}  // namespace

TFrontForm::TFrontForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("FrontForm"));
  // A day screen from the start: a refresh may come before the first showing.
  Term().SetMode(tmDay);
  // Both menus are made empty here because AddActions adds entries to them without creating them.
  FPopupSlipTool = new QMenu(this);
  FPopupSlipTool->setObjectName(QStringLiteral("PopupSlipTool"));
  FPopupAddSlip = new QMenu(this);
  FPopupAddSlip->setObjectName(QStringLiteral("PopupAddSlip"));

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FSplitter = new QSplitter(Qt::Vertical, ClientArea());
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  // Dragging the splitter must not make one of the two lists vanish.
  FSplitter->setChildrenCollapsible(false);
  FPanelVisited = new QWidget(FSplitter);
  FPanelVisited->setObjectName(QStringLiteral("PanelVisited"));
  FPanelPaid = new QWidget(FSplitter);
  FPanelPaid->setObjectName(QStringLiteral("PanelPaid"));
  FSplitter->addWidget(FPanelVisited);
  FSplitter->addWidget(FPanelPaid);
  // Extra height goes to the paid list, at index 1; the visited list keeps its height when the
  // window grows.
  FSplitter->setStretchFactor(1, 1);
  layout->addWidget(FSplitter, 1);
  FPanelTotal = new QWidget(ClientArea());
  FPanelTotal->setObjectName(QStringLiteral("PanelTotal"));
  layout->addWidget(FPanelTotal);

  // The visited list starts sorted by visit time, the paid list by leave time. The visited grid
  // alone shows a selected row, which matches FCurrentGrid being set to it below.
  FVisitedGrid = NewSlipGrid(FPanelVisited, QStringLiteral("VisitedGrid"), slcVisitTime, true);
  FPaidGrid = NewSlipGrid(FPanelPaid, QStringLiteral("PaidGrid"), slcLeaveTime, false);

  auto* totalLayout = new QHBoxLayout(FPanelTotal);
  totalLayout->setContentsMargins(4, 2, 4, 2);
  FTotalGrid = new TExGrid(FPanelTotal);
  FTotalGrid->setObjectName(QStringLiteral("FrontForm_Total"));
  FTotalGrid->SetReadOnly(true);
  FTotalGrid->SetShowSelected(false);
  FTotalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTotalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without a resource module the grid simply gets no images.
  FTotalGrid->SetImages(ResourceModule() ? ResourceModule()->ImageLists(18) : nullptr);
  FTotalGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    TotalGridGetCellParam(ACol, ARow, AParam);
  };
  totalLayout->addWidget(FTotalGrid, 1);
  // Lets eventFilter see the bar's resizes, so the columns can be fitted again; with both scroll
  // bars off, a column outside the view could not be reached.
  FTotalGrid->installEventFilter(this);
  FButtonShowTotalDetail = new QPushButton(QStringLiteral("詳細..."), FPanelTotal);
  FButtonShowTotalDetail->setObjectName(QStringLiteral("ButtonShowTotalDetail"));
  connect(FButtonShowTotalDetail, &QPushButton::clicked, this,
          Guarded([this] { ButtonShowTotalDetailClick(); }));
  totalLayout->addWidget(FButtonShowTotalDetail);
  FCurrentGrid = FVisitedGrid;

  // The two check box members are handed over by address, so this has to run before LoadOptions,
  // SaveOptions or RefreshData uses them.
  FOptions = NewSlipListOptions(
      GroupOption(),
      {{&FCBoxShowTotal, QStringLiteral("CBoxShowTotal"), QStringLiteral("合計を表示する")},
       {&FCBoxShowReason, QStringLiteral("CBoxShowReason"), QStringLiteral("来店動機を表示する")}},
      {});

  SetAbilities(Abilities() | faAutoRefresh);
  // A closed front screen hears nothing more.
  SubscribeToDayListSlips(*this, [this](const QString& ASlipKey) {
    // The reload comes first, since SelectSlip can find a slip only once it has a row in one of
    // the grids.
    RefreshData();
    SelectSlip(ASlipKey, 1);
  });
}

TFrontForm::~TFrontForm() {
  // The widths are kept whatever the option says; a screen that never got its context (a
  // bare construction) has nowhere to keep them.
  if (HasContext() && Context().LocalSetting()) {
    // Saving the widths may throw, and an exception leaving a destructor would end the program, so
    // a failure here just loses the widths.
    try {
      StoreColumnWidths();
    } catch (...) {
    }
  }
}

TExGrid* TFrontForm::NewSlipGrid(QWidget* AParent, const QString& AName, int ASortCol,
                                 bool AShowSelected) {
  TExGrid* grid = NewSlipListGrid(AParent, AName, ASortCol);
  grid->SetShowSelected(AShowSelected);
  grid->OnClientClick = [this](TExGrid* Sender) { SetCurrentGrid(Sender); };
  // Guarded returns a wrapped callable; the trailing parentheses run it at once.
  grid->OnDblClick = [this](TExGrid*) { Guarded([this] { ActionEditExecute(); })(); };
  grid->OnCellClick = [this](TExGrid* Sender, int ACol, int ARow) {
    // The grid must be current before the click is handled: the popup this may open, and the
    // actions behind it, read their slip from FCurrentGrid.
    SetCurrentGrid(Sender);
    GridCellClick(Sender, ACol, ARow);
  };
  grid->OnFixedClick = [this](TExGrid* Sender, int ACol, int ARow) {
    GridFixedClick(Sender, ACol, ARow);
  };
  grid->OnGetCellParam = [this](TExGrid* Sender, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(Sender, ACol, ARow, AParam);
  };
  connect(grid, &QWidget::customContextMenuRequested, this,
          Guarded([this, grid](const QPoint& APos) {
            SetCurrentGrid(grid);
            EnableStateMenus(grid == FVisitedGrid);
            // A scroll area reports this position in its viewport's coordinates, so it is mapped
            // from the viewport and not from the grid.
            FPopupSlipTool->popup(grid->viewport()->mapToGlobal(APos));
          }));
  return grid;
}

void TFrontForm::AddActions() {
  // The table sets the action members through their addresses, so it has to come before the lines
  // that enable them or put them into menus.
  AddActionTable({
      {&FActionAdd, QStringLiteral("ActionAdd"), QStringLiteral("来店"),
       [this] { ActionAddExecute(); }, QStringLiteral("来店処理を行います")},
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }, QStringLiteral("選択している伝票を編集・精算します")},
      {&FActionCancel, QStringLiteral("ActionCancel"), QStringLiteral("取り消し"),
       [this] { ActionCancelExecute(); },
       QStringLiteral("選択している伝票を削除、または来店を取り消します")},
      {&FActionCustomerEdit, QStringLiteral("ActionCustomerEdit"), QStringLiteral("顧客編集"),
       [this] { ActionCustomerEditExecute(); },
       QStringLiteral("選択している顧客のデータを編集します")},
      {&FActionList, QStringLiteral("ActionList"), QStringLiteral("リスト表示"),
       [this] { ActionListExecute(); }, QStringLiteral("伝票の一覧を表示します")},
  });
  // Nothing is selected yet; GridCellClick turns these on when a row with a slip is chosen.
  for (QAction* action : {FActionEdit, FActionCancel, FActionCustomerEdit})
    action->setEnabled(false);

  FPopupSlipTool->addAction(FActionEdit);
  FPopupSlipTool->addAction(FActionCancel);
  FPopupSlipTool->addAction(FActionCustomerEdit);
  FPopupSlipTool->addSeparator();
  AddStateItems(FPopupSlipTool, FStateItems, [this](TSlipState AState) { StateMenuClick(AState); });
  // InitControls sets the icons of this menu by position, 0 for the visit and 1 for the claim, so
  // the order of the two entries must stay.
  QAction* visit = FPopupAddSlip->addAction(QStringLiteral("来店"));
  visit->setObjectName(QStringLiteral("popVisit"));
  connect(visit, &QAction::triggered, this, Guarded([this] { ActionAddExecute(); }));
  QAction* claim = FPopupAddSlip->addAction(QStringLiteral("クレーム来店"));
  claim->setObjectName(QStringLiteral("popClaim"));
  connect(claim, &QAction::triggered, this, Guarded([this] { PopClaimClick(); }));
  TCustomTotalizationForm::AddActions();
}

QAction* TFrontForm::StateMenuItem(TSlipState AState) const {
  // Each item carries its state as an int in its data. A state without an item gives nullptr,
  // which callers have to expect.
  for (QAction* item : FStateItems)
    if (item && item->data().toInt() == int(AState)) return item;
  return nullptr;
}

void TFrontForm::InitControls() {
  if (TLog* log = Context().LocalLog())
    log->AddDebug(QStringLiteral("TFrontForm.InitControls Start"));
  Term().SetMode(tmDay);
  // InitControls may run again on the same form. Sizes, icons and options belong to the first run,
  // otherwise a later one would undo the user's splitter position and option choices.
  const bool first = !FControlsMade;
  TCustomTotalizationForm::InitControls();
  if (TLog* log = Context().LocalLog())
    log->AddDebug(QStringLiteral("TFrontForm.InitControls End inherited"));
  SetTitle(QStringLiteral("フロント"));
  SetImageName(QStringLiteral("android-desktop"));
  SetEnabledExport(false);
  SetUnSelectedShopText(QString());
  SetUnSelectedStaffText(QString());
  SetStaffSelectType(tstNone);
  LabelInformation()->hide();
  if (first) {
    FControlsMade = true;
    FActionCancel->setIcon(NamedIcon(QStringLiteral("close")));
    FActionCustomerEdit->setIcon(NamedIcon(QStringLiteral("person")));
    FActionList->setIcon(NamedIcon(QStringLiteral("list29")));
    FPopupAddSlip->actions()[0]->setIcon(NamedIcon(SlipStateImageName(ssVisited)));
    FPopupAddSlip->actions()[1]->setIcon(NamedIcon(QStringLiteral("alert-circled")));
    if (QToolButton* button = FindToolButton(FActionAdd)) {
      button->setMenu(FPopupAddSlip);
      // A click on the button itself registers a normal visit; the arrow beside it opens the menu
      // with the claim visit.
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The totals bar: one row; the visited list takes a share of the display's height.
    FTotalGrid->SetFixedRows(0);
    FTotalGrid->SetFixedCols(0);
    FTotalGrid->SetRowCount(1);
    FTotalGrid->SetColCount(9);
    // As tall as the row or the detail button needs, whichever is taller (a larger font).
    FPanelTotal->setFixedHeight(
        std::max(FTotalGrid->DefaultRowHeight() + 4 + 4 + 4, FButtonShowTotalDetail->height() + 4));
    // Falls back to the primary screen, then to a height of 768, so the split below has a number
    // to work with even without a screen.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    const int top = FSplitter->mapTo(this, QPoint(0, 0)).y();
    // The height left under the splitter's top and above the totals bar is divided by 2.5. With a
    // screen of 1080, a top of 100 and a bar of 40 this gives 940 / 2.5 = 376; a result under 80
    // is raised to 80.
    const int visited =
        std::max(80, int(std::lround((screenHeight - top - FPanelTotal->height()) / 2.5)));
    // QSplitter spreads its real height according to these sizes, so they work as proportions if
    // they do not add up to it. The lower bound keeps the second size positive while the splitter
    // is still small.
    FSplitter->setSizes({visited, std::max(80, FSplitter->height() - visited)});
    // SaveOptions follows directly because it also applies the loaded choice to the totals bar by
    // showing or hiding it.
    LoadOptions();
    SaveOptions();
    // GridCellClick returns early while this box is off, and it is the place where the edit and
    // cancel actions are enabled.
    FOptions.ShowCustomerViewer->setChecked(true);
  }
  if (TLog* log = Context().LocalLog())
    log->AddDebug(QStringLiteral("TFrontForm.InitControls End"));
}

void TFrontForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TCustomIniFile& ini = LocalSetting();
  FClaimColor = ReadClaimTextColor(ini);
  FCreditColor = ReadCreditTextColor(ini);
  FOptions.LoadColors(ini);
  const TFrontSettings front = ReadFrontSettings(ini);
  FCBoxShowTotal->setChecked(front.ShowTotal);
  FCBoxShowReason->setChecked(front.ShowReason);
  FOptions.StoreGridColumnWidths->setChecked(front.StoreGridColumnWidths);
}

void TFrontForm::SaveOptions() {
  TCustomIniFile& ini = LocalSetting();
  FOptions.SaveColors(ini);
  FPanelTotal->setVisible(FCBoxShowTotal->isChecked());
  // A brace list is positional: the three values must stay in the order total, reason, column
  // widths that LoadOptions reads back by name.
  WriteFrontSettings(ini, {FCBoxShowTotal->isChecked(), FCBoxShowReason->isChecked(),
                           FOptions.StoreGridColumnWidths->isChecked()});
  TCustomTotalizationForm::SaveOptions();
}

void TFrontForm::RefreshForm() {
  FButtonShowTotalDetail->setEnabled(CanOpenFrontScreen(this, ShopDayTotalScreen));
  FActionList->setEnabled(CanOpenFrontScreen(this, SlipListScreen));
  // This can only switch the action off. Switching it on is left to GridCellClick, which also
  // checks that a customer editor is available.
  if (FCurrentGrid && GetSelectedSlipKey().isEmpty()) FActionCustomerEdit->setEnabled(false);
  TCustomTotalizationForm::RefreshForm();
}

void TFrontForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  // The inherited part runs on each tick, but the slips are reloaded only while this form is
  // active and shows today.
  if (!IsActive() || !SameDate(Term().Date(), Date())) return;
  // The key is read before the reload empties the grids. Selecting by key instead of by row also
  // follows a slip that has moved to the paid list or to another position in the meantime.
  const QString key = GetSelectedSlipKey();
  RefreshData();
  SelectSlip(key, 1);
}

// --- loading ---------------------------------------------------------------------------

TObjectList<TSlipListData>& TFrontForm::ListOf(const TExGrid* AGrid) {
  // Whatever is not the visited grid is taken for the paid one, so pass one of these two grids.
  return AGrid == FVisitedGrid ? FVisitedList : FPaidList;
}

TSlipListData* TFrontForm::RowData(const TExGrid* AGrid, int ARow) const {
  // Grid row n belongs to list entry n - 1, as row 0 is the header. The key comparison catches
  // moments when list and cells are out of step, such as a repaint after the lists were cleared
  // but before the cells are rewritten; the caller then gets nullptr instead of another slip's
  // data.
  const TObjectList<TSlipListData>& list = AGrid == FVisitedGrid ? FVisitedList : FPaidList;
  if (ARow < 1 || ARow > list.Count() || AGrid->Cells(slcState, ARow) != list[ARow - 1]->SlipKey)
    return nullptr;
  return list[ARow - 1];
}

void TFrontForm::StoreColumnWidths() {
  TCustomIniFile& ini = LocalSetting();
  for (TExGrid* grid : {FVisitedGrid, FPaidGrid})
    if (grid->ColCount() > 0) {
      const TSettingPlace widths = FrontGridColumnWidthsPlace(grid->objectName());
      SaveGridColWidths(grid, ini, widths.Section, widths.Key);
    }
}

void TFrontForm::RefreshData() {
  TLog* log = Context().LocalLog();
  auto debug = [log](const char* AStep) {
    if (log) log->AddDebug(QStringLiteral("TFrontForm.RefreshData ") + QLatin1String(AStep));
  };
  debug("Start");
  // The widths on screen are saved before the headers are rebuilt, because BuildGridHeader may
  // load them back from the settings. On the first load the grids hold no widths of the user's
  // yet, so saving then would overwrite the stored ones.
  if (!FFirstLoad) StoreColumnWidths();
  const bool firstLoad = FFirstLoad;
  FFirstLoad = false;
  TCustomTotalizationForm::RefreshData();
  debug("Step 1");
  TPelokDatabase& db = Database();
  const TShop* shop = GetShop(ShopKey());
  // Taken before LoadShopServices refills the list, for the comparison below.
  const int services = FServices.Count();
  LoadShopServices(db, shop, FServices);
  debug("Step 1.1");
  db.LoadMasters(QStringLiteral("CREDIT"), FCredits, 0);
  debug("Step 1.2");
  // A first load or a different number of services makes BuildGridHeader set its default widths,
  // since the later columns then sit elsewhere: going from 4 services to 5 moves FColSales by one.
  FServiceChanged = firstLoad || FServices.Count() != services;
  const TCustomIniFile& ini = LocalSetting();
  // Read again here so that colours changed in the settings show after the next refresh, not just
  // after LoadOptions.
  FClaimColor = ReadClaimTextColor(ini);
  FCreditColor = ReadCreditTextColor(ini);
  debug("Step 2");

  FVisitedList.Clear();
  FPaidList.Clear();
  TSlipListQuery query;
  query.ShopKey = ShopKey();
  query.Date = Term().Date();
  query.ServiceKeys = MasterKeys(FServices);
  TObjectList<TSlipListData> loaded{true};
  db.LoadSlipList(query, loaded);
  const bool showReason = FCBoxShowReason->isChecked();
  while (loaded.Count() > 0) {
    // ExtractAt passes ownership to the local pointer, which hands it on to one of the two lists
    // below. Rows not yet taken out stay owned by loaded and are freed with it if something
    // throws.
    std::unique_ptr<TSlipListData> row = loaded.ExtractAt(0);
    // The shop's name is filled in only for a customer of another shop; a shop that cannot be
    // found leaves it empty.
    if (row->CustomerShopKey != ShopKey()) {
      const TShop* customerShop = GetShop(row->CustomerShopKey);
      row->CustomerShop = customerShop ? customerShop->DisplayName() : QString();
    }
    for (TSlipListServiceData* service : row->Services) {
      // A staff key that cannot be resolved is cleared together with the name, so the column looks
      // unassigned and CompareRows sorts the row with those that have no staff.
      const TStaff* staff = service->StaffKey.isEmpty() ? nullptr : GetStaff(service->StaffKey);
      service->StaffKey = staff ? staff->Key() : QString();
      service->StaffName = staff ? staff->DisplayName() : QString();
    }
    // The reason is put in front of the memo in memory, for example "[reason] memo". The grid
    // shows this text and sorting by the memo column compares it, prefix included.
    if (showReason && !row->ReasonKey.isEmpty())
      row->MenuMemo = QLatin1Char('[') + db.GetMasterName(row->ReasonKey, QString()) +
                      QStringLiteral("] ") + row->MenuMemo;
    row->CustomerImages = CustomerParamsToIconIndexes(row->CustomerParams);
    (row->Status > ssWorking ? FPaidList : FVisitedList).Add(std::move(row));
  }
  debug("Step 3");
  // The headers must be finished before the rows: FillSlipGrid takes the sales positions from
  // FColSales and the service of each column from the header cell.
  BuildGridHeader(FVisitedGrid);
  BuildGridHeader(FPaidGrid);
  FillSlipGrid(FVisitedGrid);
  FillSlipGrid(FPaidGrid);
  FillTotalGrid();
  debug("End");
}

void TFrontForm::BuildGridHeader(TExGrid* AGrid) {
  AGrid->Clear(false);
  const int services = FServices.Count();
  // Both grids get the same layout, so one pair of members serves both. With 3 services the sales
  // start at FirstServiceColumn + 3, the six sales columns follow, and the key column is
  // FirstServiceColumn + 9.
  FColSales = FirstServiceColumn + services;
  FColCustomerKey = FColSales + 6;
  // The customer key lives in a column of its own past the visible ones, hidden.
  AGrid->SetColCount(FColCustomerKey + 1);
  AGrid->SetFixedRows(1);
  AGrid->SetFixedCols(1);
  BuildSlipListHeader(AGrid, FServices, FColAligns);
  const QStringList sales{QStringLiteral("技術売上"), QStringLiteral("店販売上"),
                          QStringLiteral("総売上"),   QStringLiteral("消費税額"),
                          QStringLiteral("支払方法"), QString()};
  for (int i = 0; i < sales.size(); ++i) {
    AGrid->SetCells(FColSales + i, 0, sales[i]);
    // The first four are amounts and stand to the right; payment method and memo keep the normal
    // alignment.
    if (i < 4) FColAligns.insert(FColSales + i, taRightJustify);
  }
  // Otherwise the columns are left as they are, so an ordinary refresh does not reset them.
  if (FServiceChanged) {
    AGrid->SetDefaultColWidth(80);
    AGrid->SetColWidths(slcState, 28);
    AGrid->SetColWidths(slcSlipID, 80);
    AGrid->SetColWidths(slcCustomerName, 120);
    for (int i = 0; i < services; ++i) AGrid->SetColWidths(FirstServiceColumn + i, 140);
    // A width of -1 hides a column. The visited list drops leave time, slip number and the five
    // sales and payment columns and shows the memo; the paid list drops the tax and the memo.
    if (AGrid == FVisitedGrid) {
      AGrid->SetColWidths(slcLeaveTime, -1);
      AGrid->SetColWidths(slcSlipID, -1);
      for (int i = 0; i <= 4; ++i) AGrid->SetColWidths(FColSales + i, -1);
      AGrid->SetColWidths(FColSales + 5, 220);
    } else {
      AGrid->SetColWidths(FColSales + 3, -1);
      AGrid->SetColWidths(FColSales + 5, -1);
    }
  }
  AGrid->SetColWidths(FColCustomerKey, -1);
  AGrid->SetRowCount(2);
  // Stored widths are loaded after the defaults so that they win.
  if (FOptions.StoreGridColumnWidths->isChecked()) {
    const TSettingPlace widths = FrontGridColumnWidthsPlace(AGrid->objectName());
    LoadGridColWidths(AGrid, LocalSetting(), widths.Section, widths.Key);
  }
  // A stored list from before may show the key column.
  AGrid->SetColWidths(FColCustomerKey, -1);
}

void TFrontForm::FillSlipGrid(TExGrid* AGrid) {
  TObjectList<TSlipListData>& list = ListOf(AGrid);
  const int current = AGrid->Row();
  // The list is sorted before any cell is written, because RowData relies on row n showing entry n
  // - 1.
  SortList(list);
  const bool withTax = TaxType() == ttInclude;
  // At least one row stays under the header, blank when there are no slips: 0 slips give 2 rows, 5
  // slips give 6. Its empty key is what the selection code treats as no slip.
  AGrid->SetRowCount(std::max(list.Count() + 1, 2));
  // The header row has to survive this call, since the loop below reads the service items from row
  // 0.
  AGrid->Clear(true);
  for (int i = 0; i < list.Count(); ++i) {
    const TSlipListData& data = *list[i];
    const int row = i + 1;
    FillSlipListRow(AGrid, row, data);
    for (int col = FirstServiceColumn; col < FColSales; ++col) {
      // The header cell carries the master item of its service, which is how a column is matched
      // to the slip's entry; a slip without that service leaves the cell blank.
      const auto* service = static_cast<const TMasterItem*>(AGrid->Objects(col, 0));
      const TSlipListServiceData* entry = service ? data.FindService(service->Key()) : nullptr;
      if (!entry) continue;
      AGrid->SetCells(col, row,
                      entry->StaffName + (entry->IsNamed ? QStringLiteral(" (指名)") : QString()));
    }
    auto value = [withTax](const TPrice& APrice) {
      return SlipAmount(withTax ? APrice.WithTax : APrice.WithoutTax);
    };
    AGrid->SetCells(FColSales, row, value(data.TechSales));
    AGrid->SetCells(FColSales + 1, row, value(data.ItemSales));
    AGrid->SetCells(FColSales + 2, row, value(data.TotalSales));
    const QString tax = SlipAmount(data.TotalSales.Tax);
    // In tax-included mode the amounts beside it already contain the tax, so it stands in
    // brackets: 1000 plus 100 tax appears as a total of 1100 with (100). Otherwise the total is
    // 1000 and the tax a plain 100.
    AGrid->SetCells(FColSales + 3, row, withTax ? QLatin1Char('(') + tax + QLatin1Char(')') : tax);
    AGrid->SetCells(FColSales + 4, row,
                    BuildPaymentText(data.PaymentTypes, data.creditKey, FCredits));
    AGrid->SetCells(FColSales + 5, row, data.MenuMemo);
    AGrid->SetCells(FColCustomerKey, row, data.CustomerKey);
  }
  // This restores the row number, not the slip. After a new sort another slip may be there, which
  // is why the reloading callers follow up with SelectSlip.
  if (current > 0 && current < AGrid->RowCount()) AGrid->SetRow(current);
}

void TFrontForm::FillTotalGrid() {
  TPrice tech, item, total;
  // Only paid slips count towards the totals; customers still in the shop are left out.
  for (const TSlipListData* data : FPaidList) {
    tech = tech + data->TechSales;
    item = item + data->ItemSales;
    total = total + data->TotalSales;
  }
  const TTaxType taxType = TaxType();
  auto value = [taxType](const TPrice& APrice) {
    return SlipAmount(taxType == ttInclude ? APrice.WithTax : APrice.WithoutTax);
  };
  FTotalGrid->SetColCount(9);
  FTotalGrid->SetRowCount(1);
  FTotalGrid->SetFixedRows(0);
  FTotalGrid->SetFixedCols(0);
  // Labels sit in the even columns, values in the odd ones and the tax note in column 8;
  // TotalGridGetCellParam colours the cells by this pattern. The head count is the number of paid
  // slips, so a customer with two slips counts twice.
  FTotalGrid->SetRows(
      0,
      {QStringLiteral("客数"), SlipAmount(FPaidList.Count()) + QStringLiteral("人"),
       QStringLiteral("技術売上"), value(tech), QStringLiteral("店販売上"), value(item),
       QStringLiteral("総売上"), value(total), QStringLiteral("※金額は") + TaxTypeToStr(taxType)});
  FitTotalColumns();
}

bool TFrontForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FTotalGrid && AEvent->type() == QEvent::Resize)
    RunGuarded([this] { FitTotalColumns(); });
  return TCustomTotalizationForm::eventFilter(AWatched, AEvent);
}

void TFrontForm::FitTotalColumns() {
  // At a larger font the row is wider than its room: the columns narrow toward their texts
  // rather than the row's end ("※金額は税別") going under the detail button.
  std::vector<int> widths(9, 66);
  // The wanted widths are eight times 66 plus 120 for the note, 648 in all, before fitting.
  widths[8] = 120;
  FTotalGrid->FitColumnsIntoView(widths);
}

// --- painting ------------------------------------------------------------------------------

void TFrontForm::GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
  const TSlipListData* data = ARow > 0 ? RowData(AGrid, ARow) : nullptr;
  if (!SlipListCellParam(AGrid, ACol, ARow, data, FColSales, FColAligns, AParam)) return;
  // A claim colours the text of the row's cells, credit just the payment cell. The claim is tested
  // first, so a claim slip paid by credit keeps the claim colour there too.
  if (data && data->IsClaim)
    AParam.TextColor = masteritem::ToQColor(FClaimColor);
  else if (data && ACol == FColSales + 4 && data->PaymentTypes.Contains(ptCredit))
    AParam.TextColor = masteritem::ToQColor(FCreditColor);
}

void TFrontForm::TotalGridGetCellParam(int ACol, int, TCellParam& AParam) {
  AParam.Alignment = taRightJustify;
  // Tested before the even columns, as 8 is even as well and would otherwise be painted like a
  // label.
  if (ACol == 8) {
    AParam.Alignment = taCenter;
    AParam.BackColor = Qt::white;
  } else if (ACol % 2 == 0) {
    AParam.BackColor = FTotalGrid->FixedRowColor().isValid() ? FTotalGrid->FixedRowColor()
                                                             : palette().color(QPalette::Button);
  }
}

// --- selection and sorting -------------------------------------------------------------------

QString TFrontForm::GetSelectedSlipKey() const {
  if (!FCurrentGrid) return QString();
  const int row = FCurrentGrid->Row();
  // The header row gives no key, and neither does the blank row of an empty list.
  return row > 0 && row < FCurrentGrid->RowCount() ? FCurrentGrid->Cells(slcState, row) : QString();
}

QString TFrontForm::GetSelectedCustomerKey() const {
  if (!FCurrentGrid) return QString();
  const int row = FCurrentGrid->Row();
  return row > 0 && row < FCurrentGrid->RowCount() ? FCurrentGrid->Cells(FColCustomerKey, row)
                                                   : QString();
}

void TFrontForm::SetCurrentGrid(TExGrid* AGrid) {
  if (FCurrentGrid == AGrid) return;
  // The selection moves from the old grid to the new one, so the user sees a single selected row
  // across both lists, the one the actions work on.
  if (FCurrentGrid) FCurrentGrid->SetShowSelected(false);
  FCurrentGrid = AGrid;
  if (FCurrentGrid) FCurrentGrid->SetShowSelected(true);
}

int TFrontForm::FindSlipRow(const TExGrid* AGrid, const QString& ASlipKey) {
  // Starts below the header. An empty key would match the blank row of an empty list, so
  // SelectSlip turns it away beforehand.
  for (int row = 1; row < AGrid->RowCount(); ++row)
    if (AGrid->Cells(slcState, row) == ASlipKey) return row;
  return -1;
}

// AMode is handed to GridCellClick in place of a column: 1 selects like an ordinary click, -1
// marks the customer message as coming after an edit. A slip found in neither grid leaves the
// selection as it was.
void TFrontForm::SelectSlip(const QString& ASlipKey, int AMode) {
  if (ASlipKey.isEmpty()) return;
  for (TExGrid* grid : {FVisitedGrid, FPaidGrid}) {
    const int row = FindSlipRow(grid, ASlipKey);
    if (row < 0) continue;
    grid->SetRow(row);
    SetCurrentGrid(grid);
    GridCellClick(grid, AMode, row);
    return;
  }
}

void TFrontForm::GridCellClick(TExGrid* AGrid, int ACol, int ARow) {
  if (!FOptions.ShowCustomerViewer->isChecked()) return;
  const QString slipKey = AGrid->Cells(slcState, ARow);
  const QString customerKey = AGrid->Cells(FColCustomerKey, ARow);
  TMessageManager& messages = TMessageManager::DefaultManager();
  if (!customerKey.isEmpty())
    messages.SendMessage(static_cast<const void*>(this),
                         TCustomerMessageData{ShopKey(), customerKey, ACol < 0 ? 1 : 0});
  // The header and the blank row have no slip, so clicking there switches the actions off and
  // sends no slip message.
  const bool hasSlip = ARow > 0 && !slipKey.isEmpty();
  FActionEdit->setEnabled(hasSlip);
  FActionCancel->setEnabled(hasSlip);
  // The customer editor belongs to the customer screens; until they register it the action
  // stays off.
  FActionCustomerEdit->setEnabled(hasSlip && CustomerEditorAvailable());
  if (!hasSlip) return;
  TSlipMessageData message;
  message.MessageKind = smkUpdated;
  message.ShopKey = ShopKey();
  message.SlipKey = slipKey;
  message.Date = Term().Date();
  message.CustomerKey = customerKey;
  message.CustomerName = AGrid->Cells(slcCustomerName, ARow);
  messages.SendMessage(static_cast<const void*>(this), message);
  // A click on the state cell opens the menu just under that cell, after the actions in it have
  // been enabled for this row.
  if (ACol == slcState) {
    EnableStateMenus(AGrid == FVisitedGrid);
    const QRect cell = AGrid->CellRect(ACol, ARow);
    FPopupSlipTool->popup(AGrid->viewport()->mapToGlobal(cell.bottomLeft()));
  }
}

void TFrontForm::EnableStateMenus(bool AEnabled) {
  // Both grids share one popup menu, so its state entries are set each time before it opens: on
  // for the visited list, off for the paid one.
  for (QAction* item : FStateItems) item->setEnabled(AEnabled);
}

void TFrontForm::GridFixedClick(TExGrid* AGrid, int ACol, int ARow) {
  if (ARow != 0) return;
  // Compared before SetSortCol changes the column; afterwards each click would look like a second
  // click on the same column and reverse the order.
  if (ACol == AGrid->SortCol()) AGrid->SetSortDesc(!AGrid->SortDesc());
  AGrid->SetSortCol(ACol);
  // Sorts and rewrites the rows already loaded, without asking the database.
  FillSlipGrid(AGrid);
  AGrid->viewport()->update();
}

int TFrontForm::CompareRows(const TExGrid* AGrid, const TSlipListData& A,
                            const TSlipListData& B) const {
  // Gives the ascending order; SortList reverses it for a descending sort. Amounts are compared
  // with or without tax just as they are shown.
  const int col = AGrid->SortCol();
  const bool withTax = TaxType() == ttInclude;
  auto amount = [withTax](const TPrice& APrice) {
    return withTax ? APrice.WithTax : APrice.WithoutTax;
  };
  switch (col) {
    case slcState:
      return Order(int(A.Status), int(B.Status));
    case slcVisitTime:
      return Order(int(A.VisitTime), int(B.VisitTime));
    case slcLeaveTime:
      // A leave after midnight comes after the evening's leaves.
      return Order(WorkingDayMinutes(A.LeaveTime), WorkingDayMinutes(B.LeaveTime));
    case slcSlipID:
      return Order(A.SlipID, B.SlipID);
    case slcCustomerCode:
      // Codes are compared as numbers, so 9 comes before 10. An empty or non-numeric code converts
      // to 0.
      return Order(A.CustomerCode.toLongLong(), B.CustomerCode.toLongLong());
    case slcCustomerName:
      return A.CustomerName.compare(B.CustomerName);
    case slcMarks:
      // Marks have no order; the stable sort leaves the rows as they stood.
      return 0;
    default:
      break;
  }
  if (col >= FirstServiceColumn && col < FColSales) {
    const auto* service = static_cast<const TMasterItem*>(AGrid->Objects(col, 0));
    if (!service) return 0;
    const TSlipListServiceData* a = A.FindService(service->Key());
    const TSlipListServiceData* b = B.FindService(service->Key());
    // A row without the service's staff sorts before one with it; two without are equal.
    const bool hasA = a && !a->StaffName.isEmpty();
    const bool hasB = b && !b->StaffName.isEmpty();
    if (hasA && hasB) return a->StaffName.compare(b->StaffName);
    return Order(int(hasA), int(hasB));
  }
  // The sales columns move with the number of services, so they cannot be case labels in the
  // switch above.
  if (col == FColSales) return Order(amount(A.TechSales), amount(B.TechSales));
  if (col == FColSales + 1) return Order(amount(A.ItemSales), amount(B.ItemSales));
  if (col == FColSales + 2) return Order(amount(A.TotalSales), amount(B.TotalSales));
  if (col == FColSales + 3) return Order(A.TotalSales.Tax, B.TotalSales.Tax);
  if (col == FColSales + 4)
    return PaymentTypesToStr(A.PaymentTypes).compare(PaymentTypesToStr(B.PaymentTypes));
  if (col == FColSales + 5) return A.MenuMemo.compare(B.MenuMemo);
  return 0;
}

void TFrontForm::SortList(TObjectList<TSlipListData>& AList) {
  // The list is recognised by its address, which means it must be one of the form's two lists and
  // not a copy.
  const TExGrid* grid = &AList == &FVisitedList ? FVisitedGrid : FPaidGrid;
  const bool desc = grid->SortDesc();
  std::vector<TSlipListData*> rows;
  rows.reserve(size_t(AList.Count()));
  for (TSlipListData* row : AList) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [&](const TSlipListData* A, const TSlipListData* B) {
    // Both directions use a strict comparison, so equal rows yield false as the sort requires, and
    // they keep their relative order when descending too.
    const int result = CompareRows(grid, *A, *B);
    return desc ? result > 0 : result < 0;
  });
  // With ownership on, Clear would delete the rows that are about to be added back in their new
  // order. It is switched on again at the end so that the list frees them later.
  AList.SetOwnsObjects(false);
  AList.Clear();
  for (TSlipListData* row : rows) AList.Add(row);
  AList.SetOwnsObjects(true);
}

// --- messages ------------------------------------------------------------------------------

// --- actions -------------------------------------------------------------------------------

void TFrontForm::ActionAddExecute() {
  RegisterVisit(false);
}

void TFrontForm::PopClaimClick() {
  RegisterVisit(true);
}

void TFrontForm::RegisterVisit(bool AClaim) {
  // The editor works on this local slip, which therefore has to live until the run and the save
  // are over.
  TSlip slip;
  slip.SetDate(Term().Date());
  slip.SetShop(GetShop(ShopKey()));
  if (AClaim) slip.SetIsClaim(true);
  TSlipEditor& editor = AClaim ? GetClaimSlipEditor() : GetSlipEditor();
  editor.SetSlip(&slip);
  // A question answered with cancel closes the editor and stores nothing, as before a save.
  bool saved = false;
  if (!editor.ExecuteSaving([&] {
        // The date question comes first because it may change the slip to today, and the duplicate
        // check looks for slips on the slip's date. A claim visit skips the duplicate question.
        saved = ConfirmVisitDate(slip) && (AClaim || ConfirmDuplicateVisit(slip));
        if (saved) SaveSlipOfRun(Database(), slip, editor.CustomerModified());
      }) ||
      !saved)
    return;
  // If the visit was moved to today while the screen shows another day, the slip is not among the
  // reloaded rows and SelectSlip does nothing.
  RefreshData();
  SelectSlip(slip.Key(), 1);
}

bool TFrontForm::ConfirmVisitDate(TSlip& ASlip) {
  if (SameDate(ASlip.Date(), Date())) return true;
  switch (MessageDlg(
      QStringLiteral("来店しようとしている日付は今日ではありません。\r\n今日の日付で来店しますか？"
                     "\r\n「はい」を押すと今日の来店として保存します。\r\n「いいえ」を押すとフロン"
                     "トまたは伝票で指定された日付で保存します。\r\n「キャンセル」を押すと処理を中"
                     "断します。"),
      mtWarning, mbYes | mbNo | mbCancel)) {
    case mrYes:
      // Changes the caller's slip itself, so the duplicate check and the save that follow use
      // today. Closing the box counts as cancel.
      ASlip.SetDate(Date());
      return true;
    case mrNo:
      return true;
    default:
      return false;
  }
}

bool TFrontForm::ConfirmDuplicateVisit(const TSlip& ASlip) {
  // A walk-in is never asked; nor a customer without a key, whose "other slips" would be
  // every slip without a customer.
  if (ASlip.Customer().CustomerType() == ctFree || ASlip.Customer().Key().isEmpty()) return true;
  // The result can include slips from other shops, so those lines get the shop's name added.
  const QList<TCustomerDaySlip> slips =
      Database().LoadCustomerDaySlips(ASlip.Customer().Key(), ASlip.Date());
  if (slips.isEmpty()) return true;
  QStringList lines;
  for (const TCustomerDaySlip& slip : slips) {
    QString line = slip.Status > ssWorking
                       ? QStringLiteral("精算済 伝票番号 ") + QString::number(slip.SlipID)
                       : QStringLiteral("来店中");
    if (slip.ShopKey != ShopKey())
      line += QStringLiteral(" (") + FindShopName(slip.ShopKey) + QLatin1Char(')');
    lines << line;
  }
  // A single slip follows its date after a line break and a space; two or more are set off by a
  // blank line.
  const QString text =
      ASlip.Customer().Name() + QStringLiteral(" 様は既に登録済みです") +
      QStringLiteral("\r\n\r\n") + FormatDateTime(QStringLiteral("m月d日(ddd)"), ASlip.Date()) +
      QStringLiteral("\r\n") + (lines.size() >= 2 ? QStringLiteral("\r\n") : QStringLiteral(" ")) +
      lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
      QStringLiteral("追加しますか？");
  return MessageDlg(text, mtWarning, mbYes | mbNo) == mrYes;
}

void TFrontForm::ActionEditExecute() {
  const THourGlass hourGlass;
  const QString key = GetSelectedSlipKey();
  if (key.isEmpty()) return;
  TPelokDatabase& db = Database();
  // Loaded afresh instead of taken from the list row, so the editor starts from what is stored
  // now. If the slip can no longer be loaded, nothing happens.
  std::unique_ptr<TSlip> slip = db.LoadSlip(key);
  if (!slip) return;
  // The slip's own claim flag picks the editor, so a claim slip opens in the same one it was
  // registered with.
  TSlipEditor& editor = slip->IsClaim() ? GetClaimSlipEditor() : GetSlipEditor();
  editor.SetSlip(slip.get());
  if (!editor.ExecuteSaving([&] {
        // An OK without changes writes nothing and also skips the reload below.
        if (editor.Modified()) SaveSlipOfRun(db, *slip, editor.CustomerModified());
      }) ||
      !editor.Modified())
    return;
  RefreshData();
  // Passing -1 sets the flag in the customer message to 1 instead of 0, which tells this selection
  // apart from a plain click.
  SelectSlip(slip->Key(), -1);
}

void TFrontForm::ActionCancelExecute() {
  const QString key = GetSelectedSlipKey();
  if (key.isEmpty()) return;
  if (MessageDlg(
          QStringLiteral("選択した伝票を削除、または来店を取り消します。\r\nよろしいですか？"),
          mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteSlip(key, true);
  // No slip is selected afterwards by key, since the one that was chosen has just been removed.
  RefreshData();
}

void TFrontForm::ActionCustomerEditExecute() {
  const QString key = GetSelectedCustomerKey();
  if (key.isEmpty()) throw EApplicationError(QStringLiteral("顧客が指定されていません"));
  // The slips are reloaded only when the editor reports a change, as the rows show the customer's
  // name and code.
  if (EditSlipCustomer(Database(), key, GetSelectedSlipKey(), Context().ApplicationLog()))
    RefreshData();
}

void TFrontForm::ActionListExecute() {
  // Copied into the callback by value, so the callback does not depend on this form while the
  // other screen opens.
  const QString shopKey = ShopKey();
  if (!OpenFrontScreen(this, SlipListScreen, [shopKey](TBaseChildForm* AForm) {
        if (auto* list = dynamic_cast<TCustomTotalizationForm*>(AForm)) list->SetShopKey(shopKey);
      }))
    return;
  // Sent after the screen has been opened; a list created just now could not have received it
  // earlier.
  SendDateMessage(Term().Date());
}

void TFrontForm::ButtonShowTotalDetailClick() {
  OpenFrontScreen(this, ShopDayTotalScreen);
}

void TFrontForm::StateMenuClick(TSlipState AState) {
  const QString key = GetSelectedSlipKey();
  if (key.isEmpty() || !FCurrentGrid) return;
  // Paying is not a plain change of state: the slip goes through the editor, where it is settled
  // and saved.
  if (AState == ssPaid) {
    ActionEditExecute();
    return;
  }
  Database().UpdateSlipState(key, AState);
  // The loaded row is updated along with the database so that the repaint shows the new state
  // without a reload. The row keeps its place in the list until the next refresh or sort, and if
  // RowData finds no match nothing is patched.
  if (TSlipListData* data = RowData(FCurrentGrid, FCurrentGrid->Row())) data->Status = AState;
  FCurrentGrid->viewport()->update();
}

}  // namespace pelok
