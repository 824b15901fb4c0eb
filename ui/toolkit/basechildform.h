#pragma once
// The base of every screen shown in the main window: a tool bar built from the screen's
// actions, a collapsible option panel laid out in columns of two rows, a coloured
// message bar, a refresh timer that runs only while the screen is active, the abilities
// that tell the main window which print and help commands apply, and printing of the
// screen page by page. Screens override the virtual operations; the order in which the
// base calls them is what every screen relies on.
//
// The creator hands the context (SetContext: database, account, settings, logs) and then
// calls Initialize once after construction (virtual calls do not reach the screen from a
// constructor), so InitForm already finds the context. The set-up slots (FormShow) run once:
// at the first showing, or earlier when the creator calls FormShow itself, so that what a
// caller sets after that survives them; a page of a stack is hidden and shown again at every
// switch, and those showings set nothing up anew; a showing after the program changed its
// settings runs SettingsChanged first. A screen placed in a QStackedWidget follows
// the stack by itself: the page that becomes current runs FormActivate, the one that stops
// being current DoDeActivate.

#include <QMargins>
#include <QMarginsF>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "lib/datetime.h"
#include "ui/toolkit/uicontext.h"

class QAction;
class QGroupBox;
class QLabel;
class QPainter;
class QToolButton;

namespace pelok {

enum TFormAbility : int {
  faOption = 0x1,
  faHelp = 0x2,
  faAutoRefresh = 0x4,
  faPrint = 0x8,
  faPrintPreview = 0x10,
  faPrintSetting = 0x20,
  faMultiPrint = 0x40,
  faExport = 0x80
};
using TFormAbilities = int;

class TBaseChildForm : public QWidget, public TContextUser {
 public:
  using TFormEvent = std::function<void(TBaseChildForm*)>;
  // One row of a screen's table of actions: the member the action lands in (may be null),
  // its object name and caption, its handler, and its tool tip and icon (none when empty).
  struct TActionRow {
    QAction** Member;
    QString Name;
    QString Caption;
    std::function<void()> Handler;
    QString ToolTip{};
    QString Icon{};
    int IconSize = 18;
  };
  // One of a list screen's add, edit and delete actions: its member, handler and tool tip.
  struct TEditAction {
    QAction** Member;
    std::function<void()> Handler;
    QString ToolTip{};
  };
  // The add, edit and delete rows of a list screen, in that order: "ActionAdd" (AAddCaption),
  // "ActionEdit" (編集) and "ActionDel" (削除), whose icons the tool bar gives by their names.
  static std::vector<TActionRow> EditActionRows(
      TEditAction AAdd, TEditAction AEdit, TEditAction ADel,
      const QString& AAddCaption = QStringLiteral("追加"));

  explicit TBaseChildForm(QWidget* AParent = nullptr);
  ~TBaseChildForm() override;

  // Creation-time set-up (InitForm); runs once.
  void Initialize();
  // The set-up slots, run now; the flag of InitControls is cleared also by a failure. A
  // showing after one that ended without failure runs nothing.
  void FormShow();
  // Whether the set-up slots have run without failure.
  bool ControlsReady() const { return FControlsReady; }
  // RefreshForm; after the first one the screen is no longer new.
  void RefreshDisplay();
  // The screen became the active one: starts or stops its timer.
  void FormActivate();
  // The screen stopped being the active one; its timer stops with it.
  virtual void DoDeActivate();
  // The screen is the current page of the stack it is placed in.
  bool IsActiveChild() const;
  // The class of the screen as written in the code ("TFrontForm").
  QString ClassName() const;
  void StopTimer() { FTimer.stop(); }

  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& AValue);
  TFormAbilities Abilities() const { return FAbilities; }
  void SetAbilities(TFormAbilities AValue);
  // The screen's component name: its object name, by default the class name without its
  // leading "T" ("FrontForm").
  const QString& HelpID() const { return FHelpID; }
  const QString& ImageName() const { return FImageName; }
  void SetImageName(const QString& AValue) { FImageName = AValue; }
  int TimerInterval() const { return FTimerInterval; }
  void SetTimerInterval(int AValue) { FTimerInterval = AValue; }
  TDateTime RefreshTime() const { return FRefreshTime; }
  int ShowCount() const { return FShowCount; }
  bool FirstTime() const { return FFirstTime; }
  bool InInitControls() const { return FInInitControls; }
  bool IsActive() const { return FIsActive; }
  bool OptionModified() const { return FOptionModified; }
  const QMarginsF& PrintMargins() const { return FPrintMargins; }
  double PrintRatio() const { return FPrintRatio; }
  // The page area of the current print job, in the units the pages are drawn in.
  const QRect& PrintRect() const { return FPrintRect; }
  const QTimer& Timer() const { return FTimer; }
  // The option panel's height while open, at the standard font (it grows with a larger one).
  int OptionPanelHeight() const { return FOptionPanelHeight; }
  void SetOptionPanelHeight(int AValue) { FOptionPanelHeight = AValue; }
  bool OptionPanelOpen() const;

  // Fired by the destructor, so whoever keeps the screen forgets it.
  TFormEvent OnCloseForm;
  TFormEvent OnDeActivate;
  // Asked to refresh the main window's information about the active screen.
  TFormEvent OnUpdateMainForm;

  QWidget* PanelToolbarBase() const { return FPanelToolbarBase; }
  QWidget* ToolBar() const { return FToolBar; }
  QToolButton* ButtonOption() const { return FButtonOption; }
  QWidget* PanelOption() const { return FPanelOption; }
  QGroupBox* GroupOption() const { return FGroupOption; }
  QWidget* PanelMessage() const { return FPanelMessage; }
  QLabel* LabelMessage() const { return FLabelMessage; }
  // Where the screen puts its own controls, below the bars.
  QWidget* ClientArea() const { return FClientArea; }
  // Around the tool bar inside its area; the area is the tool bar's height plus the top
  // margin and twice the bottom one.
  static constexpr QMargins ToolBarMargins() { return QMargins(4, 4, 0, 4); }
  // The tool bar button of AAction; nullptr when it has none.
  QToolButton* FindToolButton(QAction* AAction) const;
  void UpdateToolBar();

  virtual bool ToggleOption();
  virtual void SetMessage(const QString& AText, int AImageIndex);
  virtual void InfoMessage(const QString& AText);
  virtual void WarningMessage(const QString& AText);
  virtual void SuccessMessage(const QString& AText);
  virtual void DangerMessage(const QString& AText);
  // The print dialog; on OK its margins and ratio are taken over.
  virtual bool SelectPrinter();
  // The screen's pages on the chosen printer; stops silently without faPrint, when
  // CanPrint refuses or when the dialog is cancelled.
  virtual void PrintContents();
  virtual void PrintPreview();
  virtual void PrintSetting();
  virtual void MultiPrint() {}
  // A text entered for the screen (typed, or read from a card).
  virtual void InputText(const QString&) {}
  virtual void ArrangeOptions();

 protected:
  virtual void InitForm();
  virtual void InitControls();
  virtual void AfterInitControls() {}
  virtual void ApplyAccessControl() {}
  virtual void UpdateMainForm();
  virtual bool AllowAction(QAction* AAction);
  virtual void LoadOptions() { FOptionModified = false; }
  virtual void SaveOptions() { FOptionModified = IsOptionModified(); }
  virtual void UpdateCaption() { setWindowTitle(FTitle); }
  virtual bool IsOptionModified() { return true; }
  virtual void TimerRefresh();
  // Runs at the end of every activation (FormActivate), after the timer started.
  virtual void Activated() {}
  // Runs at a showing (RefreshDisplay, before RefreshForm) when the program changed its
  // settings since the set-up or the last run of this: a screen reads again here what it
  // reads of the settings while it sets itself up, so a change made meanwhile (on the
  // settings dialog, in another screen's options) reaches a screen made earlier.
  virtual void SettingsChanged() {}
  // Draws page APageIndex (from 0) on APainter; true for the last page.
  virtual bool PrintPage(QPainter& APainter, int APageIndex);
  // Writes the caption at the top; the height it took.
  virtual int PrintTitle(QPainter& APainter);
  // Screens add or reorder their actions here, before the tool bar is built.
  virtual void AddActions() {}
  // A tool bar action of the screen (object name AName) whose handler runs through
  // Guarded: a failure ends in the router and the action's other receivers still run.
  QAction* AddAction(const QString& AName, const QString& ACaption, std::function<void()> AHandler);
  // AddAction for each row in order, with the row's tool tip and icon.
  void AddActionTable(std::initializer_list<TActionRow> ARows);
  // The rows of AFirst (rows a helper returns), then those of AThen.
  void AddActionTable(const std::vector<TActionRow>& AFirst,
                      std::initializer_list<TActionRow> AThen = {});
  // APageSize is the size pages are drawn on; a screen may change it.
  virtual void BeforePrint(QSize&) {}
  virtual void BeginPrint(const QSize&) {}
  virtual void EndPrint(const QSize&) {}
  virtual bool BeforeSelectPrinter() { return true; }
  virtual void AfterSelectPrinter(bool&) {}
  virtual void AbilitiesChanged() { UpdateToolBar(); }
  virtual bool CanPrint() { return true; }
  virtual void AfterPrint() {}
  virtual void RefreshForm();

  bool event(QEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

  int InfoImageIndex() const { return FInfoImageIndex; }
  int WarningImageIndex() const { return FWarningImageIndex; }
  int SuccessImageIndex() const { return FSuccessImageIndex; }
  int DangerImageIndex() const { return FDangerImageIndex; }

 private:
  void AddActionRow(const TActionRow& ARow);
  // Lays the tool buttons into the screen's width (captions, narrower, or icons alone).
  void FitToolBar();
  void SetOptionIcon(const QString& AName);
  void FollowStack();
  void StackChanged();

  TDateTime FRefreshTime = 0;
  int FShowCount = 0;
  QString FHelpID;
  QString FImageName;
  QString FTitle;
  int FTimerInterval = 60000;
  TFormAbilities FAbilities = faOption | faHelp | faPrint;
  bool FInInitControls = false;
  bool FControlsReady = false;
  // The settings generation the screen last read its settings at.
  int FSettingsGeneration = 0;
  int FOptionPanelHeight = 104;
  bool FFirstTime = true;
  bool FOptionModified = false;
  bool FIsActive = false;
  bool FInitialized = false;
  QRect FPrintRect;
  QMarginsF FPrintMargins;
  double FPrintRatio = 1.0;
  int FInfoImageIndex = -1;
  int FWarningImageIndex = -1;
  int FSuccessImageIndex = -1;
  int FDangerImageIndex = -1;
  int FTaxComboDesignWidth = -1;

  QWidget* FPanelToolbarBase;
  QWidget* FToolBar;
  QWidget* FPanelToolbarRight;
  QToolButton* FButtonOption;
  QWidget* FPanelOption;
  QGroupBox* FGroupOption;
  QWidget* FPanelMessage;
  QLabel* FImageMessage;
  QLabel* FLabelMessage;
  QWidget* FClientArea;
  QTimer FTimer;
  QMetaObject::Connection FStackConnection;
  std::vector<std::pair<QToolButton*, QLabel*>> FToolButtons;
};

}  // namespace pelok
