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
#include "ui/controls/exgrid.h"
#include "ui/customers/callerregistration.h"
#include "ui/customers/programmainform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: only the header row; the rows are the call log's lines.
namespace pelok {

namespace {

enum { CallColKey, CallColTime, CallColTelNo, CallColName, CallColSource, CallColResponse };

struct TCallColumn {
  const char* Caption;
  int Width;
};
constexpr TCallColumn kCallColumns[] = {{"", 28},      {"時刻", 80},  {"電話番号", 120},
                                        {"名前", 160}, {"登録", 120}, {"応答", 200}};

}  // namespace

TCallLogViewerForm::TCallLogViewerForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CallLogViewerForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CallLogViewerForm_Grid"));
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetColCount(int(std::size(kCallColumns)));
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  for (int c = 0; c < int(std::size(kCallColumns)); ++c) {
    FGrid->SetCells(c, 0, QString::fromUtf8(kCallColumns[c].Caption));
    FGrid->SetColWidths(c, kCallColumns[c].Width);
  }
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CallGridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    RunGuarded([this, ARow] { CallGridSelectCell(ARow); });
  };
  layout->addWidget(FGrid);
  SetPrintGrid(FGrid);
  FPopupRegist = new QMenu(this);
  FPopupRegist->setObjectName(QStringLiteral("PopupRegist"));
  connect(FPopupRegist, &QMenu::triggered, this,
          Guarded([this](QAction* AAction) { PopAddContactClick(AAction->data().toInt()); }));
  SetAbilities(Abilities() | faAutoRefresh);
}

TCallLogViewerForm::~TCallLogViewerForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSelectCell = nullptr;
}

void TCallLogViewerForm::AddActions() {
  FActionRegist = AddAction(QStringLiteral("ActionRegist"), QStringLiteral("電話番号の登録"),
                            [this] { FPopupRegist->popup(QCursor::pos()); });
  FActionRegist->setToolTip(QStringLiteral("電話番号を登録します"));
  FActionRegist->setEnabled(false);
  FActionNumberDisplay =
      AddAction(QStringLiteral("ActionNumberDisplay"), QStringLiteral("着信画面"),
                [this] { ActionNumberDisplayExecute(); });
  FActionNumberDisplay->setToolTip(QStringLiteral("着信時の画面を表示します"));
  if (TResourceModule* resources = ResourceModule()) {
    QIcon icon;
    resources->AttachIcon(QStringLiteral("plus"), 18, icon);
    FActionRegist->setIcon(icon);
    resources->AttachIcon(QStringLiteral("ios-telephone"), 18, icon);
    FActionNumberDisplay->setIcon(icon);
  }
  TCustomTotalizationForm::AddActions();
}

void TCallLogViewerForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("電話着信履歴"));
  SetImageName(QStringLiteral("ios-telephone"));
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  if (ShopKey().isEmpty())
    if (const TShop* own = AccountShop()) SetShopKey(own->Key());
  FillContactRegistMenu(FPopupRegist, ResourceModule());
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

bool TCallLogViewerForm::ShowsToday() const {
  return int(DateOf(Term().StartDate())) == int(Date());
}

void TCallLogViewerForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const TQueryResult rows = SelectCallsOfDay(Database(), ShopKey(), DateOf(Term().StartDate()));
  FGrid->Clear(true);
  FGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  const int colKey = rows.FieldIndex(QStringLiteral("logKey"));
  const int colTime = rows.FieldIndex(QStringLiteral("time"));
  const int colTelNo = rows.FieldIndex(QStringLiteral("telNo"));
  const int colName = rows.FieldIndex(QStringLiteral("name"));
  const int colSource = rows.FieldIndex(QStringLiteral("sourceType"));
  const int colResponse = rows.FieldIndex(QStringLiteral("response"));
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const QString source = rows.Text(i, colSource);
    FGrid->SetRows(i + 1, {rows.Text(i, colKey),
                           FormatDateTime(QStringLiteral("HH時nn分"), rows.DateTime(i, colTime)),
                           rows.Text(i, colTelNo), rows.Text(i, colName),
                           source.isEmpty() ? QString() : GetMasterTypeCaption(source),
                           rows.Int(i, colResponse) == csNoResponse
                               ? QStringLiteral("電話に出られませんでした")
                               : QString()});
  }
  CallGridSelectCell(FGrid->Row());
}

void TCallLogViewerForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  if (IsActive() && ShowsToday()) RefreshData();
}

void TCallLogViewerForm::CallGridSelectCell(int ARow) {
  if (FActionRegist)
    FActionRegist->setEnabled(ARow >= 1 && ARow < FGrid->RowCount() &&
                              !FGrid->Cells(CallColTelNo, ARow).isEmpty());
}

void TCallLogViewerForm::CallGridGetCellParam(int ACol, int ARow, TCellParam& AParam) const {
  if (ARow < 1) return;
  if (ACol == CallColKey) {
    AParam.DrawStyle = cdsImage;
    AParam.Text =
        !AParam.Text.isEmpty() && ResourceModule()
            ? QString::number(ResourceModule()->ImageIndex(QStringLiteral("ios-telephone"), 18))
            : QString();
  } else if (ACol == CallColTime) {
    AParam.Alignment = taCenter;
  }
}

void TCallLogViewerForm::ActionNumberDisplayExecute() {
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
  if (call->SourceType().isEmpty()) return;
  db.SaveCallLog(call.get());
  RefreshData();
}

}  // namespace pelok
