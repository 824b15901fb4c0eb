// The shop-data totals on the private server (scripts/bench starts one), offscreen: the stock
// totals of June 2016 over 200,000 movements of 2,000 goods in 20 shops, and the card
// payments' usage list of that month over the slips of the slip generator spread over the
// 20 shops (PELOK_BENCH_SLIPS, default 180,000: 9,000 a shop), each for one shop and for all
// shops. Each screen's RefreshData until painted runs beside the bare side: the statements of
// one refresh, captured once with their values put in, sent over a plain Connector/C
// connection, every value formatted into a plain QTableView that is painted. After the runs
// the plan of every statement is printed; a statement that reads a table whole is flagged.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/stocktotalform.h"
#include "ui/totals/paymenttotalform.h"

namespace pelok {
namespace {

const int ShopDataShops = 20;
const int ShopDataMenus = 2000;
const int ShopDataMovements = 200000;
const int ShopDataCategories = 3;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        TSlipDataSize size;
        size.Slips = 180000;
        bool ok = false;
        const int slips = qEnvironmentVariableIntValue("PELOK_BENCH_SLIPS", &ok);
        if (ok && slips > 0) size.Slips = slips;
        FillSlipData(ALayer, size);
        // Shops by slip number, every shop's slips evenly over the days of June 2016; a third
        // paid by one of two cards.
        const QString shop = QStringLiteral("1+slipID MOD %1").arg(ShopDataShops);
        ALayer.ExecSQL(QStringLiteral("UPDATE slip SET shopID=%1,shopKey=CONCAT('1_',%1),"
                                      "date='2016-06-01'+INTERVAL (slipID DIV %2) MOD 30 DAY,"
                                      "y=2016,m=6,ym=201606,creditPayment=IF(slipID MOD 3=0,"
                                      "totalSalesWithTax,0),creditKey=IF(slipID MOD 3=0,"
                                      "CONCAT('CREDIT_1_',1+slipID MOD 2),''),visitTime="
                                      "'10:00'+INTERVAL slipID MOD 480 MINUTE")
                           .arg(shop)
                           .arg(ShopDataShops));
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,deleted) "
                           "SELECT 1,seq,CONCAT('1_',seq),CONCAT('店舗',seq),seq,1,0 FROM "
                           "seq_1_to_%1")
                .arg(ShopDataShops));
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO master(companyID,masterType,masterID,masterKey,name,sortIndex,deleted) "
            "SELECT 1,'CREDIT',seq,CONCAT('CREDIT_1_',seq),CONCAT('カード',seq),seq,0 FROM "
            "seq_1_to_2"));
        SaveGoodsCategories(ALayer, ShopDataCategories);
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO menu(companyID,menuID,menuKey,name,categoryKey,visible,"
                           "sortIndex,kind,menuType,usages,manageStock,taxType,priceWithoutTax,"
                           "priceTax,priceWithTax,costWithoutTax,costTax,costWithTax,deleted) "
                           "SELECT 1,seq,CONCAT('MENU_1_',seq),CONCAT('商品',seq),"
                           "CONCAT('CATEGORY_1_',1+seq MOD %1),1,seq,1,0,1,1,1,2000,200,2200,800,"
                           "80,880,0 FROM seq_1_to_%2")
                .arg(ShopDataCategories)
                .arg(ShopDataMenus));
        // Movements over 2016, shop by number; in, sales and other outs, and stocktakes.
        const QString day = QStringLiteral("('2016-01-01'+INTERVAL seq MOD 366 DAY)");
        ALayer.ExecSQL(
            QStringLiteral(
                "INSERT INTO stock(companyID,shopID,stockID,menuKey,shopKey,stockKey,kind,enabled,"
                "reason,count,priceWithoutTax,priceTax,priceWithTax,categoryKey,menuName,date,y,"
                "m,ym,deleted) SELECT 1,1+seq MOD %1,seq,CONCAT('MENU_1_',1+seq MOD %2),"
                "CONCAT('1_',1+seq MOD %1),CONCAT('STOCK_1_',seq),IF(seq MOD 50=0,0,IF(seq MOD "
                "3=0,1,-1)),1,IF(seq MOD 3=0,0,IF(seq MOD 6<3,1,2)),1+seq MOD 5,800,80,880,"
                "CONCAT('CATEGORY_1_',1+(1+seq MOD %2) MOD %3),CONCAT('商品',1+seq MOD %2),%4,"
                "YEAR(%4),MONTH(%4),YEAR(%4)*100+MONTH(%4),seq MOD 101=0 FROM seq_1_to_%5")
                .arg(ShopDataShops)
                .arg(ShopDataMenus)
                .arg(ShopDataCategories)
                .arg(day)
                .arg(ShopDataMovements));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,stock,menu,master"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2016, 7, 1, 12, 0, 0, 0));
}

// The statements of one run of ARun with their values put in.
QList<QByteArray> CaptureComposed(const char* AName, const QString& AShopKey,
                                  const std::function<void()>& ARun) {
  QStringList statements;
  TConnection* connection = UI().Database.Connection();
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  ARun();
  connection->SetStatementHook(nullptr);
  const TSqlParams values{{QStringLiteral("SHOPKEY"), AShopKey},
                          {QStringLiteral("TYPE"), QStringLiteral("CREDIT")},
                          {QStringLiteral("MASTERTYPE"), QStringLiteral("CREDIT")},
                          {QStringLiteral("DELETED"), 0}};
  QList<QByteArray> composed;
  for (const QString& statement : statements) {
    try {
      composed.append(ComposeSql(statement, values).toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: not sent bare (%s): %s\n", AName, e.Message().toUtf8().constData(),
                   statement.simplified().toUtf8().constData());
    }
  }
  return composed;
}

std::map<std::string, QList<QByteArray>>& ShopDataCaptured() {
  static std::map<std::string, QList<QByteArray>> captured;
  return captured;
}

// A screen of one scope and its refresh until painted.
struct TShopDataScreen {
  virtual ~TShopDataScreen() = default;
  virtual void Refresh() = 0;
  virtual int Rows() const = 0;
};

void OpenTotalForm(TCustomTotalizationForm& AForm, const QString& AShopKey) {
  AForm.SetContext(&UI().Context);
  AForm.Initialize();
  AForm.resize(1200, 800);
  ShowExposed(AForm);
  AForm.RefreshDisplay();
  AForm.MonthSelectorChange(AForm.MonthSelectors().front(), 2016, 6);
  AForm.SetShopKey(AShopKey);
  QApplication::processEvents();
}

struct TStockTotalScreen : TShopDataScreen {
  struct TForm : TStockTotalForm {
    using TStockTotalForm::RefreshData;
  };
  explicit TStockTotalScreen(const QString& AShopKey) { OpenTotalForm(Form, AShopKey); }
  void Refresh() override {
    Form.RefreshData();
    Form.repaint();
  }
  int Rows() const override { return Form.Grid()->RowCount(); }
  TForm Form;
};

struct TPaymentUsageScreen : TShopDataScreen {
  struct TForm : TPaymentTotalForm {
    using TPaymentTotalForm::RefreshData;
  };
  explicit TPaymentUsageScreen(const QString& AShopKey) {
    OpenTotalForm(Form, AShopKey);
    Form.PageMain()->setCurrentWidget(Form.SheetCustomerList());
    QApplication::processEvents();
  }
  void Refresh() override {
    Form.RefreshData();
    Form.repaint();
  }
  int Rows() const override { return Form.CustomerGrid()->RowCount(); }
  TForm Form;
};

// The bare side's table of the last result: every value formatted as the screen shows it
// (texts as they are, whole numbers grouped).
void FillBare(TPlainTable& ATable, const QList<QList<QStringList>>& AResults) {
  const QList<QStringList>& rows = AResults.isEmpty() ? QList<QStringList>() : AResults.last();
  const int cols = rows.isEmpty() ? 1 : int(rows.front().size());
  ATable.Fill(int(rows.size()), cols, [&](int ARow, int ACol) {
    const QString& cell = rows[ARow][ACol];
    bool number = false;
    const qlonglong value = cell.toLongLong(&number);
    return number ? FormatFloat(QStringLiteral(",0"), double(value)) : cell;
  });
  ATable.Paint();
}

struct TScope {
  const char* Name;
  bool Stock;
  QString ShopKey;
};

const TScope ShopDataScopes[] = {{"StockTotals/Shop", true, QStringLiteral("1_1")},
                                 {"StockTotals/All", true, QString()},
                                 {"PaymentUsage/Shop", false, QStringLiteral("1_1")},
                                 {"PaymentUsage/All", false, QString()}};

std::unique_ptr<TShopDataScreen> OpenScope(const TScope& AScope) {
  if (AScope.Stock) return std::make_unique<TStockTotalScreen>(AScope.ShopKey);
  return std::make_unique<TPaymentUsageScreen>(AScope.ShopKey);
}

// The statements of one refresh of AScope, captured by the first run that asks for them,
// so that the rounds may run in any order.
const QList<QByteArray>& ScopeStatements(const TScope& AScope) {
  const std::string name = AScope.Name;
  auto found = ShopDataCaptured().find(name);
  if (found == ShopDataCaptured().end()) {
    std::unique_ptr<TShopDataScreen> screen = OpenScope(AScope);
    found =
        ShopDataCaptured()
            .emplace(name, CaptureComposed(AScope.Name, AScope.ShopKey, [&] { screen->Refresh(); }))
            .first;
  }
  return found->second;
}

void RegisterShopData() {
  for (const TScope& scope : ShopDataScopes) {
    const std::string name = std::string("ShopData/") + scope.Name;
    benchmark::RegisterBenchmark((name + "/Screen").c_str(), [&scope](benchmark::State& AState) {
      const QList<QByteArray>& statements = ScopeStatements(scope);
      std::unique_ptr<TShopDataScreen> screen = OpenScope(scope);
      for (auto _ : AState) screen->Refresh();
      AState.counters["rows"] = screen->Rows();
      AState.counters["statements"] = double(statements.size());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/Bare").c_str(), [&scope,
                                                            name](benchmark::State& AState) {
      const QList<QByteArray>& statements = ScopeStatements(scope);
      PrintBareStatements(name.c_str(), statements);
      TPlainTable table(1200, 800);
      for (auto _ : AState) {
        QList<QList<QStringList>> results;
        for (const QByteArray& statement : statements) results.append(Server().BareRows(statement));
        FillBare(table, results);
      }
      AState.counters["rows"] = table.Model.rowCount();
      AState.counters["statements"] = double(statements.size());
    })->Unit(benchmark::kMillisecond);
  }
}

// The plan of every statement sent: its tables, how each is read and by which key.
void ReportPlans() {
  for (const auto& [name, statements] : ShopDataCaptured())
    for (const QByteArray& statement : statements) {
      if (!statement.trimmed().toUpper().startsWith("SELECT")) continue;
      std::fprintf(stderr, "--- %s: %s\n", name.c_str(),
                   statement.simplified().left(160).constData());
      for (const QStringList& row : Server().BareRows("EXPLAIN " + statement))
        std::fprintf(stderr, "  %-8s %-7s key=%-24s rows=%-8s %s%s\n",
                     row.value(2).toUtf8().constData(), row.value(3).toUtf8().constData(),
                     row.value(5).toUtf8().constData(), row.value(8).toUtf8().constData(),
                     row.value(9).toUtf8().constData(),
                     row.value(3) == QLatin1String("ALL") ? "  <-- whole table" : "");
    }
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterShopData();
  return pelok::RunScreenBenchmarks(argc, argv, pelok::ReportPlans);
}
