/*
 * Shows the training courses of a chosen term as calendar grids: by course, by day and by student.
 * RefreshData loads holidays and courses for the term and then calls the virtual BuildTable, in
 * which each form describes its columns as functions over a row value and fills the shared grid.
 * While painting, the grid asks the virtual GridGetCellParam for texts, colours and images, which
 * it works out from FDataStartCol, FDataStartRow and the term's start date. Adding, editing and
 * deleting go through the base form, which finds the course by SelectedWorkShopKey and reloads
 * after a change.
 */
#include "ui/masters/workshopscheduleform.h"

#include <QAction>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/pelokdatabase.h"
#include "databases/settings/smallsettings.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

QString WsScheduleCourseName(const TWorkShop& ACourse) {
  QString result = ACourse.Name();
  if (!ACourse.ShortName().isEmpty()) result += QStringLiteral("(") + ACourse.ShortName() + ")";
  return result;
}

// Compares instead of subtracting, because the difference of two 64-bit values need not fit the
// int result.
int WsScheduleCompare(qint64 A, qint64 B) {
  return A < B ? -1 : (A > B ? 1 : 0);
}

}  // namespace

// --- the course table ---

TWorkShopScheduleForm::TWorkShopScheduleForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  // The cells are the kind's (GridGetCellParam is virtual).
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("WorkShopScheduleForm_Grid"),
                     .CellParam = std::bind_front(&TWorkShopScheduleForm::GridGetCellParam, this)});
  layout->addWidget(FGrid);
  // The action pointer is null until AddActions has filled it. Testing its visibility also turns
  // the double click off in a form that hides the edit action.
  FGrid->OnDblClick = [this](TExGrid*) {
    if (FActionEdit && FActionEdit->isVisible()) RunGuarded([this] { ActionEditExecute(); });
  };
}

// The grid's handlers capture this, and the grid is not deleted here, so they are cut off before
// the members they use are destroyed.
TWorkShopScheduleForm::~TWorkShopScheduleForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnFixedClick = nullptr;
  }
}

void TWorkShopScheduleForm::AddActions() {
  // EditActionRows gets the addresses of the action members so that they can be filled. The
  // handlers reach their course through the virtual SelectedWorkShopKey, so derived tables need no
  // actions of their own.
  AddActionTable(EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                                {&FActionEdit, [this] { ActionEditExecute(); }},
                                {&FActionDel, [this] { ActionDelExecute(); }},
                                QStringLiteral("新規作成")));
  TCustomTotalizationForm::AddActions();
}

void TWorkShopScheduleForm::InitControls() {
  // These choices are made once, ahead of the base call, so that the base finds them already set
  // when it initialises its controls.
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
  // Without a resource module the image indexes stay at -1 and the grid gets no image list.
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FWorkShopImageIndex = resources->ImageIndex(QStringLiteral("person-backboard"), 18);
    FStaffImageIndex = resources->ImageIndex(QStringLiteral("ios-person"), 18);
  }
  FActionAdd->setIcon(NamedIcon(QStringLiteral("plus")));
  FActionEdit->setIcon(NamedIcon(QStringLiteral("checkmark")));
  FActionDel->setIcon(NamedIcon(QStringLiteral("close")));
}

// The order matters: BuildTable reads the courses, and the cells painted afterwards look up the
// holidays. Grid and column functions keep raw pointers to the courses, so the table has to be
// rebuilt after each load.
void TWorkShopScheduleForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  Database().GetNationalHolidayList(Term().StartDate(), Term().EndDate(), FNationalHolidays);
  Database().LoadWorkShops(DateOf(Term().StartDate()), DateOf(Term().EndDate()), FWorkShops);
  BuildTable();
}

// Both ends of the term get a column: 1 to 30 April gives 30 columns captioned 1 to 30, and an end
// before the start gives none. Each cell function holds its own copy of the day. As the body
// stands in this source file, only code here can instantiate it for a new row type.
template <class TRow>
void TWorkShopScheduleForm::AddDayColumns(
    TColumnTable<TRow>& AColumns, std::function<QString(const TRow&, TDate)> ADayText) const {
  const TDate end = DateOf(Term().EndDate());
  const int width = ReadWorkShopScheduleSettings(LocalSetting()).DayColumnWidth;
  for (TDate day = DateOf(Term().StartDate()); day <= end; day += 1)
    AColumns.AddText(
        FormatDateTime(QStringLiteral("d"), day), width,
        [ADayText, day](const TRow& ARow) { return ADayText(ARow, day); }, taCenter);
}

// The table writes one header line; the tables by course and by student have a second.
void TWorkShopScheduleForm::WriteDayHeader(const QStringList& ACaptions) {
  // Captions start at column 1 because column 0 holds the icon.
  for (int i = 0; i < ACaptions.size(); ++i) FGrid->SetCells(i + 1, 1, ACaptions[i]);
  TDate day = DateOf(Term().StartDate());
  // Runs up to the grid's column count, so SetupGrid must have created the day columns before.
  // Column FDataStartCol is the term's first day, and date and column advance together.
  for (int col = FDataStartCol; col < FGrid->ColCount(); ++col, day += 1)
    FGrid->SetCells(col, 1, FormatDateTime(QStringLiteral("ddd"), day));
}

// Only the start date counts; a term running from April into May is captioned with April.
QString TWorkShopScheduleForm::MonthCaption() const {
  return FormatDateTime(QStringLiteral("yyyy年M月"), DateOf(Term().StartDate()));
}

// DayOfWeek counts from Sunday = 1 to Saturday = 7. Holidays are tested before Saturday, so a
// holiday on a Saturday is red. The lookup goes by the DateToStr text, so the names in the holiday
// list must have that same format. An invalid colour tells the callers to leave the cell's colour
// alone.
QColor TWorkShopScheduleForm::DayColor(TDate ADate) const {
  const int weekday = DayOfWeek(ADate);
  if (weekday == 1 || FNationalHolidays.IndexOfName(DateToStr(ADate)) >= 0)
    return ColorFromTColor(clRed);
  if (weekday == 7) return ColorFromTColor(clBlue);
  return QColor();
}

void TWorkShopScheduleForm::BuildTable() {
  // Read before the row count shrinks below, which could move the current row.
  const int selected = FGrid->Row();
  FCourseColumns = TColumnTable<TWorkShop*>();
  FCourseColumns.AddText(QString(), 28, [](TWorkShop* const& ACourse) { return ACourse->Key(); });
  FCourseColumns.AddText(MonthCaption(), 200,
                         [](TWorkShop* const& ACourse) { return ACourse->Name(); });
  FCourseColumns.AddText(
      QString(), 52,
      [](TWorkShop* const& ACourse) { return GetTrainingKindCaption(ACourse->Kind()); }, taCenter);
  // The first schedule found on the day decides, so a course with two on one day still shows a
  // single mark. DateOf drops any time of day before the comparison.
  AddDayColumns<TWorkShop*>(FCourseColumns, [](TWorkShop* const& ACourse, TDate ADay) {
    for (const TWorkShopSchedule* day : ACourse->Schedules())
      if (DateOf(day->Date()) == ADay) return QStringLiteral("○");
    return QString();
  });
  // The course stored in column 0 is what SelectedWorkShopKey and GridGetCellParam read back from
  // a row.
  FCourseColumns.SetObjects(0, [](TWorkShop* const& ACourse) -> TObject* { return ACourse; });
  FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->Clear(false);
  FCourseColumns.SetupGrid(*FGrid);
  WriteDayHeader({QStringLiteral("名称"), QStringLiteral("種別")});
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetFixedRows(FDataStartRow);
  // At least one row stays under the header lines: no courses give 3 rows, five courses give 7.
  // The spare row carries no course object.
  FGrid->SetRowCount(FDataStartRow + std::max(1, FWorkShops.Count()));
  int row = FDataStartRow;
  for (TWorkShop* course : FWorkShops) FCourseColumns.WriteRow(*FGrid, row++, course);
  // The selection returns by row number, not by course, so after an insertion or deletion it may
  // rest on another course. A number past the new end is not restored.
  if (selected >= FDataStartRow && selected < FGrid->RowCount()) FGrid->SetRow(selected);
  FGrid->viewport()->update();
}

void TWorkShopScheduleForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) {
    if (ACol >= FDataStartCol) {
      AParam.Alignment = taCenter;
      // With data starting at column 3, column 3 is the start date and column 5 is two days later.
      const QColor color = DayColor(DateOf(Term().StartDate()) + (ACol - FDataStartCol));
      if (color.isValid()) AParam.TextColor = color;
    }
    return;
  }
  // The blank row shown when there are no courses has no object and nothing to ask the columns
  // for.
  if (!FGrid->Objects(0, ARow)) return;
  FCourseColumns.GetCellParam(ACol, ARow, AParam);
  // The column's text is the course key, which is replaced by the icon for display.
  if (ACol == 0) {
    AParam.Text.clear();
    AParam.ImageIndex = FWorkShopImageIndex;
  }
}

QString TWorkShopScheduleForm::SelectedWorkShopKey() const {
  // The cast gives null for a cell without an object as well as for an object of another type, and
  // both end in an empty key.
  const auto* course = dynamic_cast<const TWorkShop*>(FGrid->Objects(0, FGrid->Row()));
  return course ? course->Key() : QString();
}

void TWorkShopScheduleForm::ActionAddExecute() {
  // The year of the term's start goes to the new course; the table is reloaded only when the call
  // reports success.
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
  // Two date columns and one header line here, against three columns and two lines in the base.
  // BuildTable and the cell methods take these values from the members, so they must match the
  // columns built.
  FDataStartCol = 2;
  FDataStartRow = 1;
}

void TWorkShopScheduleDetailForm::InitControls() {
  TWorkShopScheduleForm::InitControls();
  // The course is chosen by the current column here, so a single cell has to be selectable rather
  // than a whole row.
  FGrid->SetRowSelect(false);
}

// Rows and columns are swapped against the base table: a row value is the day's offset from the
// start, 0 for the first day, and each course is a column. The course is also given as the
// column's object, which SelectedWorkShopKey reads from row 0.
void TWorkShopScheduleDetailForm::BuildTable() {
  const TDate start = DateOf(Term().StartDate());
  const TDate end = DateOf(Term().EndDate());
  FDayColumns = TColumnTable<int>();
  FDayColumns.AddText(
      QString(), 28, [start](const int& ADay) { return DateToStr(start + ADay); }, taCenter);
  FDayColumns.AddText(
      QString(), 28,
      [start](const int& ADay) { return FormatDateTime(QStringLiteral("ddd"), start + ADay); },
      taCenter);
  for (TWorkShop* course : FWorkShops)
    FDayColumns.Add({WsScheduleCourseName(*course),
                     200,
                     taCenter,
                     [course, start](const int& ADay) {
                       QString text;
                       for (const TWorkShopSchedule* day : course->Schedules())
                         if (DateOf(day->Date()) == start + ADay)
                           text = MinutesToJpDurationText(day->GetTotalMinutes()) +
                                  QStringLiteral(" ") +
                                  QString::number(course->Students().Count()) +
                                  QStringLiteral("人受講");
                       return text;
                     },
                     {},
                     course});
  // Without courses one blank column stands there, as wide as that column was.
  if (FWorkShops.Count() == 0)
    FDayColumns.AddText(QString(),
                        FGrid->ColCount() > FDataStartCol ? FGrid->ColWidths(FDataStartCol)
                                                          : FGrid->DefaultColWidth(),
                        nullptr, taCenter);
  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  FDayColumns.SetupGrid(*FGrid);
  // The last day counts too, so 1 to 30 April gives 30 rows; max keeps an inverted term from
  // giving a negative count. GridGetCellParam relies on row FDataStartRow being the first day.
  FDayColumns.FillIndexes(*FGrid, std::max(0, int(end - start) + 1));
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetFixedRows(FDataStartRow);
  FGrid->viewport()->update();
}

void TWorkShopScheduleDetailForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) return;
  FDayColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol >= FDataStartCol) return;
  const TDate date = DateOf(Term().StartDate()) + (ARow - FDataStartRow);
  // The column's own text is the full date; only the day number is displayed.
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
    // Only the first three cells of the second header line sort; clicks on the day columns do
    // nothing.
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
  // A second click on the same column turns the direction round, while another column keeps the
  // current one: after name descending, a click on the shop column sorts by shop descending. The
  // rebuild uses the data already loaded.
  if (ACol == FSortCol) FSortDesc = !FSortDesc;
  FSortCol = ACol;
  BuildTable();
}

void TWorkShopScheduleByStaffForm::BuildTable() {
  // Sorts a copy of the pointers, so the form's own staff list keeps its order.
  std::vector<const TStaff*> staffs(Staffs().begin(), Staffs().end());
  std::stable_sort(staffs.begin(), staffs.end(), [this](const TStaff* A, const TStaff* B) {
    int result = 0;
    if (FSortCol == 1)
      result = QString::compare(A->Name(), B->Name());
    else if (FSortCol == 2)
      result = QString::compare(A->ShopKey(), B->ShopKey());
    // Column 0 has no comparison of its own and sorts by SortIndex directly; for name and shop
    // this breaks ties, with the ID last. Descending negates the whole result, ties included, and
    // equal entries still compare as not less, as the sort requires.
    if (result == 0) result = WsScheduleCompare(A->SortIndex(), B->SortIndex());
    if (result == 0) result = WsScheduleCompare(A->ID(), B->ID());
    return (FSortDesc ? -result : result) < 0;
  });

  const TDate start = DateOf(Term().StartDate());
  const int days = std::max(0, int(DateOf(Term().EndDate()) - start) + 1);
  // The column functions find their student by index in this list, so lines, columns and grid rows
  // must be rebuilt together.
  FStudentLines.clear();
  for (const TStaff* staff : staffs) {
    if (!staff) continue;
    TStudentLine line{staff, std::vector<QStringList>(size_t(days))};
    bool student = false;
    for (const TWorkShop* course : FWorkShops) {
      if (!course->IsStudent(staff->Key())) continue;
      // Set before the dates are looked at, so a student of a loaded course gets a row even if
      // none of its days falls within the term.
      student = true;
      const QString label =
          course->ShortName().isEmpty() ? QStringLiteral("○") : course->ShortName();
      for (const TWorkShopSchedule* day : course->Schedules()) {
        // With a start of 1 April, 3 April has offset 2. A course may also have days outside the
        // term, and those are skipped. Each matching schedule adds a label, so two of one course
        // on the same day count twice.
        const int offset = int(DateOf(day->Date()) - start);
        if (offset >= 0 && offset < days) line.Days[size_t(offset)] << label;
      }
    }
    // A student of no course of the term has no row.
    if (student) FStudentLines.push_back(std::move(line));
  }

  const int selected = FGrid->Row();
  auto staff = [this](int ALine) { return FStudentLines[size_t(ALine)].Staff; };
  FStaffColumns = TColumnTable<int>();
  FStaffColumns.AddText(QString(), 28, [staff](const int& ALine) { return staff(ALine)->Key(); });
  FStaffColumns.AddText(MonthCaption(), 100,
                        [staff](const int& ALine) { return staff(ALine)->Name(); });
  FStaffColumns.AddText(QString(), 80, [this, staff](const int& ALine) {
    return FindShopName(staff(ALine)->ShopKey());
  });
  // The offset stays within Days because AddDayColumns walks the same term that sized it. Labels A
  // and B on one day appear as A/B.
  AddDayColumns<int>(FStaffColumns, [this, start](const int& ALine, TDate ADay) {
    return FStudentLines[size_t(ALine)].Days[size_t(int(ADay - start))].join(QLatin1Char('/'));
  });
  FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->Clear(false);
  FStaffColumns.SetupGrid(*FGrid);
  WriteDayHeader({QStringLiteral("受講者"), QStringLiteral("店舗")});
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetRowCount(FDataStartRow + std::max(1, int(FStudentLines.size())));
  for (int i = 0; i < int(FStudentLines.size()); ++i)
    FStaffColumns.WriteRow(*FGrid, FDataStartRow + i, i);
  FGrid->SetFixedRows(FDataStartRow);
  if (selected >= FDataStartRow && selected < FGrid->RowCount()) FGrid->SetRow(selected);
  FGrid->viewport()->update();
}

// Header cells, the columns before the days and the blank row of an empty table all give 0. With
// the base offsets, column 5 and row 4 mean the third student on the third day.
int TWorkShopScheduleByStaffForm::LabelCount(int ACol, int ARow) const {
  const int line = ARow - FDataStartRow;
  const int day = ACol - FDataStartCol;
  if (line < 0 || line >= int(FStudentLines.size()) || day < 0) return 0;
  const std::vector<QStringList>& days = FStudentLines[size_t(line)].Days;
  return day < int(days.size()) ? int(days[size_t(day)].size()) : 0;
}

void TWorkShopScheduleByStaffForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FDataStartRow) {
    // Marks the sorted column in the second header line, the one that takes the clicks.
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
  FStaffColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    // The text is the student's key, tested before it is cleared so that the blank row gets no
    // icon.
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImageIndex;
    AParam.Text.clear();
  } else if (LabelCount(ACol, ARow) > 1) {
    // More than one label means the student is booked more than once that day.
    AParam.TextColor = ColorFromTColor(clRed);
  }
}

}  // namespace pelok
