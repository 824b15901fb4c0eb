#pragma once
// The main window: every screen of the program lives in its stack, one instance per
// screen class, opened by class name through ShowChildForm. Around the screens: a tool
// bar (navigation toggle, Back, the active screen's icon and caption, search box, print,
// help, widgets, online support), the navigation pane on the left, the widget pane on
// the right (shop name, widget tabs, notification row) and a status bar (終了, ホーム, and
// the latest TStatusTextMessage, such as where a printed file was kept).
//
// Screens are kept by QPointer: a screen closes by deleting itself, and the window
// forgets it by the class name noted when it was made. Back skips screens that were
// closed since they were shown; when the active screen closes, the newest screen of the
// history that is still open shows, else none.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "lib/notifications.h"
#include "ui/common/numberdisplay.h"
#include "ui/shell/screenregistry.h"
#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/uicontext.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace pelok {

class TCustomWidget;
class TNaviForm;
class TNotificationPanel;

class TMainForm : public QMainWindow, public TContextUser {
 public:
  using TFormEvent = std::function<void(TBaseChildForm*)>;

  // The designed controls; InitUI applies the settings and builds the panels. The
  // registry is borrowed (the program's by default).
  explicit TMainForm(QWidget* AParent = nullptr, TScreenRegistry* ARegistry = nullptr);
  ~TMainForm() override;

  // The context (SetContext, before InitUI) is what the window reads and writes and what
  // it hands to every screen it makes and to the notification row. Without local settings
  // every value takes its default; without a database no notices are read.
  // "TIMECARD" or the normal mode; read by InitUI and GoHome.
  const QString& ApplicationMode() const { return FApplicationMode; }
  void SetApplicationMode(const QString& AValue) { FApplicationMode = AValue; }
  const QString& ApplicationTitle() const { return FApplicationTitle; }
  void SetApplicationTitle(const QString& AValue) { FApplicationTitle = AValue; }
  // The maker's support address of the application object; empty: local setting
  // Application/SupportUrl.
  void SetSupportUrl(const QString& AValue) { FSupportUrl = AValue; }
  QString SupportUrl() const;
  // The folder the companion programs lie in (the program's folder by default).
  const QString& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const QString& AValue) { FProgramFolder = AValue; }

  // The start-up builders.
  void InitUI();
  void InitWidgets();
  // The incoming-call pop-up, made once; its adapter starts in a queued call when enabled.
  void InitNumberDisplay();
  // The outside reservation notices' window, made once, hidden until the first notice.
  void InitHotpepperWidget();
  // Both windows above, which stay hidden when the program starts. InitUI makes them, unless
  // told to leave them for later: the start then makes them once the main window has been
  // painted, so that the window's first paint waits for neither.
  void SetToolWindowsLater(bool AValue) { FToolWindowsLater = AValue; }
  void InitToolWindows();
  void InitToolBar();
  // A widget of the program's catalogue (GetWidgetManager) docked into ASheet; nullptr
  // (and the place left empty) for an unknown caption.
  TCustomWidget* AddWidget(const QString& ACaption, QWidget* ASheet, Qt::Alignment AAlignment);

  // Opens the screen of the class (made on first use), runs ABefore, pushes it on the
  // history, shows it, runs AAfter and refreshes it. EApplicationError for a class that is
  // not registered; whatever fails, the loading panel is hidden and the cursor normal.
  TBaseChildForm* ShowChildForm(const QString& AClassName, const TFormEvent& ABefore = {},
                                const TFormEvent& AAfter = {});
  template <class T>
  T* ShowChildForm(const std::function<void(T*)>& ABefore = {},
                   const std::function<void(T*)>& AAfter = {}) {
    return static_cast<T*>(ShowChildForm(
        FRegistry->ClassNameOf<T>(),
        ABefore ? TFormEvent([ABefore](TBaseChildForm* AForm) { ABefore(static_cast<T*>(AForm)); })
                : TFormEvent(),
        AAfter ? TFormEvent([AAfter](TBaseChildForm* AForm) { AAfter(static_cast<T*>(AForm)); })
               : TFormEvent()));
  }
  // Leaves the current screen for the one shown before it (screens closed since are
  // skipped); nullptr, and the current screen stays, when there is none.
  TBaseChildForm* HistoryBack();
  bool BeginLoadForm();
  void EndLoadForm();
  // The title area, print and help commands and Back from the active screen.
  void UpdateActiveChildInfo();
  bool ToggleNavi();
  bool ToggleWidgets();
  // The home screen: the dashboard, in the mode "TIMECARD" the time-card menu.
  virtual void GoHome();
  // Whether the home screen GoHome opens is the dashboard, a page of the web engine.
  bool HomeIsPage() const;
  // The class names of the screens the window opens by itself (GoHome, the notices).
  static QStringList CommandScreenNames();
  void NotificationCommand(QWidget* ASender, TNotification& ANotification);
  // Hands ATelNo to the incoming-call pop-up as if the adapter had reported it.
  void ShowNumberDisplay(const QString& ATelNo);
  // The incoming-call pop-up made at start; nullptr when none is registered.
  TNumberDisplay* NumberDisplay() const { return FNumberDisplay; }
  // A visit of the customer: a new slip of this shop in the slip editor, stored, logged and
  // announced (the search's 来店, a member card's 来店).
  void VisitFromSearch(const QString& ACustomerKey);
  // The customer in the customer editor, stored when changed (the search's and a member
  // card's 編集).
  void EditFromSearch(const QString& ACustomerKey);
  // The customer on the floating customer card, with this shop's codes and visits (the
  // search's 情報); nothing when the program has no card.
  void InformationFromSearch(const QString& ACustomerKey);
  // The outside reservation notices' window made at start; nullptr when none is registered.
  TCustomWidget* HotpepperWidget() const { return FHotpepperWidget; }

  // Online support: the remote-support tool beside the program, else the support address.
  void ReachDesk();
  void ReachDeskChrome();
  // A configured support module starts; without one (or when it is missing) the support
  // address opens. No process is ended: the module's default is a Windows program.
  void ReachDeskTeamViewer();

  // The device buttons of the status bar (mainformdevices.cpp): the caller-ID adapter, the
  // receipt printer and the card reader, each shown while its local setting is on. They
  // are placed from the bar's right edge, the first of ExtendedButtons rightmost, 8
  // pixels apart, and follow the edge when the bar is resized.
  void UpdateDeviceButtons();
  void ArrangeDeviceButtons();
  void UpdateCTIButton();
  void UpdateReceiptButton();
  void UpdateCardReaderButton();
  // A setting-change message: "Receipt" and "Device" refresh the buttons, "REQUIRERESTART"
  // closes the window with a restart.
  void SettingChanged(const QString& ASection);
  // The side panel's shop name, read again (after the shop record was saved).
  void UpdateShopName();
  const QList<QToolButton*>& ExtendedButtons() const { return FExtendedButtons; }
  QToolButton* ButtonCTI() const { return FButtonCTI; }
  QToolButton* ButtonReceipt() const { return FButtonReceipt; }
  QToolButton* ButtonCardReader() const { return FButtonCardReader; }
  QMenu* PopupNumberDisplay() const { return FPopupNumberDisplay; }
  QMenu* PopupReceipt() const { return FPopupReceipt; }
  QMenu* PopupCardReader() const { return FPopupCardReader; }
  QAction* PopReceiptPrinter() const { return FPopReceiptPrinter; }
  QAction* PopReceiptDefaultPrint() const { return FPopReceiptDefaultPrint; }
  QAction* PopCTIActive() const { return FPopCTIActive; }
  QAction* PopCTILast() const { return FPopCTILast; }
  QAction* PopCardReaderDevice() const { return FPopCardReaderDevice; }

  // The tool bar's customer search (ActionSearch, Enter in EBoxSearch): a visit slip, the
  // customer editor or the customer card for the customer chosen (mainformsearch.cpp).
  void SearchCustomer();
  // The help menu's about command: the about dialog, then the version history when it was
  // closed through its version button.
  void ActionAboutExecute();
  QAction* ActionAbout() const { return FActionAbout; }
  QLineEdit* EBoxSearch() const { return FEBoxSearch; }
  QAction* ActionSearch() const { return FActionSearch; }

  // Closing (mainformshutdown.cpp), unless Terminated: a new program file in the update
  // folder is put in place by update.sh beside the program (which also restarts when
  // RestartApplication); else a restart runs restart.sh; else the temporary folder goes.
  // The scripts run after the program has ended.
  QString MakeUpdateBatch(const QString& ANewProgramFile, bool ARestart);
  QString MakeRestartBatch();
  void DeleteTemporaryFolder();
  // The running program and the arguments it was started with (the process's by default).
  const QString& ProgramFile() const { return FProgramFile; }
  void SetProgramFile(const QString& AValue) { FProgramFile = AValue; }
  void SetProgramArguments(const QStringList& AValue) { FProgramArguments = AValue; }
  // The folder, absolute, where closing looks for a new program file of ProgramFile's name
  // (Update/Folder, relative to the program's folder).
  QString UpdateFolder() const;

  bool RestartApplication() const { return FRestartApplication; }
  void SetRestartApplication(bool AValue) { FRestartApplication = AValue; }
  bool Terminated() const { return FTerminated; }
  void SetTerminated(bool AValue) { FTerminated = AValue; }

  TScreenRegistry& Registry() const { return *FRegistry; }
  TBaseChildForm* ActiveChildForm() const;
  // The open screen of the class; nullptr when none is open.
  TBaseChildForm* ChildForm(const QString& AClassName) const;
  // The screens of the history that are still open, oldest first.
  std::vector<TBaseChildForm*> History() const;
  TNotificationPanel* NotificationPanel() const { return FNotificationPanel; }
  TNaviForm* NaviForm() const { return FNaviForm; }
  QStackedWidget* Screens() const { return FStack; }
  QLabel* PanelLoading() const { return FPanelLoading; }
  QTabWidget* PageWidgets() const { return FPageWidgets; }
  QLabel* LabelShopName() const { return FLabelShopName; }
  QWidget* PanelStatusBar() const { return FPanelStatusBar; }
  QLabel* LabelStatus() const { return FLabelStatus; }

  QAction* ActionBack() const { return FActionBack; }
  QAction* ActionPrint() const { return FActionPrint; }
  QAction* ActionDoPrint() const { return FActionDoPrint; }
  QAction* ActionPrintPreview() const { return FActionPrintPreview; }
  QAction* ActionPrintSetting() const { return FActionPrintSetting; }
  QAction* ActionMultiPrint() const { return FActionMultiPrint; }
  QAction* ActionHelp() const { return FActionHelp; }
  QAction* ActionWidgets() const { return FActionWidgets; }
  QAction* ActionHome() const { return FActionHome; }
  QAction* ActionExit() const { return FActionExit; }
  QAction* ActionReachDesk() const { return FActionReachDesk; }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void CreateActions();
  void CreateControls();
  void LayoutTitleArea();
  // Makes AForm the visible screen: the screen left gets its deactivation, AForm its
  // activation.
  void ActivateScreen(TBaseChildForm* AForm);
  void StopAllTimers();
  void ChildFormClosed(const QString& AClassName, TBaseChildForm* AForm);
  void ShowHelp();
  void SetActionIcon(QAction* AAction, const QString& AName, int ASize);
  void CreateDeviceButtons();
  void SetButtonIcon(QToolButton* AButton, const QString& AName);
  void ShowDeviceMenu(QToolButton* AButton, QMenu* AMenu);
  void SelectReceiptPrinter();
  // The caller-ID menu's commands: activating the adapter, the port's input box.
  void ActivateCTI();
  void ConfigureCTIPort();
  void Shutdown();
  QString WriteShutdownScript(const QString& AName, const QString& AText);

  TScreenRegistry* FRegistry;
  QString FApplicationMode;
  QString FApplicationTitle = QStringLiteral("PELOK");
  QString FSupportUrl;
  QString FProgramFolder;
  QString FProgramFile;
  QStringList FProgramArguments;
  bool FRestartApplication = false;
  bool FTerminated = false;
  bool FDestroying = false;
  bool FToolWindowsLater = false;
  int FLoadDepth = 0;
  int FNaviWidth = 200;
  int FWidgetWidth = 280;

  // One open screen per class name (folded), and the screens in the order shown.
  std::map<QString, QPointer<TBaseChildForm>> FChildForms;
  std::vector<QPointer<TBaseChildForm>> FHistories;
  QPointer<TNumberDisplay> FNumberDisplay;
  QPointer<TCustomWidget> FHotpepperWidget;

  QWidget* FPanelToolBar = nullptr;
  QToolButton* FButtonNavi = nullptr;
  QToolButton* FButtonBack = nullptr;
  QLabel* FImageActiveForm = nullptr;
  QLabel* FLabelActiveForm = nullptr;
  QWidget* FPanelMainToolRight = nullptr;
  QLineEdit* FEBoxSearch = nullptr;
  QToolButton* FButtonSearch = nullptr;
  QToolButton* FButtonPrint = nullptr;
  QToolButton* FButtonHelp = nullptr;
  QToolButton* FButtonWidgets = nullptr;
  QToolButton* FButtonReachDesk = nullptr;
  QWidget* FPanelNaviBase = nullptr;
  QWidget* FPanelWidgetBase = nullptr;
  QLabel* FLabelShopName = nullptr;
  QTabWidget* FPageWidgets = nullptr;
  QWidget* FClientArea = nullptr;
  QStackedWidget* FStack = nullptr;
  QWidget* FEmptyScreen = nullptr;
  QLabel* FPanelLoading = nullptr;
  QWidget* FPanelStatusBar = nullptr;
  QToolButton* FButtonExit = nullptr;
  QToolButton* FButtonHome = nullptr;
  QLabel* FLabelStatus = nullptr;
  QToolButton* FButtonCTI = nullptr;
  QToolButton* FButtonReceipt = nullptr;
  QToolButton* FButtonCardReader = nullptr;
  QList<QToolButton*> FExtendedButtons;
  QMenu* FPopupNumberDisplay = nullptr;
  QMenu* FPopupReceipt = nullptr;
  QMenu* FPopupCardReader = nullptr;
  QAction* FPopReceiptPrinter = nullptr;
  QAction* FPopReceiptDefaultPrint = nullptr;
  QAction* FPopCardReaderDevice = nullptr;
  QAction* FPopCTIActive = nullptr;
  QAction* FPopCTILast = nullptr;
  QMenu* FPopupPrint = nullptr;
  QMenu* FPopupHelp = nullptr;
  TNotificationPanel* FNotificationPanel = nullptr;
  TNaviForm* FNaviForm = nullptr;

  QAction* FActionNavi = nullptr;
  QAction* FActionSearch = nullptr;
  QAction* FActionPrint = nullptr;
  QAction* FActionDoPrint = nullptr;
  QAction* FActionPrintPreview = nullptr;
  QAction* FActionPrintSetting = nullptr;
  QAction* FActionMultiPrint = nullptr;
  QAction* FActionHelp = nullptr;
  QAction* FActionHelpDocument = nullptr;
  QAction* FActionWidgets = nullptr;
  QAction* FActionAbout = nullptr;
  QAction* FActionReachDesk = nullptr;
  QAction* FActionReachDeskChrome = nullptr;
  QAction* FActionReachDeskTeamViewer = nullptr;
  QAction* FActionExit = nullptr;
  QAction* FActionHome = nullptr;
  QAction* FActionBack = nullptr;
};

}  // namespace pelok
