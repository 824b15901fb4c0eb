/*
 * Shows the slips of one shop and day in a sortable grid, from which they are added, edited,
 * deleted, restored or moved to another state. RefreshData is the main path: it loads services and
 * credits, rebuilds the columns, and LoadSlipList then queries FRows and fills the grid, with
 * FRows[n - 1] behind grid row n. One column per service makes the layout variable, so sorting and
 * painting count from FColSales, which BuildColumns sets. Handlers reach a slip through RowData,
 * and GridCellClick announces the selected slip and customer through TMessageManager.
 */
#include "ui/front/sliplistform.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/frontscreensettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/namededitors.h"
#include "ui/front/frontscreens.h"
#include "ui/front/slipeditor.h"
#include "ui/front/sliprowparts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {}  // namespace

// Makes the grid and the option boxes at once, since a refresh needs both. The state buttons wait
// for InitControls, and the grid gets its columns from BuildGridHeader with the first refresh.
TSlipListForm::TSlipListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("SlipListForm"));
  // A day screen from the start: a refresh may come before the first showing.
  Term().SetMode(tmDay);
  FPopupSlipTool = new QMenu(this);
  FPopupSlipTool->setObjectName(QStringLiteral("PopupSlipTool"));
  connect(FPopupSlipTool, &QMenu::aboutToShow, this, Guarded([this] { PopupSlipToolPopup(); }));

  FSlipGrid = NewSlipListGrid(ClientArea(), QStringLiteral("SlipListForm_Slip"), slcLeaveTime);
  FSlipGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FSlipGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { GridCellClick(ACol, ARow); };
  FSlipGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) { GridFixedClick(ACol, ARow); };
  FSlipGrid->OnSaveToCSV = [this](TExGrid*, int ACol, int ARow, QString& AText) {
    SlipGridSaveToCSV(ACol, ARow, AText);
  };
  // OnDblClick is a plain callback, not a Qt signal, so the guarded function is made and called on
  // the spot by the trailing parentheses.
  FSlipGrid->OnDblClick = [this](TExGrid*) { Guarded([this] { ActionEditExecute(); })(); };
  connect(FSlipGrid, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) {
            FPopupSlipTool->popup(FSlipGrid->viewport()->mapToGlobal(APos));
          }));
  SetPrintGrid(FSlipGrid);

  FOptions = NewSlipListOptions(GroupOption(), {},
                                {{&FCBoxShowDeleted, QStringLiteral("CBoxShowDeleted"),
                                  QStringLiteral("削除済みも表示する")}});

  SetAbilities(Abilities() | faAutoRefresh);
  // When a slip of this day list is reported, the list is reloaded and that slip selected. If the
  // state filter or the shop keeps it out of the rows, SelectSlip finds nothing and the selection
  // stays where the reload left it.
  SubscribeToDayListSlips(*this, [this](const QString& ASlipKey) {
    RefreshData();
    SelectSlip(ASlipKey, 1);
  });
}

// Stores the column count together with the widths, because BuildGridHeader takes the widths back
// only when the count still fits. Without a context or local settings there is nowhere to write,
// so nothing is done.
TSlipListForm::~TSlipListForm() {
  if (!HasContext() || !Context().LocalSetting()) return;
  // An exception leaving a destructor would end the program, so a failed save is dropped and only
  // the widths are lost.
  try {
    TCustomIniFile& ini = LocalSetting();
    TSlipListSettings columns;
    columns.ColumnCount = FSlipGrid->ColCount();
    WriteSlipListColumnCount(ini, columns);
    const TSettingPlace widths = SlipListColumnWidthsPlace();
    SaveGridColWidths(FSlipGrid, ini, widths.Section, widths.Key);
  } catch (...) {
  }
}

void TSlipListForm::AddActions() {
  AddActionTable(
      EditActionRows(
          {&FActionAdd, [this] { ActionAddExecute(); }, QStringLiteral("新しい伝票を追加します")},
          {&FActionEdit, [this] { ActionEditExecute(); },
           QStringLiteral("選択している伝票を編集します")},
          {&FActionDel, [this] { ActionDelExecute(); },
           QStringLiteral("選択している伝票を削除します")}),
      {
          {&FActionCustomerEdit, QStringLiteral("ActionCustomerEdit"), QStringLiteral("顧客編集"),
           [this] { ActionCustomerEditExecute(); }, QStringLiteral("顧客データの編集を行います")},
      });
  // Nothing is selected yet; GridCellClick enables these once a row with a slip is chosen.
  for (QAction* action : {FActionEdit, FActionDel, FActionCustomerEdit}) action->setEnabled(false);

  AddStateItems(FPopupSlipTool, FStateItems, [this](TSlipState AState) { StateMenuClick(AState); });
  FPopupSlipTool->addSeparator();
  FPopClaimVisit = FPopupSlipTool->addAction(QStringLiteral("クレームで来店"));
  FPopClaimVisit->setObjectName(QStringLiteral("popClaimVisit"));
  FPopClaimVisit->setToolTip(QStringLiteral("この伝票の顧客を今日の日付でクレーム来店します"));
  connect(FPopClaimVisit, &QAction::triggered, this, Guarded([this] { PopClaimVisitClick(); }));
  TCustomTotalizationForm::AddActions();
}

// Finds the button by the state property that InitControls sets. The result is null for a state
// that cannot be selected, and for all states before the buttons are made.
QToolButton* TSlipListForm::StateButton(TSlipState AState) const {
  for (QToolButton* button : FStateButtons)
    if (button->property("state").toInt() == int(AState)) return button;
  return nullptr;
}

// Can run more than once: the mode, title and shop settings are applied again on each call, while
// the controls below the test on first are made a single time.
void TSlipListForm::InitControls() {
  Term().SetMode(tmDay);
  const bool first = !FControlsMade;
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("伝票一覧"));
  SetImageName(QStringLiteral("document"));
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  if (!first) return;
  FControlsMade = true;
  FActionCustomerEdit->setIcon(NamedIcon(QStringLiteral("person")));
  FPopClaimVisit->setIcon(NamedIcon(QStringLiteral("alert-circled")));

  // The state filter: a toggle button per selectable state, right of the refresh button.
  FStatusSelector = new QWidget(PanelTermSelector());
  FStatusSelector->setObjectName(QStringLiteral("StatusSelector"));
  auto* bar = new QHBoxLayout(FStatusSelector);
  bar->setContentsMargins(0, 0, 0, 2);
  bar->setSpacing(0);
  for (int state = 0; state < SlipStateCount; ++state) {
    if (!FSelectableStates.Contains(TSlipState(state))) continue;
    auto* button = new QToolButton(FStatusSelector);
    button->setText(GetSlipStateCaption(TSlipState(state)));
    button->setIcon(NamedIcon(SlipStateImageName(TSlipState(state))));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(true);
    // The buttons start out in step with FVisibleStates. Setting the check from code does not emit
    // clicked, so it would not start a reload through StateButtonClick.
    button->setChecked(FVisibleStates.Contains(TSlipState(state)));
    button->setProperty("state", state);
    button->setFixedSize(80, ButtonRefresh()->height());
    connect(button, &QToolButton::clicked, this,
            Guarded([this, button] { StateButtonClick(button); }));
    bar->addWidget(button);
    FStateButtons << button;
  }
  bar->addStretch();
  // Room for one button more than there are, plus a margin: 4 buttons give 5 * 80 + 16 = 416
  // pixels.
  FStatusSelector->setFixedSize((int(FStateButtons.size()) + 1) * 80 + 16,
                                ButtonRefresh()->height() + 2);
  FStatusSelector->move(ButtonRefresh()->geometry().right() + 5, ButtonRefresh()->y());
  FStatusSelector->show();
  FOptions.ShowCustomerViewer->setChecked(true);
}

void TSlipListForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TCustomIniFile& ini = LocalSetting();
  FOptions.LoadColors(ini);
  // Only the two check boxes are filled from these settings; the stored column count is read in
  // BuildGridHeader, where it can be compared with the grid.
  const TSlipListSettings options = ReadSlipListSettings(ini, 0);
  FCBoxShowDeleted->setChecked(options.ShowDeleted);
  FOptions.StoreGridColumnWidths->setChecked(options.StoreGridColumnWidths);
}

void TSlipListForm::SaveOptions() {
  TCustomIniFile& ini = LocalSetting();
  FOptions.SaveColors(ini);
  TSlipListSettings options;
  options.ShowDeleted = FCBoxShowDeleted->isChecked();
  options.StoreGridColumnWidths = FOptions.StoreGridColumnWidths->isChecked();
  WriteSlipListOptions(ini, options);
  // Switching the option off also removes the widths stored so far.
  if (!FOptions.StoreGridColumnWidths->isChecked()) {
    const TSettingPlace widths = SlipListColumnWidthsPlace();
    ini.DeleteKey(widths.Section, widths.Key);
  }
  BuildGridHeader();
  TCustomTotalizationForm::SaveOptions();
}

// Reloads on each call, even when the set of states has not changed.
void TSlipListForm::SetVisibleStates(TSlipStates AValue) {
  FVisibleStates = AValue;
  RefreshData();
}

// Qt has already toggled the button when clicked arrives, so isChecked gives the new state. Only
// this one state is added to or taken from the current set; the other filters stay.
void TSlipListForm::StateButtonClick(QToolButton* AButton) {
  const auto state = TSlipState(AButton->property("state").toInt());
  TSlipStates states = FVisibleStates;
  if (AButton->isChecked())
    states.Include(state);
  else
    states = states - TSlipStates{state};
  SetVisibleStates(states);
}

// Reloads only while the form is active and shows today. The slip is selected again by its key,
// since new or re-sorted slips can move it to another row and LoadSlipList restores only the row
// number.
void TSlipListForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  if (!IsActive() || !SameDate(Term().Date(), Date())) return;
  const QString key = GetSelectedSlipKey();
  DoRefreshData();
  SelectSlip(key, 1);
}

// --- loading ---------------------------------------------------------------------------

void TSlipListForm::RefreshData() {
  // The order matters: the columns are built from FServices, and the rows can be filled only once
  // the columns exist. The services are therefore loaded before BuildGridHeader, and LoadSlipList
  // comes last.
  TCustomTotalizationForm::RefreshData();
  const int services = FServices.Count();
  LoadShopServices(Database(), GetShop(ShopKey()), FServices);
  Database().LoadMasters(QStringLiteral("CREDIT"), FCredits, 0);
  // Only the number of services is compared, so a renamed service keeps its width. The flag stays
  // set until BuildGridHeader has applied the default widths.
  FServiceChanged = FServiceChanged || FServices.Count() != services;
  ApplyColors();
  BuildGridHeader();
  LoadSlipList();
}

void TSlipListForm::ApplyColors() {
  FClaimColor = ButtonColor(FOptions.ClaimColor);
  FCreditColor = ButtonColor(FOptions.CreditColor);
}

// The order of the Add calls is a contract. After the fixed columns come the services, up to
// FColSales; from there the offsets are 1 item sales, 2 slip discount, 3 subtotal, 4 tax, 5 grand
// total, 6 payment and 7 customer key. SortOrder, BuildGridHeader and GridGetCellParam use these
// offsets as numbers, so a column added in between means changing them as well.
void TSlipListForm::BuildColumns() {
  using TRow = TSlipListData;
  FColumns = TColumnTable<TRow>();
  AddSlipListColumns(FColumns);
  // The text function copies the service key, but HeaderObject points to the service itself, so
  // the columns have to be rebuilt after FServices is loaded again, as RefreshData does.
  for (TMasterItem* service : FServices)
    FColumns.Add({.Caption = service->Name(),
                  .Text =
                      [this, key = service->Key()](const TRow& A) {
                        // No entry or no staff for the service leaves the cell blank. A staff key
                        // that can no longer be resolved is shown as it is, so the assignment
                        // stays visible.
                        const TSlipListServiceData* entry = A.FindService(key);
                        if (!entry || entry->StaffKey.isEmpty()) return QString();
                        const TStaff* staff = GetStaff(entry->StaffKey);
                        return staff ? staff->DisplayName() : entry->StaffKey;
                      },
                  .HeaderObject = service});
  // Turns a price field of the row into a text function. The tax type is read each time a text is
  // made: a price of 10000 with 1000 tax shows as 11000 when tax is included and as 10000
  // otherwise.
  const auto amount = [this](TPrice TRow::*APrice) {
    return [this, APrice](const TRow& A) {
      const TPrice& price = A.*APrice;
      return SlipAmount(TaxType() == ttInclude ? price.WithTax : price.WithoutTax);
    };
  };
  const auto money = [](const QString& ACaption, TColumnTable<TRow>::TTextFunc AText) {
    return TColumnTable<TRow>::TColumn{
        .Caption = ACaption, .Alignment = taRightJustify, .Text = std::move(AText)};
  };
  FColSales = FColumns.Add(money(QStringLiteral("技術売上"), amount(&TRow::TechSales)));
  FColumns.Add(money(QStringLiteral("店販売上"), amount(&TRow::ItemSales)));
  FColSlipOff = FColumns.Add(
      money(QStringLiteral("伝票値引"), [](const TRow& A) { return SlipAmount(A.SlipOff); }));
  FColumns.Add(money(QStringLiteral("小計"), amount(&TRow::TotalSales)));
  FColumns.Add(money(QStringLiteral("消費税"), [this](const TRow& A) {
    // Brackets mark a tax that the other amounts already contain, so that it is not added a second
    // time when reading the row.
    const QString tax = SlipAmount(A.TotalSales.Tax);
    return TaxType() == ttInclude ? QLatin1Char('(') + tax + QLatin1Char(')') : tax;
  }));
  FColumns.Add(money(QStringLiteral("総売上"),
                     [](const TRow& A) { return SlipAmount(A.TotalSales.WithTax); }));
  FColumns.Add({.Caption = QStringLiteral("支払方法"), .Text = [this](const TRow& A) {
                  return BuildPaymentText(A.PaymentTypes, A.creditKey, FCredits);
                }});
  // The customer key, hidden.
  FColCustomerKey = FColumns.Add({.Text = [](const TRow& A) { return A.CustomerKey; }});
}

// The widths the user set survive a refresh: the table writes only the header.
void TSlipListForm::BuildGridHeader() {
  // Widths are applied in layers: defaults, then the stored ones, then the hidden customer key. A
  // later step overrides an earlier one, so the sequence must be kept.
  FSlipGrid->Clear(false);
  BuildColumns();
  FColumns.SetupHeader(*FSlipGrid);
  FSlipGrid->SetFixedCols(1);
  // With another number of services the columns after them move, and widths set for the old
  // positions would land on the wrong columns; the defaults are then applied afresh.
  if (FServiceChanged) {
    FServiceChanged = false;
    FSlipGrid->SetDefaultColWidth(80);
    FSlipGrid->SetColWidths(slcState, 28);
    FSlipGrid->SetColWidths(slcCustomerCode, 80);
    FSlipGrid->SetColWidths(FirstServiceColumn, 120);
    for (int col = FirstServiceColumn; col < FColSales; ++col) FSlipGrid->SetColWidths(col, 140);
  }
  // A width of -1 hides the column. With tax included, the subtotal shows the same amount as the
  // grand total two columns further on.
  FSlipGrid->SetColWidths(FColSales + 3, TaxType() == ttInclude ? -1 : 80);
  const TCustomIniFile& ini = LocalSetting();
  // Stored widths go by position, so they are used only if the grid has as many columns as when
  // they were saved.
  if (FOptions.StoreGridColumnWidths->isChecked() &&
      ReadSlipListSettings(ini, FColSales + 7).ColumnCount == FSlipGrid->ColCount()) {
    const TSettingPlace widths = SlipListColumnWidthsPlace();
    LoadGridColWidths(FSlipGrid, ini, widths.Section, widths.Key);
  }
  // Comes after the stored widths, which cover this column too and could otherwise bring the key
  // into view.
  FSlipGrid->SetColWidths(FColCustomerKey, -1);
  // The header and one blank row, until LoadSlipList fills the grid.
  FSlipGrid->SetRowCount(2);
}

// Translates the clicked column into an order for the query. The service and amount columns have
// no fixed index, so they are compared with the FColSales of the last BuildColumns. A column
// without an order of its own, such as the slip discount at FColSales + 2, gives sloNone.
TSlipListOrder TSlipListForm::SortOrder() const {
  const int col = FSlipGrid->SortCol();
  switch (col) {
    case slcState:
      return sloStatus;
    case slcVisitTime:
      return sloVisitTime;
    case slcLeaveTime:
      return sloLeaveTime;
    case slcSlipID:
      return sloSlipID;
    case slcCustomerCode:
      return sloCustomerCode;
    case slcCustomerName:
      return sloCustomerName;
    case slcMarks:
      return sloNone;
    default:
      break;
  }
  if (col >= FirstServiceColumn && col < FColSales) return sloStaff;
  if (col == FColSales) return sloTechSales;
  if (col == FColSales + 1) return sloItemSales;
  if (col == FColSales + 3) return sloTotalSales;
  if (col == FColSales + 4) return sloTotalSalesTax;
  if (col == FColSales + 6) return sloPaymentTypes;
  return sloNone;
}

// Asks the database for the rows under the present filter, order and tax type; the sorting is done
// by the query, not in the grid. It needs the columns of BuildGridHeader but does not rebuild
// them, so a click on a header can call it alone.
void TSlipListForm::LoadSlipList() {
  TSlipListQuery query;
  query.ShopKey = ShopKey();
  query.Date = Term().Date();
  query.ServiceKeys = MasterKeys(FServices);
  query.States = FVisibleStates;
  query.WithDeleted = FCBoxShowDeleted->isChecked();
  query.Order = SortOrder();
  query.Desc = FSlipGrid->SortDesc();
  query.TaxType = TaxType();
  // The row number is kept, not the slip: after another sorting the same row can show a different
  // slip. Callers that want the same slip use SelectSlip afterwards.
  const int current = FSlipGrid->Row();
  Database().LoadSlipList(query, FRows);
  qint64 slipOff = 0;
  for (TSlipListData* data : FRows) {
    // The shop name is filled in only for customers who belong to another shop; if that shop is
    // not known, it stays empty.
    if (data->CustomerShopKey != ShopKey()) {
      const TShop* shop = GetShop(data->CustomerShopKey);
      data->CustomerShop = shop ? shop->DisplayName() : QString();
    }
    data->CustomerImages = CustomerParamsToIconIndexes(data->CustomerParams);
    slipOff += data->SlipOff;
  }
  FColumns.Fill(*FSlipGrid, FRows);
  if (current > 0 && current < FSlipGrid->RowCount()) FSlipGrid->SetRow(current);
  // The discount column is shown only on days when the discounts add up to more than 0; otherwise
  // -1 hides it.
  FSlipGrid->SetColWidths(FColSlipOff, slipOff > 0 ? FSlipGrid->DefaultColWidth() : -1);
}

// Gives the data behind a grid row, or null for the header, for a blank row and for a row past the
// end. The state cell carries the slip key, and it must agree with FRows: this guards the moments
// when the grid is already cleared, or FRows already reloaded, and the other not yet.
TSlipListData* TSlipListForm::RowData(int ARow) const {
  if (ARow < 1 || ARow > FRows.Count() ||
      FSlipGrid->Cells(slcState, ARow) != FRows[ARow - 1]->SlipKey)
    return nullptr;
  return FRows[ARow - 1];
}

// --- painting and selection -------------------------------------------------------------

void TSlipListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  const TSlipListData* data = ARow > 0 ? RowData(ARow) : nullptr;
  // A false result means that the helper has settled the cell, so neither the column table nor the
  // colours below apply.
  if (!SlipListCellParam(FSlipGrid, ACol, ARow, data, FColSales, {}, AParam)) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (data && data->Deleted)
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::WindowText);
  else if (data && data->IsClaim)
    AParam.TextColor = masteritem::ToQColor(FClaimColor);
  // Tested after the colours above, so in the payment column the credit colour replaces that of a
  // claim; a deleted slip stays grey.
  if (ACol == FColSales + 6 && data && !data->Deleted && data->PaymentTypes.Contains(ptCredit))
    AParam.TextColor = masteritem::ToQColor(FCreditColor);
}

// Gives an empty key when no slip is selected, and ADeleted is then false. Callers that need a
// live slip must therefore test both.
QString TSlipListForm::GetSelectedSlipKey(bool* ADeleted) const {
  const int row = FSlipGrid->Row();
  const TSlipListData* data = RowData(row);
  if (ADeleted) *ADeleted = data && data->Deleted;
  return data ? data->SlipKey : QString();
}

// Looks the slip up by the key in the state cell and then acts as if the row had been clicked.
// AMode becomes the column of that click: 1 for a plain selection, while a negative value changes
// the last field of the customer message from 0 to 1. Passing slcState would open the tool menu.
// The result is false for an empty key or a slip that is not in the list.
bool TSlipListForm::SelectSlip(const QString& ASlipKey, int AMode) {
  if (ASlipKey.isEmpty()) return false;
  for (int row = 1; row < FSlipGrid->RowCount(); ++row) {
    if (FSlipGrid->Cells(slcState, row) != ASlipKey) continue;
    FSlipGrid->SetRow(row);
    GridCellClick(AMode, row);
    return true;
  }
  return false;
}

// Serves real clicks and SelectSlip alike. The customer is announced for deleted slips too, if the
// option is on and the slip has one; the slip itself is announced only when it is not deleted.
void TSlipListForm::GridCellClick(int ACol, int ARow) {
  TMessageManager& messages = TMessageManager::DefaultManager();
  const TSlipListData* data = RowData(ARow);
  if (FOptions.ShowCustomerViewer->isChecked() && data && !data->CustomerKey.isEmpty())
    messages.SendMessage(static_cast<const void*>(this),
                         TCustomerMessageData{ShopKey(), data->CustomerKey, ACol < 0 ? 1 : 0});
  if (!data) {
    for (QAction* action : {FActionEdit, FActionDel, FActionCustomerEdit})
      action->setEnabled(false);
    return;
  }
  FActionCustomerEdit->setEnabled(CustomerEditorAvailable());
  FActionDel->setEnabled(true);
  // One action does both jobs, so its caption follows the selected slip; ActionDelExecute reads
  // the deleted flag again when it runs.
  FActionDel->setText(data->Deleted ? QStringLiteral("復元") : QStringLiteral("削除"));
  FActionEdit->setEnabled(!data->Deleted);
  if (!data->Deleted) {
    TSlipMessageData message;
    message.MessageKind = smkUpdated;
    message.ShopKey = ShopKey();
    message.SlipKey = data->SlipKey;
    message.Date = Term().Date();
    message.CustomerKey = data->CustomerKey;
    message.CustomerName = FSlipGrid->Cells(slcCustomerName, ARow);
    messages.SendMessage(static_cast<const void*>(this), message);
  }
  if (ACol == slcState)
    FPopupSlipTool->popup(
        FSlipGrid->viewport()->mapToGlobal(FSlipGrid->CellRect(ACol, ARow).bottomLeft()));
}

// Only the header row sorts. A second click on the same column turns the direction round, while a
// new column takes over the direction in force.
void TSlipListForm::GridFixedClick(int ACol, int ARow) {
  if (ARow != 0) return;
  if (ACol == FSlipGrid->SortCol()) FSlipGrid->SetSortDesc(!FSlipGrid->SortDesc());
  FSlipGrid->SetSortCol(ACol);
  LoadSlipList();
  FSlipGrid->viewport()->update();
}

void TSlipListForm::PopupSlipToolPopup() {
  const TSlipListData* data = RowData(FSlipGrid->Row());
  FPopClaimVisit->setEnabled(data && !data->Deleted);
  // Relies on the order of TSlipState: states after ssWorking, and deleted slips, cannot be
  // changed from this menu.
  const bool open = data && !data->Deleted && data->Status <= ssWorking;
  for (QAction* item : FStateItems) item->setEnabled(open);
}

// The state cell holds the internal slip key, so the export puts the slip number in its place,
// with a heading to match. Other columns keep their text.
void TSlipListForm::SlipGridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != slcState) return;
  if (ARow == 0) {
    AText = QStringLiteral("伝票番号");
    return;
  }
  if (const TSlipListData* data = RowData(ARow)) AText = QString::number(data->SlipID);
}

// --- actions -------------------------------------------------------------------------------

void TSlipListForm::SetSlipShop(TSlip& ASlip) const {
  // Only a known list shop lets the workstation's shop take the slip.
  ASlip.SetShop(GetShop(ShopKey()) ? AccountShop() : nullptr);
}

// The slip lives on the stack and the editor works on it by address, so editing and saving must
// both finish inside ExecuteSaving. If that gives false, the list is left alone.
void TSlipListForm::ActionAddExecute() {
  TSlip slip;
  slip.SetDate(Term().Date());
  SetSlipShop(slip);
  slip.SetLeaveTime(slip.VisitTime());
  // When the filter shows just paid or just reserved slips, the new slip takes that state and so
  // appears in the list. Otherwise the date decides: before today paid, after today reserved,
  // today in work.
  if (FVisibleStates == TSlipStates{ssPaid})
    slip.SetStatus(ssPaid);
  else if (FVisibleStates == TSlipStates{ssReserve})
    slip.SetStatus(ssReserve);
  else
    slip.SetStatus(slip.Date() < Date() ? ssPaid : slip.Date() > Date() ? ssReserve : ssWorking);
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(&slip);
  if (!editor.ExecuteSaving([&] { SaveSlipOfRun(Database(), slip, editor.CustomerModified()); }))
    return;
  RefreshData();
  SelectSlip(slip.Key(), 1);
}

void TSlipListForm::ActionEditExecute() {
  const THourGlass hourGlass;
  bool deleted = false;
  const QString key = GetSelectedSlipKey(&deleted);
  if (key.isEmpty() || deleted) return;
  // Loaded afresh from the database, not taken from the row, and it may be gone since the list was
  // filled; then nothing happens.
  std::unique_ptr<TSlip> slip = Database().LoadSlip(key);
  if (!slip) return;
  // A claim slip goes to the claim editor: the normal one hides the claims.
  TSlipEditor& editor = slip->IsClaim() ? GetClaimSlipEditor() : GetSlipEditor();
  editor.SetSlip(slip.get());
  // Closing the editor without a change neither writes the slip nor reloads the list, which is why
  // Modified is tested both inside the save and after it.
  if (!editor.ExecuteSaving([&] {
        if (editor.Modified()) SaveSlipOfRun(Database(), *slip, editor.CustomerModified());
      }) ||
      !editor.Modified())
    return;
  RefreshData();
  SelectSlip(slip->Key(), -1);
}

// Deletes a live slip or restores a deleted one; the flag picks both the wording of the question
// and the database call. An answer other than yes leaves the slip as it is.
void TSlipListForm::ActionDelExecute() {
  bool deleted = false;
  const QString key = GetSelectedSlipKey(&deleted);
  if (key.isEmpty()) return;
  if (MessageDlg(QStringLiteral("選択した伝票を") +
                     (deleted ? QStringLiteral("復元") : QStringLiteral("削除")) +
                     QStringLiteral("します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  if (deleted)
    Database().RestoreSlip(key, true);
  else
    Database().DeleteSlip(key, true);
  RefreshData();
}

void TSlipListForm::ActionCustomerEditExecute() {
  // The deleted flag is not asked for, so the customer of a deleted slip can be edited as well.
  const QString slipKey = GetSelectedSlipKey();
  if (slipKey.isEmpty()) return;
  TPelokDatabase& db = Database();
  QString customerKey;
  TCustomerType customerType = ctNew;
  if (!db.GetCustomerKey(slipKey, customerKey, customerType)) {
    ShowMessage(QStringLiteral("顧客情報が設定されていません"));
    return;
  }
  if (customerType == ctFree) {
    ShowMessage(QStringLiteral("フリー客のため編集できません"));
    return;
  }
  EditSlipCustomer(db, customerKey, slipKey, Context().ApplicationLog());
}

// Makes a new claim slip for the customer of the selected slip. It is dated today, whatever day
// the list shows, and the selected slip is not changed.
void TSlipListForm::PopClaimVisitClick() {
  bool deleted = false;
  const QString slipKey = GetSelectedSlipKey(&deleted);
  if (slipKey.isEmpty() || deleted) return;
  TPelokDatabase& db = Database();
  QString customerKey;
  TCustomerType customerType = ctNew;
  if (!db.GetCustomerKey(slipKey, customerKey, customerType)) return;
  std::unique_ptr<TCustomer> customer = db.LoadCustomer(customerKey);
  if (!customer) return;
  TSlip slip;
  slip.SetDate(Date());
  SetSlipShop(slip);
  slip.SetIsClaim(true);
  slip.SetCustomer(*customer);
  // The planned stay is a count of minutes, as in the slip editor.
  THMTime leave = slip.VisitTime();
  // With a visit at 10:00 and a minimum stay of 60 minutes, the slip is planned to end at 11:00.
  leave.AddMinutes(ReadLocalSlipSettings(LocalSetting()).MinStayMinutes);
  slip.SetLeaveTime(leave);
  TSlipEditor& editor = GetClaimSlipEditor();
  editor.SetSlip(&slip);
  if (!editor.ExecuteSaving([&] { SaveSlipOfRun(Database(), slip, editor.CustomerModified()); }))
    return;
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(QStringLiteral("伝票データが更新されました:[%1]%2(%3)")
                            .arg(slip.Key(), slip.Customer().Name(),
                                 FormatDateTime(QStringLiteral("yyyy/mm/dd"), slip.Date())));
  // If the list shows today, the question is skipped and the new slip is looked for right here. On
  // another day the answer decides: yes opens the front screen and leaves this list as it is,
  // while no reloads the list.
  if (SameDate(Term().Date(), Date()) || MessageDlg(QStringLiteral("フロント画面を表示しますか？"),
                                                    mtInformation, mbYes | mbNo) != mrYes) {
    RefreshData();
    // Selecting the slip already announces it. If the list does not contain it, because of its day
    // or the state filter, the message is sent directly so that listeners still learn of the new
    // slip.
    if (!SelectSlip(slip.Key(), 1))
      TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this),
                                                    BuildMessageData(slip, smkAdd));
    return;
  }
  OpenFrontScreen(this, QStringLiteral("TFrontForm"));
}

void TSlipListForm::StateMenuClick(TSlipState AState) {
  bool deleted = false;
  const QString key = GetSelectedSlipKey(&deleted);
  if (key.isEmpty() || deleted) return;
  // Paid is not written directly: the slip goes through the editor, where the payment is entered
  // and saved.
  if (AState == ssPaid) {
    ActionEditExecute();
    return;
  }
  // The database comes first, so a failure leaves the row showing the old state. The row is then
  // patched in place without a reload, and so stays visible even if the filter excludes its new
  // state, until the next refresh.
  Database().UpdateSlipState(key, AState);
  if (TSlipListData* data = RowData(FSlipGrid->Row())) data->Status = AState;
  FSlipGrid->viewport()->update();
}

}  // namespace pelok
