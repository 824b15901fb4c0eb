// The parts the slip editor is built from, on the private server (scripts/bench starts
// one), each beside the bare Qt work it stands on: the visit-kind editors of five kinds
// over 300 staff beside five combos filled with 300 lines; the master select dialog over
// 2,000 work steps from Execute to shown beside the same rows loaded into a plain
// QTableWidget; the tag input over 1,000 tags to shown; one Step of the progress window
// over 50,000 items beside processEvents alone; the slip viewer on a slip of 40 lines.
// The widgets run on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/staffs.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/slipviewer.h"
#include "ui/common/taginputdlg.h"
#include "ui/controls/progressdialog.h"
#include "ui/controls/serviceeditors.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

// Measures the editor parts over two lazily built fixtures: Server() fills the database once, and
// UI() puts the program's database object and context on top of it. The benchmarks of shared
// dialogs and the viewer call UI() before fetching them, while the combo, visit-kind and progress
// runs build their widgets and data in memory. Modal dialogs go through TShowingRunner, installed
// for the length of a benchmark and replaced by the previous runner afterwards. The counts here
// size both the stored rows and the in-memory lists, so a change moves a measurement and its bare
// counterpart together.
const int ServiceCount = 5;
const int StaffCount = 300;
const int WorkCount = 2000;
const int TagCount = 1000;
const int ProgressItems = 50000;
const int SlipLines = 40;

// Builds the slip text as key=value lines ended by CR LF, with the item count ahead of the items
// it announces.
QString SlipSummary() {
  QString summary = QStringLiteral("SERVICE_1_1.StaffKey=STAFF_1_1\r\nSERVICE_1_1.IsNamed=1\r\n");
  summary += QStringLiteral("MenuCount=%1\r\n").arg(SlipLines);
  // Each arg() call fills every occurrence of the lowest remaining marker, so the order of the
  // calls matters. Item 13 gets kind 1, the amounts 1013;100;1113, where the third is the sum of
  // the first two, and staff STAFF_1_4.
  for (int i = 0; i < SlipLines; ++i)
    summary += QStringLiteral(
                   "Items[%1].Kind=%2\r\nItems[%1].Name=メニュー%1\r\nItems[%1].Count=1\r\n"
                   "Items[%1].TaxType=1\r\nItems[%1].TotalPrice=%3;%4;%5\r\n"
                   "Items[%1].Sales=%3;%4;%5\r\nItems[%1].StaffKeys=STAFF_1_%6=0\r\n")
                   .arg(i)
                   .arg(i % 4)
                   .arg(1000 + i)
                   .arg(100)
                   .arg(1100 + i)
                   .arg(i % 10 + 1);
  return summary;
}

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    // One transaction spans the 3,015 saves and the two slip inserts.
    ALayer.RunInTransaction([&] {
      for (int i = 1; i <= ServiceCount; ++i) {
        TService service;
        service.SetMasterType(QStringLiteral("SERVICE"));
        service.SetName(QStringLiteral("施術%1").arg(i));
        ALayer.SaveMaster(&service);
      }
      for (int i = 1; i <= WorkCount; ++i) {
        TWork work;
        work.SetMasterType(QStringLiteral("WORK"));
        work.SetName(QStringLiteral("工程%1").arg(i));
        // Minutes run from 0 to 89 and wrap: step 89 gets 89, step 90 gets 0.
        work.SetMinutes(i % 90);
        // The floating divisor keeps quarter points; step 3 gets 0.75, where an integer division
        // would give 0.
        work.SetPoint(i / 4.0);
        work.SetPrice(TPrice(i * 10, i, i * 11));
        ALayer.SaveMaster(&work);
      }
      for (int i = 1; i <= TagCount; ++i) {
        TTagItem tag;
        tag.SetMasterType(QStringLiteral("TAG"));
        tag.SetName(QStringLiteral("タグ%1").arg(i));
        ALayer.SaveMaster(&tag);
      }
      // Ten staff, matching the ten staff numbers that SlipSummary cycles through with i % 10 + 1.
      for (int i = 1; i <= 10; ++i) {
        TStaff staff;
        staff.SetFamilyName(QStringLiteral("担当"));
        staff.SetFirstName(QString::number(i));
        ALayer.SaveStaff(&staff);
      }
      // Two slips with different keys and the same summary, for BM_SlipViewer to switch between.
      for (const char* key : {"1_1_1", "1_1_2"})
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO slip (companyID,shopID,slipID,slipKey,date,"
                           "customerName,age,visitTime,leaveTime,summary,deleted) VALUES "
                           "(1,1,1,:KEY,'2024-05-10','山田 花子',30,1000,1130,:SUMMARY,0)"),
            {{QStringLiteral("KEY"), QString::fromLatin1(key)},
             {QStringLiteral("SUMMARY"), SlipSummary()}});
    });
  });
  return server;
}

// The program's database object and context over the benchmark's database.
struct TUI {
  // Hands the context to the dialog holder and the widget manager, which is why UI() must run
  // before a benchmark asks for a shared dialog or viewer.
  TUI() : Database(&Server().Account, false) {
    Context.SetDatabase(&Database);
    DialogHolder().SetContext(&Context);
    GetWidgetManager().SetContext(&Context);
  }
  // Declared before Context, which is given its address, so it is built first and destroyed last.
  TPelokDatabase Database;
  TUIContext Context;
};

TUI& UI() {
  return ScreenSetUp<TUI>();
}

// Each modal run shows the dialog, lets it be painted and closes it.
class TShowingRunner : public TModalRunner {
 public:
  // Returns without waiting for input, so Execute can be repeated in a loop; the caller is told
  // the dialog was cancelled.
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    ADialog.hide();
    return mrCancel;
  }
};

// The two lists are declared before the editor that is given their addresses, so they outlive it.
void BM_UpdateEditors(benchmark::State& state) {
  TObjectList<TService> services(true);
  for (int i = 0; i < ServiceCount; ++i) {
    auto service = std::make_unique<TService>();
    service->SetKey(QStringLiteral("SERVICE_1_%1").arg(i + 1));
    service->SetName(QStringLiteral("施術%1").arg(i + 1));
    services.Add(std::move(service));
  }
  TObjectList<TStaff> staffs(true);
  for (int i = 0; i < StaffCount; ++i) {
    auto staff = std::make_unique<TStaff>();
    staff->SetKey(QStringLiteral("STAFF_1_%1").arg(i + 1));
    staff->SetName(QStringLiteral("スタッフ%1").arg(i + 1));
    // Every staff member carries all five service keys, so none is left out of a visit kind for
    // lack of its key.
    for (const TService* service : services) staff->ServiceKeys().Add(service->Key());
    staffs.Add(std::move(staff));
  }
  TServiceListEditor editor;
  editor.SetServices(&services);
  editor.SetStaffs(&staffs);
  for (auto _ : state) editor.UpdateEditors();
}
BENCHMARK(BM_UpdateEditors)->Unit(benchmark::kMillisecond);

void BM_FiveBareCombos(benchmark::State& state) {
  for (auto _ : state) {
    // The parent is made inside the loop and owns its combos, so each iteration also times their
    // destruction.
    QWidget parent;
    for (int c = 0; c < ServiceCount; ++c) {
      auto* combo = new QComboBox(&parent);
      // Adds 301 lines, one more than there are staff.
      for (int i = 0; i < StaffCount + 1; ++i) combo->addItem(QStringLiteral("スタッフ%1").arg(i));
    }
  }
}
BENCHMARK(BM_FiveBareCombos)->Unit(benchmark::kMillisecond);

void BM_MasterSelectShown(benchmark::State& state) {
  UI();
  TShowingRunner runner;
  // The runner lives on this stack frame, so the previous one must be put back before returning.
  TModalRunner* previous = SetModalRunner(&runner);
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("WORK"));
  dialog.SetMultiSelect(true);
  for (auto _ : state) dialog.Execute();
  SetModalRunner(previous);
}
BENCHMARK(BM_MasterSelectShown)->Unit(benchmark::kMillisecond);

void BM_PlainTableShown(benchmark::State& state) {
  TPelokDatabase& db = UI().Database;
  QTableWidget table;
  table.resize(600, 400);
  for (auto _ : state) {
    // A new list each time, so the load from the database is part of every iteration.
    TMasterList list(true);
    db.LoadMasters(QString(), QStringLiteral("WORK"), list, 0);
    table.clear();
    table.setColumnCount(7);
    table.setRowCount(list.Count());
    for (int row = 0; row < list.Count(); ++row) {
      // The cast holds because only WORK masters were asked for.
      const auto* work = static_cast<const TWork*>(list[row]);
      const QString cells[] = {QString(),
                               QString(),
                               work->Name(),
                               QString(),
                               QString::number(work->Minutes()),
                               QString::number(work->Point()),
                               QString::number(work->Price().WithoutTax)};
      // The table takes ownership of each item, and the clear() of the next iteration deletes
      // them.
      for (int column = 0; column < 7; ++column)
        table.setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table.show();
    QApplication::processEvents();
    table.hide();
  }
}
BENCHMARK(BM_PlainTableShown)->Unit(benchmark::kMillisecond);

void BM_TagInputShown(benchmark::State& state) {
  UI();
  TShowingRunner runner;
  TModalRunner* previous = SetModalRunner(&runner);
  TTagInputDlg& dialog = GetTagInputDlg();
  for (auto _ : state) dialog.Execute(tcCustomer);
  SetModalRunner(previous);
}
BENCHMARK(BM_TagInputShown)->Unit(benchmark::kMillisecond);

void BM_ProgressStep(benchmark::State& state) {
  TProgressDlg dialog;
  dialog.Init(ProgressItems, 0);
  dialog.Execute();
  for (auto _ : state) {
    // Once the returned position reaches 50,000 the dialog is started afresh, with the timer
    // paused so that only Step is measured.
    if (dialog.Step(1) >= ProgressItems) {
      state.PauseTiming();
      dialog.Init(ProgressItems, 0);
      dialog.Execute();
      state.ResumeTiming();
    }
  }
  dialog.close();
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);

void BM_ProcessEventsAlone(benchmark::State& state) {
  QWidget window;
  window.show();
  for (auto _ : state) QApplication::processEvents();
}
BENCHMARK(BM_ProcessEventsAlone)->Unit(benchmark::kMicrosecond);

void BM_SlipViewer(benchmark::State& state) {
  UI();
  TSlipViewerWidget& viewer = GetSlipViewerWidget();
  bool first = true;
  for (auto _ : state) {
    // Alternating the keys makes every iteration a change of slip: 1_1_1 first, then 1_1_2, then
    // 1_1_1 again. Both hold the same 40 lines, so the work stays even.
    viewer.SetSlipKey(first ? QStringLiteral("1_1_1") : QStringLiteral("1_1_2"));
    first = !first;
  }
}
BENCHMARK(BM_SlipViewer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
