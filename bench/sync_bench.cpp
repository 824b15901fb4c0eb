// The synchronisation tool's first pass of a site after three years (the slips and their
// lines to an empty central database) beside the same work done bare and beside a dump pipe.
// The bare side sends the same statements over plain Connector/C: the ordered SELECT read as
// it comes, and per group of 500 rows one transaction with the SELECT ... FOR UPDATE of the
// group's keys and the guarded INSERT ... ON DUPLICATE KEY UPDATE, its values bound straight
// from the client library's row buffers. The pipe is "mariadb-dump --no-create-info --replace"
// of the same rows into the mariadb client. Also an idle pass over the default tables once
// both sides hold the data. Local and central are two databases of the one private server.
// Run with --benchmark_enable_random_interleaving=true: the rounds of the three sides then
// alternate, so that the load of a shared machine falls on all of them alike.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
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
  TConnectionParams CentralParams;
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
    CentralParams = p;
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

// The layer's copy of one table from the local to the central database, as a pass runs it.
TSyncCounts LayerCopy(TDatabase& ASource, TDatabase& ADestination, const QString& ATable) {
  const QString key = QString::fromLatin1(SyncBenchKey);
  const TSyncTable table = SyncReadTable(ADestination, ATable);
  QList<TSyncFailure> failures;
  TSyncCounts counts;
  SyncReadOwnRows(ASource, table, key, SyncOwnStamp(ADestination, ATable, key),
                  [&](const TQueryResult& ARows) {
                    counts += SyncWriteRows(ADestination, table, ARows, failures);
                  });
  return counts;
}

void BM_SyncFirstPass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.Empty();
    AState.ResumeTiming();
    int written = 0;
    for (const char* name : {"slip", "slip_item"})
      written += LayerCopy(*data.Local.Layer, *data.Central, QString::fromLatin1(name)).Written();
    AState.counters["rows"] = written;
  }
}

// The bare side: the same statements, the values bound from the client library's rows.
int BareCopy(MYSQL* ASource, MYSQL* ADestination, const char* ATable) {
  const QByteArray stampSql = QByteArray("SELECT MAX(updateTime) FROM ") + ATable +
                              " WHERE updateKey='" + SyncBenchKey + "'";
  mysql_real_query(ADestination, stampSql.constData(), stampSql.size());
  mysql_free_result(mysql_store_result(ADestination));
  // The key columns, as the layer reads them.
  const QByteArray keysSql = QByteArray("SHOW KEYS FROM ") + ATable;
  mysql_real_query(ADestination, keysSql.constData(), keysSql.size());
  MYSQL_RES* keyRows = mysql_store_result(ADestination);
  QList<QByteArray> key;
  while (MYSQL_ROW row = mysql_fetch_row(keyRows))
    if (std::strcmp(row[2], "PRIMARY") == 0) key << row[4];
  mysql_free_result(keyRows);
  QByteArray order = " ORDER BY updateTime";
  for (const QByteArray& column : key) order += ",`" + column + "`";
  const QByteArray select = QByteArray("SELECT * FROM ") + ATable + " WHERE updateKey='" +
                            SyncBenchKey + "' AND updateTime>='1899-12-29 23:59:00'" + order;
  if (mysql_real_query(ASource, select.constData(), select.size())) return 0;
  // Stored whole, so that the values are bound where the library keeps them.
  MYSQL_RES* result = mysql_store_result(ASource);
  const unsigned columns = mysql_num_fields(result);
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  std::vector<unsigned> keyIndexes;
  for (const QByteArray& column : key)
    for (unsigned c = 0; c < columns; ++c)
      if (column.compare(fields[c].name, Qt::CaseInsensitive) == 0) keyIndexes.push_back(c);
  const QByteArray newer =
      "(updateTime IS NULL OR updateKey<=>VALUES(updateKey) OR VALUES(updateTime)>updateTime OR "
      "(VALUES(updateTime)=updateTime AND VALUES(updateKey)>IFNULL(updateKey,'')))";
  auto statement = [&](int ARows) {
    QByteArray sql = QByteArray("INSERT INTO ") + ATable + "(";
    QByteArray updates, stamps;
    for (unsigned c = 0; c < columns; ++c) {
      const QByteArray name = QByteArray("`") + fields[c].name + "`";
      sql += (c ? "," : "") + name;
      if (fields[c].flags & PRI_KEY_FLAG) continue;
      const QByteArray update = name + "=IF(" + newer + ",VALUES(" + name + ")," + name + ")";
      QByteArray& target = (std::strcmp(fields[c].name, "updateKey") == 0 ||
                            std::strcmp(fields[c].name, "updateTime") == 0)
                               ? stamps
                               : updates;
      target += (target.isEmpty() ? "" : ",") + update;
    }
    sql += ") VALUES";
    for (int r = 0; r < ARows; ++r) {
      sql += r ? ",(" : "(";
      for (unsigned c = 0; c < columns; ++c) sql += c ? ",?" : "?";
      sql += ")";
    }
    sql += " ON DUPLICATE KEY UPDATE " + updates + "," + stamps;
    MYSQL_STMT* handle = mysql_stmt_init(ADestination);
    if (mysql_stmt_prepare(handle, sql.constData(), sql.size()))
      std::fprintf(stderr, "%s\n", mysql_stmt_error(handle));
    return handle;
  };
  const int group = std::min(SyncGroupRows, 65535 / static_cast<int>(columns));
  MYSQL_STMT* full = statement(group);
  std::vector<QByteArray> cells;  // the key values only, for the statement's text
  std::vector<std::pair<char*, unsigned long>> values;
  std::vector<MYSQL_BIND> binds;
  int rows = 0;
  for (bool more = true; more;) {
    cells.clear();
    values.clear();
    int count = 0;
    while (count < group) {
      const MYSQL_ROW row = mysql_fetch_row(result);
      if (!row) {
        more = false;
        break;
      }
      const unsigned long* lengths = mysql_fetch_lengths(result);
      for (unsigned c = 0; c < columns; ++c) {
        values.push_back({row[c], lengths[c]});
        cells.push_back(QByteArray::fromRawData(row[c], static_cast<qsizetype>(lengths[c])));
      }
      ++count;
    }
    if (count == 0) break;
    mysql_real_query(ADestination, "START TRANSACTION", 17);
    QByteArray read = "SELECT ";
    for (int k = 0; k < key.size(); ++k) read += (k ? ",`" : "`") + key[k] + "`";
    read += QByteArray(",updateTime,updateKey FROM ") + ATable + " WHERE ";
    for (int r = 0; r < count; ++r) {
      read += r ? " OR (" : "(";
      for (size_t k = 0; k < keyIndexes.size(); ++k) {
        const QByteArray& value = cells[static_cast<size_t>(r) * columns + keyIndexes[k]];
        QByteArray escaped(value.size() * 2 + 1, Qt::Uninitialized);
        escaped.resize(static_cast<qsizetype>(
            mysql_real_escape_string(ADestination, escaped.data(), value.constData(),
                                     static_cast<unsigned long>(value.size()))));
        read += (k ? " AND `" : "`") + key[static_cast<qsizetype>(k)] + "`='" + escaped + "'";
      }
      read += ")";
    }
    read += " FOR UPDATE";
    mysql_real_query(ADestination, read.constData(), read.size());
    mysql_free_result(mysql_store_result(ADestination));
    MYSQL_STMT* handle = count == group ? full : statement(count);
    binds.assign(static_cast<size_t>(count) * columns, MYSQL_BIND());
    for (size_t i = 0; i < binds.size(); ++i) {
      MYSQL_BIND& bind = binds[i];
      std::memset(&bind, 0, sizeof bind);
      if (!values[i].first) {
        bind.buffer_type = MYSQL_TYPE_NULL;
        continue;
      }
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = values[i].first;
      bind.buffer_length = values[i].second;
    }
    mysql_stmt_bind_param(handle, binds.data());
    if (mysql_stmt_execute(handle)) std::fprintf(stderr, "%s\n", mysql_stmt_error(handle));
    if (handle != full) mysql_stmt_close(handle);
    mysql_real_query(ADestination, "COMMIT", 6);
    rows += count;
  }
  mysql_stmt_close(full);
  mysql_free_result(result);
  return rows;
}

// The dump pipe: the same rows dumped as REPLACE statements into the central database.
int DumpPipe(const TConnectionParams& ASource, const QString& ASourceDatabase,
             const TConnectionParams& ADestination, const QString& ADestinationDatabase) {
  QProcess pipe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Both databases live on the one server, under the one user.
  environment.insert(QStringLiteral("MYSQL_PWD"), ASource.Password);
  pipe.setProcessEnvironment(environment);
  const QString connection = QStringLiteral("--no-defaults --protocol=tcp -h %1 -P %2 -u %3")
                                 .arg(ASource.Server)
                                 .arg(ASource.Port)
                                 .arg(ASource.UserName);
  Q_UNUSED(ADestination);
  pipe.start(QStringLiteral("bash"),
             {QStringLiteral("-c"),
              QStringLiteral("mariadb-dump %1 --no-create-info --replace --skip-triggers "
                             "--where=\"updateKey='%2'\" %3 slip slip_item | mariadb %1 %4")
                  .arg(connection, QString::fromLatin1(SyncBenchKey), ASourceDatabase,
                       ADestinationDatabase)});
  pipe.waitForFinished(-1);
  if (pipe.exitCode() != 0) std::fprintf(stderr, "%s\n", pipe.readAllStandardError().constData());
  return pipe.exitCode();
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

void BM_SyncFirstPassDumpPipe(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.Empty();
    AState.ResumeTiming();
    DumpPipe(data.CentralParams, data.Local.Database, data.CentralParams, data.CentralName);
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
  for (const QString& table : tables) LayerCopy(*data.Local.Layer, *data.Central, table);
  for (auto _ : AState) {
    int written = 0;
    QList<TSyncFailure> failures;
    // As the tool's pass: each direction asks both sides once which tables hold rows to
    // copy, then reads those alone.
    const TSyncChanges up = SyncFindChanges(*data.Local.Layer, *data.Central, tables, key, true);
    for (const QString& table : tables) {
      if (!up.Changed.contains(table)) continue;
      const TSyncTable central = SyncReadTable(*data.Central, table);
      const TSyncStamps stamps = up.Stamps.value(table);
      SyncReadOwnRows(*data.Local.Layer, central, key,
                      stamps.isEmpty() ? TDateTime(0) : stamps.first().second,
                      [&](const TQueryResult& ARows) {
                        written += SyncWriteRows(*data.Central, central, ARows, failures).Written();
                      });
    }
    const TSyncChanges down = SyncFindChanges(*data.Central, *data.Local.Layer, tables, key, false);
    for (const QString& table : tables) {
      if (!down.Changed.contains(table)) continue;
      const TSyncTable local = SyncReadTable(*data.Local.Layer, table);
      SyncReadSiteRows(
          *data.Central, local, key, down.Stamps.value(table), [&](const TQueryResult& ARows) {
            written += SyncWriteRows(*data.Local.Layer, local, ARows, failures).Written();
          });
    }
    AState.counters["written"] = written;
    AState.counters["tables read"] = static_cast<double>(up.Changed.size() + down.Changed.size());
  }
}

// Interleaved with --benchmark_enable_random_interleaving=true; CPU time counts this process
// only, so the pipe's CPU is that of its processes (compare wall times with it).
BENCHMARK(BM_SyncFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SyncFirstPassBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SyncFirstPassDumpPipe)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(BM_SyncIdlePass)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
