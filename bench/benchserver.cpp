#include "bench/benchserver.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "databases/schemafiles.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

}  // namespace

TBenchServer::TBenchServer(const QStringList& ASchemaFiles,
                           const std::function<void(TMasterDatabase&)>& AFill)
    : Database(Env("PELOK_BENCH_DATABASE")) {
  const bool kept = !Database.isEmpty();
  if (!kept) Database = QStringLiteral("pelok_t_bench_%1").arg(QCoreApplication::applicationPid());
  CheckSqlIdentifier(Database, QStringLiteral("PELOK_BENCH_DATABASE"));
  Account.SetCompanyID(1);
  Account.SetShopID(1);
  Account.SetUpdateKey(QStringLiteral("1_1"));
  TStringList& params = Account.DBParams();
  params.SetValues(QStringLiteral("Server"), Env("PELOK_TEST_DB_HOST"));
  params.SetValues(QStringLiteral("Port"), Env("PELOK_TEST_DB_PORT"));
  params.SetValues(QStringLiteral("User_Name"), Env("PELOK_TEST_DB_USER"));
  params.SetValues(QStringLiteral("Password"), Env("PELOK_TEST_DB_PASSWORD"));
  params.SetValues(QStringLiteral("Database"), QStringLiteral("information_schema"));
  {
    TCommonDatabase server(&Account, false);
    if (!server.Connected()) {
      std::fprintf(stderr, "no test database server: run through scripts/bench\n");
      std::exit(1);
    }
    if (kept)
      Reused = server.GetIntValue(
                   QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE "
                                  "schema_name=") +
                   server.sql_param(Database)) > 0;
    if (!Reused)
      server.ExecSQL(
          QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(Database));
  }
  params.SetValues(QStringLiteral("Database"), Database);
  Layer = std::make_unique<TMasterDatabase>(&Account, false);
  if (Reused) {
    std::fprintf(stderr, "reusing database %s as it stands\n", Database.toUtf8().constData());
  } else {
    for (const TSchemaFile& file : SchemaFiles())
      if (ASchemaFiles.contains(QString::fromUtf8(file.Name)))
        Layer->ExecSQL(QString::fromUtf8(file.Text));
    if (AFill) AFill(*Layer);
  }
  Bare = mysql_init(nullptr);
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(Bare, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(Bare, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(Bare, Env("PELOK_TEST_DB_HOST").toUtf8().constData(),
                          Env("PELOK_TEST_DB_USER").toUtf8().constData(),
                          Env("PELOK_TEST_DB_PASSWORD").toUtf8().constData(),
                          Database.toUtf8().constData(), Env("PELOK_TEST_DB_PORT").toUInt(),
                          nullptr, CLIENT_MULTI_STATEMENTS)) {
    std::fprintf(stderr, "bare connection failed: %s\n", mysql_error(Bare));
    std::exit(1);
  }
}

TBenchServer::~TBenchServer() {
  mysql_close(Bare);
  if (Env("PELOK_BENCH_DATABASE").isEmpty())
    Layer->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Database));
}

void TBenchServer::BareRun(const QByteArray& AText) {
  if (mysql_real_query(Bare, AText.constData(), AText.size()) != 0) {
    std::fprintf(stderr, "%s\n", mysql_error(Bare));
    std::exit(1);
  }
  do {
    if (MYSQL_RES* result = mysql_store_result(Bare)) {
      while (MYSQL_ROW row = mysql_fetch_row(result)) benchmark::DoNotOptimize(row);
      mysql_free_result(result);
    }
  } while (mysql_next_result(Bare) == 0);
}

TBarePrepared::TBarePrepared(MYSQL* AConnection, const char* AStatement)
    : FHandle(mysql_stmt_init(AConnection)) {
  if (mysql_stmt_prepare(FHandle, AStatement, std::strlen(AStatement)) != 0) {
    std::fprintf(stderr, "%s\n", mysql_stmt_error(FHandle));
    std::exit(1);
  }
  FBuffers.resize(mysql_stmt_field_count(FHandle), QByteArray(4096, '\0'));
}

TBarePrepared::~TBarePrepared() {
  mysql_stmt_close(FHandle);
}

int TBarePrepared::Run(const QList<QByteArray>& AValues) {
  std::vector<MYSQL_BIND> params(static_cast<size_t>(AValues.size()));
  for (size_t i = 0; i < params.size(); ++i) {
    std::memset(&params[i], 0, sizeof params[i]);
    params[i].buffer_type = MYSQL_TYPE_STRING;
    params[i].buffer = const_cast<char*>(AValues[static_cast<qsizetype>(i)].constData());
    params[i].buffer_length = static_cast<unsigned long>(AValues[static_cast<qsizetype>(i)].size());
  }
  if ((!params.empty() && mysql_stmt_bind_param(FHandle, params.data())) ||
      mysql_stmt_execute(FHandle) != 0 || mysql_stmt_store_result(FHandle) != 0) {
    std::fprintf(stderr, "%s\n", mysql_stmt_error(FHandle));
    std::exit(1);
  }
  const size_t columns = FBuffers.size();
  std::vector<MYSQL_BIND> results(columns);
  std::vector<unsigned long> lengths(columns);
  std::vector<my_bool> nulls(columns);
  for (size_t i = 0; i < columns; ++i) {
    std::memset(&results[i], 0, sizeof results[i]);
    results[i].buffer_type = MYSQL_TYPE_STRING;
    results[i].buffer = FBuffers[i].data();
    results[i].buffer_length = static_cast<unsigned long>(FBuffers[i].size());
    results[i].length = &lengths[i];
    results[i].is_null = &nulls[i];
  }
  mysql_stmt_bind_result(FHandle, results.data());
  int rows = 0;
  while (mysql_stmt_fetch(FHandle) == 0) {
    benchmark::DoNotOptimize(FBuffers.front().constData());
    ++rows;
  }
  mysql_stmt_free_result(FHandle);
  return rows;
}

int RunBenchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace pelok
