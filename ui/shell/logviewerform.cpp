/*
 * Shows the log lines of one day in a grid, from the database on the first tab and from the local
 * log file on the second. RefreshData clears the grid, lets the current tab's loader feed AddRow,
 * then fits the row count and selects the last line. FLevels runs beside the grid: its entry n
 * belongs to grid row n + 1, and GridGetCellParam picks the level's icon from it. Rows must
 * therefore go through AddRow, and FLevels and the grid must be cleared together.
 */
#include "ui/shell/logviewerform.h"

#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "databases/logstorage.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: the log's lines, added as they are read.
namespace pelok {

namespace {

// The order matches the headings and widths set in the constructor.
enum TLogViewerColumn : int { lvLevel, lvTime, lvMessage, lvStatus };

// Whether a line as the log writes it ("yyyy-mm-dd hh:nn:ss,...") belongs to another day
// than ADay ("yyyy-mm-dd"), told from its first bytes without decoding it. A line that
// starts otherwise is not judged here.
bool LogViewerOtherDay(const QByteArray& ALine, const QByteArray& ADay) {
  // Byte 10 is read here, so shorter lines are turned away first. False only means not ruled out:
  // LoadLocalLog then parses the line and compares its date.
  if (ALine.size() <= 10 || ALine[4] != '-' || ALine[7] != '-' || ALine[10] != ' ') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (ALine[i] < '0' || ALine[i] > '9') return false;
  return !ALine.startsWith(ADay);
}

}  // namespace

// Level 1 takes the first name and level 8 the last. Level 7 has no icon and gives an empty
// string, as do levels outside 1 to 8.
QString LogLevelImageName(int ALevel) {
  static const char* const names[] = {
      "close", "alert", "android-remove-circle", "android-alert", "android-warning", "flag",
      "",      "bug"};
  return ALevel >= 1 && ALevel <= 8 ? QString::fromLatin1(names[ALevel - 1]) : QString();
}

TLogViewerForm::TLogViewerForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("LogViewerForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->addTab(QStringLiteral("動作ログ"));
  FTabsMain->addTab(QStringLiteral("ローカルログ"));
  layout->addWidget(FTabsMain);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("LogViewerForm_Grid"));
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  layout->addWidget(FGrid, 1);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(1);
  FGrid->SetColCount(4);
  // One heading row and one blank row, the least the grid keeps even when the day has no lines.
  FGrid->SetRowCount(2);
  const QStringList headings = {QString(), QStringLiteral("時刻"), QStringLiteral("内容"),
                                QString()};
  const int widths[] = {28, 80, 400, 64};
  for (int col = 0; col < 4; ++col) {
    FGrid->SetCells(col, 0, headings[col]);
    FGrid->SetColWidths(col, widths[col]);
  }
  // Connected only now because adding the first tab already changes the current index, which would
  // start a reload before the grid exists.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { TabsMainChange(); }));
  TTermData term;
  term.SetMode(tmDay);
  Term().Assign(&term);
}

TLogViewerForm::~TLogViewerForm() {
  // The grid is a child widget and outlives this destructor and FLevels, so its callback into this
  // form must be cut first.
  FGrid->OnGetCellParam = nullptr;
}

void TLogViewerForm::InitForm() {
  TCustomTotalizationForm::InitForm();
  SetTitle(QStringLiteral("ログ一覧"));
  SetImageName(QStringLiteral("document-text"));
}

void TLogViewerForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetStaffSelectType(tstNone);
  // Both loaders read the single date of the term, so any other mode is set back to a day.
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("ログ一覧"));
  SetImageName(QStringLiteral("document-text"));
  SetAbilities(Abilities() | faAutoRefresh);
  LabelInformation()->setVisible(false);
  // The message column gets what the other three leave, but at least 200: an unscaled width of
  // 1000 gives 828, one of 300 gives 200.
  FGrid->SetColWidths(lvMessage,
                      qMax(200, TUIUtils::FontUnscaled(FGrid->viewport()->width()) - 28 - 80 - 64));
}

void TLogViewerForm::AddRow(int ALevel, TDateTime ATime, const QString& AMessage, int AStatus) {
  // Counted before the level is stored: with FLevels empty the first line goes to row 1, just
  // below the heading.
  const int row = int(FLevels.size()) + 1;
  FLevels.push_back(ALevel);
  // The local log's line count is not known beforehand, so the grid grows as lines arrive.
  if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
  FGrid->SetCells(lvTime, row, FormatDateTime(QStringLiteral("hh:nn:ss"), ATime));
  FGrid->SetCells(lvMessage, row, AMessage);
  FGrid->SetCells(lvStatus, row, AStatus > 0 ? QString::number(AStatus) : QString());
}

void TLogViewerForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // Emptied before the grid, so that a cell drawn meanwhile finds no level left over from the
  // previous list.
  FLevels.clear();
  FGrid->SetRowCount(2);
  FGrid->Clear(true);
  if (FTabsMain->currentIndex() == 0)
    LoadDatabaseLog();
  else
    LoadLocalLog();
  // Five lines give six rows with row 5 selected; no lines give two rows with the blank one
  // selected.
  FGrid->SetRowCount(qMax(2, int(FLevels.size()) + 1));
  FGrid->SetRow(FGrid->RowCount() - 1);
}

void TLogViewerForm::LoadDatabaseLog() {
  const std::vector<TDayLogRow> rows = LoadDayLog(Database(), Term().Date(), ShopKey());
  // Sized in one step, so AddRow need not grow the grid; for an empty day RefreshData puts the
  // blank row back.
  FGrid->SetRowCount(int(rows.size()) + 1);
  for (const TDayLogRow& row : rows) AddRow(row.Level, row.Time, row.Message, row.Status);
}

void TLogViewerForm::LoadLocalLog() {
  const auto* log = dynamic_cast<const TLocalLog*>(Context().LocalLog());
  // No local log of this type, or no file yet, simply leaves the list empty; a file that exists
  // but cannot be opened raises an error.
  if (!log || !QFile::exists(log->FileName())) return;
  QFile file(log->FileName());
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("ログファイル %1 を開けません: %2")
                          .arg(log->FileName(), file.errorString()));
  const TDateTime day = DateOf(Term().Date());
  const QByteArray dayText = FormatDateTime(QStringLiteral("yyyy-mm-dd"), day).toLatin1();
  TLocalLogLine line;
  // Line by line: the file keeps growing over the months, the day is a small part of it.
  while (!file.atEnd()) {
    const QByteArray bytes = file.readLine();
    // The day is at the start of the line: other days are passed over unread.
    if (LogViewerOtherDay(bytes, dayText)) continue;
    // The date is compared again because lines LogViewerOtherDay could not judge also get here;
    // lines that do not parse are left out.
    if (!ReadLocalLogLine(DecodeCp932(bytes), line) || DateOf(line.Time) != day) continue;
    AddRow(line.Level, line.Time, line.Message, line.Status);
  }
}

void TLogViewerForm::TabsMainChange() {
  RefreshData();
}

void TLogViewerForm::TimerRefresh() {
  // Another day's list is not reloaded, which also leaves the selected row alone, since
  // RefreshData moves it to the last line.
  if (IsActiveChild() && DateOf(Term().Date()) == Date()) RefreshData();
}

void TLogViewerForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // The heading, the blank row and lines with level 0 or below keep the grid's own drawing.
  if (ARow < 1 || ARow > int(FLevels.size()) || FLevels[ARow - 1] <= 0) return;
  if (ACol == lvLevel) {
    const QString name = LogLevelImageName(FLevels[ARow - 1]);
    TResourceModule* resources = ResourceModule();
    AParam.DrawStyle = cdsImage;
    // A level without an icon name, such as 7, gets -1 here.
    AParam.ImageIndex = resources && !name.isEmpty() ? resources->ImageIndex(name, 18) : -1;
  } else if (ACol == lvTime) {
    AParam.Alignment = taCenter;
  }
}

}  // namespace pelok
