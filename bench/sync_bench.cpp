// The synchronisation tool's first pass of a site after three years, as the user waits for
// it: the site (the private server of PELOK_TEST_DB_*) against an empty central database on a
// second server (PELOK_TEST_SYNC_DB_*), TSyncThread on a settings file of both with its
// default tables and actions, timed from its start to the end of its first pass (the upload of
// every table and the comparing of every table in both directions). Beside it the same done
// bare, and a dump pipe ("mariadb-dump --no-create-info --replace of the site's rows of the same
// tables into the mariadb client of the central server), whose own CPU (both client programs,
// user and system) is a counter beside its wall time. The bare side sends the upload's
// statements over plain Connector/C for every table: the ordered SELECT, and per group of 500
// rows the guarded INSERT ... ON DUPLICATE KEY UPDATE, its values bound straight from the
// client library's row buffers (in one transaction with the SELECT ... FOR UPDATE of the
// group's keys where the central holds rows of the site); then the comparison as the pass
// runs it, whole-table sums of every table on both servers at once.
// The engine's idle pass once both sides hold the data, through TSyncThread itself.
// The comparing pass of both directions as the tool runs it (TSyncThread's first pass, which
// compares every table, from its start with its connects and its reads of both sides'
// tables): the tool's tables with both sides equal, beside the dump pipe of the first pass;
// and a table of 400,000 slip lines with 1% of the rows changed at the central, beside the
// dump pipe of that table. A small site of a chain: the tool's upload pass of a table of the
// site's 20 rows whose central holds PELOK_BENCH_CHAIN_ROWS (1,000,000) rows of other sites,
// one of the site's rows changed there, with the rows each server read, beside the dump pipe
// of the site's rows.
// The central's memory with ten tools uploading at once (sites of a tenth of the rows each),
// per session and in all, beside ten bare copies.
//
// To run (two private servers; a buffer pool that holds the data):
//   export PELOK_DB_BUFFER_POOL=1G
//   bash scripts/db start build/test/db && eval "$(bash scripts/db env build/test/db)"
//   bash scripts/db start build/test/syncdb && eval "$(bash scripts/db env build/test/syncdb |
//     sed 's/PELOK_TEST_DB_/PELOK_TEST_SYNC_DB_/')"
//   export PELOK_BENCH_DATABASE=pelok_t_syncbench
//   build/test/bench/pelok_sync_bench --benchmark_enable_random_interleaving=true
// (--benchmark_filter=SyncCompare for the comparing pass alone, SyncCentralMemory for the
// central's memory; PELOK_BENCH_SLIPS sets the number of slips, of three lines each,
// PELOK_BENCH_TOOLS the tools at once; five rounds unless --benchmark_repetitions says).
// Random interleaving makes the rounds of the sides alternate, so that the load of a shared
// machine falls on all of them alike; each side's rounds give min/median/max, the counter
// "load" the machine's load average at each round. PELOK_BENCH_DATABASE keeps the generated
// site database for later runs.

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/database.h"
#include "databases/schemafiles.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/syncsettings.h"
#include "databases/sync/synccatalog.h"
#include "databases/sync/syncstorage.h"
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
  // A copy of the tool's settings (AName in the folder) for the central database ADatabase,
  // the tables ATables, the actions AActions and a wait of AInterval minutes between passes.
  QString ToolSettings(const QString& AName, const QString& ADatabase, const QStringList& ATables,
                       int AActions, int AInterval = 60) {
    const QString name = Folder.filePath(AName);
    QFile::remove(name);
    QFile::copy(SettingFile, name);
    TLocalSetting setting(name);
    setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Database"), ADatabase);
    setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("SyncTables"),
                        ATables.join(QLatin1Char(',')));
    setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("Actions"), AActions);
    setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("SyncInterval"), AInterval);
    return name;
  }
  // What the site, ACentral and this PC remember of the marks forgotten: each round against a
  // central that holds the rows is a site's first pass, not a central that went back.
  void ForgetMarks(TDatabase& ACentral) {
    const QString forget = QStringLiteral(
        "DELETE FROM setting WHERE companyID=0 AND shopID=0 AND section IN('SyncMark','SyncSeen')");
    ACentral.ExecSQL(forget);
    Local.Layer->ExecSQL(forget);
    QFile::remove(Folder.filePath(QStringLiteral("pelok_syncstate.ini")));
  }
  // Every table of the tool and its marks emptied at the central, and what the site and this
  // PC remember of the marks forgotten: each round is a site's first pass, not a central that
  // went back (which gives every row back and compares every table).
  void EmptyAll() {
    Central->ExecSQL(QStringLiteral("TRUNCATE ") + Tables.join("; TRUNCATE "));
    Local.Layer->ExecSQL(
        QStringLiteral("DELETE FROM setting WHERE companyID=0 AND shopID=0 AND section IN("
                       "'SyncMark','SyncSeen')"));
    QFile::remove(Folder.filePath(QStringLiteral("pelok_syncstate.ini")));
  }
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

// The CPU the server behind ADatabase spent so far (every thread), in milliseconds; 0 when
// its process cannot be read (a server of another machine).
double ServerCpuMs(TDatabase& ADatabase) {
  QFile pidFile(ADatabase.GetValue(QStringLiteral("SELECT @@pid_file")).toString());
  if (!pidFile.open(QIODevice::ReadOnly)) return 0;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The sessions the server behind ADatabase opened so far.
qint64 ServerConnects(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Connections'"))
      .Text(0, 1)
      .toLongLong();
}

// Both servers' CPU and the sessions opened on them over a round, as counters: what the
// servers did for either side, whatever the load of the machine.
class TServerCpu {
 public:
  TServerCpu()
      : FSite(ServerCpuMs(*Data().Local.Layer)),
        FCentral(ServerCpuMs(*Data().Central)),
        FConnects(ServerConnects(*Data().Local.Layer) + ServerConnects(*Data().Central)) {}
  void Count(benchmark::State& AState) const {
    AState.counters["site server cpu ms"] = ServerCpuMs(*Data().Local.Layer) - FSite;
    AState.counters["central server cpu ms"] = ServerCpuMs(*Data().Central) - FCentral;
    AState.counters["connects"] = static_cast<double>(ServerConnects(*Data().Local.Layer) +
                                                      ServerConnects(*Data().Central) - FConnects);
  }

 private:
  double FSite, FCentral;
  qint64 FConnects;
};

// The tool on ASettings from its start (it connects to both sides then) to the end of its
// first pass, as its window shows it; the rows it wrote, the tables that failed and its CPU
// (every thread of this process) are counters.
void RunToolPass(benchmark::State& AState, const QString& ASettings) {
  AState.PauseTiming();
  const TServerCpu servers;
  AState.ResumeTiming();
  const double cpu = CpuMs(RUSAGE_SELF);
  bool ended = false;
  int written = 0;
  int errors = 0;
  {
    TSyncThread tool(ASettings, [&](TSyncThread*, TSyncStatus AStatus, const QString& AMsg,
                                    const QString& AValue, int, int) {
      if (AStatus == sstSyncEnd) ended = true;
      if (AStatus == sstUploadTableEnd || AStatus == sstDownloadTableEnd) written += AValue.toInt();
      if (AStatus == sstTableError) {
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
  servers.Count(AState);
}

// The tool's first pass against an empty central database.
void BM_SyncFirstPass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.EmptyAll();
    AState.ResumeTiming();
    RunToolPass(AState, data.SettingFile);
  }
}

// The bare side: the same statements, the values bound from the client library's rows. Into
// a central that holds none of the site's rows (its stamp NULL) each group is the INSERT
// alone, as the tool writes a first copy.
int BareCopy(MYSQL* ASource, MYSQL* ADestination, const char* ATable,
             const char* AKey = SyncBenchKey) {
  const QByteArray stampSql =
      QByteArray("SELECT MAX(updateTime) FROM ") + ATable + " WHERE updateKey='" + AKey + "'";
  mysql_real_query(ADestination, stampSql.constData(), stampSql.size());
  MYSQL_RES* stamp = mysql_store_result(ADestination);
  const MYSQL_ROW stampRow = stamp ? mysql_fetch_row(stamp) : nullptr;
  const bool fresh = !stampRow || !stampRow[0];
  mysql_free_result(stamp);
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
  const QByteArray select = QByteArray("SELECT * FROM ") + ATable + " WHERE updateKey='" + AKey +
                            "' AND updateTime>='1899-12-29 23:59:00'" + order;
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
    if (!fresh) mysql_real_query(ADestination, "START TRANSACTION", 17);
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
    if (!fresh) {
      mysql_real_query(ADestination, read.constData(), read.size());
      mysql_free_result(mysql_store_result(ADestination));
    }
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
    if (!fresh) mysql_real_query(ADestination, "COMMIT", 6);
    rows += count;
  }
  mysql_stmt_close(full);
  mysql_free_result(result);
  return rows;
}

// The comparison of one table in one direction, bare: the count and the exact sum of the MD5
// prefixes of every row of the owner (this site's, or the other sites'), on both servers at
// once, the site's on a thread of its own. The site's rows along the primary key (they are
// the whole table), the other sites' through the index of the stamps (there are none).
// Sides that agree, as here, cost that one statement each.
void BareCompare(MYSQL* ASite, MYSQL* ACentral, const QByteArray& ATable, bool AOwn) {
  const QByteArray columnsSql = "SHOW COLUMNS FROM " + ATable;
  mysql_real_query(ACentral, columnsSql.constData(), columnsSql.size());
  MYSQL_RES* columnRows = mysql_store_result(ACentral);
  QList<QByteArray> columns;
  while (MYSQL_ROW row = mysql_fetch_row(columnRows)) columns << "`" + QByteArray(row[0]) + "`";
  mysql_free_result(columnRows);
  std::sort(columns.begin(), columns.end());
  QByteArray values;
  for (const QByteArray& column : columns) values += (values.isEmpty() ? "" : ",0x1e,") + column;
  const QByteArray sql = "SELECT COUNT(*),SUM(CAST(CONV(LEFT(MD5(CONCAT_WS(0x1f," + values +
                         ")),15),16,10) AS UNSIGNED)) FROM " + ATable +
                         (AOwn ? QByteArray(" FORCE INDEX(PRIMARY)") : QByteArray()) +
                         " WHERE updateTime IS NOT NULL AND updateKey" + (AOwn ? "=" : "<>") + "'" +
                         SyncBenchKey + "'";
  const auto sum = [&sql](MYSQL* ALink) {
    QByteArray result;
    if (mysql_real_query(ALink, sql.constData(), sql.size())) return result;
    MYSQL_RES* rows = mysql_store_result(ALink);
    if (MYSQL_ROW row = mysql_fetch_row(rows)) result = QByteArray(row[0]) + "|" + row[1];
    mysql_free_result(rows);
    return result;
  };
  QByteArray site;
  std::thread thread([&] { site = sum(ASite); });
  const QByteArray central = sum(ACentral);
  thread.join();
  if (site != central) std::fprintf(stderr, "%s: the sides differ\n", ATable.constData());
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

// The bare side of the first pass: the same tables copied, then compared as the pass compares
// them.
void BM_SyncFirstPassBare(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.EmptyAll();
    AState.ResumeTiming();
    int written = 0;
    for (const QString& table : data.Tables)
      written += BareCopy(data.Local.Bare, data.BareCentral, table.toUtf8().constData());
    // As the pass compares: a table copied whole counts as compared upward; downward each
    // table is compared (the central holds no other site's rows).
    for (const QString& table : data.Tables)
      BareCompare(data.Local.Bare, data.BareCentral, table.toUtf8(), false);
    AState.counters["rows"] = written;
    AState.counters["load"] = LoadAverage();
  }
}

void BM_SyncFirstPassDumpPipe(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  for (auto _ : AState) {
    AState.PauseTiming();
    data.EmptyAll();
    const TServerCpu servers;
    AState.ResumeTiming();
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    DumpPipe(data);
    AState.counters["pipe cpu ms"] = CpuMs(RUSAGE_CHILDREN) - cpu;
    AState.counters["load"] = LoadAverage();
    AState.PauseTiming();
    servers.Count(AState);
    AState.ResumeTiming();
  }
}

// The central databases of the comparing pass, on the central server: one equal to the site
// in every table of the tool (copied through the client programs), one whose table of 400,000
// slip lines has 1% of its rows changed (values and stamps), and one of a chain: a table whose
// central holds ChainRows rows of other sites (PELOK_BENCH_CHAIN_ROWS) and the site's 20, one
// of them changed at the site.
struct TSyncCompareData {
  static constexpr int Rows = 400000;
  static constexpr int SiteRows = 20;
  TSyncBenchData& Base = Data();
  QString EqualName = Base.CentralName + QStringLiteral("_e");
  QString ChangedName = Base.CentralName + QStringLiteral("_d");
  // Where the dump pipes of the comparing pass's bare side restore to.
  QString ScratchName = Base.CentralName + QStringLiteral("_s");
  std::unique_ptr<TDatabase> Equal;
  std::unique_ptr<TDatabase> Changed;
  qint64 ChainRows = 1000000;

  // Tables of the site into ADatabase of the central server, through the client programs.
  void CopyToCentral(const QString& ADatabase, const QString& ATables, const QString& AOptions) {
    QProcess pipe;
    pipe.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("mariadb-dump --defaults-file=%1 %2 %5 %3 | mariadb "
                                              "--defaults-file=%4 %6")
                                   .arg(Base.SiteOptions, Base.Local.Database, ATables,
                                        Base.CentralOptions, AOptions, ADatabase)});
    pipe.waitForFinished(-1);
    if (pipe.exitCode() != 0) std::fprintf(stderr, "%s\n", pipe.readAllStandardError().constData());
  }
  std::unique_ptr<TDatabase> CentralDatabase(const QString& AName) {
    Base.Central->ExecSQL(
        QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4 "
                       "COLLATE utf8mb4_general_ci")
            .arg(AName));
    TStringList params;
    CentralList(params, AName);
    return std::make_unique<TDatabase>(TConnectionParams::FromList(params));
  }

  TSyncCompareData() {
    bool ok = false;
    const qint64 chain = qEnvironmentVariableIntValue("PELOK_BENCH_CHAIN_ROWS", &ok);
    if (ok && chain > 0) ChainRows = chain;
    TDatabase& local = *Base.Local.Layer;
    QStringList columns;
    QStringList select;
    QStringList chainSelect;
    const TQueryResult fields = local.Select(QStringLiteral("SHOW COLUMNS FROM slip_item"));
    for (int row = 0; row < fields.RecordCount(); ++row) {
      const QString name = fields.Text(row, 0);
      columns << QLatin1Char('`') + name + QLatin1Char('`');
      select << (name == QLatin1String("itemKey") ? QStringLiteral("CONCAT(i.itemKey,'_',s.seq)")
                 : name == QLatin1String("updateKey") ? QStringLiteral("'1_1'")
                                                      : QStringLiteral("i.`") + name + '`');
      // The chain's rows: the site's first 20, the others of 50 other sites.
      chainSelect
          << (name == QLatin1String("itemKey") ? QStringLiteral("CONCAT('CHAIN_',s.seq)")
              : name == QLatin1String("updateKey")
                  ? QStringLiteral("IF(s.seq<=%1,'1_1',CONCAT('2_',s.seq MOD 50))").arg(SiteRows)
                  : QStringLiteral("i.`") + name + '`');
    }
    const qint64 lines = local.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM slip_item"));
    const qint64 copies = (Rows + lines - 1) / std::max<qint64>(1, lines);
    // A kept site database keeps both tables while they have their rows.
    const auto rowsOf = [&](const QString& ATable) {
      return local.GetIntValue(
                 QStringLiteral(
                     "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                     "AND TABLE_NAME='%1'")
                     .arg(ATable)) == 0
                 ? -1
                 : local.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM ") + ATable);
    };
    if (rowsOf(QStringLiteral("sync_lines")) != Rows)
      local.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS sync_lines; CREATE TABLE sync_lines LIKE "
                                   "slip_item; INSERT INTO sync_lines(%1) SELECT %2 FROM slip_item "
                                   "i CROSS JOIN seq_1_to_%3 s LIMIT %4")
                        .arg(columns.join(','), select.join(','))
                        .arg(copies)
                        .arg(Rows));
    if (rowsOf(QStringLiteral("sync_chain")) != ChainRows + SiteRows)
      local.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS sync_chain; CREATE TABLE sync_chain LIKE "
                                   "slip_item; INSERT INTO sync_chain(%1) SELECT %2 FROM "
                                   "seq_1_to_%3 s JOIN slip_item i ON i.itemKey=(SELECT itemKey "
                                   "FROM slip_item LIMIT 1); ANALYZE TABLE sync_chain")
                        .arg(columns.join(','), chainSelect.join(','))
                        .arg(ChainRows + SiteRows));
    Equal = CentralDatabase(EqualName);
    for (const TSchemaFile& file : SchemaFiles())
      if (CompanySchemaFiles().contains(QString::fromUtf8(file.Name)))
        Equal->ExecSQL(QString::fromUtf8(file.Text));
    CopyToCentral(EqualName, Base.Tables.join(QLatin1Char(' ')),
                  QStringLiteral("--no-create-info"));
    CopyToCentral(EqualName, QStringLiteral("sync_chain"), QString());
    ChangeChain();
    Equal->ExecSQL(QStringLiteral("ANALYZE TABLE sync_chain"));
    // The tool's tables too, for its marks.
    Changed = CentralDatabase(ChangedName);
    for (const TSchemaFile& file : SchemaFiles())
      if (CompanySchemaFiles().contains(QString::fromUtf8(file.Name)))
        Changed->ExecSQL(QString::fromUtf8(file.Text));
    CopyToCentral(ChangedName, QStringLiteral("sync_lines"), QString());
    ChangeLines();
    std::fprintf(
        stderr,
        "sync_lines: %lld rows at the site, %lld changed in %s; sync_chain: %lld rows, "
        "%d of the site\n",
        static_cast<long long>(local.GetIntValue("SELECT COUNT(*) FROM sync_lines")),
        static_cast<long long>(
            Changed->GetIntValue("SELECT COUNT(*) FROM sync_lines WHERE CRC32(itemKey)%100=0")),
        ChangedName.toUtf8().constData(),
        static_cast<long long>(Equal->GetIntValue("SELECT COUNT(*) FROM sync_chain")), SiteRows);
  }
  // 1% of the slip lines changed at the central, values and stamps.
  void ChangeLines() {
    Changed->ExecSQL(
        QStringLiteral("UPDATE sync_lines SET priceWithTax=priceWithTax+1, "
                       "updateTime=updateTime+INTERVAL 1 MINUTE WHERE CRC32(itemKey)%100=0"));
  }
  // One of the site's rows of the chain table changed at the central, its stamp kept.
  void ChangeChain() {
    Equal->ExecSQL(QStringLiteral(
        "UPDATE sync_chain SET priceWithTax=priceWithTax+1 WHERE itemKey='CHAIN_1'"));
  }
  ~TSyncCompareData() {
    Equal.reset();
    Changed.reset();
    Base.Central->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + EqualName +
                          QStringLiteral("; DROP DATABASE IF EXISTS ") + ChangedName +
                          QStringLiteral("; DROP DATABASE IF EXISTS ") + ScratchName);
  }
};

TSyncCompareData& CompareData() {
  static TSyncCompareData data;
  return data;
}

// The rows the server behind ADatabase read so far, for every session.
qint64 RowsRead(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Rows_read'"))
      .Text(0, 1)
      .toLongLong();
}

// The comparing pass of both directions as the tool runs it: its first pass (which compares
// every table) from its start, with its connects and its reads of both sides' tables. Argument
// 0: the tool's tables, both sides equal; 1: the 400,000 slip lines with 1% of the rows changed
// at the central (the tool writes the site's copies back; the change is made again, untimed,
// before each round).
void BM_SyncCompare(benchmark::State& AState) {
  TSyncCompareData& data = CompareData();
  const bool changed = AState.range(0) != 0;
  TDatabase& central = changed ? *data.Changed : *data.Equal;
  const QString settings =
      changed ? data.Base.ToolSettings(QStringLiteral("changed.ini"), data.ChangedName,
                                       {QStringLiteral("sync_lines")},
                                       SyncActionDownload | SyncActionUpload)
              : data.Base.ToolSettings(QStringLiteral("equal.ini"), data.EqualName,
                                       data.Base.Tables, SyncActionDownload | SyncActionUpload);
  for (auto _ : AState) {
    AState.PauseTiming();
    if (changed) data.ChangeLines();
    data.Base.ForgetMarks(central);
    AState.ResumeTiming();
    RunToolPass(AState, settings);
  }
}

// The dump pipe of ATables (with AArguments) of the site into a database of their own on the
// central server, made anew before each round: the bare side's work, both client programs'
// CPU a counter.
void TimeDumpPipe(benchmark::State& AState, const QStringList& ATables,
                  const QString& AArguments = QString()) {
  TSyncCompareData& data = CompareData();
  AState.PauseTiming();
  data.Base.Central->ExecSQL(
      QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4 "
                     "COLLATE utf8mb4_general_ci")
          .arg(data.ScratchName));
  const TServerCpu servers;
  AState.ResumeTiming();
  const double cpu = CpuMs(RUSAGE_CHILDREN);
  data.CopyToCentral(data.ScratchName, ATables.join(QLatin1Char(' ')), AArguments);
  AState.counters["pipe cpu ms"] = CpuMs(RUSAGE_CHILDREN) - cpu;
  AState.counters["load"] = LoadAverage();
  AState.PauseTiming();
  servers.Count(AState);
  AState.ResumeTiming();
}

// The bare side of BM_SyncCompare of the same argument: the 36 tables as the first pass's dump
// pipe copies them (into the emptied central), or the slip lines into a database of their own.
void BM_SyncCompareDump(benchmark::State& AState) {
  // The tables are made before the first round is timed.
  TSyncCompareData& data = CompareData();
  for (auto _ : AState) {
    if (AState.range(0) != 0) {
      TimeDumpPipe(AState, {QStringLiteral("sync_lines")});
      continue;
    }
    AState.PauseTiming();
    data.Base.EmptyAll();
    const TServerCpu servers;
    AState.ResumeTiming();
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    DumpPipe(data.Base);
    AState.counters["pipe cpu ms"] = CpuMs(RUSAGE_CHILDREN) - cpu;
    AState.counters["load"] = LoadAverage();
    AState.PauseTiming();
    servers.Count(AState);
    AState.ResumeTiming();
  }
}

// A small site of a chain: the tool's upload pass (a first pass, so it compares) of the chain
// table, the site's 20 rows against a central of ChainRows other rows, one of the site's rows
// changed there (made again, untimed, before each round); the rows each server read are
// counters.
void BM_SyncSmallSite(benchmark::State& AState) {
  TSyncCompareData& data = CompareData();
  TDatabase& site = *data.Base.Local.Layer;
  const QString settings = data.Base.ToolSettings(QStringLiteral("chain.ini"), data.EqualName,
                                                  {QStringLiteral("sync_chain")}, SyncActionUpload);
  for (auto _ : AState) {
    AState.PauseTiming();
    data.ChangeChain();
    data.Base.ForgetMarks(*data.Equal);
    const qint64 centralBefore = RowsRead(*data.Equal);
    const qint64 siteBefore = RowsRead(site);
    AState.ResumeTiming();
    RunToolPass(AState, settings);
    AState.PauseTiming();
    AState.counters["central rows read"] =
        static_cast<double>(RowsRead(*data.Equal) - centralBefore);
    AState.counters["site rows read"] = static_cast<double>(RowsRead(site) - siteBefore);
    AState.ResumeTiming();
  }
}

// The bare side: the site's rows of the chain table through the dump pipe.
void BM_SyncSmallSiteDump(benchmark::State& AState) {
  for (auto _ : AState)
    TimeDumpPipe(
        AState, {QStringLiteral("sync_chain")},
        QStringLiteral("--where=\"updateKey='%1'\"").arg(QString::fromLatin1(SyncBenchKey)));
}

// The engine's idle pass: TSyncThread against a central that holds the site's rows (the equal
// copy of the comparing pass), its passes one after the other (interval 0), each timed from
// its start report to its end report as the window receives them. The first pass, which
// compares every table, is not timed.
void BM_SyncIdlePass(benchmark::State& AState) {
  TSyncBenchData& data = Data();
  const QString settings = data.ToolSettings(QStringLiteral("idle.ini"), CompareData().EqualName,
                                             data.Tables, SyncActionDownload | SyncActionUpload, 0);
  int passes = 0;
  int written = 0;
  int errors = 0;
  QElapsedTimer clock;
  double lastMs = 0;
  TSyncThread tool(settings, [&](TSyncThread*, TSyncStatus AStatus, const QString& AMsg,
                                 const QString& AValue, int, int) {
    if (AStatus == sstSyncStart) clock.start();
    if (AStatus == sstSyncEnd) {
      lastMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      ++passes;
    }
    if (passes > 0 && (AStatus == sstUploadTableEnd || AStatus == sstDownloadTableEnd))
      written += AValue.toInt();
    if (AStatus == sstTableError) {
      ++errors;
      std::fprintf(stderr, "%s: %s\n", AMsg.toUtf8().constData(), AValue.toUtf8().constData());
    }
  });
  const auto nextPass = [&]() {
    const int before = passes;
    while (passes == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  nextPass();
  for (auto _ : AState) {
    nextPass();
    AState.SetIterationTime(lastMs / 1000);
  }
  tool.Stop();
  tool.CloseReports();
  tool.WaitFor();
  AState.counters["written"] = written;
  AState.counters["errors"] = errors;
  AState.counters["load"] = LoadAverage();
}

// The central's memory with several tools at once: PELOK_BENCH_TOOLS sites (10), each holding
// a share of the site's rows (its rows split by their stamps' quarter hour) under an update key
// of its own in a database of its own on the site's server, each with its tool (uploading: the
// direction that writes the central), all started together against one empty central
// database. Every 100 ms, and once more after the passes with the tools still connected, the
// central's sessions of that database are read from information_schema.PROCESSLIST:
// MEMORY_USED, and MAX_MEMORY_USED for the peak between two readings. Counters: the largest
// peak of one session, the largest after the passes, their sum after, the server's
// Memory_used and prepared statements after, and the central server's RSS before and after.
// Argument 1 is the bare side: the same sites copied at once by BareCopy on plain connections.
struct TSyncMemoryData {
  TSyncBenchData& Base = Data();
  int Tools = 10;
  QStringList Sites;
  QStringList Keys;
  QStringList SettingFiles;

  TSyncMemoryData() {
    bool ok = false;
    const int tools = qEnvironmentVariableIntValue("PELOK_BENCH_TOOLS", &ok);
    if (ok && tools > 0) Tools = tools;
    TDatabase& local = *Base.Local.Layer;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Tools; ++i) {
      const QString site = Base.Local.Database + QStringLiteral("_m%1").arg(i);
      const QString key = QStringLiteral("m_%1").arg(i);
      local.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET "
                                   "utf8mb4 COLLATE utf8mb4_general_ci")
                        .arg(site));
      for (const QString& table : Base.Tables)
        local.ExecSQL(QStringLiteral("CREATE TABLE %1.`%2` LIKE %3.`%2`; INSERT INTO %1.`%2` "
                                     "SELECT * FROM %3.`%2` WHERE (TO_SECONDS(updateTime) DIV "
                                     "900) MOD %4 = %5; UPDATE %1.`%2` SET updateKey='%6'")
                          .arg(site, table, Base.Local.Database)
                          .arg(Tools)
                          .arg(i)
                          .arg(key));
      const QString folder = Base.Folder.filePath(QStringLiteral("m%1").arg(i));
      QDir().mkpath(folder);
      const QString file = folder + QStringLiteral("/pelok.ini");
      QFile::remove(file);
      QFile::copy(Base.SettingFile, file);
      TLocalSetting setting(file);
      setting.WriteString(QStringLiteral("Database"), QStringLiteral("Database"), site);
      setting.WriteString(QStringLiteral("Account"), QStringLiteral("UpdateKey"), key);
      setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("Actions"), 2);
      Sites << site;
      Keys << key;
      SettingFiles << file;
    }
    std::fprintf(stderr, "%d sites made in %.1f s\n", Tools, clock.elapsed() / 1000.0);
  }
  ~TSyncMemoryData() {
    for (const QString& site : Sites)
      Base.Local.Layer->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + site);
  }
  // An empty central, and no site remembers a mark.
  void Empty() {
    Base.EmptyAll();
    for (int i = 0; i < Tools; ++i) {
      Base.Local.Layer->ExecSQL(QStringLiteral("DELETE FROM %1.setting WHERE companyID=0 AND "
                                               "shopID=0 AND section IN('SyncMark','SyncSeen')")
                                    .arg(Sites[i]));
      QFile::remove(
          QFileInfo(SettingFiles[i]).dir().filePath(QStringLiteral("pelok_syncstate.ini")));
    }
  }
};

TSyncMemoryData& MemoryData() {
  static TSyncMemoryData data;
  return data;
}

MYSQL* BareConnect(const TConnectionParams& AParams, const QString& ADatabase) {
  MYSQL* link = mysql_init(nullptr);
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(link, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(link, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(link, AParams.Server.toUtf8().constData(),
                          AParams.UserName.toUtf8().constData(),
                          AParams.Password.toUtf8().constData(), ADatabase.toUtf8().constData(),
                          AParams.Port, nullptr, 0))
    std::fprintf(stderr, "bare link: %s\n", mysql_error(link));
  return link;
}

// The rows of ASQL on ALink, each row's cells as texts.
QList<QList<QByteArray>> BareRowsOf(MYSQL* ALink, const QByteArray& ASQL) {
  QList<QList<QByteArray>> result;
  if (mysql_real_query(ALink, ASQL.constData(), ASQL.size())) return result;
  MYSQL_RES* rows = mysql_store_result(ALink);
  if (!rows) return result;
  const unsigned columns = mysql_num_fields(rows);
  while (MYSQL_ROW row = mysql_fetch_row(rows)) {
    QList<QByteArray> cells;
    for (unsigned c = 0; c < columns; ++c) cells << QByteArray(row[c] ? row[c] : "");
    result << cells;
  }
  mysql_free_result(rows);
  return result;
}

// The central server's resident memory in MB (the test servers run on this computer).
double CentralRssMB(MYSQL* ALink) {
  const QList<QList<QByteArray>> rows = BareRowsOf(ALink, "SELECT @@pid_file");
  if (rows.isEmpty()) return 0;
  QFile pidFile(QString::fromUtf8(rows[0][0]));
  if (!pidFile.open(QIODevice::ReadOnly)) return 0;
  QFile status(QStringLiteral("/proc/%1/status").arg(pidFile.readAll().trimmed().toInt()));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
  return 0;
}

// The central's sessions of ADatabase read every 100 ms until Stop, on a link that only the
// sampler's thread uses: a client link takes one statement at a time, and a second thread's
// statement on it corrupts both.
class TSessionSampler {
 public:
  TSessionSampler(const TConnectionParams& AParams, const QString& ADatabase)
      : FSql(
            "SELECT ID,MEMORY_USED,MAX_MEMORY_USED FROM information_schema.PROCESSLIST WHERE "
            "DB='" +
            ADatabase.toUtf8() + "' AND ID<>CONNECTION_ID()") {
    FThread = std::thread([this, AParams, ADatabase] {
      MYSQL* link = BareConnect(AParams, ADatabase);
      while (!FStop.load()) {
        FLast = Read(link);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      FLast = Read(link);
      mysql_close(link);
    });
  }
  ~TSessionSampler() { Stop(); }
  // Stops the sampling and gives the sessions as they were at its end: MEMORY_USED by
  // session.
  QHash<QByteArray, double> Stop() {
    FStop.store(true);
    if (FThread.joinable()) FThread.join();
    return FLast;
  }
  // Read once the sampler stopped.
  double PeakMB = 0;

 private:
  QHash<QByteArray, double> Read(MYSQL* ALink) {
    QHash<QByteArray, double> now;
    for (const QList<QByteArray>& row : BareRowsOf(ALink, FSql)) {
      now.insert(row[0], row[1].toDouble());
      PeakMB = std::max(PeakMB, std::max(row[1].toDouble(), row[2].toDouble()) / 1048576);
    }
    return now;
  }

  QByteArray FSql;
  std::atomic<bool> FStop{false};
  QHash<QByteArray, double> FLast;
  std::thread FThread;
};

void BM_SyncCentralMemory(benchmark::State& AState) {
  TSyncMemoryData& data = MemoryData();
  const bool bare = AState.range(0) != 0;
  const TConnectionParams site = TConnectionParams::FromList(data.Base.Local.Account.DBParams());
  for (auto _ : AState) {
    AState.PauseTiming();
    data.Empty();
    // This thread's own link to the central server, beside the sampler's; on no database,
    // so that the sampler does not count it.
    const std::unique_ptr<MYSQL, void (*)(MYSQL*)> probe(
        BareConnect(data.Base.CentralParams, QString()), mysql_close);
    TSessionSampler sampler(data.Base.CentralParams, data.Base.CentralName);
    const double rssBefore = CentralRssMB(probe.get());
    AState.ResumeTiming();
    std::atomic<int> rows{0};
    std::atomic<int> errors{0};
    QHash<QByteArray, double> after;
    // The sessions, the server's memory and its prepared statements once the passes ended,
    // the tools (or bare links) still connected, and its resident memory.
    const auto readAfter = [&]() {
      after = sampler.Stop();
      const QList<QList<QByteArray>> status = BareRowsOf(
          probe.get(),
          "SHOW GLOBAL STATUS WHERE Variable_name IN('Memory_used','Prepared_stmt_count')");
      for (const QList<QByteArray>& row : status)
        AState.counters[row[0] == "Memory_used" ? "server MB after" : "prepared after"] =
            row[0] == "Memory_used" ? row[1].toDouble() / 1048576 : row[1].toDouble();
      AState.counters["RSS MB after"] = CentralRssMB(probe.get());
    };
    if (!bare) {
      int ended = 0;
      std::vector<std::unique_ptr<TSyncThread>> tools;
      for (const QString& file : data.SettingFiles)
        tools.push_back(std::make_unique<TSyncThread>(
            file, [&](TSyncThread*, TSyncStatus AStatus, const QString& AMsg, const QString& AValue,
                      int, int) {
              if (AStatus == sstSyncEnd) ++ended;
              if (AStatus == sstUploadTableEnd) rows += AValue.toInt();
              if (AStatus == sstTableError) {
                ++errors;
                std::fprintf(stderr, "%s: %s\n", AMsg.toUtf8().constData(),
                             AValue.toUtf8().constData());
              }
            }));
      while (ended < data.Tools) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      AState.PauseTiming();
      readAfter();
      tools.clear();
    } else {
      std::atomic<int> done{0};
      std::promise<void> release;
      const std::shared_future<void> released = release.get_future().share();
      std::vector<std::thread> copies;
      for (int i = 0; i < data.Tools; ++i)
        copies.emplace_back([&, i] {
          MYSQL* source = BareConnect(site, data.Sites[i]);
          MYSQL* central = BareConnect(data.Base.CentralParams, data.Base.CentralName);
          const QByteArray key = data.Keys[i].toUtf8();
          for (const QString& table : data.Base.Tables)
            rows += BareCopy(source, central, table.toUtf8().constData(), key.constData());
          ++done;
          released.wait();
          mysql_close(source);
          mysql_close(central);
        });
      while (done.load() < data.Tools) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      AState.PauseTiming();
      readAfter();
      release.set_value();
      for (std::thread& copy : copies) copy.join();
    }
    double largest = 0;
    double sum = 0;
    for (const double used : after) {
      largest = std::max(largest, used / 1048576);
      sum += used / 1048576;
    }
    AState.counters["session peak MB"] = sampler.PeakMB;
    AState.counters["session MB after"] = largest;
    AState.counters["sessions MB after"] = sum;
    AState.counters["sessions after"] = static_cast<double>(after.size());
    AState.counters["RSS MB before"] = rssBefore;
    AState.counters["rows"] = rows.load();
    AState.counters["errors"] = errors.load();
    AState.counters["load"] = LoadAverage();
    AState.ResumeTiming();
  }
}

// Wall times throughout (UseRealTime where the work is not this thread's); the CPU of the
// client programs and of the tool are counters. Five rounds each unless
// --benchmark_repetitions says otherwise (see main).
BENCHMARK(BM_SyncFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SyncFirstPassBare)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SyncFirstPassDumpPipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SyncIdlePass)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SyncCompare)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SyncCompareDump)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SyncSmallSite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SyncSmallSiteDump)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SyncCentralMemory)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace pelok

// Five rounds of each case by default; a --benchmark_repetitions of the command line, which
// comes after, overrides it.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  args.insert(args.begin() + std::min(argc, 1), repetitions);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return pelok::RunBenchmarks(count, args.data());
}
