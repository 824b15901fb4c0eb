/*
 * Exercises transactions, named locks, error kinds and number drawing against a real database
 * server, with several connections standing in for workstations. Work runs through
 * RunInTransaction or nested TTransactionScope objects on one connection, while a second
 * connection looks at what was committed, holds row locks or kills the link. Tests that need two
 * sides to collide put one of them on a thread and use WaitUntilRunning or a statement hook to fix
 * the order. The last group saves cash entries from two databases and checks that their numbers
 * stay consecutive.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/connection.h"
#include "databases/databaseerrors.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

using test::TDatabaseTest;
using test::WaitUntilRunning;

// A connection cannot report its own death in a useful way, so another one sends the KILL; the
// victim learns of it from a later statement.
void Kill(TDatabase& AKiller, TDatabase& AVictim) {
  AKiller.ExecSQL(QStringLiteral("KILL CONNECTION %1").arg(AVictim.Connection()->ThreadID()));
}

// Gives each test an InnoDB table t and a second connection. Rows are counted through that second
// connection, which sees committed rows only, so Count() tells a commit from work still pending on
// FDatabase.
class TransactionScopeTest : public TDatabaseTest {
 protected:
  void SetUp() override {
    TDatabaseTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the next line would use a database that may not be there.
    if (HasFatalFailure()) return;
    FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    FOther = Connect();
  }
  int Count() { return static_cast<int>(FOther->GetIntValue("SELECT COUNT(*) FROM t")); }
  std::unique_ptr<TDatabase> FOther;
};

TEST_F(TransactionScopeTest, ExceptionInAnInnerScopeRollsBackTheOuterWork) {
  // The throw leaves the inner scope first and then RunInTransaction, which passes the exception
  // on. Rows 1 and 2 both go, including the one inserted before the inner scope began.
  EXPECT_THROW(FDatabase->RunInTransaction([&] {
    FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
    TTransactionScope inner(*FDatabase);
    FDatabase->ExecSQL("INSERT INTO t VALUES (2)");
    throw EApplicationError("stop");
  }),
               EApplicationError);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(FDatabase->Connection()->ScopeDepth(), 0);

  // An inner failure that the outer work swallows still keeps the outer scope from
  // committing half of it.
  EXPECT_THROW(FDatabase->RunInTransaction([&] {
    FDatabase->ExecSQL("INSERT INTO t VALUES (3)");
    try {
      // The inner scope is already unwound when the catch swallows the exception, so the work
      // returns normally. The outer level still has to refuse the commit, with an EDatabaseError,
      // and row 3 is lost.
      TTransactionScope inner(*FDatabase);
      throw EApplicationError("inner");
    } catch (const EApplicationError&) {
    }
  }),
               EDatabaseError);
  EXPECT_EQ(Count(), 0);
}

TEST_F(TransactionScopeTest, OnlyTheOutermostScopeCommits) {
  {
    TTransactionScope outer(*FDatabase);
    EXPECT_TRUE(outer.Outermost());
    {
      TTransactionScope inner(*FDatabase);
      EXPECT_FALSE(inner.Outermost());
      FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
      // ExecTransaction inside a scope joins it instead of committing.
      FDatabase->ExecTransaction("INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)");
    }
    // The inner scope has ended, but its three rows are still pending and invisible to the other
    // connection.
    EXPECT_EQ(Count(), 0);
  }
  // Leaving the outer scope normally is what commits: no explicit call is made.
  EXPECT_EQ(Count(), 3);
}

TEST_F(TransactionScopeTest, AnInnerScopeEndsWithoutALastBatch) {
  // A save whose row went bound joins with nothing left to send.
  TTransactionScope outer(*FDatabase);
  FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
  TTransactionScope inner(*FDatabase);
  // The server rejects an empty query, so an empty batch must end the scope without an error and
  // give 0.
  EXPECT_EQ(inner.ExecCommitting(""), 0);
}

TEST_F(TransactionScopeTest, NamedLocksAreHeldToTheOutermostEndAndFreedOnFailure) {
  // IS_FREE_LOCK gives 1 for a free lock. The server does not tie named locks to transactions, so
  // neither COMMIT nor ROLLBACK frees one; the scope has to do it.
  auto isFree = [&] { return FOther->GetIntValue("SELECT IS_FREE_LOCK('pelok_scope_lock')") == 1; };
  EXPECT_THROW(FDatabase->RunInTransaction([&] {
    TTransactionScope inner(*FDatabase);
    ASSERT_TRUE(FDatabase->GetLock("pelok_scope_lock", 5));
    FDatabase->ReleaseLock("pelok_scope_lock");  // left to the scope's end
    EXPECT_FALSE(isFree());
    throw EApplicationError("stop");
  }),
               EApplicationError);
  EXPECT_TRUE(isFree());

  // The same on success, here without any ReleaseLock call: the end of the transaction frees the
  // lock.
  FDatabase->RunInTransaction([&] {
    ASSERT_TRUE(FDatabase->GetLock("pelok_scope_lock", 5));
    FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
  });
  EXPECT_TRUE(isFree());
  EXPECT_EQ(Count(), 1);
}

// The server picks the lighter transaction as its deadlock victim: the scope's work, run
// again from the outermost level and written once.
TEST_F(TransactionScopeTest, DeadlockInsideAnInnerScopeRerunsFromTheOutermostLevel) {
  // Table d holds the two contested rows, w records which attempts were committed, and filler only
  // gives the other transaction more changed rows.
  FDatabase->ExecSQL(
      "CREATE TABLE d (id INT PRIMARY KEY, v INT) ENGINE=InnoDB;"
      "INSERT INTO d VALUES (1, 0), (2, 0);"
      "CREATE TABLE filler (n INT) ENGINE=InnoDB;"
      "CREATE TABLE w (attempt INT) ENGINE=InnoDB");
  const auto worker = Connect();
  FOther->ExecSQL("START TRANSACTION");
  // With 500 extra rows this transaction is the heavier one, so the worker becomes the victim. It
  // also locks row 2, which the worker asks for last.
  FOther->ExecSQL(
      "INSERT INTO filler SELECT seq FROM seq_1_to_500; UPDATE d SET v = v + 1 WHERE id = 2");
  std::atomic<int> attempts{0};
  std::string failure;
  std::thread save([&] {
    try {
      worker->RunInTransaction([&] {
        // The counter lives outside the database and survives the rollback, unlike the row written
        // to w.
        const int attempt = ++attempts;
        worker->ExecSQL(QStringLiteral("INSERT INTO w VALUES (%1)").arg(attempt));
        TTransactionScope inner(*worker);
        worker->ExecSQL("UPDATE d SET v = v + 10 WHERE id = 1");
        worker->ExecSQL("UPDATE d SET v = v + 10 WHERE id = 2");
      });
    } catch (const Exception& E) {
      failure = E.Message().toStdString();
    }
  });
  // The worker must hold row 1 and be waiting for row 2 before row 1 is requested here. Any
  // earlier and there would be no cycle, just a plain wait.
  ASSERT_TRUE(WaitUntilRunning(*FDatabase, worker->Connection()->ThreadID(), "WHERE id = 2"));
  FOther->ExecSQL("UPDATE d SET v = v + 1 WHERE id = 1");
  FOther->ExecSQL("COMMIT");
  save.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(attempts, 2);
  // The row of attempt 1 was rolled back with the rest. Each row of d got 1 from here and 10 from
  // the one attempt that counted, so both are 11.
  EXPECT_EQ(FDatabase->GetStringValue("SELECT GROUP_CONCAT(attempt) FROM w"), "2");
  EXPECT_EQ(FDatabase->GetStringValue("SELECT GROUP_CONCAT(v ORDER BY id) FROM d"), "11,11");
}

// A row lock not granted in time ends the attempt, not the save: the scope's work runs
// again and is written once, when the other workstation has committed.
TEST_F(TransactionScopeTest, ALockWaitRunsTheTransactionAgain) {
  FDatabase->ExecSQL("CREATE TABLE d (id INT PRIMARY KEY, v INT) ENGINE=InnoDB");
  FDatabase->ExecSQL("INSERT INTO d VALUES (1, 0)");
  const auto worker = Connect();
  // One second keeps the first attempt short; the row stays locked until the second has begun.
  worker->ExecSQL("SET SESSION innodb_lock_wait_timeout = 1");
  FOther->ExecSQL("START TRANSACTION");
  FOther->ExecSQL("UPDATE d SET v = v + 1 WHERE id = 1");
  std::atomic<int> attempts{0};
  std::atomic<bool> ended{false};
  std::string failure;
  std::thread save([&] {
    try {
      worker->RunInTransaction([&] {
        ++attempts;
        // On a lock wait timeout InnoDB by default undoes only the failed statement. Unless the
        // whole transaction is rolled back before the rerun, this insert would hit its own row 1
        // as a duplicate key.
        worker->ExecSQL("INSERT INTO t VALUES (1)");
        worker->ExecSQL("UPDATE d SET v = v + 10 WHERE id = 1");
      });
    } catch (const Exception& E) {
      failure = E.Message().toStdString();
    }
    // Set after a failure too, so the polling below ends even if no second attempt comes.
    ended = true;
  });
  while (attempts < 2 && !ended) QThread::msleep(5);
  FOther->ExecSQL("COMMIT");
  save.join();
  EXPECT_EQ(failure, "");
  // Further attempts may time out before the COMMIT arrives, so the count has only a lower bound.
  EXPECT_GE(attempts, 2);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT v FROM d"), 11);
}

// A scope and its statements belong to one thread: another thread's statement on the same
// connection would join (and could end) the transaction, so it is refused.
TEST_F(TransactionScopeTest, AnotherThreadCannotSendInsideAScope) {
  std::string refused;
  FDatabase->RunInTransaction([&] {
    FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
    std::thread intruder([&] {
      try {
        FDatabase->ExecSQL("INSERT INTO t VALUES (2)");
      } catch (const EDatabaseError& E) {
        refused = E.Message().toStdString();
      }
    });
    // Joined inside the work, so the scope is certainly open while the other thread tries to send.
    intruder.join();
  });
  EXPECT_NE(refused, "");
  EXPECT_EQ(FOther->GetStringValue("SELECT GROUP_CONCAT(id) FROM t"), "1");
  // Outside a scope the connection serves any thread.
  std::thread later([&] { FDatabase->ExecSQL("INSERT INTO t VALUES (3)"); });
  later.join();
  // Rows 1 and 3 are there; the refused row 2 is not.
  EXPECT_EQ(Count(), 2);
}

TEST_F(TransactionScopeTest, SeamRunsBeforeTheKthStatementOfABatch) {
  // The link dies before the third statement: nothing of the batch stays.
  FDatabase->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    // Index counts from 1, so two inserts have already run when the link is killed. The server
    // rolls them back with the connection.
    if (AEvent.Point == spBeforeStatement && AEvent.Index == 3) Kill(*FOther, *FDatabase);
  });
  try {
    FDatabase->ExecTransaction(
        "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)");
    ADD_FAILURE() << "the lost link was not reported";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Kind(), dekLostLink);
  }
  FDatabase->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Count(), 0);
  // The same object works again after the loss, on a new link, and its insert is committed by
  // itself.
  FDatabase->ExecSQL("INSERT INTO t VALUES (4)");
  EXPECT_EQ(Count(), 1);
}

TEST_F(TDatabaseTest, ErrorKindsOfProvokedErrors) {
  FDatabase->ExecSQL(
      "CREATE TABLE k (id INT PRIMARY KEY, v INT) ENGINE=InnoDB; INSERT INTO k VALUES (1, 0), (2, "
      "0)");
  const auto other = Connect();
  // A lock conflict's message is the layer's Japanese one, never the server's words.
  auto kindOf = [](const std::function<void()>& AWork) {
    try {
      AWork();
    } catch (const EDatabaseError& E) {
      if (E.Kind() == dekDeadlock || E.Kind() == dekLockWait) {
        EXPECT_EQ(E.Message(), LockConflictMessage());
      }
      return E.Kind();
    }
    // Reached when the work did not throw. No expectation below asks for dekOther, so a statement
    // that wrongly succeeds fails its check.
    return dekOther;
  };
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("INSERT INTO k VALUES (1, 1)"); }), dekDuplicateKey);
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("SELECT * FROM nowhere"); }), dekMissingObject);
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("SELECT nothing FROM k"); }), dekMissingObject);
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("SELEC 1"); }), dekSyntax);
  EXPECT_EQ(kindOf([&] { FDatabase->Select("SELEC :A", {{"A", 1}}); }), dekSyntax);
  EXPECT_EQ(
      kindOf([&] {
        FDatabase->Connection()->SetSessionSqlMode("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
      }),
      dekClient);
  TStringList nowhere;
  nowhere.SetValues("Server", "127.0.0.1");
  nowhere.SetValues("Port", "1");
  // Built outside kindOf, so the failure to connect has to surface from the first statement.
  TDatabase unreachable(TConnectionParams::FromList(nowhere));
  EXPECT_EQ(kindOf([&] { unreachable.ExecSQL("SELECT 1"); }), dekClient);

  // A row lock not granted in time.
  other->ExecSQL("START TRANSACTION");
  other->ExecSQL("UPDATE k SET v = 1 WHERE id = 1");
  FDatabase->ExecSQL("SET SESSION innodb_lock_wait_timeout = 1");
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("UPDATE k SET v = 2 WHERE id = 1"); }), dekLockWait);
  other->ExecSQL("ROLLBACK");

  // A deadlock, whichever side the server picks.
  FDatabase->ExecSQL("SET SESSION innodb_lock_wait_timeout = 50");
  FDatabase->ExecSQL("START TRANSACTION");
  // Each side first locks one row, FDatabase row 1 and other row 2, and then asks for the opposite
  // one. The wait limit was raised to 50 seconds so that the first to block does not end as a lock
  // wait.
  FDatabase->ExecSQL("UPDATE k SET v = 3 WHERE id = 1");
  other->ExecSQL("START TRANSACTION");
  other->ExecSQL("UPDATE k SET v = 3 WHERE id = 2");
  TDatabaseErrorKind first = dekOther;
  std::thread crossing(
      [&] { first = kindOf([&] { FDatabase->ExecSQL("UPDATE k SET v = 4 WHERE id = 2"); }); });
  // Both connections are in use, so a third one watches for the blocked update before the cycle is
  // closed.
  ASSERT_TRUE(WaitUntilRunning(*Connect(), FDatabase->Connection()->ThreadID(), "v = 4"));
  const TDatabaseErrorKind second =
      kindOf([&] { other->ExecSQL("UPDATE k SET v = 4 WHERE id = 1"); });
  crossing.join();
  EXPECT_TRUE(first == dekDeadlock || second == dekDeadlock);
  other->ExecSQL("ROLLBACK");
  FDatabase->ExecSQL("ROLLBACK");

  // The link killed inside a transaction.
  FDatabase->ExecSQL("START TRANSACTION");
  FDatabase->ExecSQL("UPDATE k SET v = 5 WHERE id = 1");
  Kill(*other, *FDatabase);
  // Inside a transaction the loss must be reported: a quiet reconnect would run this update
  // without the one on row 1.
  EXPECT_EQ(kindOf([&] { FDatabase->ExecSQL("UPDATE k SET v = 6 WHERE id = 2"); }), dekLostLink);
}

// Sets up two databases, FA and FB, for the same account, acting as two workstations of shop 3.
// Tests save cash entries through them and use FDatabase to look at the result.
class NumberDrawTest : public TDatabaseTest {
 protected:
  void SetUp() override {
    TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    CreateSchemaTables("company_common.sql");
    FAccount.SetCompanyID(12);
    FAccount.SetShopID(3);
    FAccount.SetUpdateKey("12_3");
    ServerParams(FAccount.DBParams(), FDatabaseName);
    FA = NewDatabase();
    FB = NewDatabase();
    // The seeded entry is marked deleted but still uses up number 5, so the first number drawn is
    // 6, while Keys() leaves it out.
    FDatabase->ExecSQL("INSERT INTO cash(companyID,shopID,cashID,deleted) VALUES (12,3,5,1)");
  }
  std::unique_ptr<TCommonDatabase> NewDatabase() {
    return std::make_unique<TCommonDatabase>(&FAccount, false);
  }
  // Saves a new cash entry of shop 3 on ADb.
  void SaveCash(TCommonDatabase& ADb, TCashItem& AItem, const QString& ATail = QString()) {
    AItem.ApplyShopParam(3, "12_3");
    // SaveNumbered takes the draw, a callback that puts the drawn number into the item and one
    // that builds the SQL. The SQL is built in a callback because it reads the ID and key, which
    // are known only after the draw.
    ADb.SaveNumbered(
        ADb.CashNumberDraw(3), true, [&](int AID) { ADb.AssignCashID(&AItem, AID); },
        [&] {
          return QStringLiteral(
                     "INSERT INTO cash(companyID,shopID,cashID,cashKey,deleted) "
                     "VALUES (12,3,") +
                 TDatabase::sql_param(AItem.ID(), true) + TDatabase::sql_param(AItem.Key(), true) +
                 QStringLiteral("0)") + ATail;
        });
  }
  QString Keys() {
    return FDatabase->GetStringValue(
        "SELECT GROUP_CONCAT(cashKey ORDER BY cashID) FROM cash WHERE deleted=0");
  }
  // Declared before FA and FB, which hold its address: members are destroyed in reverse order, so
  // the account outlives them.
  TAccount FAccount;
  std::unique_ptr<TCommonDatabase> FA, FB;
};

TEST_F(NumberDrawTest, ADrawInsideAnOlderTransactionSeesNumbersCommittedSince) {
  TCashItem a, b;
  a.ApplyShopParam(3, "12_3");
  FA->RunInTransaction([&] {
    // The outer transaction's snapshot is taken here, before B commits number 6.
    EXPECT_EQ(FA->GetIntValue("SELECT MAX(cashID) FROM cash"), 5);
    SaveCash(*FB, b);
    // Still 5, because this transaction keeps reading its old snapshot. A number taken from such a
    // read would be 6 again and clash with B's entry; the draw below gives 7.
    EXPECT_EQ(FA->GetIntValue("SELECT MAX(cashID) FROM cash"), 5);
    EXPECT_EQ(FA->GetNewCashID(&a), 7);
    // This save draws once more and gets 7 again, since the draw above stored no entry.
    SaveCash(*FA, a);
  });
  EXPECT_EQ(b.ID(), 6);
  EXPECT_EQ(a.ID(), 7);
  EXPECT_EQ(Keys(), "CASH_12_3_6,CASH_12_3_7");
}

TEST_F(NumberDrawTest, TwoWorkstationsDrawingInsideOuterScopesGetConsecutiveNumbers) {
  TCashItem a, b;
  std::atomic<bool> bRead{false}, go{false};
  std::string failure;
  std::thread second([&] {
    try {
      FB->RunInTransaction([&] {
        FB->GetIntValue("SELECT COUNT(*) FROM cash");  // B's snapshot predates A's number
        bRead = true;
        while (!go) QThread::msleep(2);
        SaveCash(*FB, b);
      });
    } catch (const Exception& E) {
      failure = E.Message().toStdString();
    }
  });
  while (!bRead) QThread::msleep(2);
  FA->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    // The hook fires at other points too; only the moment after the draw matters.
    if (AEvent.Point != spAfterDraw) return;
    // A has its number and lock: B's save starts now and has to wait for the lock.
    go = true;
    // A is held here, before its insert, until B is seen waiting in GET_LOCK. B can then draw only
    // after A has committed 6, and gets 7 despite its older snapshot.
    EXPECT_TRUE(WaitUntilRunning(*FDatabase, FB->Connection()->ThreadID(), "GET_LOCK"));
  });
  FA->RunInTransaction([&] {
    FA->GetIntValue("SELECT COUNT(*) FROM cash");
    SaveCash(*FA, a);
  });
  second.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(a.ID(), 6);
  EXPECT_EQ(b.ID(), 7);
  EXPECT_EQ(Keys(), "CASH_12_3_6,CASH_12_3_7");
}

TEST_F(NumberDrawTest, AFailedSaveGivesItsNumberBackAndFreesTheLock) {
  TCashItem a;
  // The added statement fails after the insert with number 6 has run, so the batch fails as a
  // whole. The item must lose its number and key again, or it would look saved.
  EXPECT_THROW(SaveCash(*FA, a, ";INSERT INTO nowhere VALUES (1)"), EDatabaseError);
  EXPECT_EQ(a.ID(), 0);
  EXPECT_EQ(a.Key(), "");
  EXPECT_EQ(Keys(), "");
  EXPECT_EQ(FA->Connection()->ScopeDepth(), 0);
  // The lock is free for another workstation at once.
  TCashItem b;
  SaveCash(*FB, b);
  EXPECT_EQ(b.ID(), 6);
  // The same item can be saved again and draws a fresh number, 7, because b has taken 6 in the
  // meantime.
  SaveCash(*FA, a);
  EXPECT_EQ(a.ID(), 7);
}

}  // namespace
}  // namespace pelok
