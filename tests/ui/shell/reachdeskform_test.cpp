#include "ui/shell/reachdeskform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/nets.h"
#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "tests/support/httpsserver.h"
#include "tests/support/shellfixture.h"
#include "ui/shell/shellregistration.h"

namespace pelok {
namespace {

// The screen opened by name through the main window, over a program folder of its own and
// a PATH without a browser.
class ReachDeskFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);
    // PATH belongs to the whole process, so it is kept here and put back in TearDown.
    FSavedPath = qgetenv("PATH");
    qputenv("PATH", FBin.path().toLocal8Bit());
  }
  void TearDown() override {
    qputenv("PATH", FSavedPath);
    TShellTest::TearDown();
  }
  TReachDeskForm* Open() {
    auto* form = OpenScreen<TReachDeskForm>(QStringLiteral("TReachDeskForm"));
    if (form) {
      // The screen already exists when it learns its folder, so the refresh has to come after this
      // call.
      form->SetProgramFolder(FProgram.path());
      form->RefreshDisplay();
    }
    return form;
  }
  // Written to the settings only; an open screen's labels and radio buttons are checked after
  // another RefreshDisplay.
  void SetSupport(const QString& AKey, const QString& AValue) {
    FLocalSetting->WriteString(QStringLiteral("Support"), AKey, AValue);
  }
  QString InstallBrowser() {
    const QString path = FBin.filePath(QStringLiteral("google-chrome"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The screen is expected to take just 124.0.6367.60 from this line. The script works under the
    // reduced PATH because /bin/sh is an absolute path and echo is built into the shell.
    file.write("#!/bin/sh\necho 'Google Chrome 124.0.6367.60'\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    file.close();
    // The shell has to read the script as well as the system execute it, so both rights are
    // needed.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
  }

  QTemporaryDir FBin;
  QTemporaryDir FProgram;
  QByteArray FSavedPath;
  test::TRecordingLauncher FLauncher;
};

TEST_F(ReachDeskFormTest, StatesFollowTheBrowserTheModuleAndTheSettings) {
  SetSupport(QStringLiteral("Type"), QStringLiteral("1"));
  TReachDeskForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), QStringLiteral("オンラインサポート"));
  EXPECT_TRUE(form->RadioChromeRemoteDesktop()->isChecked());
  EXPECT_EQ(form->LabelChromeInfo()->text(), QStringLiteral("未インストール"));
  EXPECT_FALSE(form->ButtonInstallChrome()->isEnabled());
  EXPECT_FALSE(form->ButtonInstallRemoteDesktopHost()->isEnabled());
  EXPECT_EQ(
      form->LabelInstallState()->text(),
      QStringLiteral("この端末では自動インストールできません。システム管理者にご依頼ください"));
  EXPECT_EQ(form->LabelTeamViewerInfo()->text(), QStringLiteral("TeamViewerは利用できません"));
  EXPECT_EQ(form->ButtonTeamViewer()->text(), QStringLiteral("TeamViewerをダウンロードする"));
  EXPECT_EQ(form->TeamViewerButtonTag(), 1);
  // No download address here.
  EXPECT_FALSE(form->ButtonTeamViewer()->isEnabled());

  // Without a browser the page opens nowhere, silently.
  form->ButtonOpenRemoteDesktop()->click();
  EXPECT_TRUE(FLauncher.Calls.isEmpty());

  // The click alone must store the choice, with no separate saving step: "0" is TeamViewer, "1"
  // the Chrome way.
  form->RadioTeamViewer()->click();
  EXPECT_EQ(FLocalSetting->ReadString("Support", "Type", ""), QStringLiteral("0"));

  // Another value checks neither.
  SetSupport(QStringLiteral("Type"), QStringLiteral("7"));
  const QString browser = InstallBrowser();
  const QString module = FProgram.filePath(QStringLiteral("TeamViewerQS_ja.exe"));
  // Opening for writing creates an empty file, and its presence is enough for the screen to call
  // the module usable.
  QFile(module).open(QIODevice::WriteOnly);
  form->RefreshDisplay();
  EXPECT_FALSE(form->RadioTeamViewer()->isChecked());
  EXPECT_FALSE(form->RadioChromeRemoteDesktop()->isChecked());
  EXPECT_EQ(form->LabelChromeInfo()->text(),
            QStringLiteral("インストール済み (124.0.6367.60)\r\n") + FBin.path());
  EXPECT_EQ(form->LabelTeamViewerInfo()->text(),
            QStringLiteral("TeamViewerは使用可能です\r\n") + module);
  EXPECT_EQ(form->ButtonTeamViewer()->text(), QStringLiteral("TeamViewerを開く"));
  form->ButtonOpenRemoteDesktop()->click();
  form->ButtonTeamViewer()->click();
  // The recorder puts a space between program and arguments, so the module, started without any,
  // leaves a trailing one. The earlier click without a browser added no entry.
  EXPECT_EQ(FLauncher.Calls, QStringList({"start " + browser + " remotedesktop.google.com/support",
                                          "start " + module + " "}));
}

TEST_F(ReachDeskFormTest, ModuleComesOnlyOverHttpsIntoTheProgramFolder) {
  // The server makes its certificates with the system's tools.
  qputenv("PATH", FSavedPath);
  test::THttpsTestServer server;
  // Reduced again before Open, so the screen runs under the same conditions as in the other tests.
  qputenv("PATH", FBin.path().toLocal8Bit());
  ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
  const TNetSettings saved = NetSettings();
  TNetSettings net;
  net.CAFile = server.CAFile();
  SetNetSettings(net);
  server.SetFile("/download/TeamViewerQS_ja.exe", "module");
  // A module path elsewhere: the download still lands in the program folder.
  SetSupport(QStringLiteral("Module"), FBin.filePath(QStringLiteral("tv/TeamViewerQS_ja.exe")));

  SetSupport(QStringLiteral("TeamViewerDonloadUrl"),
             server.PlainUrl("/download/TeamViewerQS_ja.exe"));
  TReachDeskForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Having an address is what enables the button; even a plain one does, and the refusal comes at
  // the click.
  ASSERT_TRUE(form->ButtonTeamViewer()->isEnabled());
  // The handler is called directly, so its exception reaches the macro without passing through
  // Qt's signal delivery.
  EXPECT_THROW(form->ButtonTeamViewerClick(), EInOutError);
  EXPECT_TRUE(server.Requests().isEmpty());

  // The screen is neither reopened nor refreshed, so the handler has to read the address anew at
  // each click.
  SetSupport(QStringLiteral("TeamViewerDonloadUrl"), server.Url("/download/TeamViewerQS_ja.exe"));
  FBoxes.Expect(mrOk);
  form->ButtonTeamViewerClick();
  SetNetSettings(saved);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            QStringLiteral("TeamViewerサポートモジュールをダウンロードしました"));
  EXPECT_TRUE(QFile::exists(FProgram.filePath(QStringLiteral("TeamViewerQS_ja.exe"))));
  // The Module setting still names a path in another folder where no file exists, so the finished
  // download does not make TeamViewer available.
  EXPECT_EQ(form->LabelTeamViewerInfo()->text(), QStringLiteral("TeamViewerは利用できません"));
}

TEST_F(ReachDeskFormTest, SupportButtonRunsTheMainWindowsAction) {
  TReachDeskForm* form = Open();
  ASSERT_NE(form, nullptr);
  int runs = 0;
  // Counts the action's triggers, so a button that did the work without the action, or triggered
  // it twice, would fail.
  QObject::connect(MainForm().ActionReachDesk(), &QAction::triggered, [&runs] { ++runs; });
  form->ButtonReachDesk()->click();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace pelok
