// The slip editor on the private server (scripts/bench starts it), offscreen, over the slip
// history of bench/slipdata.h (PELOK_BENCH_SLIPS sets its size) with 300 staff of the shop
// and 1,000 menus: a stored slip of 40 lines of three visit kinds.
//  - Open: SetSlip and the shown editor, beside the reads of the same opening captured once
//    and sent bare on a plain connection (each prepared once and run with its values, every
//    cell turned into a number or a QString) with the 40 lines put into a plain QTableView,
//    shown.
//  - Count: a count typed into line 40 (calculation, the row, the grid painted).
//  - Pay: the payment dialog from its properties to shown.
// Before the runs the number of statements of one opening is printed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/sqlmarkers.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/front/paydlg.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

// The slip's lines are made from the first LineCount menus, so MenuCount must not be smaller than
// LineCount. The slip also needs at least ServiceCount staff, one for each visit kind.
const int StaffCount = 300;
const int MenuCount = 1000;
const int ServiceCount = 3;
const int LineCount = 40;
const char* const ShopKey = "1_1";

// The server with the data the editor needs. A new database is filled with the slip history,
// masters and the slip to open; a kept one only has its slip looked up. Services and Staffs are
// filled only on the first path, so code outside Fill can rely on SlipKey alone.
struct TEditorServer : TBenchServer {
  QString SlipKey;
  QStringList Services;
  QStringList Staffs;

  TEditorServer()
      : TBenchServer({QStringLiteral("all_master_calendar.sql"),
                      QStringLiteral("company_common.sql"), QStringLiteral("company_masters.sql"),
                      QStringLiteral("company_customers.sql"), QStringLiteral("company_slips.sql"),
                      QStringLiteral("company_upgraded.sql"),
                      QStringLiteral("system_tables.sql")}) {
    // The system tables are created in this same database, so the system database name has to
    // point to it.
    SetSystemDatabaseName(Database);
    if (Reused) {
      SlipKey = Layer->GetStringValue(
          QStringLiteral("SELECT slipKey FROM slip WHERE memo='bench-editor' LIMIT 1"));
      return;
    }
    const TSlipDataSize size = FillSlipDataReported(*Layer);
    Fill(QStringLiteral("CUSTOMER_1_1_%1").arg(size.Customers() / 2));
  }

  // The order follows the references: visit kinds first, then the shop, staff, categories and
  // menus that name their keys, and the slip last. No key is set for the kinds, staff and
  // categories here; each is read from the object after its save.
  void Fill(const QString& ACustomerKey) {
    TMasterDatabase& db = *Layer;
    for (int k = 0; k < ServiceCount; ++k) {
      TService service;
      service.SetName(QStringLiteral("来店種別%1").arg(k + 1));
      service.SetColor(TColor(0x99CCFF + k * 0x1100));
      db.SaveMaster(&service);
      Services << service.Key();
    }
    TShop shop;
    shop.SetID(1);
    shop.SetKey(QString::fromLatin1(ShopKey));
    shop.SetName(QStringLiteral("本店"));
    for (const QString& key : Services) shop.ServiceKeys().Add(key);
    db.SaveShop(&shop);
    // One transaction around the 300 saves spares the set-up a commit for each staff member.
    db.RunInTransaction([&] {
      for (int i = 0; i < StaffCount; ++i) {
        TStaff staff;
        staff.SetFamilyName(QStringLiteral("スタッフ%1").arg(i + 1));
        staff.SetShopKey(QString::fromLatin1(ShopKey));
        staff.DisplayShopKeys().Add(QString::fromLatin1(ShopKey));
        for (const QString& key : Services) staff.ServiceKeys().Add(key);
        db.SaveStaff(&staff);
        Staffs << staff.Key();
      }
    });
    QStringList categories;
    for (int k = 0; k < ServiceCount; ++k) {
      TMenuCategory category;
      category.SetName(QStringLiteral("カテゴリ%1").arg(k + 1));
      category.SetServiceKey(Services[k]);
      category.SetMenuKind(mkTech);
      db.SaveMaster(&category);
      categories << category.Key();
    }
    std::vector<std::unique_ptr<TSaleMenu>> menus;
    db.RunInTransaction([&] {
      for (int i = 0; i < MenuCount; ++i) {
        auto menu = std::make_unique<TSaleMenu>(mkTech);
        menu->SetName(QStringLiteral("メニュー%1").arg(i + 1));
        // Category and visit kind use the same index, so a menu's kind agrees with that of its
        // category: menu 4 gets category 1 and visit kind 1.
        menu->SetCategoryKey(categories[i % ServiceCount]);
        menu->SetServiceKey(Services[i % ServiceCount]);
        menu->SetSortIndex(i);
        menu->SetMinutes(5);
        menu->SetTaxType(ttExclude);
        menu->SetPrice(TPrice(1000 + i, 100, 1100 + i));
        db.SaveSaleMenu(menu.get());
        // Moved only after the save, so the kept object is the saved one. The menus beyond the
        // first 40 are freed at the end of their pass.
        if (i < LineCount) menus.push_back(std::move(menu));
      }
    });
    TSlipDatabase slips(&Account, false);
    TSlip slip;
    slip.SetShopID(1);
    slip.SetShopKey(QString::fromLatin1(ShopKey));
    // Years after the filled history, which starts in 2016, so the slip stands apart from the
    // customer's other visits.
    slip.SetDate(EncodeDate(2031, 1, 10));
    slip.SetStatus(ssVisited);
    slip.SetCustomer(*slips.LoadCustomer(ACustomerKey));
    slip.ResetCustomerParams();
    // The mark by which the constructor finds the slip in a kept database; both texts must change
    // together.
    slip.SetMemo(QStringLiteral("bench-editor"));
    slip.SetVisitTime(THMTime(10, 0));
    for (int k = 0; k < ServiceCount; ++k) {
      auto* service = new TSlipService();
      service->SetKey(Services[k]);
      service->SetStaffKey(Staffs[k]);
      slip.Services().Add(service);
    }
    for (const auto& menu : menus) {
      auto* item = new TSlipItem(&slip);
      item->Assign(menu.get());
      item->StaffKeys().Add(Staffs[menus.size() % ServiceCount] + QStringLiteral("=0"));
      slip.Items().Add(item);
    }
    // Calculated before saving, so that the stored totals belong to the lines just added. The key
    // is read after the save.
    slip.Calc();
    slips.SaveSlip(slip, true);
    SlipKey = slip.Key();
  }
};

TEditorServer& Server() {
  static TEditorServer server;
  return server;
}

// The screens' context over the run's database (the staff picker as a pop-up, as the editor
// starts by default), with the slip the editor opens.
struct TScreens : TBenchUI {
  // Server() runs first and fills or finds the data, so SlipKey is set by the time the body loads
  // the slip.
  TScreens() : TBenchUI(Server()) { Slip = Database.LoadSlip(Server().SlipKey); }
  // The editor showing the slip goes before it.
  ~TScreens() { DialogHolder().Clear(); }
  // The editor is handed a plain pointer to this slip, so the slip has to outlive its use there.
  std::unique_ptr<TSlip> Slip;
  // Empty until Capture has run. Whichever opening benchmark comes first fills it, and the other
  // uses it again.
  std::vector<TBareStatement> Statements;
};

TScreens& Screens() {
  return ScreenSetUp<TScreens>();
}

// Both Capture and the timed loop open the editor through here, so the captured statements are
// those of the path that is measured.
void OpenEditor(TScreens& AScreens) {
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(AScreens.Slip.get());
  editor.Execute();
}

// The reads of one opening, captured with the values the layer binds. A marker's value
// comes from its name; the master type of a master read from the order the editor reads.
void Capture(TScreens& AScreens) {
  QStringList texts;
  AScreens.Database.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) texts << AEvent.Statement;
  });
  OpenEditor(AScreens);
  // The hook refers to the local list of texts, so it must be gone before this function returns.
  AScreens.Database.Connection()->SetStatementHook(nullptr);
  const TSlip& slip = *AScreens.Slip;
  // The list must keep the order in which the editor reads its masters: the third statement that
  // mentions masterType gets REASON. A master read added to the editor needs its entry at the same
  // place here, or all later ones get the wrong type.
  QStringList types = {QStringLiteral("SERVICE"),    QStringLiteral("GENERATION"),
                       QStringLiteral("REASON"),     QStringLiteral("CUSTRANK"),
                       QStringLiteral("MEMBERTYPE"), QStringLiteral("JOB"),
                       QStringLiteral("WORK"),       QStringLiteral("DISCOUNT")};
  int typeIndex = 0;
  // The settings the opening reads, in their order.
  const QStringList settings = {QStringLiteral("MaxItemStaffCount"),
                                QStringLiteral("ShowLogOnShop")};
  int settingIndex = 0;
  for (const QString& text : texts) {
    const bool master = text.contains(QStringLiteral("masterType"), Qt::CaseInsensitive);
    const bool setting = text.contains(QStringLiteral("FROM setting"));
    // The lambda refers to local variables and to the current indexes, so it may be called only
    // while this statement is being constructed. That is why both indexes move on after it.
    AScreens.Statements.emplace_back(
        Server().Bare, text, [&](const QString& AName) -> std::optional<QString> {
          const QString upper = AName.toUpper();
          // Inherited settings: shop (1, 1), company (1, 0), system (0, 0).
          const int level = upper.right(1).toInt();
          if (upper == QLatin1String("COMPANYID")) return QStringLiteral("1");
          if (upper.startsWith(QLatin1String("COMPANYID")))
            return level == 2 ? QStringLiteral("0") : QStringLiteral("1");
          if (upper.startsWith(QLatin1String("SHOPID")))
            return level == 0 ? QStringLiteral("1") : QStringLiteral("0");
          // Must stay below the SHOPID test: that name contains SHOP as well and would get the key
          // 1_1 instead of a number.
          if (upper.contains(QLatin1String("SHOP")) || upper == QLatin1String("KEY"))
            return QString::fromLatin1(ShopKey);
          if (upper.contains(QLatin1String("TYPE")) && master) return types.value(typeIndex);
          if (upper == QLatin1String("DELETED")) return QStringLiteral("0");
          if (upper.contains(QLatin1String("DATE")))
            return FormatDateTime(QStringLiteral("yyyy-mm-dd"), slip.Date());
          if (upper.contains(QLatin1String("SECTION"))) return QStringLiteral("Slip");
          if (upper == QLatin1String("NAME") && setting) return settings.value(settingIndex);
          return std::nullopt;
        });
    if (master) ++typeIndex;
    if (setting) ++settingIndex;
  }
  std::fprintf(stderr, "one opening of a slip of %d lines sends %d statements\n",
               slip.Items().Count(), int(texts.size()));
}

// The capture happens before the loop and is not timed. It also opens the editor once, so in that
// run the timed openings are not the very first.
void BM_OpenSlipEditor(benchmark::State& AState) {
  TScreens& screens = Screens();
  if (screens.Statements.empty()) Capture(screens);
  for (auto _ : AState) OpenEditor(screens);
  if (GetSlipEditor().ItemGrid()->RowCount() != LineCount + 2) AState.SkipWithError("wrong rows");
}
BENCHMARK(BM_OpenSlipEditor)->Unit(benchmark::kMillisecond);

// The bare counterpart of BM_OpenSlipEditor: each pass runs all captured reads again and builds
// the window, table and model anew. The layout and the table are children of the window and go
// with it at the end of the pass.
void BM_OpenPlainTable(benchmark::State& AState) {
  TScreens& screens = Screens();
  if (screens.Statements.empty()) Capture(screens);
  for (auto _ : AState) {
    for (TBareStatement& statement : screens.Statements) statement.Run();
    QWidget window;
    window.resize(900, 700);
    auto* layout = new QVBoxLayout(&window);
    auto* table = new QTableView(&window);
    // The nine columns match the nine cells of each row appended below.
    QStandardItemModel model(0, 9);
    for (const TSlipItem* item : screens.Slip->Items())
      model.appendRow(
          {new QStandardItem(item->GetDisplayName()),
           new QStandardItem(QString::number(item->Price().GetValue(item->TaxType()))),
           new QStandardItem(QString::number(item->Count())),
           new QStandardItem(QString::number(item->TotalPrice().WithoutTax)),
           new QStandardItem(QString::number(item->Off().WithoutTax)),
           new QStandardItem(QString::number(item->Sales().WithoutTax)),
           new QStandardItem(QString()),
           new QStandardItem(item->StaffKeys().Count() ? item->StaffKeys().Strings(0) : QString()),
           new QStandardItem(QString())});
    table->setModel(&model);
    layout->addWidget(table);
    window.show();
    QApplication::processEvents();
    // repaint draws at once, so the painting falls within the timed pass and is not left to a
    // later event.
    window.repaint();
  }
}
BENCHMARK(BM_OpenPlainTable)->Unit(benchmark::kMillisecond);

void BM_CountOnLine40(benchmark::State& AState) {
  TScreens& screens = Screens();
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(screens.Slip.get());
  // Shows the dialog and returns at once instead of waiting for a user, so Execute comes back with
  // the editor set up.
  struct TKeepOpen : TModalRunner {
    int RunModal(QDialog& ADialog) override {
      ADialog.show();
      QApplication::processEvents();
      return mrCancel;
    }
  } keepOpen;
  TModalRunner* previous = SetModalRunner(&keepOpen);
  editor.Execute();
  // The runner is a local object, so the previous one is put back before keepOpen can go out of
  // scope.
  SetModalRunner(previous);
  editor.show();
  QApplication::processEvents();
  TExGrid* grid = editor.ItemGrid();
  // Row 40 has to be in view, or its painting would not be measured: the grid starts at row 30.
  // The lower bound of 1 matters for a LineCount of 10 or less.
  grid->SetTopRow(std::max(1, LineCount - 10));
  int count = 1;
  for (auto _ : AState) {
    // Goes round 2, 3, 4, 5, 1, so each pass types a count that differs from the one before.
    count = count % 5 + 1;
    grid->SetCells(sicCount, LineCount, QString::number(count));
    // Called directly with the text just put into the cell, in place of a key press.
    grid->OnSetEditText(grid, sicCount, LineCount, QString::number(count));
    grid->viewport()->repaint();
  }
  // Row 40 is item 39 of the editor's draft. The check shows that the typed count reached the slip
  // data and not only the cell.
  if (editor.Draft().Items()[LineCount - 1]->Count() != count) AState.SkipWithError("no count");
  // The editor is one shared instance, so it is not left open for the benchmarks that follow.
  editor.hide();
}
BENCHMARK(BM_CountOnLine40)->Unit(benchmark::kMillisecond);

void BM_OpenPayDlg(benchmark::State& AState) {
  // Called only for its set-up: the dialog needs the screens' context, but nothing of the slip is
  // used.
  Screens();
  TPayDlg& dialog = GetPayDlg();
  for (auto _ : AState) {
    // The dialog is shared between passes, so each pass sets the amounts again. The cash amount
    // covers the whole payment of 48500 and the other kinds are 0.
    dialog.SetPayment(48500);
    dialog.SetCashPayment(48500);
    dialog.SetCreditPayment(0);
    dialog.SetGiftPayment(0);
    dialog.SetBeforePayment(0);
    dialog.SetStockPayment(0);
    dialog.SetReceived(0);
    dialog.SetPaymentTypes(TPaymentTypes{ptCash});
    dialog.Execute();
  }
}
BENCHMARK(BM_OpenPayDlg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

// The BENCHMARK lines above register their functions before main starts, so only the run is left
// to do here.
int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
