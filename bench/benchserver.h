#pragma once
// One database of the private server (scripts/bench starts it) for a benchmark run: the
// layer's database object and a bare Connector/C connection to the same database, with
// the tables of the schema files the run needs.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "databases/accounts.h"
#include "databases/masterdatabase.h"

namespace pelok {

class TBenchServer {
 public:
  // Creates the database, runs the schema files named, then AFill on the layer's object.
  // With PELOK_BENCH_DATABASE set, that database is used and kept afterwards; when it
  // exists already (made by an earlier run), it is taken as it stands: Reused is true and
  // neither the schema files nor AFill run, so large data is generated once. Keys added to
  // the schema since then must be added to it by hand (or the database dropped).
  explicit TBenchServer(const QStringList& ASchemaFiles,
                        const std::function<void(TMasterDatabase&)>& AFill = nullptr);
  ~TBenchServer();
  TBenchServer(const TBenchServer&) = delete;
  TBenchServer& operator=(const TBenchServer&) = delete;

  // Runs a text and reads every result, as the layer does, turning every cell into a
  // number (integer and floating columns) or a QString (the rest), as a caller needs it.
  void BareRun(const QByteArray& AText);
  // The rows of a text read bare: every cell turned once into the text a plain table shows,
  // a number column's cell also into its number; no rows when the text fails. With AFields,
  // the names of the columns go there.
  QList<QStringList> BareRows(const QByteArray& AText, QStringList* AFields = nullptr);

  QString Database;
  bool Reused = false;
  TAccount Account;
  std::unique_ptr<TMasterDatabase> Layer;
  MYSQL* Bare = nullptr;
};

// A statement prepared once on a bare connection, as the layer prepares a bound statement
// once per link: each run binds the text values and fetches every row with its columns
// as text, as the layer reads bound results; a column longer than its buffer grows the
// buffer and is fetched again, so no row is lost. Every cell becomes a number (integer and
// floating columns) or a QString (the rest), as a caller needs it.
class TBarePrepared {
 public:
  TBarePrepared(MYSQL* AConnection, const char* AStatement);
  ~TBarePrepared();
  TBarePrepared(const TBarePrepared&) = delete;
  TBarePrepared& operator=(const TBarePrepared&) = delete;

  // The rows fetched; with ARows, each row's cells are also appended there as texts.
  int Run(const QList<QByteArray>& AValues, QList<QStringList>* ARows = nullptr);
  // The names of the columns.
  const QStringList& Fields() const { return FFields; }

 private:
  MYSQL_STMT* FHandle = nullptr;
  std::vector<QByteArray> FBuffers;
  std::vector<enum_field_types> FTypes;
  QStringList FFields;
};

// A statement captured from the layer and sent bare: prepared once with positional markers,
// each marker's value chosen by its name. A name AValueOf does not know is reported and sent
// as an empty text.
struct TBareStatement {
  TBareStatement(MYSQL* ABare, const QString& AText,
                 const std::function<std::optional<QString>(const QString& AName)>& AValueOf);
  int Run(QList<QStringList>* ARows = nullptr) { return Prepared->Run(Values, ARows); }

  std::unique_ptr<TBarePrepared> Prepared;
  QList<QByteArray> Values;
};

// A cell of type AType as a caller takes it: a number for integer and floating columns, a
// QString for the rest; the value is handed to the benchmark so it is not optimised away.
void ConvertBareCell(enum_field_types AType, const char* AData, unsigned long ALength);

// The schema files of a whole company's database with the national holidays.
QStringList CompanySchemaFiles();

// Saves the shops 1_1 to 1_ACount (店舗1, ...), open from 10:00 to 19:00 every day.
void SaveOpenShops(TMasterDatabase& ALayer, int ACount);

// Saves the service 物販 (SERVICE_1_1) and ACount goods categories under it, 商品カテゴリ1
// (CATEGORY_1_1) and on.
void SaveGoodsCategories(TMasterDatabase& ALayer, int ACount);

// The main of a database benchmark program: a Qt core application around the runs.
int RunBenchmarks(int argc, char** argv);

}  // namespace pelok
