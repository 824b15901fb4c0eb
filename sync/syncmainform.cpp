/*
 * Shows the state of the synchronisation in a small window and a tray icon, while a thread does
 * the copying. The constructor builds the widgets, reads the settings, opens the log and starts
 * the thread last, after the database settings have passed its checks. From then on the thread's
 * reports arrive in SyncProgress, which turns them into label texts, the progress bar, log entries
 * and tray messages. Closing the window only minimises it; the program ends through Shutdown,
 * which joins the thread before it lets the window close.
 */
#include "sync/syncmainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include "databases/settings/applicationstartsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/syncsettings.h"
#include "lib/clock.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/versions.h"
#include "sync/syncpictures.h"
#include "sync/syncsettingdialog.h"
#include "sync/syncstatus.h"
#include "sync/syncthread.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Minutes are "nn" here, unlike in Qt's own format strings, so this text belongs to FormatDateTime
// and not to QDateTime::toString.
const char* const SyncTimeFormat = "yyyy-MM-dd HH:nn:ss";
// The animation's frames follow one another at this pace.
const int SyncFrameMs = 150;
// The window's height without a notice.
const int SyncFormHeight = 136;

// The folder the main program keeps its files in when the settings file lies in its program
// folder, so that the logs of both programs land in one folder.
QString SyncDataFolder(const QString& AProgramFile, const QString& ASettingFileName) {
  // Both folders get a closing slash, so the result ends in "/" whichever branch returns it.
  const QString settings = QFileInfo(ASettingFileName).absolutePath() + QLatin1Char('/');
  const QString program = QFileInfo(AProgramFile).absolutePath() + QLatin1Char('/');
  // Folders are compared as cleaned text. A settings file /home/u/cfg/pelok.ini with the program
  // in /opt/pelok gives /home/u/cfg/; with both in /opt/pelok the user's data folder is taken
  // instead, on Linux usually ~/.local/share/pelok/.
  if (QDir::cleanPath(settings) != QDir::cleanPath(program)) return settings;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/pelok/");
}

}  // namespace

QString SyncApplicationTitle() {
  return QStringLiteral("PELOK 同期ツール");
}

// Starts from pelok.ini beside the program and lets the arguments replace it; the last one that
// fits wins. The default is returned even where no such file exists.
QString SyncSettingFileName(const QString& AProgramFile, const QStringList& AArguments) {
  QString result =
      QDir(QFileInfo(AProgramFile).absolutePath()).filePath(QStringLiteral("pelok.ini"));
  for (const QString& argument : AArguments) {
    const QFileInfo file(argument);
    // Only an existing file counts, so a mistyped path leaves the earlier result in place without
    // a message. The suffix is compared in capitals: "site.Ini" fits. A relative path is resolved
    // against the working directory.
    if (file.isFile() && file.suffix().toUpper() == QLatin1String("INI"))
      result = file.absoluteFilePath();
  }
  return result;
}

// The two early returns below leave the object without clock timer and thread and with the tray
// icon not shown, which is why Shutdown and ActionSettingExecute test those pointers before using
// them.
TSyncMainForm::TSyncMainForm(const QString& AProgramFile, const QStringList& AArguments,
                             QWidget* AParent)
    : QWidget(AParent) {
  setObjectName(QStringLiteral("SyncMainForm"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  setFont(font);
  BuildControls();
  BuildActions();

  FVersion = GetProductVersion(AProgramFile);
  setWindowTitle(SyncApplicationTitle() + QStringLiteral(" Ver ") + FVersion);
  FSettingFileName = SyncSettingFileName(AProgramFile, AArguments);
  // The settings come before the log, whose folder and level are read from them.
  FSetting = std::make_unique<TLocalSetting>(FSettingFileName);

  const QString logDir = ExpandSettingPath(ReadLogFolderSettings(*FSetting).LogDir,
                                           SyncDataFolder(AProgramFile, FSettingFileName));
  // completeBaseName drops only the last suffix: a program file "sync.tool.exe" logs to
  // "sync.tool.log".
  FLogFileName =
      QDir(logDir).filePath(QFileInfo(AProgramFile).completeBaseName() + QStringLiteral(".log"));
  FLog = std::make_unique<TLocalLog>(QStringLiteral("application"), FLogFileName);
  FLog->SetLevel(static_cast<TLogLevel>(ReadLocalLogLevelSettings(*FSetting).LogLevel));
  FLog->AddNotice(QStringLiteral("アプリケーションが起動しました[SYNC]"));

  // Created before the checks that may return, because ActionSettingExecute uses the dialog
  // without testing the pointer.
  FSettingDialog = new TSyncSettingDialog(this);
  const TSyncDatabaseSettings databases = ReadSyncDatabaseSettings(*FSetting);
  // Refused settings end the construction here, before a thread exists that could copy anything.
  if (!databases.CentralApart()) {
    const QString message = QStringLiteral("同期サーバの設定が不正です");
    FLog->AddError(message, 0);
    MessageBoxes().ShowMessage(message);
    return;
  }
  // No default serves an account that names no company or shop: passes under that key
  // would copy none of the site's rows.
  if (!databases.AccountProblems.isEmpty()) {
    for (const QString& problem : databases.AccountProblems) FLog->AddError(problem, 0);
    MessageBoxes().ShowMessage(databases.AccountProblems.join(QLatin1Char('\n')));
    return;
  }

  FTimeTask = new QTimer(this);
  // Ten ticks a second keep the shown time close to the clock; a timer of a full second could
  // drift past one and skip it.
  FTimeTask->setInterval(100);
  connect(FTimeTask, &QTimer::timeout, this, Guarded([this] {
            FLabelTime->setText(FormatDateTime(QString::fromLatin1(SyncTimeFormat), Now()));
          }));
  FTimeTask->start();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Lower right corner, 64 pixels above the screen's bottom edge: on a 1920 by 1080 screen a
    // frame of 446 by 136 goes to 1474, 880. Needs the fixed size that BuildControls has set.
    move(area.width() - frameGeometry().width(), area.height() - frameGeometry().height() - 64);
  }

  FTrayIcon->setIcon(FFrames.first());
  FLabelTime->clear();
  FLabelStatus->clear();
  FLabelLast->clear();
  // The databases as the thread opens them: the local one is the main program's.
  FLabelSyncDatabase->setText(databases.Central.Server + QLatin1Char('\n') +
                              databases.Central.Database);
  FLabelLocalDatabase->setText(databases.Local.Server + QLatin1Char('\n') +
                               databases.Local.Database);
  FProgressBar1->hide();

  // A value the settings dialog cannot show (an interval out of range or no number) is
  // named in the log and in the window, which then shows at start: the tool runs on with
  // the default.
  const QStringList problems = ReadSyncSettings(*FSetting).Problems;
  for (const QString& problem : problems) FLog->AddError(problem, 0);
  // Called with an empty list too, which hides the label and keeps the plain height.
  ShowSettingProblems(problems);

  // The program starts in the tray; without one the window is the only way in.
  if (QSystemTrayIcon::isSystemTrayAvailable()) FTrayIcon->show();
  if (!QSystemTrayIcon::isSystemTrayAvailable() || !problems.isEmpty()) show();

  // Last, because a report may come as soon as the thread runs and SyncProgress uses the labels,
  // the log and the tray icon. SyncProgress changes widgets, which Qt allows only in the GUI
  // thread.
  FSyncThread = std::make_unique<TSyncThread>(
      FSettingFileName,
      [this](TSyncThread*, TSyncStatus AStatus, const QString& AMsg, const QString& AValue,
             int AMax, int APosition) { SyncProgress(AStatus, AMsg, AValue, AMax, APosition); });
  // Reached only when both checks passed and the thread exists.
  FStarted = true;
}

// Covers a window destroyed without Shutdown. The thread's callback holds this object, so the
// thread must be joined before the members and child widgets go. The order of the three calls is
// the one in Shutdown, for the same reason.
TSyncMainForm::~TSyncMainForm() {
  if (FSyncThread) {
    FSyncThread->Stop();
    FSyncThread->CloseReports();
    FSyncThread->WaitFor();
  }
}

// Creates the widgets and their layouts; every widget has a parent and is deleted with it. Must
// run before BuildActions, which fills FButtonSetting.
void TSyncMainForm::BuildControls() {
  auto picture = [this](const QPixmap& APixmap) {
    auto* label = new QLabel(this);
    label->setPixmap(APixmap);
    label->setFixedSize(APixmap.size());
    return label;
  };
  FLabelSyncDatabase = new QLabel(this);
  FLabelSyncDatabase->setObjectName(QStringLiteral("LabelSyncDatabase"));
  FLabelLocalDatabase = new QLabel(this);
  FLabelLocalDatabase->setObjectName(QStringLiteral("LabelLocalDatabase"));
  auto* left = new QWidget(this);
  left->setFixedWidth(157);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(2);
  auto* syncRow = new QHBoxLayout;
  syncRow->addWidget(picture(SyncDatabasePicture(32)));
  syncRow->addWidget(FLabelSyncDatabase, 1);
  auto* localRow = new QHBoxLayout;
  localRow->addWidget(picture(SyncDatabasePicture(32)));
  localRow->addWidget(FLabelLocalDatabase, 1);
  leftLayout->addLayout(syncRow);
  leftLayout->addWidget(picture(SyncArrowsPicture(24)), 0, Qt::AlignLeft);
  leftLayout->addLayout(localRow);
  for (QLabel* label : {FLabelSyncDatabase, FLabelLocalDatabase})
    label->setTextInteractionFlags(Qt::NoTextInteraction);

  FLabelTime = new QLabel(this);
  FLabelTime->setObjectName(QStringLiteral("LabelTime"));
  FLabelLast = new QLabel(this);
  FLabelLast->setObjectName(QStringLiteral("LabelLast"));
  FLabelStatus = new QLabel(this);
  FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  FProgressBar1 = new QProgressBar(this);
  FProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // The bar shows no percentage; the status label above it carries the text.
  FProgressBar1->setTextVisible(false);
  FProgressBar1->setFixedHeight(14);
  FButtonSetting = new QPushButton(this);
  FButtonSetting->setObjectName(QStringLiteral("ButtonSetting"));
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  for (QLabel* label : {FLabelTime, FLabelLast, FLabelStatus}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 16, 0);
    right->addWidget(label);
  }
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(12, 0, 12, 0);
  bar->addWidget(FProgressBar1);
  right->addLayout(bar);
  right->addStretch();
  auto* button = new QHBoxLayout;
  button->addStretch();
  button->addWidget(FButtonSetting);
  right->addLayout(button);

  auto* panels = new QHBoxLayout;
  panels->addWidget(left);
  panels->addLayout(right, 1);
  // Below both panels, the width of the window: a refused setting and the notice of a pass,
  // each shown while there is one.
  FLabelSettingProblem = new QLabel(this);
  FLabelSettingProblem->setObjectName(QStringLiteral("LabelSettingProblem"));
  FLabelSettingProblem->setWordWrap(true);
  FLabelSettingProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
  // Hidden explicitly, as the two labels below are, so that FitHeight counts none of them until
  // there is something to show.
  FLabelSettingProblem->hide();
  FLabelNotice = new QLabel(this);
  FLabelNotice->setObjectName(QStringLiteral("LabelNotice"));
  FLabelNotice->setWordWrap(true);
  FLabelNotice->setStyleSheet(QStringLiteral("color: #b00020;"));
  FLabelNotice->hide();
  FLabelPassProblem = new QLabel(this);
  FLabelPassProblem->setObjectName(QStringLiteral("LabelPassProblem"));
  FLabelPassProblem->setWordWrap(true);
  FLabelPassProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
  FLabelPassProblem->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 8, 8);
  layout->addLayout(panels, 1);
  layout->addWidget(FLabelSettingProblem);
  layout->addWidget(FLabelNotice);
  layout->addWidget(FLabelPassProblem);
  // FitHeight repeats the width 446; both places must change together.
  setFixedSize(446, SyncFormHeight);
}

// Adds for each shown label its wrapped height and one layout spacing. The text width is 446 - 12
// - 8 = 426; a single label 15 pixels high with a spacing of 6 gives 136 + 15 + 6 = 157. With no
// label shown the height is 136 again.
void TSyncMainForm::FitHeight() {
  // The window grows by the lines shown below the panels, and back.
  const QMargins margins = layout()->contentsMargins();
  int extra = 0;
  for (QLabel* label : {FLabelSettingProblem, FLabelNotice, FLabelPassProblem}) {
    // isHidden tells the label's own state. isVisible would be false for every label while the
    // window itself is not shown, as at start or in the tray, and the height would come out too
    // small.
    if (!label->isHidden())
      extra += label->heightForWidth(446 - margins.left() - margins.right()) + layout()->spacing();
  }
  setFixedSize(446, SyncFormHeight + extra);
}

// Replaces the whole text. It runs at start and at the end of each pass, so the line of a setting
// corrected meanwhile goes away when the next pass ends.
void TSyncMainForm::ShowSettingProblems(const QStringList& AProblems) {
  FLabelSettingProblem->setText(AProblems.join(QLatin1Char('\n')));
  FLabelSettingProblem->setVisible(!AProblems.isEmpty());
  FitHeight();
}

// Creates the actions and what triggers them: the button, the tray menu, the window's context menu
// and the tray icon. The animation timer is only prepared here; SetAnimation starts it.
void TSyncMainForm::BuildActions() {
  auto action = [this](const QString& AName, const QString& ACaption, const QString& AHint,
                       int APicture) {
    auto* result = new QAction(ACaption, this);
    result->setObjectName(AName);
    result->setToolTip(AHint);
    result->setStatusTip(AHint);
    // Picture 0 is a real picture; a negative number means no icon.
    if (APicture >= 0) result->setIcon(SyncActionPicture(APicture));
    return result;
  };
  FActionExit = action(QStringLiteral("ActionExit"), QStringLiteral("終了"),
                       QStringLiteral("アプリケーションを終了します"), -1);
  FActionVersion = action(QStringLiteral("ActionVersion"), QStringLiteral("バージョン情報..."),
                          QStringLiteral("アプリケーションのバージョン情報を表示します"), 1);
  FActionShow = action(QStringLiteral("ActionShow"), QStringLiteral("表示"),
                       QStringLiteral("アプリケーションの画面を表示する"), 2);
  FActionSetting = action(QStringLiteral("ActionSetting"), QStringLiteral("設定"),
                          QStringLiteral("同期の設定を変更します"), 0);
  connect(FActionExit, &QAction::triggered, this, Guarded([this] { ActionExitExecute(); }));
  connect(FActionVersion, &QAction::triggered, this, Guarded([this] { ActionVersionExecute(); }));
  connect(FActionShow, &QAction::triggered, this, Guarded([this] { ActionShowExecute(); }));
  connect(FActionSetting, &QAction::triggered, this, Guarded([this] { ActionSettingExecute(); }));
  // Text, icon and hint are copied once, so a later change to the action does not reach the
  // button. The click goes through the action, which keeps one path for menu and button.
  FButtonSetting->setText(FActionSetting->text());
  FButtonSetting->setIcon(FActionSetting->icon());
  FButtonSetting->setToolTip(FActionSetting->toolTip());
  connect(FButtonSetting, &QPushButton::clicked, this,
          Guarded([this] { FActionSetting->trigger(); }));

  FPopupTaskMenu = new QMenu(this);
  FPopupTaskMenu->setObjectName(QStringLiteral("PopupTaskMenu"));
  FPopupTaskMenu->addAction(FActionShow);
  FPopupTaskMenu->addAction(FActionSetting);
  // An entry of its own, since its caption lacks the dots of FActionVersion; it only passes the
  // click on.
  QAction* version =
      FPopupTaskMenu->addAction(FActionVersion->icon(), QStringLiteral("バージョン情報"));
  connect(version, &QAction::triggered, this, Guarded([this] { FActionVersion->trigger(); }));
  FPopupTaskMenu->addSeparator();
  FPopupTaskMenu->addAction(FActionExit);
  // Without a tray the window's context menu offers the same entries.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // Takes the entries the menu holds at this moment, so the menu must be complete before. The
  // window and the menu share the same action objects.
  addActions(FPopupTaskMenu->actions());

  FFrames = SyncTrayFrames();
  // SyncTrayFrames must give at least one frame: first() here and the modulo in the timer below
  // both rely on it.
  FTrayIcon = new QSystemTrayIcon(FFrames.first(), this);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTrayIcon->setContextMenu(FPopupTaskMenu);
  FTrayIcon->setToolTip(SyncApplicationTitle());
  connect(FTrayIcon, &QSystemTrayIcon::activated, this,
          Guarded([this](QSystemTrayIcon::ActivationReason AReason) {
            if (AReason == QSystemTrayIcon::DoubleClick) ActionShowExecute();
          }));
  FAnimation = new QTimer(this);
  FAnimation->setInterval(SyncFrameMs);
  connect(FAnimation, &QTimer::timeout, this, Guarded([this] {
            // Wraps round after the last frame: with four frames, 3 is followed by 0.
            FFrame = (FFrame + 1) % static_cast<int>(FFrames.size());
            FTrayIcon->setIcon(FFrames[FFrame]);
          }));
}

// The timer itself is the state; there is no separate flag to keep in step.
bool TSyncMainForm::TrayAnimating() const {
  return FAnimation->isActive();
}

void TSyncMainForm::SetAnimation(bool AOn) {
  if (AOn) {
    FAnimation->start();
    return;
  }
  // Returns to the first frame, so the icon at rest looks the same whatever frame the pass ended
  // on, and the next pass starts the cycle from there.
  FAnimation->stop();
  FFrame = 0;
  FTrayIcon->setIcon(FFrames.first());
}

// Keeps the lines of one pass, each once. The first line of a pass drops those of the pass before.
// Pass 1 says A: A is shown and stays after End. Pass 2 says B: A goes and B is shown. Pass 3 says
// nothing: B stays during the pass and End clears it.
void TSyncMainForm::TPassLines::Add(const QString& ALine) {
  if (!Said) Shown.clear();
  Said = true;
  if (!Shown.contains(ALine)) Shown << ALine;
}

// Must run once at the end of every pass, also for a list that got nothing: without it Said stays
// true and the next pass would add to old lines.
void TSyncMainForm::TPassLines::End() {
  if (!Said) Shown.clear();
  Said = false;
}

// Rebuilds both labels from the kept lists, working on copies so that the standing notice and the
// table line do not enter the lists themselves. The failed tables share one line, which keeps the
// window low when many fail.
void TSyncMainForm::ShowPassLines() {
  QStringList notices = FNotices.Shown;
  if (!FStandingNotice.isEmpty()) notices.prepend(FStandingNotice);
  QStringList problems = FProblems.Shown;
  if (!FFailedTables.Shown.isEmpty())
    problems << QStringLiteral("エラーのあったテーブル: ") +
                    FFailedTables.Shown.join(QStringLiteral(", ")) +
                    QStringLiteral("（詳しくはログにあります）");
  FLabelNotice->setText(notices.join(QLatin1Char('\n')));
  FLabelNotice->setVisible(!notices.isEmpty());
  FLabelPassProblem->setText(problems.join(QLatin1Char('\n')));
  FLabelPassProblem->setVisible(!problems.isEmpty());
  FitHeight();
}

// Receives every report of the thread. AMsg is the text for the window, AValue a detail that goes
// to the log or decides whether there is an entry. The switch has no default, so a compiler that
// checks enum switches can name a status without a case.
void TSyncMainForm::SyncProgress(TSyncStatus AStatus, const QString& AMsg, const QString& AValue,
                                 int AMax, int APosition) {
  auto setBar = [&](int AMaximum, int APos) {
    // The maximum goes first: QProgressBar ignores a value outside its range, so a position of 200
    // would be lost while the maximum is still 10. A maximum of 0 makes it a busy bar.
    FProgressBar1->setMaximum(AMaximum);
    FProgressBar1->setValue(APos);
  };
  switch (AStatus) {
    case sstSyncStart:
      FLabelStatus->setText(AMsg);
      setBar(AMax, 0);
      FProgressBar1->show();
      SetAnimation(true);
      FLog->AddNotice(AMsg + QStringLiteral(" : ") + AValue);
      break;
    case sstSyncEnd: {
      // The interval the settings file holds now, as the reader takes it.
      const TSyncSettings settings = ReadSyncSettings(*FSetting);
      FLabelStatus->setText(QStringLiteral("待機中 ( ") +
                            QString::number(settings.IntervalMinutes()) + QStringLiteral(" 分 )"));
      ShowSettingProblems(settings.Problems);
      FLabelLast->setText(QStringLiteral("前回実行:") +
                          FormatDateTime(QString::fromLatin1(SyncTimeFormat), Now()));
      FProgressBar1->hide();
      SetAnimation(false);
      FLog->AddNotice(AMsg + QStringLiteral(" : ") + AValue);
      // All three lists end together and before ShowPassLines, so lines of an earlier pass that
      // this one did not repeat disappear with the same redraw.
      for (TPassLines* lines : {&FNotices, &FProblems, &FFailedTables}) lines->End();
      ShowPassLines();
      break;
    }
    case sstUploadStart:
    case sstDownloadStart:
    case sstUploadEnd:
    case sstDownloadEnd:
      FLog->AddNotice(AMsg);
      break;
    case sstUploadTableStart:
    case sstDownloadTableStart:
      FLabelStatus->setText(AMsg);
      setBar(AMax, APosition);
      break;
    case sstUploadTableEnd:
    case sstDownloadTableEnd:
      setBar(AMax, APosition);
      // AValue is a number as text. Tables with 0 get no log entry; an empty or unreadable text
      // also converts to 0.
      if (AValue.toInt() > 0) FLog->AddNotice(AMsg);
      break;
    case sstTableError:
      FLog->AddError(AMsg + QStringLiteral(" : ") + AValue, 0);
      // The window names only the table; the error text in AValue goes to the log alone.
      FFailedTables.Add(AMsg);
      ShowPassLines();
      break;
    case sstRestored:
      // Whoever restored the database reads what came back.
      FNotices.Add(AMsg);
      ShowPassLines();
      FLog->AddWarning(AMsg, 0);
      // The message needs a shown icon. Without one the notice on the window, set above, remains.
      if (FTrayIcon->isVisible())
        FTrayIcon->showMessage(SyncApplicationTitle(), AMsg, QSystemTrayIcon::Warning);
      break;
    case sstWait:
    case sstLinkError:
      // Both databases may fail in one pass: one line each.
      FProblems.Add(AMsg);
      ShowPassLines();
      if (AStatus == sstWait)
        FLog->AddWarning(AMsg, 0);
      else
        FLog->AddError(AMsg, 0);
      break;
    case sstCentralUnset:
      // Said once by the engine; stays until the tool is started again.
      FStandingNotice = AMsg;
      ShowPassLines();
      FLog->AddError(AMsg, 0);
      break;
    case sstCentralBehind:
      // In red on the window at once: the central lost rows that the sites now give back.
      FNotices.Add(AMsg);
      ShowPassLines();
      FLog->AddError(AMsg + QStringLiteral(" : ") + AValue, 0);
      if (FTrayIcon->isVisible())
        FTrayIcon->showMessage(SyncApplicationTitle(), AMsg, QSystemTrayIcon::Critical);
      break;
    case sstGivenBack:
      FNotices.Add(AMsg);
      ShowPassLines();
      FLog->AddNotice(AMsg);
      break;
  }
}

void TSyncMainForm::ActionExitExecute() {
  // Any answer but Yes, including a box closed without a choice, leaves the program running.
  if (MessageBoxes().MessageDlg(
          QStringLiteral("終了するとデータの同期が行われません。\r\n終了しますか？"), mtWarning,
          mbYes | mbCancel) != mrYes)
    return;
  Shutdown();
}

// Hides window and icon first, because WaitFor blocks this thread until the synchronisation thread
// has ended and nothing would be redrawn meanwhile.
void TSyncMainForm::Shutdown() {
  hide();
  FTrayIcon->hide();
  // Null when the constructor returned early; the animation timer exists in any case, as
  // BuildActions makes it.
  if (FTimeTask) FTimeTask->stop();
  FAnimation->stop();
  if (FSyncThread) {
    FSyncThread->Stop();
    // A report of the last pass would wait for this thread, which is about to join.
    FSyncThread->CloseReports();
    FSyncThread->WaitFor();
  }
  // Set before close(), since closeEvent would otherwise refuse and minimise the window.
  FClosing = true;
  close();
  // Ends the event loop outright; the window is hidden by now, so its closing is not relied on for
  // that.
  QCoreApplication::quit();
}

void TSyncMainForm::ActionVersionExecute() {
  MessageBoxes().ShowMessage(SyncApplicationTitle() + QLatin1Char('\n') +
                             QStringLiteral("Version : ") + FVersion);
}

void TSyncMainForm::ActionShowExecute() {
  // Undoes a minimised state as well as a hidden one; the two calls after it bring the window to
  // the front and ask for the focus.
  showNormal();
  raise();
  activateWindow();
}

// Hands the running thread only the values the dialog reports as modified. A cancelled dialog
// changes nothing, and after a refused start there is no thread to tell.
void TSyncMainForm::ActionSettingExecute() {
  if (!FSettingDialog->Execute(FSettingFileName)) return;
  if (!FSyncThread) return;
  if (FSettingDialog->ActionsModified()) FSyncThread->SetActions(FSettingDialog->Actions());
  if (FSettingDialog->IntervalModified()) FSyncThread->SetInterval(FSettingDialog->Interval());
}

void TSyncMainForm::ApplicationMinimize() {
  if (!FTrayIcon->isVisible()) return;
  FTrayIcon->showMessage(QStringLiteral("同期します"), QStringLiteral("これがヒントです"),
                         QSystemTrayIcon::Information);
}

// Accepts only after Shutdown has set FClosing. Otherwise showMinimized leads through changeEvent
// to ApplicationMinimize and its tray message.
void TSyncMainForm::closeEvent(QCloseEvent* AEvent) {
  if (FClosing) {
    AEvent->accept();
    return;
  }
  // The window manager's close button minimises: the program keeps synchronising.
  AEvent->ignore();
  showMinimized();
}

void TSyncMainForm::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // The event also comes when the window is restored or maximised; isMinimized lets only the
  // minimising through.
  if (AEvent->type() == QEvent::WindowStateChange && isMinimized()) ApplicationMinimize();
}

}  // namespace pelok
