#pragma once
// The program's database object, settings and context over a benchmark's database, for
// the benchmarks that drive screens offscreen; the clock is pinned to ANow.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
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

// Shows a widget and lets the platform expose its window before the runs: a window that has
// not been exposed yet paints nothing, so runs that paint it would time no painting at all.
inline void ShowExposed(QWidget& AWidget) {
  AWidget.show();
  for (int turn = 0; turn < 100; ++turn) {
    QApplication::processEvents();
    if (AWidget.windowHandle() && AWidget.windowHandle()->isExposed()) return;
  }
}

// Lays the rows of a plain view out now, as the event loop would before it paints (that
// layout sizes the scroll bars), and paints APainted (the view or its viewport) at once.
inline void LayOutAndPaint(QAbstractItemView& AView, QWidget& APainted) {
  AView.doItemsLayout();
  APainted.repaint();
}

// The plain table of a bare side: a QTableView over a QStandardItemModel, shown and exposed
// before the runs.
struct TBareTable {
  TBareTable(int AWidth, int AHeight) {
    View.setModel(&Model);
    View.resize(AWidth, AHeight);
    ShowExposed(View);
  }
  // Fills the model afresh with ARows x ACols items, each of the text ACell(row, col).
  template <class TCell>
  void Fill(int ARows, int ACols, TCell ACell) {
    Model.clear();
    Model.setRowCount(ARows);
    Model.setColumnCount(ACols);
    for (int row = 0; row < ARows; ++row)
      for (int col = 0; col < ACols; ++col)
        Model.setItem(row, col, new QStandardItem(ACell(row, col)));
  }
  QStandardItemModel Model;
  QTableView View;
};

// A cell of numbers as a bare side fills its table when the screen's texts do not matter.
inline QString NumberCell(int ARow, int ACol) {
  return QString::number(ARow * 1000 + ACol);
}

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
