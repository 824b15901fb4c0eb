#include "ui/timecards/timecardadjustlogform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>

#include "databases/pelokdatabase.h"
#include "databases/timecardscreenstorage.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

enum TAdjustLogColumn : int { alID, alDate, alTerm, alLogs, alCount };

}  // namespace

TTimeCardAdjustLogForm::TTimeCardAdjustLogForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimeCardAdjustLogForm"));
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitter = new QSplitter(Qt::Horizontal, ClientArea());
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  layout->addWidget(FSplitter);
  FGrid = new TExGrid(FSplitter);
  FGrid->setObjectName(QStringLiteral("TimecardAdjustLogForm_Grid"));
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { AdjustLogGridCellClick(ACol, ARow); };
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  FMemoLogs = new QPlainTextEdit(FSplitter);
  FMemoLogs->setObjectName(QStringLiteral("MemoLogs"));
  FMemoLogs->setReadOnly(true);
  FMemoLogs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FSplitter->setStretchFactor(0, 1);
  SetPrintGrid(FGrid);
  // A range of months, also before the first showing sets the screen up.
  TTermData term;
  term.SetMode(tmMonthRange);
  // Assign tells nobody: the bar is built at the first showing.
  Term().Assign(&term);
}

TTimeCardAdjustLogForm::~TTimeCardAdjustLogForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnCellClick = nullptr;
}

void TTimeCardAdjustLogForm::AddActions() {
  FActionCopy = AddAction(QStringLiteral("ActionCopy"), QStringLiteral("コピー"),
                          [this] { ActionCopyExecute(); });
  if (TResourceModule* resources = ResourceModule()) {
    QIcon icon;
    resources->AttachIcon(QStringLiteral("android-clipboard"), 18, icon);
    FActionCopy->setIcon(icon);
  }
  TCustomTotalizationForm::AddActions();
}

void TTimeCardAdjustLogForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetEnabledManualTerm(false);
  if (Term().Mode() != tmMonthRange) Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("勤怠調整履歴"));
  SetImageName(QStringLiteral("android-time"));
  SetStaffSelectType(tstAlways);
  FGrid->SetColCount(alCount);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  FGrid->SetRowCount(2);
  FGrid->SetRows(0, {QString(), QStringLiteral("調整日時"), QStringLiteral("期間"), QString()});
  FGrid->SetColWidths(alID, 28);
  FGrid->SetColWidths(alDate, 100);
  FGrid->SetColWidths(alTerm, 260);
  FGrid->SetColWidths(alLogs, -1);
  FMemoLogs->clear();
  // The log takes the smaller of the screen's width less 420 and half of it.
  const int width = ClientArea()->width();
  const int memo = qMax(0, qMin(width - 420, width / 2));
  FSplitter->setSizes({width - memo, memo});
}

void TTimeCardAdjustLogForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FGrid->SetRowCount(2);
  FGrid->Clear(true);
  // Without a staff member nothing is listed.
  if (StaffKey().isEmpty()) return;
  const std::vector<TTimeCardAdjustLogRow> logs =
      LoadTimeCardAdjustLogs(Database(), StaffKey(), Term().StartYM(), Term().EndYM());
  FGrid->SetRowCount(qMax<int>(2, static_cast<int>(logs.size()) + 1));
  const QString dateFormat = QStringLiteral("yyyy年m月d日");
  for (size_t i = 0; i < logs.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const TTimeCardAdjustLogRow& log = logs[i];
    FGrid->SetCells(alID, row, QString::number(log.AdjustID));
    FGrid->SetCells(alDate, row, FormatDateTime(QStringLiteral("m月d日"), log.RegisterTime));
    FGrid->SetCells(alTerm, row,
                    FormatDateTime(dateFormat, log.StartDate) + QStringLiteral(" ～ ") +
                        FormatDateTime(dateFormat, log.EndDate));
    FGrid->SetCells(alLogs, row, log.Logs);
  }
}

void TTimeCardAdjustLogForm::AdjustLogGridCellClick(int, int ARow) {
  if (ARow < 1 || ARow >= FGrid->RowCount()) return;
  bool ok = false;
  if (FGrid->Cells(alID, ARow).toInt(&ok) > 0 && ok)
    FMemoLogs->setPlainText(FGrid->Cells(alLogs, ARow));
}

void TTimeCardAdjustLogForm::ActionCopyExecute() {
  FMemoLogs->selectAll();
  FMemoLogs->copy();
}

void TTimeCardAdjustLogForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol == alID)
    AParam.Alignment = taRightJustify;
  else if (ACol == alDate)
    AParam.Alignment = taCenter;
}

}  // namespace pelok
