/*
 * Builds a window with one page per remote-support client and lets the user download, install or
 * start each of them. The constructor reads the command line and the settings file; the first show
 * then queues FormShow, which fills in the status texts and afterwards carries out any action
 * named on the command line. The update methods decide which buttons are enabled, and
 * RunFromParams relies on that state. URLs and paths come from Settings at the moment of use, so a
 * path saved by a download takes effect with the next status update or start.
 */
#include "support/supportmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/processlauncher.h"
#include "app/sysinfo.h"
#include "databases/settings/localsettings.h"
#include "support/supportcommandline.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Both pointers refer to objects owned by Qt's parent tree; the struct only hands them to the
// constructor.
struct TSupportPage {
  QLabel* Status;
  QVBoxLayout* Layout;
};

// A page: the status group at the top, then what the caller adds.
TSupportPage AddSupportPage(QTabWidget* APages, const QString& ACaption) {
  auto* page = new QWidget(APages);
  auto* layout = new QVBoxLayout(page);
  auto* group = new QGroupBox(QStringLiteral("状態"), page);
  auto* groupLayout = new QVBoxLayout(group);
  auto* status = new QLabel(group);
  status->setWordWrap(true);
  status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  groupLayout->addWidget(status);
  // The stretch of 1 gives the status group the spare height, so the controls added later sit
  // below it at their own size.
  layout->addWidget(group, 1);
  APages->addTab(page, ACaption);
  return {status, layout};
}

QPushButton* AddSupportButton(QVBoxLayout* ALayout, const QString& AName, const QString& ACaption,
                              int AHeight = 0) {
  // Created without a parent: adding it to a layout that is installed on a page makes that page
  // its owner.
  auto* button = new QPushButton(ACaption);
  button->setObjectName(AName);
  if (AHeight > 0) button->setFixedHeight(AHeight);
  ALayout->addWidget(button);
  return button;
}

// Anything but Yes, including a dismissed dialog, counts as a refusal.
bool SupportConfirmed(const QString& AQuestion) {
  return MessageDlg(AQuestion, mtInformation, mbYes | mbCancel) == mrYes;
}

}  // namespace

TFormSupportMain::TFormSupportMain(const QString& AProgramFolder, const QStringList& AArguments,
                                   QWidget* AParent)
    : QWidget(AParent), FProgramFolder(AProgramFolder) {
  // File names are appended to the folder by plain concatenation, so it has to end in a slash. An
  // empty folder stays empty, because a lone "/" would point at the file system's root.
  if (!FProgramFolder.isEmpty() && !FProgramFolder.endsWith(QLatin1Char('/')))
    FProgramFolder += QLatin1Char('/');
  setObjectName(QStringLiteral("FormSupportMain"));
  setWindowTitle(QApplication::applicationDisplayName());
  QFont font(QStringLiteral("Segoe UI"));
  font.setPointSize(9);
  setFont(font);

  // Needs the folder with its slash already in place, since the default settings path is the
  // folder directly followed by "support.ini".
  const TSupportCommandLine commandLine = ParseSupportCommandLine(AArguments, FProgramFolder);
  FSettingFileName = commandLine.SettingFileName;
  FParams = commandLine.Params;
  FLocalSetting = std::make_unique<TLocalSetting>(FSettingFileName);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPageControl = new QTabWidget(this);
  layout->addWidget(FPageControl);

  const int bottomHeight = 56;
  TSupportPage teamViewer = AddSupportPage(FPageControl, QStringLiteral("TeamViewer"));
  FLabelTeamViewerStatus = teamViewer.Status;
  FButtonInstallTeamViewer =
      AddSupportButton(teamViewer.Layout, QStringLiteral("ButtonInstallTeamViewer"),
                       QStringLiteral("TeamViewerをダウンロードする"));
  FButtonRunTeamViewer =
      AddSupportButton(teamViewer.Layout, QStringLiteral("ButtonRunTeamViewer"),
                       QStringLiteral("オンラインサポートを実行する"), bottomHeight);

  TSupportPage chrome = AddSupportPage(FPageControl, QStringLiteral("Chrome リモートデスクトップ"));
  FLabelChromeStatus = chrome.Status;
  FButtonInstallChrome = AddSupportButton(chrome.Layout, QStringLiteral("ButtonInstallChrome"),
                                          QStringLiteral("Chromeをインストール"));
  // The form is only the first parent; adding the label to the page's layout moves it onto the
  // page.
  FLabelInstallState = new QLabel(this);
  FLabelInstallState->setObjectName(QStringLiteral("LabelInstallState"));
  FLabelInstallState->setWordWrap(true);
  chrome.Layout->addWidget(FLabelInstallState);
  FCBoxUseDefaultBrowser = new QCheckBox(QStringLiteral("標準のブラウザを使用する"), this);
  FCBoxUseDefaultBrowser->setObjectName(QStringLiteral("CBoxUseDefaultBrowser"));
  chrome.Layout->addWidget(FCBoxUseDefaultBrowser);
  FButtonRunChrome = AddSupportButton(chrome.Layout, QStringLiteral("ButtonRunChrome"),
                                      QStringLiteral("オンラインサポートを実行する"), bottomHeight);

  TSupportPage anyDesk = AddSupportPage(FPageControl, QStringLiteral("AnyDesk"));
  FLabelAnyDeskStatus = anyDesk.Status;
  FButtonDownloadAnyDesk = AddSupportButton(anyDesk.Layout, QStringLiteral("ButtonDownloadAnyDesk"),
                                            QStringLiteral("AnyDeskをダウンロードする"));
  FButtonRunAnyDesk =
      AddSupportButton(anyDesk.Layout, QStringLiteral("ButtonRunAnyDesk"),
                       QStringLiteral("オンラインサポートを実行する"), bottomHeight);
  // Index 1 is the Chrome page, by the order of the AddSupportPage calls above. Reordering the
  // pages means adapting this number.
  FPageControl->setCurrentIndex(1);

  // Passing this as the context object ends the connection when the form is destroyed, so no
  // handler runs on a form that is gone.
  connect(FButtonInstallTeamViewer, &QPushButton::clicked, this,
          Guarded([this] { ButtonInstallTeamViewerClick(); }));
  connect(FButtonRunTeamViewer, &QPushButton::clicked, this,
          Guarded([this] { ButtonRunTeamViewerClick(); }));
  connect(FButtonInstallChrome, &QPushButton::clicked, this,
          Guarded([this] { ButtonInstallChromeClick(); }));
  connect(FButtonRunChrome, &QPushButton::clicked, this,
          Guarded([this] { ButtonRunChromeClick(); }));
  connect(FButtonDownloadAnyDesk, &QPushButton::clicked, this,
          Guarded([this] { ButtonDownloadAnyDeskClick(); }));
  connect(FButtonRunAnyDesk, &QPushButton::clicked, this,
          Guarded([this] { ButtonRunAnyDeskClick(); }));

  // The size is fixed before centring because rect() below must already have the final width and
  // height.
  setFixedSize(ClientWidth, ClientHeight);
  if (QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Defined here, where TLocalSetting is a complete type, which the unique_ptr needs to delete it.
TFormSupportMain::~TFormSupportMain() = default;

void TFormSupportMain::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // A window gets a show event again whenever it is hidden and shown anew; the flag keeps the
  // start-up work and the command-line action to the first time.
  if (FShown) return;
  FShown = true;
  // After the window is on screen, so that a command-line action may close it.
  QTimer::singleShot(0, this, Guarded([this] { FormShow(); }));
}

// Builds the defaults and reads the settings afresh on every call, with no copy kept in the form.
// That is how UpdateTeamViewerStatus and RunClient see a path that DownloadClient has just
// written.
TSupportSettings TFormSupportMain::Settings() const {
  TSupportSettings defaults;
  defaults.TeamViewerUrl = DefaultSupportDownloadUrl(QLatin1String(supportkeys::TeamViewerUrl));
  defaults.TeamViewerPath = FProgramFolder + SupportClientFileName(TSupportClient::TeamViewer);
  defaults.AnyDeskUrl = DefaultSupportDownloadUrl(QLatin1String(supportkeys::AnyDeskUrl));
  defaults.AnyDeskPath = FProgramFolder + SupportClientFileName(TSupportClient::AnyDesk);
  defaults.ChromePage = DefaultChromeSupportPage();
  return ReadSupportSettings(*FLocalSetting, defaults);
}

QString TFormSupportMain::TeamViewerPath() const {
  return Settings().TeamViewerPath;
}

QString TFormSupportMain::AnyDeskPath() const {
  return Settings().AnyDeskPath;
}

// The status updates must come first: RunFromParams checks whether the run buttons are enabled,
// and these calls set that.
void TFormSupportMain::FormShow() {
  UpdateTeamViewerStatus();
  UpdateChromeStatus();
  UpdateAnyDeskStatus();
  RunFromParams();
}

// Shared by TeamViewer and AnyDesk. A client counts as present when a regular file exists at its
// path; nothing is started or asked for a version. With AnyDesk present the download button reads
// "AnyDeskを更新する", otherwise "AnyDeskをダウンロード".
void TFormSupportMain::UpdateClientStatus(const TClientPage& APage) {
  const bool present = QFileInfo(APage.Path).isFile();
  APage.Status->setText(present ? APage.Name + QStringLiteral("は使用可能です\r\n\r\n") + APage.Path
                                : APage.Missing);
  APage.Download->setText(
      APage.Name + (present ? QStringLiteral("を更新する") : QStringLiteral("をダウンロード")));
  // Independent of presence: without a URL there is nothing to fetch, even for an update.
  APage.Download->setEnabled(!APage.Url.isEmpty());
  APage.Run->setEnabled(present);
}

void TFormSupportMain::UpdateTeamViewerStatus() {
  // One wording for both clients, the counterpart of "使用可能です".
  UpdateClientStatus({QStringLiteral("TeamViewer"), TeamViewerPath(),
                      QStringLiteral("TeamViewerは使用できません"), Settings().TeamViewerUrl,
                      FLabelTeamViewerStatus, FButtonInstallTeamViewer, FButtonRunTeamViewer});
}

void TFormSupportMain::UpdateAnyDeskStatus() {
  UpdateClientStatus({QStringLiteral("AnyDesk"), AnyDeskPath(),
                      QStringLiteral("AnyDeskは使用できません"), Settings().AnyDeskUrl,
                      FLabelAnyDeskStatus, FButtonDownloadAnyDesk, FButtonRunAnyDesk});
}

// The install button is enabled only when Chrome is not found and automatic installation is
// possible here. Where it is not possible, the label below the button gives the reason.
void TFormSupportMain::UpdateChromeStatus() {
  TChromeInstalledValues values;
  if (GetChromeInstalledValues(values)) {
    FLabelChromeStatus->setText(QStringLiteral("インストール済み (") + values.Version +
                                QStringLiteral(")\r\n\r\n") + values.InstallPath);
    FButtonInstallChrome->setEnabled(false);
  } else {
    FLabelChromeStatus->setText(QStringLiteral("未インストール"));
    FButtonInstallChrome->setEnabled(CanAutoInstall());
  }
  // Each refresh ticks the box again, also the one at the end of InstallChrome, so a cleared box
  // does not outlast an installation.
  FCBoxUseDefaultBrowser->setChecked(true);
  FLabelInstallState->setText(CanAutoInstall() ? QString() : NoAutoInstallText());
  // Stays enabled without Chrome, because the support page can also open in the default browser.
  FButtonRunChrome->setEnabled(true);
}

// Carries out the start or installation asked for on the command line, then closes the window. The
// words arrive in upper case without dashes, so "-run=chrome" becomes "RUN=CHROME" and yields
// "CHROME" here. If the client's run button is disabled, nothing starts and the window stays open
// with its status showing.
void TFormSupportMain::RunFromParams() {
  const QString run = SupportParamValue(FParams, QStringLiteral("RUN"));
  if (run == QLatin1String("CHROME") && FButtonRunChrome->isEnabled()) {
    ButtonRunChromeClick();
    close();
  } else if (run == QLatin1String("TEAMVIEWER") && FButtonRunTeamViewer->isEnabled()) {
    ButtonRunTeamViewerClick();
    close();
  } else if (run == QLatin1String("ANYDESK") && FButtonRunAnyDesk->isEnabled()) {
    ButtonRunAnyDeskClick();
    close();
  }
  // Tested apart from the chain above, so "RUN=CHROME" together with "INSTALLCHROME" does both,
  // the start first.
  if (FParams.contains(QStringLiteral("INSTALLCHROME"))) {
    InstallChrome();
    close();
  }
}

void TFormSupportMain::SetInstallState(const QString& AText) {
  FLabelInstallState->setText(AText);
  // Draws at once instead of waiting for the event loop, so the text is visible before
  // InstallChrome goes on to its next, possibly long, step.
  FLabelInstallState->repaint();
}

// Reached from the button and from the "INSTALLCHROME" word. The command-line way does not look at
// the button's state, so the check for automatic installation is repeated here.
void TFormSupportMain::InstallChrome() {
  if (!CanAutoInstall()) {
    ShowMessage(NoAutoInstallText());
    return;
  }
  SetInstallState(QStringLiteral("Chrome最新版をダウンロード中..."));
  // The installer goes into the "download" subfolder, whereas the clients that DownloadClient
  // fetches land in the program folder itself.
  const QString installer = DownloadSupportClient(ChromeInstallerUrl(IsWindows64()),
                                                  FProgramFolder + QStringLiteral("download"),
                                                  TSupportClient::ChromeInstaller);
  SetInstallState(QStringLiteral("Chromeをインストール中..."));
  ProcessLauncher().StartProgramWithParams(installer, QStringLiteral("/silent /install"));
  // Also clears the progress text, because the refresh sets the label to empty where automatic
  // installation is possible.
  UpdateChromeStatus();
}

// The common course of both client downloads: ask, download, report, save the path. False means
// the user declined, and then nothing is downloaded or written. AWritePath selects which client's
// path setting receives the result.
bool TFormSupportMain::DownloadClient(const QString& AQuestion, const QString& AUrl,
                                      const QString& ADone,
                                      void (*AWritePath)(TCustomIniFile&, const QString&),
                                      TSupportClient AKind) {
  if (!SupportConfirmed(AQuestion)) return false;
  const QString path = DownloadSupportClient(AUrl, FProgramFolder, AKind);
  ShowMessage(ADone);
  // Has to happen before the caller refreshes the status, which reads the path back through
  // Settings.
  AWritePath(*FLocalSetting, path);
  return true;
}

void TFormSupportMain::ButtonInstallTeamViewerClick() {
  if (DownloadClient(QStringLiteral("TeamViewerをダウンロードします\r\nよろしいですか？"),
                     Settings().TeamViewerUrl, QStringLiteral("TeamViewerをダウンロードしました"),
                     &WriteSupportTeamViewerPath, TSupportClient::TeamViewer))
    UpdateTeamViewerStatus();
}

void TFormSupportMain::ButtonDownloadAnyDeskClick() {
  if (DownloadClient(QStringLiteral("AnyDeskをダウンロードします\r\nよろしいですか？"),
                     Settings().AnyDeskUrl, QStringLiteral("AnyDeskをダウンロードしました"),
                     &WriteSupportAnyDeskPath, TSupportClient::AnyDesk))
    UpdateAnyDeskStatus();
}

// Looks for the file again at the moment of the click, since it may have been moved or deleted
// after the button was enabled.
void TFormSupportMain::RunClient(const QString& APath) {
  if (QFileInfo(APath).isFile())
    ProcessLauncher().StartProgram(APath, {});
  else
    ShowMessage(QStringLiteral("ファイルが見つかりませんでした\r\n") + APath);
}

void TFormSupportMain::ButtonRunTeamViewerClick() {
  RunClient(TeamViewerPath());
}

void TFormSupportMain::ButtonRunAnyDeskClick() {
  RunClient(AnyDeskPath());
}

void TFormSupportMain::ButtonRunChromeClick() {
  const QString url = Settings().ChromePage;
  // Without a browser the start would fail unseen: it says what is missing.
  if (FCBoxUseDefaultBrowser->isChecked()) {
    // Without a browser OpenDocument is not even tried; a missing browser and a failed start lead
    // to the same message.
    if (!HasWebBrowser() || !ProcessLauncher().OpenDocument(url)) ShowMessage(NoWebBrowserText());
    return;
  }
  TChromeInstalledValues values;
  // Evaluated left to right: Chrome not found, no program file known, or a failed start all end in
  // one message. The program file is read only after the lookup has succeeded.
  if (!GetChromeInstalledValues(values) || values.ProgramFile.isEmpty() ||
      !ProcessLauncher().StartProgram(values.ProgramFile, {url}))
    ShowMessage(NoChromeText());
}

// The question is asked here and not in InstallChrome, so an installation requested on the command
// line runs without it.
void TFormSupportMain::ButtonInstallChromeClick() {
  if (!SupportConfirmed(QStringLiteral(
          "Google Chromeの最新版をダウンロードしてインストールします\n\rよろしいですか？")))
    return;
  InstallChrome();
  ShowMessage(QStringLiteral("Chromeのインストールが完了しました"));
}

}  // namespace pelok
