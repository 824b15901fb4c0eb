/*
 * Shows the save history of one time card in a read-only grid. SetTimeCard loads the logs into
 * FLogs, then SortLogs fills FOrder with indexes into FLogs and ShowLogs writes one grid row per
 * index; they must run in that order. FLogs itself stays in its loaded order, so a click on the
 * corner cell only flips FSortDesc and repeats those two steps without loading the logs again.
 * While painting, LogGridGetCellParam has the image numbers, stored as text in column 0, drawn as
 * icons.
 */
#include "ui/timecards/timecardlogwidget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/shiftdetails.h"
#include "ui/common/attendancerights.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the scans of a card, added as they are read.
namespace pelok {

TTimeCardLogWidget::TTimeCardLogWidget(QWidget* AParent) : TCustomWidget(AParent) {
  setObjectName(QStringLiteral("TimeCardLogWidget"));
  // A window of its own, also while the widget manager owns it: a child of the manager's
  // hidden owner would never show.
  setWindowFlags(Qt::Tool);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("TimeCardLog_Grid"));
  layout->addWidget(FGrid);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    LogGridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) { LogGridFixedClick(ACol, ARow); };
}

// The grid's handlers capture this. Qt deletes child widgets in the QWidget destructor, after this
// class's part is gone, so the handlers are cleared first and a late paint or click cannot reach a
// dead object.
TTimeCardLogWidget::~TTimeCardLogWidget() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnFixedClick = nullptr;
}

void TTimeCardLogWidget::InitControls() {
  TCustomWidget::InitControls();
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetShowSelected(false);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetColCount(9);
  FGrid->SetFixedCols(1);
  FGrid->SetFixedRows(1);
  FGrid->SetRowCount(2);
  FGrid->SetDefaultColWidth(56);
  FGrid->SetRows(0, {QString(), QStringLiteral("出勤"), QStringLiteral("退出"),
                     QStringLiteral("種別"), QStringLiteral("詳細"), QStringLiteral("備考"),
                     QStringLiteral("変更点"), QStringLiteral("更新日時"), QStringLiteral("店舗")});
  const int widths[] = {28, 56, 56, 64, 64, 200, 200, 160, 100};
  for (int col = 0; col < 9; ++col) FGrid->SetColWidths(col, widths[col]);
  SetShowTitle(false);
  resize(990, height());
  // Puts the window 8 pixels from the right edge: on a screen 1920 wide, x is 1920 - 990 - 8 =
  // 922.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().width() - 990 - 8, y());
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FImageCurrent = resources->ImageIndex(QStringLiteral("play"), 18);
    FImagePast = resources->ImageIndex(QStringLiteral("clock"), 18);
    FImageDelete = resources->ImageIndex(QStringLiteral("close"), 18);
    FImageUpSort = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
    FImageDownSort = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
  }
}

void TTimeCardLogWidget::SetTimeCard(const QString& AStaffKey, TDateTime ADate,
                                     const QString& AStaffName) {
  TPelokDatabase& db = Database();
  const QString name = AStaffName.isEmpty() ? db.GetStaffName(AStaffKey, true) : AStaffName;
  SetTitle(name + QLatin1Char(' ') + FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)"), ADate) +
           QStringLiteral(" のデータ更新履歴"));
  const THourGlass hourGlass;
  // Must be loaded before ShowLogs, which looks up the detail names in this list.
  db.LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  db.LoadTimeCardLogs(AStaffKey, ADate, FLogs);
  SortLogs();
  ShowLogs();
}

void TTimeCardLogWidget::SortLogs() {
  // Saves of the same time keep the history's order: newest history row first when
  // descending, the reverse otherwise.
  FOrder.resize(FLogs.Count());
  for (int i = 0; i < FLogs.Count(); ++i) FOrder[i] = i;
  // The save time counts days, so half a day becomes 43200000 milliseconds. Rounding to whole
  // milliseconds keeps floating-point noise from separating saves of the same moment.
  auto time = [this](int AIndex) { return std::llround(FLogs[AIndex]->UpdateTime() * 86400000.0); };
  std::sort(FOrder.begin(), FOrder.end(), [&](int A, int B) {
    const qint64 a = time(A);
    const qint64 b = time(B);
    if (a != b) return FSortDesc ? a > b : a < b;
    // std::sort is not stable, so the index decides between equal times. Rows 3 and 4 of the same
    // time come as 3, 4 when descending and as 4, 3 when ascending.
    return FSortDesc ? A < B : A > B;
  });
}

void TTimeCardLogWidget::ShowLogs() {
  // An empty history still keeps one blank row under the header: no logs give max(2, 1) = 2 rows,
  // five logs give 6.
  FGrid->SetRowCount(qMax(2, FLogs.Count() + 1));
  FGrid->Clear(true);
  // The position of the newest save: first when descending, last when ascending. If that save is a
  // deletion, it takes the delete image below and no row gets the current one.
  const int current = FSortDesc ? 0 : FLogs.Count() - 1;
  for (int i = 0; i < static_cast<int>(FOrder.size()); ++i) {
    const TLegacyTimeCard& log = *FLogs[FOrder[i]];
    const int row = i + 1;
    if (log.Deleted()) {
      FGrid->SetCells(0, row, QString::number(FImageDelete));
      for (int col = 1; col <= 5; ++col) FGrid->SetCells(col, row, QStringLiteral("-"));
      FGrid->SetCells(6, row, QStringLiteral("削除"));
    } else {
      FGrid->SetCells(0, row, QString::number(i == current ? FImageCurrent : FImagePast));
      FGrid->SetCells(1, row, HHNN(log.InTime()));
      FGrid->SetCells(2, row, HHNN(log.OutTime()));
      QString kind = GetTimeCardShiftCaption(log.Shift());
      // Lateness, early leaving or absence replaces the caption only for normal and official
      // shifts; other shifts keep their own.
      if ((log.Shift() == tcsNormal || log.Shift() == tcsOfficial) &&
          (log.Attendance() == akLate || log.Attendance() == akEarly ||
           log.Attendance() == akAbsence || log.Attendance() == akLateAndEarly))
        kind = GetAttendanceKindCaption(log.Attendance());
      FGrid->SetCells(3, row, kind);
      QString detail;
      // HALF is tried only after the master list has no such key, so a master entry wins.
      if (TShiftDetail* shift = FindShiftDetail(FShiftDetails, log.ShiftDetailKey()))
        detail = shift->Name();
      else if (log.ShiftDetailKey() == QLatin1String("HALF"))
        detail = QStringLiteral("半休");
      FGrid->SetCells(4, row, detail);
      FGrid->SetCells(5, row, log.Memo());
      FGrid->SetCells(6, row, log.Tags().CommaText());
    }
    FGrid->SetCells(7, row,
                    FormatDateTime(QStringLiteral("yyyy-mm-dd HH:nn:ss"), log.UpdateTime()));
    FGrid->SetCells(8, row, Database().GetShopName(log.ShopKey(), true));
  }
}

void TTimeCardLogWidget::LogGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    if (ACol == 0) {
      AParam.DrawStyle = cdsImage;
      AParam.Text = QString::number(FSortDesc ? FImageUpSort : FImageDownSort);
    }
    return;
  }
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // Worked out at each paint because the user can resize the column: at the initial width of 28
    // the margin is (28 - 18) / 2 = 5.
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
  } else if (ACol >= 1 && ACol <= 4) {
    AParam.Alignment = taCenter;
  }
}

void TTimeCardLogWidget::LogGridFixedClick(int ACol, int ARow) {
  // Both must be zero, as the other headers and the other cells of column 0 are fixed cells too.
  if (ACol != 0 || ARow != 0) return;
  FSortDesc = !FSortDesc;
  SortLogs();
  ShowLogs();
}

TTimeCardLogWidget& GetTimeCardLogWidget() {
  return GetWidgetManager().Instance<TTimeCardLogWidget>();
}

}  // namespace pelok
