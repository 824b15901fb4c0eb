#include "databases/firstcompany.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "databases/databasecreation.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

class FirstCompanyTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    test::TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FSystemName = FDatabaseName + "_sys";
    SetSystemDatabaseName(FSystemName);
  }
  void TearDown() override {
    if (FDatabase && FDatabase->Connected())
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FSystemName);
    test::TDatabaseTest::TearDown();
  }
  QString Str(const QString& ASql) { return FDatabase->GetStringValue(ASql); }
  // The tables and columns of the company and system databases, the masters, shops and
  // calendar rows they hold: equal for two databases made the same.
  QString Made(const QString& ACompany, const QString& ASystem) {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS(':',IF(TABLE_SCHEMA='" + ASystem +
               "','S','C'),TABLE_NAME,COLUMN_NAME,COLUMN_TYPE) ORDER BY TABLE_SCHEMA<>'" + ASystem +
               "',TABLE_NAME,ORDINAL_POSITION) FROM information_schema.COLUMNS WHERE "
               "TABLE_SCHEMA IN ('" +
               ACompany + "','" + ASystem + "')") +
           Str("SELECT CONCAT_WS('/',(SELECT GROUP_CONCAT(CONCAT(masterType,'=',n) ORDER BY "
               "masterType) FROM (SELECT masterType,COUNT(*) n FROM " +
               ACompany + ".master GROUP BY masterType) t),(SELECT COUNT(*) FROM " + ACompany +
               ".shop),(SELECT COUNT(*) FROM " + ASystem + ".calendar),(SELECT COUNT(*) FROM " +
               ASystem + ".master))");
  }
  TFirstCompanyResult Prepare(const QList<TShopSpec>& AShops = {}) {
    return PrepareFirstCompany(ServerConnection(FDatabaseName), 1, AShops);
  }
  // Every column of the company's shops but the ones the server stamps itself.
  QString Shops() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT_WS(':',shopID,shopKey,name,shortName,kind,serviceKeys,"
        "primaryServiceKey,deleted,updateKey,updateTime) ORDER BY shopID SEPARATOR '|') "
        "FROM shop");
  }

  QString FSystemName;
};

TEST_F(FirstCompanyTest, AFreshServerGetsOneShopOfferingTheSeededServiceAndTheMastersOnce) {
  const TFirstCompanyResult first = Prepare();
  EXPECT_TRUE(first.ShopAdded);
  EXPECT_TRUE(first.MastersSeeded);
  const QString masters =
      Str("SELECT GROUP_CONCAT(CONCAT(masterType,'=',n) ORDER BY masterType) FROM (SELECT "
          "masterType,COUNT(*) n FROM master WHERE companyID=1 GROUP BY masterType) t");
  EXPECT_EQ(masters,
            "ACCESS=5,AGGREGATE=4,CATEGORY=11,CYCLE=6,GENERATION=8,JOB=12,REASON=4,SERVICE=1");

  // Run again: nothing is added, nothing renumbered.
  const TFirstCompanyResult second = Prepare();
  EXPECT_FALSE(second.ShopAdded);
  EXPECT_FALSE(second.MastersSeeded);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS(':',shopKey,name,shortName,serviceKeys,"
                "primaryServiceKey,updateKey)) FROM shop"),
            "1_1:本店:本店:SERVICE_1_1,[END]:SERVICE_1_1:1_1");
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(masterType,'=',n) ORDER BY masterType) FROM (SELECT "
                "masterType,COUNT(*) n FROM master WHERE companyID=1 GROUP BY masterType) t"),
            masters);
  EXPECT_EQ(Str("SELECT CONCAT(COUNT(DISTINCT menuSheetKey),'/',MIN(shopKey),'/',COUNT(*)) "
                "FROM menu_sheet"),
            "1/1_1/11");
  EXPECT_EQ(Str("SELECT COUNT(*) FROM master WHERE updateKey<>'1_1'"), "0");
  // The system database came with it.
  EXPECT_NE(Str("SELECT COUNT(*) FROM " + FSystemName + ".calendar"), "0");
}

TEST_F(FirstCompanyTest, EachPartIsMadeOnlyWhereTheCompanyLacksIt) {
  // A company that has a shop (here a deleted one) but no service gets the masters only;
  // one whose masters exist but that has no shop gets the shop only.
  Prepare();
  FDatabase->ExecSQL("UPDATE shop SET deleted=1; DELETE FROM master WHERE masterType='SERVICE'");
  TFirstCompanyResult result = Prepare();
  EXPECT_FALSE(result.ShopAdded);
  EXPECT_TRUE(result.MastersSeeded);
  EXPECT_EQ(Str("SELECT COUNT(*) FROM master WHERE masterType='REASON'"), "4");

  FDatabase->ExecSQL("DELETE FROM shop");
  result = Prepare({{"二号店", skBeauty}});
  EXPECT_TRUE(result.ShopAdded);
  EXPECT_FALSE(result.MastersSeeded);
  EXPECT_EQ(Str("SELECT CONCAT(name,'/',serviceKeys) FROM shop"), "二号店/SERVICE_1_1,[END]");
}

// A chain names its shops as the company is made; later a shop it lacks is added after the
// highest ID (a deleted shop's too), and nothing already there changes.
TEST_F(FirstCompanyTest, AChainGetsItsShopsAndAShopAddedLaterLeavesTheRestAsItWas) {
  TFirstCompanyResult result =
      Prepare({{"本部", skOffice}, {"渋谷店", skBeauty}, {"渋谷店", skBarber}});
  EXPECT_TRUE(result.ShopAdded);
  EXPECT_EQ(result.AddedShopIDs, QList<int>({1, 2}));
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS(':',shopKey,name,kind,primaryServiceKey) ORDER BY "
                "shopID) FROM shop"),
            "1_1:本部:0:SERVICE_1_1,1_2:渋谷店:1:SERVICE_1_1");

  FDatabase->ExecSQL(
      "INSERT INTO shop (companyID,shopID,shopKey,name,deleted) "
      "VALUES (1,3,'1_3','閉店した店',1)");
  const QString before = Shops();
  const QString masters = Str("SELECT CONCAT(COUNT(*),'/',MAX(updateTime)) FROM master");
  result = Prepare({{"渋谷店", skBeauty}, {"新宿店", skBarber}, {"閉店した店", skBeauty}});
  EXPECT_FALSE(result.ShopAdded);
  EXPECT_FALSE(result.MastersSeeded);
  EXPECT_EQ(result.AddedShopIDs, QList<int>({4, 5}));
  const QString after = Shops();
  EXPECT_TRUE(after.startsWith(before + '|')) << after.toStdString();
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS(':',shopKey,name,kind,deleted) ORDER BY shopID) "
                "FROM shop WHERE shopID>3"),
            "1_4:新宿店:2:0,1_5:閉店した店:1:0");
  EXPECT_EQ(Str("SELECT CONCAT(COUNT(*),'/',MAX(updateTime)) FROM master"), masters);

  // Without names a company that has shops gets none, also when none is called 本店.
  result = Prepare();
  EXPECT_TRUE(result.AddedShopIDs.isEmpty());
  EXPECT_EQ(Str("SELECT COUNT(*) FROM shop"), "5");
}

TEST(ShopSpec, NameAndKindAreReadAndAnUnknownKindIsRefused) {
  struct TCase {
    const char* Text;
    const char* Name;
    TShopKind Kind;
  };
  for (const TCase& c :
       {TCase{"渋谷店", "渋谷店", skBeauty}, TCase{"本部:事務所", "本部", skOffice},
        TCase{" 駅前店 : 理容 ", "駅前店", skBarber}, TCase{"A:B:その他", "A:B", skElse}}) {
    SCOPED_TRACE(c.Text);
    const TShopSpec spec = ParseShopSpec(QString::fromUtf8(c.Text));
    EXPECT_EQ(spec.Name, QString::fromUtf8(c.Name));
    EXPECT_EQ(spec.Kind, c.Kind);
  }
  for (const char* text : {"", ":美容", "渋谷店:美用"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseShopSpec(QString::fromUtf8(text)), EApplicationError);
  }
  try {
    ParseShopSpec(QStringLiteral("渋谷店:美用"));
  } catch (const EApplicationError& AError) {
    EXPECT_EQ(AError.Message(),
              "店舗「渋谷店」の種類「美用」はありません（事務所、美容、理容、複合店舗、その他 "
              "のどれかを指定してください）");
  }
}

// The system database is never taken for a company's, whatever the letter case: its tables
// would get a company's shop and masters.
TEST_F(FirstCompanyTest, ACompanyDatabaseNamedLikeTheSystemDatabaseIsRefused) {
  Prepare();
  for (const QString& name :
       {FSystemName, FSystemName.toUpper(), QString("pelok_sys"), QString("PELOK_Sys")}) {
    SCOPED_TRACE(name.toStdString());
    try {
      PrepareFirstCompany(ServerConnection(name), 1);
      ADD_FAILURE() << "accepted";
    } catch (const EApplicationError& AError) {
      EXPECT_EQ(AError.Message().toStdString(),
                ("会社のデータベース名「" + name +
                 "」はシステムデータベースの名前のため使えません。設定ファイルの [Database] の "
                 "Database に会社のデータベース名を指定してください")
                    .toStdString());
    }
  }
  EXPECT_EQ(Str("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='" +
                FSystemName + "' AND TABLE_NAME='shop'"),
            "0");
}

// A start on complete databases reads them in one statement and takes no lock; one that
// lacks something (a table, the seed rows) makes it under the locks.
TEST_F(FirstCompanyTest, AStartOnCompleteDatabasesSendsOneStatementAndOthersMakeWhatIsMissing) {
  Prepare();
  const QString expected = Made(FDatabaseName, FSystemName);
  struct TCase {
    const char* Name;
    QString Damage;
  } cases[] = {
      {"complete", QString()},
      {"company table missing", "DROP TABLE " + FDatabaseName + ".customer_memo"},
      {"system table missing", "DROP TABLE " + FSystemName + ".calendar"},
      {"holidays missing", "DELETE FROM " + FSystemName + ".calendar"},
  };
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Name);
    if (!each.Damage.isEmpty()) FDatabase->ExecSQL(each.Damage);
    QStringList statements;
    CreateDatabases(ServerConnection(FDatabaseName), FDatabaseName, [&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
    });
    if (each.Damage.isEmpty()) {
      ASSERT_EQ(statements.size(), 1);
      EXPECT_FALSE(statements[0].contains("GET_LOCK")) << statements[0].toStdString();
    } else {
      EXPECT_TRUE(statements.join('\n').contains("GET_LOCK"));
    }
    EXPECT_EQ(Made(FDatabaseName, FSystemName).toStdString(), expected.toStdString());
  }
}

// A first start cut short (the workstation lost its link or power) leaves a company database
// with some of its tables: the next start makes the rest as a new database gets them, not
// as the upgrade brings an older one on.
TEST_F(FirstCompanyTest, ACompanyDatabaseWhoseCreationWasCutShortIsCompleted) {
  Prepare();
  const QString expected = Made(FDatabaseName, FSystemName);
  // Cut before a table of the first file, of the upgraded tables' file, and after that
  // file's time-card backup was made: before its key was changed and after.
  const std::pair<const char*, const char*> cuts[] = {
      {"customer_memo", "IF NOT EXISTS customer_memo ("},
      {"device", "IF NOT EXISTS device ("},
      {"backup_key", "ALTER TABLE timecard_legacy_backup"},
      {"after_backup", "IF NOT EXISTS timecard_adjust_log ("}};
  for (const auto& [name, cut] : cuts) {
    SCOPED_TRACE(name);
    const QString company = FDatabaseName + "_" + name;
    const QString system = company + "_sys";
    SetSystemDatabaseName(system);
    EXPECT_THROW(CreateDatabases(ServerConnection(company), company,
                                 [&](const TSeamEvent& AEvent) {
                                   if (AEvent.Point == spBeforeStatement &&
                                       AEvent.Statement.contains(QLatin1String(cut)))
                                     throw EApplicationError("cut short");
                                 }),
                 EApplicationError);
    PrepareFirstCompany(ServerConnection(company), 1);
    const QString made = Made(company, system);
    FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + company + "; DROP DATABASE IF EXISTS " +
                       system);
    EXPECT_EQ(made.toStdString(), expected.toStdString());
  }
}

// Workstations starting together on a fresh server: the second waits for the first one's
// creation and upgrade, then finds everything made; nothing is made twice.
TEST_F(FirstCompanyTest, TwoStartsTogetherOnAFreshServerBothSucceedAndMakeEverythingOnce) {
  Prepare();
  const QString expected = Made(FDatabaseName, FSystemName);
  std::mt19937 random(20240917);
  for (int round = 0; round < 12; ++round) {
    const QString company = QStringLiteral("%1_r%2").arg(FDatabaseName).arg(round);
    const QString system = company + "_sys";
    SetSystemDatabaseName(system);
    const auto pause = std::chrono::milliseconds(random() % 301);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << pause.count() << " ms");
    QString errors[2];
    auto start = [&](int AIndex) {
      if (AIndex == 1) std::this_thread::sleep_for(pause);
      try {
        PrepareFirstCompany(ServerConnection(company), 1);
      } catch (const std::exception& AError) {
        errors[AIndex] = QString::fromUtf8(AError.what());
      }
    };
    std::thread first(start, 0), second(start, 1);
    first.join();
    second.join();
    EXPECT_EQ(errors[0].toStdString(), "");
    EXPECT_EQ(errors[1].toStdString(), "");
    const QString made = Made(company, system);
    FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + company + "; DROP DATABASE IF EXISTS " +
                       system);
    EXPECT_EQ(made.toStdString(), expected.toStdString());
  }
}

}  // namespace
}  // namespace pelok
