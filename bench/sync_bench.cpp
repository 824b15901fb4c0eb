// The synchronisation tool's first pass of a site after three years (the slips and their
// lines to an empty central database) beside the same work done bare and beside a dump pipe.
// The bare side sends the same statements over plain Connector/C: the ordered SELECT read as
// it comes, and per group of 500 rows one transaction with the SELECT ... FOR UPDATE of the
// group's keys and the guarded INSERT ... ON DUPLICATE KEY UPDATE, its values bound straight
// from the client library's row buffers. The pipe is "mariadb-dump --no-create-info --replace"
// of the same rows into the mariadb client. Also an idle pass over the default tables once
// both sides hold the data. Local and central are two databases of the one private server.
// The comparing pass over one table of 400,000 slip lines, both sides equal and with 1% of
// the rows changed, beside "mariadb-dump" of the same table into /dev/null and beside the
// checksum pass of before (BIT_XOR of CRC32 of keys and stamps in ranges of 2,000 keys).
// Run with --benchmark_enable_random_interleaving=true: the rounds of the sides then
// alternate, so that the load of a shared machine falls on all of them alike.

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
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
    // The clocks and both sides' marks, as every pass reads them first.
    data.Local.Layer->Select(QStringLiteral("SELECT NOW()"));
    SyncReadMarks(*data.Local.Layer);
    SyncReadMarks(*data.Central);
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

// The table of the comparing pass: slip lines, 400,000 rows of site 1_1, in the local
// database, the central one (equal) and a third one with 1% of the rows changed (values and
// stamps).
struct TSyncCompareData {
  static constexpr int Rows = 400000;
  TSyncBenchData& Base = Data();
  QString ChangedName = Base.Local.Database + QStringLiteral("_d");
  std::unique_ptr<TDatabase> Changed;
  TSyncTable Table;

  TSyncCompareData() {
    TDatabase& local = *Base.Local.Layer;
    QStringList columns;
    QStringList select;
    const TQueryResult fields = local.Select(QStringLiteral("SHOW COLUMNS FROM slip_item"));
    for (int row = 0; row < fields.RecordCount(); ++row) {
      const QString name = fields.Text(row, 0);
      columns << QLatin1Char('`') + name + QLatin1Char('`');
      select << (name == QLatin1String("itemKey") ? QStringLiteral("CONCAT(i.itemKey,'_',s.seq)")
                 : name == QLatin1String("updateKey") ? QStringLiteral("'1_1'")
                                                      : QStringLiteral("i.`") + name + '`');
    }
    const qint64 lines = local.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM slip_item"));
    const qint64 copies = (Rows + lines - 1) / std::max<qint64>(1, lines);
    local.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS sync_lines; CREATE TABLE sync_lines LIKE "
                                 "slip_item; INSERT INTO sync_lines(%1) SELECT %2 FROM slip_item "
                                 "i CROSS JOIN seq_1_to_%3 s LIMIT %4")
                      .arg(columns.join(','), select.join(','))
                      .arg(copies)
                      .arg(Rows));
    local.ExecSQL(
        QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(ChangedName));
    for (const QString& database : {Base.CentralName, ChangedName})
      local.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1.sync_lines; CREATE TABLE "
                                   "%1.sync_lines LIKE sync_lines; INSERT INTO %1.sync_lines "
                                   "SELECT * FROM sync_lines")
                        .arg(database));
    local.ExecSQL(QStringLiteral("UPDATE %1.sync_lines SET priceWithTax=priceWithTax+1, "
                                 "updateTime=updateTime+INTERVAL 1 MINUTE WHERE "
                                 "CRC32(itemKey)%100=0")
                      .arg(ChangedName));
    TStringList params;
    params.Assign(&Base.Local.Account.DBParams());
    params.SetValues(QStringLiteral("Database"), ChangedName);
    Changed = std::make_unique<TDatabase>(TConnectionParams::FromList(params));
    Table = SyncReadTable(*Base.Central, QStringLiteral("sync_lines"));
    std::fprintf(stderr, "sync_lines: %lld rows, %lld changed in %s\n",
                 static_cast<long long>(local.GetIntValue("SELECT COUNT(*) FROM sync_lines")),
                 static_cast<long long>(Changed->GetIntValue(
                     "SELECT COUNT(*) FROM sync_lines WHERE updateTime NOT IN (SELECT "
                     "updateTime FROM " +
                     Base.Local.Database + ".sync_lines l WHERE l.itemKey=sync_lines.itemKey)")),
                 ChangedName.toUtf8().constData());
  }
  ~TSyncCompareData() {
    Changed.reset();
    Base.Local.Layer->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + ChangedName);
  }
};

TSyncCompareData& CompareData() {
  static TSyncCompareData data;
  return data;
}

// The machine's load and this process's children's CPU, for the counters.
double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}
double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The checksum pass of before, its statements as they were, for a table keyed by itemKey.
qint64 CrcCompare(TDatabase& ASource, TDatabase& ADestination) {
  const QString owner = QStringLiteral("updateTime IS NOT NULL AND updateKey='1_1'");
  const QString sum = QStringLiteral(
      "SELECT COUNT(*),BIT_XOR(CRC32(CONCAT_WS(0x1f,`itemKey`,updateTime,updateKey))) FROM "
      "sync_lines WHERE ");
  const auto after = [](const QString& AKey) {
    return QStringLiteral("((`itemKey`>'%1'))").arg(AKey);
  };
  qint64 total = 0;
  QString last;
  for (bool more = true; more;) {
    const QString from = last.isNull() ? QString() : QStringLiteral(" AND ") + after(last);
    const TQueryResult end = ASource.Select(
        QStringLiteral("SELECT `itemKey` FROM sync_lines WHERE ") + owner + from +
        QStringLiteral(" ORDER BY `itemKey` LIMIT 1 OFFSET %1").arg(SyncBlockRows - 1));
    more = end.RecordCount() > 0;
    QString range = from;
    if (more) {
      last = end.Text(0, 0);
      range += QStringLiteral(" AND NOT ") + after(last);
    }
    const TQueryResult source = ASource.Select(sum + owner + range);
    const TQueryResult destination = ADestination.Select(sum + owner + range);
    if (source.Text(0, 0) == destination.Text(0, 0) && source.Text(0, 1) == destination.Text(0, 1))
      continue;
    const QString stamps = QStringLiteral(
        "SELECT `itemKey`,updateTime,updateKey FROM sync_lines "
        "WHERE ");
    const TQueryResult present = ADestination.Select(stamps + QStringLiteral("TRUE") + range);
    QHash<QString, QString> there;
    for (int row = 0; row < present.RecordCount(); ++row)
      there.insert(present.Text(row, 0).toCaseFolded(),
                   present.Text(row, 1) + '|' + present.Text(row, 2));
    const TQueryResult wanted =
        ASource.Select(stamps + owner + range + QStringLiteral(" ORDER BY `itemKey`"));
    for (int row = 0; row < wanted.RecordCount(); ++row)
      total += there.value(wanted.Text(row, 0).toCaseFolded()) !=
               wanted.Text(row, 1) + '|' + wanted.Text(row, 2);
  }
  return total;
}

// First argument 0: both sides equal; 1: 1% of the rows changed. Second argument 0: the
// comparing pass; 1: the checksum pass of before.
void BM_SyncCompare(benchmark::State& AState) {
  TSyncCompareData& data = CompareData();
  TDatabase& destination = AState.range(0) ? *data.Changed : *data.Base.Central;
  for (auto _ : AState) {
    qint64 keys = 0;
    if (AState.range(1))
      keys = CrcCompare(*data.Base.Local.Layer, destination);
    else
      SyncCompareRows(*data.Base.Local.Layer, destination, data.Table, QStringLiteral("1_1"), true,
                      [&](const QList<QStringList>& AKeys) { keys += AKeys.size(); });
    AState.counters["keys"] = static_cast<double>(keys);
    AState.counters["load"] = LoadAverage();
  }
}

// "mariadb-dump" of the table into /dev/null; the dump's own CPU is a counter.
void BM_SyncCompareDump(benchmark::State& AState) {
  TSyncCompareData& data = CompareData();
  const TConnectionParams& p = data.Base.CentralParams;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MYSQL_PWD"), p.Password);
  for (auto _ : AState) {
    const double cpu = ChildrenCpuMs();
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setStandardOutputFile(QStringLiteral("/dev/null"));
    dump.start(QStringLiteral("mariadb-dump"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                QStringLiteral("-h"), p.Server, QStringLiteral("-P"), QString::number(p.Port),
                QStringLiteral("-u"), p.UserName, QStringLiteral("--single-transaction"),
                data.Base.Local.Database, QStringLiteral("sync_lines")});
    dump.waitForFinished(-1);
    if (dump.exitCode() != 0) std::fprintf(stderr, "%s\n", dump.readAllStandardError().constData());
    AState.counters["dump cpu ms"] = ChildrenCpuMs() - cpu;
    AState.counters["load"] = LoadAverage();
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
BENCHMARK(BM_SyncCompare)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(BM_SyncCompareDump)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
