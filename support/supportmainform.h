#pragma once
// The window of the remote-support tool: one page per support client (TeamViewer
// QuickSupport, Chrome Remote Desktop, AnyDesk) telling whether it is there, fetching it
// after a confirmation and starting it; a client named on the command line starts at once
// and the window closes.
//
// Everything outside goes through the seams: boxes (MessageBoxes), programs, files and
// addresses (ProcessLauncher), downloads (DownloadSupportClient: HTTPS only, the client
// left executable for the user only). The program-file clients have no download address
// of their own here (their vendors' defaults are Windows files): without one in the
// settings their download button stays disabled. Installing the browser needs the
// system's package manager where CanAutoInstall is false: its button stays disabled and
// the install word of the command line only says so.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "app/supportclients.h"
#include "databases/settings/supportsettings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace pelok {

class TCustomIniFile;
class TLocalSetting;

class TFormSupportMain : public QWidget {
 public:
  // AProgramFolder (ending in "/") holds the clients and the default settings file;
  // AArguments are the command-line arguments after the program's path.
  TFormSupportMain(const QString& AProgramFolder, const QStringList& AArguments,
                   QWidget* AParent = nullptr);
  ~TFormSupportMain() override;

  static constexpr int ClientWidth = 458;
  static constexpr int ClientHeight = 294;

  const QString& SettingFileName() const { return FSettingFileName; }
  TLocalSetting& LocalSetting() const { return *FLocalSetting; }
  const QStringList& Params() const { return FParams; }
  const QString& ProgramFolder() const { return FProgramFolder; }

  // The statuses, then the command line's action. Runs once the window is first shown.
  void FormShow();
  void UpdateTeamViewerStatus();
  void UpdateChromeStatus();
  void UpdateAnyDeskStatus();
  void RunFromParams();
  void InstallChrome();

  void ButtonInstallTeamViewerClick();
  void ButtonRunTeamViewerClick();
  void ButtonInstallChromeClick();
  void ButtonRunChromeClick();
  void ButtonDownloadAnyDeskClick();
  void ButtonRunAnyDeskClick();

  QTabWidget* PageControl() const { return FPageControl; }
  QLabel* LabelTeamViewerStatus() const { return FLabelTeamViewerStatus; }
  QPushButton* ButtonInstallTeamViewer() const { return FButtonInstallTeamViewer; }
  QPushButton* ButtonRunTeamViewer() const { return FButtonRunTeamViewer; }
  QLabel* LabelChromeStatus() const { return FLabelChromeStatus; }
  QPushButton* ButtonInstallChrome() const { return FButtonInstallChrome; }
  QLabel* LabelInstallState() const { return FLabelInstallState; }
  QCheckBox* CBoxUseDefaultBrowser() const { return FCBoxUseDefaultBrowser; }
  QPushButton* ButtonRunChrome() const { return FButtonRunChrome; }
  QLabel* LabelAnyDeskStatus() const { return FLabelAnyDeskStatus; }
  QPushButton* ButtonDownloadAnyDesk() const { return FButtonDownloadAnyDesk; }
  QPushButton* ButtonRunAnyDesk() const { return FButtonRunAnyDesk; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  // The status texts and buttons of a program-file client's page.
  struct TClientPage {
    QString Name;
    QString Path;
    QString Missing;
    QString Url;
    QLabel* Status;
    QPushButton* Download;
    QPushButton* Run;
  };
  void UpdateClientStatus(const TClientPage& APage);
  // The section "Support" of the settings file, the machine's defaults filled in.
  TSupportSettings Settings() const;
  QString TeamViewerPath() const;
  QString AnyDeskPath() const;
  // Downloads a client from AUrl after the confirmation and stores its path with AWritePath.
  bool DownloadClient(const QString& AQuestion, const QString& AUrl, const QString& ADone,
                      void (*AWritePath)(TCustomIniFile&, const QString&), TSupportClient AKind);
  void RunClient(const QString& APath);
  void SetInstallState(const QString& AText);

  QString FProgramFolder;
  QString FSettingFileName;
  std::unique_ptr<TLocalSetting> FLocalSetting;
  QStringList FParams;
  bool FShown = false;

  QTabWidget* FPageControl;
  QLabel* FLabelTeamViewerStatus;
  QPushButton* FButtonInstallTeamViewer;
  QPushButton* FButtonRunTeamViewer;
  QLabel* FLabelChromeStatus;
  QPushButton* FButtonInstallChrome;
  QLabel* FLabelInstallState;
  QCheckBox* FCBoxUseDefaultBrowser;
  QPushButton* FButtonRunChrome;
  QLabel* FLabelAnyDeskStatus;
  QPushButton* FButtonDownloadAnyDesk;
  QPushButton* FButtonRunAnyDesk;
};

}  // namespace pelok
