// The stock screens on the private server (scripts/bench starts one), over the data of
// stock_bench: a sheet of 2,000 goods in three goods categories and 200,000 movements of
// shop 1_1. The stock list's RefreshData until the grid is painted and the stock editor's
// opening (refresh, one paint) each run beside the same count statement read by a bare
// Connector/C connection into a plain QTreeWidget and QTableView; and a purchase order of
// 200 lines is printed into a PDF file. The widgets run on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/orders.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/ordersheet.h"
#include "ui/masters/stockeditor.h"
#include "ui/masters/stocklistform.h"
#include "ui/toolkit/pageprinting.h"

namespace pelok {
namespace {

// Times the stock screens and the order print against one shared database and one shared form.
// Server() fills the tables once, on its first call, and TStockUI opens the stock list form on
// that data. Each benchmark calls UI() before its timed loop, so filling the data and showing the
// form stay out of the figures. The layer side then drives the form or the editor, while
// TBareStock sends its own SELECTs to the same server and joins the results by hand. The order
// sheet is built in memory and needs no stock rows.
const int Menus = 2000;
const int Movements = 200000;
const int Categories = 3;
// A row of kind 0 adds its count, kind 1 adds it and kind -1 takes it off. MENU_1_1, for example,
// gets the movements 2000, 4000 up to 200000, all of kind 0 with count 1; 14 of these 100 are
// disabled as multiples of 7, so its sum is 86. The generated dates end on 2024-12-30, so the date
// limit drops no row.
const QByteArray CountStatement =
    "SELECT menuKey,SUM(IF(kind=0,count,0))+SUM(kind*count) AS cnt\r\n"
    "FROM stock FORCE INDEX (idx_stock_counts)\r\nWHERE enabled=1 AND deleted=0 AND "
    "shopKey='1_1' AND date<='2024-12-31'\r\n"
    "GROUP BY menuKey\r\nORDER BY menuKey";
// TBareStock::Run reads these columns by position, so a change of their order must be made there
// too. Goods whose number is a multiple of 3 fall into CATEGORY_1_1, which gives 666 of the 2,000.
const QByteArray GoodsStatement =
    "SELECT menuID,name,priceWithoutTax,costWithoutTax,menuKey,supplierKey FROM menu WHERE "
    "categoryKey='CATEGORY_1_1' AND deleted=0 ORDER BY sortIndex";

TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
       QStringLiteral("company_masters.sql"), QStringLiteral("company_upgraded.sql")},
      [](TMasterDatabase& ALayer) {
        SaveGoodsCategories(ALayer, Categories);
        // The goods: stock-managed, for sale, by category and by one of two suppliers.
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO menu(companyID,menuID,menuKey,name,categoryKey,visible,"
                           "sortIndex,kind,menuType,usages,manageStock,supplierKey,taxType,"
                           "priceWithoutTax,priceTax,priceWithTax,costWithoutTax,costTax,"
                           "costWithTax,deleted) SELECT 1,seq,CONCAT('MENU_1_',seq),"
                           "CONCAT('商品',seq),CONCAT('CATEGORY_1_',1+seq MOD %1),1,seq,1,0,1,1,"
                           "CONCAT('DEALER_1_',1+seq MOD 2),1,2000,200,2200,800,80,880,0 FROM "
                           "seq_1_to_%2")
                .arg(Categories)
                .arg(Menus));
        // The sheet takes its menus from the database, so this has to follow the insert of the
        // goods; before it, there would be none of them to load.
        TMenuSheet sheet;
        sheet.SetShopID(1);
        sheet.SetShopKey(QStringLiteral("1_1"));
        sheet.SetName(QStringLiteral("本店メニュー"));
        ALayer.LoadSaleMenus(sheet.Menus());
        ALayer.SaveMenuSheet(&sheet);
        // Movements 1 to 200000 belong to shop 1_1 and the 50,000 after them to shop 1_2, which
        // the statements must filter out. The remainder of seq by Menus spreads them evenly, 100
        // for each of the goods in shop 1_1.
        ALayer.ExecSQL(
            QStringLiteral(
                "INSERT INTO stock(companyID,shopID,stockID,menuKey,shopKey,stockKey,kind,enabled,"
                "reason,count,menuName,date,deleted) SELECT 1,IF(seq<=%1,1,2),seq,"
                "CONCAT('MENU_1_',seq MOD %2+1),IF(seq<=%1,'1_1','1_2'),CONCAT('STOCK_1_1_',seq),"
                "IF(seq MOD 50=0,0,IF(seq MOD 3=0,-1,1)),seq MOD 7<>0,1,1+seq MOD 5,"
                "CONCAT('品',seq MOD %2+1),'2024-01-01'+INTERVAL seq MOD 365 DAY,seq MOD 101=0 "
                "FROM seq_1_to_%3")
                .arg(Movements)
                .arg(Menus)
                .arg(Movements + 50000));
      });
  return server;
}

struct TStockUI {
  // The day given here is the one CountStatement has as its date limit; keep the two equal so that
  // both sides count up to the same day.
  TStockUI() : UI(Server(), EncodeDateTime(2024, 12, 31, 10, 0, 0, 0)) {
    Form.SetContext(&UI.Context);
    Form.Initialize();
    Form.resize(1100, 700);
    ShowExposed(Form);
    Form.RefreshDisplay();
    Form.SetShopKey(QStringLiteral("1_1"));
  }
  // The form's refresh, as the base's reload runs it.
  struct TForm : TStockListForm {
    using TStockListForm::RefreshData;
  };
  // UI is declared before Form, so it is built first and destroyed last: the form holds a pointer
  // to its Context.
  TBenchUI UI;
  TForm Form;
};

TStockUI& UI() {
  return ScreenSetUp<TStockUI>();
}

// The bare side: the count statement and the first group's goods into a plain tree of the
// groups and a plain table of eight columns.
struct TBareStock {
  TBareStock() : Table(1100, 700) {
    Tree.resize(220, 700);
    ShowExposed(Tree);
  }
  void Run() {
    const QList<QStringList> counts = Server().BareRows(CountStatement);
    const QList<QStringList> goods = Server().BareRows(GoodsStatement);
    // Counts come ordered by menuKey and goods by sortIndex, so they are matched through a hash.
    // Goods without a counted movement get 0 from value().
    QHash<QString, int> byKey;
    for (const QStringList& row : counts) byKey.insert(row[0], row[1].toInt());
    // Clearing deletes the items of the run before, which the tree owns, so each run pays for
    // building its groups anew.
    Tree.clear();
    auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("物販")});
    Tree.addTopLevelItem(root);
    for (int i = 1; i <= Categories; ++i)
      root->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("商品カテゴリ%1").arg(i)}));
    Tree.expandAll();
    Table.Fill(int(goods.size()), 8, [&](int ARow, int ACol) {
      const QStringList& row = goods[ARow];
      const int count = byKey.value(row[4]);
      switch (ACol) {
        case 0:
          return row[4];
        case 1:
          return QStringLiteral("商品カテゴリ1");
        case 2:
          return row[1];
        case 3:
          return FormatFloat(QStringLiteral(",0"), row[2].toDouble());
        case 4:
          return FormatFloat(QStringLiteral(",0"), row[3].toDouble());
        case 5:
          return FormatFloat(QStringLiteral(",0"), count);
        case 6:
          // Stock value at cost: a cost of 800 and a count of 5 show as 4,000.
          return FormatFloat(QStringLiteral(",0"), row[3].toDouble() * count);
        default:
          return row[5];
      }
    });
    Tree.repaint();
    LayOutAndPaint(Table.View, *Table.View.viewport());
  }
  QTreeWidget Tree;
  TBareTable Table;
};

void BM_StockListRefresh(benchmark::State& AState) {
  TStockUI& ui = UI();
  // This refresh, handed over for printing its statements, comes before the timed loop and is not
  // part of the measured time.
  PrintSentStatements(ui.UI.Database.Connection(), "StockListRefresh", [&] {
    ui.Form.RefreshData();
    ui.Form.repaint();
  });
  for (auto _ : AState) {
    ui.Form.RefreshData();
    ui.Form.repaint();
  }
  AState.counters["rows"] = ui.Form.Grid()->RowCount() - 1;
}
BENCHMARK(BM_StockListRefresh)->Unit(benchmark::kMillisecond);

void BM_StockListBare(benchmark::State& AState) {
  UI();
  PrintBareStatements("StockListBare", {CountStatement, GoodsStatement});
  // Built outside the loop, so that only the reading, filling and painting are timed, not the
  // creation of the widgets.
  TBareStock bare;
  for (auto _ : AState) bare.Run();
  AState.counters["rows"] = bare.Table.Model.rowCount();
}
BENCHMARK(BM_StockListBare)->Unit(benchmark::kMillisecond);

void BM_StockEditorOpen(benchmark::State& AState) {
  TStockUI& ui = UI();
  TStockEditor& editor = GetStockEditor();
  // The sheet key is the form's own, so UI() must have set up the form before the editor opens.
  editor.SetMenuSheetKey(ui.Form.GetMenuSheetKey());
  TStockAdjustment stock(1);
  stock.ApplyShopKey(QStringLiteral("1_1"));
  for (auto _ : AState) {
    editor.SetStock(&stock);
    editor.Execute();
  }
}
BENCHMARK(BM_StockEditorOpen)->Unit(benchmark::kMillisecond);

void BM_StockEditorBare(benchmark::State& AState) {
  UI();
  TBareStock bare;
  for (auto _ : AState) bare.Run();
}
BENCHMARK(BM_StockEditorBare)->Unit(benchmark::kMillisecond);

void BM_OrderSheet200(benchmark::State& AState) {
  UI();
  TOrder order;
  order.SetTaxRate(0.1);
  for (int i = 1; i <= 200; ++i) {
    auto item = std::make_unique<TOrderItem>(&order);
    item->SetKey(QStringLiteral("MENU_1_%1").arg(i));
    item->SetName(QStringLiteral("商品%1").arg(i));
    item->SetTaxType(ttExclude);
    item->SetCost(TPrice(800, 80, 880));
    // The counts run 2, 3, 4, 5, 1 and repeat, 600 pieces over the 200 lines, or 480,000 before
    // tax at 800 each.
    item->SetCount(1 + i % 5);
    order.Items().Add(std::move(item));
  }
  order.Calc();
  QTemporaryDir folder;
  const TOrderIssuer issuer;
  const int pages = OrderSheetPageCount(order);
  for (auto _ : AState) {
    // A new printer for each round makes every round write a whole PDF, over the same file name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("order.pdf")));
    // The page size depends on the printer's format and resolution, so it is taken after the
    // output format is set.
    const QSize size = PrintPictureSize(printer.pageRect(QPrinter::DevicePixel).size().toSize(), 96,
                                        printer.resolution(), 1.0);
    PrintPages(printer, size, QMarginsF(), [&](QPainter& APainter, int AIndex) {
      DrawOrderSheetPage(APainter, size, order, issuer, AIndex, pages);
      // True marks the last page: with 5 pages, index 4 is the first to return it.
      return AIndex >= pages - 1;
    });
  }
  AState.counters["pages"] = pages;
}
BENCHMARK(BM_OrderSheet200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
