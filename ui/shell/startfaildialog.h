#pragma once
// Shown instead of the main window's screens when the database could not be reached: the
// checks a salon can make by itself (internet connection, installation folder), online
// support and a delayed restart. The program ends when it closes.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;

namespace pelok {

class TStartFailDialog : public QDialog {
  Q_OBJECT

 public:
  // Whether a GET of the address got an answer.
  using TUrlCheck = std::function<bool(const QString& AUrl)>;

  explicit TStartFailDialog(QWidget* AParent = nullptr);
  ~TStartFailDialog() override;

  // What the dialog shows and uses; set before it is shown.
  void SetApplicationTitle(const QString& AValue) { FApplicationTitle = AValue; }
  void SetVersion(const QString& AValue) { FVersion = AValue; }
  // The program file; its folder is the installation folder, error_restart.sh lies beside it.
  void SetProgramFile(const QString& AValue) { FProgramFile = AValue; }
  // The arguments the program was started with; the restart keeps the settings file.
  void SetArguments(const QStringList& AValue) { FArguments = AValue; }
  // Why the start failed (the server, the database and the reason); shown under the version.
  void SetDetail(const QString& AValue) { FDetail = AValue; }
  // Whether the advice to check the internet connection, and its check, apply (shown by
  // default); a server on the salon's own network or wrong database settings want neither.
  void SetInternetAdvice(bool AValue) { FInternetAdvice = AValue; }
  // The address the internet check asks.
  void SetSupportUrl(const QString& AValue) { FSupportUrl = AValue; }
  // WebServerAnswers unless set.
  void SetUrlCheck(TUrlCheck AValue) { FUrlCheck = std::move(AValue); }
  // Online support: the main window's remote-support command.
  void SetReachDesk(std::function<void()> AValue) { FReachDesk = std::move(AValue); }

  // Writes error_restart.sh beside the program and returns its path: a comment naming the
  // program and the time, a pause of five seconds and the program again, with the settings
  // file it was given (option words are left out).
  QString MakeErrorRestartBatch() const;

  void ButtonCheckNetworkClick();
  void ButtonCheckFileClick();
  void ButtonReachDeskClick();
  void ButtonRestartClick();
  void ButtonCloseClick();

  QLabel* LabelTitle() const { return FLabelTitle; }
  QLabel* LabelVersion() const { return FLabelVersion; }
  QLabel* LabelDetail() const { return FLabelDetail; }
  QLabel* LabelInternet() const { return FLabelInternet; }
  QPushButton* ButtonCheckNetwork() const { return FButtonCheckNetwork; }
  QPushButton* ButtonCheckFile() const { return FButtonCheckFile; }
  QPushButton* ButtonReachDesk() const { return FButtonReachDesk; }
  QPushButton* ButtonRestart() const { return FButtonRestart; }
  QPushButton* ButtonClose() const { return FButtonClose; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  QString FApplicationTitle;
  QString FVersion;
  QString FDetail;
  bool FInternetAdvice = true;
  QString FProgramFile;
  QStringList FArguments;
  QString FSupportUrl;
  TUrlCheck FUrlCheck;
  std::function<void()> FReachDesk;

  QLabel* FLabelTitle;
  QLabel* FLabelVersion;
  QLabel* FLabelDetail;
  QLabel* FLabelInternet;
  QPushButton* FButtonCheckNetwork;
  QPushButton* FButtonCheckFile;
  QPushButton* FButtonReachDesk;
  QPushButton* FButtonRestart;
  QPushButton* FButtonClose;
};

// Whether the web server of AUrl ("http" or "https") answers a GET within ATimeoutMs, under
// the program's connection rules (a verified TLS 1.2+ peer, no redirect followed).
bool WebServerAnswers(const QString& AUrl, int ATimeoutMs = 5000);

// The arguments that name a settings file (an existing file ending in ".ini", any case),
// the way the application object picks its settings file.
QStringList SettingFileArguments(const QStringList& AArguments);

// The one start-failure dialog, made at first use.
TStartFailDialog& GetStartFailDialog();

}  // namespace pelok
