// The web reservation capacities of one day on the private server (scripts/bench starts
// one), offscreen: the date screen over 60 staff rows and the shop's, 64 time columns, every
// row with three stored spans; a refresh until painted, beside the bare side: the same
// statements captured once from a refresh and sent over a plain Connector/C connection
// (bound ones prepared once with their values), and a plain QTableView of the same rows and
// columns with every cell built. Before the runs the number of statements of one refresh is
// printed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/scheduleitems.h"
#include "lib/shiftdetails.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/veskscheduleform.h"

namespace pelok {
namespace {

const int StaffCount = 60;
const int ShiftCount = 10;
const int Columns = 64;

TDate Day() {
  return EncodeDate(2030, 1, 15);
}

void StoreDay(TMasterDatabase& ALayer, const QString& ASource) {
  TScheduleItem item(Day(), QStringLiteral("1_1"), ASource);
  item.SetDataType(QStringLiteral("VESK"));
  int value = 1;
  for (int start : {900, 1200, 1500}) {
    TDateTimeRange range(Day() + THMTime(start).AsTime(), Day() + THMTime(start + 200).AsTime());
    range.SetValue(value++);
    item.Ranges().push_back(range);
  }
  ALayer.SaveSchedule(item);
}

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, 2);
    ALayer.RunInTransaction([&] {
      for (int i = 1; i <= ShiftCount; ++i) {
        TShiftDetail detail;
        detail.SetName(QStringLiteral("勤務%1").arg(i));
        detail.SetShift(i % 3 == 0 ? tcsHoliday : tcsNormal);
        detail.SetTimeRange(
            TDateTimeRange(THMTime(900 + i * 10).AsTime(), THMTime(1800 + i * 10).AsTime()));
        ALayer.SaveMaster(&detail);
      }
      StoreDay(ALayer, QStringLiteral("1_1"));
      for (int s = 1; s <= StaffCount; ++s) {
        TStaff staff;
        staff.SetFamilyName(QStringLiteral("スタッフ%1").arg(s));
        staff.SetShopKey(s % 2 ? QStringLiteral("1_1") : QStringLiteral("1_2"));
        staff.DisplayShopKeys().Add(QStringLiteral("1_1"));
        staff.SetDefaultCapacity(2);
        ALayer.SaveStaff(&staff);
        StoreDay(ALayer, staff.Key());
      }
    });
  });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), Day() + THMTime(1000).AsTime());
}

TVeskDateScheduleForm& Form() {
  struct THeld {
    THeld() {
      Form.SetContext(&UI().Context);
      Form.Initialize();
      Form.resize(1400, 900);
      ShowExposed(Form);
      Form.ButtonRefreshClick();
      QApplication::processEvents();
    }
    TVeskDateScheduleForm Form;
  };
  return ScreenSetUp<THeld>().Form;
}

// The statements of one refresh with the lists already loaded, as every later refresh sends.
const std::vector<TCapturedStatement>& Captured() {
  static const std::vector<TCapturedStatement> captured = [] {
    TVeskDateScheduleForm& form = Form();
    std::vector<TCapturedStatement> list =
        CaptureStatements(UI().Database.Connection(), "one refresh", [&] { form.RefreshData(); });
    std::fprintf(stderr, "%d rows of %d time columns\n", form.GridSchedule()->RowCount() - 2,
                 form.TimeColumnCount());
    return list;
  }();
  return captured;
}

void BM_VeskDateSchedule(benchmark::State& AState) {
  TVeskDateScheduleForm& form = Form();
  Captured();
  for (auto _ : AState) {
    form.RefreshData();
    // Painted as the bare table is: the run ends when the grid is on the screen.
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.GridSchedule()->RowCount());
  }
  AState.counters["rows"] = form.GridSchedule()->RowCount() - 2;
}
BENCHMARK(BM_VeskDateSchedule)->Unit(benchmark::kMillisecond);

void BM_VeskDateSchedule_Bare(benchmark::State& AState) {
  TBareStatements statements(Server(), Captured());
  // The first run prepares the bound statements, outside the timing.
  statements.Run();
  TBareTable table(1400, 900);
  for (auto _ : AState) {
    statements.Run();
    table.Fill(StaffCount + 3, 4 + Columns, [](int ARow, int ACol) {
      if (ACol < 4) return QStringLiteral("スタッフ%1").arg(ARow);
      return ACol % 3 ? QString::number(ACol % 4) : QStringLiteral("×");
    });
    QApplication::processEvents();
  }
}
BENCHMARK(BM_VeskDateSchedule_Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
