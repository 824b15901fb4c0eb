// The master list of "CATEGORY" on the private server (scripts/bench starts one): 500
// categories over 20,000 menus, with their visit kinds and totals categories, from setting
// the type until the grid is painted, beside the same rows read by a bare Connector/C
// connection into a plain QTableWidget. The widgets run on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <memory>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/masters/masterlistform.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

const int CategoryCount = 500;
const int MenuCount = 20000;

TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
       QStringLiteral("company_masters.sql"), QStringLiteral("company_upgraded.sql")},
      [](TMasterDatabase& ALayer) {
        // The visit kinds and totals categories are saved ahead of the categories, which refer to
        // them by key and by bit.
        ALayer.RunInTransaction([&] {
          for (int i = 1; i <= 3; ++i) {
            TService service;
            service.SetMasterType(QStringLiteral("SERVICE"));
            service.SetName(QStringLiteral("来店種別%1").arg(i));
            ALayer.SaveMaster(&service);
          }
          for (int i = 1; i <= 10; ++i) {
            TAggregateCategory aggregate;
            aggregate.SetMasterType(QStringLiteral("AGGREGATE"));
            aggregate.SetName(QStringLiteral("集計%1").arg(i));
            aggregate.SetValue(QString::number(1 << i));
            ALayer.SaveMaster(&aggregate);
          }
          for (int i = 1; i <= CategoryCount; ++i) {
            TMenuCategory category;
            category.SetMasterType(QStringLiteral("CATEGORY"));
            category.SetName(QStringLiteral("カテゴリ%1").arg(i));
            category.SetServiceKey(QStringLiteral("SERVICE_1_%1").arg(i % 3 + 1));
            category.SetMenuKind(TMenuKind(i % 2));
            // Picks the bit of one saved totals category: 1 gives 4, 9 gives 1024, 10 gives 2. The
            // shift stays between 1 and 10, the same range as the values above.
            category.SetAggregates(1 << (i % 10 + 1));
            ALayer.SaveMaster(&category);
          }
        });
        // One statement makes all 20,000 menus from the server's sequence table, instead of a save
        // for each. MOD binds tighter than the plus, so menu 1 falls to CATEGORY_1_2, menu 499 to
        // CATEGORY_1_500 and menu 500 to CATEGORY_1_1, with 40 menus to a category.
        ALayer.ExecSQL(QStringLiteral("INSERT INTO menu(companyID,menuID,menuKey,name,categoryKey,"
                                      "visible,sortIndex,kind,deleted) SELECT 1,seq,"
                                      "CONCAT('MENU_1_',seq),CONCAT('メニュー',seq),"
                                      "CONCAT('CATEGORY_1_',1+seq MOD %1),1,seq,0,0 FROM "
                                      "seq_1_to_%2")
                           .arg(CategoryCount)
                           .arg(MenuCount));
      });
  return server;
}

// The order of the members matters: ApplicationSetting is given the address of Database, and Form,
// declared last, is destroyed before the context and settings it works with. The window is shown
// and its events handled here, so its first showing stays out of the timed loop.
struct TUI {
  TUI() : Database(&Server().Account, false), ApplicationSetting(&Database) {
    Context.SetDatabase(&Database);
    Context.SetAccount(&Server().Account);
    Context.SetLocalSetting(&LocalSetting);
    Context.SetApplicationSetting(&ApplicationSetting);
    DialogHolder().SetContext(&Context);
    Form.SetContext(&Context);
    Form.Initialize();
    Form.resize(1000, 700);
    Form.show();
    QApplication::processEvents();
  }
  TPelokDatabase Database;
  TApplicationSetting ApplicationSetting;
  // The workstation settings of a fresh start (the file is never written).
  TLocalSetting LocalSetting{QStringLiteral("/tmp/pelok-masterlist-bench.ini")};
  TUIContext Context;
  TMasterListForm Form;
};

TUI& UI() {
  return ScreenSetUp<TUI>();
}

void BM_CategoryListShown(benchmark::State& state) {
  TUI& ui = UI();
  PrintSentStatements(ui.Database.Connection(), "CategoryListShown",
                      [&] { ui.Form.SetMasterType(QStringLiteral("CATEGORY")); });
  for (auto _ : state) {
    // The type is the same on every pass, so the figure is for setting the list again, not for its
    // first filling.
    ui.Form.SetMasterType(QStringLiteral("CATEGORY"));
    // repaint paints at once, where update would wait for the event loop, so the painting falls
    // within the timed pass.
    ui.Form.repaint();
  }
  state.counters["rows"] = ui.Form.MasterList().Count();
}
BENCHMARK(BM_CategoryListShown)->Unit(benchmark::kMillisecond);

void BM_PlainCategoryTable(benchmark::State& state) {
  UI();
  QTableWidget table(0, 8);
  table.resize(1000, 700);
  ShowExposed(table);
  const auto master = [](const char* AType) {
    return QByteArray(
               "SELECT * FROM master WHERE ( companyID=0 OR companyID=1 ) AND "
               "masterType='") +
           AType + "' AND deleted=0 ORDER BY sortIndex,masterID";
  };
  // The loop picks these by position, so their order has to match the indexes used there.
  const QList<QByteArray> statements = {
      master("SERVICE"), master("AGGREGATE"),
      "SELECT categoryKey,count(*) AS cnt FROM menu WHERE menu.deleted=0 GROUP BY categoryKey",
      master("CATEGORY")};
  PrintBareStatements("PlainCategoryTable", statements);
  for (auto _ : state) {
    // The visit kinds and totals categories are read for their cost alone; their rows do not reach
    // the table.
    Server().BareRows(statements[0]);
    Server().BareRows(statements[1]);
    const QList<QStringList> counts = Server().BareRows(statements[2]);
    const QList<QStringList> rows = Server().BareRows(statements[3]);
    // The rows must exist before setItem, which ignores a cell outside the table. The table owns
    // its items and deletes the one it replaces, so the passes do not pile them up.
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < 8 && c < rows[r].size(); ++c)
        table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    LayOutAndPaint(table, table);
    // The counts are not shown in the table; this keeps the compiler from treating them as unused.
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_PlainCategoryTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
