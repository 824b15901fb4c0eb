#include "ui/masters/workshopscheduleform.h"

#include <QAction>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/pelokdatabase.h"
#include "databases/smallsettings.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"

// Filled cell by cell: tables whose columns are the days of the term.
namespace pelok {

namespace {

QString WsScheduleCourseName(const TWorkShop& ACourse) {
  QString result = ACourse.Name();
  if (!ACourse.ShortName().isEmpty()) result += QStringLiteral("(") + ACourse.ShortName() + ")";
  return result;
}

int WsScheduleCompare(qint64 A, qint64 B) {
  return A < B ? -1 : (A > B ? 1 : 0);
}

}  // namespace

// --- the course table ---

TWorkShopScheduleForm::TWorkShopScheduleForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("WorkShopScheduleForm_Grid"));
  layout->addWidget(FGrid);
  FGrid->SetReadOnly(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnDblClick = [this](TExGrid*) {
    if (FActionEdit && FActionEdit->isVisible()) RunGuarded([this] { ActionEditExecute(); });
  };
  SetPrintGrid(FGrid);
}

TWorkShopScheduleForm::~TWorkShopScheduleForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnFixedClick = nullptr;
  }
}

void TWorkShopScheduleForm::AddActions() {
  FActionAdd = AddAction(QStringLiteral("ActionAdd"), QStringLiteral("新規作成"),
                         [this] { ActionAddExecute(); });
  FActionEdit = AddAction(QStringLiteral("ActionEdit"), QStringLiteral("編集"),
                          [this] { ActionEditExecute(); });
  FActionDel = AddAction(QStringLiteral("ActionDel"), QStringLiteral("削除"),
                         [this] { ActionDelExecute(); });
  TCustomTotalizationForm::AddActions();
}

void TWorkShopScheduleForm::InitControls() {
  if (!FControlsReady) {
    SetShopSelectType(tstNone);
    SetStaffSelectType(tstNone);
    SetTaxSelectType(tstNone);
    SetAllOnOffice(false);
    SetInitLastMonth(false);
  }
  TCustomTotalizationForm::InitControls();
  if (FControlsReady) return;
  FControlsReady = true;
  SetTitle(QStringLiteral("講習日程表"));
  SetImageName(QStringLiteral("person-backboard"));
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FWorkShopImageIndex = resources->ImageIndex(QStringLiteral("person-backboard"), 18);
    FStaffImageIndex = resources->ImageIndex(QStringLiteral("ios-person"), 18);
  }
  FActionAdd->setIcon(NamedIcon(QStringLiteral("plus")));
  FActionEdit->setIcon(NamedIcon(QStringLiteral("checkmark")));
  FActionDel->setIcon(NamedIcon(QStringLiteral("close")));
}

void TWorkShopScheduleForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  Database().GetNationalHolidayList(Term().StartDate(), Term().EndDate(), FNationalHolidays);
  Database().LoadWorkShops(DateOf(Term().StartDate()), DateOf(Term().EndDate()), FWorkShops);
  BuildTable();
}

void TWorkShopScheduleForm::BuildDayColumns() {
  const TDate start = DateOf(Term().StartDate());
  const TDate end = DateOf(Term().EndDate());
  const int width = ReadWorkShopScheduleSettings(LocalSetting()).DayColumnWidth;
  int col = FDataStartCol;
  for (TDate day = start; day <= end; day += 1, ++col) {
    if (col >= FGrid->ColCount()) FGrid->SetColCount(col + 1);
    FGrid->SetColWidths(col, width);
    FGrid->SetCells(col, 0, FormatDateTime(QStringLiteral("d"), day));
    FGrid->SetCells(col, 1, FormatDateTime(QStringLiteral("ddd"), day));
  }
  FGrid->SetColCount(std::max(3, col));
  FGrid->SetCells(1, 0, FormatDateTime(QStringLiteral("yyyy年M月"), start));
}

int TWorkShopScheduleForm::DayColumn(TDate ADate) const {
  const int offset = int(DateOf(ADate) - DateOf(Term().StartDate()));
  const int col = FDataStartCol + offset;
  if (offset < 0 || col >= FGrid->ColCount() || DateOf(ADate) > DateOf(Term().EndDate())) return -1;
  return col;
}

QColor TWorkShopScheduleForm::DayColor(TDate ADate) const {
  const int weekday = DayOfWeek(ADate);
  if (weekday == 1 || FNationalHolidays.IndexOfName(DateToStr(ADate)) >= 0)
    return ColorFromTColor(clRed);
  if (weekday == 7) return ColorFromTColor(clBlue);
  return QColor();
}

void TWorkShopScheduleForm::BuildTable() {
  const int selected = FGrid->Row();
  FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->SetColCount(FDataStartCol);
  FGrid->Clear(false);
  FGrid->SetCells(1, 1, QStringLiteral("名称"));
  FGrid->SetCells(2, 1, QStringLiteral("種別"));
  BuildDayColumns();
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 200);
  FGrid->SetColWidths(2, 52);
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetFixedRows(FDataStartRow);
  int row = FDataStartRow;
  for (TWorkShop* course : FWorkShops) {
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 1);
    FGrid->SetObjects(0, row, course);
    FGrid->SetCells(0, row, course->Key());
    FGrid->SetCells(1, row, course->Name());
    FGrid->SetCells(2, row, GetTrainingKindCaption(course->Kind()));
    for (const TWorkShopSchedule* day : course->Schedules()) {
      const int col = DayColumn(day->Date());
      if (col >= 0) FGrid->SetCells(col, row, QStringLiteral("○"));
    }
    ++row;
  }
  FGrid->SetRowCount(std::max(FDataStartRow + 1, row));
  if (selected >= FDataStartRow && selected < FGrid->RowCount()) FGrid->SetRow(selected);
  FGrid->viewport()->update();
}

void TWorkShopScheduleForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) {
    if (ACol >= FDataStartCol) {
      AParam.Alignment = taCenter;
      const QColor color = DayColor(DateOf(Term().StartDate()) + (ACol - FDataStartCol));
      if (color.isValid()) AParam.TextColor = color;
    }
    return;
  }
  if (!FGrid->Objects(0, ARow)) return;
  if (ACol == 0) {
    AParam.Text.clear();
    AParam.ImageIndex = FWorkShopImageIndex;
  } else if (ACol >= 2) {
    AParam.Alignment = taCenter;
  }
}

QString TWorkShopScheduleForm::SelectedWorkShopKey() const {
  const auto* course = dynamic_cast<const TWorkShop*>(FGrid->Objects(0, FGrid->Row()));
  return course ? course->Key() : QString();
}

void TWorkShopScheduleForm::ActionAddExecute() {
  if (AddWorkShop(Database(), YearOf(Term().StartDate()), &Shops(), &Staffs())) RefreshData();
}

void TWorkShopScheduleForm::ActionEditExecute() {
  if (EditWorkShop(Database(), SelectedWorkShopKey(), &Shops(), &Staffs())) RefreshData();
}

void TWorkShopScheduleForm::ActionDelExecute() {
  if (DeleteWorkShop(Database(), SelectedWorkShopKey())) RefreshData();
}

// --- the per-day table ---

TWorkShopScheduleDetailForm::TWorkShopScheduleDetailForm(QWidget* AParent)
    : TWorkShopScheduleForm(AParent) {
  FDataStartCol = 2;
  FDataStartRow = 1;
}

void TWorkShopScheduleDetailForm::InitControls() {
  TWorkShopScheduleForm::InitControls();
  FGrid->SetRowSelect(false);
}

void TWorkShopScheduleDetailForm::BuildTable() {
  const TDate start = DateOf(Term().StartDate());
  const TDate end = DateOf(Term().EndDate());
  FGrid->SetColCount(FDataStartCol + std::max(1, FWorkShops.Count()));
  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  int row = FDataStartRow;
  for (TDate day = start; day <= end; day += 1, ++row) {
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 1);
    FGrid->SetCells(0, row, DateToStr(day));
    FGrid->SetCells(1, row, FormatDateTime(QStringLiteral("ddd"), day));
  }
  FGrid->SetRowCount(std::max(2, row));
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 28);
  int col = FDataStartCol;
  for (TWorkShop* course : FWorkShops) {
    FGrid->SetColWidths(col, 200);
    FGrid->SetObjects(col, 0, course);
    FGrid->SetCells(col, 0, WsScheduleCourseName(*course));
    for (const TWorkShopSchedule* day : course->Schedules()) {
      const int dayRow = FDataStartRow + int(DateOf(day->Date()) - start);
      if (dayRow < FDataStartRow || DateOf(day->Date()) > end) continue;
      FGrid->SetCells(col, dayRow,
                      MinutesToJpDurationText(day->GetTotalMinutes()) + QStringLiteral(" ") +
                          QString::number(course->Students().Count()) + QStringLiteral("人受講"));
    }
    ++col;
  }
  FGrid->SetColCount(std::max(3, std::max(col, FGrid->ColCount())));
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetFixedRows(FDataStartRow);
  FGrid->viewport()->update();
}

void TWorkShopScheduleDetailForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) return;
  if (ACol >= FDataStartCol) {
    AParam.Alignment = taCenter;
    return;
  }
  AParam.Alignment = taCenter;
  const TDate date = DateOf(Term().StartDate()) + (ARow - FDataStartRow);
  if (ACol == 0) AParam.Text = FormatDateTime(QStringLiteral("d"), date);
  const QColor color = DayColor(date);
  if (color.isValid()) AParam.TextColor = color;
}

QString TWorkShopScheduleDetailForm::SelectedWorkShopKey() const {
  // The course of the current column; the two date columns hold none.
  const auto* course = dynamic_cast<const TWorkShop*>(FGrid->Objects(FGrid->Col(), 0));
  return course ? course->Key() : QString();
}

// --- the by-student table ---

TWorkShopScheduleByStaffForm::TWorkShopScheduleByStaffForm(QWidget* AParent)
    : TWorkShopScheduleForm(AParent) {
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    if (ARow == 1 && ACol <= 2) RunGuarded([&] { HeaderClick(ACol); });
  };
}

void TWorkShopScheduleByStaffForm::InitControls() {
  TWorkShopScheduleForm::InitControls();
  SetTitle(QStringLiteral("受講者別日程表"));
  SetImageName(QStringLiteral("calendar51"));
  FActionAdd->setVisible(false);
  FActionEdit->setVisible(false);
  FActionDel->setVisible(false);
}

void TWorkShopScheduleByStaffForm::HeaderClick(int ACol) {
  if (ACol == FSortCol) FSortDesc = !FSortDesc;
  FSortCol = ACol;
  BuildTable();
}

void TWorkShopScheduleByStaffForm::BuildTable() {
  std::vector<const TStaff*> staffs(Staffs().begin(), Staffs().end());
  std::stable_sort(staffs.begin(), staffs.end(), [this](const TStaff* A, const TStaff* B) {
    int result = 0;
    if (FSortCol == 1)
      result = QString::compare(A->Name(), B->Name());
    else if (FSortCol == 2)
      result = QString::compare(A->ShopKey(), B->ShopKey());
    if (result == 0) result = WsScheduleCompare(A->SortIndex(), B->SortIndex());
    if (result == 0) result = WsScheduleCompare(A->ID(), B->ID());
    return (FSortDesc ? -result : result) < 0;
  });

  const int selected = FGrid->Row();
  FLabelCounts.clear();
  FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->SetColCount(FDataStartCol);
  FGrid->Clear(false);
  FGrid->SetCells(1, 1, QStringLiteral("受講者"));
  FGrid->SetCells(2, 1, QStringLiteral("店舗"));
  BuildDayColumns();
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 100);
  FGrid->SetColWidths(2, 80);
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetRowCount(FDataStartRow);

  for (const TStaff* staff : staffs) {
    if (!staff) continue;
    int row = -1;
    for (const TWorkShop* course : FWorkShops) {
      if (!course->IsStudent(staff->Key())) continue;
      if (row < 0) {
        row = FGrid->RowCount();
        FGrid->SetRowCount(row + 1);
        FGrid->SetCells(0, row, staff->Key());
        FGrid->SetCells(1, row, staff->Name());
        FGrid->SetCells(2, row, FindShopName(staff->ShopKey()));
      }
      const QString label =
          course->ShortName().isEmpty() ? QStringLiteral("○") : course->ShortName();
      for (const TWorkShopSchedule* day : course->Schedules()) {
        const int col = DayColumn(day->Date());
        if (col < 0) continue;
        const QString text = FGrid->Cells(col, row);
        FGrid->SetCells(col, row, text.isEmpty() ? label : text + QStringLiteral("/") + label);
        ++FLabelCounts[{col, row}];
      }
    }
  }
  if (FGrid->RowCount() <= FDataStartRow) FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->SetFixedRows(FDataStartRow);
  if (selected >= FDataStartRow && selected < FGrid->RowCount()) FGrid->SetRow(selected);
  FGrid->viewport()->update();
}

void TWorkShopScheduleByStaffForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) {
    if (ARow == 1 && ACol == FSortCol) {
      AParam.BackColor = palette().color(QPalette::Mid);
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(
            FSortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"), 18);
    }
    if (ACol >= FDataStartCol) {
      AParam.Alignment = taCenter;
      const QColor color = DayColor(DateOf(Term().StartDate()) + (ACol - FDataStartCol));
      if (color.isValid()) AParam.TextColor = color;
    }
    return;
  }
  if (ACol == 0) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImageIndex;
    AParam.Text.clear();
  } else if (ACol >= FDataStartCol) {
    AParam.Alignment = taCenter;
    if (LabelCount(ACol, ARow) > 1) AParam.TextColor = ColorFromTColor(clRed);
  }
}

}  // namespace pelok
