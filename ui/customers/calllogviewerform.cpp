/*
 * Shows the recorded calls of one shop and one day in a grid and lets the user register a number
 * or show it again in the pop-up. RefreshData replaces the query result in FRows and gives the
 * grid row indexes into it; the column functions read the fields through those indexes. The
 * actions take the key or number from the current grid row. A registration loads the call by its
 * key, changes and saves it, then reloads the list.
 */
#include "ui/customers/calllogviewerform.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/callerinfo.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/contacts.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/callerregistration.h"
#include "ui/customers/programmainform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// These numbers must follow the order of the AddText calls in the constructor, from 0 for the key
// to 5 for the response. A column inserted in only one of the two places makes the actions read
// the wrong cell.
enum { CallColKey, CallColTime, CallColTelNo, CallColName, CallColSource, CallColResponse };

}  // namespace

TCallLogViewerForm::TCallLogViewerForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CallLogViewerForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(ClientArea(), {.Name = QStringLiteral("CallLogViewerForm_Grid"),
                                       .RowSelect = true,
                                       .ColSizing = true,
                                       .StoreColWidths = true,
                                       .CellParam = std::bind_front(
                                           &TCallLogViewerForm::CallGridGetCellParam, this)});
  // The returned function keeps AField as a bare pointer, so pass string literals. The field index
  // is looked up at each call because FRows is replaced at every refresh.
  auto text = [this](const char* AField) {
    return [this, AField](const int& ARow) {
      return FRows.Text(ARow, FRows.FieldIndex(QString::fromLatin1(AField)));
    };
  };
  // The key column shows the telephone icon where a call is.
  FColumns.AddText(QString(), 28, text("logKey"));
  FColumns.AddText(
      QStringLiteral("時刻"), 80,
      [this](const int& ARow) {
        return FormatDateTime(QStringLiteral("HH時nn分"),
                              FRows.DateTime(ARow, FRows.FieldIndex(QStringLiteral("time"))));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("電話番号"), 120, text("telNo"));
  FColumns.AddText(QStringLiteral("名前"), 160, text("name"));
  // The stored source type is a code such as "SHOP"; a call not yet registered has none and shows
  // a blank cell.
  FColumns.AddText(QStringLiteral("登録"), 120, [this](const int& ARow) {
    const QString source = FRows.Text(ARow, FRows.FieldIndex(QStringLiteral("sourceType")));
    return source.isEmpty() ? QString() : GetMasterTypeCaption(source);
  });
  FColumns.AddText(QStringLiteral("応答"), 200, [this](const int& ARow) {
    return FRows.Int(ARow, FRows.FieldIndex(QStringLiteral("response"))) == csNoResponse
               ? QStringLiteral("電話に出られませんでした")
               : QString();
  });
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    RunGuarded([this, ARow] { CallGridSelectCell(ARow); });
  };
  layout->addWidget(FGrid);
  FPopupRegist = new QMenu(this);
  FPopupRegist->setObjectName(QStringLiteral("PopupRegist"));
  // Connected once to the menu and not to its actions, so refilling the menu needs no new
  // connection. The tag is the one FillContactRegistMenu stored.
  connect(FPopupRegist, &QMenu::triggered, this,
          Guarded([this](QAction* AAction) { PopAddContactClick(AAction->data().toInt()); }));
  // Adds to the abilities already set instead of replacing them.
  SetAbilities(Abilities() | faAutoRefresh);
}

// The grid is a child widget that Qt deletes in the base destructor, when FRows and FColumns are
// already gone. Clearing the callbacks keeps a late grid event from reaching them.
TCallLogViewerForm::~TCallLogViewerForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSelectCell = nullptr;
}

void TCallLogViewerForm::AddActions() {
  AddActionTable({
      {&FActionRegist, QStringLiteral("ActionRegist"), QStringLiteral("電話番号の登録"),
       [this] { FPopupRegist->popup(QCursor::pos()); }, QStringLiteral("電話番号を登録します")},
  });
  // Disabled until CallGridSelectCell finds a row with a telephone number.
  FActionRegist->setEnabled(false);
  AddActionTable({
      {&FActionNumberDisplay, QStringLiteral("ActionNumberDisplay"), QStringLiteral("着信画面"),
       [this] { ActionNumberDisplayExecute(); }, QStringLiteral("着信時の画面を表示します")},
  });
  FActionRegist->setIcon(NamedIcon(QStringLiteral("plus")));
  FActionNumberDisplay->setIcon(NamedIcon(QStringLiteral("ios-telephone")));
  TCustomTotalizationForm::AddActions();
}

void TCallLogViewerForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  // The query and ShowsToday use only the start date, so the term must be a single day.
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("電話着信履歴"));
  SetImageName(QStringLiteral("ios-telephone"));
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  // A shop already chosen is kept; the account's own shop is just the fallback, and without one
  // the key stays empty.
  if (ShopKey().isEmpty())
    if (const TShop* own = AccountShop()) SetShopKey(own->Key());
  FillContactRegistMenu(FPopupRegist, ResourceModule());
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

bool TCallLogViewerForm::ShowsToday() const {
  // Both sides are cut to whole day numbers, so a time of day makes no difference: 45000.75 and
  // 45000 both compare as 45000.
  return int(DateOf(Term().StartDate())) == int(Date());
}

void TCallLogViewerForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // FRows must be replaced before the grid is filled, as the grid's indexes point into it.
  FRows = SelectCallsOfDay(Database(), ShopKey(), DateOf(Term().StartDate()));
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
  // The same row number may now hold another call or none, so the action's state is set again by
  // hand.
  CallGridSelectCell(FGrid->Row());
}

void TCallLogViewerForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  // Only today's list can gain new calls, so other days are not reloaded by the timer.
  if (IsActive() && ShowsToday()) RefreshData();
}

void TCallLogViewerForm::CallGridSelectCell(int ARow) {
  // The action is null until AddActions has run, and a selection may come earlier. Row 0 is the
  // heading.
  if (FActionRegist)
    FActionRegist->setEnabled(ARow >= 1 && ARow < FGrid->RowCount() &&
                              !FGrid->Cells(CallColTelNo, ARow).isEmpty());
}

void TCallLogViewerForm::CallGridGetCellParam(int ACol, int ARow, TCellParam& AParam) const {
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ARow < 1) return;
  if (ACol == CallColKey) {
    AParam.DrawStyle = cdsImage;
    // The cell draws an image whose number is passed as text. A row without a key, or a program
    // without resources, gets an empty text and no icon.
    AParam.Text =
        !AParam.Text.isEmpty() && ResourceModule()
            ? QString::number(ResourceModule()->ImageIndex(QStringLiteral("ios-telephone"), 18))
            : QString();
  }
}

void TCallLogViewerForm::ActionNumberDisplayExecute() {
  // This action is not switched with the selection, so the row and the number are tested here.
  const int row = FGrid->Row();
  if (row < 1 || row >= FGrid->RowCount()) return;
  const QString telNo = FGrid->Cells(CallColTelNo, row);
  if (telNo.isEmpty()) return;
  if (TMainForm* main = ProgramMainForm()) main->ShowNumberDisplay(telNo);
}

void TCallLogViewerForm::PopAddContactClick(int ATag) {
  const int row = FGrid->Row();
  if (row < 1 || row >= FGrid->RowCount()) return;
  TPelokDatabase& db = Database();
  std::unique_ptr<TCallLog> call = db.LoadCallLog(FGrid->Cells(CallColKey, row));
  if (!call) return;
  RegisterCallerNumber(db, ATag, *call);
  // Cancelling on a call that has no source type leaves it empty, and nothing is saved.
  if (call->SourceType().isEmpty()) return;
  db.SaveCallLog(call.get());
  RefreshData();
}

}  // namespace pelok
