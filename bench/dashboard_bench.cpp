// The home dashboard on the private server (scripts/bench starts one), on a display (an
// Xvfb with GLX this program starts; offscreen without Xvfb), over one shop's slip history
// (PELOK_BENCH_SLIPS slips, default 100,000), "today" being its last slip's day. Times: the
// first view from the click, by phase, until the page drew its figures (run the program
// several times for its spread), then the refresh the user waits for (figures built, page
// copy written and the figures drawn in the shown page) with min/median/max of the rounds,
// beside the figures' build alone. PELOK_BENCH_ROUNDS sets the refresh rounds (default 10).
// A database this run made (not one kept from an earlier run, PELOK_BENCH_DATABASE) is read
// cold the first time, its pages not yet in the server's memory: that first read of the
// figures is timed and printed apart ("ColdData") before the first view, which then times
// what a salon's start waits for.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchdisplay.h"
#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "lib/datetime.h"
#include "ui/common/webview.h"
#include "ui/toolkit/webenginesetup.h"
#include "ui/totals/dashboarddata.h"
#include "ui/totals/dashboardform.h"

namespace pelok {
namespace {

double Msecs(const QElapsedTimer& ATimer) {
  return double(ATimer.nsecsElapsed()) / 1e6;
}

// The page's own times (milliseconds since the epoch) of its navigation's start, its file's
// answer, its document parsed, its load finished and its first paint; taken once it painted.
QVariantMap PageTimes(TDashBoardForm& AForm) {
  const QString script = QStringLiteral(
      "(function () { var p = performance.getEntriesByType('paint');"
      "  if (!p.length) return null;"
      "  var t = performance.timing;"
      "  return {navigation: t.navigationStart, response: t.responseStart,"
      "          parsed: t.domContentLoadedEventEnd, loaded: t.loadEventEnd,"
      "          paint: performance.timeOrigin + p[0].startTime}; })()");
  for (int look = 0; look < 60000; ++look) {
    QVariantMap times;
    bool answered = false;
    QEventLoop loop;
    AForm.WBMain()->RunScript(script, [&](const QVariant& AResult) {
      times = AResult.toMap();
      answered = true;
      loop.quit();
    });
    if (!answered) loop.exec();
    if (!times.isEmpty()) return times;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return {};
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// "min … median … max … ms (N rounds)".
QString Spread(const std::vector<double>& AValues) {
  return QStringLiteral("min %1  median %2  max %3 ms (%4 rounds)")
      .arg(*std::min_element(AValues.begin(), AValues.end()), 0, 'f', 1)
      .arg(Median(AValues), 0, 'f', 1)
      .arg(*std::max_element(AValues.begin(), AValues.end()), 0, 'f', 1)
      .arg(AValues.size());
}

// Waits in an event loop, as the running program does, until the page drew figures once
// more than ADraws. Polling with processEvents (as QTest::qWaitFor does) starves the web
// engine's message pump and adds about a second to every load; a timer looks at the count
// each millisecond.
bool WaitForDraw(TDashBoardForm& AForm, int ADraws) {
  if (AForm.DrawCount() > ADraws) return true;
  QEventLoop loop;
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (AForm.DrawCount() > ADraws) loop.quit();
  });
  look.start(1);
  loop.exec();
  return AForm.DrawCount() > ADraws;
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
  if (!server.Reused) {
    TDashboardSource source;
    source.Database = &ui.Database;
    source.ShopKey = server.Account.ShopKey();
    source.LocalSetting = &ui.LocalSetting;
    QElapsedTimer cold;
    cold.start();
    BuildDashboardData(source);
    std::printf(
        "Dashboard/ColdData          %8.1f ms (the figures' first read of a database "
        "this run made, apart from the first view)\n",
        Msecs(cold));
  }

  // The first view by phase, each since the click: the engine's module opened, the screen
  // made, its view made (the engine and its profile started), the page asked for and the
  // figures built, then what the page itself says: when its navigation started, its file
  // answered (its renderer process running), its document was parsed (the chart library
  // run), its load finished and it first painted; last the figures drawn in it.
  const qint64 click = QDateTime::currentMSecsSinceEpoch();
  QElapsedTimer timer;
  timer.start();
  QLibrary module(TWebView::ModuleFileName());
  module.load();
  const double moduleLoaded = Msecs(timer);
  TDashBoardForm form;
  form.SetContext(&ui.Context);
  form.Initialize();
  const double create = Msecs(timer);
  form.resize(1200, 800);
  form.show();
  const double viewMade = Msecs(timer);
  form.RefreshDisplay();
  const double shown = Msecs(timer);
  if (!WaitForDraw(form, 0)) {
    std::fprintf(stderr, "the first load did not finish\n");
    return 1;
  }
  const double firstLoad = Msecs(timer);
  const QVariantMap page = PageTimes(form);
  const double painted = Msecs(timer);
  std::printf("Dashboard/FirstView/Module  %8.1f ms\n", moduleLoaded);
  std::printf("Dashboard/FirstView/Screen  %8.1f ms\n", create);
  std::printf("Dashboard/FirstView/View    %8.1f ms (the engine started)\n", viewMade);
  std::printf("Dashboard/FirstView/Shown   %8.1f ms (page asked for, figures built)\n", shown);
  for (const char* name : {"navigation", "response", "parsed", "loaded", "paint"})
    std::printf("Dashboard/FirstView/Page/%-10s %8.1f ms\n", name,
                page.value(QString::fromLatin1(name)).toDouble() - double(click));
  std::printf(
      "Dashboard/FirstView         %8.1f ms (figures drawn, load ok %d; page times read "
      "by %.1f)\n",
      firstLoad, form.LastLoadOk(), painted);

  // A refresh as the user sees it (the refresh button, the timer): the figures built, the
  // page's copy written and the figures drawn in the shown page.
  const int rounds = std::max(1, qEnvironmentVariableIntValue("PELOK_BENCH_ROUNDS"));
  std::vector<double> refreshes;
  std::vector<double> builds;
  for (int round = 0; round < (rounds > 1 ? rounds : 10); ++round) {
    const int draws = form.DrawCount();
    timer.restart();
    form.RefreshDisplay();
    if (!WaitForDraw(form, draws)) {
      std::fprintf(stderr, "a refresh did not finish\n");
      return 1;
    }
    refreshes.push_back(Msecs(timer));
    // The figures alone, a part of the refresh, for comparison.
    timer.restart();
    form.BuildDashboardData();
    builds.push_back(Msecs(timer));
  }
  std::printf("Dashboard/Data              %s (the figures alone, a part of the refresh)\n",
              qPrintable(Spread(builds)));
  std::printf("Dashboard/Refresh           %s (figures built and drawn, %d loads)\n",
              qPrintable(Spread(refreshes)), form.LoadCount());
  return 0;
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // On a display where there is one to start (the user has one), else offscreen.
  pelok::TBenchDisplay display;
  if (display.Display().isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display.Display().toLocal8Bit());
  }
  if (pelok::PrepareWebEngine()) std::fprintf(stderr, "web engine sandbox off (root)\n");
  QApplication app(argc, argv);
  std::printf("Dashboard on %s\n", display.Display().isEmpty() ? "the offscreen platform (no Xvfb)"
                                                               : "a display (Xvfb, xcb, GLX)");
  return pelok::Run();
}
