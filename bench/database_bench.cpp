// The database layer beside the same work done with bare Connector/C, in the same run and
// against the same private server (scripts/bench starts one): drawing and saving a new
// number, bound reads, escaping, reading wide rows and a transaction. Each pair fills its
// own rows of the real schema in a database of its own. A bare read turns every cell it
// fetches into a number or a QString (TBenchServer::BareRun, TBarePrepared).

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/benchserver.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/sqltext.h"

namespace pelok {
namespace {

// The seed fills this many slip rows, and the bound reads wrap their keys at the same number, so a
// lookup stays within the seeded keys.
const int WideRows = 2000;

// The server is a function-local static: the first benchmark to call this pays for starting and
// seeding it, before its timed loop, and later ones share it. Rows that the cash benchmarks insert
// therefore stay for those that run after them.
TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("company_common.sql"), QStringLiteral("company_slips.sql")},
      [](TMasterDatabase& ALayer) {
        // One INSERT ... SELECT over the sequence table seq_1_to_2000 makes the rows. For seq 100
        // it gives key SLIP_1_1_100, status 0 and customer CUST_3. Shop and date are the same in
        // every row, so WideSelect matches far more rows than its LIMIT of 100.
        ALayer.ExecSQL(
            QStringLiteral(
                "INSERT INTO slip (companyID,shopID,slipID,shopKey,slipKey,status,date,customerKey,"
                "summary,updateKey,registerTime,updateTime) SELECT "
                "1,1,seq,'1_1',CONCAT('SLIP_1_1_',seq),"
                "seq MOD 4,'2024-03-05',CONCAT('CUST_',seq MOD 97),'カット・カラー ロング料金',"
                "'1_1',NOW(),NOW() FROM seq_1_to_%1")
                .arg(WideRows));
      });
  return server;
}

// --- New numbers: the layer's SaveNumbered, the same lock protocol sent bare (two round
// trips), and a bare INSERT ... SELECT MAX()+1 without any lock.

void BM_SaveNumbered_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  TCashItem item;
  item.ApplyShopParam(1, QStringLiteral("1_1"));
  for (auto _ : AState) {
    // The INSERT text is passed as a callback because it reads the item's ID and key, which exist
    // only after the other callback has assigned the drawn number. The item itself is reused, each
    // round overwriting its number.
    server.Layer->SaveNumbered(
        server.Layer->CashNumberDraw(1), true,
        [&](int AID) { server.Layer->AssignCashID(&item, AID); },
        [&] {
          return QStringLiteral(
                     "INSERT INTO cash(companyID,shopID,cashID,cashKey,price) "
                     "VALUES (1,1,") +
                 TDatabase::sql_param(item.ID(), true) + TDatabase::sql_param(item.Key(), true) +
                 QStringLiteral("1000)");
        });
  }
}
BENCHMARK(BM_SaveNumbered_Layer)->Unit(benchmark::kMicrosecond);

void BM_SaveNumbered_BareLockProtocol(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    // On an empty table MAX is NULL, and COALESCE turns it into 0, so the first number is 1. The
    // locking read sees the latest committed rows instead of an older snapshot.
    const QByteArray draw =
        "START TRANSACTION;SELECT GET_LOCK('pelok.bench.cash.1.1',30);"
        "SELECT COALESCE(MAX(cashID),0)+1 FROM cash WHERE companyID=1 AND shopID=1 "
        "LOCK IN SHARE MODE";
    if (mysql_real_query(server.Bare, draw.constData(), draw.size()) != 0) std::exit(1);
    long long id = 0;
    // Each statement's result has to be taken before the connection accepts another command. START
    // TRANSACTION yields no result set; GET_LOCK and the number query yield a row each, and the
    // later one overwrites id. With a highest cashID of 41, id becomes 1 for the lock and then 42.
    do {
      if (MYSQL_RES* result = mysql_store_result(server.Bare)) {
        if (MYSQL_ROW row = mysql_fetch_row(result)) id = std::atoll(row[0]);
        mysql_free_result(result);
      }
    } while (mysql_next_result(server.Bare) == 0);
    // The single arg fills both places: 42 gives cashID 42 and key CASH_1_1_42. COMMIT must come
    // before RELEASE_LOCK, or the next holder of the lock could draw its number before this row is
    // visible. DO discards the function's value, so no result set is left to read.
    server.BareRun(QStringLiteral("INSERT INTO cash(companyID,shopID,cashID,cashKey,price) "
                                  "VALUES (1,1,%1,'CASH_1_1_%1',1000);COMMIT;"
                                  "DO RELEASE_LOCK('pelok.bench.cash.1.1')")
                       .arg(id)
                       .toUtf8());
  }
}
BENCHMARK(BM_SaveNumbered_BareLockProtocol)->Unit(benchmark::kMicrosecond);

void BM_SaveNumbered_BareInsertSelectMax(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState)
    server.BareRun(
        "INSERT INTO cash(companyID,shopID,cashID,price) SELECT 1,1,COALESCE(MAX(cashID),0)+1,"
        "1000 FROM cash WHERE companyID=1 AND shopID=1");
}
BENCHMARK(BM_SaveNumbered_BareInsertSelectMax)->Unit(benchmark::kMicrosecond);

// --- Bound reads of one slip by its key.

void BM_BoundRead_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  int n = 0;
  for (auto _ : AState) {
    // The key number runs from 1 to 2000 and starts over: n = 1999 gives 2000, n = 2000 gives 1.
    const TQueryResult rows = server.Layer->Select(
        QStringLiteral("SELECT slipID,status,customerKey,summary FROM slip WHERE slipKey=:KEY"),
        {{QStringLiteral("KEY"), QStringLiteral("SLIP_1_1_%1").arg(n++ % WideRows + 1)}});
    benchmark::DoNotOptimize(rows.Value(0, 3));
  }
}
BENCHMARK(BM_BoundRead_Layer)->Unit(benchmark::kMicrosecond);

void BM_BoundRead_BarePreparedOnce(benchmark::State& AState) {
  TBenchServer& server = Server();
  // Prepared once outside the loop, so the timing covers binding, execution and fetching but not
  // parsing the statement.
  MYSQL_STMT* statement = mysql_stmt_init(server.Bare);
  const char* text = "SELECT slipID,status,customerKey,summary FROM slip WHERE slipKey=?";
  if (mysql_stmt_prepare(statement, text, std::strlen(text)) != 0) std::exit(1);
  int n = 0;
  for (auto _ : AState) {
    // The bytes need a named variable because param.buffer only points at them, and they must live
    // until the statement has executed. Their address can change each round, hence the new
    // binding.
    const QByteArray key = QStringLiteral("SLIP_1_1_%1").arg(n++ % WideRows + 1).toUtf8();
    MYSQL_BIND param;
    std::memset(&param, 0, sizeof param);
    param.buffer_type = MYSQL_TYPE_STRING;
    param.buffer = const_cast<char*>(key.constData());
    param.buffer_length = key.size();
    mysql_stmt_bind_param(statement, &param);
    mysql_stmt_execute(statement);
    mysql_stmt_store_result(statement);
    char buffers[4][256];
    unsigned long lengths[4];
    my_bool nulls[4];
    MYSQL_BIND results[4];
    // Fields not set below must be zero, as the library reads the whole structure.
    std::memset(results, 0, sizeof results);
    // All four columns are fetched as text, so the client library converts the numeric ones. The
    // seeded summary has 12 three-byte characters and a space, 37 bytes, well within 256.
    for (int i = 0; i < 4; ++i) {
      results[i].buffer_type = MYSQL_TYPE_STRING;
      results[i].buffer = buffers[i];
      results[i].buffer_length = sizeof buffers[i];
      results[i].length = &lengths[i];
      results[i].is_null = &nulls[i];
    }
    mysql_stmt_bind_result(statement, results);
    while (mysql_stmt_fetch(statement) == 0) {
      const QString summary = QString::fromUtf8(buffers[3], static_cast<qsizetype>(lengths[3]));
      benchmark::DoNotOptimize(summary);
    }
    // Releases the stored rows so that the statement can be executed again in the next round.
    mysql_stmt_free_result(statement);
  }
  mysql_stmt_close(statement);
}
BENCHMARK(BM_BoundRead_BarePreparedOnce)->Unit(benchmark::kMicrosecond);

// --- Escaping a value and converting the statement to UTF-8 before it is sent.

const QString EscapeSample = QStringLiteral(
    "山田 花子 様 (O'Neil) カット・カラー \"ロング\" 料金\r\n次回は 2 週間後 ¥5,500 100% 満足!");

// Needs no server: the escaping works on the QString, and the conversion to UTF-8 is timed with
// it. The bare counterpart converts once before its loop and times the escaping alone.
void BM_Escape_Layer(benchmark::State& AState) {
  for (auto _ : AState) {
    const QByteArray sent = EscapeSqlText(EscapeSample).toUtf8();
    benchmark::DoNotOptimize(sent.constData());
  }
}
BENCHMARK(BM_Escape_Layer);

void BM_Escape_BareRealEscapeString(benchmark::State& AState) {
  TBenchServer& server = Server();
  const QByteArray utf8 = EscapeSample.toUtf8();
  // mysql_real_escape_string may turn every byte into two and adds a terminating zero, hence twice
  // the size plus one.
  std::vector<char> out(static_cast<size_t>(utf8.size()) * 2 + 1);
  for (auto _ : AState) {
    const unsigned long length =
        mysql_real_escape_string(server.Bare, out.data(), utf8.constData(), utf8.size());
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_Escape_BareRealEscapeString);

// --- SELECT * of wide rows (the slip table): the rows fetched and one column read as text.

const char* const WideSelect =
    "SELECT * FROM slip WHERE shopKey='1_1' AND date='2024-03-05' LIMIT 100";

void BM_SelectWide_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  const QString sql = QString::fromLatin1(WideSelect);
  for (auto _ : AState) {
    const TQueryResult rows = server.Layer->Select(sql);
    // The column is looked up by name once per result, not once per row.
    const int column = rows.FieldIndex(QStringLiteral("summary"));
    for (int row = 0; row < rows.RecordCount(); ++row)
      benchmark::DoNotOptimize(rows.Value(row, column));
  }
}
BENCHMARK(BM_SelectWide_Layer)->Unit(benchmark::kMicrosecond);

void BM_SelectWide_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    if (mysql_query(server.Bare, WideSelect) != 0) std::exit(1);
    MYSQL_RES* result = mysql_store_result(server.Bare);
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    unsigned column = 0;
    while (column < count && std::strcmp(fields[column].name, "summary") != 0) ++column;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      // The lengths belong to the row just fetched, so they are asked for again after every
      // mysql_fetch_row.
      const unsigned long* lengths = mysql_fetch_lengths(result);
      benchmark::DoNotOptimize(
          QString::fromUtf8(row[column], static_cast<qsizetype>(lengths[column])));
    }
    mysql_free_result(result);
  }
}
BENCHMARK(BM_SelectWide_Bare)->Unit(benchmark::kMicrosecond);

// --- A transaction of one statement: through a scope, and sent bare in one round trip.

void BM_Transaction_Scope(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    // Slip 1 was seeded with status 1 (1 MOD 4), so the update sets the value the row already has
    // and the shared data stays as seeded.
    server.Layer->RunInTransaction([&](TTransactionScope& AScope) {
      AScope.ExecCommitting(QStringLiteral("UPDATE slip SET status=1 WHERE slipKey='SLIP_1_1_1'"));
    });
  }
}
BENCHMARK(BM_Transaction_Scope)->Unit(benchmark::kMicrosecond);

void BM_Transaction_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState)
    server.BareRun("START TRANSACTION;UPDATE slip SET status=1 WHERE slipKey='SLIP_1_1_1';COMMIT");
}
BENCHMARK(BM_Transaction_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelok

// The BENCHMARK lines register their functions during static initialization, before main starts.
int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
