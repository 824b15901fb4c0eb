// The synchronisation tool's first pass of a site after three years, as the user waits for
// it: the site (the private server of PELOK_TEST_DB_*) against an empty central database on a
// second server (PELOK_TEST_SYNC_DB_*), TSyncThread on a settings file of both with its
// default tables and actions, timed from its start to the end of its first pass (the upload of
// every table and the comparing of every table in both directions). Beside it the copy of the
// slips and their lines done bare, and a dump pipe ("mariadb-dump --no-create-info --replace"
// of the site's rows of the same tables into the mariadb client of the central server), whose
// own CPU (both client programs, user and system) is a counter beside its wall time. The bare
// side sends the upload's statements over plain Connector/C: the ordered SELECT read as it
// comes, and per group of 500 rows one transaction with the SELECT ... FOR UPDATE of the
// group's keys and the guarded INSERT ... ON DUPLICATE KEY UPDATE, its values bound straight
// from the client library's row buffers. Also an idle pass over the default tables once both
// sides hold the data.
// The comparing pass over one table of 400,000 slip lines, site against central, both sides
// equal and with 1% of the rows changed, beside "mariadb-dump" of the same table into
// /dev/null and beside the checksum pass of before (BIT_XOR of CRC32 of keys and stamps in
// ranges of 2,000 keys).
//
// To run (two private servers; a buffer pool that holds the data):
//   export PELOK_DB_BUFFER_POOL=1G
//   bash scripts/db start build/test/db && eval "$(bash scripts/db env build/test/db)"
//   bash scripts/db start build/test/syncdb && eval "$(bash scripts/db env build/test/syncdb |
//     sed 's/PELOK_TEST_DB_/PELOK_TEST_SYNC_DB_/')"
//   export PELOK_BENCH_DATABASE=pelok_t_syncbench
//   build/test/bench/pelok_sync_bench --benchmark_enable_random_interleaving=true
// (--benchmark_filter=SyncCompare for the comparing pass alone).
// Random interleaving makes the rounds of the sides alternate, so that the load of a shared
// machine falls on all of them alike; each side's rounds give min/median/max, the counter
// "load" the machine's load average at each round. PELOK_BENCH_DATABASE keeps the generated
// site database for later runs.

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/database.h"
#include "databases/schemafiles.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/syncsettings.h"
#include "databases/syncstorage.h"
#include "lib/stringlist.h"
#include "sync/syncthread.h"

namespace pelok {
namespace {

const char* const SyncBenchKey = "1_1";

QString SyncEnv(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

// The connection lines of the central server for ADatabase.
void CentralList(TStringList& AParams, const QString& ADatabase) {
  AParams.SetValues(QStringLiteral("Server"), SyncEnv("PELOK_TEST_SYNC_DB_HOST"));
  AParams.SetValues(QStringLiteral("Port"), SyncEnv("PELOK_TEST_SYNC_DB_PORT"));
  AParams.SetValues(QStringLiteral("User_Name"), SyncEnv("PELOK_TEST_SYNC_DB_USER"));
  AParams.SetValues(QStringLiteral("Password"), SyncEnv("PELOK_TEST_SYNC_DB_PASSWORD"));
  AParams.SetValues(QStringLiteral("Database"), ADatabase);
}

// An option file of the client programs for one server (0600 in a private folder), so that
// no password shows on a command line.
QString OptionFile(const QTemporaryDir& AFolder, const QString& AName,
                   const TConnectionParams& AParams) {
  const QString name = AFolder.filePath(AName);
  QFile file(name);
  if (file.open(QIODevice::WriteOnly)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QStringLiteral("[client]\nprotocol=tcp\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                   .arg(AParams.Server)
                   .arg(AParams.Port)
                   .arg(AParams.UserName, AParams.Password)
                   .toUtf8());
  }
  return name;
}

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
  // The central database, on the second server.
  QString CentralName = Local.Database + QStringLiteral("_c");
  TConnectionParams CentralParams;
  std::unique_ptr<TDatabase> Central;
  MYSQL* BareCentral = nullptr;
  // The client programs' option files of both servers and the tool's settings file.
  QTemporaryDir Folder;
  QString SiteOptions, CentralOptions, SettingFile;
  QStringList Tables = DefaultSyncTables();

  TSyncBenchData() {
    if (SyncEnv("PELOK_TEST_SYNC_DB_PORT").isEmpty()) {
      std::fprintf(stderr,
                   "no central server: start a second one with scripts/db start and export "
                   "its scripts/db env lines as PELOK_TEST_SYNC_DB_*\n");
      std::exit(1);
    }
    TStringList params;
    CentralList(params, QStringLiteral("information_schema"));
    TDatabase(TConnectionParams::FromList(params))
        .ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET "
                                "utf8mb4 COLLATE utf8mb4_general_ci")
                     .arg(CentralName));
    CentralList(params, CentralName);
    CentralParams = TConnectionParams::FromList(params);
    Central = std::make_unique<TDatabase>(CentralParams);
    for (const TSchemaFile& file : SchemaFiles())
      if (CompanySchemaFiles().contains(QString::fromUtf8(file.Name)))
        Central->ExecSQL(QString::fromUtf8(file.Text));
    const TConnectionParams& p = CentralParams;
    BareCentral = mysql_init(nullptr);
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(BareCentral, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(BareCentral, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(BareCentral, p.Server.toUtf8().constData(),
                            p.UserName.toUtf8().constData(), p.Password.toUtf8().constData(),
                            CentralName.toUtf8().constData(), p.Port, nullptr, 0))
      std::fprintf(stderr, "bare central: %s\n", mysql_error(BareCentral));
    SiteOptions = OptionFile(Folder, QStringLiteral("site.cnf"),
                             TConnectionParams::FromList(Local.Account.DBParams()));
    CentralOptions = OptionFile(Folder, QStringLiteral("central.cnf"), CentralParams);
    WriteSettings();
    ReportPlans();
  }
  ~TSyncBenchData() {
    mysql_close(BareCentral);
    Central->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + CentralName);
    Central.reset();
  }
  // The tool's settings: the site's database, the central one, the site's update key, the
  // default tables, both directions and the default comparing interval; an hour between
  // passes, so that one pass runs.
  void WriteSettings() {
    SettingFile = Folder.filePath(QStringLiteral("pelok.ini"));
    TLocalSetting setting(SettingFile);
    const TStringList& local = Local.Account.DBParams();
    for (int i = 0; i < local.Count(); ++i)
      setting.WriteString(QStringLiteral("Database"), local.Names(i), local.ValueFromIndex(i));
    TStringList central;
    CentralList(central, CentralName);
    for (int i = 0; i < central.Count(); ++i)
      setting.WriteString(QStringLiteral("SyncDatabase"), central.Names(i),
                          central.ValueFromIndex(i));
    setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("SyncInterval"), 60);
    setting.WriteString(QStringLiteral("Account"), QStringLiteral("UpdateKey"),
                        QString::fromLatin1(SyncBenchKey));
    setting.WriteString(QStringLiteral("Logs"), QStringLiteral("LogDir"), Folder.path());
  }
  // Every table of the tool and its marks emptied at the central.
  void EmptyAll() { Central->ExecSQL(QStringLiteral("TRUNCATE ") + Tables.join("; TRUNCATE ")); }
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

// The machine's load, and the CPU of this process (every thread) or of its children that
// ended (their children included), in milliseconds.
double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}
double CpuMs(int AWho) {
  rusage usage{};
  getrusage(AWho, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The tool's first pass against an empty central database, timed from the tool's start (it
// connects to both sides then) to the end of the pass, as its window shows it.
void BM_SyncFirstPass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.EmptyAll();
    AState.ResumeTiming();
    const double cpu = CpuMs(RUSAGE_SELF);
    bool ended = false;
    int written = 0;
    int errors = 0;
    {
      TSyncThread tool(data.SettingFile, [&](TSyncThread*, const QString& AStatus,
                                             const QString& AMsg, const QString& AValue, int, int) {
        if (AStatus == QLatin1String("SYNC_END")) ended = true;
        if (AStatus == QLatin1String("UPLOAD_TABLE_END") ||
            AStatus == QLatin1String("DOWNLOAD_TABLE_END"))
          written += AValue.toInt();
        if (AStatus == QLatin1String("TABLE_ERROR")) {
          ++errors;
          std::fprintf(stderr, "%s: %s\n", AMsg.toUtf8().constData(), AValue.toUtf8().constData());
        }
      });
      // The reports reach this thread, which waits for them as a window's event loop does.
      while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      AState.PauseTiming();
    }
    AState.ResumeTiming();
    AState.counters["rows"] = written;
    AState.counters["errors"] = errors;
    AState.counters["tool cpu ms"] = CpuMs(RUSAGE_SELF) - cpu;
    AState.counters["load"] = LoadAverage();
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

// The dump pipe: the site's rows of the tool's tables dumped as REPLACE statements into the
// central database on the other server.
int DumpPipe(const TSyncBenchData& AData) {
  QProcess pipe;
  pipe.start(
      QStringLiteral("bash"),
      {QStringLiteral("-c"),
       QStringLiteral("mariadb-dump --defaults-file=%1 --no-create-info --replace "
                      "--skip-triggers --where=\"updateKey='%2'\" %3 %4 | mariadb "
                      "--defaults-file=%5 %6")
           .arg(AData.SiteOptions, QString::fromLatin1(SyncBenchKey), AData.Local.Database,
                AData.Tables.join(QLatin1Char(' ')), AData.CentralOptions, AData.CentralName)});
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
    AState.counters["load"] = LoadAverage();
  }
}

void BM_SyncFirstPassDumpPipe(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.EmptyAll();
    AState.ResumeTiming();
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    DumpPipe(data);
    AState.counters["pipe cpu ms"] = CpuMs(RUSAGE_CHILDREN) - cpu;
    AState.counters["load"] = LoadAverage();
  }
}

// Both directions over the 36 default tables, with both sides holding the same rows.
void BM_SyncIdlePass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  data.Empty();
  const QStringList& tables = data.Tables;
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

// The table of the comparing pass: slip lines, 400,000 rows of site 1_1, in the site's
// database, the central one (equal) and a third one on the central server with 1% of the rows
// changed (values and stamps).
struct TSyncCompareData {
  static constexpr int Rows = 400000;
  TSyncBenchData& Base = Data();
  QString ChangedName = Base.CentralName + QStringLiteral("_d");
  std::unique_ptr<TDatabase> Changed;
  TSyncTable Table;

  // The site's table into ADatabase of the central server, through the client programs.
  void CopyToCentral(const QString& ADatabase) {
    QProcess pipe;
    pipe.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("mariadb-dump --defaults-file=%1 %2 sync_lines | mariadb "
                               "--defaults-file=%3 %4")
                    .arg(Base.SiteOptions, Base.Local.Database, Base.CentralOptions, ADatabase)});
    pipe.waitForFinished(-1);
    if (pipe.exitCode() != 0) std::fprintf(stderr, "%s\n", pipe.readAllStandardError().constData());
  }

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
    Base.Central->ExecSQL(
        QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4 "
                       "COLLATE utf8mb4_general_ci")
            .arg(ChangedName));
    for (const QString& database : {Base.CentralName, ChangedName}) CopyToCentral(database);
    Base.Central->ExecSQL(QStringLiteral("UPDATE %1.sync_lines SET priceWithTax=priceWithTax+1, "
                                         "updateTime=updateTime+INTERVAL 1 MINUTE WHERE "
                                         "CRC32(itemKey)%100=0")
                              .arg(ChangedName));
    TStringList params;
    CentralList(params, ChangedName);
    Changed = std::make_unique<TDatabase>(TConnectionParams::FromList(params));
    Table = SyncReadTable(*Base.Central, QStringLiteral("sync_lines"));
    std::fprintf(
        stderr, "sync_lines: %lld rows at the site, %lld at the central, %lld changed in %s\n",
        static_cast<long long>(local.GetIntValue("SELECT COUNT(*) FROM sync_lines")),
        static_cast<long long>(Base.Central->GetIntValue("SELECT COUNT(*) FROM sync_lines")),
        static_cast<long long>(
            Changed->GetIntValue("SELECT COUNT(*) FROM sync_lines d JOIN " + Base.CentralName +
                                 ".sync_lines c USING(itemKey) WHERE d.updateTime<>c.updateTime")),
        ChangedName.toUtf8().constData());
  }
  ~TSyncCompareData() {
    Changed.reset();
    Base.Central->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + ChangedName);
  }
};

TSyncCompareData& CompareData() {
  static TSyncCompareData data;
  return data;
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
  for (auto _ : AState) {
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    QProcess dump;
    dump.setStandardOutputFile(QStringLiteral("/dev/null"));
    dump.start(QStringLiteral("mariadb-dump"),
               {QStringLiteral("--defaults-file=") + data.Base.SiteOptions,
                QStringLiteral("--single-transaction"), data.Base.Local.Database,
                QStringLiteral("sync_lines")});
    dump.waitForFinished(-1);
    if (dump.exitCode() != 0) std::fprintf(stderr, "%s\n", dump.readAllStandardError().constData());
    AState.counters["dump cpu ms"] = CpuMs(RUSAGE_CHILDREN) - cpu;
    AState.counters["load"] = LoadAverage();
  }
}

// Wall times throughout (UseRealTime where the work is not this thread's); the CPU of the
// client programs and of the tool are counters.
BENCHMARK(BM_SyncFirstPass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(BM_SyncFirstPassBare)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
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
