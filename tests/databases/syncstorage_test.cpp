// The synchronisation statements against the private server: the stamps, the rows read
// from them and the copy by primary key, between two databases of the one server.

#include "databases/syncstorage.h"

#include <QByteArray>

#include "databases/database.h"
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
  static QStringList Ids(const TQueryResult& ARows) {
    QStringList result;
    for (int row = 0; row < ARows.RecordCount(); ++row)
      result << ARows.Text(row, ARows.FieldIndex(QStringLiteral("id")));
    result.sort();
    return result;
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

TEST_F(SyncStorageTest, WritesByKeyCountingOnlyRowsThatChangeAndKeepsTheStamps) {
  for (int id = 1; id <= 3; ++id)
    Insert(*FDatabase, id, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  const auto all = [&] { return FDatabase->Select(QStringLiteral("SELECT * FROM t")); };

  TSyncCounts counts = SyncWriteRows(*FOther, QStringLiteral("t"), all());
  EXPECT_EQ(counts.Inserted, 3);
  EXPECT_EQ(counts.Updated, 0);
  // Every value travels as it is: the stamps, the bytes, the number.
  EXPECT_EQ(Dump(*FOther), Dump(*FDatabase));

  // The same rows again change nothing and count nothing.
  counts = SyncWriteRows(*FOther, QStringLiteral("t"), all());
  EXPECT_EQ(counts.Written(), 0);

  // One changed row among 101 new ones: groups of 100 and the rest, counted exactly.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE t SET name='y', updateTime='2024-05-02 11:00:00' "
                     "WHERE id=2"));
  for (int id = 100; id < 201; ++id)
    Insert(*FDatabase, id, QStringLiteral("1_1"), "2024-05-03 09:00:00");
  counts = SyncWriteRows(*FOther, QStringLiteral("t"), all());
  EXPECT_EQ(counts.Inserted, 101);
  EXPECT_EQ(counts.Updated, 1);
  EXPECT_EQ(counts.Errors, 0);
  EXPECT_EQ(Dump(*FOther), Dump(*FDatabase));
}

TEST_F(SyncStorageTest, RefusesADestinationWithoutTheTableOrAColumn) {
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  const TQueryResult rows = FDatabase->Select(QStringLiteral("SELECT * FROM t"));
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t DROP COLUMN picture"));
  try {
    SyncWriteRows(*FOther, QStringLiteral("t"), rows);
    FAIL() << "a column the destination lacks was dropped silently";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("picture"))) << E.what();
  }
  EXPECT_EQ(FOther->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM t")), 0);

  // A destination column the source lacks is left as it is.
  FOther->ExecSQL(QStringLiteral("ALTER TABLE t ADD picture BLOB, ADD extra INT DEFAULT 7"));
  EXPECT_EQ(SyncWriteRows(*FOther, QStringLiteral("t"), rows).Inserted, 1);
  EXPECT_EQ(FOther->GetIntValue(QStringLiteral("SELECT extra FROM t")), 7);

  FOther->ExecSQL(QStringLiteral("DROP TABLE t"));
  EXPECT_THROW(SyncWriteRows(*FOther, QStringLiteral("t"), rows), EDatabaseError);
  // A name that is no identifier never reaches a statement.
  EXPECT_THROW(SyncOwnStamp(*FOther, QStringLiteral("t;drop"), QStringLiteral("1_1")), Exception);
}

TEST_F(SyncStorageTest, OwnRowsAreReadFromTheStampLessTheMargin) {
  Insert(*FDatabase, 1, QStringLiteral("1_1"), "2024-05-01 09:58:59");
  Insert(*FDatabase, 2, QStringLiteral("1_1"), "2024-05-01 09:59:00");
  Insert(*FDatabase, 3, QStringLiteral("1_1"), "2024-05-01 10:00:00");
  Insert(*FDatabase, 4, QStringLiteral("1_1"), nullptr);
  Insert(*FDatabase, 5, QStringLiteral("1_2"), "2024-05-01 11:00:00");
  Insert(*FDatabase, 6, QStringLiteral("1_1'"), "2024-05-01 11:00:00");

  EXPECT_EQ(SyncOwnStamp(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1")),
            EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  EXPECT_EQ(SyncOwnStamp(*FDatabase, QStringLiteral("t"), QStringLiteral("9_9")), 0);
  const TDateTime stamp = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  EXPECT_EQ(Ids(SyncReadOwnRows(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1"), stamp)),
            QStringList({"2", "3"}));
  // From the zero stamp every stamped row of the key; a key with a quote is a value.
  EXPECT_EQ(Ids(SyncReadOwnRows(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1"), 0)),
            QStringList({"1", "2", "3"}));
  EXPECT_EQ(Ids(SyncReadOwnRows(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1'"), 0)),
            QStringList({"6"}));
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
  EXPECT_EQ(Ids(SyncReadSiteRows(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1"), stamps)),
            QStringList({"11", "12"}));
  // Without stamps every other site's stamped row.
  EXPECT_EQ(Ids(SyncReadSiteRows(*FDatabase, QStringLiteral("t"), QStringLiteral("1_1"), {})),
            QStringList({"10", "11", "12"}));
}

// Shop entries written by the copy bring their customers' tag rows in line with their tags,
// where the destination keeps them.
TEST_F(SyncStorageTest, WrittenShopEntriesKeepTheirTagRows) {
  for (TDatabase* database : {FDatabase.get(), FOther.get()})
    database->ExecSQL(QStringLiteral(
        "CREATE TABLE customer_shop (customerKey VARCHAR(50) NOT NULL, shopKey VARCHAR(50) NOT "
        "NULL, tags TEXT, updateKey VARCHAR(50), updateTime DATETIME, PRIMARY KEY (customerKey, "
        "shopKey))"));
  FOther->ExecSQL(QStringLiteral(
      "CREATE TABLE customer_shop_tag (shopKey VARCHAR(50) NOT NULL, tag VARCHAR(255) NOT NULL, "
      "customerKey VARCHAR(50) NOT NULL, PRIMARY KEY (shopKey, tag, customerKey), KEY "
      "idx_customerKey (customerKey))"));
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO customer_shop VALUES ('C1','1_1','VIP;GOLD;[END]','1_1',NOW()),"
                     "('C2','1_1',';[END]','1_1',NOW()),('C2','1_2','VIP;[END]','1_1',NOW())"));
  const auto copy = [&] {
    SyncWriteRows(*FOther, QStringLiteral("customer_shop"),
                  FDatabase->Select(QStringLiteral("SELECT * FROM customer_shop")));
    return FOther
        ->GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|',shopKey,tag,customerKey) "
                                  "ORDER BY shopKey,tag,customerKey SEPARATOR ';') FROM "
                                  "customer_shop_tag"))
        .toString();
  };
  EXPECT_EQ(copy(), "1_1|GOLD|C1;1_1|VIP|C1;1_2|VIP|C2");
  FDatabase->ExecSQL(QStringLiteral(
      "UPDATE customer_shop SET tags=IF(customerKey='C1','GOLD;[END]','NEW;[END]')"));
  EXPECT_EQ(copy(), "1_1|GOLD|C1;1_1|NEW|C2;1_2|NEW|C2");
  // Entries without tags (NULL too) keep no row.
  FDatabase->ExecSQL(QStringLiteral(
      "UPDATE customer_shop SET tags=IF(shopKey='1_1',NULL,';[END]') WHERE customerKey='C2'"));
  EXPECT_EQ(copy(), "1_1|GOLD|C1");
}

}  // namespace
}  // namespace pelok
