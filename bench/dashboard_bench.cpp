// The home dashboard on the private server (scripts/bench starts one), offscreen, over one
// shop's slip history (PELOK_BENCH_SLIPS slips, default 100,000), "today" being its last
// slip's day. Times, with the median of the rounds: the first web view's creation (the
// screen set up with its view) and its first load (shown until the page finished loading),
// then a page reload (figures built, page copy written, loaded until finished).
// PELOK_BENCH_ROUNDS sets the reload rounds (default 10).

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "lib/datetime.h"
#include "ui/toolkit/webenginesetup.h"
#include "ui/totals/dashboardform.h"

namespace pelok {
namespace {

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

// Waits in an event loop, as the running program does. Polling with processEvents (as
// QTest::qWaitFor does) starves the web engine's message pump and adds about a second to
// every load.
bool WaitForLoad(TDashBoardForm& AForm, int ALoads) {
  if (AForm.LoadCount() > ALoads) return true;
  QEventLoop loop;
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  QObject::connect(AForm.WBMain(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit,
                   Qt::QueuedConnection);
  loop.exec();
  return AForm.LoadCount() > ALoads;
}

int Run() {
  TBenchServer server(SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
                      [](TMasterDatabase& ALayer) {
                        FillSlipDataReported(ALayer);
                        ALayer.ExecSQL(QStringLiteral(
                            "INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,"
                            "deleted) VALUES (1,1,'1_1','本店',1,1,0)"));
                        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip"));
                      });
  const qint64 last = server.Layer->GetIntValue(
      QStringLiteral("SELECT YEAR(MAX(date))*10000+MONTH(MAX(date))*100+DAY(MAX(date)) FROM slip"));
  const TDateTime today = EncodeDate(int(last / 10000), int(last / 100 % 100), int(last % 100));
  TBenchUI ui(server, today + 0.5);

  QElapsedTimer timer;
  timer.start();
  TDashBoardForm form;
  form.SetContext(&ui.Context);
  form.Initialize();
  const double create = double(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  form.resize(1200, 800);
  form.show();
  form.RefreshDisplay();
  if (form.LoadCount() == 0 && !WaitForLoad(form, 0)) {
    std::fprintf(stderr, "the first load did not finish\n");
    return 1;
  }
  const double firstLoad = double(timer.nsecsElapsed()) / 1e6;
  std::printf("Dashboard/FirstView/Create  %8.1f ms\n", create);
  std::printf("Dashboard/FirstView/Load    %8.1f ms (ok %d)\n", firstLoad, form.LastLoadOk());

  const int rounds = std::max(1, qEnvironmentVariableIntValue("PELOK_BENCH_ROUNDS"));
  std::vector<double> reloads;
  std::vector<double> builds;
  for (int round = 0; round < (rounds > 1 ? rounds : 10); ++round) {
    timer.restart();
    form.BuildDashboardData();
    builds.push_back(double(timer.nsecsElapsed()) / 1e6);
    const int loads = form.LoadCount();
    timer.restart();
    form.ShowDashboard();
    if (!WaitForLoad(form, loads)) {
      std::fprintf(stderr, "a reload did not finish\n");
      return 1;
    }
    reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("Dashboard/Data              %8.1f ms (median of %zu)\n", Median(builds),
              builds.size());
  std::printf("Dashboard/Reload            %8.1f ms (median of %zu, fastest %.1f, slowest %.1f)\n",
              Median(reloads), reloads.size(), *std::min_element(reloads.begin(), reloads.end()),
              *std::max_element(reloads.begin(), reloads.end()));
  return 0;
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (pelok::PrepareWebEngine()) std::fprintf(stderr, "web engine sandbox off (root)\n");
  QApplication app(argc, argv);
  return pelok::Run();
}
