// The menu selector and the settings dialog on the private server (scripts/bench starts
// one), offscreen: a sheet of 1,000 menus in 60 categories of 3 visit kinds with 200 course
// menus.
//  - Open: from MenuSheetKey to the shown dialog, beside the same loader calls followed by
//    a plain QTreeWidget of the categories and a plain QTableView of the first category's
//    rows, shown.
//  - Click: one row click with 30 menus picked (the pick toggled, the bar rebuilt, the grid
//    repainted).
//  - Settings: the settings dialog with the slip editor's pages from Execute to shown; the
//    statements one showing sends are counted ("statements").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/common/menucategoryselector.h"
#include "ui/common/menuselector.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

const int MenuCount = 1000;
const int CourseCount = 200;
const int ServiceCount = 3;
const int CategoriesPerService = 20;
const char* const ShopKey = "1_1";

QString& SheetKey() {
  static QString key;
  return key;
}

TBenchServer& Server() {
  static TBenchServer server(
      CompanySchemaFiles() << QStringLiteral("system_tables.sql"), [](TMasterDatabase& ALayer) {
        SetSystemDatabaseName(ALayer.Connection()->DatabaseName());
        QStringList categories;
        for (int s = 0; s < ServiceCount; ++s) {
          TService service;
          service.SetName(QStringLiteral("来店種別%1").arg(s + 1));
          ALayer.SaveMaster(&service);
          for (int c = 0; c < CategoriesPerService; ++c) {
            TMenuCategory category;
            category.SetName(QStringLiteral("カテゴリ%1-%2").arg(s + 1).arg(c + 1));
            category.SetServiceKey(service.Key());
            category.SetMenuKind(c % 2 ? mkItem : mkTech);
            ALayer.SaveMaster(&category);
            categories << category.Key();
          }
        }
        TMenuSheet sheet;
        sheet.SetShopID(1);
        sheet.SetName(QStringLiteral("本店"));
        QStringList firstMenus;
        ALayer.RunInTransaction([&] {
          for (int i = 0; i < MenuCount; ++i) {
            const int category = i % int(categories.size());
            auto menu = std::make_unique<TSaleMenu>(category % 2 ? mkItem : mkTech);
            menu->SetName(QStringLiteral("メニュー%1").arg(i + 1));
            menu->SetCategoryKey(categories[category]);
            menu->SetSortIndex(i);
            menu->SetMinutes(30);
            menu->SetPrice(TPrice(1000 + i, 100, 1100 + i));
            ALayer.SaveSaleMenu(menu.get());
            if (firstMenus.size() < 3) firstMenus << menu->Key();
            sheet.Menus().Add(std::move(menu));
          }
          for (int i = 0; i < CourseCount; ++i) {
            TSaleMenu course(mkCourse);
            course.SetName(QStringLiteral("コース%1").arg(i + 1));
            course.SetPrice(TPrice(5000, 500, 5500));
            for (const QString& key : firstMenus) {
              auto sub = std::make_unique<TSaleMenu>(mkTech);
              sub->SetKey(key);
              sub->SetName(key);
              course.SubMenus().Add(std::move(sub));
            }
            ALayer.SaveSaleMenu(&course);
          }
        });
        ALayer.SaveMenuSheet(&sheet);
      });
  return server;
}

// The screens' context over the run's database, with the first menu sheet of the shop.
struct TScreens : TBenchUI {
  TScreens() : TBenchUI(Server()) {
    TStringList keys;
    Database.LoadMenuSheetKeys(QString::fromLatin1(ShopKey), keys, false);
    SheetKey() = keys.Count() > 0 ? keys.Strings(0) : QString();
  }
};

TScreens& Screens() {
  return ScreenSetUp<TScreens>();
}

// --- From MenuSheetKey to the shown dialog.

void BM_OpenMenuSelector(benchmark::State& AState) {
  TScreens& screens = Screens();
  TMenuSelector& selector = GetMenuSelector();
  selector.SetShopKey(QString::fromLatin1(ShopKey));
  for (auto _ : AState) {
    selector.SetMenuSheetKey(SheetKey());
    selector.Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (selector.MenuSheet()->Menus().Count() != MenuCount) AState.SkipWithError("wrong sheet");
  if (selector.CourseMenus().Count() != CourseCount) AState.SkipWithError("wrong courses");
  Q_UNUSED(screens);
}
BENCHMARK(BM_OpenMenuSelector)->Unit(benchmark::kMillisecond);

// The same loader calls, then a plain tree of the categories and a plain table of the
// first category's rows.
void BM_OpenPlainWidgets(benchmark::State& AState) {
  TPelokDatabase& db = Screens().Database;
  for (auto _ : AState) {
    std::unique_ptr<TMenuSheet> sheet = db.LoadMenuSheet(SheetKey(), true);
    db.LoadMenuStocks(QString::fromLatin1(ShopKey), sheet->Menus());
    TSaleMenuList courses;
    db.LoadCourseMenus(QString(), courses);
    TMasterList services;
    db.LoadMasters(QStringLiteral("SERVICE"), services, TMasterItemCheckFunc());
    TMasterList categories;
    db.LoadMasters(QStringLiteral("CATEGORY"), categories, TMasterItemCheckFunc());

    QWidget window;
    window.resize(896, 560);
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new QTreeWidget(&window);
    for (TMasterItem* category : categories) new QTreeWidgetItem(tree, {category->Name()});
    auto* table = new QTableView(&window);
    QStandardItemModel model(0, 5);
    const QString first = categories.Count() > 0 ? categories[0]->Key() : QString();
    for (TSaleMenu* menu : sheet->Menus()) {
      if (menu->CategoryKey() != first) continue;
      model.appendRow({new QStandardItem(menu->DisplayName()),
                       new QStandardItem(FormatFloat(QStringLiteral(",0"),
                                                     menu->Price().GetValue(menu->TaxType()))),
                       new QStandardItem(TaxTypeToStr(menu->TaxType())),
                       new QStandardItem(QString::number(menu->Minutes())),
                       new QStandardItem(menu->Memo())});
    }
    table->setModel(&model);
    layout->addWidget(tree);
    layout->addWidget(table, 1);
    window.show();
    QApplication::processEvents();
    window.repaint();
  }
}
BENCHMARK(BM_OpenPlainWidgets)->Unit(benchmark::kMillisecond);

// --- One row click with 30 menus picked.

void BM_RowClickWith30Picked(benchmark::State& AState) {
  Screens();
  TMenuSelector& selector = GetMenuSelector();
  selector.SetShopKey(QString::fromLatin1(ShopKey));
  selector.SetMenuSheetKey(SheetKey());
  // Shown for the whole run: the modal run stays open while the clicks are measured.
  TModalRunner* previous = nullptr;
  struct TKeepOpen : TModalRunner {
    int RunModal(QDialog& ADialog) override {
      ADialog.show();
      QApplication::processEvents();
      return mrOk;
    }
  } keepOpen;
  previous = SetModalRunner(&keepOpen);
  selector.Execute();
  SetModalRunner(previous);
  selector.show();
  QApplication::processEvents();
  TExGrid& grid = *selector.GridMenu();
  auto click = [&](int ARow) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, ARow).center());
  };
  // 30 picks over the first categories of the first visit kind.
  QTreeWidget* tree = selector.CategorySelector()->FirstTreeView();
  QList<QTreeWidgetItem*> nodes;
  for (int r = 0; r < tree->topLevelItemCount(); ++r)
    for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c)
      nodes << tree->topLevelItem(r)->child(c);
  for (QTreeWidgetItem* node : nodes) {
    if (selector.SelectedMenus().size() >= 30) break;
    tree->setCurrentItem(node);
    for (int row = 1; row < grid.RowCount() && selector.SelectedMenus().size() < 30; ++row)
      if (!grid.CellRect(1, row).isEmpty()) click(row);
  }
  tree->setCurrentItem(nodes.last());
  QApplication::processEvents();
  for (auto _ : AState) {
    click(1);
    grid.viewport()->repaint();
    selector.PanelSelected()->repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  AState.counters["picked"] = double(selector.SelectedMenus().size());
  selector.hide();
}
BENCHMARK(BM_RowClickWith30Picked)->Unit(benchmark::kMillisecond);

// --- The settings dialog with the slip editor's pages.

void BM_SettingDialogSlipSet(benchmark::State& AState) {
  TScreens& screens = Screens();
  const TSettingSections slipSet{ssSlipEditor,  ssMenuSelector, ssCardReader,
                                 ssPointSystem, ssReceipt,      ssDiscount};
  GetSettingDialog().Execute(slipSet);
  int statements = 0;
  screens.Database.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  GetSettingDialog().Execute(slipSet);
  screens.Database.Connection()->SetStatementHook(nullptr);
  for (auto _ : AState) GetSettingDialog().Execute(slipSet);
  AState.counters["statements"] = statements;
}
BENCHMARK(BM_SettingDialogSlipSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
