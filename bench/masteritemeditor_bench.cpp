// The master item editor on the private server (scripts/bench starts one), over 500 menu
// categories, 300 work steps, 40 totals categories and 30 visit kinds: a category with 20
// work steps and a discount, each from Execute until shown, beside the same rows read by
// a bare Connector/C connection into a plain QComboBox and QListWidget. The widgets run
// on the offscreen platform. At the end the statements a second opening of each sends are
// printed.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/common/masteritemeditor.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

const int CategoryCount = 500;
const int WorkCount = 300;
const int AggregateCount = 40;
const int ServiceCount = 30;
const int CategoryWorks = 20;

// The server is made and filled at the first call and kept for the whole process, so both sides
// read the same rows: the layer through Account, the bare side through the Bare connection.
TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
       QStringLiteral("company_masters.sql"), QStringLiteral("company_upgraded.sql")},
      [](TMasterDatabase& ALayer) {
        ALayer.RunInTransaction([&] {
          for (int i = 1; i <= ServiceCount; ++i) {
            TService service;
            service.SetMasterType(QStringLiteral("SERVICE"));
            service.SetName(QStringLiteral("来店種別%1").arg(i));
            ALayer.SaveMaster(&service);
          }
          for (int i = 1; i <= AggregateCount; ++i) {
            TAggregateCategory aggregate;
            aggregate.SetMasterType(QStringLiteral("AGGREGATE"));
            aggregate.SetName(QStringLiteral("集計%1").arg(i));
            aggregate.SetMenuKind(TMenuKind(i % 2));
            // The remainder keeps the shift at 29 or less, so the value stays a positive int: 1
            // gives 2, 29 gives 536870912, 30 gives 1. From 31 on the values repeat, 31 giving 2
            // again.
            aggregate.SetValue(QString::number(1 << (i % 30)));
            ALayer.SaveMaster(&aggregate);
          }
          for (int i = 1; i <= WorkCount; ++i) {
            TWork work;
            work.SetMasterType(QStringLiteral("WORK"));
            work.SetName(QStringLiteral("工程%1").arg(i));
            work.SetMinutes(i % 60);
            ALayer.SaveMaster(&work);
          }
          for (int i = 1; i <= CategoryCount; ++i) {
            TMenuCategory category;
            category.SetMasterType(QStringLiteral("CATEGORY"));
            category.SetName(QStringLiteral("カテゴリ%1").arg(i));
            // Spreads the categories over the first three visit kinds: category 1 gets
            // SERVICE_1_2, category 2 SERVICE_1_3, category 3 SERVICE_1_1. The keys are spelled
            // out, so they count on the saved rows being numbered from 1.
            category.SetServiceKey(QStringLiteral("SERVICE_1_%1").arg(i % 3 + 1));
            category.SetMenuKind(TMenuKind(i % 2));
            // Only the first category gets work steps, and it is the one TUI loads. Its keys run
            // from WORK_1_7 to WORK_1_140, so WorkCount must stay at 140 or more for each to name
            // a row.
            if (i == 1)
              for (int w = 1; w <= CategoryWorks; ++w)
                category.WorkKeys().Add(QStringLiteral("WORK_1_%1").arg(w * 7));
            ALayer.SaveMaster(&category);
          }
        });
      });
  return server;
}

// Context, the dialog holder and the widget manager are given addresses inside this struct, so it
// must stay in place while dialogs are used. Members are destroyed in reverse order: the two items
// go first, Database last.
struct TUI {
  TUI() : Database(&Server().Account, false) {
    Context.SetDatabase(&Database);
    Context.SetAccount(&Server().Account);
    Context.SetLocalSetting(&LocalSetting);
    DialogHolder().SetContext(&Context);
    GetWidgetManager().SetContext(&Context);
    Category = Database.LoadMaster(QStringLiteral("CATEGORY_1_1"));
    Discount = std::make_unique<TDiscountItem>();
    Discount->SetMasterType(QStringLiteral("DISCOUNT"));
    Discount->SetName(QStringLiteral("割引"));
    Discount->SetKinds({mkTech, mkItem});
    Discount->SetValue(QStringLiteral("10"));
  }
  TPelokDatabase Database;
  // The workstation settings of a fresh start (the file is never written).
  TLocalSetting LocalSetting{QStringLiteral("/tmp/pelok-masteritemeditor-bench.ini")};
  TUIContext Context;
  std::unique_ptr<TMasterItem> Category;
  std::unique_ptr<TDiscountItem> Discount;
};

TUI& UI() {
  return ScreenSetUp<TUI>();
}

// Each modal run shows the dialog, lets it be painted and closes it.
class TShowingRunner : public TModalRunner {
 public:
  // Takes the place of a modal loop, which would wait for a user. Handling the pending events
  // between show and hide brings the painting into the measured time, and the dialog is reported
  // as cancelled, not accepted.
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    ADialog.hide();
    return mrCancel;
  }
};

// Callers install a TShowingRunner first, so that Execute comes back without a user. The item is
// set again before each run, even when it is the same one.
void RunEditor(TMasterItem& AItem) {
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetMasterItem(&AItem);
  editor.Execute();
}

void BM_CategoryEditorShown(benchmark::State& state) {
  TShowingRunner runner;
  // The runner is a local object, so the previous one has to be put back before the function
  // returns, or a pointer to a dead runner would stay installed.
  TModalRunner* previous = SetModalRunner(&runner);
  for (auto _ : state) RunEditor(*UI().Category);
  SetModalRunner(previous);
}
BENCHMARK(BM_CategoryEditorShown)->Unit(benchmark::kMillisecond);

void BM_DiscountEditorShown(benchmark::State& state) {
  TShowingRunner runner;
  TModalRunner* previous = SetModalRunner(&runner);
  for (auto _ : state) RunEditor(*UI().Discount);
  SetModalRunner(previous);
}
BENCHMARK(BM_DiscountEditorShown)->Unit(benchmark::kMillisecond);

// The names of the rows of one master type, read on the bare connection as the layer
// reads them (every column).
QStringList BareNames(const char* AMasterType) {
  const QByteArray sql =
      QByteArray("SELECT * FROM master WHERE ( companyID=0 OR companyID=1 ) AND masterType='") +
      AMasterType + "' ORDER BY sortIndex,masterID";
  MYSQL* bare = Server().Bare;
  if (mysql_real_query(bare, sql.constData(), sql.size()) != 0) return {};
  // Copies the whole result to the client, which leaves the connection free for the next
  // statement; the result must be freed below. A failed query or a missing result gives an empty
  // list.
  MYSQL_RES* result = mysql_store_result(bare);
  QStringList names;
  if (!result) return names;
  const unsigned count = mysql_num_fields(result);
  MYSQL_FIELD* fields = mysql_fetch_fields(result);
  unsigned nameColumn = 0;
  // SELECT * leaves the column order to the table, so the name column is looked up by its title.
  for (unsigned i = 0; i < count; ++i)
    if (qstrcmp(fields[i].name, "name") == 0) nameColumn = i;
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    const unsigned long* lengths = mysql_fetch_lengths(result);
    // Each cell is converted although only the name is kept, so that the bare side also pays for
    // decoding the full row.
    for (unsigned i = 0; i < count; ++i) ConvertBareCell(fields[i].type, row[i], lengths[i]);
    names << QString::fromUtf8(row[nameColumn], int(lengths[nameColumn]));
  }
  mysql_free_result(result);
  return names;
}

void BM_PlainCategoryShown(benchmark::State& state) {
  // Called for its set-up alone, ahead of the loop, so that the set-up is not timed.
  UI();
  QWidget window;
  auto* services = new QComboBox(&window);
  auto* parents = new QComboBox(&window);
  auto* aggregates = new QListWidget(&window);
  auto* works = new QListWidget(&window);
  for (auto _ : state) {
    services->clear();
    services->addItems(BareNames("SERVICE"));
    parents->clear();
    parents->addItems(BareNames("CATEGORY"));
    aggregates->clear();
    aggregates->addItems(BareNames("AGGREGATE"));
    works->clear();
    // All 300 work steps are read, but just the first 20 are listed, as many as the category has.
    works->addItems(BareNames("WORK").mid(0, CategoryWorks));
    window.show();
    QApplication::processEvents();
    window.hide();
  }
}
BENCHMARK(BM_PlainCategoryShown)->Unit(benchmark::kMillisecond);

void BM_PlainDiscountShown(benchmark::State& state) {
  UI();
  QWidget window;
  auto* categories = new QListWidget(&window);
  for (auto _ : state) {
    categories->clear();
    categories->addItems(BareNames("CATEGORY"));
    window.show();
    QApplication::processEvents();
    window.hide();
  }
}
BENCHMARK(BM_PlainDiscountShown)->Unit(benchmark::kMillisecond);

// Prints the statements a second opening of the item sends.
void PrintStatements(const char* ATitle, TMasterItem& AItem) {
  TShowingRunner runner;
  TModalRunner* previous = SetModalRunner(&runner);
  // The hook is set after this first opening, so reads that only a first opening needs are left
  // out of the printed list.
  RunEditor(AItem);
  QStringList statements;
  TConnection* link = UI().Database.Connection();
  link->SetStatementHook([&statements](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  RunEditor(AItem);
  // The hook holds a reference to the local list, so it must be cleared before this function ends.
  link->SetStatementHook({});
  SetModalRunner(previous);
  std::printf("Statements of a second opening (%s): %lld\n", ATitle,
              static_cast<long long>(statements.size()));
  for (const QString& statement : statements) std::printf("  %s\n", qPrintable(statement));
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv, [] {
    pelok::PrintStatements("category", *pelok::UI().Category);
    pelok::PrintStatements("discount", *pelok::UI().Discount);
  });
}
