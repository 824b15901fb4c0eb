/*
 * Runs the option menu's VERSIONUPCHECK command against a local HTTPS server and checks the files,
 * boxes, local log and recorded program starts it leaves. SetUp points the network settings at
 * that server, lays out a temporary program folder and publishes a ZIP. A test then sets the
 * endpoint's answer or the local settings, queues the box answers and only then runs the command,
 * because the boxes come up while it runs. ExpectInstalled and ExpectNothingInstalled describe the
 * two outcomes, and the request list tells whether an archive was fetched at all.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/nets.h"
#include "lib/errors.h"
#include "tests/support/httpsserver.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/expanels.h"
#include "ui/controls/progressdialog.h"
#include "ui/shell/optionmenuform.h"
#include "ui/shell/shellregistration.h"

namespace pelok {
namespace {

// The box gives this general text for every download failure in the table test; the particular
// reason is looked for in the log.
const QString UpdateDownloadFailed = QStringLiteral(
    "更新ファイルのダウンロードに失敗しました\r\n少し時間をおいてから再試行してください");

// A ZIP archive of the name=content pairs, made by Python's zipfile (the test programs
// link no ZIP writer).
QByteArray UpdateZip(const QString& AFolder, const QList<QPair<QString, QByteArray>>& AEntries) {
  const QString path = QDir(AFolder).filePath(QStringLiteral("made.zip"));
  // Contents travel as hex, so any bytes survive the script: sub/a.txt with "a" becomes
  // z.writestr('sub/a.txt', bytes.fromhex('61')). Names are quoted as they are and must hold no
  // quote or backslash.
  QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n");
  for (const auto& entry : AEntries)
    script += QStringLiteral("z.writestr(%1, bytes.fromhex('%2'))\n")
                  .arg(QStringLiteral("'") + entry.first + QStringLiteral("'"),
                       QString::fromLatin1(entry.second.toHex()));
  script += QStringLiteral("z.close()\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
  // A timeout, a Python that does not start and a failing script all give an empty array, which
  // SetUp's assertion on FZip turns into a failure.
  if (!python.waitForFinished(30000) || python.exitCode() != 0) return QByteArray();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing file reads as empty, like an empty one, so checks for absence use QFile::exists
// instead.
QByteArray ReadUpdateFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Md5Of(const QByteArray& AData) {
  return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

class ProgramUpdateTest : public test::TSharedHttpsServer<test::TShellTest> {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // set-up would go on over a half-made fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Server().Error().isEmpty()) << Server().Error().toStdString();
    // Taken before the settings are replaced, so that TearDown can put them back for the tests
    // that follow.
    FSavedNet = NetSettings();
    TNetSettings net;
    net.UpdateHost = Server().Host();
    net.CAFile = Server().CAFile();
    SetNetSettings(net);
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);

    ASSERT_TRUE(WriteProgramFile("pelok", "old program"));
    ASSERT_TRUE(WriteProgramFile("control.ini", "this workstation's"));
    // Makes the temporary folder the program's own: the update's relative paths are expected to
    // end up below it.
    MainForm().SetProgramFile(Program("pelok"));
    // Not the default folder: the new program must go where closing looks.
    FLocalSetting->WriteString("Update", "Folder", "new versions");
    // Each entry takes a different way: pelok goes to the update folder beside the old program,
    // control.ini must not replace the workstation's copy, and sub/a.txt needs a subfolder made in
    // the program folder.
    FZip =
        UpdateZip(FWork.path(),
                  {{"pelok", "new program"}, {"control.ini", "the vendor's"}, {"sub/a.txt", "a"}});
    ASSERT_FALSE(FZip.isEmpty());
    Server().SetFile("/files/pelok_next.zip", FZip);
    // ArchiveRequested skips this many entries, so requests made before the test proper do not
    // count.
    FRequestsBefore = Server().Requests().size();

    // The window has to be visible first, since both outcome checks read isVisible to tell whether
    // the update closed it.
    MainForm().resize(1000, 700);
    MainForm().show();
    FMenu = OpenScreen<TOptionMenuForm>(QStringLiteral("TOptionMenuForm"));
    ASSERT_NE(FMenu, nullptr);
  }
  void TearDown() override {
    SetNetSettings(FSavedNet);
    TShellTest::TearDown();
  }

  QString Program(const QString& AName) const { return FProgramFolder.filePath(AName); }
  bool WriteProgramFile(const QString& AName, const QByteArray& AData) {
    // QFile creates no folders, so a name such as sub/a.txt needs its path made before opening.
    QDir().mkpath(QFileInfo(Program(AName)).absolutePath());
    QFile file(Program(AName));
    return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
  }
  // The endpoint's answer: a newer version at AUrl with AMd5 (none when null).
  void Offer(const QString& AUrl, const char* AMd5) {
    // The JSON is put together as text without escaping, so AUrl and AMd5 must hold no quotes.
    // With U and ab it ends in "url":"U","md5":"ab"}.
    QString answer =
        QStringLiteral(R"({"status":1,"version":"9.9.9","message":"新しい版","url":")") + AUrl +
        QLatin1Char('"');
    // Null leaves the key out altogether, which is a different answer from an empty "md5":"".
    if (AMd5)
      answer += QStringLiteral(R"(,"md5":")") + QString::fromLatin1(AMd5) + QLatin1Char('"');
    Server().SetFile("/updatecheck.php", (answer + QLatin1Char('}')).toUtf8());
  }
  // Whether this test asked for an archive.
  bool ArchiveRequested() const {
    for (const QString& request : Server().Requests().mid(FRequestsBefore))
      if (request.endsWith(QLatin1String(".zip"))) return true;
    return false;
  }
  QString LocalLogText() const { return FLocalLog.Entries.join(QLatin1Char('\n')); }
  // Nothing of the archive reached the program, and no restart was asked for.
  void ExpectNothingInstalled() {
    EXPECT_FALSE(QFile::exists(Program("new versions/pelok")));
    EXPECT_FALSE(QFile::exists(Program("sub/a.txt")));
    // This file exists before the update too, so only its content can show that it was left alone.
    EXPECT_EQ(ReadUpdateFile(Program("control.ini")), "this workstation's");
    EXPECT_FALSE(MainForm().RestartApplication());
    EXPECT_TRUE(MainForm().isVisible());
    EXPECT_TRUE(FLauncher.Calls.isEmpty());
  }
  void ExpectInstalled() {
    EXPECT_EQ(ReadUpdateFile(Program("new versions/pelok")), "new program");
    // The old program stays untouched during the update; the new one waits in the configured
    // folder for the restart script.
    EXPECT_EQ(ReadUpdateFile(Program("pelok")), "old program");
    EXPECT_EQ(ReadUpdateFile(Program("control.ini")), "this workstation's");
    EXPECT_EQ(ReadUpdateFile(Program("sub/a.txt")), "a");
    EXPECT_TRUE(MainForm().RestartApplication());
    EXPECT_FALSE(MainForm().isVisible());
    // Closing found the new program where the update put it; its script is in the data
    // folder.
    EXPECT_EQ(FLauncher.Calls, QStringList{"start /bin/sh " + FFolder.filePath("update.sh")});
    // The archive has three entries, but control.ini is kept from the workstation, so two files
    // are counted.
    EXPECT_TRUE(LocalLogText().contains("更新ファイルの展開が完了しました:2個のファイル"));
  }

  TNetSettings FSavedNet;
  QTemporaryDir FProgramFolder;
  // Holds made.zip, apart from FProgramFolder so that the archive itself is never among the
  // program's files.
  QTemporaryDir FWork;
  QByteArray FZip;
  qsizetype FRequestsBefore = 0;
  test::TRecordingLauncher FLauncher;
  TOptionMenuForm* FMenu = nullptr;
};

TEST_F(ProgramUpdateTest, ANewerVersionGoesInAfterTheQuestionAndTheWindowClosesToRestart) {
  ASSERT_NE(FMenu->CommandButton("VERSIONUPCHECK"), nullptr);
  EXPECT_TRUE(FMenu->CommandButton("VERSIONUPCHECK")->isEnabled());
  // The digest is sent in capitals while Md5Of gives small letters, so this passes only if the
  // comparison ignores case.
  Offer(Server().Url("/files/pelok_next.zip"), Md5Of(FZip).toUpper().toLatin1().constData());
  FBoxes.Expect(mrYes);
  FMenu->CommandButton("VERSIONUPCHECK")->click();
  // Asserted, not just expected, because the next check indexes the list.
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "新しいバージョンが見つかりました Ver 9.9.9\r\n今すぐ更新しますか？");
  ExpectInstalled();
  EXPECT_TRUE(LocalLogText().contains("更新ファイルのダウンロードが完了しました:"));
  // Unpacked into the folder of the archive's name in the data folder's temp.
  EXPECT_TRUE(QFile::exists(FFolder.filePath("temp/pelok_next/sub/a.txt")));
}

TEST_F(ProgramUpdateTest, AnArchiveThatIsNotVerifiedOverHttpsIsNeitherKeptNorCopied) {
  const struct {
    const char* Why;
    bool Plain;
    const char* Md5;  // nullptr: the answer has none
    bool Fetched;
    const char* Reason;
  } cases[] = {
      {"wrong md5", false, "0123456789abcdef0123456789abcdef", true, "MD5が一致しません"},
      {"no md5", false, nullptr, false, "MD5がありません"},
      {"plain http", true, "*", false, "HTTPS以外"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const QString url = c.Plain ? Server().PlainUrl("/files/pelok_next.zip")
                                : Server().Url("/files/pelok_next.zip");
    // "*" stands for the archive's real digest, known only at run time. The plain http case uses
    // it so that the address alone can be the reason for the refusal.
    const QString md5 = c.Md5 && QByteArray(c.Md5) == "*" ? Md5Of(FZip) : QString(c.Md5);
    // The temporary byte array lives until the call ends, so the pointer stays valid while Offer
    // reads it.
    Offer(url, c.Md5 ? md5.toLatin1().constData() : nullptr);
    // Boxes and requests pile up over the cases, so each case counts from where it began; the log
    // is emptied instead.
    const qsizetype requests = Server().Requests().size();
    FLocalLog.Entries.clear();
    const size_t boxes = FBoxes.Boxes().size();
    FBoxes.Expect(mrYes);
    // The failure is told while the progress window still shows.
    FBoxes.Expect(mrOk, [] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "ProgressUpdate" && widget->isVisible())
          test::SaveScreenshot(*widget, "update-progress.png");
    });
    FMenu->RunCommand("VERSIONUPCHECK");
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 2) << FBoxes.Boxes().back().Text.toStdString() << "\n"
                                                << LocalLogText().toStdString();
    EXPECT_EQ(FBoxes.Boxes()[boxes + 1].Text, UpdateDownloadFailed);
    EXPECT_TRUE(LocalLogText().contains("[PELOK2]更新ファイルのダウンロードに失敗しました:"));
    EXPECT_TRUE(LocalLogText().contains(c.Reason)) << LocalLogText().toStdString();
    const QStringList made = Server().Requests().mid(requests);
    // Two requests are the version check and the archive. One is the check alone: without a digest
    // or over plain http the archive is refused before it is fetched.
    EXPECT_EQ(made.size(), c.Fetched ? 2 : 1) << made.join(' ').toStdString();
    ExpectNothingInstalled();
    // The download folder keeps no unchecked archive.
    EXPECT_FALSE(QFile::exists(FFolder.filePath("temp/pelok_next.zip")));
  }
}

TEST_F(ProgramUpdateTest, CancelFetchesNoArchiveAndAnArchiveThatIsNoZipFailsToUnpack) {
  Offer(Server().Url("/files/pelok_next.zip"), Md5Of(FZip).toLatin1().constData());
  FBoxes.Expect(mrCancel);
  FMenu->RunCommand("VERSIONUPCHECK");
  EXPECT_FALSE(ArchiveRequested());
  ExpectNothingInstalled();

  // The digest offered matches these bytes, so the download passes its check and the failure can
  // only come from unpacking.
  const QByteArray notZip = "PK but no archive";
  Server().SetFile("/files/pelok_next.zip", notZip);
  Offer(Server().Url("/files/pelok_next.zip"), Md5Of(notZip).toLatin1().constData());
  FBoxes.Expect(mrYes);
  try {
    FMenu->RunCommand("VERSIONUPCHECK");
    // Records a failure without throwing, so the checks after the try block still run.
    ADD_FAILURE() << "no exception";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), "更新ファイルの展開に失敗しました");
  }
  // The cancelled run asked for no archive, so a request found now belongs to the second run.
  EXPECT_TRUE(ArchiveRequested());
  EXPECT_TRUE(LocalLogText().contains("更新ファイルの展開に失敗しました"));
  ExpectNothingInstalled();
}

TEST_F(ProgramUpdateTest, TheNewestVersionAndAFailedCheckOnlySaySo) {
  const struct {
    const char* Answer;
    const char* Box;
    const char* Log;
  } cases[] = {
      {R"({"status":0,"message":"最新です"})", "このプログラムは最新バージョンです\r\nVer ",
       "8|[PELOK2]最新です"},
      {R"({"status":2,"message":"停止中"})", "更新の確認時にエラーが発生しました",
       "4|[PELOK2]停止中"},
  };
  // The endpoint's message is expected in the log only, while the box shows the program's own
  // text. The log is cleared each time because it must hold exactly one entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Server().SetFile("/updatecheck.php", c.Answer);
    FLocalLog.Entries.clear();
    FBoxes.Expect(mrOk);
    FMenu->RunCommand("VERSIONUPCHECK");
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text, c.Box);
    EXPECT_EQ(FLocalLog.Entries, QStringList{c.Log});
  }
  EXPECT_FALSE(ArchiveRequested());
  ExpectNothingInstalled();
}

TEST_F(ProgramUpdateTest, TheLocalWayTakesTheFixedArchiveOverHttpsOnly) {
  FLocalSetting->WriteString("Update", "IsLocal", "1");
  // A plain address is refused before anything is requested.
  FLocalSetting->WriteString("Update", "LocalUpdateUrl",
                             Server().PlainUrl("/Data/pelok_win32_next.zip"));
  // The archive is published under this path, so a missing file cannot explain the failure.
  Server().SetFile("/Data/pelok_win32_next.zip", FZip);
  FBoxes.Expect(mrOk);
  FMenu->RunCommand("VERSIONUPCHECK");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "更新ファイルが存在しないか、ダウンロードに失敗しました\r\n少し時間をおいてから再試行し"
            "てください");
  EXPECT_TRUE(LocalLogText().contains("HTTPS以外"));
  EXPECT_FALSE(ArchiveRequested());
  ExpectNothingInstalled();

  // Without an address of its own the vendor's archive on the update host is taken, with
  // no question.
  FLocalSetting->DeleteKey("Update", "LocalUpdateUrl");
  FBoxes.Expect(mrOk);
  FMenu->RunCommand("VERSIONUPCHECK");
  // The refused attempt's box is still in the list, so the new one is the second, at index 1.
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "更新の準備ができました。\r\nアプリケーションを再起動します");
  EXPECT_TRUE(Server().Requests().contains("/Data/pelok_win32_next.zip"));
  ExpectInstalled();
}

}  // namespace
}  // namespace pelok
