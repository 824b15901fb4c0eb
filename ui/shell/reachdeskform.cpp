/*
 * Builds the online-support screen and answers its buttons: it shows whether Chrome and the
 * TeamViewer module are present, downloads and starts them, and stores the preferred kind of
 * support. RefreshForm reads the settings and the machine's state anew and derives captions,
 * enabled states and FTeamViewerTag from them. The click handlers act on that state and run the
 * matching status update again after a download or an installation. Settings are read at each use
 * through SupportSettings, so no copy is kept here. FProgramFolder has to end in "/" because names
 * are appended to it directly.
 */
#include "ui/shell/reachdeskform.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/processlauncher.h"
#include "app/supportclients.h"
#include "app/sysinfo.h"
#include "databases/inifiles.h"
#include "databases/settings/supportsettings.h"
#include "lib/fileutils.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The support page as the settings write it, without a scheme: the browser takes it so.
const QString ReachDeskDefaultPage = QStringLiteral("remotedesktop.google.com/support");

// The button is made without a parent; the layout belongs to a group box, which becomes the parent
// and deletes it with the form.
QPushButton* AddReachDeskButton(QBoxLayout* ALayout, const QString& AName,
                                const QString& ACaption) {
  auto* button = new QPushButton(ACaption);
  button->setObjectName(AName);
  ALayout->addWidget(button);
  return button;
}

// Ownership passes to the group box as with the buttons. Word wrap lets a long text take more
// lines instead of widening the form.
QLabel* AddReachDeskLabel(QBoxLayout* ALayout, const QString& AName) {
  auto* label = new QLabel;
  label->setObjectName(AName);
  label->setWordWrap(true);
  ALayout->addWidget(label);
  return label;
}

}  // namespace

// The folder function is called with its namespace because the member of the same name would hide
// it here and return the field still being initialised.
TReachDeskForm::TReachDeskForm(QWidget* AParent)
    : TBaseChildForm(AParent), FProgramFolder(pelok::ProgramFolder()) {
  setObjectName(QStringLiteral("ReachDeskForm"));
  SetAbilities(0);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 8);

  FGroupChrome = new QGroupBox(QStringLiteral("Google Chrome"), ClientArea());
  FGroupChrome->setObjectName(QStringLiteral("GroupChrome"));
  auto* chrome = new QVBoxLayout(FGroupChrome);
  FLabelChromeInfo = AddReachDeskLabel(chrome, QStringLiteral("LabelChromeInfo"));
  FLabelInstallState = AddReachDeskLabel(chrome, QStringLiteral("LabelInstallState"));
  auto* chromeButtons = new QHBoxLayout;
  chrome->addLayout(chromeButtons);
  FButtonInstallChrome = AddReachDeskButton(chromeButtons, QStringLiteral("ButtonInstallChrome"),
                                            QStringLiteral("Chromeのダウンロードとインストール"));
  FButtonInstallRemoteDesktopHost =
      AddReachDeskButton(chromeButtons, QStringLiteral("ButtonInstallRemoteDesktopHost"),
                         QStringLiteral("RemoteDesktopのダウンロードとインストール"));
  FButtonOpenRemoteDesktop =
      AddReachDeskButton(chromeButtons, QStringLiteral("ButtonOpenRemoteDesktop"),
                         QStringLiteral("RemoteDesktopの表示"));
  layout->addWidget(FGroupChrome);

  FGroupSupportType = new QGroupBox(QStringLiteral("サポート種別"), ClientArea());
  FGroupSupportType->setObjectName(QStringLiteral("GroupSupportType"));
  auto* type = new QHBoxLayout(FGroupSupportType);
  FRadioTeamViewer = new QRadioButton(QStringLiteral("TeamViewer"), FGroupSupportType);
  FRadioTeamViewer->setObjectName(QStringLiteral("RadioTeamViewer"));
  // The tag is the value stored as the support type: 0 here, 1 for the other button. RefreshForm
  // compares with the same two digits, so they must change together.
  FRadioTeamViewer->setProperty("tag", 0);
  FRadioChromeRemoteDesktop =
      new QRadioButton(QStringLiteral("ChromeRemoteDesktop"), FGroupSupportType);
  FRadioChromeRemoteDesktop->setObjectName(QStringLiteral("RadioChromeRemoteDesktop"));
  FRadioChromeRemoteDesktop->setProperty("tag", 1);
  type->addWidget(FRadioTeamViewer);
  type->addWidget(FRadioChromeRemoteDesktop);
  type->addStretch(1);
  FButtonReachDesk = AddReachDeskButton(type, QStringLiteral("ButtonReachDesk"),
                                        QStringLiteral("オンラインサポートを実行"));
  layout->addWidget(FGroupSupportType);

  FGroupTeamViewer = new QGroupBox(QStringLiteral("TeamViewer"), ClientArea());
  FGroupTeamViewer->setObjectName(QStringLiteral("GroupTeamViewer"));
  auto* teamViewer = new QVBoxLayout(FGroupTeamViewer);
  FLabelTeamViewerInfo = AddReachDeskLabel(teamViewer, QStringLiteral("LabelTeamViewerInfo"));
  auto* teamViewerButtons = new QHBoxLayout;
  teamViewer->addLayout(teamViewerButtons);
  // The caption stays empty until UpdateTeamViewerStatus chooses between opening and downloading.
  FButtonTeamViewer =
      AddReachDeskButton(teamViewerButtons, QStringLiteral("ButtonTeamViewer"), QString());
  teamViewerButtons->addStretch(1);
  layout->addWidget(FGroupTeamViewer);
  layout->addStretch(1);

  connect(FButtonInstallChrome, &QPushButton::clicked, this,
          Guarded([this] { ButtonInstallChromeClick(); }));
  connect(FButtonInstallRemoteDesktopHost, &QPushButton::clicked, this,
          Guarded([this] { ButtonInstallRemoteDesktopHostClick(); }));
  connect(FButtonOpenRemoteDesktop, &QPushButton::clicked, this,
          Guarded([this] { ButtonOpenRemoteDesktopClick(); }));
  connect(FButtonTeamViewer, &QPushButton::clicked, this,
          Guarded([this] { ButtonTeamViewerClick(); }));
  connect(FButtonReachDesk, &QPushButton::clicked, this,
          Guarded([this] { ButtonReachDeskClick(); }));
  // Both radios share one handler. It hangs on clicked, which setChecked does not emit, so
  // RefreshForm can set the buttons without writing the setting back.
  for (QRadioButton* radio : {FRadioTeamViewer, FRadioChromeRemoteDesktop})
    connect(radio, &QRadioButton::clicked, this,
            Guarded([this, radio] { RadioTeamViewerClick(radio); }));
}

TReachDeskForm::~TReachDeskForm() = default;

// Adds the closing slash when it is missing: "/opt/x" becomes "/opt/x/", while "/opt/x/" and an
// empty value stay as they are.
void TReachDeskForm::SetProgramFolder(const QString& AValue) {
  FProgramFolder = AValue;
  if (!FProgramFolder.isEmpty() && !FProgramFolder.endsWith(QLatin1Char('/')))
    FProgramFolder += QLatin1Char('/');
}

void TReachDeskForm::InitForm() {
  TBaseChildForm::InitForm();
  SetTitle(QStringLiteral("オンラインサポート"));
  SetImageName(QStringLiteral("gear-a"));
  // Cleared here and not in RefreshForm, so the outcome of an installation stays readable when the
  // form is refreshed.
  FLabelInstallState->clear();
}

// The defaults are worked out at each call, so the module's default path follows a later
// SetProgramFolder.
TSupportSettings TReachDeskForm::SupportSettings() const {
  TSupportSettings defaults;
  defaults.TeamViewerUrl = DefaultSupportDownloadUrl(QLatin1String(supportkeys::TeamViewerUrl));
  defaults.TeamViewerPath = FProgramFolder + SupportClientFileName(TSupportClient::TeamViewer);
  defaults.ChromePage = ReachDeskDefaultPage;
  return ReadSupportSettings(LocalSetting(), defaults);
}

QString TReachDeskForm::ModulePath() const {
  return SupportSettings().TeamViewerPath;
}

void TReachDeskForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  // Surrounding blanks are ignored, so " 1 " counts as "1"; the comparison is otherwise exact.
  const QString type = SupportSettings().Type.trimmed();
  // Another value checks neither.
  FRadioTeamViewer->setAutoExclusive(false);
  // While a radio button is auto-exclusive, Qt does not let the checked one of its group be
  // unchecked by setChecked(false). With exclusivity off, an old choice can be cleared even when
  // neither button is to be checked.
  FRadioChromeRemoteDesktop->setAutoExclusive(false);
  FRadioTeamViewer->setChecked(type == QLatin1String("0"));
  FRadioChromeRemoteDesktop->setChecked(type == QLatin1String("1"));
  // Switched on again so that a user's click on one button unchecks the other.
  FRadioTeamViewer->setAutoExclusive(true);
  FRadioChromeRemoteDesktop->setAutoExclusive(true);
  UpdateChromeStatus();
  UpdateTeamViewerStatus();
}

void TReachDeskForm::UpdateChromeStatus() {
  TChromeInstalledValues values;
  const bool installed = GetChromeInstalledValues(values);
  FLabelChromeInfo->setText(installed ? QStringLiteral("インストール済み (") + values.Version +
                                            QStringLiteral(")\r\n") + values.InstallPath
                                      : QStringLiteral("未インストール"));
  // At most one of the two install buttons is enabled: the browser's while Chrome is missing, the
  // remote-desktop host's once it is there.
  FButtonInstallChrome->setEnabled(!installed && CanAutoInstall());
  FButtonInstallRemoteDesktopHost->setEnabled(installed && CanAutoInstall());
  if (!CanAutoInstall()) FLabelInstallState->setText(NoAutoInstallText());
  FLabelInstallState->show();
}

// Sets caption, tag and enabled state together, since ButtonTeamViewerClick goes by the tag and
// not by the caption.
void TReachDeskForm::UpdateTeamViewerStatus() {
  const QString path = ModulePath();
  if (QFileInfo(path).isFile()) {
    FLabelTeamViewerInfo->setText(QStringLiteral("TeamViewerは使用可能です\r\n") + path);
    FButtonTeamViewer->setText(QStringLiteral("TeamViewerを開く"));
    FTeamViewerTag = 0;
    FButtonTeamViewer->setEnabled(true);
  } else {
    FLabelTeamViewerInfo->setText(QStringLiteral("TeamViewerは利用できません"));
    FButtonTeamViewer->setText(QStringLiteral("TeamViewerをダウンロードする"));
    FTeamViewerTag = 1;
    // With no module and no download address the button could do nothing, so it is disabled.
    FButtonTeamViewer->setEnabled(!SupportSettings().TeamViewerUrl.isEmpty());
  }
  FButtonTeamViewer->setProperty("tag", FTeamViewerTag);
}

void TReachDeskForm::SetInstallState(const QString& AText) {
  FLabelInstallState->setText(AText);
  // Lets the new text be painted before the caller goes on with the download or the installer,
  // during which the main thread may not return to the event loop.
  QApplication::processEvents();
}

void TReachDeskForm::InstallPackage(const QString& AQuestion, const QString& ADownloading,
                                    const QString& AInstalling, const QString& AInstalled,
                                    const QString& ADone, const QString& AUrl, TSupportClient AKind,
                                    const QString& AParams) {
  // The handlers are public and can be called without the button, so its disabled state alone
  // would not keep this from running.
  if (!CanAutoInstall()) return;
  if (MessageDlg(AQuestion, mtInformation, mbYes | mbCancel) != mrYes) return;
  SetInstallState(ADownloading);
  // The installer goes into the "download" folder below the program folder. An exception here
  // leaves the method before anything is started.
  const QString installer =
      DownloadSupportClient(AUrl, FProgramFolder + QStringLiteral("download"), AKind);
  SetInstallState(AInstalling);
  ProcessLauncher().StartProgramWithParams(installer, AParams);
  FLabelInstallState->setText(AInstalled);
  ShowMessage(ADone);
  // Looks for Chrome again, so that a browser now found disables its own install button and
  // enables the host's. The state text just set remains, as automatic installation is available at
  // this point.
  UpdateChromeStatus();
}

// The address depends on whether Windows is 64-bit. The user is asked by InstallPackage
// beforehand, and the installer itself is told to run silently.
void TReachDeskForm::ButtonInstallChromeClick() {
  InstallPackage(
      QStringLiteral(
          "Google Chromeの最新版をダウンロードしてインストールします\n\rよろしいですか？"),
      QStringLiteral("Chrome最新版をダウンロード中..."),
      QStringLiteral("Chromeをインストール中..."), QStringLiteral("Chrome をインストールしました"),
      QStringLiteral("Chromeのインストールが完了しました"), ChromeInstallerUrl(IsWindows64()),
      TSupportClient::ChromeInstaller, QStringLiteral("/silent /install"));
}

void TReachDeskForm::ButtonInstallRemoteDesktopHostClick() {
  InstallPackage(QStringLiteral("ChromeRemoteDesktopHostの最新版をダウンロードしてインストールし"
                                "ます\n\rよろしいですか？"),
                 QStringLiteral("Chrome Remote Desktop をダウンロード中..."),
                 QStringLiteral("Chrome Remote Desktop をインストール中..."),
                 QStringLiteral("Chrome Remote Desktop をインストールしました"),
                 QStringLiteral("Chrome Remote Desktopのインストールが完了しました"),
                 RemoteDesktopHostUrl(), TSupportClient::RemoteDesktopHost,
                 QStringLiteral("/passive"));
}

// Starts the Chrome that was found, not the system's default browser, with the support page as its
// argument.
void TReachDeskForm::ButtonOpenRemoteDesktopClick() {
  TChromeInstalledValues values;
  // Without a browser the page does not open, and nothing is said.
  if (!GetChromeInstalledValues(values) || values.ProgramFile.isEmpty()) return;
  ProcessLauncher().StartProgram(values.ProgramFile, {SupportSettings().ChromePage});
}

// Follows the tag of the last status update, so a module that has appeared since then is
// downloaded again rather than opened.
void TReachDeskForm::ButtonTeamViewerClick() {
  if (FTeamViewerTag == 1) {
    // Always into the program folder, whatever the module's path says.
    DownloadSupportClient(SupportSettings().TeamViewerUrl, FProgramFolder,
                          TSupportClient::TeamViewer);
    ShowMessage(QStringLiteral("TeamViewerサポートモジュールをダウンロードしました"));
    // Checks the path from the settings, not the folder just written to: the button changes to
    // opening only if a file lies at that path.
    UpdateTeamViewerStatus();
    return;
  }
  // The file may have gone since the last status update; then nothing is started and no message
  // appears.
  const QString path = ModulePath();
  if (QFileInfo(path).isFile()) ProcessLauncher().StartProgram(path, {});
}

// Triggers the main window's own action instead of repeating its work. Outside a TMainForm the
// click has no effect.
void TReachDeskForm::ButtonReachDeskClick() {
  if (auto* mainForm = dynamic_cast<TMainForm*>(window())) mainForm->ActionReachDesk()->trigger();
}

// Stores the tag as text, "0" or "1", the form in which RefreshForm reads it back.
void TReachDeskForm::RadioTeamViewerClick(QRadioButton* ASender) {
  WriteSupportType(LocalSetting(), QString::number(ASender->property("tag").toInt()));
}

}  // namespace pelok
