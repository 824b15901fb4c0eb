// The staff list on the private server (scripts/bench starts one): a company of 10 shops
// and 300 staff with two contacts each. A new screen's refresh until painted, beside the
// same statements read by a bare Connector/C connection into a plain table view; a tab
// switch (memory only); and 300 badges printed into a PDF. Offscreen widgets.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

#include "bench/benchprint.h"
#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/masters/stafflistform.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

// Also the number of shop tabs BM_StaffTabSwitch steps through, so its indexes 1 to 10 depend on
// this value.
const int ShopCount = 10;
const int StaffCount = 300;

// The server is a function-local static: the first call builds and fills it, and later calls from
// the screen and the bare side share the same company.
TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
       QStringLiteral("company_customers.sql"), QStringLiteral("company_masters.sql"),
       QStringLiteral("company_upgraded.sql")},
      [](TMasterDatabase& ALayer) {
        // All the saves run inside one transaction, so the 312 masters, shops and staff are not
        // committed one by one.
        ALayer.RunInTransaction([&] {
          for (const char* name : {"HAIR", "NAIL"}) {
            TMasterItem service;
            service.SetMasterType(QStringLiteral("SERVICE"));
            service.SetName(QString::fromLatin1(name));
            ALayer.SaveMaster(&service);
          }
          for (int i = 1; i <= ShopCount; ++i) {
            TShop shop;
            shop.SetID(i);
            shop.SetKey(QStringLiteral("1_%1").arg(i));
            shop.SetName(QStringLiteral("店舗%1").arg(i));
            ALayer.SaveShop(&shop);
          }
          for (int i = 1; i <= StaffCount; ++i) {
            TStaff staff;
            staff.SetFamilyName(QStringLiteral("山田%1").arg(i));
            staff.SetFirstName(QStringLiteral("花子"));
            staff.SetKanaFamilyName(QStringLiteral("やまだ"));
            // Spreads the staff evenly, 30 to a shop: i=1 goes to shop 1_2, i=9 to 1_10, and i=10
            // wraps round to 1_1.
            const QString shop = QStringLiteral("1_%1").arg(i % ShopCount + 1);
            staff.SetShopKey(shop);
            staff.DisplayShopKeys().Add(shop);
            staff.ServiceKeys().Add(QStringLiteral("SERVICE_1_1"));
            // The number is padded with zeros to four digits, so member 7 gets 090-0000-0007 and
            // member 300 gets 090-0000-0300.
            staff.AddContact(ckTel, QStringLiteral("090-0000-%1").arg(i, 4, 10, QChar('0')));
            staff.AddContact(ckEmail, QStringLiteral("staff%1@example.jp").arg(i));
            ALayer.SaveStaff(&staff);
          }
        });
      });
  return server;
}

// The members are declared in order of dependence: ApplicationSetting takes a pointer to Database,
// so Database must be constructed first. Context holds pointers to the members above it and is
// destroyed before them.
struct TUI {
  TUI() : Database(&Server().Account, false), ApplicationSetting(&Database) {
    Context.SetDatabase(&Database);
    Context.SetAccount(&Server().Account);
    Context.SetLocalSetting(&LocalSetting);
    Context.SetApplicationSetting(&ApplicationSetting);
    DialogHolder().SetContext(&Context);
  }
  TPelokDatabase Database;
  TApplicationSetting ApplicationSetting;
  // The workstation settings of a fresh start (the file is never written).
  TLocalSetting LocalSetting{QStringLiteral("/tmp/pelok-stafflist-bench.ini")};
  TUIContext Context;
};

TUI& UI() {
  return ScreenSetUp<TUI>();
}

// Returns a form that is shown but not yet refreshed; callers run RefreshForm themselves, inside
// or outside the timed part. The context is set before Initialize, and pending events are
// processed here so that those of showing the window don't fall into a caller's measurement.
std::unique_ptr<TStaffListForm> NewForm() {
  auto form = std::make_unique<TStaffListForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 700);
  form->show();
  QApplication::processEvents();
  return form;
}

// A new screen reads every member with its contacts: the list keeps them afterwards.
void BM_StaffListRefresh(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TStaffListForm> form = NewForm();
    state.ResumeTiming();
    form->RefreshForm();
    form->repaint();
    state.PauseTiming();
    rows = int(form->ShownStaffs().size());
    // Destroyed while the clock is stopped; left to the end of the scope, the form's destruction
    // would be counted in the refresh.
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_StaffListRefresh)->Unit(benchmark::kMillisecond);

void BM_PlainStaffTable(benchmark::State& state) {
  // Called for its set-up alone: TUI's constructor calls Server(), so the company is filled before
  // the loop is timed.
  UI();
  QTableWidget table(0, 10);
  table.resize(1200, 700);
  ShowExposed(table);
  for (auto _ : state) {
    const auto master = [](const char* AType) {
      return QByteArray(
                 "SELECT * FROM master WHERE ( companyID=0 OR companyID=1 ) AND "
                 "masterType='") +
             AType + "' AND deleted=0 ORDER BY sortIndex,masterID";
    };
    const QList<QStringList> shops = Server().BareRows(
        "SELECT * FROM shop WHERE ( shop.companyID=1 ) ORDER BY sortIndex,shopID");
    // The rows of these two reads are dropped; they are here so that the bare side pays for the
    // same statements.
    Server().BareRows(master("SERVICE"));
    Server().BareRows(master("STAFFRANK"));
    const QList<QStringList> rows = Server().BareRows(
        "SELECT * FROM staff WHERE ( staff.companyID=1 ) ORDER BY sortIndex,staffID");
    int contacts = 0;
    // One query for each member, so 300 staff add 300 round trips to the four reads above. The key
    // is built from the row's position, row 0 asking for STAFF_1_1; as the contacts are only
    // counted, the order of the rows doesn't matter.
    for (int r = 0; r < rows.size(); ++r)
      contacts += int(Server()
                          .BareRows("SELECT * FROM contact WHERE ( contact.sourceKey='STAFF_1_" +
                                    QByteArray::number(r + 1) +
                                    "' ) AND ( contact.deleted=0 ) ORDER BY contactID")
                          .size());
    table.setRowCount(int(rows.size()));
    // The table takes ownership of each new item and deletes the one it replaces, so later
    // iterations also pay for freeing the previous cells. Columns past the tenth are read but not
    // shown.
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < 10 && c < rows[r].size(); ++c)
        table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    LayOutAndPaint(table, table);
    benchmark::DoNotOptimize(contacts);
    benchmark::DoNotOptimize(shops);
  }
}
BENCHMARK(BM_PlainStaffTable)->Unit(benchmark::kMillisecond);

void BM_StaffTabSwitch(benchmark::State& state) {
  std::unique_ptr<TStaffListForm> form = NewForm();
  form->RefreshForm();
  int tab = 0;
  for (auto _ : state) {
    // Cycles through 1 to 10 and back to 1, never choosing index 0. Successive iterations always
    // name different tabs, which matters because setting a tab bar to its current index changes
    // nothing.
    tab = tab % ShopCount + 1;
    form->TabsMain()->setCurrentIndex(tab);
    form->repaint();
  }
  // Counts the staff of the last tab chosen, not of the whole company.
  state.counters["rows"] = int(form->ShownStaffs().size());
}
BENCHMARK(BM_StaffTabSwitch)->Unit(benchmark::kMillisecond);

void BM_StaffLabels(benchmark::State& state) {
  std::unique_ptr<TStaffListForm> form = NewForm();
  form->RefreshForm();
  // Declared before the printer so that the folder is removed only after the printer writing into
  // it is gone.
  QTemporaryDir folder;
  std::unique_ptr<QPrinter> printer = PdfPrinter(folder.filePath(QStringLiteral("labels.pdf")));
  printer->setResolution(600);
  TPdfPrinters printers(*printer);
  // The replacement is a local object, so the previous printers must be put back before this
  // function returns, or the program would keep a dangling pointer.
  TPrinters* previous = SetPrinters(&printers);
  int printed = 0;
  for (auto _ : state) printed = form->PrintLabels();
  SetPrinters(previous);
  state.counters["labels"] = printed;
}
BENCHMARK(BM_StaffLabels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
