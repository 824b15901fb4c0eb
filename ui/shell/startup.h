#pragma once
// The start-up of the main program around its main window: the application
// object, the splash screen with its progress lines, the exception router's
// logs, the idle database ping, the schema upgrade, the window's panels and, when the
// workstation has no shop yet, the forced shop selection. Showing then shows the window, or
// the start-failure dialog when the database could not be reached. The device description,
// the master colours, the start-up programs and the updater, the home screen (the web
// engine's libraries loading beside them), then the first online check and the timer's
// worker follow once the window has painted (ShowHome): the first paint needs none.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

#include "app/application.h"
#include "lib/datetime.h"
#include "ui/shell/splashform.h"
#include "ui/toolkit/uicontext.h"

class QTimer;

namespace pelok {

class TDeviceInfo;
class TMainForm;
class TResourceModule;

// The notice of a restore check's refusal met by the start: the reason, what to do, and that
// the start goes on without saving.
QString StartRefusalNotice(const QString& ARefusal);

class TPelokStartUp : public QObject {
  Q_OBJECT

 public:
  // AMainForm is borrowed; it gets the settings, database and panels here. It may be handed
  // in later (SetMainForm), before FormCreate.
  TPelokStartUp(TMainForm* AMainForm, QString AProgramFile, TApplicationOptions AOptions);
  ~TPelokStartUp() override;

  // Runs right after the application object is made, before anything uses it (tests put
  // their doubles in place of what it installed).
  void SetOnApplicationCreated(std::function<void(TPelokApplication&)> AValue) {
    FOnApplicationCreated = std::move(AValue);
  }

  // The icon lists of the resource module, begun on a worker as early as the program can
  // (after the application object of Qt and the font substitutions); FormCreate begins
  // them itself when nobody handed them in.
  static std::future<std::unique_ptr<TResourceModule>> BeginResourceModule(
      const QString& AProgramFolder);
  void SetResourceBuild(std::future<std::unique_ptr<TResourceModule>> AValue) {
    FResourceBuild = std::move(AValue);
  }
  // The splash's built-in picture, drawn on a worker (TSplashForm::BeginBuiltInPicture);
  // without it the splash draws its own.
  void SetSplashPicture(std::future<QImage> AValue) { FSplashPicture = std::move(AValue); }

  // The application object (settings, logs, connection), the first step of FormCreate;
  // made before the main window's controls, it runs while a worker reads the fonts
  // (TFontPreload) that the window's first texts need. Nothing when it exists.
  void CreateApplication();
  void SetMainForm(TMainForm* AValue) { FMainForm = AValue; }
  // The whole start-up, in order (the application object unless CreateApplication made
  // it). Terminated() tells whether the program is to end.
  void FormCreate();
  // Shows the window maximised, or the start-failure dialog; returns the exit code when
  // the program is to end now, -1 when the loop is to run.
  int FormShow();
  // Fills the device description and, with a database, hands the master colours to the
  // resource module and starts the start-up programs; once, after the window's first paint
  // (ShowHome) or, when no window is shown, at the end of FormCreate.
  void CompleteStart();
  // Completes the start (CompleteStart) and opens the home screen in the shown window, then
  // starts the first online check and the timer's worker. The home of most workstations is
  // drawn by the web engine, whose first view takes a while: the window paints before it,
  // and the engine's libraries load beside the start's completion.
  void ShowHome();
  // Writes the start's phases (StartPhases) to the local log when the local settings ask
  // for them ([LocalLog] StartUpTimes=1).
  void LogStartPhases();

  // Writes a splash line (kept in SplashLines) while the splash exists.
  void UpdateSplash(const QString& AText);
  // Starts the programs of the local settings section "StartUp" and the
  // updater; how many were started.
  int RunStartUpPrograms();
  // Hands every master colour to the resource module; how many.
  int LoadMasterColors();
  // Fills the application object's device description.
  void UpdateDeviceInfo();
  // One tick of the idle ping: pings when more than the interval has passed in
  // whole seconds since the last ping (or the start).
  void IdleCheck();

  bool Terminated() const { return FTerminated; }
  TPelokApplication* Application() const { return FApplication.get(); }
  TMainForm* MainForm() const { return FMainForm; }
  // The context of the screens, dialogs and widgets, filled from the application object.
  const TUIContext& Context() const { return FContext; }
  TSplashForm* Splash() const { return FSplash; }
  const QStringList& SplashLines() const { return FSplashLines; }
  QTimer* IdleTimer() const { return FIdleTimer; }
  int DatabaseCheckInterval() const { return FDatabaseCheckInterval; }

 private:
  // Gives the window the screen's available area.
  void FillScreen();
  void InitApplication();
  // Shows the splash with its first lines, painted (once, before the database is reached).
  void ShowSplash(TPelokApplication& AApplication);
  void SelectShop();
  QString SettingFileText() const;
  // The "[ApplicationFiles]" lines of the device description: every file of AFolder.
  static QString ApplicationFileLines(const QString& AFolder);

  TMainForm* FMainForm;
  QString FProgramFile;
  QString FProgramFolder;
  TApplicationOptions FOptions;
  std::function<void(TPelokApplication&)> FOnApplicationCreated;
  std::unique_ptr<TPelokApplication> FApplication;
  TUIContext FContext;
  std::unique_ptr<TResourceModule> FResources;
  // The icon files of the first window's sizes, read on a worker while the database is
  // opened and upgraded.
  std::future<std::unique_ptr<TResourceModule>> FResourceBuild;
  std::future<QImage> FSplashPicture;
  QPointer<TSplashForm> FSplash;
  QStringList FSplashLines;
  QTimer* FIdleTimer = nullptr;
  TDateTime FIdleTime = 0;
  int FDatabaseCheckInterval = 600;
  bool FTerminated = false;
  bool FStartCompleted = false;
};

}  // namespace pelok
