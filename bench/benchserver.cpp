/*
 * Sets up one MySQL database that a benchmark reaches in two ways, through the program's database
 * layer and through a bare client connection, so that both can be timed on the same rows. The
 * constructor creates or reuses the database, fills it through the layer and only then opens the
 * bare connection. Plain texts go through that connection directly, while repeated statements with
 * values are prepared on it once and run many times. Both paths convert the cells they read, so
 * the bare side also pays for turning bytes into values. A failure in setting up, preparing or
 * executing prints the message and ends the program, except in BareRows, which returns no rows.
 */
#include "bench/benchserver.h"

#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "databases/schemafiles.h"
#include "databases/sqlmarkers.h"
#include "lib/menumasters.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// An unset variable and an empty one both give an empty text.
QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

}  // namespace

TBenchServer::TBenchServer(const QStringList& ASchemaFiles,
                           const std::function<void(TMasterDatabase&)>& AFill)
    : Database(Env("PELOK_BENCH_DATABASE")) {
  // Decided before the default name is filled in, because afterwards Database is never empty.
  const bool kept = !Database.isEmpty();
  // The process number keeps two benchmarks running at the same time on separate databases.
  if (!kept) Database = QStringLiteral("pelok_t_bench_%1").arg(QCoreApplication::applicationPid());
  // An identifier cannot be sent as a bound value, so the name is put into the DROP and CREATE
  // texts as it is; the check therefore comes before the first use.
  CheckSqlIdentifier(Database, QStringLiteral("PELOK_BENCH_DATABASE"));
  Account.SetCompanyID(1);
  Account.SetShopID(1);
  Account.SetUpdateKey(QStringLiteral("1_1"));
  TStringList& params = Account.DBParams();
  params.SetValues(QStringLiteral("Server"), Env("PELOK_TEST_DB_HOST"));
  params.SetValues(QStringLiteral("Port"), Env("PELOK_TEST_DB_PORT"));
  params.SetValues(QStringLiteral("User_Name"), Env("PELOK_TEST_DB_USER"));
  params.SetValues(QStringLiteral("Password"), Env("PELOK_TEST_DB_PASSWORD"));
  // The target database may not exist yet, so the first connection goes to information_schema,
  // which a MySQL server always has.
  params.SetValues(QStringLiteral("Database"), QStringLiteral("information_schema"));
  {
    // This connection serves only to look up and create the database; it ends with the block,
    // before the parameters are pointed at the new one.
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
    // Reached for a database of this run's own and for a kept one that does not exist yet. The
    // DROP clears what an earlier process with the same number may have left.
    if (!Reused)
      server.ExecSQL(
          QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(Database));
  }
  params.SetValues(QStringLiteral("Database"), Database);
  Layer = std::make_unique<TMasterDatabase>(&Account, false);
  if (Reused) {
    std::fprintf(stderr, "reusing database %s as it stands\n", Database.toUtf8().constData());
  } else {
    // The files run in the order SchemaFiles() lists them, not in the caller's order, and a
    // requested name that is not in that list is passed over silently.
    for (const TSchemaFile& file : SchemaFiles())
      if (ASchemaFiles.contains(QString::fromUtf8(file.Name)))
        Layer->ExecSQL(QString::fromUtf8(file.Text));
    if (AFill) AFill(*Layer);
  }
  Bare = mysql_init(nullptr);
  // For the host localhost the client library would otherwise take a Unix socket and ignore the
  // port; TCP makes the given port count.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(Bare, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(Bare, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // CLIENT_MULTI_STATEMENTS lets one text carry several statements separated by semicolons, whose
  // results BareRun then reads one after another.
  if (!mysql_real_connect(Bare, Env("PELOK_TEST_DB_HOST").toUtf8().constData(),
                          Env("PELOK_TEST_DB_USER").toUtf8().constData(),
                          Env("PELOK_TEST_DB_PASSWORD").toUtf8().constData(),
                          Database.toUtf8().constData(), Env("PELOK_TEST_DB_PORT").toUInt(),
                          nullptr, CLIENT_MULTI_STATEMENTS)) {
    std::fprintf(stderr, "bare connection failed: %s\n", mysql_error(Bare));
    std::exit(1);
  }
}

// The variable is read again here, so it must not change during the run: a database is dropped
// only when no name was given. The drop goes through Layer, which still exists because members are
// destroyed after this body.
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
  // Every result has to be fetched before the connection takes another query. A statement without
  // rows gives a null result and is stepped over; mysql_next_result returns 0 as long as another
  // result follows.
  do {
    if (MYSQL_RES* result = mysql_store_result(Bare)) {
      const unsigned columns = mysql_num_fields(result);
      const MYSQL_FIELD* fields = mysql_fetch_fields(result);
      while (MYSQL_ROW row = mysql_fetch_row(result)) {
        // The lengths belong to the current row only, so they are asked for again after each
        // fetch.
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i)
          if (row[i]) ConvertBareCell(fields[i].type, row[i], lengths[i]);
      }
      mysql_free_result(result);
    }
  } while (mysql_next_result(Bare) == 0);
}

// Reads the first result of the text only, so it suits a single SELECT. AFields is filled even
// when there are no rows, but stays untouched when the text fails or gives no result.
QList<QStringList> TBenchServer::BareRows(const QByteArray& AText, QStringList* AFields) {
  QList<QStringList> rows;
  if (mysql_real_query(Bare, AText.constData(), AText.size()) != 0) return rows;
  MYSQL_RES* result = mysql_store_result(Bare);
  if (!result) return rows;
  const unsigned count = mysql_num_fields(result);
  MYSQL_FIELD* fields = mysql_fetch_fields(result);
  if (AFields) {
    AFields->clear();
    for (unsigned i = 0; i < count; ++i) *AFields << QString::fromUtf8(fields[i].name);
  }
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    const unsigned long* lengths = mysql_fetch_lengths(result);
    QStringList cells;
    for (unsigned i = 0; i < count; ++i) {
      if (IS_NUM(fields[i].type)) ConvertBareCell(fields[i].type, row[i], lengths[i]);
      // A NULL cell has the length 0 and becomes an empty text, so each row keeps one cell per
      // column.
      cells << QString::fromUtf8(row[i], int(lengths[i]));
    }
    rows << cells;
  }
  mysql_free_result(result);
  return rows;
}

TBarePrepared::TBarePrepared(MYSQL* AConnection, const char* AStatement)
    : FHandle(mysql_stmt_init(AConnection)) {
  if (mysql_stmt_prepare(FHandle, AStatement, std::strlen(AStatement)) != 0) {
    std::fprintf(stderr, "%s\n", mysql_stmt_error(FHandle));
    std::exit(1);
  }
  // One buffer of 4,096 bytes for each column; a statement that returns no columns gets none, and
  // no metadata below either.
  FBuffers.resize(mysql_stmt_field_count(FHandle), QByteArray(4096, '\0'));
  if (MYSQL_RES* metadata = mysql_stmt_result_metadata(FHandle)) {
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    for (size_t i = 0; i < FBuffers.size(); ++i) {
      FTypes.push_back(fields[i].type);
      FFields << QString::fromUtf8(fields[i].name);
    }
    mysql_free_result(metadata);
  }
}

TBarePrepared::~TBarePrepared() {
  mysql_stmt_close(FHandle);
}

// AValues needs one value per marker, in marker order, because the library reads as many binds as
// the statement has markers. The values go as text and the server converts them, so "1" can be
// compared with an integer column. Their bytes are not copied here and must stay in place until
// the execution is done.
int TBarePrepared::Run(const QList<QByteArray>& AValues, QList<QStringList>* ARows) {
  std::vector<MYSQL_BIND> params(static_cast<size_t>(AValues.size()));
  for (size_t i = 0; i < params.size(); ++i) {
    std::memset(&params[i], 0, sizeof params[i]);
    params[i].buffer_type = MYSQL_TYPE_STRING;
    params[i].buffer = const_cast<char*>(AValues[static_cast<qsizetype>(i)].constData());
    params[i].buffer_length = static_cast<unsigned long>(AValues[static_cast<qsizetype>(i)].size());
  }
  // The whole result is stored on the client before the first row is read, so the fetch loop does
  // not wait for the server row by row.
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
    // The buffers start as shared copies of one QByteArray; the non-const data() detaches each,
    // giving every column memory of its own.
    results[i].buffer = FBuffers[i].data();
    results[i].buffer_length = static_cast<unsigned long>(FBuffers[i].size());
    // Receives the full length of the value even when the buffer holds only part of it, which is
    // how a longer value is noticed below.
    results[i].length = &lengths[i];
    results[i].is_null = &nulls[i];
  }
  mysql_stmt_bind_result(FHandle, results.data());
  int rows = 0;
  for (;;) {
    const int status = mysql_stmt_fetch(FHandle);
    // A truncated row is still a row: its long columns are read again below. Any other status but
    // 0 ends the loop.
    if (status != 0 && status != MYSQL_DATA_TRUNCATED) break;
    bool grown = false;
    QStringList* cells = ARows ? &ARows->emplace_back() : nullptr;
    for (size_t i = 0; i < columns; ++i) {
      if (nulls[i]) {
        if (cells) cells->append(QString());
        continue;
      }
      // With a value of 10,000 bytes and the first buffer of 4,096, the buffer becomes 10,000
      // bytes and the column is read again from offset 0.
      if (lengths[i] > results[i].buffer_length) {
        // A longer value than any before: the buffer grows and the column is read again.
        FBuffers[i].resize(static_cast<qsizetype>(lengths[i]));
        results[i].buffer = FBuffers[i].data();
        results[i].buffer_length = lengths[i];
        mysql_stmt_fetch_column(FHandle, &results[i], static_cast<unsigned>(i), 0);
        grown = true;
      }
      // As BareRows: a text cell becomes its text once, a number cell also its number.
      if (!cells || IS_NUM(FTypes[i]))
        ConvertBareCell(FTypes[i], FBuffers[i].constData(), lengths[i]);
      if (cells) cells->append(QString::fromUtf8(FBuffers[i].constData(), qsizetype(lengths[i])));
    }
    // The library keeps its own copy of the binds, and growing may have moved a buffer, so the new
    // addresses are bound before the next fetch. The larger buffers stay for later runs.
    if (grown) mysql_stmt_bind_result(FHandle, results.data());
    ++rows;
  }
  mysql_stmt_free_result(FHandle);
  return rows;
}

// Works on the given length and needs no closing zero byte: the three bytes 540 of an integer
// column become the number 540. Types not listed, such as dates and decimals, become a QString.
void ConvertBareCell(enum_field_types AType, const char* AData, unsigned long ALength) {
  switch (AType) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
      qint64 value = 0;
      std::from_chars(AData, AData + ALength, value);
      benchmark::DoNotOptimize(value);
      break;
    }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: {
      double value = QByteArray::fromRawData(AData, static_cast<qsizetype>(ALength)).toDouble();
      benchmark::DoNotOptimize(value);
      break;
    }
    default: {
      QString value = QString::fromUtf8(AData, static_cast<qsizetype>(ALength));
      benchmark::DoNotOptimize(value);
      break;
    }
  }
}

QStringList CompanySchemaFiles() {
  return {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
          QStringLiteral("company_masters.sql"),     QStringLiteral("company_customers.sql"),
          QStringLiteral("company_slips.sql"),       QStringLiteral("company_upgraded.sql")};
}

// The service is saved before the categories because each of them stores its key. With ACount 0
// only the service is saved.
void SaveGoodsCategories(TMasterDatabase& ALayer, int ACount) {
  ALayer.RunInTransaction([&] {
    TService service;
    service.SetMasterType(QStringLiteral("SERVICE"));
    service.SetName(QStringLiteral("物販"));
    ALayer.SaveMaster(&service);
    for (int i = 1; i <= ACount; ++i) {
      TMenuCategory category;
      category.SetMasterType(QStringLiteral("CATEGORY"));
      category.SetName(QStringLiteral("商品カテゴリ%1").arg(i));
      category.SetServiceKey(service.Key());
      category.SetMenuKind(mkItem);
      ALayer.SaveMaster(&category);
    }
  });
}

// ID and key are set here rather than left to the save, so shop 2 is 1_2 and seeded rows can name
// it in plain SQL. Each shop takes ownership of a daily definition of its own.
void SaveOpenShops(TMasterDatabase& ALayer, int ACount) {
  for (int id = 1; id <= ACount; ++id) {
    TShop shop;
    shop.SetID(id);
    shop.SetKey(QStringLiteral("1_%1").arg(id));
    shop.SetName(QStringLiteral("店舗%1").arg(id));
    auto general = std::make_unique<TShopDailyData>();
    general->SetOpenTime(THMTime(10, 0));
    general->SetCloseTime(THMTime(19, 0));
    general->SetActive(true);
    shop.SetDailyDefs(sdtGeneral, std::move(general));
    ALayer.SaveShop(&shop);
  }
}

int RunBenchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Takes the benchmark flags it knows out of argc and argv before the runs start.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Values follows the order in which ToPositionalMarkers returns the names, since Run binds by
// position.
TBareStatement::TBareStatement(
    MYSQL* ABare, const QString& AText,
    const std::function<std::optional<QString>(const QString& AName)>& AValueOf) {
  QStringList names;
  Prepared = std::make_unique<TBarePrepared>(
      ABare, ToPositionalMarkers(AText, names).toUtf8().constData());
  for (const QString& name : names) {
    const std::optional<QString> value = AValueOf(name);
    if (!value)
      std::fprintf(stderr, "no value for :%s in %s\n", name.toUtf8().constData(),
                   AText.left(80).toUtf8().constData());
    // An unknown name still adds an entry; leaving it out would shift each later value to the
    // wrong marker.
    Values << (value ? value->toUtf8() : QByteArray());
  }
}

}  // namespace pelok
