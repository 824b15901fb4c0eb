// The tool's windows offscreen: the start check of the settings, the labels and log lines of
// the progress reports, the settings dialog, and closing.

#include "sync/syncmainform.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "lib/encoding.h"
#include "sync/syncsettingdialog.h"
#include "sync/syncthread.h"
#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/support/uidoubles.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

class SyncMainFormTest : public test::TSyncTest {
 protected:
  std::unique_ptr<TSyncMainForm> Open() { return OpenForm(); }
  QString Log() const { return SyncLog(); }
  QByteArray SettingBytes() const {
    QFile file(FSettingFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Opens the window with nothing to copy and waits for its first pass to end.
  std::unique_ptr<TSyncMainForm> OpenIdle() {
    WriteSettings(QStringLiteral("customer"), 3, 0);
    auto form = Open();
    EXPECT_TRUE(form->Started());
    PELOK_TRY_EXPECT(form->LabelStatus()->text().startsWith(QStringLiteral("待機中")), 20000);
    return form;
  }

  test::TScriptedMessageBoxes FBoxes;
};

TEST_F(SyncMainFormTest, StartRefusesACentralDatabaseThatIsTheLocalOneOrMissing) {
  struct TCase {
    const char* Name;
    std::function<void(TLocalSetting&)> Change;
    bool Accepted;
  };
  const QString server = qEnvironmentVariable("PELOK_TEST_DB_HOST");
  const TCase cases[] = {
      {"the local database itself",
       [&](TLocalSetting& ASetting) {
         ASetting.WriteString("SyncDatabase", "Server", server);
         ASetting.WriteString("SyncDatabase", "Port", qEnvironmentVariable("PELOK_TEST_DB_PORT"));
         ASetting.WriteString("SyncDatabase", "Database", FDatabaseName);
       },
       false},
      // Another server on the same computer, holding a database of the same name.
      {"the same name at another port of the host",
       [&](TLocalSetting& ASetting) {
         ASetting.WriteString("SyncDatabase", "Server", server);
         ASetting.WriteString("SyncDatabase", "Database", FDatabaseName);
       },
       true},
      {"no SyncDatabase section",
       [&](TLocalSetting& ASetting) { ASetting.EraseSection("SyncDatabase"); }, false},
      {"no central database name",
       [&](TLocalSetting& ASetting) { ASetting.DeleteKey("SyncDatabase", "Database"); }, false},
      {"another database on the same server",
       [&](TLocalSetting& ASetting) {
         ASetting.WriteString("SyncDatabase", "Server", server);
         ASetting.WriteString("SyncDatabase", "Database", FCentralName);
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteSettings(QStringLiteral("customer"), 3, 0);
    TLocalSetting setting(FSettingFile);
    c.Change(setting);
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_sync.log")));
    if (!c.Accepted) FBoxes.Expect(mrOk);
    auto form = Open();
    EXPECT_EQ(form->Started(), c.Accepted);
    EXPECT_EQ(form->SyncThread() != nullptr, c.Accepted);
    EXPECT_EQ(Log().contains(QStringLiteral("同期サーバの設定が不正です")), !c.Accepted);
    EXPECT_TRUE(Log().contains(QStringLiteral("アプリケーションが起動しました[SYNC]")));
  }
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, QStringLiteral("同期サーバの設定が不正です"));
}

TEST_F(SyncMainFormTest, ShowsBothDatabasesTheClockAndEachReportAsItsTableSays) {
  auto form = OpenIdle();
  EXPECT_EQ(form->LabelSyncDatabase()->text(),
            qEnvironmentVariable("PELOK_TEST_SYNC_DB_HOST") + "\n" + FCentralName);
  EXPECT_EQ(form->LabelLocalDatabase()->text(),
            qEnvironmentVariable("PELOK_TEST_DB_HOST") + "\n" + FDatabaseName);
  EXPECT_TRUE(form->LabelLast()->text().startsWith(QStringLiteral("前回実行:20")));
  EXPECT_FALSE(form->ProgressBar()->isVisibleTo(form.get()));
  EXPECT_FALSE(form->TrayAnimating());
  // Without a tray (offscreen) the window shows, and the clock runs.
  EXPECT_TRUE(form->isVisible());
  PELOK_TRY_EXPECT(form->LabelTime()->text().size() == 19, 2000);
  const QString time = form->LabelTime()->text();
  PELOK_TRY_EXPECT(form->LabelTime()->text() != time, 3000);

  form->SyncProgress(sstSyncStart, "データ同期開始", "1_1", 0, 0);
  EXPECT_EQ(form->LabelStatus()->text(), QStringLiteral("データ同期開始"));
  EXPECT_TRUE(form->ProgressBar()->isVisibleTo(form.get()));
  EXPECT_TRUE(form->TrayAnimating());
  form->SyncProgress(sstUploadTableStart, "slip_item", "", 3, 1);
  EXPECT_EQ(form->LabelStatus()->text(), QStringLiteral("slip_item"));
  EXPECT_EQ(form->ProgressBar()->maximum(), 3);
  EXPECT_EQ(form->ProgressBar()->value(), 1);
  form->SyncProgress(sstUploadTableEnd, "slip_item : 0件のアップロード(追加=0 / 更新=0 / エラー=0",
                     "0", 3, 2);
  EXPECT_EQ(form->ProgressBar()->value(), 2);
  form->SyncProgress(sstDownloadTableEnd, "customer : 4件のダウンロード(追加=3 / 更新=1 / エラー=0",
                     "4", 3, 0);
  form->SyncProgress(sstTableError, "cash", "テーブル cash がありません", 3, 0);
  form->SyncProgress(sstDownloadEnd, "ダウンロード終了", "", 0, 0);
  // The waiting text reads the interval the settings file holds now.
  TLocalSetting(FSettingFile).WriteInteger("SyncDatabase", "SyncInterval", 7);
  form->SyncProgress(sstSyncEnd, "データ同期終了", "180[s]待機", 0, 0);
  EXPECT_EQ(form->LabelStatus()->text(), QStringLiteral("待機中 ( 7 分 )"));
  EXPECT_FALSE(form->TrayAnimating());

  // A restored database: said below both panels, and it stays past the end of the pass.
  EXPECT_FALSE(form->LabelNotice()->isVisibleTo(form.get()));
  const QString restored = QStringLiteral(
      "このPCのデータは同期サーバのデータより古くなっていました(バックアップからの復元など)。"
      "同期サーバから新しいデータを2件戻しました");
  form->SyncProgress(sstRestored, restored, "2", 0, 0);
  form->SyncProgress(sstSyncEnd, "データ同期終了", "180[s]待機", 0, 0);
  EXPECT_TRUE(form->LabelNotice()->isVisibleTo(form.get()));
  EXPECT_EQ(form->LabelNotice()->text(), restored);
  EXPECT_GE(form->height(), 136 + form->LabelNotice()->heightForWidth(form->width() - 20));
  test::SaveScreenshot(*form, QStringLiteral("sync_restored.png"));

  const QString log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral("データ同期開始 : 1_1")));
  EXPECT_FALSE(log.contains(QStringLiteral("slip_item : 0件")));
  EXPECT_TRUE(
      log.contains(QStringLiteral("customer : 4件のダウンロード(追加=3 / 更新=1 / エラー=0")));
  EXPECT_TRUE(log.contains(QStringLiteral("cash : テーブル cash がありません")));
  EXPECT_TRUE(log.contains(QStringLiteral("ダウンロード終了")));
  EXPECT_TRUE(log.contains(QStringLiteral("データ同期終了 : 180[s]待機")));
  EXPECT_TRUE(log.contains(restored));
}

// A central found behind the site's last look: said in red below the panels at once and
// logged as an error; what was given back follows on the same notice.
TEST_F(SyncMainFormTest, ACentralFoundBehindIsSaidAtOnceAndLoggedAsAnError) {
  auto form = OpenIdle();
  const QString behind = QStringLiteral(
      "同期サーバのデータが以前より古くなっています(バックアップからの復元など)。"
      "すべてのテーブルを比べ、このPCにあるデータを同期サーバへ戻します");
  form->SyncProgress(sstSyncStart, "データ同期開始", "1_1", 0, 0);
  form->SyncProgress(sstCentralBehind, behind, "1_1,1_2", 0, 0);
  EXPECT_TRUE(form->LabelNotice()->isVisibleTo(form.get()));
  EXPECT_EQ(form->LabelNotice()->text(), behind);
  form->SyncProgress(sstGivenBack, "同期サーバへこのPCのデータを93件戻しました", "93", 0, 0);
  form->SyncProgress(sstSyncEnd, "データ同期終了", "180[s]待機", 0, 0);
  EXPECT_TRUE(form->LabelNotice()->text().endsWith(QStringLiteral("93件戻しました")));
  EXPECT_GE(form->height(), 136 + form->LabelNotice()->heightForWidth(form->width() - 20));
  test::SaveScreenshot(*form, QStringLiteral("sync_central_behind.png"));
  // The error level (4) on the line of the notice.
  QString line;
  for (const QString& each : Log().split(QLatin1Char('\n')))
    if (each.contains(behind)) line = each;
  EXPECT_TRUE(line.contains(QStringLiteral(",4,"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("1_1,1_2")));
  EXPECT_TRUE(Log().contains(QStringLiteral("同期サーバへこのPCのデータを93件戻しました")));
}

// Below the panels the window shows what the last pass said: a central that went back and
// the tables that failed stay while passes say them again, and go with the first pass that
// does not.
TEST_F(SyncMainFormTest, TheLinesBelowThePanelsAreTheLastPasss) {
  auto form = OpenIdle();
  auto pass = [&](const std::function<void()>& ASay) {
    form->SyncProgress(sstSyncStart, "データ同期開始", "1_1", 0, 0);
    ASay();
    form->SyncProgress(sstSyncEnd, "データ同期終了", "180[s]待機", 0, 0);
  };
  const QString behind = QStringLiteral(
      "同期サーバのデータが以前より古くなっています(バックアップからの復元など)。"
      "すべてのテーブルを比べ、このPCにあるデータを同期サーバへ戻します");
  const QString failed = QStringLiteral(
      "エラーのあったテーブル: customer_shop, cash"
      "（詳しくはログにあります）");
  pass([&] {
    form->SyncProgress(sstCentralBehind, behind, "1_1", 0, 0);
    form->SyncProgress(sstTableError, "customer_shop", "行 customerKey=C1 を書き込めません: x", 36,
                       0);
    form->SyncProgress(sstTableError, "customer_shop", "行 customerKey=C2 を書き込めません: x", 36,
                       0);
    form->SyncProgress(sstTableError, "cash", "INSERT command denied", 36, 0);
  });
  EXPECT_EQ(form->LabelNotice()->text(), behind);
  EXPECT_TRUE(form->LabelPassProblem()->isVisibleTo(form.get()));
  EXPECT_EQ(form->LabelPassProblem()->text(), failed);
  test::SaveScreenshot(*form, QStringLiteral("sync_failed_tables.png"));

  // The same tables fail at the next pass, which says nothing of the central.
  pass([&] {
    form->SyncProgress(sstTableError, "cash", "INSERT command denied", 36, 0);
    form->SyncProgress(sstTableError, "customer_shop", "DELETE command denied", 36, 0);
  });
  EXPECT_FALSE(form->LabelNotice()->isVisibleTo(form.get()));
  EXPECT_EQ(
      form->LabelPassProblem()->text(),
      QStringLiteral("エラーのあったテーブル: cash, customer_shop（詳しくはログにあります）"));

  pass([] {});
  EXPECT_FALSE(form->LabelNotice()->isVisibleTo(form.get()));
  EXPECT_FALSE(form->LabelPassProblem()->isVisibleTo(form.get()));
  EXPECT_EQ(form->height(), 136);
}

TEST_F(SyncMainFormTest, SettingsDialogSavesAndHandsOnlyWhatChanged) {
  auto form = OpenIdle();
  TSyncThread* thread = form->SyncThread();
  TSyncSettingDialog* dialog = form->SettingDialog();
  test::TScriptedModalRunner runner;
  TLocalSetting(FSettingFile).WriteInteger("SyncDatabase", "Actions", 3);
  thread->SetActions(3);

  // Only the download box: the actions change, the interval stays.
  runner.Expect([](QDialog& ADialog) {
    auto& d = static_cast<TSyncSettingDialog&>(ADialog);
    d.CBoxEnabledDownload()->setChecked(false);
    QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form->ActionSetting()->trigger();
  EXPECT_TRUE(dialog->ActionsModified());
  EXPECT_FALSE(dialog->IntervalModified());
  EXPECT_EQ(thread->Actions(), SyncActionUpload);
  EXPECT_EQ(thread->IntervalMS(), 180000);
  EXPECT_EQ(TLocalSetting(FSettingFile).ReadInteger("SyncDatabase", "Actions", -1), 2);

  // An empty interval saves 3, here a change from 5.
  TLocalSetting(FSettingFile).WriteInteger("SyncDatabase", "SyncInterval", 5);
  runner.Expect([](QDialog& ADialog) {
    auto& d = static_cast<TSyncSettingDialog&>(ADialog);
    EXPECT_EQ(d.EBoxInterval()->text(), QStringLiteral("5"));
    d.EBoxInterval()->clear();
    QTest::keyClicks(d.EBoxInterval(), QStringLiteral("a-"));
    EXPECT_TRUE(d.EBoxInterval()->text().isEmpty()) << "digits only";
    QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form->ActionSetting()->trigger();
  EXPECT_FALSE(dialog->ActionsModified());
  EXPECT_TRUE(dialog->IntervalModified());
  EXPECT_EQ(TLocalSetting(FSettingFile).ReadInteger("SyncDatabase", "SyncInterval", -1), 3);

  // OK without a change hands nothing on; Cancel writes nothing.
  thread->SetInterval(9);
  runner.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TSyncSettingDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form->ActionSetting()->trigger();
  EXPECT_FALSE(dialog->ActionsModified() || dialog->IntervalModified());
  EXPECT_EQ(thread->IntervalMS(), 9 * 60000);
  const QByteArray before = SettingBytes();
  runner.Expect([](QDialog& ADialog) {
    auto& d = static_cast<TSyncSettingDialog&>(ADialog);
    d.CBoxEnabledUpload()->setChecked(false);
    d.EBoxInterval()->setText(QStringLiteral("10"));
    QTest::mouseClick(d.ButtonCancel(), Qt::LeftButton);
    return int(mrNone);
  });
  form->ActionSetting()->trigger();
  EXPECT_FALSE(dialog->ActionsModified() || dialog->IntervalModified());
  EXPECT_EQ(SettingBytes(), before);
}

TEST_F(SyncMainFormTest, TheCloseButtonMinimisesOnlyExitWithYesEnds) {
  auto form = OpenIdle();
  form->close();
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(form->SyncThread()->Finished());

  FBoxes.Expect(mrCancel);
  form->ActionExit()->trigger();
  EXPECT_FALSE(form->SyncThread()->Finished());

  FBoxes.Expect(mrYes);
  form->ActionExit()->trigger();
  EXPECT_TRUE(form->SyncThread()->Finished());
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[1].Text,
            QStringLiteral("終了するとデータの同期が行われません。\r\n終了しますか？"));
}

// Exit while a pass runs, its next report waiting for the main thread: the report is
// dropped, the pass copies to its end, the worker is joined and nothing more of it reaches
// the window. Freeing the window in the middle of a pass ends the same way.
TEST_F(SyncMainFormTest, ExitOrFreeingTheWindowDuringAPassEndsThePassAndJoinsTheWorker) {
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer"), 3, 3);
  auto form = Open();
  ASSERT_TRUE(form->Started());
  // The pass has begun: its reports show from its start.
  PELOK_TRY_ASSERT(!form->LabelStatus()->text().isEmpty(), 20000);
  const QString status = form->LabelStatus()->text();
  ASSERT_FALSE(status.startsWith(QStringLiteral("待機中")));
  FBoxes.Expect(mrYes);
  form->ActionExit()->trigger();
  EXPECT_TRUE(form->SyncThread()->Finished());
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer"), 1);
  QTest::qWait(50);
  EXPECT_EQ(form->LabelStatus()->text(), status);
  form.reset();

  AddCustomer(*FDatabase, QStringLiteral("A2"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  form = Open();
  PELOK_TRY_ASSERT(!form->LabelStatus()->text().isEmpty(), 20000);
  ASSERT_FALSE(form->LabelStatus()->text().startsWith(QStringLiteral("待機中")));
  form.reset();
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer"), 2);
}

}  // namespace
}  // namespace pelok
