// The session of a TConnection: its states and moves (the table in connection.h), what a lost
// link does to it, the named locks it holds and its transaction scopes.

#include <mysql.h>
#include <poll.h>

#include <algorithm>
#include <cassert>
#include <exception>
#include <thread>

#include "databases/connection.h"
#include "databases/connectionclient.h"
#include "databases/databaseerrors.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Named locks held outside a transaction (the mail check's, the database creation's) bound
// the idle session by wait_timeout while they are held: ten minutes, longer than a mail
// check talks to its mail server between two statements.
const char* const LockedSessionBound = "SET SESSION wait_timeout = 600";
const char* const UnlockedSessionBound = "SET SESSION wait_timeout = DEFAULT";
// A scope's named locks are released by the statement after its COMMIT: once a COMMIT went
// through and its answer went silent, the session sits outside any transaction, holding
// them. While a scope holds locks the session is ended as soon idle as inside its
// transaction (the server's wait_timeout when lower); its release brings the bound back.
const char* const ScopeLockedSessionBound =
    "SET SESSION wait_timeout = LEAST(@@SESSION.wait_timeout, "
    "IF(@@SESSION.idle_transaction_timeout > 0, @@SESSION.idle_transaction_timeout, 120))";
const QString StartTransaction = QStringLiteral("START TRANSACTION");

// What a statement may do, read from its first word: whether it may be sent again after
// its answer was lost, and how it moves the transaction state. A text the reading does not
// know counts as a change.
enum TStatementKind {
  skChange,  // may change data: never sent again once it may have reached the server
  skRead,    // reads or sets the session only: sent again on a new session
  skBegin,
  skCommit,
  skRollback
};

TStatementKind StatementKind(const QString& ASQL) {
  const QChar* p = ASQL.constData();
  const QChar* end = p + ASQL.size();
  while (p < end && (p->isSpace() || *p == QLatin1Char('('))) ++p;
  const QChar* word = p;
  while (p < end && p->isLetter()) ++p;
  const QStringView head(word, p - word);
  const auto is = [&](const char* AWord) {
    return head.compare(QLatin1String(AWord), Qt::CaseInsensitive) == 0;
  };
  if (is("SELECT") || is("SHOW") || is("WITH") || is("SET") || is("USE") || is("DESCRIBE") ||
      is("DESC") || is("EXPLAIN"))
    return skRead;
  if (is("START") || is("BEGIN")) return skBegin;
  if (is("COMMIT")) return skCommit;
  if (is("ROLLBACK")) return skRollback;
  return skChange;
}

}  // namespace

void TConnection::RaiseError(const QString& ASQL) {
  if (!FHandle) throw LostLinkError(QStringLiteral("データベースに接続されていません"), ASQL);
  const unsigned code = mysql_errno(FHandle);
  // The answer was under way: the statement may have run.
  if (IsLostLinkCode(code)) LinkBroke(ASQL, SessionPinned(), true, false);
  throw DatabaseError(static_cast<int>(code), QString::fromUtf8(mysql_error(FHandle)), ASQL);
}

void TConnection::RaiseStatementError(MYSQL_STMT* AHandle, const QString& ASQL) {
  const unsigned code = mysql_stmt_errno(AHandle);
  const QString message = QString::fromUtf8(mysql_stmt_error(AHandle));
  // A bound statement is never sent again: it may have run.
  if (IsLostLinkCode(code)) LinkBroke(ASQL, SessionPinned(), true, false);
  throw DatabaseError(static_cast<int>(code), message, ASQL);
}

void TConnection::LoseSession() {
  FSessionLost = true;
  FLostLocks += FHeldLocks;
  FHeldLocks = 0;
  FInTransaction = false;
  CheckSessionState();
}

void TConnection::EndLostSession() {
  if (FSessionLost && FLostLocks == 0 && (FScopeDepth == 0 || FScopeCommitted))
    FSessionLost = false;
  CheckSessionState();
}

void TConnection::CheckSessionState() const {
  assert(FScopeDepth >= 0 && FHeldLocks >= 0 && FLostLocks >= 0);
  // Locks are lost only with the session, and the server ended its transaction with it.
  assert(FLostLocks == 0 || FSessionLost);
  assert(!FSessionLost || !FInTransaction);
  // What belongs to a scope lives only while one is open.
  assert(FScopeDepth > 0 || (!FBeginPending && !FScopeCommitted && !FScopeFailed &&
                             FScopeLocks.isEmpty() && !FScopeBound));
  // A transaction still to begin was never committed.
  assert(!FBeginPending || !FScopeCommitted);
  // The idle bound is lowered for the scope's locks only.
  assert(!FScopeBound || !FScopeLocks.isEmpty());
  // A lost link is still held: closing it forgets the loss.
  assert(!FLinkLost || FHandle);
}

bool TConnection::LinkBroke(const QString& ASQL, bool APinned, bool AAnswerLost, bool AResend) {
  const TStatementKind kind = StatementKind(ASQL);
  if (APinned) {
    // An open transaction or a held lock ended with the old session: carrying on on a new
    // one would commit half a save in autocommit or draw a number unguarded.
    // The link is made again once the scope, the transaction or the locks have ended. It
    // is not closed here: a result being read may still refer to it.
    LoseSession();
    FLinkLost = true;
    if (kind == skCommit && AAnswerLost) throw CommitUnknownError(ASQL);
    throw LostSessionError(ASQL);
  }
  // A text that never reached the server whole ran nowhere; a read changes nothing.
  if (AResend && (!AAnswerLost || kind != skChange)) {
    Reopen(ASQL);
    return true;
  }
  // The next statement makes the link again before it sends anything.
  FLinkLost = true;
  if (AAnswerLost && kind == skChange) throw LostAnswerError(ASQL);
  throw LostLinkError(QStringLiteral("データベースとの接続が切れました。もう一度操作してください"),
                      ASQL);
}

void TConnection::Reopen(const QString& ASQL) {
  Open(1);
  // A server that does not answer is an outage; a refused sign-in says why.
  if (!FHandle && FUnreachable) throw UnreachableError(FParams.Address(), ASQL, dekLostLink);
  if (!FHandle) throw LostLinkError(FConnectError, ASQL);
}

void TConnection::PrepareLink(const QString& ASQL) {
  if (FSessionLost) throw LostSessionError(ASQL);
  if (!FHandle) Open(1);
  if (!FHandle && FUnreachable) throw UnreachableError(FParams.Address(), ASQL);
  if (!FHandle) throw ClientError(FConnectError, ASQL);
  // An idle link has nothing to read; a readable one was closed by the server (idle
  // timeout, KILL, restart), so a new session is opened before anything is sent. So is one
  // that a statement before lost ("Server has gone away"): the client library may have
  // closed its socket already, or the server not yet; without a new session every
  // prepared statement of the old one would fail alike.
  const int socket = static_cast<int>(mysql_get_socket(FHandle));
  pollfd link{socket, POLLIN, 0};
  if (FLinkLost || socket < 0 || poll(&link, 1, 0) > 0) {
    if (SessionPinned()) LinkBroke(ASQL, true, false, false);
    Reopen(ASQL);
  }
}

bool TConnection::Send(const QString& ASQL, bool AResend) {
  const TStatementKind kind = StatementKind(ASQL);
  // A transaction of a lost session outside the scopes ends with its COMMIT or ROLLBACK: the
  // server rolled it back already.
  if (FSessionLost && FScopeDepth == 0 && (kind == skCommit || kind == skRollback)) {
    EndLostSession();
    if (kind == skCommit) throw LostSessionError(ASQL);
    return false;
  }
  PrepareLink(ASQL);
  const bool pinned = SessionPinned();
  // Whatever its answer, no transaction is open after a COMMIT or a ROLLBACK.
  if (kind == skCommit || kind == skRollback) FInTransaction = false;
  const QByteArray text = ASQL.toUtf8();
  const unsigned long length = static_cast<unsigned long>(text.size());
  for (int attempt = 0;; ++attempt) {
    // Sent and answered apart: a text whose sending failed never reached the server whole,
    // one whose answer was lost may have run.
    bool answerLost = false;
    bool sent = false;
    bool answered = false;
    {
      TServerWait wait(*FWatch, FHandle);
      sent = mysql_send_query(FHandle, text.constData(), length) == 0;
      answered = sent && mysql_read_query_result(FHandle) == 0;
    }
    if (sent) {
      if (answered) {
        if (kind == skBegin)
          FInTransaction = true;
        else if (FScopeDepth == 0 && kind != skCommit && kind != skRollback)
          // Outside the scopes the server's word after an answer keeps a transaction ended
          // by a statement that commits on its own (or a deadlock) from pinning the session.
          FInTransaction = FInTransaction && (FHandle->server_status & SERVER_STATUS_IN_TRANS);
        CheckSessionState();
        return true;
      }
      answerLost = true;
    }
    if (!IsLostLinkCode(mysql_errno(FHandle))) RaiseError(ASQL);
    // Raises unless the statement may go once more on a new session.
    LinkBroke(ASQL, pinned, answerLost, AResend && attempt == 0);
  }
}

void TConnection::CheckScopeThread() const {
  // A statement of another thread would silently join (and end) this thread's transaction.
  if (FScopeDepth > 0 && FScopeThread != std::this_thread::get_id())
    throw ClientError(
        QStringLiteral("トランザクションを開いたスレッドとは別のスレッドから"
                       "同じ接続が使われました"));
}

void TConnection::BeginPendingTransaction() {
  CheckScopeThread();
  if (!FBeginPending) return;
  FBeginPending = false;
  Run(StartTransaction, true, nullptr);
}

void TConnection::LockTaken(int ADelta) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  const int was = FHeldLocks;
  FHeldLocks = std::max(0, FHeldLocks + ADelta);
  CheckSessionState();
  if (was == 0 && FHeldLocks > 0) BoundIdleSession(true);
}

void TConnection::BoundIdleSession(bool ALocked) {
  if (!FHandle || !mariadb_connection(FHandle)) return;
  try {
    Exec(QString::fromLatin1(ALocked ? LockedSessionBound : UnlockedSessionBound));
  } catch (const Exception&) {
    // A link lost now took the locks with it: the holder's next statement says so.
  }
}

void TConnection::ReleaseLock(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FSessionLost && FLostLocks > 0) {
    // Released with the lost session; the last one lets the link be made again.
    --FLostLocks;
    EndLostSession();
    return;
  }
  Query(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(QuoteSqlText(AName)));
  FHeldLocks = std::max(0, FHeldLocks - 1);
  CheckSessionState();
  if (FHeldLocks == 0) BoundIdleSession(false);
}

void TConnection::EnterScope() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  CheckScopeThread();
  if (FScopeDepth++ > 0) return;
  FScopeThread = std::this_thread::get_id();
  FBeginPending = true;
  FScopeCommitted = false;
  FScopeFailed = false;
  FScopeLocks.clear();
  FSeamIndex = 0;
  CheckSessionState();
}

QString TConnection::LockReleases() const {
  if (FScopeLocks.isEmpty()) return QString();
  QStringList releases;
  for (const QString& name : FScopeLocks)
    releases << QStringLiteral("RELEASE_LOCK(%1)").arg(QuoteSqlText(name));
  // In the same statement as the releases, the session's own idle bound comes back.
  if (FScopeBound)
    return QStringLiteral("SET SESSION wait_timeout = DEFAULT, @pelok_released = CONCAT_WS(',',") +
           releases.join(QLatin1Char(',')) + QLatin1Char(')');
  return QStringLiteral("DO ") + releases.join(QLatin1Char(','));
}

void TConnection::HoldLock(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // Taken inside the scope's transaction, which pins the session already.
  FScopeLocks << AName;
  // Locks held outside the scope keep the session's longer bound.
  if (FScopeBound || FHeldLocks > 0) return;
  // The link is made by the transaction's start when it is not yet.
  BeginPendingTransaction();
  if (!FHandle || FSessionLost || !mariadb_connection(FHandle)) return;
  FScopeBound = true;
  // Sent as the transaction's start is: the session's bookkeeping, not one of the scope's
  // statements.
  Run(QString::fromLatin1(ScopeLockedSessionBound), false, nullptr);
  CheckSessionState();
}

void TConnection::LeaveScope(bool ACommit) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FScopeDepth == 0) return;
  if (--FScopeDepth > 0) {
    if (!ACommit) FScopeFailed = true;
    CheckSessionState();
    return;
  }
  // Work an inner scope gave up on must not be committed with the rest, even when its
  // exception was caught on the way out.
  const bool failed = FScopeFailed && ACommit;
  if (failed) ACommit = false;
  FScopeFailed = false;
  const bool begun = !FBeginPending;
  const bool ended = FScopeCommitted;
  const bool lost = FSessionLost;
  FBeginPending = false;
  FScopeCommitted = false;
  if (ended || lost) {
    FScopeLocks.clear();
    FScopeBound = false;
    // The server rolled the transaction back and released the locks with the session;
    // the link is made again by the next statement (unless locks taken outside the
    // scope were lost with it).
    EndLostSession();
    // A body that went on after the loss must not read as saved.
    if (lost && ACommit) throw LostSessionError();
  } else {
    EndScopeTransaction(ACommit, begun);
  }
  if (failed) throw ClientError(QStringLiteral("処理の途中で失敗したため、変更を取り消しました"));
}

void TConnection::EndScopeTransaction(bool ACommit, bool ABegun) {
  const QString releases = LockReleases();
  FScopeLocks.clear();
  FScopeBound = false;
  if (ACommit && FHook && (ABegun || !releases.isEmpty()))
    FHook({spBeforeCommit, FSeamIndex, ABegun ? QStringLiteral("COMMIT") : releases});
  std::exception_ptr failure;
  if (ABegun) {
    try {
      // Never sent twice: the first may have committed.
      Run(ACommit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), false, nullptr);
    } catch (const Exception&) {
      // Rolling back raises nothing of its own: the first error is the one that matters.
      if (ACommit) failure = std::current_exception();
      // A COMMIT the server refused on a live link may leave the transaction open.
      if (ACommit && FHandle && !FSessionLost) {
        try {
          Run(QStringLiteral("ROLLBACK"), false, nullptr);
        } catch (const Exception&) {
        }
      }
    }
  }
  // Released whatever the end returned. A lost link released them on the server; a
  // release that fails otherwise ends the session, which releases them too.
  if (FSessionLost) {
    EndLostSession();
  } else if (!releases.isEmpty() && FHandle) {
    try {
      Run(releases, false, nullptr);
    } catch (const Exception&) {
      Close();
      EndLostSession();
    }
  }
  CheckSessionState();
  if (failure) std::rethrow_exception(failure);
}

qint64 TConnection::ExecCommitting(const QString& ABatch) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // A save with nothing left to send (its row went bound before) joins an outer scope
  // without a statement: the server refuses an empty query.
  if (FScopeDepth != 1) return ABatch.trimmed().isEmpty() ? 0 : Exec(ABatch);
  if (FScopeFailed)
    throw ClientError(QStringLiteral("処理の途中で失敗したため、変更を取り消しました"), ABatch);
  if (FSessionLost) throw LostSessionError(ABatch);
  QString batch = ABatch.trimmed();
  while (batch.endsWith(QLatin1Char(';'))) batch.chop(1);
  const qint64 affected = RunStatements(batch, false, nullptr);
  // Nothing was sent in the scope: there is no transaction to commit.
  const bool begun = !FBeginPending;
  FBeginPending = false;
  // Whatever the end returns, the scope's end sends nothing more.
  FScopeCommitted = true;
  EndScopeTransaction(true, begun);
  return affected;
}

}  // namespace pelok
