#pragma once
// One link to the MariaDB / MySQL server over the client library: opening with a few
// immediate attempts, batches of statements, queries, statements with bound values
// (prepared once per link), ping and reconnection, the state of the transaction scopes
// and a seam for tests. Database objects use it; it knows nothing of the business.
//
// A link that goes silent gives up on its own: a send that makes no progress fails after a
// minute, and a wait for an answer that lasts is checked on a second link to the server,
// which ends it once the server shows the session idle or gone, or cannot be reached
// (linkwatch.h); a statement the server still runs, or a server too busy to answer the
// second link soon, is waited for however long it takes. On
// MariaDB the session bounds what a vanished workstation holds: the server ends it after
// two minutes idle inside a transaction or while a scope holds named locks (also after the
// scope's COMMIT, until their release), and after ten idle while it holds named locks
// taken outside one.
//
// The link is opened without multi-statements: the server runs one statement per call, so
// a text that travels as one statement can never carry a second. A batch the program
// composed is split at its ";" and sent a statement at a time.
//
// The class's bodies are kept by idea: connection.cpp the link (opening, reconnection,
// outages, the watch's question), connectionsession.cpp the session's states with its locks
// and transaction scopes, connectionstatements.cpp the statements sent as text,
// connectionstream.cpp the reads in blocks, connectionprepared.cpp the bound statements and
// their cache; connectionclient.h holds what they share of the client library.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "databases/connectionparams.h"
#include "databases/queryresult.h"
#include "databases/sqlmarkers.h"

struct st_mysql;
struct st_mysql_res;
struct st_mysql_bind;
struct st_mysql_stmt;

namespace pelok {

class TLinkWatch;

// Where the test seam is called.
enum TSeamPoint {
  spBeforeStatement,  // a statement is about to be sent
  spAfterStatement,   // its results were read
  spAfterDraw,        // a new number was drawn, its save not yet sent
  spBeforeCommit      // the outermost scope is about to commit
};
struct TSeamEvent {
  TSeamPoint Point;
  // Statements counted from 1 within the outermost scope, or within one call outside any.
  int Index;
  QString Statement;
  // The values bound to the statement's markers; null for a statement sent as text.
  const TSqlParams* Params = nullptr;
};
using TStatementHook = std::function<void(const TSeamEvent&)>;
// The server stopped answering connection attempts (ADown) or answers again. AMessage is
// the text for the user (names the server), ADetail the client library's reason.
using TOutageEvent =
    std::function<void(bool ADown, const QString& AMessage, const QString& ADetail)>;

class TConnection {
 public:
  explicit TConnection(const TConnectionParams& AParams);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Up to AAttempts tries, one right after the other. A failure raises nothing: the
  // reason is kept in ConnectError() (never with the password in it).
  void Open(int AAttempts);
  void Close();
  // Closes the statements prepared so far (on the server too); the next bound statement is
  // prepared again. For a caller whose statements will not come again soon, such as the
  // start's own, which would otherwise hold their buffers for the whole run.
  void ForgetPrepared();
  bool Connected() const { return FHandle != nullptr; }
  const QString& ConnectError() const { return FConnectError; }
  // The last opening found no server that answered (not one that refused the sign-in).
  bool Unreachable() const { return FUnreachable; }

  // The default database, also after a reconnection.
  void UseDatabase(const QString& AName);
  const QString& DatabaseName() const { return FDatabaseName; }
  // Runs ASetStatement ("SET SESSION sql_mode = ...") and runs it again after every
  // reconnection, so that a new session keeps the mode.
  void SetSessionSqlMode(const QString& ASetStatement);

  // Runs one or more statements (sent one at a time) and reads every result. The first
  // failing statement stops the batch (nothing after it is sent) and raises EDatabaseError.
  // Returns the rows affected, summed. A statement whose link broke is sent again on a new
  // session only outside a transaction and a held lock, and only when it never reached the
  // server or cannot change data (a read); a change whose answer was lost raises
  // (dekLostLink), a COMMIT whose answer was lost raises dekCommitUnknown. Without AResend
  // nothing is sent again.
  qint64 Exec(const QString& ASQL, bool AResend = true);
  // Runs one statement sent as it is, never split at its ";" (a trigger whose body holds
  // statements, say): a text of two statements is refused by the server.
  qint64 ExecStatement(const QString& ASQL);
  // The rows of the first result set; a statement without one gives an empty result.
  TQueryResult Query(const QString& ASQL);
  // The result sets of every statement of the batch that gives rows, in order.
  QList<TQueryResult> QueryAll(const QString& ASQL);
  // The rows of one query read from the server as they come, never all held at once (the
  // text is sent as it is: a second statement in it is refused by the server): they
  // reach AOnRows in results of up to ABlockRows rows, the last (perhaps empty, always
  // with the columns) once the query has ended. The row count. A failure part-way raises
  // after the blocks before it were handed over.
  qint64 QueryInBlocks(const QString& ASQL, int ABlockRows,
                       const std::function<void(const TQueryResult&)>& AOnRows);
  // Prepared statement with bound values (prepared once per link and text, and kept while
  // the link's cache, bounded by count and by value markers, holds it); for a
  // statement that gives no rows the result is empty and AAffected (when given) receives
  // the rows affected.
  TQueryResult QueryBound(const QString& ASQL, const TSqlParams& AParams,
                          qint64* AAffected = nullptr);

  // One value of ExecPositional: the bytes of a text (the server converts it to the
  // column's type), bytes for a binary column, or NULL.
  struct TPositionalValue {
    QByteArray Bytes;
    bool Null = false;
    bool Binary = false;
  };
  // A statement written with "?" markers (prepared once per link and text) run with
  // AValues in marker order, for statements of many values where binding by name would
  // cost more than the write. The rows affected; AInfo (when given) receives the
  // server's summary of a multi-row write ("Records: 3  Duplicates: 1  Warnings: 0").
  qint64 ExecPositional(const QString& ASQL, const std::vector<TPositionalValue>& AValues,
                        QString* AInfo = nullptr);
  // The same with the cells of ACount rows of ARows from AFirst on, row by row, bound
  // where the result holds them (a binary column's as bytes, NULL as NULL), never copied.
  qint64 ExecPositional(const QString& ASQL, const TQueryResult& ARows, int AFirst, int ACount,
                        QString* AInfo = nullptr);

  // Asks the server; a lost link is opened again. True when the server answers.
  bool Ping();
  // An outage begins with the first connection attempt that fails (a refused sign-in is
  // none: the server answered) and ends with the first that succeeds; statements refused
  // meanwhile raise UnreachableError. Told once each way, on the thread that made the
  // attempt. Set and cleared (empty function) by the owner of the connection.
  void SetOnOutage(TOutageEvent AValue);
  // The server's thread of this link (0 when not connected).
  qulonglong ThreadID() const;

  // Named locks taken outside a transaction scope, counted: a session holding one is
  // never replaced silently after a lost link, and is ended by the server after ten
  // minutes idle.
  void LockTaken(int ADelta);
  // Releases a named lock taken outside a transaction scope. One whose session was lost is
  // gone with it on the server: nothing is sent then.
  void ReleaseLock(const QString& AName);
  // A transaction (begun by a scope or by a START TRANSACTION text) is open on this link.
  // Known from what was sent, never from what the client library reports after a failure.
  bool InTransaction() const { return FInTransaction; }

  // Transaction scopes (see transactionscope.h). The outermost scope's transaction begins
  // right before the first statement sent inside it. A scope and its statements belong to
  // the thread that opened it: a statement or scope of another thread meanwhile raises.
  int ScopeDepth() const { return FScopeDepth; }
  void EnterScope();
  // Ends a scope; the outermost commits (or rolls back) and releases the scope's locks,
  // whatever the commit returned. A failing commit raises; a rollback never does. Once the
  // scope's link was lost every further statement of it raises, and a scope that then ends
  // normally (its body went on after the error) raises too: nothing of it is committed.
  void LeaveScope(bool ACommit);
  // Runs ABatch; in the outermost scope its commit and lock releases follow it at once, so
  // the scope's end sends nothing more.
  qint64 ExecCommitting(const QString& ABatch);
  // A named lock the outermost scope releases when it ends, however it ends. Registered
  // before GET_LOCK is sent, so that a batch failing after the lock was granted cannot
  // leave it held.
  void HoldLock(const QString& AName);

  // Tests only: the hook is called around each statement sent (see TSeamPoint). An empty
  // function removes it.
  void SetStatementHook(TStatementHook AHook);
  void Seam(TSeamPoint APoint, const QString& AStatement = QString());

 private:
  struct TPrepared;
  using TResultHandler = std::function<void(st_mysql_res* AResult)>;

  void OpenOnce();
  void SetUnreachable(bool AValue);
  // The session holds a transaction or a named lock: it may never be replaced silently.
  bool SessionPinned() const { return FInTransaction || FHeldLocks > 0; }
  // A new session after a lost link (of a session that was not pinned).
  void Reopen(const QString& ASQL);
  // Refuses every statement of a lost pinned session; opens the link when closed and
  // replaces one the server has closed meanwhile.
  void PrepareLink(const QString& ASQL);
  // The link broke at ASQL (APinned: the session was pinned when it was sent; AAnswerLost:
  // it may have reached the server). Raises, unless the statement may be sent again: then
  // the new session is open and true is returned (only with AResend).
  bool LinkBroke(const QString& ASQL, bool APinned, bool AAnswerLost, bool AResend);
  // A pinned session ended with its link: the server rolled back and released everything.
  void LoseSession();
  // The one way out of a lost session (the table above the fields): once no scope is open,
  // or the open one has committed, and no lock taken outside a scope is left to release.
  void EndLostSession();
  // Asserts that the fields hold a combination the table above them allows; called where
  // the session moves, so that a change which breaks the table fails the first test (or run
  // of a build with assertions) that meets it.
  void CheckSessionState() const;
  // Sends ASQL; false when nothing was sent (a ROLLBACK of a lost session).
  bool Send(const QString& ASQL, bool AResend);
  // The end of the outermost scope's transaction: COMMIT or ROLLBACK when one was begun,
  // then the release of the scope's locks, whatever the end returned.
  void EndScopeTransaction(bool ACommit, bool ABegun);
  // Sends ASQL (one statement) and hands every result set to AOnResult; the rows
  // affected, summed.
  // AStream: the rows of a result are read as AOnResult fetches them instead of being
  // stored first.
  qint64 Run(const QString& ASQL, bool AResend, const TResultHandler& AOnResult,
             bool AStream = false);
  // A batch split into its statements, each sent through RunStatement.
  qint64 RunStatements(const QString& ASQL, bool AResend, const TResultHandler& AOnResult,
                       bool AStream = false);
  // Sends AStatement (one statement) through the seam.
  qint64 RunStatement(const QString& AStatement, bool AResend, const TResultHandler& AOnResult,
                      bool AStream = false);
  // Sends the pending START TRANSACTION of the outermost scope on its own. Every statement
  // passes here first, so it also checks that a scope's statements come from its thread.
  void BeginPendingTransaction();
  // Raises when a scope is open on another thread: the statement would join (and end)
  // that thread's transaction.
  void CheckScopeThread() const;
  QString LockReleases() const;
  std::shared_ptr<TPrepared> Prepared(const QString& ASQL);
  // Adds a statement to the link's cache, closing the least recently used ones beyond its
  // bounds (connectionprepared.cpp).
  void KeepPrepared(const QString& ASQL, const std::shared_ptr<TPrepared>& APrepared);
  // Runs a prepared statement; false when it failed.
  bool Executed(st_mysql_stmt* AHandle);
  // The session's idle bound while named locks outside a scope are held (ALocked) or not.
  void BoundIdleSession(bool ALocked);
  // Runs ASQL (prepared, "?" markers) with ACount values that AFill sets in the binds.
  qint64 RunPositional(const QString& ASQL, size_t ACount, QString* AInfo,
                       const std::function<void(st_mysql_bind*)>& AFill);
  [[noreturn]] void RaiseError(const QString& ASQL);
  // The error of a failed bound statement (AHandle's), after a lost link's bookkeeping.
  [[noreturn]] void RaiseStatementError(st_mysql_stmt* AHandle, const QString& ASQL);

  // The session's states and their moves, from the fields below:
  //
  //   state                  held in                      moves
  //   idle                   none of the below            a scope's first statement: in a scope;
  //                                                       a START TRANSACTION text: pinned by a
  //                                                       transaction; a lock taken outside a
  //                                                       scope: pinned by locks; a statement
  //                                                       finds the link broken: link to remake
  //   in a scope             FScopeDepth > 0, the thread  the outermost end commits or rolls
  //                          in FScopeThread; until its   back and releases FScopeLocks: idle;
  //                          first statement              an inner scope that failed sets
  //                          FBeginPending, then          FScopeFailed (no commit);
  //                          FInTransaction; the named    ExecCommitting ends the transaction
  //                          locks it releases at its     early (FScopeCommitted); its first
  //                          end in FScopeLocks, and      named lock lowers the session's idle
  //                          FScopeBound once they        bound on MariaDB (FScopeBound) unless
  //                          lowered the session's idle   locks taken outside a scope keep
  //                          bound                        theirs, and their release restores
  //                                                       it; the link lost: lost (the locks
  //                                                       and the bound went with the session)
  //   pinned by a            FInTransaction, no scope     COMMIT or ROLLBACK (or a statement that
  //   transaction                                         ends it, by the server's word): idle;
  //                                                       the link lost: lost
  //   pinned by locks        FHeldLocks > 0 (the server   the last ReleaseLock: idle; the link
  //                          ends it after 10 min idle)   lost: lost
  //   lost, with locks to    FSessionLost; FLostLocks     every statement refused (the link is
  //   release                counts the locks it held     not remade) until EndLostSession: the
  //                          outside a scope              scope ended (or committed), the
  //                                                       transaction's COMMIT/ROLLBACK text
  //                                                       sent, each lost lock released; then
  //                                                       link to remake
  //   link to remake         FLinkLost, or no FHandle,    the next statement opens a new
  //                          or a socket the server       session (sql_mode, idle bounds, the
  //                          closed                       database): idle
  //
  // A session is pinned (SessionPinned) while a transaction or a lock is held: a lost pinned
  // session is never replaced silently, since what it held went with it.
  TConnectionParams FParams;
  QString FDatabaseName;
  QString FSqlModeStatement;
  st_mysql* FHandle = nullptr;
  QString FConnectError;
  bool FUnreachable = false;
  // A statement lost the link; the socket may not show it yet.
  bool FLinkLost = false;
  TOutageEvent FOnOutage;
  // Named locks held outside transaction scopes.
  int FHeldLocks = 0;
  bool FInTransaction = false;
  // The link of a pinned session was lost: its statements are refused until the scope, the
  // transaction or the held locks end (FLostLocks: those still to be released).
  bool FSessionLost = false;
  int FLostLocks = 0;
  QHash<QString, std::shared_ptr<TPrepared>> FPrepared;
  qulonglong FPreparedUses = 0;

  int FScopeDepth = 0;
  std::thread::id FScopeThread;
  bool FBeginPending = false;
  bool FScopeCommitted = false;
  // An inner scope ended by an exception: the outermost may not commit.
  bool FScopeFailed = false;
  QStringList FScopeLocks;
  // The session's wait_timeout was lowered for FScopeLocks; their release restores it.
  bool FScopeBound = false;

  TStatementHook FHook;
  int FSeamIndex = 0;

  std::unique_ptr<TLinkWatch> FWatch;

  // A connection shared by objects of several threads serves one command at a time.
  std::recursive_mutex FMutex;
};

}  // namespace pelok
