#pragma once
// The online-support screen of the main window: whether the browser and the TeamViewer
// module are there, the support page, the module's download and start, the preferred kind
// of support (local settings Support/Type, written at once) and the remote-support tool
// through the main window's action.
//
// Downloads go through DownloadSupportClient (HTTPS only). The module has no download
// address of its own off Windows: without Support/TeamViewerDonloadUrl its download button
// stays disabled. Where the installers cannot run (CanAutoInstall) both install buttons stay
// disabled and the state label says so.

#include <QString>

#include "app/supportclients.h"
#include "ui/toolkit/basechildform.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pelok {

struct TSupportSettings;

class TReachDeskForm : public TBaseChildForm {
 public:
  explicit TReachDeskForm(QWidget* AParent = nullptr);
  ~TReachDeskForm() override;

  // Where the module lies by default and is downloaded to (the program's folder unless a
  // test sets another), ending in "/".
  const QString& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const QString& AValue);

  void ButtonInstallChromeClick();
  void ButtonInstallRemoteDesktopHostClick();
  void ButtonOpenRemoteDesktopClick();
  void ButtonTeamViewerClick();
  void ButtonReachDeskClick();
  void RadioTeamViewerClick(QRadioButton* ASender);

  QLabel* LabelChromeInfo() const { return FLabelChromeInfo; }
  QLabel* LabelInstallState() const { return FLabelInstallState; }
  QPushButton* ButtonInstallChrome() const { return FButtonInstallChrome; }
  QPushButton* ButtonInstallRemoteDesktopHost() const { return FButtonInstallRemoteDesktopHost; }
  QPushButton* ButtonOpenRemoteDesktop() const { return FButtonOpenRemoteDesktop; }
  QRadioButton* RadioTeamViewer() const { return FRadioTeamViewer; }
  QRadioButton* RadioChromeRemoteDesktop() const { return FRadioChromeRemoteDesktop; }
  QPushButton* ButtonReachDesk() const { return FButtonReachDesk; }
  QLabel* LabelTeamViewerInfo() const { return FLabelTeamViewerInfo; }
  QPushButton* ButtonTeamViewer() const { return FButtonTeamViewer; }
  // 0: the button opens the module; 1: it downloads it.
  int TeamViewerButtonTag() const { return FTeamViewerTag; }

 protected:
  void InitForm() override;
  void RefreshForm() override;

 private:
  void UpdateChromeStatus();
  void UpdateTeamViewerStatus();
  // The support section, with this machine's defaults.
  TSupportSettings SupportSettings() const;
  QString ModulePath() const;
  // The installer steps of the browser and of the remote-desktop host.
  void InstallPackage(const QString& AQuestion, const QString& ADownloading,
                      const QString& AInstalling, const QString& AInstalled, const QString& ADone,
                      const QString& AUrl, TSupportClient AKind, const QString& AParams);
  void SetInstallState(const QString& AText);

  QString FProgramFolder;
  int FTeamViewerTag = 1;
  QGroupBox* FGroupChrome;
  QLabel* FLabelChromeInfo;
  QLabel* FLabelInstallState;
  QPushButton* FButtonInstallChrome;
  QPushButton* FButtonInstallRemoteDesktopHost;
  QPushButton* FButtonOpenRemoteDesktop;
  QGroupBox* FGroupSupportType;
  QRadioButton* FRadioTeamViewer;
  QRadioButton* FRadioChromeRemoteDesktop;
  QPushButton* FButtonReachDesk;
  QGroupBox* FGroupTeamViewer;
  QLabel* FLabelTeamViewerInfo;
  QPushButton* FButtonTeamViewer;
};

}  // namespace pelok
