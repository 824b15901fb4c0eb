// The statements a TConnection prepares: bound by name or by position, run on the link's
// cache of prepared statements, their rows fetched as values.

#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "databases/connection.h"
#include "databases/connectionclient.h"
#include "databases/databaseerrors.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Prepared statements kept per link, and the value markers they hold in all; past either the
// least recently used are closed. The server keeps a statement parsed while it lives, about
// half a kilobyte for each marker: a copy's multi-row write of 65,535 values holds some 30 MB
// of the server's memory, and a link that kept every such statement it prepared held
// hundreds of megabytes. The bound is the most values one statement takes, so that a copy's
// largest write stays prepared through its table.
const qsizetype PreparedLimit = 256;
const qulonglong PreparedMarkerLimit = 65535;
// The first buffer of a bound read's text column; a longer value grows it.
const unsigned long FirstColumnBuffer = 256;

// An integer, date or date-time column of a bound read is fetched as its value and
// written here in the server's own text (the number's digits, "yyyy-mm-dd",
// "yyyy-mm-dd hh:mm:ss" and the fraction the column declares), as a text read receives
// it: the client library would convert it through a text of its own (dates with sprintf,
// which costs more than the whole rest of reading the cell). The type it is fetched as;
// MYSQL_TYPE_NULL for a column fetched as text (a zero-filled number among them).
enum_field_types FetchType(const MYSQL_FIELD& AField) {
  switch (AField.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
      return AField.flags & ZEROFILL_FLAG ? MYSQL_TYPE_NULL : MYSQL_TYPE_LONGLONG;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return MYSQL_TYPE_DATE;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return AField.decimals <= 6 ? MYSQL_TYPE_DATETIME : MYSQL_TYPE_NULL;
    default:
      return MYSQL_TYPE_NULL;
  }
}

char* PutDigits(char* AOut, unsigned long AValue, int ADigits) {
  for (int i = ADigits - 1; i >= 0; --i) {
    AOut[i] = static_cast<char>('0' + AValue % 10);
    AValue /= 10;
  }
  return AOut + ADigits;
}

// AOut holds at least 27 bytes; the length written.
qsizetype TimeText(const MYSQL_TIME& ATime, bool ADateOnly, unsigned ADecimals, char* AOut) {
  char* out = PutDigits(AOut, ATime.year, 4);
  *out++ = '-';
  out = PutDigits(out, ATime.month, 2);
  *out++ = '-';
  out = PutDigits(out, ATime.day, 2);
  if (!ADateOnly) {
    *out++ = ' ';
    out = PutDigits(out, ATime.hour, 2);
    *out++ = ':';
    out = PutDigits(out, ATime.minute, 2);
    *out++ = ':';
    out = PutDigits(out, ATime.second, 2);
    if (ADecimals > 0) {
      char fraction[6];
      PutDigits(fraction, ATime.second_part, 6);
      *out++ = '.';
      std::memcpy(out, fraction, ADecimals);
      out += ADecimals;
    }
  }
  return out - AOut;
}

}  // namespace

// Outside the anonymous namespace: TConnection::TPrepared, a class with a name other files
// see, holds one.
struct TStatementClose {
  void operator()(MYSQL_STMT* AStatement) const { mysql_stmt_close(AStatement); }
};
using TStatementHandle = std::unique_ptr<MYSQL_STMT, TStatementClose>;

// A statement prepared on the current link, with what its executions share.
struct TConnection::TPrepared {
  TStatementHandle Handle;
  QStringList Names;
  std::shared_ptr<const TResultColumns> Columns;  // null: the statement gives no rows
  // Result buffers, kept between executions: text columns grow to the longest value seen.
  std::vector<QByteArray> Buffers;
  // Per column, the type an integer, date or date-time column is fetched as (FetchType),
  // and the digits of a date-time's fraction.
  std::vector<enum_field_types> FetchTypes;
  std::vector<unsigned> TimeDecimals;
  // The binds of positional values, kept between executions (see RunPositional).
  std::vector<MYSQL_BIND> Binds;
  // The statement's value markers, and when it was last asked for (the cache's count).
  qulonglong Markers = 0;
  qulonglong LastUse = 0;
};

void TConnection::ForgetPrepared() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // A statement running now holds its own reference and is closed when it ends.
  FPrepared.clear();
}

std::shared_ptr<TConnection::TPrepared> TConnection::Prepared(const QString& ASQL) {
  if (const auto found = FPrepared.constFind(ASQL); found != FPrepared.constEnd()) {
    (*found)->LastUse = ++FPreparedUses;
    return *found;
  }
  auto prepared = std::make_shared<TPrepared>();
  const QByteArray text = ToPositionalMarkers(ASQL, prepared->Names).toUtf8();
  auto prepare = [&]() {
    prepared->Handle.reset(mysql_stmt_init(FHandle));
    if (!prepared->Handle) RaiseError(ASQL);
    TServerWait wait(*FWatch, FHandle);
    return mysql_stmt_prepare(prepared->Handle.get(), text.constData(),
                              static_cast<unsigned long>(text.size())) == 0;
  };
  auto raiseStatement = [&]() { RaiseStatementError(prepared->Handle.get(), ASQL); };
  if (!prepare()) {
    const unsigned code = mysql_stmt_errno(prepared->Handle.get());
    if (!IsLostLinkCode(code)) raiseStatement();
    prepared->Handle.reset();
    // Nothing ran yet: preparing is safe to repeat on a new session, unless the old one
    // held a transaction or a lock.
    LinkBroke(ASQL, SessionPinned(), false, true);
    if (!prepare()) raiseStatement();
  }
  if (TResultHandle meta{mysql_stmt_result_metadata(prepared->Handle.get())}) {
    prepared->Columns = ResultColumns(meta.get(), true);
    const size_t count = static_cast<size_t>(prepared->Columns->Names.size());
    prepared->Buffers.resize(count);
    prepared->FetchTypes.assign(count, MYSQL_TYPE_NULL);
    prepared->TimeDecimals.assign(count, 0);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    for (size_t i = 0; i < count; ++i) {
      prepared->FetchTypes[i] = FetchType(fields[i]);
      if (prepared->FetchTypes[i] == MYSQL_TYPE_DATETIME)
        prepared->TimeDecimals[i] = fields[i].decimals;
    }
  }
  prepared->Markers = mysql_stmt_param_count(prepared->Handle.get());
  KeepPrepared(ASQL, prepared);
  return prepared;
}

void TConnection::KeepPrepared(const QString& ASQL, const std::shared_ptr<TPrepared>& APrepared) {
  qulonglong markers = APrepared->Markers;
  for (const auto& kept : std::as_const(FPrepared)) markers += kept->Markers;
  // A statement running now holds its own reference and is closed when it ends.
  while (!FPrepared.isEmpty() &&
         (FPrepared.size() >= PreparedLimit || markers > PreparedMarkerLimit)) {
    auto oldest = FPrepared.begin();
    for (auto kept = FPrepared.begin(); kept != FPrepared.end(); ++kept)
      if ((*kept)->LastUse < (*oldest)->LastUse) oldest = kept;
    markers -= (*oldest)->Markers;
    FPrepared.erase(oldest);
  }
  APrepared->LastUse = ++FPreparedUses;
  FPrepared.insert(ASQL, APrepared);
}

qint64 TConnection::ExecPositional(const QString& ASQL,
                                   const std::vector<TPositionalValue>& AValues, QString* AInfo) {
  return RunPositional(ASQL, AValues.size(), AInfo, [&](MYSQL_BIND* ABinds) {
    for (size_t i = 0; i < AValues.size(); ++i) {
      const TPositionalValue& value = AValues[i];
      if (value.Null) {
        ABinds[i].buffer_type = MYSQL_TYPE_NULL;
        continue;
      }
      ABinds[i].buffer_type = value.Binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
      // The client library only reads the buffer.
      ABinds[i].buffer = const_cast<char*>(value.Bytes.constData());
      ABinds[i].buffer_length = static_cast<unsigned long>(value.Bytes.size());
    }
  });
}

qint64 TConnection::ExecPositional(const QString& ASQL, const TQueryResult& ARows, int AFirst,
                                   int ACount, QString* AInfo) {
  const int width = ARows.FieldCount();
  std::vector<bool> binary(static_cast<size_t>(width));
  for (int column = 0; column < width; ++column)
    binary[static_cast<size_t>(column)] = ARows.Kind(column) == fkBinary;
  // A cell without bytes of its own (a double held as its 8 bytes) goes as its text.
  std::vector<QByteArray> texts;
  const size_t count = static_cast<size_t>(std::max(0, ACount)) * static_cast<size_t>(width);
  return RunPositional(ASQL, count, AInfo, [&](MYSQL_BIND* ABinds) {
    MYSQL_BIND* bind = ABinds;
    for (int row = AFirst; row < AFirst + ACount; ++row)
      for (int column = 0; column < width; ++column, ++bind) {
        const char* data = nullptr;
        qsizetype length = 0;
        if (ARows.CellBytes(row, column, data, length)) {
          bind->buffer_type =
              binary[static_cast<size_t>(column)] ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        } else if (ARows.IsNull(row, column)) {
          bind->buffer_type = MYSQL_TYPE_NULL;
          continue;
        } else {
          texts.push_back(ARows.Text(row, column).toUtf8());
          bind->buffer_type = MYSQL_TYPE_STRING;
          data = texts.back().constData();
          length = texts.back().size();
        }
        bind->buffer = const_cast<char*>(data);
        bind->buffer_length = static_cast<unsigned long>(length);
      }
  });
}

bool TConnection::Executed(MYSQL_STMT* AHandle) {
  TServerWait wait(*FWatch, FHandle);
  return mysql_stmt_execute(AHandle) == 0;
}

qint64 TConnection::RunPositional(const QString& ASQL, size_t ACount, QString* AInfo,
                                  const std::function<void(MYSQL_BIND*)>& AFill) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  PrepareLink(ASQL);
  BeginPendingTransaction();
  const std::shared_ptr<TPrepared> prepared = Prepared(ASQL);
  MYSQL_STMT* handle = prepared->Handle.get();
  auto raiseStatement = [&]() { RaiseStatementError(handle, ASQL); };
  if (!prepared->Names.isEmpty() || mysql_stmt_param_count(handle) != ACount)
    throw ClientError(QStringLiteral("パラメータの数が文と合いません"), ASQL);
  // Kept with the statement and zeroed once: a copy binds tens of thousands of values per
  // statement, again and again. Each fill sets the type of every value, and the buffer of
  // every value that is not NULL; the client library copies the binds and never writes
  // them.
  std::vector<MYSQL_BIND>& binds = prepared->Binds;
  if (binds.size() != ACount) binds.assign(ACount, MYSQL_BIND());
  if (ACount > 0) {
    AFill(binds.data());
    if (mysql_stmt_bind_param(handle, binds.data())) raiseStatement();
  }
  const int index = FHook ? (FScopeDepth == 0 ? (FSeamIndex = 1) : ++FSeamIndex) : 0;
  if (FHook) FHook({spBeforeStatement, index, ASQL, nullptr});
  if (!Executed(handle)) raiseStatement();
  const qint64 affected = static_cast<qint64>(mysql_stmt_affected_rows(handle));
  if (AInfo) {
    const char* info = mysql_info(FHandle);
    *AInfo = info ? QString::fromLatin1(info) : QString();
  }
  if (FHook) FHook({spAfterStatement, index, ASQL, nullptr});
  return affected;
}

TQueryResult TConnection::QueryBound(const QString& ASQL, const TSqlParams& AParams,
                                     qint64* AAffected) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  PrepareLink(ASQL);
  BeginPendingTransaction();
  // Held by this call: a reconnection empties the cache while the statement runs.
  const std::shared_ptr<TPrepared> prepared = Prepared(ASQL);
  TPrepared& statement = *prepared;
  MYSQL_STMT* handle = statement.Handle.get();
  auto raiseStatement = [&]() { RaiseStatementError(handle, ASQL); };

  // The bound values, kept alive until the statement ran.
  const qsizetype count = statement.Names.size();
  std::vector<QByteArray> texts(static_cast<size_t>(count));
  std::vector<long long> numbers(static_cast<size_t>(count));
  std::vector<double> reals(static_cast<size_t>(count));
  std::vector<MYSQL_BIND> binds(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) {
    const size_t n = static_cast<size_t>(i);
    MYSQL_BIND& bind = binds[n];
    std::memset(&bind, 0, sizeof bind);
    const QVariant* value = FindSqlParam(AParams, statement.Names[i]);
    if (!value)
      throw ClientError(QStringLiteral("パラメータ %1 に値がありません").arg(statement.Names[i]),
                        ASQL);
    const int type = value->typeId();
    if (value->isNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
               type == QMetaType::Bool) {
      numbers[n] = value->toLongLong();
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = &numbers[n];
    } else if (type == QMetaType::QByteArray) {
      // Bytes (a message source, say) go as they are: a text conversion would change them.
      texts[n] = value->toByteArray();
      bind.buffer_type = MYSQL_TYPE_BLOB;
      bind.buffer = texts[n].data();
      bind.buffer_length = static_cast<unsigned long>(texts[n].size());
    } else {
      texts[n] = value->toString().toUtf8();
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = texts[n].data();
      bind.buffer_length = static_cast<unsigned long>(texts[n].size());
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(handle, binds.data())) raiseStatement();

  const int index = FHook ? (FScopeDepth == 0 ? (FSeamIndex = 1) : ++FSeamIndex) : 0;
  if (FHook) FHook({spBeforeStatement, index, ASQL, &AParams});
  if (!Executed(handle)) raiseStatement();

  if (!statement.Columns) {
    if (AAffected) *AAffected = static_cast<qint64>(mysql_stmt_affected_rows(handle));
    if (FHook) FHook({spAfterStatement, index, ASQL, &AParams});
    return TQueryResult();
  }
  TQueryResult rows(statement.Columns);
  bool stored = false;
  {
    TServerWait wait(*FWatch, FHandle);
    stored = mysql_stmt_store_result(handle) == 0;
  }
  if (!stored) raiseStatement();
  const unsigned columns = static_cast<unsigned>(statement.Columns->Names.size());
  // The rows are stored on this side already: one allocation for all their cells.
  rows.Reserve(static_cast<qsizetype>(mysql_stmt_num_rows(handle) * columns));
  std::vector<MYSQL_BIND> results(columns);
  std::vector<unsigned long> lengths(columns);
  std::vector<my_bool> nulls(columns);
  std::vector<my_bool> truncated(columns);
  std::vector<double> floats(columns);
  std::vector<MYSQL_TIME> times(columns);
  std::vector<long long> integers(columns);
  auto bindResults = [&]() {
    for (unsigned i = 0; i < columns; ++i) {
      MYSQL_BIND& bind = results[i];
      std::memset(&bind, 0, sizeof bind);
      bind.length = &lengths[i];
      bind.is_null = &nulls[i];
      bind.error = &truncated[i];
      if (statement.Columns->BinaryDouble[static_cast<int>(i)]) {
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &floats[i];
        continue;
      }
      if (statement.FetchTypes[i] == MYSQL_TYPE_LONGLONG) {
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &integers[i];
        bind.is_unsigned = statement.Columns->Unsigned[static_cast<int>(i)];
        continue;
      }
      if (statement.FetchTypes[i] != MYSQL_TYPE_NULL) {
        bind.buffer_type = statement.FetchTypes[i];
        bind.buffer = &times[i];
        bind.buffer_length = sizeof(MYSQL_TIME);
        continue;
      }
      QByteArray& buffer = statement.Buffers[i];
      if (buffer.isEmpty()) buffer.resize(FirstColumnBuffer);
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = buffer.data();
      bind.buffer_length = static_cast<unsigned long>(buffer.size());
    }
    if (columns && mysql_stmt_bind_result(handle, results.data())) raiseStatement();
  };
  bindResults();
  for (;;) {
    const int fetched = mysql_stmt_fetch(handle);
    if (fetched == MYSQL_NO_DATA) break;
    if (fetched == 1) raiseStatement();
    bool grown = false;
    for (unsigned i = 0; i < columns; ++i) {
      if (nulls[i]) {
        rows.AddCell(nullptr, 0);
      } else if (results[i].buffer_type == MYSQL_TYPE_DOUBLE) {
        rows.AddCell(reinterpret_cast<const char*>(&floats[i]), sizeof(double));
      } else if (results[i].buffer_type == MYSQL_TYPE_LONGLONG) {
        char text[24];
        const char* end =
            results[i].is_unsigned
                ? std::to_chars(text, text + sizeof text, static_cast<quint64>(integers[i])).ptr
                : std::to_chars(text, text + sizeof text, integers[i]).ptr;
        rows.AddCell(text, end - text);
      } else if (results[i].buffer_type != MYSQL_TYPE_STRING) {
        char text[32];
        rows.AddCell(text, TimeText(times[i], results[i].buffer_type == MYSQL_TYPE_DATE,
                                    statement.TimeDecimals[i], text));
      } else {
        QByteArray& buffer = statement.Buffers[i];
        if (lengths[i] > static_cast<unsigned long>(buffer.size())) {
          // Longer than any value before: the rest of it is fetched into a grown buffer.
          buffer.resize(static_cast<qsizetype>(lengths[i]));
          MYSQL_BIND column;
          std::memset(&column, 0, sizeof column);
          column.buffer_type = MYSQL_TYPE_STRING;
          column.buffer = buffer.data();
          column.buffer_length = lengths[i];
          if (mysql_stmt_fetch_column(handle, &column, i, 0) != 0) raiseStatement();
          grown = true;
        }
        rows.AddCell(buffer.constData(), static_cast<qsizetype>(lengths[i]));
      }
    }
    if (grown) bindResults();
  }
  mysql_stmt_free_result(handle);
  if (FHook) FHook({spAfterStatement, index, ASQL, &AParams});
  return rows;
}

}  // namespace pelok
