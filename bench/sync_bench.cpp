// The synchronisation tool's first pass of a site after three years (the slips and their
// lines to an empty central database) beside the same work done bare: the same SELECT read
// with plain Connector/C and written as prepared 100-row INSERT ... ON DUPLICATE KEY UPDATE
// statements. Also an idle pass over the default tables once both sides hold the data.
// Local and central are two databases of the one private server.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/database.h"
#include "databases/schemafiles.h"
#include "databases/syncstorage.h"
#include "lib/stringlist.h"

namespace pelok {
namespace {

const char* const SyncBenchKey = "1_1";

struct TSyncBenchData {
  TBenchServer Local{
      CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        // A third line per slip, and stamps spread over three years.
        ALayer.ExecSQL(QStringLiteral(
            "CREATE TEMPORARY TABLE sync_extra AS SELECT * FROM slip_item WHERE "
            "itemID=0; UPDATE sync_extra SET itemID=2, itemKey=CONCAT(slipKey,'_2'); "
            "INSERT INTO slip_item SELECT * FROM sync_extra; DROP TEMPORARY TABLE "
            "sync_extra"));
        // Every filled table's rows get their slip's moment (a customer one from its key),
        // as three years of work leave them.
        for (const char* table : {"slip", "slip_item", "slip_service", "slip_itemstaff"})
          ALayer.ExecSQL(QStringLiteral("UPDATE %1 SET updateTime=DATE_ADD("
                                        "'2022-01-01',INTERVAL slipID*15 MINUTE)")
                             .arg(QString::fromLatin1(table)));
        ALayer.ExecSQL(
            QStringLiteral("UPDATE customer SET updateTime=DATE_ADD('2022-01-01',"
                           "INTERVAL CRC32(customerKey) MOD 1500000 MINUTE)"));
      }};
  QString CentralName = Local.Database + QStringLiteral("_c");
  std::unique_ptr<TDatabase> Central;
  MYSQL* BareCentral = nullptr;

  TSyncBenchData() {
    Local.Layer->ExecSQL(
        QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(CentralName));
    TStringList params;
    params.Assign(&Local.Account.DBParams());
    params.SetValues(QStringLiteral("Database"), CentralName);
    Central = std::make_unique<TDatabase>(TConnectionParams::FromList(params));
    for (const TSchemaFile& file : SchemaFiles())
      if (CompanySchemaFiles().contains(QString::fromUtf8(file.Name)))
        Central->ExecSQL(QString::fromUtf8(file.Text));
    const TConnectionParams p = TConnectionParams::FromList(params);
    BareCentral = mysql_init(nullptr);
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(BareCentral, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(BareCentral, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(BareCentral, p.Server.toUtf8().constData(),
                            p.UserName.toUtf8().constData(), p.Password.toUtf8().constData(),
                            CentralName.toUtf8().constData(), p.Port, nullptr, 0))
      std::fprintf(stderr, "bare central: %s\n", mysql_error(BareCentral));
    ReportPlans();
  }
  ~TSyncBenchData() {
    mysql_close(BareCentral);
    Central.reset();
    Local.Layer->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + CentralName);
  }
  void Empty() { Central->ExecSQL(QStringLiteral("TRUNCATE slip; TRUNCATE slip_item")); }
  // The plans of the stamp statements, once, for the report.
  void ReportPlans() {
    for (const char* sql :
         {"EXPLAIN SELECT MAX(updateTime) FROM slip_item WHERE updateKey='1_1'",
          "EXPLAIN SELECT updateKey,MAX(updateTime) FROM slip_item WHERE updateKey<>'1_1' GROUP "
          "BY updateKey"}) {
      const TQueryResult plan = Local.Layer->Connection()->Query(QString::fromLatin1(sql));
      for (int row = 0; row < plan.RecordCount(); ++row)
        std::fprintf(stderr, "%s\n  type=%s key=%s rows=%s extra=%s\n", sql + 8,
                     plan.Value(row, "type").toString().toUtf8().constData(),
                     plan.Value(row, "key").toString().toUtf8().constData(),
                     plan.Value(row, "rows").toString().toUtf8().constData(),
                     plan.Value(row, "Extra").toString().toUtf8().constData());
    }
  }
};

TSyncBenchData& Data() {
  static TSyncBenchData data;
  return data;
}

void BM_SyncFirstPass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.Empty();
    AState.ResumeTiming();
    int written = 0;
    for (const char* name : {"slip", "slip_item"}) {
      const QString table = QString::fromLatin1(name);
      const QString key = QString::fromLatin1(SyncBenchKey);
      const TDateTime stamp = SyncOwnStamp(*data.Central, table, key);
      written +=
          SyncWriteRows(*data.Central, table, SyncReadOwnRows(*data.Local.Layer, table, key, stamp))
              .Written();
    }
    AState.counters["rows"] = written;
  }
}

// The bare side: the same statements, the rows kept as the client library gives them.
int BareCopy(MYSQL* ASource, MYSQL* ADestination, const char* ATable) {
  // The stamp of the empty destination, as the layer reads it.
  const QByteArray stampSql = QByteArray("SELECT MAX(updateTime) FROM ") + ATable +
                              " WHERE updateKey='" + SyncBenchKey + "'";
  mysql_real_query(ADestination, stampSql.constData(), stampSql.size());
  mysql_free_result(mysql_store_result(ADestination));
  const QByteArray select = QByteArray("SELECT * FROM ") + ATable + " WHERE updateKey='" +
                            SyncBenchKey + "' AND updateTime>='1899-12-29 23:59:00'";
  if (mysql_real_query(ASource, select.constData(), select.size())) return 0;
  MYSQL_RES* result = mysql_store_result(ASource);
  const unsigned columns = mysql_num_fields(result);
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  const auto rows = static_cast<int>(mysql_num_rows(result));
  auto statement = [&](int ARows) {
    QByteArray sql = QByteArray("INSERT INTO ") + ATable + "(";
    QByteArray updates;
    for (unsigned c = 0; c < columns; ++c) {
      sql += (c ? ",`" : "`") + QByteArray(fields[c].name) + "`";
      if (!(fields[c].flags & PRI_KEY_FLAG))
        updates += (updates.isEmpty() ? "`" : ",`") + QByteArray(fields[c].name) + "`=VALUES(`" +
                   fields[c].name + "`)";
    }
    sql += ") VALUES";
    for (int r = 0; r < ARows; ++r) {
      sql += r ? ",(" : "(";
      for (unsigned c = 0; c < columns; ++c) sql += c ? ",?" : "?";
      sql += ")";
    }
    sql += " ON DUPLICATE KEY UPDATE " + updates;
    MYSQL_STMT* handle = mysql_stmt_init(ADestination);
    mysql_stmt_prepare(handle, sql.constData(), sql.size());
    return handle;
  };
  MYSQL_STMT* full = statement(100);
  std::vector<MYSQL_BIND> binds;
  for (int first = 0; first < rows; first += 100) {
    const int count = std::min(100, rows - first);
    MYSQL_STMT* handle = count == 100 ? full : statement(count);
    binds.assign(static_cast<size_t>(count) * columns, MYSQL_BIND());
    size_t i = 0;
    for (int r = 0; r < count; ++r) {
      const MYSQL_ROW row = mysql_fetch_row(result);
      const unsigned long* lengths = mysql_fetch_lengths(result);
      for (unsigned c = 0; c < columns; ++c, ++i) {
        MYSQL_BIND& bind = binds[i];
        std::memset(&bind, 0, sizeof bind);
        if (!row[c]) {
          bind.buffer_type = MYSQL_TYPE_NULL;
          continue;
        }
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = row[c];
        bind.buffer_length = lengths[c];
      }
    }
    mysql_stmt_bind_param(handle, binds.data());
    if (mysql_stmt_execute(handle)) std::fprintf(stderr, "%s\n", mysql_stmt_error(handle));
    if (handle != full) mysql_stmt_close(handle);
  }
  mysql_stmt_close(full);
  mysql_free_result(result);
  return rows;
}

void BM_SyncFirstPassBare(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.Empty();
    AState.ResumeTiming();
    int written = 0;
    for (const char* table : {"slip", "slip_item"})
      written += BareCopy(data.Local.Bare, data.BareCentral, table);
    AState.counters["rows"] = written;
  }
}

// Both directions over the 36 default tables, with both sides holding the same rows.
void BM_SyncIdlePass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  data.Empty();
  const QStringList tables = QStringLiteral(
                                 "cash,contact,customer,customer_memo,customer_payment,"
                                 "customer_point,customer_shop,dealer,device,dm,dm_contact,"
                                 "identifier,master,menu,menu_sheet,order_item,order_main,"
                                 "relationship,schedule_legacy,setting,shop,shop_daily,slip,"
                                 "slip_ap,slip_claim,slip_item,slip_itemstaff,slip_log,"
                                 "slip_service,slip_work,staff,stock,target_legacy,"
                                 "timecard_legacy,workshop,workshop_detail")
                                 .split(QLatin1Char(','));
  const QString key = QString::fromLatin1(SyncBenchKey);
  // Both sides hold every row before the idle passes.
  for (const QString& table : tables)
    SyncWriteRows(*data.Central, table, SyncReadOwnRows(*data.Local.Layer, table, key, 0));
  for (auto _ : AState) {
    int written = 0;
    for (const QString& table : tables) {
      const TDateTime stamp = SyncOwnStamp(*data.Central, table, key);
      written +=
          SyncWriteRows(*data.Central, table, SyncReadOwnRows(*data.Local.Layer, table, key, stamp))
              .Written();
      const auto stamps = SyncSiteStamps(*data.Local.Layer, table, key);
      written += SyncWriteRows(*data.Local.Layer, table,
                               SyncReadSiteRows(*data.Central, table, key, stamps))
                     .Written();
    }
    AState.counters["written"] = written;
  }
}

// Interleaved rounds: each repetition runs the layer and then the bare side.
BENCHMARK(BM_SyncFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SyncFirstPassBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SyncIdlePass)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
