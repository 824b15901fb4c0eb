// The synchronisation statements against the private server: the stamps, the rows read
// from them and the copy by primary key, between two databases of the one server.

#include "databases/sync/syncstorage.h"

#include <QByteArray>
#include <mutex>
#include <thread>

#include "databases/connection.h"
#include "databases/database.h"
#include "databases/sync/synccatalog.h"
#include "databases/sync/syncownerreads.h"
#include "databases/sync/syncpipe.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

const char* const SyncTestTable =
    "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), amount DOUBLE, picture BLOB, "
    "updateKey VARCHAR(50), updateTime DATETIME)";

class SyncStorageTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FOtherName = FDatabaseName + QStringLiteral("_c");
    FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                      "CHARACTER SET utf8mb4")
                           .arg(FOtherName));
    FOther = std::make_unique<TDatabase>(ServerConnection(FOtherName));
    ASSERT_TRUE(FOther->Connected());
    FDatabase->ExecSQL(QString::fromLatin1(SyncTestTable));
    FOther->ExecSQL(QString::fromLatin1(SyncTestTable));
  }
  void TearDown() override {
    if (FOther) FOther->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + FOtherName);
    FOther.reset();
    TDatabaseTest::TearDown();
  }
  static void Insert(TDatabase& ADatabase, int AID, const QString& AKey, const char* ATime,
                     const QString& AName = QStringLiteral("x")) {
    ADatabase.ExecSQL(
        QStringLiteral("INSERT INTO t VALUES(:ID,:NAME,1.25,:PICTURE,:KEY,:TIME)"),
        {{QStringLiteral("ID"), AID},
         {QStringLiteral("NAME"), AName},
         {QStringLiteral("PICTURE"), QByteArray("\x00\xff'\\", 4)},
         {QStringLiteral("KEY"), AKey},
         {QStringLiteral("TIME"), ATime ? QVariant(QString::fromLatin1(ATime)) : QVariant()}});
  }
  // The ids of the rows in the order read; the sizes of the blocks in ABlocks.
  static QStringList Ids(const TQueryResult& ARows) {
    QStringList result;
    for (int row = 0; row < ARows.RecordCount(); ++row)
      result << ARows.Text(row, ARows.FieldIndex(QStringLiteral("id")));
    return result;
  }
  static TSyncRowsEvent Collect(QStringList& AIds, QList<int>* ABlocks = nullptr) {
    return [&AIds, ABlocks](const TQueryResult& ARows) {
      AIds << Ids(ARows);
      if (ABlocks) ABlocks->append(ARows.RecordCount());
    };
  }
  TSyncCounts Write(const TQueryResult& ARows, QList<TSyncFailure>* AFailures = nullptr) {
    QList<TSyncFailure> failures;
    const TSyncCounts counts =
        SyncWriteRows(*FOther, SyncReadTable(*FOther, QStringLiteral("t")), ARows, failures);
    if (AFailures) *AFailures = failures;
    return counts;
  }
  static QString Dump(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|',id,name,amount,HEX(picture),"
                                 "updateKey,updateTime) ORDER BY id SEPARATOR ';') FROM t"))
        .toString();
  }

  QString FOtherName;
  std::unique_ptr<TDatabase> FOther;
};

TEST_F(SyncStorageTest, TheNewestWriteWinsAndEveryRowIsCountedAsWhatItBecame) {
  for (int id = 1; id <= 3; ++id)
    Insert(*FDatabase, id, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  const auto all = [&] { return FDatabase->Select(QStringLiteral("SELECT * FROM t")); };

  TSyncCounts counts = Write(all());
  EXPECT_EQ(counts.Inserted, 3);
  EXPECT_EQ(counts.Updated, 0);
  // Every value travels as it is: the stamps, the bytes, the number.
  EXPECT_EQ(Dump(*FOther), Dump(*FDatabase));

  // The same rows again change nothing and count nothing.
  counts = Write(all());
  EXPECT_EQ(counts.Written() + counts.Skipped + counts.Errors, 0);

  // One changed row among 601 new ones: more than one group, counted exactly.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE t SET name='y', updateTime='2024-05-02 11:00:00' WHERE id=2"));
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO t SELECT seq,'n',2.5,NULL,'1_1','2024-05-03 09:00:00' FROM seq_100_to_700"));
  counts = Write(all());
  EXPECT_EQ(counts.Inserted, 601);
  EXPECT_EQ(counts.Updated, 1);
  EXPECT_EQ(counts.Errors, 0);
  EXPECT_EQ(Dump(*FOther), Dump(*FDatabase));

  // Another site's newer writes stay: a later time, or the same time and a higher key. An
  // older one, or one of the same time and a lower key, is replaced; so is the site's own
  // write, whatever its time (its clock was set back since).
  struct TCase {
    int Id;
    const char* Key;
    const char* Time;
    bool Kept;
  };
  const TCase cases[] = {{1, "1_2", "2024-05-01 10:05:00", true},
                         {2, "1_2", "2024-05-02 11:00:00", true},
                         {3, "1_0", "2024-05-01 10:00:00", false},
                         {100, "1_2", "2024-05-03 08:59:59", false},
                         {101, "1_1", "2024-06-01 00:00:00", false}};
  for (const TCase& c : cases)
    FOther->ExecSQL(QStringLiteral("UPDATE t SET name='other', updateKey=:KEY, "
                                   "updateTime=:TIME WHERE id=:ID"),
                    {{QStringLiteral("KEY"), QString::fromLatin1(c.Key)},
                     {QStringLiteral("TIME"), QString::fromLatin1(c.Time)},
                     {QStringLiteral("ID"), c.Id}});
  counts = Write(all());
  EXPECT_EQ(counts.Inserted, 0);
  EXPECT_EQ(counts.Updated, 3);
  EXPECT_EQ(counts.Skipped, 2);
  for (const TCase& c : cases) {
    const QString name = FOther->GetStringValue(
        QStringLiteral("SELECT CONCAT(name,'|',updateKey) FROM t WHERE id=") +
        QString::number(c.Id));
    EXPECT_EQ(name.startsWith(QLatin1String("other|")), c.Kept)
        << c.Id << " " << name.toStdString();
    if (!c.Kept) {
      EXPECT_TRUE(name.endsWith(QLatin1String("|1_1"))) << c.Id;
    }
  }
}

// A first copy writes without reading the destination first and counts from the server's
// summary: against keys another site holds (newer kept, older or of a lower key replaced), a
// row the destination refuses (its group is written again in halves, down to single rows,
// which give no summary) and new rows over several groups, it counts and writes what the
// copy that reads first does.
TEST_F(SyncStorageTest, AFirstCopyCountsAndWritesAsTheCopyThatReadsFirst) {
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO t SELECT seq,IF(seq=4,'bad','n'),2.5,NULL,'1_1','2024-05-03 09:00:00' FROM "
      "seq_1_to_1200"));
  const TQueryResult rows = FDatabase->Select(QStringLiteral("SELECT * FROM t"));
  QString written;
  for (const bool fresh : {false, true}) {
    FOther->ExecSQL(QStringLiteral(
        "DROP TABLE t; CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), amount DOUBLE, "
        "picture BLOB, updateKey VARCHAR(50), updateTime DATETIME, CONSTRAINT no_bad CHECK "
        "(name<>'bad')); INSERT INTO t VALUES (1,'o',1,NULL,'1_2','2024-06-01 00:00:00'),"
        "(2,'o',1,NULL,'1_2','2024-05-01 00:00:00'),(3,'o',1,NULL,'1_0','2024-05-03 09:00:00'),"
        "(5,'o',1,NULL,'1_3','2024-05-03 09:00:00')"));
    QList<TSyncFailure> failures;
    const TSyncCounts counts = SyncWriteRows(*FOther, SyncReadTable(*FOther, QStringLiteral("t")),
                                             rows, failures, srSiteOwns, fresh);
    EXPECT_EQ(counts.Inserted, 1200 - 5) << fresh;
    EXPECT_EQ(counts.Updated, 2) << fresh;
    EXPECT_EQ(counts.Skipped, 2) << fresh;
    EXPECT_EQ(counts.Errors, 1) << fresh;
    ASSERT_EQ(failures.size(), 1) << fresh;
    EXPECT_EQ(failures[0].KeyText, QStringLiteral("id=4"));
    if (fresh)
      EXPECT_EQ(Dump(*FOther), written);
    else
      written = Dump(*FOther);
  }
  EXPECT_TRUE(written.startsWith(QStringLiteral("1|o|1|1_2|2024-06-01 00:00:00;2|n|2.5|1_1|")));
}

// The copy reads and writes at once: the writer gets every block in the order read, on a
// thread of its own, and what it hands back is folded in on the reading thread, in order; a
// write that fails stops the read, the blocks before it stay written and folded in (and so
// does what the failed one wrote), and its error is raised; so is the error of a read.
TEST_F(SyncStorageTest, ACopyThatReadsAndWritesAtOnceKeepsTheOrderAndStopsAtAnError) {
  const QString sql = QStringLiteral("SELECT seq FROM seq_1_to_1000");
  const auto read = [&](const QString& ASql) {
    return [this, ASql](const TSyncRowsEvent& AOnRows) {
      return FDatabase->SelectInBlocks(ASql, 10, AOnRows);
    };
  };
  const std::thread::id reader = std::this_thread::get_id();
  bool writerApart = true;
  bool foldHere = true;
  QStringList seen;
  // Each block's first row goes back as a failure's key, and its row count as inserted.
  const auto keep = [&](const TQueryResult& ARows, TSyncWritten& AWritten) {
    writerApart = writerApart && std::this_thread::get_id() != reader;
    for (int row = 0; row < ARows.RecordCount(); ++row) seen << ARows.Text(row, 0);
    AWritten.Counts.Inserted = ARows.RecordCount();
    if (ARows.RecordCount() > 0) AWritten.Failures.append({{}, ARows.Text(0, 0), QString()});
  };
  QStringList folded;
  int inserted = 0;
  const auto fold = [&](const TSyncWritten& AWritten) {
    foldHere = foldHere && std::this_thread::get_id() == reader;
    inserted += AWritten.Counts.Inserted;
    for (const TSyncFailure& failure : AWritten.Failures) folded << failure.KeyText;
  };
  EXPECT_EQ(SyncPipe(read(sql), keep, fold), 1000);
  QStringList all;
  QStringList firsts;
  for (int i = 1; i <= 1000; ++i) all << QString::number(i);
  for (int i = 1; i <= 1000; i += 10) firsts << QString::number(i);
  EXPECT_EQ(seen, all);
  EXPECT_EQ(folded, firsts);
  EXPECT_EQ(inserted, 1000);
  EXPECT_TRUE(writerApart);
  EXPECT_TRUE(foldHere);

  seen.clear();
  folded.clear();
  inserted = 0;
  int blocks = 0;
  EXPECT_THROW(SyncPipe(
                   read(sql),
                   [&](const TQueryResult& ARows, TSyncWritten& AWritten) {
                     if (++blocks == 5) {
                       AWritten.Failures.append({{}, QStringLiteral("cut"), QString()});
                       throw Exception(QStringLiteral("refused"));
                     }
                     keep(ARows, AWritten);
                   },
                   fold),
               Exception);
  EXPECT_EQ(seen, all.mid(0, 40));
  EXPECT_EQ(blocks, 5);
  EXPECT_EQ(inserted, 40);
  EXPECT_EQ(folded, firsts.mid(0, 4) + QStringList{QStringLiteral("cut")});

  seen.clear();
  EXPECT_THROW(
      SyncPipe(read(QStringLiteral("SELECT no_such_column FROM seq_1_to_1000")), keep, fold),
      EDatabaseError);
  EXPECT_TRUE(seen.isEmpty());
}

// A read that the copy stops (a write failed) ends at the server: the rows left are not all
// sent to be thrown away, and the connection goes on with the next statement.
TEST_F(SyncStorageTest, AReadTheCopyStopsIsNotSentToItsEnd) {
  const auto sent = [&] {
    return FDatabase->Select(QStringLiteral("SHOW SESSION STATUS LIKE 'Bytes_sent'"))
        .Text(0, 1)
        .toLongLong();
  };
  // About 100 MB of rows.
  const qint64 before = sent();
  EXPECT_THROW(
      SyncPipe(
          [&](const TSyncRowsEvent& AOnRows) {
            return FDatabase->SelectInBlocks(
                QStringLiteral("SELECT seq,REPEAT('x',100) FROM seq_1_to_1000000"), 2000, AOnRows);
          },
          [](const TQueryResult&, TSyncWritten&) { throw Exception(QStringLiteral("refused")); },
          [](const TSyncWritten&) {}),
      Exception);
  EXPECT_LT(sent() - before, 25 * 1000 * 1000);
  EXPECT_EQ(FDatabase->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM seq_1_to_10")), 10);
}

TEST_F(SyncStorageTest, ARowTheDestinationRefusesIsNamedTheOthersAreWrittenAndItFollowsLater) {
  for (int id = 1; id <= 7; ++id)
    Insert(*FDatabase, id, QStringLiteral("1_1"), "2024-05-01 10:00:00",
           id == 4 ? QStringLiteral("bad") : QStringLiteral("x"));
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t ADD CONSTRAINT no_bad CHECK (name<>'bad')"));
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  QList<TSyncFailure> failures;
  TSyncCounts counts = Write(FDatabase->Select(QStringLiteral("SELECT * FROM t")), &failures);
  EXPECT_EQ(counts.Inserted, 6);
  EXPECT_EQ(counts.Errors, 1);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].KeyText, QStringLiteral("id=4"));
  EXPECT_FALSE(failures[0].Reason.isEmpty());
  EXPECT_EQ(FOther->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM t")), 6);

  // Once the destination takes it, the row is read again by its key and written.
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t DROP CONSTRAINT no_bad"));
  const TQueryResult again = SyncReadKeyedRows(*FDatabase, table, QStringLiteral("1_1"), true,
                                               {failures[0].KeyValues, {QStringLiteral("99")}});
  EXPECT_EQ(Ids(again), QStringList({"4"}));
  EXPECT_TRUE(
      SyncReadKeyedRows(*FDatabase, table, QStringLiteral("1_1"), false, {failures[0].KeyValues})
          .IsEmpty());
  counts = Write(again);
  EXPECT_EQ(counts.Inserted, 1);
  EXPECT_EQ(Dump(*FOther), Dump(*FDatabase));
}

TEST_F(SyncStorageTest, ComparingBothSidesFindsEveryRowTheDestinationLacksOrHoldsOlder) {
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO t SELECT seq,'n',2.5,NULL,'1_1',"
                     "'2024-05-03 09:00:00' FROM seq_1_to_4500"));
  FOther->ExecSQL(
      QStringLiteral("INSERT INTO t SELECT seq,'n',2.5,NULL,'1_1',"
                     "'2024-05-03 09:00:00' FROM seq_1_to_4500 WHERE seq % 1000<>7"));
  // Another site's newer write stays; the site's own write of another time is replaced.
  FOther->ExecSQL(
      QStringLiteral("UPDATE t SET updateKey='1_2', updateTime='2024-06-01' "
                     "WHERE id=2100"));
  FOther->ExecSQL(QStringLiteral("UPDATE t SET updateTime='2024-06-01' WHERE id=3100"));
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  QStringList keys;
  const auto collect = [&](const QList<QStringList>& AKeys) {
    for (const QStringList& key : AKeys) keys << key.join(QLatin1Char(','));
  };
  EXPECT_EQ(SyncCompareRows(*FDatabase, *FOther, table, QStringLiteral("1_1"), true, collect), 6);
  EXPECT_EQ(keys, QStringList({"7", "1007", "2007", "3007", "3100", "4007"}));
  // The other sites' rows of the source: there are none.
  keys.clear();
  EXPECT_EQ(SyncCompareRows(*FDatabase, *FOther, table, QStringLiteral("1_1"), false, collect), 0);
}

// Changes that keep a range's count and a sum of its stamps: both rows of one save moved to
// a new common time (the lines of a slip, keys of one length), values changed without a new
// stamp, a value become NULL, an empty value and a NULL of neighbouring columns swapped (the
// same text when joined). Each is found row by row, in a table of many buckets.
TEST_F(SyncStorageTest, ComparingFindsEveryChangedRowWhateverTheChangesAddUpTo) {
  struct TCase {
    const char* Name;
    const char* Change;  // on the source
    QStringList Keys;
    const char* Before = "";  // on both sides, before the change
  };
  const TCase cases[] = {
      {"two rows of one save, a new time",
       "UPDATE t SET updateTime='2024-05-03 08:58:00' WHERE id IN(11001,11002)",
       {"11001", "11002"}},
      {"four rows of one save, a new time",
       "UPDATE t SET updateTime='2024-05-03 09:07:00' WHERE id BETWEEN 3001 AND 3004",
       {"3001", "3002", "3003", "3004"}},
      {"values changed, stamps kept",
       "UPDATE t SET amount=3.75 WHERE id IN(7,8); UPDATE t SET name='m' WHERE id=11500",
       {"7", "8", "11500"}},
      {"a value become NULL, stamps kept", "UPDATE t SET name=NULL WHERE id=10500", {"10500"}},
      {"an empty value and a NULL swapped, stamps kept",
       "UPDATE t SET name='', picture=NULL WHERE id=9",
       {"9"},
       "UPDATE t SET name=NULL, picture='' WHERE id=9"},
      {"a row the destination lacks",
       "INSERT INTO t VALUES(12001,'n',2.5,NULL,'1_1',NOW())",
       {"12001"}},
  };
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  for (const TCase& c : cases) {
    for (TDatabase* database : {FDatabase.get(), FOther.get()})
      database->ExecSQL(
          QStringLiteral("TRUNCATE t; INSERT INTO t SELECT seq,'n',2.5,IF(seq%2,'\\0',NULL),'1_1',"
                         "'2024-05-03 09:00:00' FROM seq_1_to_12000"));
    if (*c.Before)
      for (TDatabase* database : {FDatabase.get(), FOther.get()})
        database->ExecSQL(QString::fromLatin1(c.Before));
    FDatabase->ExecSQL(QString::fromLatin1(c.Change));
    QStringList keys;
    const qint64 found = SyncCompareRows(*FDatabase, *FOther, table, QStringLiteral("1_1"), true,
                                         [&](const QList<QStringList>& AKeys) {
                                           for (const QStringList& key : AKeys)
                                             keys << key.join(QLatin1Char(','));
                                         });
    EXPECT_EQ(keys, c.Keys) << c.Name;
    EXPECT_EQ(found, c.Keys.size()) << c.Name;
  }
}

// A large table is summed in parts (ranges of its key) at once on each side: a single changed
// row is found in whichever part it falls (the first row, rows about the middle, the last
// row), and equal sides hand over nothing.
TEST_F(SyncStorageTest, ComparingALargeTableFindsAChangeInEveryPart) {
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(
        QStringLiteral("INSERT INTO t SELECT seq,'n',2.5,NULL,'1_1','2024-05-03 09:00:00' FROM "
                       "seq_1_to_%1; ANALYZE TABLE t")
            .arg(SyncComparePartsRows + 10000));
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  // The sums the callers' own connections are sent: the first part of the cut table (bounded
  // above only), never a part beyond it (bounded below too), which goes to a link of its own.
  std::mutex seen;
  int firstParts = 0;
  int laterParts = 0;
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point != spBeforeStatement || !AEvent.Statement.contains("SUM(CAST(")) return;
      std::lock_guard<std::mutex> guard(seen);
      if (AEvent.Statement.contains(QStringLiteral("`id`>=")))
        ++laterParts;
      else if (AEvent.Statement.contains(QStringLiteral("`id`<")))
        ++firstParts;
    });
  const auto compare = [&]() {
    QStringList keys;
    SyncCompareRows(*FDatabase, *FOther, table, QStringLiteral("1_1"), true,
                    [&](const QList<QStringList>& AKeys) {
                      for (const QStringList& key : AKeys) keys << key.join(QLatin1Char(','));
                    });
    return keys;
  };
  EXPECT_EQ(compare(), QStringList());
  EXPECT_EQ(firstParts, 2);
  EXPECT_EQ(laterParts, 0);
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook(nullptr);
  const QString last = QString::number(SyncComparePartsRows + 10000);
  for (const QString& id :
       {QStringLiteral("1"), QStringLiteral("28000"), QStringLiteral("32000"), last}) {
    FDatabase->ExecSQL(QStringLiteral("UPDATE t SET amount=3.5 WHERE id=") + id);
    EXPECT_EQ(compare(), QStringList({id}));
    FDatabase->ExecSQL(QStringLiteral("UPDATE t SET amount=2.5 WHERE id=") + id);
  }
}

// A site's comparison reads what the site owns, not what the table holds: a site of 20 rows
// among 20,000 of another site on both sides (one row changed, one missing at the central,
// one overwritten there by a newer write of a third site) reads about its own rows on each
// side and finds what it should; and where no other site has rows, comparing theirs reads
// nothing. Before, each side read the whole table along its primary key.
TEST_F(SyncStorageTest, AComparisonReadsTheRowsOfItsOwnerNotTheWholeTable) {
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral(
        "ALTER TABLE t ADD KEY idx_sync(updateKey,updateTime); INSERT INTO t SELECT seq,'n',2.5,"
        "NULL,IF(seq<=20,'1_1','1_2'),'2024-05-03 09:00:00' FROM seq_1_to_20020; ANALYZE TABLE t"));
  FDatabase->ExecSQL(QStringLiteral("UPDATE t SET amount=3.5 WHERE id=3"));
  FOther->ExecSQL(
      QStringLiteral("DELETE FROM t WHERE id=7; UPDATE t SET amount=1, updateKey='1_3', "
                     "updateTime='2024-06-01' WHERE id=5"));
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  const auto rowsRead = [](TDatabase& ADatabase) {
    // SHOW reads no rows of its own.
    return ADatabase.Select(QStringLiteral("SHOW SESSION STATUS LIKE 'Rows_read'"))
        .Text(0, 1)
        .toLongLong();
  };
  const auto compare = [&](const QString& AUpdateKey, bool AOwn, qint64& ASourceRows,
                           qint64& ADestinationRows) {
    const qint64 source = rowsRead(*FDatabase);
    const qint64 destination = rowsRead(*FOther);
    QStringList keys;
    SyncCompareRows(*FDatabase, *FOther, table, AUpdateKey, AOwn,
                    [&](const QList<QStringList>& AKeys) {
                      for (const QStringList& key : AKeys) keys << key.join(QLatin1Char(','));
                    });
    ASourceRows = rowsRead(*FDatabase) - source;
    ADestinationRows = rowsRead(*FOther) - destination;
    return keys;
  };
  qint64 source = 0;
  qint64 destination = 0;
  EXPECT_EQ(compare(QStringLiteral("1_1"), true, source, destination), QStringList({"3", "7"}));
  EXPECT_LE(source, 3 * 20);
  EXPECT_LE(destination, 3 * 20);
  // Site 1_2 has the other sites' rows of the table: those of 1_1 (and 1_3) alone are read.
  compare(QStringLiteral("1_2"), false, source, destination);
  EXPECT_LE(source, 3 * 20);
  EXPECT_LE(destination, 3 * 20);
  // No other site's rows on either side: nothing is read.
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral("UPDATE t SET updateKey='1_2'; ANALYZE TABLE t"));
  EXPECT_EQ(compare(QStringLiteral("1_2"), false, source, destination), QStringList());
  EXPECT_LE(source, 2);
  EXPECT_LE(destination, 2);
}

TEST_F(SyncStorageTest, APlanWithARowidFilterIsReadAndComparedThroughItsFirstIndex) {
  // A new site's default rows carry no stamp: the server reads the few stamped rows through
  // one index and filters them by another ("range|filter", "idx_a|idx_b", "501 (12%)").
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral(
        "ALTER TABLE t ADD KEY idx_updateTime(updateTime), ADD KEY idx_updateKey(updateKey); "
        "INSERT INTO t SELECT seq,'n',2.5,NULL,IF(seq<=4500,'1_1','1_2'),"
        "IF(seq>4400,'2024-05-03 09:00:00',NULL) FROM seq_1_to_5000; ANALYZE TABLE t"));
  const QString others = QStringLiteral("updateTime IS NOT NULL AND updateKey<>'1_1'");
  const TQueryResult plan =
      FDatabase->SelectAll(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM t WHERE ") + others)
          .value(0);
  const QString type = plan.Text(0, plan.FieldIndex(QStringLiteral("type")));
  ASSERT_TRUE(type.endsWith("|filter"))
      << type.toStdString() << ": the server chose another plan; the case needs a rowid filter";
  const QList<TSyncSide> sides = SyncChooseSides(*FDatabase, {{QStringLiteral("t"), 5000}}, others);
  ASSERT_EQ(sides.size(), 1);
  EXPECT_TRUE(sides[0].Indexed);
  EXPECT_EQ(sides[0].From, QStringLiteral(" FROM `t` FORCE INDEX(`idx_updateKey`) WHERE "));
  EXPECT_EQ(sides[0].Rows, 501);

  // Every comparing path goes through the plan: the rows that differ are found both ways.
  FDatabase->ExecSQL(QStringLiteral("UPDATE t SET amount=3.5 WHERE id IN (4450,4900)"));
  const TSyncTable table = SyncReadTable(*FOther, QStringLiteral("t"));
  for (const bool own : {true, false}) {
    QStringList keys;
    SyncCompareRows(*FDatabase, *FOther, table, QStringLiteral("1_1"), own,
                    [&](const QList<QStringList>& AKeys) {
                      for (const QStringList& key : AKeys) keys << key.join(QLatin1Char(','));
                    });
    EXPECT_EQ(keys, QStringList({own ? "4450" : "4900"})) << own;
  }
}

TEST(SyncPlanRowTest, ReadsEveryShapeOfThePlanAndNothingItCannotRead) {
  struct TCase {
    const char* Type;
    const char* Key;
    const char* RowsText;
    bool Read;
    QStringList Indexes;
    qint64 Rows;
  };
  const TCase cases[] = {
      {"ref", "idx_sync", "12", true, {"idx_sync"}, 12},
      {"ref|filter", "idx_updateKey|idx_updateTime", "1 (8%)", true, {"idx_updateKey"}, 1},
      {"range|filter",
       "idx_updateTime|idx_updateKey",
       " 501 (12.5%) ",
       true,
       {"idx_updateTime"},
       501},
      {"index_merge",
       "idx_updateKey,idx_updateTime",
       "40",
       true,
       {"idx_updateKey", "idx_updateTime"},
       40},
      {"ALL", "", "5000", true, {}, 0},
      // "Impossible WHERE": no index and no rows.
      {"", "", "", true, {}, 0},
      {"range", "PRIMARY", "7", true, {"PRIMARY"}, 7},
      // What the server may say one day and this does not understand.
      {"ref", "idx a", "3", false, {}, 0},
      {"ref", "idx_a`) UNION (", "3", false, {}, 0},
      {"ref|filter", "idx_a", "3 (5%)", false, {}, 0},
      {"ref", "idx_a|idx_b", "3", false, {}, 0},
      {"ref", "idx_a", "about 3", false, {}, 0},
      {"ref", "idx_a", "", false, {}, 0},
      {"index_merge", "idx_a,", "3", false, {}, 0},
  };
  for (const TCase& c : cases) {
    const auto read = SyncReadPlanRow(QString::fromLatin1(c.Type), QString::fromLatin1(c.Key),
                                      QString::fromLatin1(c.RowsText));
    ASSERT_EQ(read.has_value(), c.Read) << c.Type << " " << c.Key << " " << c.RowsText;
    if (!read) continue;
    EXPECT_EQ(read->Indexes, c.Indexes) << c.Key;
    EXPECT_EQ(read->Rows, c.Rows) << c.RowsText;
  }
}

TEST_F(SyncStorageTest, RefusesADestinationWithoutTheTableOrAColumn) {
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  const TQueryResult rows = FDatabase->Select(QStringLiteral("SELECT * FROM t"));
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t DROP COLUMN picture"));
  try {
    Write(rows);
    FAIL() << "a column the destination lacks was dropped silently";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("picture"))) << E.what();
  }
  EXPECT_EQ(FOther->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM t")), 0);

  // A destination column the source lacks is left as it is.
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t ADD picture BLOB, ADD extra INT DEFAULT 7"));
  EXPECT_EQ(Write(rows).Inserted, 1);
  EXPECT_EQ(FOther->GetIntValue(QStringLiteral("SELECT extra FROM t")), 7);

  FOther->ExecSQL(QStringLiteral("DROP TABLE t"));
  EXPECT_THROW(Write(rows), EDatabaseError);
  // A table without a primary key or stamps cannot be copied by key.
  FOther->ExecSQL(
      QStringLiteral("CREATE TABLE t (id INT, updateKey VARCHAR(50), updateTime DATETIME)"));
  EXPECT_THROW(SyncReadTable(*FOther, QStringLiteral("t")), EDatabaseError);
  // A name that is no identifier never reaches a statement.
  EXPECT_THROW(SyncOwnStamp(*FOther, QStringLiteral("t;drop"), QStringLiteral("1_1")), Exception);
  EXPECT_THROW(SyncReadTable(*FOther, QStringLiteral("t;drop")), Exception);
}

TEST_F(SyncStorageTest, OwnRowsAreReadFromTheStampLessTheMarginInStampThenKeyOrder) {
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 09:58:59");
  Insert(*FDatabase, 3, QStringLiteral("1_1"), "2024-05-01 09:59:00");
  Insert(*FDatabase, 2, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  Insert(*FDatabase, 7, QStringLiteral("1_1"), "2024-05-01 09:59:00");
  Insert(*FDatabase, 4, QStringLiteral("1_1"), nullptr);
  Insert(*FDatabase, 5, QStringLiteral("1_2"), "2024-05-01 11:00:00");
  Insert(*FDatabase, 6, QStringLiteral("1_1'"), "2024-05-01 11:00:00");
  const TSyncTable table = SyncReadTable(*FDatabase, QStringLiteral("t"));

  EXPECT_EQ(SyncOwnStamp(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1")),
            EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  EXPECT_EQ(SyncOwnStamp(*FDatabase, QStringLiteral("t"), QStringLiteral("9_9")), 0);
  const TDateTime stamp = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  QStringList ids;
  SyncReadOwnRows(*FDatabase, table, QStringLiteral("1_1"), stamp, Collect(ids));
  EXPECT_EQ(ids, QStringList({"3", "7", "2"}));
  // From the zero stamp every stamped row of the key; a key with a quote is a value.
  ids.clear();
  SyncReadOwnRows(*FDatabase, table, QStringLiteral("1_1"), 0, Collect(ids));
  EXPECT_EQ(ids, QStringList({"1", "3", "7", "2"}));
  ids.clear();
  SyncReadOwnRows(*FDatabase, table, QStringLiteral("1_1'"), 0, Collect(ids));
  EXPECT_EQ(ids, QStringList({"6"}));

  // Many rows come in blocks, never all at once, in the same order.
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO t SELECT seq,'n',2.5,NULL,'1_2',"
                     "'2024-05-03 09:00:00' - INTERVAL seq SECOND "
                     "FROM seq_10_to_4509"));
  ids.clear();
  QList<int> blocks;
  SyncReadOwnRows(*FDatabase, table, QStringLiteral("1_2"), 0, Collect(ids, &blocks));
  EXPECT_EQ(blocks, QList<int>({2000, 2000, 501}));
  EXPECT_EQ(ids.mid(0, 2), QStringList({"5", "4509"}));
  EXPECT_EQ(ids.last(), QStringLiteral("10"));
}

TEST_F(SyncStorageTest, EachOtherSiteIsReadFromItsOwnStamp) {
  // This side holds rows of 1_2 up to 10:05 and none of 1_3.
  Insert(*FOther, 1, QStringLiteral("1_2"), "2024-05-01 10:05:00");
  Insert(*FOther, 2, QStringLiteral("1_1"), "2024-05-01 12:00:00");
  const auto stamps = SyncSiteStamps(*FOther, QStringLiteral("t"), QStringLiteral("1_1"));
  ASSERT_EQ(stamps.size(), 1);
  EXPECT_EQ(stamps[0].first, QStringLiteral("1_2"));
  EXPECT_EQ(stamps[0].second, EncodeDateTime(2024, 5, 1, 10, 5, 0, 0));

  Insert(*FDatabase, 10, QStringLiteral("1_2"), "2024-05-01 10:03:59");
  Insert(*FDatabase, 11, QStringLiteral("1_2"), "2024-05-01 10:04:00");
  Insert(*FDatabase, 12, QStringLiteral("1_3"), "2024-05-01 08:00:00");
  Insert(*FDatabase, 13, QStringLiteral("1_3"), nullptr);
  Insert(*FDatabase, 14, QStringLiteral("1_1"), "2024-05-01 13:00:00");
  const TSyncTable table = SyncReadTable(*FDatabase, QStringLiteral("t"));
  QStringList ids;
  SyncReadSiteRows(*FDatabase, table, QStringLiteral("1_1"), stamps, Collect(ids));
  EXPECT_EQ(ids, QStringList({"12", "11"}));
  // Without stamps every other site's stamped row.
  ids.clear();
  SyncReadSiteRows(*FDatabase, table, QStringLiteral("1_1"), {}, Collect(ids));
  EXPECT_EQ(ids, QStringList({"12", "10", "11"}));
}

// One statement on each side finds, for every table, the stamps and whether a read from
// them would give any row: exactly the tables whose reads are not empty.
TEST_F(SyncStorageTest, ChangesOfEveryTableAreFoundWithOneStatementOnEachSide) {
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral("CREATE TABLE u LIKE t; CREATE TABLE e LIKE t"));
  // t: this site's row within the margin of its stamp and one of site 1_2 the other side
  // lacks; u: nothing after the stamps but rows older than the margin; e: empty.
  Insert(*FOther, 1, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  Insert(*FDatabase, 2, QStringLiteral("1_2"), "2024-05-01 08:00:00");
  FOther->ExecSQL(QStringLiteral("INSERT INTO u SELECT * FROM t WHERE id=1"));
  FOther->ExecSQL(QStringLiteral("INSERT INTO u VALUES(2,'b',1,NULL,'1_2','2024-05-01 09:00:00')"));
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO u VALUES(5,'a',1,NULL,'1_1','2024-05-01 09:58:59'),"
                     "(6,'b',1,NULL,'1_2','2024-05-01 08:58:59'),(7,'c',1,NULL,'1_1',NULL)"));
  const QStringList tables{"t", "u", "e"};
  int statements = 0;
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) ++statements;
    });
  const TSyncChanges up = SyncFindChanges(*FDatabase, *FOther, tables, QStringLiteral("1_1"), true);
  EXPECT_EQ(statements, 2);
  EXPECT_EQ(up.Changed, QSet<QString>({"t"}));
  ASSERT_EQ(up.Stamps.value(QStringLiteral("u")).size(), 1);
  EXPECT_EQ(up.Stamps.value(QStringLiteral("u"))[0].second,
            EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  EXPECT_TRUE(up.Stamps.value(QStringLiteral("e")).isEmpty());
  // The other way the other sites' rows: t's row of 1_2 (a site the destination has none
  // of), none of u (older than 1_2's stamp less the margin).
  const TSyncChanges down =
      SyncFindChanges(*FDatabase, *FOther, tables, QStringLiteral("1_1"), false);
  EXPECT_EQ(down.Changed, QSet<QString>({"t"}));
  EXPECT_EQ(down.Stamps.value(QStringLiteral("u")),
            TSyncStamps({{QStringLiteral("1_2"), EncodeDateTime(2024, 5, 1, 9, 0, 0, 0)}}));
  EXPECT_TRUE(down.Stamps.value(QStringLiteral("t")).isEmpty());
  // The reads find rows exactly where changes were found.
  for (const QString& name : tables) {
    const TSyncTable table = SyncReadTable(*FDatabase, name);
    QStringList own;
    QStringList sites;
    const TSyncStamps stamps = up.Stamps.value(name);
    SyncReadOwnRows(*FDatabase, table, QStringLiteral("1_1"),
                    stamps.isEmpty() ? TDateTime(0) : stamps.first().second, Collect(own));
    SyncReadSiteRows(*FDatabase, table, QStringLiteral("1_1"), down.Stamps.value(name),
                     Collect(sites));
    EXPECT_EQ(!own.isEmpty(), up.Changed.contains(name)) << name.toStdString();
    EXPECT_EQ(!sites.isEmpty(), down.Changed.contains(name)) << name.toStdString();
  }
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook(nullptr);

  // A table missing on one side fails the statement: the tables are then read alone.
  FOther->ExecSQL(QStringLiteral("DROP TABLE e"));
  EXPECT_THROW(SyncFindChanges(*FDatabase, *FOther, tables, QStringLiteral("1_1"), true),
               EDatabaseError);
  EXPECT_THROW(SyncFindChanges(*FDatabase, *FOther, {"t;drop"}, QStringLiteral("1_1"), true),
               Exception);
}

// The tables of a pass are read with one statement on a side: columns in lower case, the
// primary key in its own order (not the columns'), the estimate of the rows; a table the side
// lacks is left out, and asking for it, or for one without a key or stamps, names the fault.
TEST_F(SyncStorageTest, ThePassesTablesAreReadWithOneStatement) {
  FDatabase->ExecSQL(QStringLiteral(
      "CREATE TABLE k (a INT, B VARCHAR(5), updateKey VARCHAR(50), updateTime DATETIME, "
      "PRIMARY KEY(B,a)); CREATE TABLE nokey (id INT, updateKey VARCHAR(50), updateTime "
      "DATETIME); CREATE TABLE nostamp (id INT PRIMARY KEY, updateKey VARCHAR(50))"));
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  int statements = 0;
  FDatabase->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  const TSyncCatalog catalog =
      SyncReadCatalog(*FDatabase, {"t", "K", "nokey", "nostamp", "absent"});
  FDatabase->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 1);
  EXPECT_EQ(QSet<QString>(catalog.Tables.keyBegin(), catalog.Tables.keyEnd()),
            QSet<QString>({"t", "k", "nokey", "nostamp"}));
  const TSyncTable k = SyncCatalogTable(catalog, QStringLiteral("K"));
  EXPECT_EQ(k.Name, QStringLiteral("K"));
  EXPECT_EQ(k.Key, QStringList({"B", "a"}));
  EXPECT_EQ(k.Columns, QSet<QString>({"a", "b", "updatekey", "updatetime"}));
  const TSyncTable t = SyncCatalogTable(catalog, QStringLiteral("t"));
  EXPECT_EQ(t.Key, QStringList({"id"}));
  EXPECT_EQ(t.Columns.size(), 6);
  EXPECT_TRUE(catalog.Rows.contains(QStringLiteral("t")));
  for (const char* name : {"absent", "nokey", "nostamp"})
    EXPECT_THROW(SyncCatalogTable(catalog, QString::fromLatin1(name)), EDatabaseError) << name;
  EXPECT_TRUE(SyncReadCatalog(*FOther, {"k"}).Tables.isEmpty());
  EXPECT_THROW(SyncReadCatalog(*FDatabase, {"t", "t') OR ('1'='1"}), Exception);
}

// The comparisons of a direction's tables are planned with one statement of each kind on a
// side, and the tables whose sums agree are found with one statement on a side for each group
// of tables: the tables found equal are exactly those in which a comparison of each alone
// hands over nothing (a source without rows of the owner included), whatever the changes add
// up to, with the rows spread over two groups of tables on connections of their own.
TEST_F(SyncStorageTest, ManyTablesAreComparedAtOnceAsEachWouldBeAlone) {
  struct TCase {
    const char* Table;
    const char* Both;         // on both sides first
    const char* Destination;  // then on the destination
    bool Equal;
  };
  const TCase cases[] = {
      {"same", "INSERT INTO same SELECT seq,'n',2.5,NULL,'1_1','2024-05-03' FROM seq_1_to_12000",
       "", true},
      {"changed",
       "INSERT INTO changed SELECT seq,'n',2.5,NULL,'1_1','2024-05-03' FROM seq_1_to_12000",
       "UPDATE changed SET amount=3 WHERE id=11999", false},
      {"lacking", "INSERT INTO lacking VALUES(1,'a',1,NULL,'1_1','2024-05-03')",
       "DELETE FROM lacking", false},
      {"swapped",
       "INSERT INTO swapped VALUES(1,'a',1,NULL,'1_1','2024-05-03'),(2,'b',1,NULL,'1_1',"
       "'2024-05-03')",
       "UPDATE swapped SET name=IF(id=1,'b','a')", false},
      {"other",
       "INSERT INTO other VALUES(1,'a',1,NULL,'1_1','2024-05-03'),(2,'b',1,NULL,'1_2',"
       "'2024-05-03')",
       "UPDATE other SET name='c' WHERE id=2", true},
      {"none", "", "INSERT INTO none VALUES(1,'a',1,NULL,'1_1','2024-05-03')", true},
      {"empty", "", "", true},
  };
  QStringList tables;
  for (const TCase& c : cases) {
    tables << QString::fromLatin1(c.Table);
    for (TDatabase* database : {FDatabase.get(), FOther.get()}) {
      database->ExecSQL(QStringLiteral("CREATE TABLE %1 LIKE t").arg(tables.last()));
      if (*c.Both) database->ExecSQL(QString::fromLatin1(c.Both));
    }
    if (*c.Destination) FOther->ExecSQL(QString::fromLatin1(c.Destination));
  }
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral("ANALYZE TABLE same, changed"));
  // A table the destination lacks is not planned; compared alone it names the fault.
  FDatabase->ExecSQL(QStringLiteral("CREATE TABLE gone LIKE t"));
  tables << QStringLiteral("gone");
  int statements = 0;
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) ++statements;
    });
  const QString key = QStringLiteral("1_1");
  const auto plans = SyncPlanComparisons(*FDatabase, SyncReadCatalog(*FDatabase, tables), *FOther,
                                         SyncReadCatalog(*FOther, tables), tables, key, true);
  const QSet<QString> equal = SyncEqualTables(*FDatabase, *FOther, plans, tables, key, true);
  // Catalog, plan and sums on each side, however many tables.
  EXPECT_EQ(statements, 6);
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->Connection()->SetStatementHook(nullptr);
  EXPECT_FALSE(plans.contains(QStringLiteral("gone")));
  EXPECT_EQ(plans.value(QStringLiteral("same")).Destination.Key, QStringList({"id"}));
  for (const TCase& c : cases) {
    const QString table = QString::fromLatin1(c.Table);
    qint64 handed = 0;
    SyncCompareRows(*FDatabase, *FOther, plans.value(table), key, true,
                    [&](const QList<QStringList>& AKeys) { handed += AKeys.size(); });
    EXPECT_EQ(equal.contains(table), c.Equal) << c.Table;
    EXPECT_EQ(handed == 0, c.Equal) << c.Table;
  }
  EXPECT_THROW(SyncCompareRows(*FDatabase, *FOther, SyncReadTable(*FDatabase, "gone"), key, true,
                               [](const QList<QStringList>&) {}),
               EDatabaseError);
}

// Shop entries written by the copy bring their customers' tag rows in line with their tags,
// where the destination keeps them.
TEST_F(SyncStorageTest, WrittenShopEntriesKeepTheirTagRows) {
  // The entries' copies a tag row carries, the kana standing for them all.
  const QString copies = QStringLiteral(
      "customerDeleted TINYINT NOT NULL DEFAULT 0, birthday DATE, codeNumber BIGINT, familyName "
      "VARCHAR(100), firstName VARCHAR(100), kanaFamilyName VARCHAR(100), kanaFirstName "
      "VARCHAR(100), sexuality TINYINT, customerType TINYINT, lastDate DATE, lastStaffKey "
      "VARCHAR(50),");
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral("CREATE TABLE customer_shop (customerKey VARCHAR(50) NOT "
                                     "NULL, shopKey VARCHAR(50) NOT NULL, tags TEXT, ") +
                      copies +
                      QStringLiteral("updateKey VARCHAR(50), updateTime DATETIME, PRIMARY KEY "
                                     "(customerKey, shopKey))"));
  FOther->ExecSQL(QStringLiteral("CREATE TABLE customer_shop_tag (shopKey VARCHAR(50) NOT NULL, "
                                 "tag VARCHAR(255) NOT NULL, customerKey VARCHAR(50) NOT NULL, ") +
                  copies +
                  QStringLiteral("PRIMARY KEY (shopKey, tag, customerKey), KEY idx_customerKey "
                                 "(customerKey))"));
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO customer_shop(customerKey,shopKey,tags,kanaFamilyName,updateKey,updateTime) "
      "VALUES ('C1','1_1','VIP;GOLD;[END]','あ','1_1',NOW()),('C2','1_1',';[END]','い','1_1',"
      "NOW()),('C2','1_2','VIP;[END]','い','1_1',NOW())"));
  const auto copy = [&] {
    QList<TSyncFailure> failures;
    SyncWriteRows(*FOther, SyncReadTable(*FOther, QStringLiteral("customer_shop")),
                  FDatabase->Select(QStringLiteral("SELECT * FROM customer_shop")), failures);
    return FOther
        ->GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|',shopKey,tag,customerKey,"
                                  "kanaFamilyName) "
                                  "ORDER BY shopKey,tag,customerKey SEPARATOR ';') FROM "
                                  "customer_shop_tag"))
        .toString();
  };
  EXPECT_EQ(copy(), "1_1|GOLD|C1|あ;1_1|VIP|C1|あ;1_2|VIP|C2|い");
  // Changed tags and a changed copy.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer_shop SET tags=IF(customerKey='C1','GOLD;[END]','NEW;[END]'),"
                     "kanaFamilyName=IF(customerKey='C1','か',kanaFamilyName)"));
  EXPECT_EQ(copy(), "1_1|GOLD|C1|か;1_1|NEW|C2|い;1_2|NEW|C2|い");
  // Entries without tags (NULL too) keep no row.
  FDatabase->ExecSQL(QStringLiteral(
      "UPDATE customer_shop SET tags=IF(shopKey='1_1',NULL,';[END]') WHERE customerKey='C2'"));
  EXPECT_EQ(copy(), "1_1|GOLD|C1|か");
}

// The floor of a pass is the server's clock in the session's time zone, the one that stamps
// the rows, wherever the workstation's clock stands.
TEST_F(SyncStorageTest, TheServersTimeIsTheOneThatStampsItsRows) {
  FDatabase->ExecSQL(QStringLiteral("SET time_zone='-11:00'"));
  const TDateTime before = SyncServerNow(*FDatabase);
  FDatabase->ExecSQL(QStringLiteral("INSERT INTO t(id,updateTime) VALUES(1,NOW())"));
  const TDateTime after = SyncServerNow(*FDatabase);
  const TDateTime stamp =
      FDatabase->Select(QStringLiteral("SELECT updateTime FROM t")).DateTime(0, 0);
  EXPECT_GT(before, 0);
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

}  // namespace
}  // namespace pelok
