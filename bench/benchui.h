#pragma once
// The program's database object, settings and context over a benchmark's database, for
// the benchmarks that drive screens offscreen; the clock is pinned to ANow.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <functional>

#include "bench/benchserver.h"
#include "databases/applicationsettings.h"
#include "databases/databasecreation.h"
#include "databases/localsettings.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {

// A modal run that shows the dialog, lets it paint once and closes it.
class TShowOnce : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    ADialog.repaint();
    ADialog.hide();
    return mrCancel;
  }
};

struct TBenchUI {
  TBenchUI(TBenchServer& AServer, TDateTime ANow)
      : Database(&AServer.Account, false),
        LocalSetting(Folder.filePath(QStringLiteral("pelok.ini"))),
        ApplicationSetting(&Database),
        Resources(QCoreApplication::applicationDirPath(), QCoreApplication::applicationDirPath()) {
    // The national holidays are read from the run's own database.
    SetSystemDatabaseName(AServer.Database);
    Context.SetDatabase(&Database);
    Context.SetAccount(&AServer.Account);
    Context.SetLocalSetting(&LocalSetting);
    Context.SetApplicationSetting(&ApplicationSetting);
    SetResourceModule(&Resources);
    DialogHolder().SetContext(&Context);
    SetClock([ANow] { return ANow; });
  }
  TPelokDatabase Database;
  QTemporaryDir Folder;
  TLocalSetting LocalSetting;
  TApplicationSetting ApplicationSetting;
  TResourceModule Resources;
  TUIContext Context;
};

// The main of a screen benchmark: offscreen unless told otherwise, the local time zone, a
// desktop application around the runs; AAfter runs once they ended (before the application
// goes).
inline int RunScreenBenchmarks(int argc, char** argv, const std::function<void()>& AAfter) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", ":/etc/localtime");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (AAfter) AAfter();
  return 0;
}

}  // namespace pelok
