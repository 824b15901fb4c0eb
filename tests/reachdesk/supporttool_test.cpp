/*
 * Checks the support tool in two layers: first how its command line is parsed, then how its window
 * fetches and starts the remote support clients and the browser. The window tests write
 * support.ini into a temporary program folder, build the form over that folder and call its
 * handlers directly. They judge the outcome by labels, files, stored settings, the requests the
 * loopback server saw, and what the launcher and message box doubles recorded. PATH and the net
 * settings belong to the whole process, so the fixture swaps them for each test and puts them back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/nets.h"
#include "app/supportclients.h"
#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "support/supportcommandline.h"
#include "support/supportmainform.h"
#include "tests/support/httpsserver.h"
#include "tests/support/uidoubles.h"

namespace pelok {
namespace {

using test::TRecordingLauncher;
using test::TScriptedMessageBoxes;

// Replaces whatever the file held, as WriteOnly truncates. A failed ASSERT leaves only this
// helper, not the calling test, which goes on with the failure recorded.
void WriteSupportFile(const QString& APath, const QByteArray& AText) {
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
}

TEST(SupportCommandLineTest, WordsLoseDashesAndSlashesAndTheLastExistingIniWins) {
  QTemporaryDir dir;
  // Empty files will do, since the parser is asked only which path it picks. The upper-case
  // extension of the second shows that ".INI" counts as a settings file too.
  WriteSupportFile(dir.filePath("a.ini"), "");
  WriteSupportFile(dir.filePath("b.INI"), "");
  const QString folder = dir.path() + "/";
  // Dashes inside a word go as well as leading ones, and the rest is upper-cased:
  // "--run=Team-Viewer" becomes "RUN=TEAMVIEWER". Without an existing ini among the arguments the
  // result falls back to support.ini in the folder, whether or not that file exists.
  struct TCase {
    QStringList Arguments;
    QString SettingFile;
    QStringList Params;
  } cases[] = {
      {{}, folder + "support.ini", {}},
      {{"run=anydesk"}, folder + "support.ini", {"RUN=ANYDESK"}},
      {{"/RUN=ANYDESK"}, folder + "support.ini", {"RUN=ANYDESK"}},
      {{"-install-chrome", "--run=Team-Viewer"},
       folder + "support.ini",
       {"INSTALLCHROME", "RUN=TEAMVIEWER"}},
      {{dir.filePath("a.ini"), dir.filePath("b.INI")}, dir.filePath("b.INI"), {}},
      {{dir.filePath("b.INI"), dir.filePath("a.ini")}, dir.filePath("a.ini"), {}},
      // A settings file that does not exist is a word like any other.
      {{"c.ini", dir.filePath("a.ini")}, dir.filePath("a.ini"), {"C.INI"}},
  };
  for (const TCase& c : cases) {
    const TSupportCommandLine line = ParseSupportCommandLine(c.Arguments, folder);
    EXPECT_EQ(line.SettingFileName, c.SettingFile) << c.Arguments.join(' ').toStdString();
    EXPECT_EQ(line.Params, c.Params) << c.Arguments.join(' ').toStdString();
  }
  // The name must match in full up to the equals sign: "RUNX=CHROME" begins with RUN but yields an
  // empty value.
  EXPECT_EQ(SupportParamValue({"INSTALLCHROME", "RUN=CHROME"}, "RUN"), "CHROME");
  EXPECT_EQ(SupportParamValue({"RUNX=CHROME"}, "RUN"), QString());
}

// The window over a program folder of its own, a browser-less PATH by default, the
// loopback web server and recording seams.
class SupportMainFormTest : public test::TSharedHttpsServer<::testing::Test> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Server().Error().isEmpty()) << Server().Error().toStdString();
    FSavedNet = NetSettings();
    TNetSettings net;
    // Names the test server's own CA, so that HTTPS downloads from the loopback address can be
    // verified.
    net.CAFile = Server().CAFile();
    SetNetSettings(net);
    FSavedPath = qgetenv("PATH");
    // Replaces PATH instead of extending it. FBin starts empty, so a browser or package manager
    // installed on the test machine is not found there and cannot change the results.
    qputenv("PATH", FBin.path().toLocal8Bit());
    // The trailing slash matters: file names are appended to FFolder by plain concatenation.
    FFolder = FDir.path() + "/";
  }
  void TearDown() override {
    SetNetSettings(FSavedNet);
    qputenv("PATH", FSavedPath);
  }
  std::unique_ptr<TFormSupportMain> Form(const QStringList& AArguments = {}) {
    auto form = std::make_unique<TFormSupportMain>(FFolder, AArguments);
    return form;
  }
  void SetSupport(const QString& AKey, const QString& AValue) {
    TLocalSetting(FFolder + "support.ini").WriteString("Support", AKey, AValue);
  }
  // Reads the ini file afresh, so it sees what the form stored. The default "-" tells a key that
  // was never written from one stored empty.
  QString Support(const QString& AKey) {
    return TLocalSetting(FFolder + "support.ini").ReadString("Support", AKey, "-");
  }
  // A browser on the PATH that tells its version.
  QString InstallBrowser() {
    // The script works under the replaced PATH because its interpreter is given by absolute path
    // and echo is built into the shell.
    const QString path = FBin.filePath("chromium");
    WriteSupportFile(path, "#!/bin/sh\necho 'Chromium 123.0.6312.105 built on Debian'\n");
    // A newly written file is not executable. Write permission is dropped here too, so an ordinary
    // user can call this only once per test.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
  }

  QTemporaryDir FDir;
  QTemporaryDir FBin;
  QString FFolder;
  QByteArray FSavedPath;
  TNetSettings FSavedNet;
  // Neither double is handed to the form, yet the tests find its starts and boxes in them: they
  // work by being alive, so they have to exist before a handler runs.
  TRecordingLauncher FLauncher;
  TScriptedMessageBoxes FBoxes;
};

TEST_F(SupportMainFormTest, WithoutSettingsOrClientsOnlyTheChromeStartIsOffered) {
  auto form = Form();
  form->FormShow();
  EXPECT_EQ(form->size(), QSize(458, 294));
  EXPECT_EQ(form->PageControl()->currentIndex(), 1);
  EXPECT_EQ(form->LabelTeamViewerStatus()->text(), "TeamViewerは使用できません");
  EXPECT_EQ(form->LabelAnyDeskStatus()->text(), "AnyDeskは使用できません");
  EXPECT_EQ(form->ButtonDownloadAnyDesk()->text(), "AnyDeskをダウンロード");
  EXPECT_EQ(form->LabelChromeStatus()->text(), "未インストール");
  // No download address and no package manager of its own: nothing to fetch or install.
  EXPECT_FALSE(form->ButtonInstallTeamViewer()->isEnabled());
  EXPECT_FALSE(form->ButtonDownloadAnyDesk()->isEnabled());
  EXPECT_FALSE(form->ButtonInstallChrome()->isEnabled());
  EXPECT_EQ(form->LabelInstallState()->text(),
            "この端末では自動インストールできません。システム管理者にご依頼ください");
  EXPECT_FALSE(form->ButtonRunTeamViewer()->isEnabled());
  EXPECT_FALSE(form->ButtonRunAnyDesk()->isEnabled());
  EXPECT_TRUE(form->ButtonRunChrome()->isEnabled());
  EXPECT_TRUE(form->CBoxUseDefaultBrowser()->isChecked());
  // FormShow is called without show(), so the window stays hidden, and working out the states must
  // not start a program.
  EXPECT_TRUE(form->isVisible() == false && FLauncher.Calls.isEmpty());
}

TEST_F(SupportMainFormTest, ConfirmedHttpsDownloadLeavesAnOwnerOnlyClientAndStartsIt) {
  Server().SetFile("/files/AnyDesk.bin", "#!/bin/sh\n");
  SetSupport("AnyDeskDonloadUrl", Server().Url("/files/AnyDesk.bin"));
  auto form = Form();
  form->FormShow();
  ASSERT_TRUE(form->ButtonDownloadAnyDesk()->isEnabled());

  // Declining the confirmation must leave no file behind.
  FBoxes.Expect(mrCancel);
  form->ButtonDownloadAnyDeskClick();
  EXPECT_FALSE(QFile::exists(FFolder + "AnyDesk.exe"));

  // The second click takes two answers, the confirmation and then the closing notice. With the
  // declined one that makes three boxes, the notice being at index 2.
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form->ButtonDownloadAnyDeskClick();
  const QString path = FFolder + "AnyDesk.exe";
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  EXPECT_EQ(FBoxes.Boxes()[2].Text, "AnyDeskをダウンロードしました");
  struct stat mode;
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &mode), 0);
  // The mask keeps the set-ID and sticky bits in the comparison, so exactly read, write and
  // execute for the owner pass.
  EXPECT_EQ(mode.st_mode & 07777, 0700u);
  EXPECT_EQ(Support("AnyDeskPath"), path);
  EXPECT_EQ(form->LabelAnyDeskStatus()->text(), "AnyDeskは使用可能です\r\n\r\n" + path);
  EXPECT_EQ(form->ButtonDownloadAnyDesk()->text(), "AnyDeskを更新する");
  ASSERT_TRUE(form->ButtonRunAnyDesk()->isEnabled());
  form->ButtonRunAnyDeskClick();
  // The launcher notes the program, a space and its arguments; without arguments the trailing
  // space remains.
  EXPECT_EQ(FLauncher.Calls, QStringList{"start " + path + " "});
}

// Whatever the address of the settings ends in, the client lands under its own fixed name
// in the tool's folder: never over the program or outside the folder.
TEST_F(SupportMainFormTest, DownloadedClientsTakeTheirFixedNameWhateverTheAddressSays) {
  WriteSupportFile(FFolder + "pelok", "the program");
  // The address, and the file the server answers it with.
  const struct {
    // Each address would do harm if its ending named the file: "..%2Fpelok" decodes to a path
    // above the folder, and support.ini is the tool's own settings file.
    const char* Url;
    const char* Served;
  } cases[] = {{"/files/pelok", "/files/pelok"},
               {"/files/..%2Fpelok", "/pelok"},
               {"/files/x?f=pelok", "/files/x"},
               {"/files/support.ini", "/files/support.ini"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    Server().SetFile(c.Served, "#!/bin/sh\n");
    SetSupport("AnyDeskDonloadUrl", Server().Url(c.Url));
    // Removes the client of the pass before, so that the existence check below proves this pass's
    // download.
    QFile::remove(FFolder + "AnyDesk.exe");
    auto form = Form();
    form->FormShow();
    FBoxes.Expect(mrYes);
    FBoxes.Expect(mrOk);
    form->ButtonDownloadAnyDeskClick();
    EXPECT_EQ(Support("AnyDeskPath"), FFolder + "AnyDesk.exe");
    EXPECT_TRUE(QFile::exists(FFolder + "AnyDesk.exe"));
  }
  QFile program(FFolder + "pelok");
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  EXPECT_EQ(program.readAll(), "the program");
  // Hidden files are listed too, so a leftover partial download would show up.
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden),
            QStringList({"AnyDesk.exe", "pelok", "support.ini"}));
  // A client past the size limit is not kept.
  QTemporaryDir limited;
  // The file served is the 10-byte script from the first pass above, over the limit of 4.
  EXPECT_THROW(DownloadSupportClient(Server().Url("/files/pelok"), limited.path(),
                                     TSupportClient::TeamViewer, 4),
               EInOutError);
  EXPECT_TRUE(QDir(limited.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SupportMainFormTest, PlainHttpOrUnreachableAddressesFetchAndWriteNothing) {
  Server().SetFile("/files/TeamViewerQS_ja.exe", "client");
  const int before = Server().Requests().size();
  for (const QString& url : {Server().PlainUrl("/files/TeamViewerQS_ja.exe"),
                             QString("ftp://127.0.0.1/TeamViewerQS_ja.exe"),
                             Server().Url("/missing/TeamViewerQS_ja.exe")}) {
    SetSupport("TeamViewerDonloadUrl", url);
    auto form = Form();
    form->FormShow();
    // The download is confirmed, so the exception comes from the fetch and not from a refusal.
    FBoxes.Expect(mrYes);
    EXPECT_THROW(form->ButtonInstallTeamViewerClick(), EInOutError) << url.toStdString();
    EXPECT_FALSE(QFile::exists(FFolder + "TeamViewerQS_ja.exe")) << url.toStdString();
    EXPECT_EQ(Support("Module"), "-");
    EXPECT_EQ(form->LabelTeamViewerStatus()->text(), "TeamViewerは使用できません");
  }
  // Only the HTTPS address reached the server.
  EXPECT_EQ(Server().Requests().size(), before + 1);
}

// The support page opens in the default browser, or in Chrome found on the path; without
// the browser it needs the start says what is missing.
TEST_F(SupportMainFormTest, SupportPageOpensInTheDefaultBrowserOrTheOneFoundOnThePath) {
  SetSupport("ChromeRemoteDesktop", "https://support.example/page");
  auto form = Form();
  form->FormShow();
  FBoxes.AcceptAll();
  const auto run = [&](bool ADefault) {
    FLauncher.Calls.clear();
    // Boxes pile up over the whole test; only those added since this index belong to the current
    // run.
    const size_t before = FBoxes.Boxes().size();
    form->CBoxUseDefaultBrowser()->setChecked(ADefault);
    form->ButtonRunChromeClick();
    QStringList texts;
    for (size_t i = before; i < FBoxes.Boxes().size(); ++i) texts << FBoxes.Boxes()[i].Text;
    return texts;
  };
  // No browser at all.
  for (const bool useDefault : {true, false}) {
    const QStringList texts = run(useDefault);
    EXPECT_TRUE(FLauncher.Calls.isEmpty());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(useDefault ? "Webブラウザが見つかりません"
                                               : "Google Chrome(Chromium)が見つかりません"));
  }

  const QString browser = InstallBrowser();
  // The form looked for a browser while PATH was still empty, so the status has to be worked out
  // again.
  form->UpdateChromeStatus();
  EXPECT_EQ(form->LabelChromeStatus()->text(),
            "インストール済み (123.0.6312.105)\r\n\r\n" + FBin.path());
  EXPECT_FALSE(form->ButtonInstallChrome()->isEnabled());
  EXPECT_TRUE(run(true).isEmpty());
  // The default browser gets the bare address through "open"; the next run starts the found
  // program with the address as its argument.
  EXPECT_EQ(FLauncher.Calls, QStringList{"open https://support.example/page"});
  EXPECT_TRUE(run(false).isEmpty());
  EXPECT_EQ(FLauncher.Calls, QStringList{"start " + browser + " https://support.example/page"});
}

TEST_F(SupportMainFormTest, CommandLineStartsAnAvailableClientAndCloses) {
  InstallBrowser();
  // The file's presence in the tool's folder is enough to make this client available; no setting
  // names it.
  WriteSupportFile(FFolder + "TeamViewerQS_ja.exe", "client");
  WriteSupportFile(FFolder + "other.ini",
                   "[Support]\r\nChromeRemoteDesktop=https://x.example/s\r\n");
  struct TCase {
    QStringList Arguments;
    QStringList Calls;
    bool Closes;
    QStringList Boxes;
  } cases[] = {
      {{"-run=chrome", FFolder + "other.ini"}, {"open https://x.example/s"}, true, {}},
      {{"/RUN=TEAMVIEWER"}, {"start " + FFolder + "TeamViewerQS_ja.exe "}, true, {}},
      // No AnyDesk here: nothing starts and the window stays.
      {{"run=anydesk"}, {}, false, {}},
      {{"run=teamviewer", "/installchrome"},
       {"start " + FFolder + "TeamViewerQS_ja.exe "},
       true,
       {"この端末では自動インストールできません。システム管理者にご依頼ください"}},
  };
  for (const TCase& c : cases) {
    FLauncher.Calls.clear();
    // A fresh set of boxes for each case keeps the texts of earlier cases out of the comparison.
    TScriptedMessageBoxes boxes;
    boxes.AcceptAll();
    auto form = Form(c.Arguments);
    // Shown first, so that a hidden window afterwards means the tool closed itself.
    form->show();
    form->FormShow();
    EXPECT_EQ(FLauncher.Calls, c.Calls) << c.Arguments.join(' ').toStdString();
    EXPECT_EQ(form->isVisible(), !c.Closes) << c.Arguments.join(' ').toStdString();
    QStringList texts;
    for (const auto& box : boxes.Boxes()) texts << box.Text;
    EXPECT_EQ(texts, c.Boxes);
  }
}

TEST_F(SupportMainFormTest, MissingClientFileIsReported) {
  // The stored path leads into a folder that does not exist. The click has to notice this itself,
  // as FormShow is not run here to disable the button.
  SetSupport("AnyDeskPath", FFolder + "gone/AnyDesk.exe");
  auto form = Form();
  FBoxes.Expect(mrOk);
  form->ButtonRunAnyDeskClick();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "ファイルが見つかりませんでした\r\n" + FFolder + "gone/AnyDesk.exe");
  EXPECT_TRUE(FLauncher.Calls.isEmpty());
}

}  // namespace
}  // namespace pelok
