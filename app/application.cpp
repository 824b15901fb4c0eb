#include "app/application.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>

#include "app/mailcheck.h"
#include "app/nets.h"
#include "app/processlauncher.h"
#include "app/sysinfo.h"
#include "databases/accounts.h"
#include "databases/applicationlog.h"
#include "databases/connectionparams.h"
#include "databases/databasecreation.h"
#include "databases/databaseerrors.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/applicationstartsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/customerviewersettings.h"
#include "databases/settings/exportsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/pointsettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/syncsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/settings/totalsettings.h"
#include "databases/sync/syncrestoreguard.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/defaults.h"
#include "lib/deviceinfo.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "lib/mailaccounts.h"
#include "lib/messages.h"
#include "lib/money.h"
#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "lib/sliptimeline.h"
#include "lib/temporaryfolder.h"
#include "lib/timecards.h"
#include "lib/versions.h"

namespace pelok {

namespace {

TPelokApplication* GApplication = nullptr;

const qint64 OnlineInterval = 600000;
const qint64 MailInterval = 60000;
const QString TimeCardMode = QStringLiteral("TIMECARD");
const QString TimeCardTitle = QStringLiteral("勤怠管理");

QString VersionItem(const QByteArray& ABlock, int AIndex) {
  try {
    return VersionBlockItem(ABlock, AIndex);
  } catch (const std::exception&) {
    return QString();
  }
}

// The workstation as the system information routines see it.
class TSystemFacts : public TWorkstationFacts {
 public:
  QString ComputerName() override { return GetLocalComputerName(); }
  QString WindowsVersionName() override { return GetWindowsVersionName(); }
  bool IsWindows64() override { return pelok::IsWindows64(); }
  qint64 TotalMemory() override { return static_cast<qint64>(GetTotalMemory()); }
  QString DeviceID() override { return GetDeviceID(QString()); }
  QString MacAddress() override { return GetMacAddress(QString()); }
  QString WindowsFolder() override { return GetWindowsFolder(); }
  QString VolumeSerial(const QString& ADrive) override { return GetVolumeSerial(ADrive); }
};

QString BoolText(bool AValue) {
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// The guard of a database object of the program beside the main one: with a settings object
// and a connection of its own (it may save on another thread); what it tells goes to the
// database log, no screen being at hand.
struct TOwnSaveGate {
  TOwnSaveGate(const QString& ASettingFile, TCommonDatabase& ADatabase)
      : Setting(ASettingFile),
        Guard(Setting, ASettingFile, ADatabase,
              [&ADatabase](const QString& AMsg, TSyncRestoreGuard::TNoticeKind AKind) {
                try {
                  ADatabase.AddLog(AKind == TSyncRestoreGuard::nkRefused ? 4 : 5, AMsg, 0,
                                   QStringLiteral("SyncRestoreGuard"));
                } catch (const std::exception&) {
                  // A log that cannot be written stops no save.
                }
              }) {}
  TLocalSetting Setting;
  TSyncRestoreGuard Guard;
};

std::shared_ptr<TSaveGate> OwnSaveGate(const QString& ASettingFile, TCommonDatabase& ADatabase) {
  auto own = std::make_shared<TOwnSaveGate>(ASettingFile, ADatabase);
  if (!own->Guard.Active()) return nullptr;
  return std::shared_ptr<TSaveGate>(own, &own->Guard);
}

}  // namespace

TPelokApplication* PelokApplication() {
  return GApplication;
}

TPelokApplication::TPelokApplication(const QString& AFileName, const QString& ATitle,
                                     TApplicationOptions AOptions)
    : FOptions(std::move(AOptions)),
      FFileName(AFileName),
      FDevice(std::make_unique<TDeviceInfo>()) {
  const QFileInfo program(AFileName);
  FProgramFolder = QDir::cleanPath(program.absolutePath()) + QLatin1Char('/');
  FSettingFileName = FProgramFolder + QStringLiteral("pelok.ini");
  ReadArguments(FOptions.Arguments);

  FLocalSetting = std::make_unique<TLocalSetting>(FSettingFileName);
  // What the program writes goes to the user's folder; an installed program's folder is
  // read-only. Relative folders of the settings start there too.
  const QString dataFolder = DataFolder();
  SetUserDataFolder(dataFolder);
  const QString logDir =
      ExpandSettingPath(ReadLogFolderSettings(*FLocalSetting).LogDir, dataFolder);
  FLocalLog = std::make_unique<TLocalLog>(
      QStringLiteral("application"),
      QDir(logDir).filePath(program.completeBaseName() + QStringLiteral(".log")));
  FLocalLog->SetLevel(static_cast<TLogLevel>(ReadLocalLogLevelSettings(*FLocalSetting).LogLevel));

  ReadApplicationValues(ATitle);
  ReadAccount();
  SetTemporaryFolder(ExpandSettingPath(ReadPathSettings(*FLocalSetting).Temporary, dataFolder));
  // A folder made empty for the program before its start is its own to empty at the close.
  AdoptEmptyTemporaryFolder(TemporaryFolder());
  // The web services' hosts and certificate authorities; a closing program ends their
  // transfers.
  TNetSettings net = ReadNetSettings(*FLocalSetting);
  net.Abort = &FAborting;
  FCAFile = net.CAFile;
  FPreviousNetSettings = NetSettings();
  SetNetSettings(net);
  if (!FOptions.Facts) FOptions.Facts = std::make_shared<TSystemFacts>();
  if (!FOptions.OnlineRequest)
    FOptions.OnlineRequest = [net](const TStringList& AParams, QString& AText) {
      return RequestOnlineCheck(AParams, AText, net);
    };

  FLauncher = std::make_unique<TDesktopLauncher>();
  FPreviousLauncher = SetProcessLauncher(FLauncher.get());
  GApplication = this;
  if (FOptions.BeforeConnect) FOptions.BeforeConnect(*this);
  Connect();
}

TPelokApplication::~TPelokApplication() {
  FTimerEnabled = false;
  // Mail transfers end at once; no worker starts any more.
  FAborting = true;
  {
    std::lock_guard<std::mutex> lock(FTasksMutex);
    FStopping = true;
  }
  // A check may wait for the main thread, which waits for it here: its broadcasts return
  // undelivered while the workers end.
  TMessageManager& messages = TMessageManager::DefaultManager();
  const bool wasShutdown = messages.Shutdown();
  messages.SetShutdown(true);
  // Wakes the sleeping timer, drops the hand-overs waiting for this object and joins.
  FTasks.StopAll(&FGate);
  if (!wasShutdown) messages.SetShutdown(false);

  if (GApplication == this) GApplication = nullptr;
  SetNetSettings(FPreviousNetSettings);
  if (&ProcessLauncher() == FLauncher.get()) SetProcessLauncher(FPreviousLauncher);
  FDevice.reset();
  FSaveGates.reset();
  FSyncGuard.reset();
  FApplicationLog.reset();
  FLocalLog.reset();
  FApplicationSetting.reset();
  FLocalSetting.reset();
  FDatabase.reset();
  FAccount.reset();
}

QString TPelokApplication::DataFolder() const {
  QString folder = QFileInfo(FSettingFileName).absolutePath() + QLatin1Char('/');
  if (QDir::cleanPath(folder) == QDir::cleanPath(FProgramFolder)) folder = DefaultUserDataFolder();
  return folder;
}

void TPelokApplication::ReadArguments(const QStringList& AArguments) {
  FParams.Clear();
  FCommandLineOption.clear();
  for (const QString& argument : AArguments) {
    const QFileInfo file(argument);
    if (file.isFile() && file.suffix().toUpper() == QLatin1String("INI")) {
      FSettingFileName = file.absoluteFilePath();
    } else {
      QString word = argument;
      word.remove(QLatin1Char('-')).remove(QLatin1Char('/'));
      FParams.Add(word.toUpper());
    }
    if (!FCommandLineOption.isEmpty()) FCommandLineOption += QLatin1Char(' ');
    FCommandLineOption += argument;
  }
}

void TPelokApplication::ReadApplicationValues(const QString& ATitle) {
  // The program file is read once for all its items; they are the stored values' defaults.
  const QByteArray versionBlock = ReadVersionBlock(FFileName);
  const QStringList comments = VersionItem(versionBlock, viComments).split(QLatin1Char(','));
  TApplicationInfoSettings defaults;
  defaults.Title = ATitle.isEmpty() ? VersionItem(versionBlock, viProductName) : ATitle;
  defaults.Vendor = VersionItem(versionBlock, viCompanyName);
  defaults.SupportTel = comments.value(0).trimmed();
  defaults.SupportUrl = comments.value(1).trimmed();
  const TApplicationInfoSettings info = ReadApplicationInfoSettings(*FLocalSetting, defaults);
  FTitle = info.Title;
  FMode = ReadApplicationModeSettings(*FLocalSetting).Mode;
  FVersion = VersionItem(versionBlock, viProductVersion);
  const QStringList fileVersion = VersionItem(versionBlock, viFileVersion).split(QLatin1Char('.'));
  FBuildNo = fileVersion.last();
  FVendor = info.Vendor;
  FSupportTel = info.SupportTel;
  FSupportUrl = info.SupportUrl;
  FIconFileName = info.IconFileName;
  FSplashFileName = info.SplashFileName;
  int version = 0;
  try {
    version = VersionToInteger(FVersion);
  } catch (const std::exception&) {
    version = 0;
  }
  // The main window stores the version it ran; a first start has none, which is no update.
  const int lastVersion = ReadLastVersionSettings(*FLocalSetting).LastVersion;
  FIsVersionUp = lastVersion > 0 && lastVersion < version;
}

void TPelokApplication::ReadAccount() {
  FAccount = std::make_unique<TAccount>();
  ReadAccountSettings(*FLocalSetting, *FAccount);
}

void TPelokApplication::Connect() {
  const TConnectionParams params = FAccount->ConnectionParams();
  const QString where = params.Server + QLatin1Char('[') + params.Database + QLatin1Char(']');
  const auto fail = [&](const QString& AReason) {
    FStartFailure = where + QLatin1Char(' ') + AReason;
    LocalNotice(QStringLiteral("PELOKデータベースへの接続に失敗しました:") + FStartFailure);
  };
  // Settings no connection can follow are refused before any is tried; the system
  // database is never opened as a company's.
  QString refused = ConnectionParamsProblem(params);
  if (refused.isEmpty()) refused = CompanyDatabaseProblem(params.Database);
  if (!refused.isEmpty()) return fail(refused);
  const auto connecting = [this](const std::function<void()>& AWork) {
    if (FOptions.RunConnecting)
      FOptions.RunConnecting(AWork);
    else
      AWork();
  };
  // A fresh installation has no database yet; a failure here leaves the connection to
  // report it, unless no server answered: the same server is not tried a second time.
  QString unreachable;
  connecting([&] {
    try {
      CreateDatabases(params, params.Database);
    } catch (const EDatabaseError& AError) {
      LogCreationFailure(where, AError);
      if (IsUnreachableError(AError)) unreachable = AError.Message();
    } catch (const std::exception& AError) {
      LogCreationFailure(where, AError);
    }
  });
  if (!unreachable.isEmpty()) return fail(unreachable);
  connecting([&] {
    FDatabase = std::make_unique<TPelokDatabase>(FAccount.get(), FOptions.SharedConnection);
  });
  if (!FDatabase->Connected()) return fail(FDatabase->ConnectError());
  FEnabled = true;
  FDatabase->Initialize();
  LocalNotice(QStringLiteral("PELOKデータベースへ接続:") + where);
  FApplicationLogLevel = ReadApplicationLogLevelSettings(*FLocalSetting).LogLevel;
  FApplicationLog = std::make_unique<TApplicationLog>(FDatabase.get());
  FApplicationLog->SetLevel(static_cast<TLogLevel>(FApplicationLogLevel));
  FApplicationSetting = std::make_unique<TApplicationSetting>(FDatabase.get());
  {
    // The start reads some forty shared settings, most of them on no level: one statement
    // rather than a round trip to the server for each.
    const TSettingSnapshot shared(*FApplicationSetting);
    DefaultTaxType = static_cast<TTaxType>(ReadTaxSettings(shared).DefaultTaxType);
    FDatabase->LoadTaxRates();
    FLocalLog->AddInformation(QStringLiteral("消費税率読み込みの完了-PelokDatabase"));
    ReadModelDefaults(shared);
  }
  FSyncGuard = std::make_shared<TSyncRestoreGuard>(
      *FLocalSetting, FSettingFileName, *FDatabase,
      [this](const QString& AMsg, TSyncRestoreGuard::TNoticeKind AKind) {
        try {
          if (AKind == TSyncRestoreGuard::nkRefused)
            FLocalLog->AddError(AMsg, 0);
          else
            FLocalLog->AddWarning(AMsg, 0);
          if (FApplicationLog) FApplicationLog->AddWarning(AMsg, 0);
        } catch (const std::exception&) {
          // A log that cannot be written stops no save.
        }
        if (FSyncNoticeShow) FSyncNoticeShow(AMsg, AKind);
      });
  if (FSyncGuard->Active()) {
    // The tool names a wait it cannot use in its window; this program leans on it as well.
    for (const QString& problem : ReadSyncRestoreSettings(*FLocalSetting).Problems)
      LocalWarning(problem);
    // The one maker of the program's save gates: the main database object's is this guard,
    // which tells the screen; every other (the mail check's, the caller display's) saves on a
    // connection and often a thread of its own and gets a guard of its own.
    FSaveGates = std::make_unique<TSaveGateInstall>(
        [this, file = FSettingFileName](TCommonDatabase& ADatabase) -> std::shared_ptr<TSaveGate> {
          if (&ADatabase == FDatabase.get()) return FSyncGuard;
          return OwnSaveGate(file, ADatabase);
        });
  }
  UpgradeSetting();
  if (RunsTimer()) {
    FTimerEnabled = true;
    if (!FOptions.TimerAfterStart) StartTimer();
  }
}

void TPelokApplication::ReadModelDefaults(const TCustomIniFile& AShared) {
  TLocalSetting& local = *FLocalSetting;
  const TCustomIniFile& shared = AShared;
  BackYearsForChain = ReadLocalReturnRateSettings(local).BackYearsForChain;
  LatestCount = ReadSummarySettings(local).LatestCount;
  MinAddressLength = ReadAddressSettings(local).MinLength;
  DefaultCustomerSexuality = static_cast<qint8>(ReadCustomerSettings(shared).DefaultSexuality);
  const TTechTypeSettings techType = ReadTechTypeSettings(shared);
  TechTypeAggregates.SetValue(stCut, techType.Cut);
  TechTypeAggregates.SetValue(stColor, techType.Color);
  TechTypeAggregates.SetValue(stPerm, techType.Perm);
  TechTypeAggregates.SetValue(stTreatment, techType.Treatment);
  const TSlipCalcSettings slip = ReadSlipCalcSettings(shared);
  DefaultRoundType = static_cast<TRoundType>(slip.DefaultRoundType);
  DefaultFractionType = static_cast<TFractionType>(slip.DefaultFractionType);
  DefaultTaxCalcMethod = static_cast<TTaxCalcMethod>(slip.DefaultTaxCalcMethod);
  ApplyPointSettings(PointSystem, ReadPointSettings(shared));
  const TNextReserveSettings nextReserve = ReadNextReserveSettings(local);
  DefaultNextReserveMinutes = nextReserve.DefaultMinutes;
  DefaultNextReserveMonths = nextReserve.DefaultMonths;
  SetCompanyIDDifferenceForVer1(ReadCompatibilitySettings(shared).CompanyIDDifferenceForVer1);
  FixedBreakMinutes = ReadTimeCardSettings(shared).FixedBreakMinutes;
  const TDefaultSenderRelay standard = StandardSenderRelay();
  const TDefaultSenderSettings sender = ReadDefaultSenderSettings(
      local, {standard.MailAddress, standard.SMTPServer, standard.SMTPPassword});
  DefaultSenderRelay() = {sender.MailAddress, sender.SMTPServer, sender.SMTPPassword};
}

void TPelokApplication::UpgradeSetting() {
  TLocalSetting& local = *FLocalSetting;
  if (FMode == TimeCardMode) {
    TTimeCardEditorSettings editor;
    editor.UseBarcode = true;
    WriteAbsentTimeCardEditorBarcode(local, editor);
    if (FApplicationSetting) WriteAbsentICReaderSettings(*FApplicationSetting, {true});
  }
  auto becomeTimeCard = [&] {
    FMode = TimeCardMode;
    WriteApplicationModeSettings(local, {TimeCardMode});
    WriteApplicationTitleSettings(local, {TimeCardTitle});
  };
  switch (FAccount->CompanyID()) {
    case 1060: {
      TSlipEditorSettings slipEditor;
      slipEditor.WorkStaffInputMode = 1;
      WriteAbsentSlipEditorWorkStaffInputMode(local, slipEditor);
      TAttendanceSettings attendance;
      attendance.ShowStayTime = true;
      WriteAbsentAttendanceStayTime(local, attendance);
      WriteExportSettingsUnlessStaffIDFormatStored(local,
                                                   {QStringLiteral("00"), QStringLiteral("000")});
      break;
    }
    case 1076: {
      TMenuTotalSettings menuTotal;
      menuTotal.ShowMenuTax = true;
      WriteMenuTotalShowMenuTax(local, menuTotal);
      break;
    }
    case 1202: {
      TCustomerViewerSettings viewer;
      viewer.ShowSales = true;
      viewer.ShowPaymentType = true;
      WriteAbsentCustomerViewerSalesSettings(local, viewer);
      break;
    }
    case 3002: {
      TTotalSettings total = ReadTotalSettings(local);
      total.EnabledSubsidiary = true;
      WriteTotalSettings(local, total);
      if (FAccount->ShopID() >= 2) becomeTimeCard();
      break;
    }
    case 3005:
      if (FAccount->ShopID() != 13) becomeTimeCard();
      break;
    default:
      break;
  }
}

bool TPelokApplication::IsParam(const QString& AParam) const {
  return FParams.IndexOf(AParam.toUpper()) >= 0;
}

void TPelokApplication::SetInterval(int AInterval, const QString& AName) {
  FTimerProcs[AName] += AInterval;
}

bool TPelokApplication::RunsTimer() const {
  const QString name = QFileInfo(FFileName).fileName().toUpper();
  return name == QLatin1String("PELOK") || name == QLatin1String("PELOK.EXE");
}

qint64 TPelokApplication::Tick() const {
  if (FOptions.Tick) return FOptions.Tick();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TPelokApplication::CheckSyncRestore() {
  if (FSyncGuard) FSyncGuard->Start();
}

void TPelokApplication::LogCreationFailure(const QString& AWhere, const std::exception& AError) {
  try {
    FLocalLog->AddError(QStringLiteral("データベースの作成に失敗しました:") + AWhere +
                            QLatin1Char(' ') + ErrorText(AError),
                        0);
  } catch (const std::exception&) {
    // A log that cannot be written stops no start-up.
  }
}

void TPelokApplication::LocalNotice(const QString& AMsg) {
  try {
    FLocalLog->AddNotice(AMsg);
  } catch (const std::exception&) {
    // A log file that cannot be written stops nothing.
  }
}

void TPelokApplication::LocalWarning(const QString& AMsg) {
  try {
    FLocalLog->AddWarning(AMsg, 0);
  } catch (const std::exception&) {
    // A log file that cannot be written stops nothing.
  }
}

bool TPelokApplication::StartTask(const QString& AName,
                                  std::function<void(TDeviceThread::TControl&)> AWork) {
  std::lock_guard<std::mutex> lock(FTasksMutex);
  if (FStopping) return false;
  FTasks.Start(AName, std::move(AWork));
  return true;
}

void TPelokApplication::StartTimer() {
  FMailAccounts = FDatabase->GetMailReceiverCount(FAccount->ShopKey());
  LocalNotice(QStringLiteral("受信メールアカウント:") + QString::number(FMailAccounts));
  const TUpdateSettings update = ReadUpdateSettings(*FLocalSetting);
  for (const QString& problem : update.Problems) LocalWarning(problem);
  FUpdateInterval = update.IntervalMS;
  const qint64 now = Tick();
  FUpdateDeadline = now + FUpdateInterval;
  FOnlineDeadline = now + OnlineInterval;
  FMailDeadline = now + MailInterval;
  FTimerStarted = StartTask(QStringLiteral("Application.Timer"),
                            [this](TDeviceThread::TControl& AControl) { TimerLoop(AControl); });
}

void TPelokApplication::StartDeferredTimer() {
  if (FTimerEnabled && !FTimerStarted) StartTimer();
}

void TPelokApplication::TimerLoop(TDeviceThread::TControl& AControl) {
  bool next = false;
  auto onMain = [this](const std::function<void()>& AWork) {
    try {
      return FGate.Run(AWork);
    } catch (const std::exception&) {
      // A log line that could not be written ends no pass.
      return true;
    }
  };
  if (!onMain([&] {
        next = FTimerEnabled;
        FPassCount = 0;
      }))
    return;
  while (next && !AControl.Stopped()) {
    if (!onMain([&] {
          ++FPassCount;
          FLocalLog->AddDebug(QStringLiteral("thread_count=") + QString::number(FPassCount));
        }))
      return;
    if (FUpdateInterval > 0 && FUpdateDeadline.load() < Tick()) {
      if (!onMain([&] { StartUpdater(); })) return;
      FUpdateDeadline.fetch_add(FUpdateInterval);
    }
    if (FOnlineDeadline.load() < Tick()) {
      OnlineCheck();
      FOnlineDeadline.fetch_add(OnlineInterval);
      if (!onMain([&] { FLocalLog->AddDebug(QStringLiteral("オンラインチェック!")); })) return;
    }
    if (FMailAccounts > 0 && FMailDeadline.load() < Tick()) {
      // One check at a time: a slow server never piles checks up.
      StartMailCheck();
      FMailDeadline.fetch_add(MailInterval);
      if (!onMain([&] { FLocalLog->AddNotice(QStringLiteral("新着メールの確認")); })) return;
    }
    if (!AControl.Sleep(FOptions.PassMilliseconds)) return;
    if (!onMain([&] {
          next = FTimerEnabled;
          FLocalLog->AddDebug(QStringLiteral("timer_continue=") + BoolText(next));
        }))
      return;
  }
}

void TPelokApplication::StartUpdater() {
  // Nothing of the updater is awaited or read back. None ships with the program: without
  // one nothing is started, and the log says only what happened.
  const QString updater = FProgramFolder + QStringLiteral("pelok_updater");
  if (!QFileInfo(updater).isFile()) return;
  if (ProcessLauncher().StartProgram(updater, {}))
    FLocalLog->AddNotice(QStringLiteral("更新チェック:") + updater);
  else
    FLocalLog->AddWarning(QStringLiteral("更新プログラムを起動できませんでした:") + updater, 0);
}

void TPelokApplication::StartMailCheck() {
  if (FMailCheckRunning.exchange(true)) return;
  const bool started = StartTask(QStringLiteral("MailCheck"), [this](TDeviceThread::TControl&) {
    try {
      MailCheck();
    } catch (const std::exception& AError) {
      LocalErrorFromWorker(QStringLiteral("メールの確認に失敗しました:") +
                           QString::fromUtf8(AError.what()));
    }
    FMailCheckRunning = false;
  });
  if (started)
    ++FMailChecksStarted;
  else
    FMailCheckRunning = false;
}

void TPelokApplication::MailCheck() {
  TPelokMailReceiver receiver(*FAccount);
  receiver.SetLogLevel(FApplicationLogLevel);
  receiver.SetCAFile(FCAFile);
  receiver.SetTimeouts(FOptions.MailConnectTimeout, FOptions.MailStallTimeout);
  receiver.SetAbortFlag(&FAborting);
  receiver.OnBeginReceive = [](TPelokMailReceiver*) {};
  receiver.OnEndReceive = [](TPelokMailReceiver*) {};
  receiver.CheckMails();
}

void TPelokApplication::OnlineCheck() {
  if (StartTask(QStringLiteral("OnlineCheck"),
                [this](TDeviceThread::TControl&) { RunOnlineCheck(); }))
    ++FOnlineChecksStarted;
}

void TPelokApplication::GatherOnlinePairs(TStringList& APairs) {
  // The values as they are: the request encodes each one by itself, so a value holding
  // "&" or "=" cannot add a pair.
  auto add = [&](const char* AName, const QString& AValue) {
    APairs.Add(QString::fromLatin1(AName) + QLatin1Char('=') + AValue);
  };
  add("pro", QStringLiteral("PELOK2"));
  add("ver", FVersion);
  add("verId", QString::number(VersionToInteger(FVersion)));
  add("company", QString::number(FAccount->CompanyID()));
  add("shop", QString::number(FAccount->ShopID()));
  add("updater", FAccount->UpdateKey());
  TWorkstationFacts& facts = *FOptions.Facts;
  add("pc", facts.ComputerName());
  add("win", facts.WindowsVersionName());
  add("64bit", facts.IsWindows64() ? QStringLiteral("1") : QStringLiteral("0"));
  add("mem", QString::number(facts.TotalMemory()));
  add("deviceId", facts.DeviceID());
  add("mac", facts.MacAddress());
  const QString windows = facts.WindowsFolder();
  if (!windows.isEmpty()) {
    const QString drive = windows.left(1);
    add("drive", drive);
    add("volume", facts.VolumeSerial(drive));
  }
}

void TPelokApplication::RunOnlineCheck() {
  TStringList pairs;
  try {
    GatherOnlinePairs(pairs);
    pairs.Add(QStringLiteral("status=ok"));
  } catch (const std::exception&) {
    // What was gathered is still sent.
    pairs.Add(QStringLiteral("status=error"));
  }
  QString text;
  int status = 0;
  try {
    status = FOptions.OnlineRequest(pairs, text);
    FGate.Run([&] { ApplyOnlineReply(status, text); });
  } catch (const std::exception& AError) {
    LocalErrorFromWorker(QStringLiteral("オンラインチェックエラー:") +
                         QString::fromUtf8(AError.what()));
  }
}

void TPelokApplication::LocalErrorFromWorker(const QString& AMsg) {
  try {
    FGate.Run([&] { FLocalLog->AddError(AMsg, 0); });
  } catch (const std::exception&) {
    // A log file that cannot be written: nothing more to tell.
  }
}

void TPelokApplication::ApplyOnlineReply(int AStatus, const QString& AText) {
  TStringList reply;
  reply.SetText(AText);
  FDevice->SetGlobalIP(reply.Values(QStringLiteral("from")));
  if (FOnlineCheckCount == 0 && FEnabled) {
    FDevice->SetMemory(FOptions.Facts->TotalMemory());
    FDatabase->SaveDeviceInformation(*FDevice);
  }
  ++FOnlineCheckCount;
  FLocalLog->AddNotice(QStringLiteral("オンラインチェック(%1回目):[%2]%3")
                           .arg(FOnlineCheckCount)
                           .arg(AStatus)
                           .arg(LogExcerpt(AText)));
}

}  // namespace pelok
