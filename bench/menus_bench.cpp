// Menus and postal codes beside the same statements sent bare, in the same run and against
// the same private server (scripts/bench starts one): a menu sheet of 1,000 rows loaded
// with the company's 1,000 menus laid under it, a postal-code search by three digits over
// 120,000 codes, and the import of Japan Post's file of 120,000 lines. The bare reads turn
// every cell into a number or a QString (TBenchServer::BareRun, TBarePrepared); the bare
// import sends the layer's captured statements as they are.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "bench/benchserver.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "lib/encoding.h"
#include "lib/menus.h"

namespace pelok {
namespace {

const int MenuCount = 1000;
const int PostNoCount = 120000;
const char* const SheetKey = "MENUSHEET_1_1_1";

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// Japan Post's file: 120 codes under each three-digit prefix 000 to 999.
QString PostNoFile() {
  const QString name = Folder().filePath(QStringLiteral("KEN_ALL.CSV"));
  if (QFile::exists(name)) return name;
  QString text;
  text.reserve(PostNoCount * 120);
  for (int i = 0; i < PostNoCount; ++i)
    text += QStringLiteral(
                "13101,\"100  \",\"%1%2\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\","
                "\"千代田%3（１～３丁目）\",0,0,1,0,0,0\r\n")
                .arg(i / 120, 3, 10, QLatin1Char('0'))
                .arg(i % 120, 4, 10, QLatin1Char('0'))
                .arg(i);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(EncodeCp932(text));
  return name;
}

// The statements one import sends, as the connection's seam saw them.
QStringList& ImportStatements() {
  static QStringList statements;
  return statements;
}

TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_masters.sql"),
       QStringLiteral("system_tables.sql")},
      [](TMasterDatabase& ALayer) {
        // The system database of this run is the benchmark's own.
        SetSystemDatabaseName(ALayer.Connection()->DatabaseName());
        TMenuCategory category;
        category.SetName(QStringLiteral("カット"));
        category.SetAggregates(6);
        ALayer.SaveMaster(&category);
        TMenuSheet sheet;
        sheet.SetShopID(1);
        sheet.SetName(QStringLiteral("店舗"));
        sheet.SetIsAuto(false);
        sheet.SetManages({mpUsage, mpVisibility, mpPrice, mpName});
        ALayer.RunInTransaction([&] {
          for (int i = 1; i <= MenuCount; ++i) {
            auto menu = std::make_unique<TSaleMenu>(i % 2 ? mkTech : mkItem);
            menu->SetName(QStringLiteral("メニュー%1").arg(i));
            menu->SetCategoryKey(category.Key());
            menu->SetSortIndex(i);
            menu->SetPrice(TPrice(1000 + i, 100, 1100 + i));
            menu->WorkKeys().Add(QStringLiteral("WORK_1_1"));
            ALayer.SaveSaleMenu(menu.get());
            menu->SetShortName(QStringLiteral("短%1").arg(i));
            menu->SetMasterProps({});
            sheet.Menus().Add(std::move(menu));
          }
        });
        ALayer.SaveMenuSheet(&sheet);
        ALayer.Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
          if (AEvent.Point == spBeforeStatement) ImportStatements() << AEvent.Statement;
        });
        ALayer.ImportPostNo(PostNoFile());
        ALayer.Connection()->SetStatementHook(nullptr);
      });
  return server;
}

// --- A sheet of 1,000 rows with the company's 1,000 menus: the aggregated header, the
// menus with their category joined, and the sheet's rows laid over them.

void BM_LoadMenuSheet_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    std::unique_ptr<TMenuSheet> sheet = server.Layer->LoadMenuSheet(SheetKey, true);
    benchmark::DoNotOptimize(sheet->Menus().Count());
  }
}
BENCHMARK(BM_LoadMenuSheet_Layer)->Unit(benchmark::kMillisecond);

void BM_LoadMenuSheet_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  TBarePrepared header(
      server.Bare,
      "SELECT menuSheetKey,MAX(shopID) AS shopID, MAX(menuSheetID) AS menuSheetID,MAX(shopKey) AS "
      "shopKey, MAX(menuSheetKey) AS menuSheetKey, MAX(menuSheetName) AS menuSheetName, "
      "MAX(menuSheetIsAuto) AS menuSheetIsAuto,MAX(menuSheetManages) AS menuSheetManages, "
      "MAX(menuSheetKind) AS menuSheetKind, SUM(visible) AS visibleCount, MIN(deleted) AS "
      "deleted, MAX(updateKey) AS updateKey,MIN(registerTime) AS registerTime, MAX(updateTime) "
      "AS updateTime\r\nFROM menu_sheet\r\nWHERE menuSheetKey=?\r\nGROUP BY menuSheetKey");
  TBarePrepared menus(server.Bare,
                      "SELECT menu.*,master.param3 AS categoryAggregates,master.exparam AS "
                      "categoryWorkKeys \r\nFROM menu LEFT OUTER JOIN master ON "
                      "(menu.categoryKey=master.masterKey)\r\nWHERE ( menu.companyID=? ) AND "
                      "menu.deleted=0 AND menu.kind<=1 AND menu.menuType=0\r\nORDER BY "
                      "menu.sortIndex,menu.menuID");
  TBarePrepared rows(server.Bare,
                     "SELECT menuKey,menuSheetManages,sortIndex,usages,visible,shortName,"
                     "masterProps,priceWithoutTax,priceTax,priceWithTax,costWithoutTax,costTax,"
                     "costWithTax,supplierKey,manageStock,warningCount,minutes FROM menu_sheet "
                     "WHERE menuSheetKey=?");
  for (auto _ : AState) {
    header.Run({SheetKey});
    menus.Run({"1"});
    rows.Run({SheetKey});
  }
}
BENCHMARK(BM_LoadMenuSheet_Bare)->Unit(benchmark::kMillisecond);

// --- The codes under a three-digit prefix (120 of 120,000).

void BM_FindAddressFromPostNo_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  QList<TPostNoParam> found;
  for (auto _ : AState) benchmark::DoNotOptimize(server.Layer->FindAddressFromPostNo("512", found));
  if (found.size() != 120) AState.SkipWithError("wrong count");
}
BENCHMARK(BM_FindAddressFromPostNo_Layer)->Unit(benchmark::kMicrosecond);

void BM_FindAddressFromPostNo_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  const QByteArray sql = QStringLiteral(
                             "SELECT * FROM %1.postno WHERE postNo LIKE '512%' AND "
                             "deleted=0 ORDER BY postNo")
                             .arg(server.Database)
                             .toUtf8();
  for (auto _ : AState) server.BareRun(sql);
}
BENCHMARK(BM_FindAddressFromPostNo_Bare)->Unit(benchmark::kMicrosecond);

// --- The whole file: read, decoded, split, composed and sent in statements of 1,000 rows
// into a new table that then takes the old one's place.

void BM_ImportPostNo_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  const QString file = PostNoFile();
  for (auto _ : AState) benchmark::DoNotOptimize(server.Layer->ImportPostNo(file));
}
BENCHMARK(BM_ImportPostNo_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPostNo_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  QList<QByteArray> statements;
  for (const QString& statement : ImportStatements()) statements << statement.toUtf8();
  for (auto _ : AState)
    for (const QByteArray& statement : statements) server.BareRun(statement);
}
BENCHMARK(BM_ImportPostNo_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // Menus take today's rate when made; while TZ is unset, glibc reads the zone file again
  // on every local-time conversion, which would be measured as storage time.
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", ":/etc/localtime");
  return pelok::RunBenchmarks(argc, argv);
}
