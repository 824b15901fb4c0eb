/*
 * Lists the recorded adjustment runs of the chosen staff member over a range of months and shows
 * the log of the clicked run. One column table serves the grid throughout: it sets up the
 * headings, fills the rows and answers the cell callbacks. RefreshData loads the runs with their
 * log texts into the grid, and a click moves the text from the hidden column to the memo without
 * another query.
 */
#include "ui/timecards/timecardadjustlogform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>

#include "databases/pelokdatabase.h"
#include "databases/timecardscreenstorage.h"
#include "lib/formats.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The values are grid column numbers, so they must follow the order of the Add calls below; the
// click handler reads alID and alLogs through them.
enum TAdjustLogColumn : int { alID, alDate, alTerm, alLogs };

// The run's ID, its day, its term and its log (hidden: the memo beside the grid shows it).
const TColumnTable<TTimeCardAdjustLogRow>& AdjustLogColumns() {
  static const TColumnTable<TTimeCardAdjustLogRow> columns = [] {
    using TRow = TTimeCardAdjustLogRow;
    TColumnTable<TRow> table;
    table.AddText(
        QString(), 28, [](const TRow& ALog) { return QString::number(ALog.AdjustID); },
        taRightJustify);
    table.AddDateTime(
        QStringLiteral("調整日時"), 100, QStringLiteral("m月d日"),
        [](const TRow& ALog) { return ALog.RegisterTime; }, taCenter);
    table.AddText(QStringLiteral("期間"), 260, [](const TRow& ALog) {
      const QString format = QStringLiteral("yyyy年m月d日");
      return FormatDateTime(format, ALog.StartDate) + QStringLiteral(" ～ ") +
             FormatDateTime(format, ALog.EndDate);
    });
    table.AddText(QString(), -1, [](const TRow& ALog) { return ALog.Logs; });
    return table;
  }();
  return columns;
}

}  // namespace

TTimeCardAdjustLogForm::TTimeCardAdjustLogForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimeCardAdjustLogForm"));
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitter = new QSplitter(Qt::Horizontal, ClientArea());
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  layout->addWidget(FSplitter);
  FGrid = NewReportGrid(
      FSplitter,
      {.Name = QStringLiteral("TimecardAdjustLogForm_Grid"),
       .RowSelect = true,
       .ColSizing = true,
       .StoreColWidths = true,
       .Images = true,
       .CellParam = std::bind_front(&TTimeCardAdjustLogForm::GridGetCellParam, this),
       .CellClick = std::bind_front(&TTimeCardAdjustLogForm::AdjustLogGridCellClick, this)});
  FMemoLogs = new QPlainTextEdit(FSplitter);
  FMemoLogs->setObjectName(QStringLiteral("MemoLogs"));
  FMemoLogs->setReadOnly(true);
  FMemoLogs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FSplitter->setStretchFactor(0, 1);
  // A range of months, also before the first showing sets the screen up.
  TTermData term;
  term.SetMode(tmMonthRange);
  // Assign tells nobody: the bar is built at the first showing.
  Term().Assign(&term);
}

// The grid is a child widget and is still alive here, so its callbacks, which are bound to this
// form, are cut before the base class destroys the children.
TTimeCardAdjustLogForm::~TTimeCardAdjustLogForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnCellClick = nullptr;
}

void TTimeCardAdjustLogForm::AddActions() {
  AddActionTable({
      {&FActionCopy, QStringLiteral("ActionCopy"), QStringLiteral("コピー"),
       [this] { ActionCopyExecute(); }, QString(), QStringLiteral("android-clipboard")},
  });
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
  FGrid->SetFixedCols(0);
  FGrid->SetRowCount(2);
  AdjustLogColumns().SetupGrid(*FGrid);
  FMemoLogs->clear();
  // The log takes the smaller of the screen's width less 420 and half of it.
  const int width = ClientArea()->width();
  // A width of 1000 gives min(580, 500) = 500 for the log, 700 gives min(280, 350) = 280, and 400
  // gives -20, which qMax raises to 0.
  const int memo = qMax(0, qMin(width - 420, width / 2));
  FSplitter->setSizes({width - memo, memo});
}

void TTimeCardAdjustLogForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // Back to the heading and one blank row before the staff check, so that the early return leaves
  // no rows of the staff member shown before.
  FGrid->SetRowCount(2);
  FGrid->Clear(true);
  // Without a staff member nothing is listed.
  if (StaffKey().isEmpty()) return;
  const std::vector<TTimeCardAdjustLogRow> logs =
      LoadTimeCardAdjustLogs(Database(), StaffKey(), Term().StartYM(), Term().EndYM());
  AdjustLogColumns().Fill(*FGrid, logs);
}

void TTimeCardAdjustLogForm::AdjustLogGridCellClick(int, int ARow) {
  // Row 0 is the heading and has no run behind it.
  if (ARow < 1 || ARow >= FGrid->RowCount()) return;
  bool ok = false;
  // The blank row of an empty list has no number in its ID cell, so a click there leaves the memo
  // as it was.
  if (FGrid->Cells(alID, ARow).toInt(&ok) > 0 && ok)
    FMemoLogs->setPlainText(FGrid->Cells(alLogs, ARow));
}

void TTimeCardAdjustLogForm::ActionCopyExecute() {
  // copy() takes only the selected text, so the whole log is selected first.
  FMemoLogs->selectAll();
  FMemoLogs->copy();
}

void TTimeCardAdjustLogForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  AdjustLogColumns().GetCellParam(ACol, ARow, AParam);
}

}  // namespace pelok
