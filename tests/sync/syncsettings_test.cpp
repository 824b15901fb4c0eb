// The tool on the main program's settings: without a database name both programs open the
// same company database, and an interval the tool cannot use is named in its window and log
// while it runs on the default.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/application.h"
#include "databases/databasecreation.h"
#include "sync/syncmainform.h"
#include "sync/syncsettingdialog.h"
#include "sync/syncthread.h"
#include "tests/support/eventwait.h"
#include "tests/support/uidoubles.h"
#include "tests/support/versionfile.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

class SyncToolSettingsTest : public test::TSyncTest {
 protected:
  test::TScriptedMessageBoxes FBoxes;
};

TEST_F(SyncToolSettingsTest, WithoutADatabaseNameBothProgramsOpenTheCompanysDatabase) {
  const int company = 4321;
  const QString companyDatabase = QStringLiteral("pelok_%1").arg(company);
  SetSystemDatabaseName(FDatabaseName);
  WriteSettings(QStringLiteral("customer"), 3, SyncActionUpload);
  {
    TLocalSetting setting(FSettingFile);
    setting.DeleteKey("Database", "Database");
    setting.DeleteKey("Account", "UpdateKey");
    setting.WriteInteger("Account", "CompanyID", company);
    setting.WriteInteger("Account", "ShopID", 1);
  }

  // The main program of this folder: what it signs in with and stamps its rows with (the
  // test's user may not create that database, so it only tries).
  const QString program = FFolder.filePath(QStringLiteral("pelok_app"));
  test::WriteVersionedProgram(program,
                              {{QStringLiteral("ProductVersion"), QStringLiteral("1.0.0")}});
  TApplicationOptions options;
  options.SharedConnection = false;
  TPelokApplication app(program, QString(), options);
  const TConnectionParams opened = app.Account().ConnectionParams();
  ASSERT_EQ(opened.Database, companyDatabase);
  ASSERT_EQ(app.Account().UpdateKey(), QStringLiteral("4321_1"));

  // The tool of the same folder opens the same database and stamps alike.
  {
    auto form = OpenForm();
    ASSERT_TRUE(form->Started());
    EXPECT_EQ(form->SyncThread()->LocalParams().Database, companyDatabase);
    EXPECT_EQ(form->SyncThread()->LocalParams(), opened);
    EXPECT_EQ(form->SyncThread()->UpdateKey(), app.Account().UpdateKey());
    EXPECT_EQ(form->LabelLocalDatabase()->text(),
              qEnvironmentVariable("PELOK_TEST_DB_HOST") + "\n" + companyDatabase);
  }

  // A central database named as the local one by its default name is the local one.
  {
    TLocalSetting setting(FSettingFile);
    TStringList local;
    ServerParams(local, companyDatabase);
    for (int i = 0; i < local.Count(); ++i)
      setting.WriteString("SyncDatabase", local.Names(i), local.ValueFromIndex(i));
  }
  FBoxes.Expect(mrOk);
  auto refused = OpenForm();
  EXPECT_FALSE(refused->Started());
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, QStringLiteral("同期サーバの設定が不正です"));
}

// The update key made from an account that names no company or shop is no site's: passes
// under it would copy none of the site's rows. The tool says which value and copies nothing.
TEST_F(SyncToolSettingsTest, AnAccountThatNamesNoCompanyOrShopIsRefused) {
  struct TCase {
    const char* CompanyID;  // nullptr: not stored
    const char* ShopID;
    bool Keyed;           // Account/UpdateKey stored
    const char* Refused;  // the key and text named, nullptr when the tool runs
  };
  const TCase cases[] = {
      {"12", "abc", false, "ShopID の値「abc」"},
      {"12", "0", false, "ShopID の値「0」"},
      {"12", "-3", false, "ShopID の値「-3」"},
      {"12", "0x10", false, "ShopID の値「0x10」"},
      {"12", "99999999999", false, "ShopID の値「99999999999」"},
      {"12", nullptr, false, "ShopID の値「」"},
      {"abc", "3", true, "CompanyID の値「abc」"},
      {"12", "3", false, nullptr},
      {nullptr, nullptr, true, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.CompanyID ? c.CompanyID : "-") + "/" + (c.ShopID ? c.ShopID : "-"));
    WriteSettings(QStringLiteral("customer"), 3, 0);
    {
      TLocalSetting setting(FSettingFile);
      const auto store = [&](const char* AKey, const char* AValue) {
        if (AValue)
          setting.WriteString("Account", AKey, QString::fromLatin1(AValue));
        else
          setting.DeleteKey("Account", AKey);
      };
      store("CompanyID", c.CompanyID);
      store("ShopID", c.ShopID);
      if (!c.Keyed) setting.DeleteKey("Account", "UpdateKey");
    }
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_sync.log")));
    const size_t boxes = FBoxes.Boxes().size();
    if (c.Refused) FBoxes.Expect(mrOk);
    auto form = OpenForm();
    if (!c.Refused) {
      ASSERT_TRUE(form->Started());
      EXPECT_EQ(form->SyncThread()->UpdateKey(),
                c.Keyed ? QStringLiteral("1_1") : QStringLiteral("12_3"));
      EXPECT_EQ(FBoxes.Boxes().size(), boxes);
      continue;
    }
    const QString message =
        QStringLiteral("設定 [Account] %1は使えません（1 以上の整数で指定してください）")
            .arg(QString::fromUtf8(c.Refused));
    EXPECT_FALSE(form->Started());
    EXPECT_EQ(form->SyncThread(), nullptr);
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, message);
    EXPECT_TRUE(SyncLog().contains(message));
    EXPECT_FALSE(SyncLog().contains(QStringLiteral("データ同期開始")));
  }
}

TEST_F(SyncToolSettingsTest, AnIntervalThatIsNoDecimalNumberIsNamedAndTheDefaultUsed) {
  for (const char* stored : {"0x10", "-5", "abc", "$10"}) {
    SCOPED_TRACE(stored);
    WriteSettings(QStringLiteral("customer"), 3, 0);
    TLocalSetting(FSettingFile).WriteString("SyncDatabase", "SyncInterval", stored);
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_sync.log")));
    auto form = OpenForm();
    ASSERT_TRUE(form->Started());
    EXPECT_EQ(form->SyncThread()->IntervalMS(), 180000);
    const QString message = QStringLiteral(
                                "設定 [SyncDatabase] SyncInterval の値「%1」は使えません（0 分以上"
                                "の整数で指定してください）。既定の 3 分を使います")
                                .arg(QLatin1String(stored));
    EXPECT_TRUE(form->isVisible()) << "the window shows what is wrong";
    EXPECT_TRUE(form->LabelSettingProblem()->isVisible());
    EXPECT_EQ(form->LabelSettingProblem()->text(), message);
    EXPECT_TRUE(SyncLog().contains(message));
    PELOK_TRY_EXPECT(form->LabelStatus()->text() == QStringLiteral("待機中 ( 3 分 )"), 20000);
    EXPECT_TRUE(form->LabelSettingProblem()->isVisible());
    EXPECT_EQ(SyncLog().count(QStringLiteral("データ同期開始")), 1);

    if (QLatin1String(stored) != QLatin1String("0x10")) continue;
    // The dialog shows the interval in use, refuses one the tool would not take and keeps
    // open; a good one mends the setting and the line goes.
    test::TScriptedModalRunner runner;
    runner.Expect([&](QDialog& ADialog) {
      auto& d = static_cast<TSyncSettingDialog&>(ADialog);
      EXPECT_EQ(d.EBoxInterval()->text(), QStringLiteral("3"));
      d.EBoxInterval()->setText(QStringLiteral("99999999999"));
      FBoxes.Expect(mrOk);
      QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
      EXPECT_TRUE(d.isVisible());
      d.EBoxInterval()->setText(QStringLiteral("5"));
      QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
    form->ActionSetting()->trigger();
    ASSERT_EQ(FBoxes.Boxes().size(), 1u);
    EXPECT_EQ(FBoxes.Boxes()[0].Text,
              QStringLiteral("同期の間隔は 0～2147483647 分で入力してください"));
    EXPECT_EQ(TLocalSetting(FSettingFile).ReadString("SyncDatabase", "SyncInterval", ""), "5");
    EXPECT_EQ(form->SyncThread()->IntervalMS(), 5 * 60000);
    PELOK_TRY_EXPECT(!form->LabelSettingProblem()->isVisible(), 20000);
    EXPECT_EQ(form->LabelStatus()->text(), QStringLiteral("待機中 ( 5 分 )"));
  }
}

// A site may copy every few days, or hardly ever: the interval is honoured, and the wait
// after the first pass lasts (a wait too long for the clock would end at once, pass after
// pass).
TEST_F(SyncToolSettingsTest, LongIntervalsAreTakenAsWritten) {
  for (const qint64 minutes : {2880LL, 40000LL, 2147483647LL}) {
    SCOPED_TRACE(minutes);
    WriteSettings(QStringLiteral("customer"), 3, 0);
    TLocalSetting(FSettingFile)
        .WriteString("SyncDatabase", "SyncInterval", QString::number(minutes));
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_sync.log")));
    auto form = OpenForm();
    ASSERT_TRUE(form->Started());
    EXPECT_EQ(form->SyncThread()->IntervalMS(), minutes * 60000);
    EXPECT_FALSE(form->LabelSettingProblem()->isVisible());
    PELOK_TRY_EXPECT(form->LabelStatus()->text() == QStringLiteral("待機中 ( %1 分 )").arg(minutes),
                     20000);
    QTest::qWait(500);
    EXPECT_EQ(SyncLog().count(QStringLiteral("データ同期開始")), 1);
  }
}

}  // namespace
}  // namespace pelok
