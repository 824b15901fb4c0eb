#pragma once
// The main program's application object: it reads the workstation's settings file, opens
// the local log, fills the account, creates the databases a fresh installation lacks,
// connects the shared database, makes the database log and the shared settings, sets the
// model's program-wide defaults and starts the timer that runs the updater, the online
// check and the mail check.
//
// Its construction is the whole start-up, callable alike from a program's main and from a
// test; what a test replaces (arguments, the tick, the length of a timer pass, the
// workstation's facts and the online request, a connection of its own) comes in through
// TApplicationOptions.
//
// Closing never waits for something that waits for it: Destroy stops the timer at once
// (it sleeps on a wake-up), drops the hand-overs its workers wait for on the main thread
// (its own and the message manager's), aborts mail transfers and joins the running
// checks before it frees the database objects.

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "app/nets.h"
#include "lib/handover.h"
#include "lib/stringlist.h"

namespace pelok {

class TAccount;
class TApplicationLog;
class TApplicationSetting;
class TCustomIniFile;
class TDeviceInfo;
class TLocalLog;
class TLocalSetting;
class TPelokApplication;
class TPelokDatabase;
class TProcessLauncher;
class TSaveGateInstall;
class TSyncRestoreGuard;

// What the online check reports of the workstation.
class TWorkstationFacts {
 public:
  virtual ~TWorkstationFacts() = default;
  virtual QString ComputerName() = 0;
  virtual QString WindowsVersionName() = 0;
  virtual bool IsWindows64() = 0;
  virtual qint64 TotalMemory() = 0;
  virtual QString DeviceID() = 0;
  virtual QString MacAddress() = 0;
  // Empty where there is none; the drive and volume pairs are left out then.
  virtual QString WindowsFolder() = 0;
  virtual QString VolumeSerial(const QString& ADrive) = 0;
};

// Sends the online check's pairs (name=value lines, values as gathered; the request encodes
// each one by itself) to the vendor's endpoint; the HTTP status and, in AText, the reply.
// Raises on failure.
using TOnlineCheckRequest = std::function<int(const TStringList& AParams, QString& AText)>;

struct TApplicationOptions {
  // The command-line arguments after the program's path.
  QStringList Arguments;
  // The process-wide connection (the program); false gives the object one of its own.
  bool SharedConnection = true;
  // Milliseconds of a monotonic clock; empty: the system's.
  std::function<qint64()> Tick;
  // The timer's sleep between passes.
  int PassMilliseconds = 5000;
  // The timer's worker waits for StartDeferredTimer (the main program's start, once its
  // window is on screen: the worker's first pass must not take CPU from the first paint).
  bool TimerAfterStart = false;
  // Seconds a mail server may take to connect and to answer during a transfer.
  int MailConnectTimeout = 30;
  int MailStallTimeout = 60;
  // Empty: the system information routines, and RequestOnlineCheck with the local
  // settings' `Network` section.
  std::shared_ptr<TWorkstationFacts> Facts;
  TOnlineCheckRequest OnlineRequest;
  // Runs once the settings, the logs and the title are read, before the database is reached
  // (which may take a minute when the server does not answer): the start shows its splash.
  std::function<void(TPelokApplication&)> BeforeConnect;
  // Runs the connection's attempts and returns once they ended (raising what they raised);
  // empty: they run here. The desktop runs them on a worker and keeps its splash painted.
  std::function<void(const std::function<void()>&)> RunConnecting;
};

class TPelokApplication {
 public:
  // AFileName: the program file's path (its folder holds "pelok.ini", the version
  // resource is read from it); ATitle: the title, empty for the product name.
  TPelokApplication(const QString& AFileName, const QString& ATitle,
                    TApplicationOptions AOptions = {});
  ~TPelokApplication();
  TPelokApplication(const TPelokApplication&) = delete;
  TPelokApplication& operator=(const TPelokApplication&) = delete;

  // AParam in upper case is one of Params.
  bool IsParam(const QString& AParam) const;
  // Starts one online check on a worker and returns at once.
  void OnlineCheck();
  // One mail check in the calling thread, on a connection of its own.
  void MailCheck();
  // Adds AInterval to the value registered for AName (the timer does not read them).
  void SetInterval(int AInterval, const QString& AName);
  void VersionUpCheck() {}
  // The per-company adjustments of the settings.
  void UpgradeSetting();
  void StartTimer();
  // Starts the timer that TimerAfterStart held back; nothing when it runs or is not the
  // program's.
  void StartDeferredTimer();

  const QString& Version() const { return FVersion; }
  const QString& Title() const { return FTitle; }
  const TStringList& Params() const { return FParams; }
  const QString& Mode() const { return FMode; }
  const QString& CommandLineOption() const { return FCommandLineOption; }
  bool IsVersionUp() const { return FIsVersionUp; }
  TDeviceInfo& Device() { return *FDevice; }
  bool Enabled() const { return FEnabled; }
  // Why the database could not be used (the server and database, then the reason); empty
  // when it could.
  const QString& StartFailure() const { return FStartFailure; }
  const QString& SettingFileName() const { return FSettingFileName; }
  // The user's lasting folder, ending in '/': the folder of the settings file in use, or
  // the user's application data folder while that is the program folder (an installed
  // program's folder is read-only). Generated pages, printed files and traces go here
  // (the object hands it to the lower layers as their UserDataFolder), and the log and
  // temporary folders of the settings are taken from here when relative.
  QString DataFolder() const;
  const QString& BuildNo() const { return FBuildNo; }
  const QString& SupportTel() const { return FSupportTel; }
  const QString& Vendor() const { return FVendor; }
  const QString& SupportUrl() const { return FSupportUrl; }
  const QString& IconFileName() const { return FIconFileName; }
  const QString& SplashFileName() const { return FSplashFileName; }
  int OnlineCheckCount() const { return FOnlineCheckCount; }
  // Whether the timer runs, and how many passes it has made.
  bool TimerRunning() const { return FTimerStarted; }
  int PassCount() const { return FPassCount.load(); }
  // How many mail checks and online checks the object has started.
  int MailChecksStarted() const { return FMailChecksStarted.load(); }
  bool MailCheckRunning() const { return FMailCheckRunning.load(); }
  int OnlineChecksStarted() const { return FOnlineChecksStarted.load(); }

  // Whether the database went back to a backup while the central database of the
  // synchronisation holds this site's later rows: checked before every write of a
  // synchronised table by any database object of the program, and by CheckSyncRestore at the
  // start (databases/sync/syncrestoreguard.h). Its notices go to both
  // logs and to AShow (the screen; AKind a TSyncRestoreGuard::TNoticeKind); nullptr without
  // a connection.
  void SetSyncNoticeHandler(std::function<void(const QString& AMsg, int AKind)> AShow) {
    FSyncNoticeShow = std::move(AShow);
  }
  void CheckSyncRestore();
  TSyncRestoreGuard* SyncGuard() { return FSyncGuard.get(); }

  // The process-wide objects; the last two exist only when the connection was made.
  TAccount& Account() { return *FAccount; }
  TLocalSetting& LocalSetting() { return *FLocalSetting; }
  TLocalLog& LocalLog() { return *FLocalLog; }
  TPelokDatabase& Database() { return *FDatabase; }
  TApplicationLog* ApplicationLog() { return FApplicationLog.get(); }
  TApplicationSetting* ApplicationSetting() { return FApplicationSetting.get(); }

 private:
  void ReadArguments(const QStringList& AArguments);
  void ReadApplicationValues(const QString& ATitle);
  void ReadAccount();
  void Connect();
  // The start-up values that need the shared settings (read from AShared), and the model's
  // defaults.
  void ReadModelDefaults(const TCustomIniFile& AShared);
  bool RunsTimer() const;
  qint64 Tick() const;
  // Starts a worker unless the object is closing; false then.
  bool StartTask(const QString& AName, std::function<void(TDeviceThread::TControl&)> AWork);
  void TimerLoop(TDeviceThread::TControl& AControl);
  void StartUpdater();
  void StartMailCheck();
  void RunOnlineCheck();
  // The online check's pairs; "status=error" ends them when gathering failed.
  void GatherOnlinePairs(TStringList& APairs);
  void ApplyOnlineReply(int AStatus, const QString& AText);
  void LocalNotice(const QString& AMsg);
  // The first start's making of the databases failed; the connection reports the rest.
  void LogCreationFailure(const QString& AWhere, const std::exception& AError);
  // A setting the program could not use and replaced by its default, and the like.
  void LocalWarning(const QString& AMsg);
  // A worker's error line, written on the main thread (dropped while closing).
  void LocalErrorFromWorker(const QString& AMsg);

  TApplicationOptions FOptions;
  QString FFileName;
  QString FProgramFolder;
  QString FVersion;
  QString FTitle;
  TStringList FParams;
  QString FMode;
  QString FCommandLineOption;
  bool FTimerEnabled = false;
  QHash<QString, int> FTimerProcs;
  bool FIsVersionUp = false;
  std::unique_ptr<TDeviceInfo> FDevice;
  int FOnlineCheckCount = 0;
  bool FEnabled = false;
  QString FStartFailure;
  QString FSettingFileName;
  QString FBuildNo;
  QString FSupportTel;
  QString FVendor;
  QString FSupportUrl;
  QString FIconFileName;
  QString FSplashFileName;
  QString FCAFile;
  TNetSettings FPreviousNetSettings;
  int FApplicationLogLevel = 5;

  std::unique_ptr<TAccount> FAccount;
  std::unique_ptr<TLocalSetting> FLocalSetting;
  std::unique_ptr<TLocalLog> FLocalLog;
  std::unique_ptr<TPelokDatabase> FDatabase;
  std::unique_ptr<TApplicationLog> FApplicationLog;
  std::unique_ptr<TApplicationSetting> FApplicationSetting;
  std::shared_ptr<TSyncRestoreGuard> FSyncGuard;
  // The maker of the program's save gates, while this object has a guard that checks.
  std::unique_ptr<TSaveGateInstall> FSaveGates;
  std::function<void(const QString&, int)> FSyncNoticeShow;
  std::unique_ptr<TProcessLauncher> FLauncher;
  TProcessLauncher* FPreviousLauncher = nullptr;

  // The timer's state, shared with its worker: deadlines in ticks, advanced atomically
  // from their previous value.
  int FMailAccounts = 0;
  qint64 FUpdateInterval = 0;
  std::atomic<qint64> FUpdateDeadline{0};
  std::atomic<qint64> FOnlineDeadline{0};
  std::atomic<qint64> FMailDeadline{0};
  std::atomic<int> FPassCount{0};
  bool FTimerStarted = false;
  std::atomic<bool> FMailCheckRunning{false};
  std::atomic<int> FMailChecksStarted{0};
  std::atomic<int> FOnlineChecksStarted{0};
  // Set by Destroy: mail transfers end, no new worker starts.
  std::atomic<bool> FAborting{false};
  std::mutex FTasksMutex;
  bool FStopping = false;
  TMainThreadGate FGate;
  TDeviceThreads FTasks;
};

// The application object of the program while one exists; nullptr otherwise.
TPelokApplication* PelokApplication();

}  // namespace pelok
