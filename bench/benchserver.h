#pragma once
// The database benchmarks' server: a database of its own on the private server that
// scripts/bench starts, the schema files a benchmark names, the layer's database object and
// a bare Connector/C connection to the same database, so each pair runs in the same process
// against the same rows.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "databases/accounts.h"
#include "databases/schemafiles.h"

namespace pelok::bench {

inline QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

// TDb is the database class the benchmark measures (TCommonDatabase or below).
template <class TDb>
struct TBenchServer {
  QString Database = QStringLiteral("pelok_t_bench_%1").arg(QCoreApplication::applicationPid());
  TAccount Account;
  std::unique_ptr<TDb> Layer;
  MYSQL* Bare = nullptr;

  explicit TBenchServer(const QStringList& ASchemaFiles) {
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
      TDb server(&Account, false);
      if (!server.Connected()) {
        std::fprintf(stderr, "no test database server: run through scripts/bench\n");
        std::exit(1);
      }
      server.ExecSQL(
          QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(Database));
    }
    params.SetValues(QStringLiteral("Database"), Database);
    Layer = std::make_unique<TDb>(&Account, false);
    for (const TSchemaFile& file : SchemaFiles())
      if (ASchemaFiles.contains(QString::fromUtf8(file.Name)))
        Layer->ExecSQL(QString::fromUtf8(file.Text));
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
  ~TBenchServer() {
    mysql_close(Bare);
    Layer->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Database));
  }

  // Runs a text and reads every result, as the layer does.
  void BareRun(const QByteArray& AText) {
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
};

// Runs the benchmarks with the Qt core application the layer needs.
inline int RunBenchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace pelok::bench
