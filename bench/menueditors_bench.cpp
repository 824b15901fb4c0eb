// The menu, menu sheet, course and dealer screens on the private server (scripts/bench
// starts one), offscreen: 2,000 menus in 80 categories (one of them holding 100), 300
// suppliers, 500 general partners and 124,000 postal codes, 3,700 of them in one town name.
//  - SheetOpen: SetMenuSheet and Execute until shown, beside the same loader calls with a
//    plain QTreeWidget of the categories and a plain QTableView of the first category.
//  - SheetSwitch: a category switch refilling 100 rows, beside filling a plain model.
//  - MenuEditor: the menu editor from SetSaleMenu to shown (target: 100 ms).
//  - AddressMenu: "住所 → 〒" with 3,700 results until the menu is shown (target: 300 ms).
//  - DealerList: the list of 500 dealers refreshed, beside the loader and a plain table.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/encoding.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/dealereditor.h"
#include "ui/masters/dealerlistform.h"
#include "ui/masters/menueditor.h"
#include "ui/masters/menusheeteditor.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

// Times the master-data screens against hand-built plain Qt widgets that show the same kind of
// data. Server() fills one database on first use, TScreens loads all its menus into a sheet held
// in memory, and the benchmarks reach both through Screens(). That call has to come first in a
// benchmark, because CategoryKeys() stays empty until the server's fill has run. Set-up such as
// showing a window for the switch and list timings stays outside the measured loop, and a direct
// repaint inside it makes painting part of the time.
const int MenuCount = 2000;
const int CategoryCount = 80;
const int BigCategoryMenus = 100;
const int SupplierCount = 300;
const int DealerCount = 500;
const int PostNoCount = 124000;
const int TownMatches = 3700;

// Filled by the server's set-up in creation order, so index 0 is the category with 100 menus. The
// index also fixes the menu kind: even is mkTech, odd is mkItem.
QStringList& CategoryKeys() {
  static QStringList keys;
  return keys;
}

// Builds the whole file in memory, then writes and imports it. Codes run from 1000000 to 1123999,
// so none repeats. Only the first 3,700 towns begin with 青葉台, the text BM_AddressMenu searches
// for. The folder is deleted on return, so the import must be done with the file by then.
void ImportPostNos(TMasterDatabase& ALayer) {
  QTemporaryDir dir;
  QByteArray text;
  for (int i = 0; i < PostNoCount; ++i) {
    const QString town =
        i < TownMatches ? QStringLiteral("青葉台%1").arg(i) : QStringLiteral("本町%1").arg(i);
    text += EncodeCp932(QStringLiteral("13101,\"100  \",\"%1\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\","
                                       "\"東京都\",\"千代田区\",\"%2\",0,0,0,0,0,0\r\n")
                            .arg(1000000 + i, 7, 10, QChar('0'))
                            .arg(town));
  }
  const QString name = dir.filePath(QStringLiteral("KEN_ALL.CSV"));
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(text);
  // Closing flushes the buffered bytes; otherwise the import could read a file cut short.
  file.close();
  ALayer.ImportPostNo(name);
}

// The static server runs its fill once, on the first call, so CategoryKeys() gets its 80 keys a
// single time however many benchmarks run.
TBenchServer& Server() {
  static TBenchServer server(
      CompanySchemaFiles() << QStringLiteral("system_tables.sql"), [](TMasterDatabase& ALayer) {
        // The system tables are created in this same database, so its name is set before anything
        // is saved.
        SetSystemDatabaseName(ALayer.Connection()->DatabaseName());
        TService service;
        service.SetName(QStringLiteral("ヘア"));
        service.SetMenuKinds(TMenuKinds{mkTech, mkItem});
        ALayer.SaveMaster(&service);
        for (int c = 0; c < CategoryCount; ++c) {
          TMenuCategory category;
          category.SetName(QStringLiteral("カテゴリ%1").arg(c + 1));
          category.SetServiceKey(service.Key());
          category.SetMenuKind(c % 2 ? mkItem : mkTech);
          // Saved before its key is read, as the menus below refer to their category by that key.
          ALayer.SaveMaster(&category);
          CategoryKeys() << category.Key();
        }
        // One transaction covers all 2,800 saves, which spares a commit for each record.
        ALayer.RunInTransaction([&] {
          for (int i = 0; i < MenuCount; ++i) {
            // The first category holds 100 menus, the others share the rest.
            const int category =
                i < BigCategoryMenus ? 0 : 1 + (i - BigCategoryMenus) % (CategoryCount - 1);
            // Follows the parity used for the categories above, so a menu's kind agrees with its
            // category's. Menu i=100 goes to category 1 as mkItem, i=101 to category 2 as mkTech,
            // and i=179 wraps round to category 1. The 1,900 menus over 79 categories give 25 to
            // categories 1 to 4 and 24 to the rest.
            TSaleMenu menu(category % 2 ? mkItem : mkTech);
            menu.SetName(QStringLiteral("メニュー%1").arg(i + 1));
            menu.SetCategoryKey(CategoryKeys()[category]);
            menu.SetSortIndex(i);
            menu.SetPrice(TPrice(1000 + i, 100, 1100 + i));
            ALayer.SaveSaleMenu(&menu);
          }
          // 300 suppliers for the sheet's pick list, then 500 general partners listed.
          for (int i = 0; i < SupplierCount + DealerCount; ++i) {
            // Indexes 0 to 299 become suppliers and 300 to 799 general partners, so the dealer
            // list finds exactly 500.
            const bool supplier = i < SupplierCount;
            std::unique_ptr<TDealer> dealer = CreateDealer(supplier ? dkSupplier : dkGeneral);
            dealer->SetDealerKind(supplier ? dkSupplier : dkGeneral);
            dealer->SetName(QStringLiteral("取引先%1").arg(i + 1));
            dealer->AddContact(ckTel, QStringLiteral("03-0000-%1").arg(i, 4, 10, QChar('0')));
            ALayer.SaveDealer(dealer.get());
          }
        });
        ImportPostNos(ALayer);
      });
  return server;
}

// The screens' context over the run's database, with a sheet of all its menus.
struct TScreens : TBenchUI {
  // The base class argument calls Server() first, so the menus are already stored when they are
  // loaded here. The sheet itself is never saved.
  TScreens() : TBenchUI(Server()) {
    Sheet.SetName(QStringLiteral("本店"));
    Database.LoadSaleMenus(Sheet.Menus());
  }
  // The editors showing the sheet go before it.
  ~TScreens() { DialogHolder().Clear(); }
  TMenuSheet Sheet;
};

TScreens& Screens() {
  return ScreenSetUp<TScreens>();
}

// Handling the events after show lets the layout settle; repaint then draws at once instead of
// queueing an update that would fall outside the timing.
void ShowPlain(QWidget& AWindow) {
  AWindow.resize(1000, 640);
  AWindow.show();
  QApplication::processEvents();
  AWindow.repaint();
}

// Keeps only the menus of the given category. Five columns come from the menu and columns 5 to 12
// hold a constant, giving 13 cells a row. The model owns its items and AParent owns the model.
QStandardItemModel* FillPlainRows(TSaleMenuList& AMenus, const QString& ACategoryKey,
                                  QObject* AParent) {
  auto* model = new QStandardItemModel(0, 13, AParent);
  for (TSaleMenu* menu : AMenus) {
    if (menu->CategoryKey() != ACategoryKey) continue;
    QList<QStandardItem*> row;
    row << new QStandardItem(menu->Key()) << new QStandardItem(menu->GetDisplayName())
        << new QStandardItem(FormatFloat(QStringLiteral(",0"), menu->Price().WithoutTax))
        << new QStandardItem(TaxTypeToStr(menu->TaxType())) << new QStandardItem(menu->ShortName());
    for (int c = 5; c < 13; ++c) row << new QStandardItem(QStringLiteral("1"));
    model->appendRow(row);
  }
  return model;
}

// --- The menu sheet editor.

void BM_SheetOpen(benchmark::State& AState) {
  TScreens& screens = Screens();
  TMenuSheetEditor& editor = GetMenuSheetEditor();
  for (auto _ : AState) {
    editor.SetMenuSheet(&screens.Sheet);
    editor.CategorySelected(CategoryKeys()[0]);
    editor.Execute();
  }
  // Leaves out the grid's header row.
  AState.counters["rows"] = editor.GridMenu()->RowCount() - 1;
}
BENCHMARK(BM_SheetOpen)->Unit(benchmark::kMillisecond);

// Loading, building, painting and tearing down are all timed, since every object is local to the
// pass.
void BM_SheetOpenPlain(benchmark::State& AState) {
  TPelokDatabase& db = Screens().Database;
  for (auto _ : AState) {
    TSaleMenuList masters;
    db.LoadSaleMenus(masters);
    TObjectList<TDealer> suppliers;
    db.LoadDealers(TDealerKinds{dkSupplier}, suppliers, 0);
    TMasterList services;
    db.LoadMasters(QStringLiteral("SERVICE"), services, TMasterItemCheckFunc());
    TMasterList categories;
    db.LoadMasters(QStringLiteral("CATEGORY"), categories, TMasterItemCheckFunc());
    TMenuSheet copy;
    copy.Assign(&Screens().Sheet);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new QTreeWidget(&window);
    for (TMasterItem* category : categories) new QTreeWidgetItem(tree, {category->Name()});
    auto* table = new QTableView(&window);
    // setModel takes no ownership; the table as parent is what frees the model when the window
    // goes.
    table->setModel(FillPlainRows(copy.Menus(), CategoryKeys()[0], table));
    layout->addWidget(tree);
    layout->addWidget(table, 1);
    ShowPlain(window);
  }
}
BENCHMARK(BM_SheetOpenPlain)->Unit(benchmark::kMillisecond);

void BM_SheetSwitch(benchmark::State& AState) {
  TScreens& screens = Screens();
  TMenuSheetEditor& editor = GetMenuSheetEditor();
  editor.SetMenuSheet(&screens.Sheet);
  editor.resize(1000, 640);
  editor.show();
  QApplication::processEvents();
  int flip = 0;
  for (auto _ : AState) {
    // Alternates between index 0 with 100 menus and index 2 with 25, so every pass really changes
    // category. Both are mkTech.
    editor.CategorySelected(CategoryKeys()[(flip++ % 2) * 2]);
    editor.GridMenu()->viewport()->repaint();
  }
  editor.hide();
}
BENCHMARK(BM_SheetSwitch)->Unit(benchmark::kMillisecond);

void BM_SheetSwitchPlain(benchmark::State& AState) {
  TMenuSheet copy;
  copy.Assign(&Screens().Sheet);
  QTableView table;
  table.resize(1000, 640);
  table.show();
  QApplication::processEvents();
  int flip = 0;
  for (auto _ : AState) {
    QAbstractItemModel* old = table.model();
    table.setModel(FillPlainRows(copy.Menus(), CategoryKeys()[(flip++ % 2) * 2], &table));
    // Deleted only after the view has its new model. Without this the old models would pile up as
    // children of the table. On the first pass the pointer is null, which delete accepts.
    delete old;
    table.viewport()->repaint();
  }
}
BENCHMARK(BM_SheetSwitchPlain)->Unit(benchmark::kMillisecond);

// --- The menu editor.

void BM_MenuEditor(benchmark::State& AState) {
  TScreens& screens = Screens();
  TSaleMenu* menu = screens.Sheet.Menus()[1];  // a retail item
  TMenuEditor& editor = GetMenuEditor();
  for (auto _ : AState) {
    editor.SetSaleMenu(menu);
    editor.Execute();
  }
}
BENCHMARK(BM_MenuEditor)->Unit(benchmark::kMillisecond);

// --- "住所 → 〒" with 3,700 results.

void BM_AddressMenu(benchmark::State& AState) {
  Screens();
  auto dealer = CreateDealer(dkSupplier);
  TDealerEditor& editor = GetDealerEditor();
  editor.SetDealer(dealer.get());
  // Shows the dialog and returns at once instead of waiting for a user, so Execute can finish its
  // preparation and the clicks can follow.
  struct TKeepOpen : TModalRunner {
    int RunModal(QDialog& ADialog) override {
      ADialog.show();
      QApplication::processEvents();
      return mrCancel;
    }
  } keepOpen;
  TModalRunner* previous = SetModalRunner(&keepOpen);
  editor.Execute();
  // Put back before the loop, because keepOpen lives on this function's stack.
  SetModalRunner(previous);
  editor.show();
  // Both lookups go by object name, so renaming either widget in the editor breaks this benchmark.
  auto* address = editor.findChild<QLineEdit*>(QStringLiteral("EBoxAddress1"));
  auto* button = editor.findChild<QPushButton*>(QStringLiteral("ButtonAddressToPostNo"));
  for (auto _ : AState) {
    address->setText(QStringLiteral("青葉台"));
    button->click();
    QApplication::processEvents();
    editor.PopupPostNo()->repaint();
    // Counting and hiding are not timed. The menu is hidden so that the next click has to open it
    // again.
    AState.PauseTiming();
    AState.counters["items"] = double(editor.PopupPostNo()->actions().size());
    editor.PopupPostNo()->hide();
    AState.ResumeTiming();
  }
  editor.hide();
}
BENCHMARK(BM_AddressMenu)->Unit(benchmark::kMillisecond);

// --- The dealer list.

void BM_DealerList(benchmark::State& AState) {
  TScreens& screens = Screens();
  TDealerListForm form;
  form.SetContext(&screens.Context);
  form.Initialize();
  form.SetDealerKind(dkGeneral);
  form.resize(1000, 640);
  form.show();
  QApplication::processEvents();
  for (auto _ : AState) {
    // Only the refresh and the repaint are timed; the form was already set up, shown and laid out.
    form.RefreshForm();
    form.GridDealer()->viewport()->repaint();
  }
  AState.counters["rows"] = form.GridDealer()->RowCount() - 1;
}
BENCHMARK(BM_DealerList)->Unit(benchmark::kMillisecond);

void BM_DealerListPlain(benchmark::State& AState) {
  TPelokDatabase& db = Screens().Database;
  QTableView table;
  table.resize(1000, 640);
  table.show();
  QApplication::processEvents();
  for (auto _ : AState) {
    // The items hold their own strings, so the dealers can be freed at the end of the pass while
    // the model stays on show until the next one replaces it.
    TObjectList<TDealer> dealers;
    db.LoadDealers(TDealerKinds{dkGeneral}, dealers, 0);
    auto* model = new QStandardItemModel(0, 7, &table);
    for (TDealer* dealer : dealers)
      model->appendRow({new QStandardItem(QString()), new QStandardItem(dealer->FullName()),
                        new QStandardItem(dealer->ShortName()),
                        new QStandardItem(QStringLiteral("○")),
                        new QStandardItem(dealer->ContactName()),
                        new QStandardItem(dealer->GetPrimaryContactValue(true)),
                        new QStandardItem(dealer->Memo())});
    QAbstractItemModel* old = table.model();
    table.setModel(model);
    delete old;
    table.viewport()->repaint();
  }
}
BENCHMARK(BM_DealerListPlain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
