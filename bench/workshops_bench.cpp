// The staff training courses on the private server (scripts/bench starts one), offscreen:
// 600 staff members at 20 shops and 60 courses of 2025, each of 4 days with 20 students
// and 2 tutors. The students' calendar of June 2025 (a refresh until painted) and the course
// list by student of 2025 (a reload until painted) each run beside the bare side: the same
// statements captured once from the screen and sent over a plain Connector/C connection
// (bound ones prepared once with their values), and a plain table of the grid's size filled
// and painted (bench/gridcases.h). The course editor opens on a course of 10 days, 40
// students and 4 tutors. Before the runs the number of statements of each screen is printed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/gridcases.h"
#include "databases/pelokdatabase.h"
#include "lib/periods.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/masters/workshopeditor.h"
#include "ui/masters/workshoplistform.h"
#include "ui/masters/workshopscheduleform.h"

namespace pelok {
namespace {

const int WsBenchShops = 20;
const int WsBenchStaff = 600;
const int WsBenchCourses = 60;
const int WsBenchDays = 4;
const int WsBenchStudents = 20;
const int WsBenchTutors = 2;

// Course AIndex of the year, from a start six days after the last course's: two days on,
// one day off, so that the courses spread over the whole year and no two days of a course
// fall on the same date.
void WsBenchFillCourse(TWorkShop& ACourse, int AIndex, int ADays, int AStudents, int ATutors) {
  ACourse.SetName(QStringLiteral("講習%1").arg(AIndex + 1));
  ACourse.SetShortName(QStringLiteral("K%1").arg(AIndex + 1));
  ACourse.SetYear(2025);
  ACourse.SetPlace(QStringLiteral("店舗%1").arg(1 + AIndex % WsBenchShops));
  const TDate start = EncodeDate(2025, 1, 6) + AIndex * 6;
  for (int day = 0; day < ADays; ++day) {
    TWorkShopSchedule* schedule = ACourse.AddSchedule(std::make_unique<TWorkShopSchedule>());
    schedule->SetDate(start + day + day / 2);
    schedule->AddCurriculum();
  }
  for (int i = 0; i < AStudents; ++i) {
    TWorkShopStaff* student = ACourse.AddStudent(std::make_unique<TWorkShopStaff>());
    student->SetSourceKey(
        QStringLiteral("STAFF_1_%1").arg(1 + (AIndex * AStudents + i) % WsBenchStaff));
  }
  for (int i = 0; i < ATutors; ++i) {
    TWorkShopStaff* tutor = ACourse.AddTutor(std::make_unique<TWorkShopStaff>());
    tutor->SetSourceKey(
        QStringLiteral("STAFF_1_%1").arg(1 + (AIndex * 7 + i * 13 + 300) % WsBenchStaff));
  }
  ACourse.Update();
}

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, WsBenchShops);
    QStringList staff;
    for (int i = 1; i <= WsBenchStaff; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_%2','姓%1','名%1',%1,'1_%2',0,0)")
                   .arg(i)
                   .arg(1 + i % WsBenchShops);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,suspended,"
                                  "deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
  });
  return server;
}

// The run's context; the courses are saved through the program's database object the first
// time the database is made.
struct TWsBenchUI {
  TWsBenchUI() : UI(Server(), EncodeDateTime(2025, 6, 16, 10, 0, 0, 0)) {
    if (!Server().Reused)
      UI.Database.RunInTransaction([&] {
        for (int i = 0; i < WsBenchCourses; ++i) {
          TWorkShop course;
          WsBenchFillCourse(course, i, WsBenchDays, WsBenchStudents, WsBenchTutors);
          UI.Database.SaveWorkShop(course);
        }
      });
  }
  TBenchUI UI;
};

TBenchUI& UI() {
  return ScreenSetUp<TWsBenchUI>().UI;
}

// The screens' reloads, as their bases run them.
struct TWsScheduleForm : TWorkShopScheduleByStaffForm {
  using TWorkShopScheduleByStaffForm::RefreshData;
};
struct TWsListForm : TWorkShopListByStaffForm {
  using TWorkShopListByStaffForm::RefreshForm;
  // The list has no refresh button: its reload is what the grid cases time by default.
  void ButtonRefreshClick() { RefreshForm(); }
};

// The form made, set up and shown as the shell shows it, at the size of the bare table.
template <class T>
std::unique_ptr<T> OpenWsForm(const std::function<void(T&)>& ASetUp) {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  ShowExposed(*form);
  form->RefreshDisplay();
  ASetUp(*form);
  QApplication::processEvents();
  return form;
}

template <class T>
TGridCase<T> WsCase(const std::string& AName, std::function<std::unique_ptr<T>()> AOpen) {
  TGridCase<T> gridCase;
  gridCase.Name = AName;
  gridCase.Server = Server;
  gridCase.UI = UI;
  gridCase.Open = std::move(AOpen);
  gridCase.Bound = true;
  return gridCase;
}

void RegisterAll() {
  TGridCase<TWsScheduleForm> schedule =
      WsCase<TWsScheduleForm>("WorkShops/ScheduleByStaff/June2025", [] {
        return OpenWsForm<TWsScheduleForm>([](TWsScheduleForm& AForm) {
          TTermData term;
          term.SetYM(202506);
          AForm.SetTerm(term);
        });
      });
  schedule.Action = [](TWsScheduleForm& AForm) { AForm.RefreshData(); };
  RegisterGridCase(schedule);
  RegisterGridCase(WsCase<TWsListForm>("WorkShops/ListByStaff/2025", [] {
    return OpenWsForm<TWsListForm>([](TWsListForm& AForm) { AForm.SetYear(2025); });
  }));
}

void BM_WorkShopEditorOpen(benchmark::State& AState) {
  UI();
  TObjectList<TShop> shops{true};
  TObjectList<TStaff> staffs{true};
  UI().Database.LoadShops(shops, false);
  UI().Database.LoadStaffs(QString(), staffs, false);
  TWorkShop course;
  WsBenchFillCourse(course, 0, 10, 40, 4);
  TWorkShopEditor& editor = GetWorkShopEditor();
  for (auto _ : AState) {
    editor.SetWorkShop(&course);
    editor.SetShops(&shops);
    editor.SetStaffs(&staffs);
    editor.Execute();
  }
  AState.counters["students"] = course.Students().Count();
}
BENCHMARK(BM_WorkShopEditorOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
