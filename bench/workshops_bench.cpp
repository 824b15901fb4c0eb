// The staff training courses on the private server (scripts/bench starts one), offscreen:
// 600 staff members at 20 shops and 60 courses of 2025, each of 4 days with 20 students
// and 2 tutors. The students' calendar of June 2025 (a refresh until painted) and the course
// list by student of 2025 (a reload until painted) each run beside the bare side: the same
// statements captured once from the screen and sent over a plain Connector/C connection
// (bound ones prepared once with their values), and a plain QTableView of the same rows and
// columns with every cell built. The course editor opens on a course of 10 days, 40
// students and 4 tutors. Before the runs the number of statements of each screen is printed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/periods.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/controls/exgrid.h"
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
};

TWsScheduleForm& ScheduleForm() {
  struct THeld {
    THeld() {
      Form.SetContext(&UI().Context);
      Form.Initialize();
      Form.resize(1400, 900);
      ShowExposed(Form);
      Form.RefreshDisplay();
      TTermData term;
      term.SetYM(202506);
      Form.SetTerm(term);
      QApplication::processEvents();
    }
    TWsScheduleForm Form;
  };
  return ScreenSetUp<THeld>().Form;
}

TWsListForm& ListForm() {
  struct THeld {
    THeld() {
      Form.SetContext(&UI().Context);
      Form.Initialize();
      Form.resize(1400, 900);
      ShowExposed(Form);
      Form.RefreshDisplay();
      Form.SetYear(2025);
      QApplication::processEvents();
    }
    TWsListForm Form;
  };
  return ScreenSetUp<THeld>().Form;
}

// One statement of a reload as the layer sent it: its text and, when bound, its values.
struct TWsCaptured {
  QString Text;
  std::optional<TSqlParams> Params;
};

std::vector<TWsCaptured> WsCapture(const char* ATitle, const std::function<void()>& ARun) {
  std::vector<TWsCaptured> list;
  UI().Database.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    TWsCaptured statement{AEvent.Statement, std::nullopt};
    if (AEvent.Params) statement.Params = *AEvent.Params;
    list.push_back(std::move(statement));
  });
  ARun();
  UI().Database.Connection()->SetStatementHook(nullptr);
  std::fprintf(stderr, "%s sends %d statements\n", ATitle, int(list.size()));
  if (!qEnvironmentVariableIsEmpty("PELOK_BENCH_STATEMENTS"))
    for (const TWsCaptured& statement : list)
      std::fprintf(stderr, "  %s\n", statement.Text.simplified().toUtf8().constData());
  return list;
}

// The statements of one reload once the screen is made and has loaded once, as every later
// reload sends.
const std::vector<TWsCaptured>& ScheduleStatements() {
  static const std::vector<TWsCaptured> captured = [] {
    TWsScheduleForm& form = ScheduleForm();
    form.RefreshData();
    return WsCapture("the students' calendar of June 2025", [&] { form.RefreshData(); });
  }();
  return captured;
}

const std::vector<TWsCaptured>& ListStatements() {
  static const std::vector<TWsCaptured> captured = [] {
    TWsListForm& form = ListForm();
    form.RefreshForm();
    return WsCapture("the course list by student of 2025", [&] { form.RefreshForm(); });
  }();
  return captured;
}

// The captured statements over the bare connection: texts as they are, bound ones prepared
// once with their values.
struct TWsBareStatements {
  explicit TWsBareStatements(const std::vector<TWsCaptured>& AList) {
    TBenchServer& server = Server();
    for (const TWsCaptured& statement : AList) {
      if (!statement.Params) {
        Texts.push_back(statement.Text.toUtf8());
        continue;
      }
      const TSqlParams values = *statement.Params;
      Bound.push_back(std::make_unique<TBareStatement>(
          server.Bare, statement.Text, [values](const QString& AName) -> std::optional<QString> {
            if (const QVariant* found = FindSqlParam(values, AName)) return found->toString();
            return std::nullopt;
          }));
    }
  }
  void Run() {
    for (const QByteArray& text : Texts) Server().BareRun(text);
    for (const auto& statement : Bound) statement->Run();
  }
  int Count() const { return int(Texts.size() + Bound.size()); }
  std::vector<QByteArray> Texts;
  std::vector<std::unique_ptr<TBareStatement>> Bound;
};

// A plain table with the rows and columns of AGrid, every cell the grid's text.
void WsFillLike(TPlainTable& ATable, const TExGrid& AGrid) {
  ATable.Fill(AGrid.RowCount(), AGrid.ColCount(),
              [&](int ARow, int ACol) { return AGrid.Cells(ACol, ARow); });
}

void BM_WorkShopScheduleByStaff(benchmark::State& AState) {
  TWsScheduleForm& form = ScheduleForm();
  const int statements = int(ScheduleStatements().size());
  for (auto _ : AState) {
    form.RefreshData();
    // Painted as the bare table is: the run ends when the calendar is on the screen.
    form.Grid()->viewport()->repaint();
    benchmark::DoNotOptimize(form.Grid()->RowCount());
  }
  AState.counters["rows"] = form.Grid()->RowCount() - 2;
  AState.counters["statements"] = statements;
}
BENCHMARK(BM_WorkShopScheduleByStaff)->Unit(benchmark::kMillisecond);

void BM_WorkShopScheduleByStaff_Bare(benchmark::State& AState) {
  TWsBareStatements bare(ScheduleStatements());
  const TExGrid& grid = *ScheduleForm().Grid();
  TPlainTable table(1400, 900);
  for (auto _ : AState) {
    bare.Run();
    WsFillLike(table, grid);
    table.Paint();
  }
  AState.counters["rows"] = grid.RowCount() - 2;
  AState.counters["statements"] = bare.Count();
}
BENCHMARK(BM_WorkShopScheduleByStaff_Bare)->Unit(benchmark::kMillisecond);

void BM_WorkShopListByStaff(benchmark::State& AState) {
  TWsListForm& form = ListForm();
  const int statements = int(ListStatements().size());
  for (auto _ : AState) {
    form.RefreshForm();
    form.Grid()->viewport()->repaint();
    benchmark::DoNotOptimize(form.Grid()->RowCount());
  }
  AState.counters["rows"] = form.Grid()->RowCount() - 1;
  AState.counters["statements"] = statements;
}
BENCHMARK(BM_WorkShopListByStaff)->Unit(benchmark::kMillisecond);

void BM_WorkShopListByStaff_Bare(benchmark::State& AState) {
  TWsBareStatements bare(ListStatements());
  const TExGrid& grid = *ListForm().Grid();
  TPlainTable table(1400, 900);
  for (auto _ : AState) {
    bare.Run();
    WsFillLike(table, grid);
    table.Paint();
  }
  AState.counters["rows"] = grid.RowCount() - 1;
  AState.counters["statements"] = bare.Count();
}
BENCHMARK(BM_WorkShopListByStaff_Bare)->Unit(benchmark::kMillisecond);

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
  return pelok::RunScreenBenchmarks(argc, argv);
}
