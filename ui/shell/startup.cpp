#include "ui/shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include "app/processlauncher.h"
#include "app/startfailure.h"
#include "app/sysinfo.h"
#include "databases/accounts.h"
#include "databases/applicationlog.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/sync/syncrestoreguard.h"
#include "lib/clock.h"
#include "lib/deviceinfo.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/masteritems.h"
#include "lib/startphases.h"
#include "lib/versions.h"
#include "ui/common/commondialog.h"
#include "ui/shell/aboutdialog.h"
#include "ui/shell/mainform.h"
#include "ui/shell/splashform.h"
#include "ui/shell/startfaildialog.h"
#include "ui/shell/systeminfoform.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

namespace {

// The updater is started at every start, whatever the settings say of it.
const QString UpdaterName = QStringLiteral("pelok_updater");
const QString UpdaterParams = QStringLiteral("/startup");

bool NamesUpdater(const QString& AName) {
  QString file = QFileInfo(QString(AName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  if (file.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) file.chop(4);
  return file.compare(UpdaterName, Qt::CaseInsensitive) == 0;
}

// Watches a window that should stay maximised while its first web view makes it anew: the
// engine's surface needs a native window of another kind, and the new window, made once the
// view is shown (after the event loop ran, not within GoHome), forgets the maximised state
// and its size. The first time the window is made anew, it is maximised again and goes.
class TStartMaximizedKeeper : public QObject {
 public:
  explicit TStartMaximizedKeeper(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) {
    AWindow->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FWindow && AEvent->type() == QEvent::WinIdChange && FWindow->internalWinId()) {
      FWindow->removeEventFilter(this);
      QTimer::singleShot(0, FWindow, Guarded([window = FWindow] {
                           if (!(window->windowState() & Qt::WindowMaximized))
                             window->setWindowState(window->windowState() | Qt::WindowMaximized);
                           if (const QScreen* screen = QGuiApplication::primaryScreen())
                             window->setGeometry(screen->availableGeometry());
                         }));
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* FWindow;
};

// What the screen of a failed start tells of it.
TStartFailureFacts StartFailureFactsOf(TPelokApplication& AApplication,
                                       const QStringList& AArguments) {
  TStartFailureFacts facts;
  facts.SettingFile = AApplication.SettingFileName();
  facts.SettingFileFound = QFileInfo(facts.SettingFile).isFile();
  // A settings file named on the command line that does not exist was taken for an option
  // word, and the program's own settings file read instead.
  for (const QString& argument : AArguments) {
    const QFileInfo file(argument);
    if (!file.isFile() && file.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
      facts.MissingSettingFile = file.absoluteFilePath();
  }
  facts.Params = AApplication.Account().ConnectionParams();
  facts.OwnSubnets = OwnSubnets();
  // The failure as the application object logged it: the server and database, then the
  // reason.
  facts.Reason = AApplication.StartFailure();
  const QString where =
      facts.Params.Server + QLatin1Char('[') + facts.Params.Database + QStringLiteral("] ");
  if (facts.Reason.startsWith(where)) facts.Reason.remove(0, where.size());
  return facts;
}

}  // namespace

QString StartRefusalNotice(const QString& ARefusal) {
  // A refusal ends with what a refused save asks for ("…てからもう一度保存してください"):
  // the start saved nothing, it goes on.
  static const QString saveAgain = QStringLiteral("もう一度保存してください");
  QString text = ARefusal;
  if (text.endsWith(saveAgain)) {
    text.chop(saveAgain.size());
    text += QStringLiteral("保存してください。");
  } else if (!text.isEmpty() && !text.endsWith(QStringLiteral("。"))) {
    text += QStringLiteral("。");
  }
  return text + QStringLiteral(
                    "PELOKはこのまま起動します。データの閲覧はできますが、保存は上記が解消される"
                    "までできません。");
}

TPelokStartUp::TPelokStartUp(TMainForm* AMainForm, QString AProgramFile,
                             TApplicationOptions AOptions)
    : FMainForm(AMainForm),
      FProgramFile(std::move(AProgramFile)),
      FProgramFolder(QFileInfo(FProgramFile).absolutePath()),
      FOptions(std::move(AOptions)) {}

TPelokStartUp::~TPelokStartUp() {
  // The router must not write into logs that go with the application object.
  ExceptionRouter().SetLocalLog(nullptr);
  ExceptionRouter().SetDatabaseLog(nullptr);
  // The outage report was set only on an enabled application's connection.
  if (FApplication && FApplication->Enabled() && FApplication->Database().Connection())
    FApplication->Database().Connection()->SetOnOutage(nullptr);
  // Nor may dialogs or widgets made later find the context that goes with it.
  if (DialogHolder().Context() == &FContext) DialogHolder().SetContext(nullptr);
  TWidgetManager* widgets = ExistingWidgetManager();
  if (widgets && widgets->Context() == &FContext) widgets->SetContext(nullptr);
  if (ResourceModule() == FResources.get()) SetResourceModule(nullptr);
  delete FSplash;
}

std::future<std::unique_ptr<TResourceModule>> TPelokStartUp::BeginResourceModule(
    const QString& AProgramFolder) {
  // Reading the icon files of the sizes the main window shows takes a while and needs
  // nothing of the connection, the settings or the upgrade: it runs beside them. The
  // images only become pixmaps when first shown, on the GUI thread; the other sizes and
  // the drawn icons are made when first asked for.
  return std::async(std::launch::async, [AProgramFolder] {
    auto module = std::make_unique<TResourceModule>(AProgramFolder, AProgramFolder);
    for (int size : {24, 18}) module->ImageLists(size);
    return module;
  });
}

void TPelokStartUp::UpdateSplash(const QString& AText) {
  FSplashLines << AText;
  if (FSplash) FSplash->UpdateMessage(AText);
}

void TPelokStartUp::CreateApplication() {
  if (FApplication) return;
  // Relative paths of the settings ("temp", the start-up programs) are the
  // program's.
  QDir::setCurrent(FProgramFolder);
  if (!FResourceBuild.valid()) FResourceBuild = BeginResourceModule(FProgramFolder);
  TApplicationOptions options = FOptions;
  // A server that does not answer keeps the connection waiting for up to a minute: the
  // splash says the program is starting before that, so nobody starts it a second time.
  options.BeforeConnect = [this](TPelokApplication& AApplication) { ShowSplash(AApplication); };
  // Meanwhile the splash is painted as the display asks (a desktop that maps it late, a
  // window moved over it).
  options.RunConnecting = [this](const std::function<void()>& AWork) {
    if (FSplash)
      FSplash->RunPainted(AWork);
    else
      AWork();
  };
  FApplication = std::make_unique<TPelokApplication>(FProgramFile, QString(), std::move(options));
  TPelokApplication& app = *FApplication;
  if (FOnApplicationCreated) FOnApplicationCreated(app);
  // The workstation's look ([UI]) before the first window is made: every screen and dialog
  // takes it when it sets itself up.
  TUIUtils::ReadUISetting(app.LocalSetting());
  TUIUtils::ApplyApplicationFont();
  QApplication::setApplicationDisplayName(app.Title());
  // The upgrade check's reading of the tables runs beside the splash and the logs.
  if (app.Enabled()) app.Database().PrefetchSchema();
}

void TPelokStartUp::FormCreate() {
  FTerminated = false;
  CreateApplication();
  InitApplication();
  TPelokApplication& app = *FApplication;
  UpdateSplash(QStringLiteral("アプリケーションを起動しています..."));

  QString caption = app.Title() + QStringLiteral(" Ver ") + app.Version();
  if (app.Enabled()) {
    const TConnectionParams& params = app.Database().Params();
    caption += QStringLiteral("  ") + params.Server + QStringLiteral(" - [") + params.Database +
               QLatin1Char(']');
  }
  FMainForm->setWindowTitle(caption);
  UpdateSplash(caption);

  FContext.SetAccount(&app.Account());
  FContext.SetLocalSetting(&app.LocalSetting());
  FContext.SetLocalLog(&app.LocalLog());
  FContext.SetDataFolder(app.DataFolder());
  FContext.SetVersion(app.Version());
  FContext.SetIsVersionUp(app.IsVersionUp());
  FMainForm->SetContext(&FContext);
  DialogHolder().SetContext(&FContext);
  FMainForm->SetApplicationMode(app.Mode());
  FMainForm->SetApplicationTitle(app.Title());
  FMainForm->SetSupportUrl(app.SupportUrl());
  FMainForm->SetProgramFolder(FProgramFolder);
  if (app.Enabled()) {
    UpdateSplash(QStringLiteral("リソースを読み込んでいます..."));
    FResources = FResourceBuild.get();
    if (!FResources) FResources = std::make_unique<TResourceModule>(FProgramFolder, FProgramFolder);
    SetResourceModule(FResources.get());
    FContext.SetDatabase(&app.Database());
    FContext.SetApplicationSetting(app.ApplicationSetting());
    FContext.SetApplicationLog(app.ApplicationLog());
    UpdateSplash(QStringLiteral("アプリケーションの初期化中..."));
    FMainForm->SetToolWindowsLater(true);
    FMainForm->InitUI();
  } else {
    FTerminated = true;
    UpdateSplash(QStringLiteral("アプリケーションの起動に失敗しました"));
  }

  TProgramInfo& info = ProgramInfo();
  info.Title = app.Title();
  info.Version = app.Version();
  info.BuildNo = app.BuildNo();
  info.Vendor = app.Vendor();
  info.SupportTel = app.SupportTel();
  info.SupportUrl = app.SupportUrl();
  info.SettingFileName = app.SettingFileName();
  info.ProgramPath = FProgramFile;
  info.Device = &app.Device();
  // Without a database only the start-failure dialog follows: nothing waits for a paint.
  if (!app.Enabled()) CompleteStart();
  // The splash is not shown again: its picture and its window's pixels go now rather than
  // with the program.
  delete FSplash;

  if (app.Enabled()) SelectShop();
  // A cancelled shop selection ends the program without a paint; what the start owes the
  // workstation is done now.
  if (FTerminated) CompleteStart();
  if (!FTerminated && app.Enabled() && FMainForm->LabelShopName())
    FMainForm->LabelShopName()->setText(app.Database().GetShopName(app.Account().ShopKey(), true));
  // The statements of the upgrade check, the settings and the panels are not asked again
  // soon; their buffers need not stay for the whole run.
  if (app.Enabled() && app.Database().Connection()) app.Database().Connection()->ForgetPrepared();
  QThread::currentThread()->setObjectName(QStringLiteral("Application.Main"));
}

void TPelokStartUp::ShowSplash(TPelokApplication& AApplication) {
  if (FSplash) return;
  FSplash = new TSplashForm(nullptr, FSplashPicture.valid() ? FSplashPicture.get() : QImage());
  FSplash->SetApplicationTitle(AApplication.Title(), AApplication.Version());
  FSplash->SetSplashImage(AApplication.SplashFileName());
  // Mapped (under a window manager, once it has placed it) and painted before the start goes
  // on without an event loop.
  FSplash->ShowExposed();
  UpdateSplash(QStringLiteral("設定ファイル:") + AApplication.SettingFileName());
  UpdateSplash(QStringLiteral("起動しています..."));
}

void TPelokStartUp::InitApplication() {
  TPelokApplication& app = *FApplication;
  ShowSplash(app);

  TLocalLog& local = app.LocalLog();
  if (!app.Enabled()) {
    local.AddNotice(QStringLiteral("アプリケーションの起動に失敗しました[") + app.Mode() +
                    QLatin1Char(']'));
    return;
  }
  local.AddNotice(QStringLiteral("アプリケーションが起動しました[") + app.Mode() +
                  QLatin1Char(']'));
  if (TApplicationLog* log = app.ApplicationLog())
    log->AddNotice(QStringLiteral("アプリケーションが起動しました[") + app.Version() +
                   QStringLiteral("] (") + app.CommandLineOption() + QLatin1Char(')'));

  ExceptionRouter().SetLocalLog(&local);
  ExceptionRouter().SetDatabaseLog(app.ApplicationLog());
  // An outage of the server is one box and two log lines, however many checks it refuses.
  if (TConnection* connection = app.Database().Connection())
    connection->SetOnOutage([](bool ADown, const QString& AMessage, const QString& ADetail) {
      ExceptionRouter().ReportOutage(ADown, AMessage, ADetail);
    });

  FIdleTime = Now();
  const TDatabaseCheckSettings check = ReadDatabaseCheckSettings(app.LocalSetting());
  for (const QString& problem : check.Problems) {
    try {
      app.LocalLog().AddWarning(problem, 0);
    } catch (const std::exception&) {
      // A log file that cannot be written stops nothing.
    }
  }
  FDatabaseCheckInterval = static_cast<int>(check.CheckIntervalMS / 1000);
  FIdleTimer = new QTimer(this);
  FIdleTimer->setObjectName(QStringLiteral("IdleTimer"));
  FIdleTimer->setInterval(1000);
  connect(FIdleTimer, &QTimer::timeout, this, Guarded([this] { IdleCheck(); }));
  FIdleTimer->start();

  app.Database().CheckUpgrade();
  // A database that went back to a backup: its rows at the central come back before the
  // first save. The splash says it while it happens, a box when it is done; a refusal
  // reaches the exception router as the refused save's error.
  app.SetSyncNoticeHandler([this](const QString& AMsg, int AKind) {
    // A refusal met by the start refused no save: it says what the start does.
    const QString text =
        AKind == TSyncRestoreGuard::nkRefused && FSplash ? StartRefusalNotice(AMsg) : AMsg;
    if (FSplash) UpdateSplash(text);
    if (AKind == TSyncRestoreGuard::nkTakenBack ||
        (AKind == TSyncRestoreGuard::nkRefused && FSplash))
      MessageBoxes().MessageDlg(text, mtWarning, mbOK);
  });
  app.CheckSyncRestore();
  const TConnectionParams& params = app.Database().Params();
  UpdateSplash(QStringLiteral("データベースへ接続:") + params.Server + QLatin1Char('[') +
               params.Database + QLatin1Char(']'));

  if (!app.IconFileName().isEmpty() && QFileInfo(app.IconFileName()).isFile()) {
    const QIcon icon(app.IconFileName());
    QApplication::setWindowIcon(icon);
    FMainForm->setWindowIcon(icon);
  }
}

void TPelokStartUp::IdleCheck() {
  if (!FApplication || !FApplication->Enabled()) return;
  if (SecondsBetween(Now(), FIdleTime) <= FDatabaseCheckInterval) return;
  bool ok = false;
  try {
    ok = FApplication->Database().Ping();
  } catch (const std::exception&) {
    ok = false;
  }
  FIdleTime = Now();
  try {
    FApplication->LocalLog().AddDebug(QStringLiteral("Database Check : Ping --- ") +
                                      (ok ? QStringLiteral("OK") : QStringLiteral("ERROR")));
  } catch (const std::exception&) {
    // A log that cannot be written does not stop the ping.
  }
}

int TPelokStartUp::LoadMasterColors() {
  TResourceModule* resources = ResourceModule();
  if (!resources) return 0;
  const QList<int> colors = FApplication->Database().GetMasterColors();
  for (int color : colors) resources->AddColor(color);
  return static_cast<int>(colors.size());
}

int TPelokStartUp::RunStartUpPrograms() {
  TStringList lines;
  ReadStartUpPrograms(FApplication->LocalSetting(), lines);
  // The updater runs once, with its start-up parameter, in place of any line
  // naming it.
  int updater = -1;
  for (int i = lines.Count() - 1; i >= 0; --i) {
    if (!NamesUpdater(lines.Names(i))) continue;
    if (updater >= 0) lines.Delete(updater);
    updater = i;
  }
  const QString updaterLine = UpdaterName + QLatin1Char('=') + UpdaterParams;
  if (updater >= 0) {
    lines.Delete(updater);
    lines.Insert(updater, updaterLine);
  } else {
    lines.Add(updaterLine);
  }

  TLocalLog& log = FApplication->LocalLog();
  int started = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const QString name = lines.Names(i);
    if (name.trimmed().isEmpty()) continue;
    const QString path = ExpandSettingPath(name, FProgramFolder);
    if (ProcessLauncher().StartProgramWithParams(path, lines.ValueFromIndex(i))) {
      ++started;
      log.AddInformation(QStringLiteral("スタートアップ起動：") + path);
    } else {
      log.AddWarning(QStringLiteral("スタートアップ起動に失敗しました：") + path, 0);
    }
  }
  return started;
}

QString TPelokStartUp::SettingFileText() const {
  // As the settings reader reads the file, whatever its encoding and line ends.
  try {
    return FApplication->LocalSetting().TextWithoutPasswords();
  } catch (const std::exception&) {
    return QString();
  }
}

QString TPelokStartUp::ApplicationFileLines(const QString& AFolder) {
  QString text = QStringLiteral("[ApplicationFiles]\r\n");
  const QFileInfoList entries =
      QDir(AFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    // Programs tell their version by the block they carry; other files by their
    // extension.
    QString version = GetProductVersion(entry.absoluteFilePath());
    if (version.isEmpty())
      version = entry.suffix().isEmpty() ? QString() : QLatin1Char('.') + entry.suffix().toUpper();
    text += QStringLiteral("%1=%2,%3,%4\r\n")
                .arg(entry.fileName(), version,
                     FormatFloat(QStringLiteral(",0 [KB]"), double(entry.size() / 1024)),
                     entry.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
  return text;
}

void TPelokStartUp::UpdateDeviceInfo() {
  // Reading every file's version takes a while in a full program folder: it runs beside
  // the device's other facts. Not before the first paint, where a thread of its own took
  // the processor the window's making and painting were woken up on.
  std::future<QString> applicationFiles = std::async(
      std::launch::async, [folder = FProgramFolder] { return ApplicationFileLines(folder); });
  TPelokApplication& app = *FApplication;
  TDeviceInfo& device = app.Device();
  // A workstation whose adapters cannot be listed still starts; it is then known by
  // its computer name.
  QString macAddress;
  try {
    macAddress = GetMacAddress(QString());
  } catch (const std::exception&) {
    macAddress.clear();
  }
  device.SetDeviceID(DeviceIDFromBase(macAddress.isEmpty() ? GetLocalComputerName() : macAddress));
  if (app.Enabled()) app.Database().LoadDeviceInformation(device);
  device.SetDeviceName(GetLocalComputerName());
  device.SetKind(dkPc);
  device.SetOSType(osLinux);
  // No Windows release here: the distribution's name tells the system.
  QString osName = GetWindowsVersionName();
  if (osName.isEmpty()) osName = QSysInfo::prettyProductName();
  device.SetOSName(osName);
  TAboutFacts facts;
  facts.Title = app.Title();
  facts.Version = app.Version();
  facts.IconFileName = app.IconFileName();
  facts.Vendor = app.Vendor();
  facts.SupportTel = app.SupportTel();
  facts.SupportUrl = app.SupportUrl();
  facts.OSName = osName;
  facts.SettingsFileName = app.LocalSetting().FileName();
  SetAboutFacts(facts);
  device.SetIs64bit(IsWindows64());
  device.SetUserName(GetLoginUserName());
  try {
    device.SetMemory(static_cast<qint64>(GetTotalMemory()));
  } catch (const std::exception&) {
    device.SetMemory(0);
  }
  device.SetMacAddress(macAddress);
  device.SetLocalIP(GetLocalIPAddress());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    device.SetScreenWidth(screen->geometry().width());
    device.SetScreenHeight(screen->geometry().height());
    device.SetScreenDPI(qRound(screen->logicalDotsPerInch()));
  }
  device.SetPelokVersionID(VersionToInteger(app.Version()));
  TChromeInstalledValues chrome;
  if (GetChromeInstalledValues(chrome)) {
    device.Chrome().Installed = chrome.Installed;
    device.Chrome().InstallPath = chrome.InstallPath;
    device.Chrome().Version = chrome.Version;
  } else {
    device.Chrome().Installed = false;
    device.Chrome().InstallPath = QStringLiteral("not Installed");
    device.Chrome().Version.clear();
  }
  device.SetLocalSettingText(SettingFileText() + applicationFiles.get());
  if (app.Enabled()) device.SetIsDBHost(device.IsLocalHost(app.Database().Params().Server));
}

void TPelokStartUp::FillScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    FMainForm->setGeometry(screen->availableGeometry());
}

void TPelokStartUp::CompleteStart() {
  if (FStartCompleted) return;
  FStartCompleted = true;
  UpdateDeviceInfo();
  if (!FApplication->Enabled()) return;
  LoadMasterColors();
  RunStartUpPrograms();
}

void TPelokStartUp::ShowHome() {
  const bool running = FApplication && FApplication->Enabled() && !FTerminated;
  const bool maximized = FMainForm->windowState() & Qt::WindowMaximized;
  // A home page first: its view starts the web engine on this thread, and the page then loads
  // and draws in the engine's own processes while this thread builds its figures and
  // completes the start below. The dashboard shows no master colours.
  const bool pageFirst = running && FMainForm->HomeIsPage();
  // A home that fails (its page missing) says so and the start still completes.
  if (pageFirst) RunGuarded([this] { FMainForm->GoHome(); });
  // Before any other home, whose screens may show the master colours, and before the online
  // check, which writes the device description.
  if (FApplication && !FTerminated) CompleteStart();
  // The hidden windows of their own, left by InitUI until the window was on screen.
  if (running) FMainForm->InitToolWindows();
  if (!pageFirst) RunGuarded([this] { FMainForm->GoHome(); });
  // The workers once the home screen and its view exist: the first online check (it needs
  // the network libraries, which nothing before uses) and the timer's passes take no CPU
  // from the first paint and the home's start.
  if (running) {
    FApplication->OnlineCheck();
    FApplication->StartDeferredTimer();
  }
  // A home page drawn by the web engine on OpenGL makes the window anew for its surface, and
  // a window made anew forgets that it was maximised.
  if (maximized && !(FMainForm->windowState() & Qt::WindowMaximized)) {
    FMainForm->setWindowState(FMainForm->windowState() | Qt::WindowMaximized);
    FillScreen();
  } else if (maximized) {
    new TStartMaximizedKeeper(FMainForm);
  }
}

void TPelokStartUp::LogStartPhases() {
  if (!FApplication || !ReadStartUpLogSettings(FApplication->LocalSetting()).StartUpTimes) return;
  for (const QString& line : StartPhases().Lines()) FApplication->LocalLog().AddNotice(line);
}

void TPelokStartUp::SelectShop() {
  TPelokApplication& app = *FApplication;
  TAccount& account = app.Account();
  TLocalSetting& setting = app.LocalSetting();
  if (account.ShopID() != 0 && !ReadStartSettings(setting).SelectShopOnStart) return;
  TShopSelectParam param;
  param.ShopKey = account.ShopKey();
  param.Prompt = QStringLiteral("使用する店舗を選択してください");
  param.ForceSelect = true;
  int shopID = 0;
  if (TCommonDlg::ExecuteShopSelect(param)) {
    shopID = GetIDFromKey(param.ShopKey, QStringLiteral("SHOP"));
  } else {
    FTerminated = true;
    FMainForm->SetTerminated(true);
  }
  const bool changed = shopID != account.ShopID();
  account.SetShopID(shopID);
  WriteAccountShopSettings(setting, {shopID});
  // A workstation without its own update key stamps its rows with its shop's
  // key; the key read at start was that of no shop.
  if (!ReadAccountUpdateKeySettings(setting).UpdateKey) account.SetUpdateKey(account.ShopKey());
  // The panels' widgets were made for the shop read at start (none on a new workstation):
  // they are made again for the shop chosen.
  if (changed && !FTerminated) FMainForm->InitWidgets();
}

int TPelokStartUp::FormShow() {
  TPelokApplication& app = *FApplication;
  if (!FTerminated && app.Enabled()) {
    // The window state comes from the settings (maximised unless told otherwise); without a
    // window manager nothing would resize a maximised window, so it takes the screen itself,
    // once shown, so that its panels lay themselves out for that size.
    FMainForm->show();
    if (FMainForm->windowState() & Qt::WindowMaximized) FillScreen();
    // A window started minimised paints only once restored: the updater and the device
    // description do not wait for that.
    if (FMainForm->windowState() & Qt::WindowMinimized) {
      CompleteStart();
      app.StartDeferredTimer();
    }
    WriteLastVersionSettings(app.LocalSetting(), {VersionToInteger(app.Version())});
    return -1;
  }
  if (!app.Enabled()) {
    TStartFailDialog& dialog = GetStartFailDialog();
    dialog.SetApplicationTitle(app.Title());
    dialog.SetVersion(app.Version());
    const TStartFailure failure =
        DescribeStartFailure(StartFailureFactsOf(app, FOptions.Arguments));
    dialog.SetDetail(failure.Text);
    dialog.SetInternetAdvice(failure.InternetAdvice);
    dialog.SetProgramFile(FProgramFile);
    dialog.SetArguments(FOptions.Arguments);
    dialog.SetSupportUrl(app.SupportUrl());
    dialog.SetReachDesk([this] { FMainForm->ReachDeskTeamViewer(); });
    RunModal(dialog);
    return 1;
  }
  // The shop selection was cancelled.
  return 0;
}

}  // namespace pelok
