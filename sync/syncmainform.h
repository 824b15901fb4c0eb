#pragma once
// The main window of the synchronisation tool: sits in the notification area, owns the
// synchronisation thread, shows its progress and writes the tool's log. Its close button
// minimises it; only 終了 of the tray menu (after a question) ends the program.
//
// Without a notification area (a desktop without one, the offscreen platform) the window
// shows at start instead, and its context menu holds the tray menu's entries.

#include <QAction>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "sync/syncstatus.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

namespace pelok {

class TLocalLog;
class TLocalSetting;
class TSyncSettingDialog;
class TSyncThread;

// The application title of the tool.
QString SyncApplicationTitle();
// The settings file: the program folder's "pelok.ini", replaced by the last of AArguments
// that names an existing file ending in ".ini" (any case).
QString SyncSettingFileName(const QString& AProgramFile, const QStringList& AArguments);

class TSyncMainForm : public QWidget {
  Q_OBJECT

 public:
  // Reads the settings, opens the log and, when the central database is set apart from the
  // local one (the company database the main program opens), starts the synchronisation;
  // otherwise says so (Started() is false then and the program ends). An interval it cannot
  // use is named in the log and the window, which then shows; the default is used.
  // AProgramFile is the program's file, AArguments its command line.
  TSyncMainForm(const QString& AProgramFile, const QStringList& AArguments,
                QWidget* AParent = nullptr);
  ~TSyncMainForm() override;

  bool Started() const { return FStarted; }
  const QString& SettingFileName() const { return FSettingFileName; }
  const QString& LogFileName() const { return FLogFileName; }
  TSyncThread* SyncThread() const { return FSyncThread.get(); }
  TSyncSettingDialog* SettingDialog() const { return FSettingDialog; }
  bool TrayAnimating() const;

  QAction* ActionExit() const { return FActionExit; }
  QAction* ActionVersion() const { return FActionVersion; }
  QAction* ActionShow() const { return FActionShow; }
  QAction* ActionSetting() const { return FActionSetting; }
  QLabel* LabelTime() const { return FLabelTime; }
  QLabel* LabelLast() const { return FLabelLast; }
  QLabel* LabelStatus() const { return FLabelStatus; }
  // What the last pass had to say beyond its copies (the local database was restored, the
  // central had gone back), and that the central lacks the table of the marks (until the
  // tool starts again); hidden while there is nothing.
  QLabel* LabelNotice() const { return FLabelNotice; }
  // Why the last pass was left out (another tool of the update key was copying) or could
  // not reach a database, and the tables it could not copy whole; hidden when it ran as it
  // should.
  QLabel* LabelPassProblem() const { return FLabelPassProblem; }
  QLabel* LabelSyncDatabase() const { return FLabelSyncDatabase; }
  QLabel* LabelLocalDatabase() const { return FLabelLocalDatabase; }
  // Which settings the tool could not use and what it uses instead; hidden when none.
  QLabel* LabelSettingProblem() const { return FLabelSettingProblem; }
  QProgressBar* ProgressBar() const { return FProgressBar1; }

  // The handler of the thread's reports (on the main thread).
  void SyncProgress(TSyncStatus AStatus, const QString& AMsg, const QString& AValue, int AMax,
                    int APosition);
  // Stops the thread (the pass in progress ends first; a report it still makes is dropped)
  // and ends the program: what 終了 does once the user said yes.
  void Shutdown();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void BuildControls();
  void BuildActions();
  // Names the refused settings below the panels (nothing: the line goes).
  void ShowSettingProblems(const QStringList& AProblems);
  void FitHeight();
  void ActionExitExecute();
  void ActionVersionExecute();
  void ActionShowExecute();
  void ActionSettingExecute();
  void ApplicationMinimize();
  void SetAnimation(bool AOn);
  // The lines of the last pass below the panels.
  void ShowPassLines();

  // Lines a pass says below the panels: the first one a pass says replaces the last pass's,
  // and a pass that ends without any takes them away, so the window shows the last pass.
  struct TPassLines {
    QStringList Shown;
    bool Said = false;  // by the pass in progress
    void Add(const QString& ALine);
    void End();
  };

  QString FVersion;
  QString FSettingFileName;
  QString FLogFileName;
  std::unique_ptr<TLocalSetting> FSetting;
  std::unique_ptr<TLocalLog> FLog;
  std::unique_ptr<TSyncThread> FSyncThread;
  bool FStarted = false;
  bool FClosing = false;
  TPassLines FNotices;
  TPassLines FProblems;
  TPassLines FFailedTables;
  // Said once by the engine, shown until the tool starts again.
  QString FStandingNotice;

  QTimer* FTimeTask = nullptr;
  QTimer* FAnimation = nullptr;
  QList<QIcon> FFrames;
  int FFrame = 0;
  QSystemTrayIcon* FTrayIcon = nullptr;
  QMenu* FPopupTaskMenu = nullptr;
  TSyncSettingDialog* FSettingDialog = nullptr;
  QAction* FActionExit = nullptr;
  QAction* FActionVersion = nullptr;
  QAction* FActionShow = nullptr;
  QAction* FActionSetting = nullptr;
  QLabel* FLabelTime = nullptr;
  QLabel* FLabelLast = nullptr;
  QLabel* FLabelStatus = nullptr;
  QLabel* FLabelNotice = nullptr;
  QLabel* FLabelPassProblem = nullptr;
  QLabel* FLabelSyncDatabase = nullptr;
  QLabel* FLabelLocalDatabase = nullptr;
  QLabel* FLabelSettingProblem = nullptr;
  QProgressBar* FProgressBar1 = nullptr;
  QPushButton* FButtonSetting = nullptr;
};

}  // namespace pelok
