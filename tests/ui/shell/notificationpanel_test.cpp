/*
 * Tests the notification panel against a real database: rows go in by SQL, Check() reads them, and
 * the tests compare the icons, the merged list and the stored status. The panel reaches its
 * database through the UI context, so a test can swap in another one by calling SetDatabase() on
 * that context. State kept between checks, above all the time bound of the last read, decides
 * which rows come next. Some tests therefore add rows between two calls of Check().
 */
#include "ui/shell/notificationpanel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "tests/support/databasefixture.h"
#include "tests/support/eventwait.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {
namespace {

// FPanel is declared last and so destroyed first, while the context, database and temporary folder
// it was set up with still exist.
class NotificationPanelTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    TAccountDatabaseTest::SetUp();
    OpenCommonDatabase();
    FDb = std::make_unique<TPelokDatabase>(&FAccount, false);
    FContext.SetDatabase(FDb.get());
    CreateSchemaTables("company_customers.sql");
    ASSERT_TRUE(FFolder.isValid());
    // The temporary folder plays the program's folder, so a relative update folder resolves inside
    // it.
    FPanel.SetProgramFile(FFolder.filePath("pelok"));
    FPanel.SetContext(&FContext);
  }

  // A row of company 12 with the server's time unless AWhen (a server text) is given.
  int AddRow(const QString& AShopKey, const QString& ATargetKey, int AStatus = nsNotified,
             const QString& AWhen = QString(), int AKind = nkInformation,
             const QString& AMessage = "お知らせ") {
    // An empty AWhen is bound as NULL and COALESCE turns it into the server's NOW(), so such a row
    // never carries this machine's clock.
    FDatabase->ExecSQL(
        "INSERT INTO notification(companyID,shopID,shopKey,targetKey,kind,code,status,message,"
        "command,importance,whenTime,updateKey,registerTime,updateTime) VALUES(12,3,:SHOP,"
        ":TARGET,:KIND,1,:STATUS,:MESSAGE,'OPEN',0,COALESCE(:WHEN,NOW()),'x',NOW(),NOW())",
        {{"SHOP", AShopKey},
         {"TARGET", ATargetKey},
         {"KIND", AKind},
         {"STATUS", AStatus},
         {"MESSAGE", AMessage},
         {"WHEN", AWhen.isEmpty() ? QVariant() : QVariant(AWhen)}});
    // LAST_INSERT_ID() is kept per connection, so it has to be asked through the same FDatabase
    // that did the insert, before another insert follows.
    return FDatabase->Select("SELECT LAST_INSERT_ID()").Value(0, 0).toInt();
  }

  // Gives the IDs in icon order, so comparing the list checks the order as well as the set.
  QList<int> ShownIDs() const {
    QList<int> ids;
    for (QLabel* icon : FPanel.Icons()) ids << icon->property("notificationID").toInt();
    return ids;
  }

  // Asks the table and not the panel's notice, to show that a status was really written.
  int StoredStatus(int AID) {
    return FDatabase
        ->Select("SELECT status FROM notification WHERE notificationID=:ID", {{"ID", AID}})
        .Value(0, 0)
        .toInt();
  }

  TDateTime ServerNow() { return FDatabase->Select("SELECT NOW() AS n").DateTime(0, 0); }

  // processEvents() alone does not carry out a deleteLater() posted at this loop level, so the
  // deferred deletes are sent explicitly. Without that, a removed icon could outlive the click.
  void Click(QLabel* AIcon) {
    QTest::mouseClick(AIcon, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<TPelokDatabase> FDb;
  TUIContext FContext;
  QTemporaryDir FFolder;
  TNotificationPanel FPanel;
};

// The first check has no lower time bound, hence the row of 2001. A row matches by shopKey or by
// targetKey: 12_9 aimed at 12_3 shows, 12_4 aimed at 12_4 does not.
TEST_F(NotificationPanelTest, FirstCheckReadsEveryUnreadRowOfTheShopFutureOnesToo) {
  const int past = AddRow("12_3", "", nsNotified, "2001-01-01 09:00:00");
  const int future = AddRow("12_3", "", nsDisplayed, "2099-12-31 23:59:59");
  const int targeted = AddRow("12_9", "12_3");
  AddRow("12_3", "", nsRead);
  AddRow("12_4", "12_4");
  // Quotes in the row's texts neither break the read nor widen what it matches.
  AddRow("12_3' OR '1'='1", "x'y", nsNotified, QString(), nkInformation, "It's \"quoted\"");
  const int quoted = AddRow("12_3", "o'brien", nsNotified, QString(), nkMail, "O'Brien's mail");

  FPanel.Check();
  // The order is that of insertion, not of whenTime: the 2099 row stays second, before two rows
  // stamped with the present.
  EXPECT_EQ(ShownIDs(), QList<int>({past, future, targeted, quoted}));
  EXPECT_EQ(FPanel.Notifications().Last()->Message(), "O'Brien's mail");
  EXPECT_EQ(FPanel.Notifications().Last()->TargetKey(), "o'brien");
  EXPECT_EQ(FPanel.Icons().first()->toolTip(), "お知らせ");
  EXPECT_FALSE(FPanel.Running());
}

TEST_F(NotificationPanelTest, RowWrittenAfterACheckShowsAtTheNextWhileThisClockRunsAhead) {
  // The workstation's clock a minute ahead of the server's: a bound taken from it would
  // pass over every row the server stamps during that minute.
  test::TPinnedClock clock(ServerNow() + 1.0 / 24 / 60);
  // A row far in the future must not push the bound forward, or the rows written next would fall
  // below it.
  const int future = AddRow("12_3", "", nsNotified, "2099-01-01 00:00:00");
  FPanel.Check();
  const TDateTime bound = FPanel.LastChecked();
  EXPECT_GT(bound, 0);
  // The pinned clock is a minute ahead, so a bound taken from it would equal Now(). A smaller one
  // points to the server's time.
  EXPECT_LT(bound, Now());

  const int written = AddRow("12_3", "");
  // A row of the very second the bound was taken in is read too (>=, not >).
  const int sameSecond = AddRow("12_3", "", nsNotified, SqlDateTime(bound));
  FPanel.Check();
  // The future row came again and merged by its ID.
  EXPECT_EQ(ShownIDs(), QList<int>({future, written, sameSecond}));
  // Four reads of three rows: the future one was read by both checks.
  EXPECT_EQ(FPanel.Notifications().Count(), 3);
}

TEST_F(NotificationPanelTest, ClickStoresReadAndRemovesTheIconUnlessTheHandlerKeepsIt) {
  const int first = AddRow("12_3", "");
  const int second = AddRow("12_3", "");
  FPanel.show();
  FPanel.Check();
  ASSERT_EQ(ShownIDs(), QList<int>({first, second}));

  QList<int> commands;
  FPanel.OnCommand = [&](QWidget* ASender, TNotification& ANotice) {
    EXPECT_EQ(ASender, FPanel.Icons().first());
    // The notice is already set to read when the handler runs. What the handler leaves in it is
    // what gets stored.
    EXPECT_EQ(ANotice.Status(), nsRead);
    commands << ANotice.ID();
    // A check asked for while the click is handled (a box's loop lets the timer fire)
    // does not run: the icons under the click stay.
    const QList<QLabel*> icons = FPanel.Icons();
    const TDateTime bound = FPanel.LastChecked();
    AddRow("12_3", "");
    FPanel.Check();
    FPanel.UpdateNotifications();
    EXPECT_EQ(FPanel.Icons(), icons);
    EXPECT_EQ(FPanel.LastChecked(), bound);
  };
  Click(FPanel.Icons().first());
  EXPECT_EQ(commands, QList<int>({first}));
  EXPECT_EQ(StoredStatus(first), nsRead);
  // The row inserted by the handler is missing here because both calls made during the click were
  // ignored and none followed.
  EXPECT_EQ(ShownIDs(), QList<int>({second}));

  // Setting the status back to displayed is how a handler keeps the icon. That status is stored in
  // place of read.
  FPanel.OnCommand = [&](QWidget*, TNotification& ANotice) { ANotice.SetStatus(nsDisplayed); };
  Click(FPanel.Icons().first());
  EXPECT_EQ(StoredStatus(second), nsDisplayed);
  EXPECT_EQ(ShownIDs(), QList<int>({second}));
}

TEST_F(NotificationPanelTest, NewProgramInTheUpdateFolderBringsTheUpdateNoticeUntilClicked) {
  TLocalSetting settings(FFolder.filePath("pelok.ini"));
  FContext.SetLocalSetting(&settings);
  FPanel.show();
  FPanel.Check();
  EXPECT_TRUE(FPanel.Icons().isEmpty());

  // The setting is written the Windows way and is relative to the program's folder.
  settings.WriteString("Update", "Folder", ".\\new\\update");
  ASSERT_TRUE(QDir(FFolder.path()).mkpath("new/update"));
  // An empty file is enough to bring the notice.
  QFile program(FFolder.filePath("new/update/pelok"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  FPanel.Check();
  // No row was added to the table, so this notice comes from the panel itself under its fixed ID.
  ASSERT_EQ(ShownIDs(), QList<int>({kUpdateNotificationID}));
  const TNotification& notice = *FPanel.Notifications().First();
  EXPECT_EQ(notice.Kind(), nkConfirmUpdate);
  EXPECT_EQ(notice.Code(), kUpdateNotificationID);
  EXPECT_EQ(notice.Command(), "RESTART");
  EXPECT_TRUE(notice.Message().startsWith("プログラムの更新が見つかりました。\r\n"));
  EXPECT_EQ(FPanel.Icons().first()->property("iconName").toString(), "android-download");
  // A second check keeps one notice.
  FPanel.Check();
  EXPECT_EQ(FPanel.Notifications().Count(), 1);

  Click(FPanel.Icons().first());
  EXPECT_TRUE(FPanel.Icons().isEmpty());
  // The click removes the notice only until the next check, since the program still lies in the
  // update folder.
  FPanel.Check();
  EXPECT_EQ(ShownIDs(), QList<int>({kUpdateNotificationID}));
}

// The unknown kind 99 stands between two known ones, so its telephone icon can only come from the
// row before it, not from the mail after it.
TEST_F(NotificationPanelTest, IconFollowsTheKindAndAnUnknownKindTakesThePreviousOne) {
  AddRow("12_3", "", nsNotified, QString(), nkCalled);
  AddRow("12_3", "", nsNotified, QString(), 99);
  AddRow("12_3", "", nsNotified, QString(), nkMail);
  FPanel.Check();
  QStringList names;
  for (QLabel* icon : FPanel.Icons()) names << icon->property("iconName").toString();
  EXPECT_EQ(names, QStringList({"ios-telephone", "ios-telephone", "android-mail"}));
}

TEST_F(NotificationPanelTest, StoppedServerGivesOneBoxWhileTheTimerGoesOn) {
  test::TRecordingLog local;
  test::TRecordingLog database;
  // The router is shared by the whole process, so it is reset before the test and again at its end
  // to keep one test's errors from muting or adding boxes in another.
  ExceptionRouter().Reset();
  ExceptionRouter().SetLocalLog(&local);
  ExceptionRouter().SetDatabaseLog(&database);
  // Nothing listens on this port: every read fails as on a stopped server.
  TStringList params;
  ServerParams(params, FDatabaseName);
  params.SetValues("Port", "1");
  TPelokDatabase stopped(&FAccount, TConnectionParams::FromList(params), false);
  FContext.SetDatabase(&stopped);
  FPanel.SetInterval(5);

  test::TScriptedMessageBoxes boxes;
  bool loggedWhileOpen = false;
  bool activeWhileOpen = false;
  // This runs while the error box is open. It waits for two more log entries, which only further
  // timer checks can bring, then stops the timer so that no failure follows the box.
  boxes.Expect(mrOk, [&] {
    const qsizetype before = local.Entries.size();
    loggedWhileOpen = QTest::qWaitFor([&] { return local.Entries.size() >= before + 2; }, 5000);
    activeWhileOpen = FPanel.Active();
    FPanel.SetActive(false);
  });
  FPanel.SetActive(true);
  PELOK_TRY_EXPECT_EQ(boxes.Boxes().size(), size_t(1), 5000);
  // Gives a second box the chance to appear before the count is compared again.
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes.Boxes().size(), size_t(1));
  // The failures went on being logged while the box was open, and the period stays.
  EXPECT_TRUE(activeWhileOpen);
  EXPECT_TRUE(loggedWhileOpen);
  // A failed read does not move the bound, so the next successful check would still read from the
  // start.
  EXPECT_EQ(FPanel.LastChecked(), 0);
  EXPECT_FALSE(FPanel.Running());
  // Both logs are locals of this test, so the router has to let go of them before they are
  // destroyed.
  ExceptionRouter().SetLocalLog(nullptr);
  ExceptionRouter().SetDatabaseLog(nullptr);
  ExceptionRouter().Reset();
}

}  // namespace
}  // namespace pelok
