// Saves whose link to the server drops in the middle, through a proxy that closes the link
// at a chosen statement or at its answer: what is stored afterwards is wholly what was there
// before or wholly what the save makes, row by row; the error the user sees is Japanese; and
// the save run again completes. Outside a transaction a change whose answer was lost is never
// applied twice.

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/databaseerrors.h"
#include "databases/stockhistorystorage.h"
#include "databases/sync/syncstorage.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/menus.h"
#include "lib/slips.h"
#include "lib/sqltext.h"
#include "lib/stocks.h"
#include "lib/timecards.h"
#include "tests/support/linkcutter.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::TLinkCutter;

bool IsJapanese(const QString& AText) {
  for (const QChar c : AText)
    if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
        (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF))
      return !AText.contains(QLatin1String("connection"), Qt::CaseInsensitive);
  return false;
}

// Where the last cut happened, for the trace of a failure.
std::string CutTrace(TLinkCutter& ACutter, TLinkCutter::TCutPoint APoint, int AIndex) {
  return QStringLiteral("%1 %2: %3")
      .arg(APoint == TLinkCutter::cpStatement ? "statement" : "answer")
      .arg(AIndex)
      .arg(ACutter.CutStatement().left(120))
      .toStdString();
}

// Each table's rows as sorted texts.
using TSnapshot = QMap<QString, QStringList>;

std::string Differences(const TSnapshot& AWas, const TSnapshot& AIs) {
  std::string text;
  for (auto it = AWas.begin(); it != AWas.end(); ++it) {
    const QStringList is = AIs.value(it.key());
    for (const QString& row : it.value())
      if (!is.contains(row))
        text += "  - " + it.key().toStdString() + ": " + row.toStdString() + "\n";
    for (const QString& row : is)
      if (!it.value().contains(row))
        text += "  + " + it.key().toStdString() + ": " + row.toStdString() + "\n";
  }
  return text;
}

class LinkCutTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    if (HasFatalFailure()) return;
    FCutter = std::make_unique<TLinkCutter>(ServerConnection(FDatabaseName).Port);
    ASSERT_GT(FCutter->Port(), 0);
    FCut = NewDatabaseThrough(FCutter->Port(), FCutAccount);
    ASSERT_TRUE(FCut->Connected()) << FCut->ConnectError().toStdString();
  }
  // Saves run again write the same times (visit times, log lines).
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 10, 12, 0, 0, 0)};
  void TearDown() override {
    FCut.reset();
    FCutter.reset();
    test::TStorageTest::TearDown();
  }

  QStringList Tables() {
    QStringList tables;
    const TQueryResult rows = FDatabase->Select(QStringLiteral("SHOW TABLES"));
    for (int row = 0; row < rows.RecordCount(); ++row) {
      const QString table = rows.Value(row, 0).toString();
      // The program's log of events is written after a save, not with it.
      if (!table.startsWith(QLatin1String("kept_")) && table != QLatin1String("log"))
        tables << table;
    }
    return tables;
  }

  // The rows without the stamps that a save run again writes anew: the times of the writes
  // and the numbers of auto-increment columns (a rolled-back insert uses one up).
  TSnapshot Snapshot(const QStringList& ATables) {
    TSnapshot snapshot;
    for (const QString& table : ATables) {
      QString& select = FSelects[table];
      if (select.isEmpty()) {
        const TQueryResult columns = FDatabase->Select(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                           "TABLE_SCHEMA=DATABASE() AND TABLE_NAME=:T AND EXTRA NOT LIKE "
                           "'%auto_increment%' AND COLUMN_NAME NOT IN ('updateTime',"
                           "'registerTime') ORDER BY ORDINAL_POSITION"),
            {{QStringLiteral("T"), table}});
        QStringList quoted;
        for (int row = 0; row < columns.RecordCount(); ++row)
          quoted
              << QStringLiteral("IFNULL(QUOTE(`%1`),'NULL')").arg(columns.Value(row, 0).toString());
        select = QStringLiteral("SELECT CONCAT_WS('|',%1) FROM `%2`").arg(quoted.join(','), table);
      }
      const TQueryResult rows = FDatabase->Select(select);
      QStringList texts;
      for (int row = 0; row < rows.RecordCount(); ++row) texts << rows.Value(row, 0).toString();
      texts.sort();
      snapshot.insert(table, texts);
    }
    return snapshot;
  }

  void Keep(const QStringList& ATables) {
    for (const QString& table : ATables)
      FDatabase->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS kept_%1; CREATE TABLE kept_%1 LIKE "
                                        "%1; INSERT INTO kept_%1 SELECT * FROM %1")
                             .arg(table));
  }
  void Restore(const QStringList& ATables) {
    for (const QString& table : ATables)
      FDatabase->ExecSQL(
          QStringLiteral("DELETE FROM %1; INSERT INTO %1 SELECT * FROM kept_%1").arg(table));
  }

  // Runs ASave through the proxy once whole, then again from the data before it, cut at
  // each of its statements and at the answer of each, and once more after every cut that
  // left the old data.
  void CutEverywhere(const std::function<void(TPelokDatabase&)>& ASave) {
    const QStringList all = Tables();
    const TSnapshot before = Snapshot(all);
    Keep(all);
    ASave(*FCut);
    const TSnapshot whole = Snapshot(all);
    QStringList changed;
    for (const QString& table : all)
      if (before.value(table) != whole.value(table)) changed << table;
    ASSERT_FALSE(changed.isEmpty()) << "the save changed nothing";
    Restore(changed);
    const TSnapshot old = Snapshot(changed);
    TSnapshot made;
    for (const QString& table : changed) made.insert(table, whole.value(table));
    int cuts = 0;
    for (const TLinkCutter::TCutPoint point : {TLinkCutter::cpStatement, TLinkCutter::cpAnswer}) {
      for (int index = 1;; ++index) {
        ASSERT_LT(index, 400) << "the save never ends";
        Restore(changed);
        FCutter->CutAt(index, point);
        std::optional<EDatabaseError> error;
        QString otherError;
        try {
          ASave(*FCut);
        } catch (const EDatabaseError& E) {
          error = E;
        } catch (const Exception& E) {
          otherError = E.Message();
        }
        const bool cut = FCutter->Cut();
        FCutter->Disarm();
        EXPECT_EQ(otherError, QString());
        if (!cut) {
          EXPECT_FALSE(error) << error->Message().toStdString();
          break;
        }
        ++cuts;
        SCOPED_TRACE(CutTrace(*FCutter, point, index));
        const TSnapshot after = Snapshot(changed);
        if (!error) {
          EXPECT_TRUE(after == made) << Differences(made, after);
          continue;
        }
        EXPECT_TRUE(IsJapanese(error->Message())) << error->Message().toStdString();
        EXPECT_TRUE(error->Kind() == dekLostLink || error->Kind() == dekCommitUnknown)
            << error->Kind();
        // A save that may be stored is never called failed: the user would enter it again.
        if (error->Kind() == dekCommitUnknown) {
          EXPECT_FALSE(error->Message().contains(QStringLiteral("失敗")))
              << error->Message().toStdString();
        }
        if (after == made && after != old) {
          // Only a COMMIT whose answer was lost may have stored the save.
          EXPECT_EQ(error->Kind(), dekCommitUnknown);
          continue;
        }
        EXPECT_TRUE(after == old) << Differences(old, after);
        try {
          ASave(*FCut);
        } catch (const Exception& E) {
          ADD_FAILURE() << "run again: " << E.Message().toStdString();
        }
        const TSnapshot again = Snapshot(changed);
        EXPECT_TRUE(again == made) << Differences(made, again);
      }
    }
    EXPECT_GT(cuts, 2);
  }

  // A paid technical visit of the customer with one service and one line.
  static std::unique_ptr<TSlip> Visit() {
    auto slip = std::make_unique<TSlip>();
    slip->SetShopID(3);
    slip->SetDate(EncodeDate(2024, 5, 10));
    slip->SetStatus(ssPaid);
    slip->Customer().SetKey("CUSTOMER_12_3_1");
    slip->SetStaffKey("STAFF_12_1");
    slip->SetSlipTypes(TSlipTypes{stValid, stTech});
    slip->SetTechCount(1);
    slip->SetTotalSales(TPrice(1000, 100, 1100));
    slip->SetTechSales(TPrice(1000, 100, 1100));
    auto* service = new TSlipService();
    service->SetKey("SERVICE_12_1");
    service->SetStaffKey("STAFF_12_1");
    slip->Services().Add(service);
    auto* item = new TSlipItem(slip.get());
    item->SetKey("MENU_12_1");
    item->SetServiceKey("SERVICE_12_1");
    item->SetCount(1);
    item->SetKind(mkItem);
    item->SetManageStock(true);
    item->SetSales(TPrice(1000, 100, 1100));
    item->StaffKeys().Add("STAFF_12_1=1");
    slip->Items().Add(item);
    slip->SetCashPayment(1100);
    return slip;
  }

  // A visit whose amounts tell its rows from those of other saves.
  static std::unique_ptr<TSlip> MarkedVisit() {
    auto slip = Visit();
    slip->SetTotalSales(TPrice(7070, 707, 7777));
    slip->SetTechSales(TPrice(7070, 707, 7777));
    slip->SetCashPayment(7777);
    return slip;
  }

  TAccount FCutAccount;
  std::unique_ptr<TLinkCutter> FCutter;
  std::unique_ptr<TPelokDatabase> FCut;  // through the proxy
  QHash<QString, QString> FSelects;
};

TEST_F(LinkCutTest, TwoInsertsOfATransaction) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  CutEverywhere([](TPelokDatabase& ADb) {
    ADb.RunInTransaction([&] {
      ADb.ExecSQL("INSERT INTO t VALUES (11)");
      ADb.ExecSQL("INSERT INTO t VALUES (12)");
    });
  });
}

TEST_F(LinkCutTest, SlipSave) {
  CutEverywhere([](TPelokDatabase& ADb) { ADb.SaveSlip(*Visit(), true); });
}

TEST_F(LinkCutTest, SlipDeletion) {
  FDb->SaveSlip(*Visit(), true);
  CutEverywhere([](TPelokDatabase& ADb) { ADb.SetSlipDeleted("12_3_1", true, true); });
}

TEST_F(LinkCutTest, CashSave) {
  CutEverywhere([](TPelokDatabase& ADb) {
    auto item = std::make_unique<TCashItem>(ckElseIn);
    item->ApplyShopParam(3, "12_3");
    item->SetDate(EncodeDate(2024, 5, 10));
    item->SetTime(THMTime(9, 5));
    item->SetPriceValue(1100);
    ADb.SaveCashItem(*item);
  });
}

TEST_F(LinkCutTest, TimeCardSave) {
  CutEverywhere([](TPelokDatabase& ADb) {
    TLegacyTimeCard card;
    card.SetStaffKey("STAFF_12_1");
    card.SetShopID(3);
    card.SetShopKey("12_3");
    card.SetDate(EncodeDate(2024, 5, 10));
    card.TimeRanges().AddFromStrings("0900-1800", card.ShopKey());
    card.SetStatus(tcLeave);
    ADb.SaveTimeCard(card, true);
  });
}

TEST_F(LinkCutTest, StockMoveToAnotherShop) {
  CutEverywhere([](TPelokDatabase& ADb) {
    TStockAdjustment stock(-1);
    stock.ApplyShopKey("12_3");
    stock.SetDate(EncodeDate(2025, 6, 10));
    stock.SetReason(srMove);
    stock.SetRelativeKind(srShop);
    stock.SetRelativeKey("12_4");
    auto line = std::make_unique<TStockItem>();
    line->SetKey("A1");
    line->SetCount(5);
    stock.Items().Add(std::move(line));
    SaveStockMovement(ADb, stock);
  });
}

TEST_F(LinkCutTest, CustomerSummaryRebuild) {
  FDb->SaveSlip(*Visit(), true);
  FDatabase->ExecSQL("UPDATE slip SET totalSalesWithTax=2200, date='2024-05-12'");
  CutEverywhere([](TPelokDatabase& ADb) { ADb.UpdateCustomerSummary("CUSTOMER_12_3_1"); });
}

TEST_F(LinkCutTest, MenuTaxTypeChange) {
  FDatabase->ExecSQL(
      "INSERT INTO menu(companyID,menuID,menuKey,name,kind,taxType,deleted) VALUES "
      "(12,1,'MENU_12_1','A',0,2,0),(12,2,'MENU_12_2','B',1,2,0)");
  TSaleMenu course(mkCourse);
  course.SetName("コース");
  course.SetCategoryKey("CATEGORY_12_1");
  course.SetTaxType(ttInclude);
  FDb->SaveSaleMenu(&course);
  CutEverywhere([](TPelokDatabase& ADb) { ADb.ChangeMenuTaxType(ttExclude); });
}

// A group of the synchronisation's writer: the stamps read and locked, the rows, the
// customers' tags.
TEST_F(LinkCutTest, SyncGroup) {
  FDatabase->ExecSQL(
      "INSERT INTO customer_shop(customerKey,shopKey,tags,updateKey,updateTime) VALUES "
      "('C1','12_3','VIP;[END]','12_9','2024-01-01'),('C2','12_3',';[END]','12_9','2024-01-01');"
      "INSERT INTO customer_shop_tag(shopKey,tag,customerKey) VALUES ('12_3','VIP','C1');"
      "CREATE TABLE source_shop LIKE customer_shop;"
      "INSERT INTO source_shop(customerKey,shopKey,tags,updateKey,updateTime) VALUES "
      "('C1','12_3','GOLD;[END]','12_9','2024-02-01'),('C2','12_3','VIP;[END]','12_9',"
      "'2024-02-01'),('C3','12_3','NEW;[END]','12_9','2024-02-01')");
  const TQueryResult rows = FDatabase->Select("SELECT * FROM source_shop");
  CutEverywhere([&](TPelokDatabase& ADb) {
    QList<TSyncFailure> failures;
    SyncWriteRows(ADb, SyncReadTable(ADb, "customer_shop"), rows, failures);
    EXPECT_TRUE(failures.isEmpty());
  });
}

// Outside a transaction: a change whose answer was lost may have run and is never sent
// again; a read is.
TEST_F(LinkCutTest, AnUpdateWhoseAnswerIsLostIsAppliedAtMostOnce) {
  FDatabase->ExecSQL("CREATE TABLE c (n INT) ENGINE=InnoDB; INSERT INTO c VALUES (0)");
  for (const TLinkCutter::TCutPoint point : {TLinkCutter::cpAnswer, TLinkCutter::cpStatement}) {
    FDatabase->ExecSQL("UPDATE c SET n=0");
    // The link made again first, so that the statement is the first the proxy counts.
    FCut->GetIntValue("SELECT 0");
    FCutter->CutAt(1, point);
    try {
      FCut->ExecSQL("UPDATE c SET n=n+1");
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Kind(), dekLostLink);
      EXPECT_TRUE(IsJapanese(E.Message())) << E.Message().toStdString();
    }
    EXPECT_TRUE(FCutter->Cut());
    EXPECT_EQ(Int("SELECT n FROM c"), point == TLinkCutter::cpAnswer ? 1 : 0);
    FCut->GetIntValue("SELECT 0");
    FCutter->CutAt(1, point);
    EXPECT_EQ(FCut->GetIntValue("SELECT n+1 FROM c"), point == TLinkCutter::cpAnswer ? 2 : 1);
    EXPECT_TRUE(FCutter->Cut());
  }
}

// The server ends a session after a packet error (a statement larger than it allows), and
// its close may reach this side only after the next statement was sent: every kind of
// statement after such an error goes on a new session.
TEST_F(LinkCutTest, APacketErrorEndsTheSession) {
  FDatabase->ExecSQL("CREATE TABLE t (v INT) ENGINE=InnoDB");
  TConnection& link = *FCut->Connection();
  const std::vector<std::function<void()>> kinds = {
      [&] { link.Exec("INSERT INTO t VALUES (1)"); },
      [&] { EXPECT_EQ(link.Query("SELECT 2").Int(0, 0), 2); },
      [&] {
        EXPECT_EQ(link.QueryBound("SELECT :V", {{"V", "3"}}).Value(0, 0).toString(), "3");
      },
      [&] {
        EXPECT_EQ(link.ExecPositional("INSERT INTO t VALUES (?)", {{"4", false, false}}), 1);
      },
  };
  for (size_t failing = 0; failing < kinds.size(); ++failing) {
    for (size_t next = 0; next < kinds.size(); ++next) {
      SCOPED_TRACE(failing * 10 + next);
      FCut->GetIntValue("SELECT 0");
      kinds[next]();
      FCutter->CutAt(1, TLinkCutter::cpRefuse, 1153);
      // A read may go again on a new session; the rest fail.
      try {
        kinds[failing]();
      } catch (const EDatabaseError&) {
      }
      EXPECT_TRUE(FCutter->Cut());
      try {
        kinds[next]();
      } catch (const Exception& E) {
        ADD_FAILURE() << E.what();
      }
    }
  }
}

// A body that catches the lost link and goes on: nothing more of the scope is sent, and
// its end raises instead of committing.
TEST_F(LinkCutTest, AScopeWhoseLinkWasLostSendsNothingMore) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  FCutter->CutAt(3, TLinkCutter::cpAnswer);
  try {
    FCut->RunInTransaction([&] {
      FCut->ExecSQL("INSERT INTO t VALUES (1)");
      EXPECT_THROW(FCut->ExecSQL("INSERT INTO t VALUES (2)"), EDatabaseError);
      EXPECT_THROW(FCut->ExecSQL("INSERT INTO t VALUES (3)"), EDatabaseError);
      EXPECT_THROW(FCut->Select("SELECT 1", {}), EDatabaseError);
    });
    ADD_FAILURE() << "the scope ended without an error";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Kind(), dekLostLink);
    EXPECT_TRUE(IsJapanese(E.Message())) << E.Message().toStdString();
  }
  EXPECT_EQ(Int("SELECT COUNT(*) FROM t"), 0);
  // The next statement after the scope makes the link again.
  FCut->ExecSQL("INSERT INTO t VALUES (4)");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM t"), 1);
}

// A link that goes silent after the save's number locks (nothing forwarded, nothing closed,
// as behind a router that drops the traffic) holds nobody up for long: the stalled save ends
// with the lost-link message once the watch finds the server unreachable (its first look
// after 10 s, the second link's connect timeout of 10 s), nothing of it is stored, and the
// server ends the session idle in its transaction, so that another workstation saving slips
// of the shop meanwhile succeeds again.
TEST_F(LinkCutTest, ASilentLinkEndsTheSaveAndFreesTheShopsNumbers) {
  using TClock = std::chrono::steady_clock;
  // The idle bound is shortened from two minutes here so that the test need not wait that
  // long; the bound a session gets is checked in silentlink_test.cpp.
  FCut->ExecSQL("SET SESSION idle_transaction_timeout = 5");
  std::atomic<bool> silent{false};
  FCut->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spAfterStatement && AEvent.Statement.contains("GET_LOCK(") && !silent) {
      FCutter->CutAt(1, TLinkCutter::cpSilence);
      silent = true;
    }
  });
  std::optional<EDatabaseError> stalledError;
  QString otherError;
  TClock::time_point stalledEnd;
  std::promise<void> ended;
  std::thread stalled([&] {
    auto slip = MarkedVisit();
    try {
      FCut->SaveSlip(*slip, true);
    } catch (const EDatabaseError& E) {
      stalledError = E;
    } catch (const Exception& E) {
      otherError = E.Message();
    }
    stalledEnd = TClock::now();
    ended.set_value();
  });
  const TClock::time_point start = TClock::now();
  while (!silent && TClock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const TClock::time_point since = TClock::now();
  // The other workstation saves a slip of the shop every two seconds until one is stored.
  std::optional<TClock::time_point> saved;
  while (silent && !saved && TClock::now() - since < std::chrono::seconds(60)) {
    try {
      FDb->SaveSlip(*Visit(), true);
      saved = TClock::now();
    } catch (const Exception&) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
  }
  // A save that still waits is ended by closing the proxy's links.
  if (ended.get_future().wait_until(since + std::chrono::seconds(60)) !=
      std::future_status::ready) {
    ADD_FAILURE() << "the stalled save still waited after 60 s";
    FCutter.reset();
  }
  stalled.join();
  FCut->Connection()->SetStatementHook(nullptr);
  ASSERT_TRUE(silent) << "the save took no number lock";
  const auto seconds = [&](TClock::time_point AEnd) {
    return std::chrono::duration<double>(AEnd - since).count();
  };
  ASSERT_TRUE(stalledError) << otherError.toStdString();
  EXPECT_EQ(stalledError->Kind(), dekLostLink);
  EXPECT_TRUE(IsJapanese(stalledError->Message())) << stalledError->Message().toStdString();
  RecordProperty("stalled_save_ended_s",
                 QString::number(seconds(stalledEnd), 'f', 1).toStdString());
  EXPECT_LT(seconds(stalledEnd), 35) << "the stalled save ended late";
  ASSERT_TRUE(saved) << "the other workstation never saved";
  RecordProperty("other_save_stored_s", QString::number(seconds(*saved), 'f', 1).toStdString());
  EXPECT_LT(seconds(*saved), 20) << "the other workstation saved late";
  // Nothing of the stalled save is stored.
  const TSnapshot now = Snapshot(Tables());
  for (auto it = now.begin(); it != now.end(); ++it)
    for (const QString& row : it.value())
      EXPECT_FALSE(row.contains("7777")) << it.key().toStdString() << ": " << row.toStdString();
  EXPECT_GE(Int("SELECT COUNT(*) FROM slip WHERE totalSalesWithTax=1100"), 1);
}

// The names of the named locks a statement asks for.
QStringList LocksAskedFor(const QString& AStatement) {
  static const QRegularExpression ask(QStringLiteral("GET_LOCK\\('([^']+)'"));
  QStringList names;
  for (const QRegularExpressionMatch& match : ask.globalMatch(AStatement))
    names << match.captured(1);
  return names;
}

// A server too busy to answer the watch's question within its first bound is no silent link:
// a save that waits on the server meanwhile (another workstation holds the shop's slip
// numbers for a while) is stored, without the lost-link message. The proxy holds every answer
// to the question back longer than that bound (delayed, never dropped).
TEST_F(LinkCutTest, ASlowAnswerToTheWatchNeverEndsASave) {
  FCutter->DelayAnswers("PROCESSLIST", 15000);
  const auto holder = Connect();
  std::thread release;
  FCut->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    const QStringList locks = LocksAskedFor(AEvent.Statement);
    if (AEvent.Point != spBeforeStatement || locks.isEmpty() || release.joinable()) return;
    // Held for longer than the old watch took to give up (its first look after 10 s, then
    // 10 s for the answer), shorter than the save waits for its numbers (30 s).
    for (const QString& lock : locks) ASSERT_TRUE(holder->GetLock(lock, 5));
    release = std::thread([&, locks] {
      std::this_thread::sleep_for(std::chrono::seconds(24));
      for (const QString& lock : locks) holder->ReleaseLock(lock);
    });
  });
  auto slip = MarkedVisit();
  QString error;
  try {
    FCut->SaveSlip(*slip, true);
  } catch (const Exception& E) {
    error = E.Message();
  }
  FCut->Connection()->SetStatementHook(nullptr);
  ASSERT_TRUE(release.joinable()) << "the save took no number lock";
  release.join();
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_GE(FCutter->DelayedStatements(), 1) << "the watch never asked";
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE totalSalesWithTax=7777"), 1);
}

// A save whose link goes silent right after its COMMIT went through holds its number locks
// only until the server ends the idle session, as it would inside the transaction: the
// statement that releases them never arrives. The session's bound is shortened from two
// minutes here so that the test need not wait that long.
TEST_F(LinkCutTest, TheNumbersOfASaveSilentAfterItsCommitAreFreedByTheServer) {
  using TClock = std::chrono::steady_clock;
  FCut->ExecSQL("SET SESSION idle_transaction_timeout = 3");
  QStringList locks;
  FCut->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("GET_LOCK("))
      locks << LocksAskedFor(AEvent.Statement);
    // The COMMIT is answered; the statement after it never reaches the server.
    if (AEvent.Point == spBeforeCommit && AEvent.Statement == "COMMIT")
      FCutter->CutAt(2, TLinkCutter::cpSilence);
  });
  const auto held = [&] {
    int count = 0;
    for (const QString& lock : locks)
      if (!FDatabase->GetValue("SELECT IS_USED_LOCK(" + QuoteSqlText(lock) + ")").isNull()) ++count;
    return count;
  };
  // Watched from a thread of its own: the save reports its cash to the main thread.
  bool cut = false;
  int stillHeld = -1;
  std::thread watcher([&] {
    const TClock::time_point start = TClock::now();
    while (!FCutter->Cut() && TClock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cut = FCutter->Cut();
    // Well past the session's bound of 3 s, far short of the server's own wait_timeout.
    const TClock::time_point since = TClock::now();
    while (cut && held() > 0 && TClock::now() - since < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stillHeld = held();
    // The stalled release ends with the proxy's links.
    FCutter.reset();
  });
  auto slip = MarkedVisit();
  try {
    FCut->SaveSlip(*slip, true);
  } catch (const Exception&) {
    // The release's answer is lost with the link; the save was committed before.
  }
  watcher.join();
  FCut->Connection()->SetStatementHook(nullptr);
  ASSERT_TRUE(cut) << "the save never committed";
  ASSERT_FALSE(locks.isEmpty()) << "the save took no number lock";
  EXPECT_EQ(stillHeld, 0) << "the number locks outlived the session's idle bound";
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE totalSalesWithTax=7777"), 1);
}

// A statement the server works on for longer than the watch waits before it looks (a total
// over years, a backup) is waited for: the server shows its session at work.
TEST_F(LinkCutTest, AStatementLongerThanTheWatchsFirstLookCompletes) {
  EXPECT_EQ(FCut->GetIntValue("SELECT SLEEP(17) + 3"), 3);
}

// The server refuses the COMMIT on a link that stays: the transaction is rolled back and
// the scope's named locks are released all the same.
TEST_F(LinkCutTest, ARefusedCommitReleasesTheScopesLocks) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  FCut->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeCommit) FCutter->CutAt(1, TLinkCutter::cpRefuse);
  });
  EXPECT_THROW(FCut->RunInTransaction([&] {
    ASSERT_TRUE(FCut->GetLock("pelok_cut_test", 5));
    FCut->ExecSQL("INSERT INTO t VALUES (1)");
  }),
               EDatabaseError);
  FCut->Connection()->SetStatementHook(nullptr);
  EXPECT_TRUE(FCutter->Cut());
  EXPECT_EQ(FCutter->CutStatement(), "COMMIT");
  EXPECT_TRUE(FDatabase->GetValue("SELECT IS_USED_LOCK('pelok_cut_test')").isNull());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM t"), 0);
  FCut->RunInTransaction([&] { FCut->ExecSQL("INSERT INTO t VALUES (1)"); });
  EXPECT_EQ(Int("SELECT COUNT(*) FROM t"), 1);
}

// The upgrade's run-once correction (the shift masters' times halved) and its log row, the
// mark that it ran, commit together: wherever the link drops, the times are halved once,
// and the next start completes the step without halving them again.
class UpgradeCutTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FSystemName = FDatabaseName + "_sys";
    SetSystemDatabaseName(FSystemName);
    TStringList params;
    ServerParams(params, FDatabaseName);
    CreateDatabases(TConnectionParams::FromList(params), FDatabaseName);
    FCutter = std::make_unique<TLinkCutter>(ServerConnection(FDatabaseName).Port);
    ASSERT_GT(FCutter->Port(), 0);
    SetUpAccount(1, 2, "1_2");
    FAccount.DBParams().SetValues(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    FAccount.DBParams().SetValues(QStringLiteral("Port"), QString::number(FCutter->Port()));
  }
  void TearDown() override {
    FCutter.reset();
    if (FDatabase && FDatabase->Connected())
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FSystemName);
    test::TDatabaseTest::TearDown();
  }
  std::unique_ptr<TPelokDatabase> Open() {
    auto db = std::make_unique<TPelokDatabase>(&FAccount, false);
    EXPECT_TRUE(db->Connected()) << db->ConnectError().toStdString();
    db->SetCardFileName(QStringLiteral("/nonexistent/card.txt"));
    db->Initialize();
    return db;
  }
  QString State() {
    return FDatabase
        ->GetValue(QString::fromUtf8(
            "SELECT CONCAT((SELECT GROUP_CONCAT(param1 ORDER BY masterKey) FROM master WHERE "
            "masterType='SHIFT'),'/',(SELECT COUNT(*) FROM log WHERE "
            "message='勤務詳細マスタのデータ調整を行いました'))"))
        .toString();
  }

  QString FSystemName;
  std::unique_ptr<TLinkCutter> FCutter;
};

TEST_F(UpgradeCutTest, TheShiftTimesAreHalvedOnceWhereverTheLinkDrops) {
  const auto reset = [&] {
    FDatabase->ExecSQL(QString::fromUtf8(
        "DROP TABLE IF EXISTS workshop, workshop_detail; DELETE FROM master; "
        "DELETE FROM log WHERE message='勤務詳細マスタのデータ調整を行いました'; "
        "INSERT INTO master(companyID,masterType,masterID,masterKey,param1) VALUES "
        "(1,'SHIFT',1,'SHIFT_1_1','0'),(1,'SHIFT',2,'SHIFT_1_2','9')"));
  };
  // The step's statements: from its first table on (the probes before it are reads).
  reset();
  {
    auto db = Open();
    FCutter->CutAt(100000, TLinkCutter::cpStatement);
    db->CheckUpgrade();
  }
  const QStringList statements = FCutter->Statements();
  FCutter->Disarm();
  int first = 0;
  while (first < statements.size() &&
         !statements[first].contains(QLatin1String("CREATE TABLE workshop_detail")))
    ++first;
  int last = first;
  while (last < statements.size() &&
         !statements[last].contains(QLatin1String("CREATE TABLE workshop (")))
    ++last;
  ++first;
  ++last;
  ASSERT_LE(last, statements.size()) << statements.join('\n').toStdString();
  int cuts = 0;
  for (const TLinkCutter::TCutPoint point : {TLinkCutter::cpStatement, TLinkCutter::cpAnswer}) {
    // The step's statements, up to its last table.
    for (int index = first; index <= last; ++index) {
      reset();
      QString error;
      {
        auto db = Open();
        FCutter->CutAt(index, point);
        try {
          db->CheckUpgrade();
        } catch (const Exception& E) {
          error = E.Message();
        }
      }
      EXPECT_TRUE(FCutter->Cut());
      FCutter->Disarm();
      ++cuts;
      SCOPED_TRACE(CutTrace(*FCutter, point, index));
      const QString state = State();
      EXPECT_TRUE(state == "0,9/0" || state == "1,4/1") << state.toStdString();
      if (!error.isEmpty()) {
        EXPECT_TRUE(IsJapanese(error)) << error.toStdString();
      }
      Open()->CheckUpgrade();
      EXPECT_EQ(State(), "1,4/1");
      EXPECT_TRUE(FDatabase->GetIntValue("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                         "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='workshop'") == 1);
    }
  }
  EXPECT_GT(cuts, 2);
}

}  // namespace
}  // namespace pelok
