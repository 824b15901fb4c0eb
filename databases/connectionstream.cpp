// The reads of a TConnection whose rows come in blocks as the server sends them, and the stop
// of the server's statement once they are no longer wanted.

#include <mysql.h>

#include <algorithm>
#include <optional>

#include "databases/connection.h"
#include "databases/connectionclient.h"

namespace pelok {

namespace {

// Stops the statement that session AThreadID runs, from a link of its own: a streamed read
// whose rows are no longer wanted then ends at the server, instead of the client library
// reading every row left when its result is freed. By the statement's own id, so that a
// statement that ended meanwhile takes no later one with it. Best effort: a server that
// cannot be asked leaves the rows to be read.
void StopStatement(const TConnectionParams& AParams, qulonglong AThreadID) {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) return;
  struct TClose {
    MYSQL* Handle;
    ~TClose() { mysql_close(Handle); }
  } close{handle};
  SetLinkOptions(handle, AParams);
  const unsigned readTimeout = ConnectTimeoutSeconds;
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  if (!ConnectLink(handle, AParams, QString())) return;
  const QByteArray ask =
      QByteArrayLiteral("SELECT QUERY_ID FROM information_schema.PROCESSLIST WHERE ID=") +
      QByteArray::number(AThreadID) + QByteArrayLiteral(" AND COMMAND='Query'");
  if (mysql_query(handle, ask.constData()) != 0) return;
  TResultHandle result{mysql_store_result(handle)};
  MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
  if (!row || !row[0]) return;
  const QByteArray kill = QByteArrayLiteral("KILL QUERY ID ") + QByteArray(row[0]);
  mysql_query(handle, kill.constData());
}

}  // namespace

qint64 TConnection::QueryInBlocks(const QString& ASQL, int ABlockRows,
                                  const std::function<void(const TQueryResult&)>& AOnRows) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  qint64 total = 0;
  bool first = true;
  if (FScopeDepth == 0) FSeamIndex = 0;
  // Sent as it is, never split: the server refuses a second statement in the text.
  RunStatement(
      ASQL, true,
      [&](MYSQL_RES* AResult) {
        // Further result sets are read and dropped so that the connection stays usable.
        if (!first) return;
        first = false;
        const std::shared_ptr<const TResultColumns> columns = ResultColumns(AResult, false);
        const unsigned count = mysql_num_fields(AResult);
        // Each block is sized for its rows up front (blocks are a few thousand rows), so its
        // cells are not moved as it fills.
        const qsizetype cells = static_cast<qsizetype>(std::clamp(ABlockRows, 1, 4096)) * count;
        TQueryResult block(columns);
        block.Reserve(cells);
        int rows = 0;
        // The rows come as they are fetched: the handling of a block waits on nobody.
        std::optional<TServerWait> wait(std::in_place, *FWatch, FHandle);
        while (MYSQL_ROW row = mysql_fetch_row(AResult)) {
          const unsigned long* lengths = mysql_fetch_lengths(AResult);
          for (unsigned i = 0; i < count; ++i)
            block.AddCell(row[i], static_cast<qsizetype>(lengths[i]));
          ++total;
          if (++rows < ABlockRows) continue;
          wait.reset();
          try {
            AOnRows(block);
          } catch (...) {
            // The rows left are not wanted: the server stops sending them.
            StopStatement(FParams, mysql_thread_id(FHandle));
            throw;
          }
          block = TQueryResult(columns);
          block.Reserve(cells);
          rows = 0;
          wait.emplace(*FWatch, FHandle);
        }
        wait.reset();
        // A lost link or a server error ends the rows early.
        if (mysql_errno(FHandle) != 0) RaiseError(ASQL);
        AOnRows(block);
      },
      true);
  return total;
}

}  // namespace pelok
