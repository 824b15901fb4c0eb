/*
 * Builds the main window and runs the screens inside it, between a navigation pane, a widget pane,
 * a tool bar and a status bar. The constructor makes the actions and controls; InitUI then needs
 * the context to add icons, saved sizes, widgets and notices. ShowChildForm makes a screen on
 * first use, keeps it in FChildForms by lower-case class name and notes each showing in
 * FHistories, from which HistoryBack and ChildFormClosed find the screen to show next.
 * UpdateActiveChildInfo then sets title, Back, print and help from the screen on top.
 */
#include "ui/shell/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/sysinfo.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/cardreadersettings.h"
#include "databases/settings/numberdisplaysettings.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/supportsettings.h"
#include "devices/cti.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/messages.h"
#include "lib/textcompare.h"
#include "ui/common/reservationnotices.h"
#include "ui/shell/aboutdialog.h"
#include "ui/shell/calendarwidget.h"
#include "ui/shell/logviewerwidget.h"
#include "ui/shell/naviform.h"
#include "ui/shell/notificationpanel.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/statusmessage.h"
#include "ui/toolkit/uiutils.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

namespace {

constexpr int kBarHeight = 45;
constexpr int kToolButtonSize = 36;
const QString TimeCardMode = QStringLiteral("TIMECARD");
// The screens the window opens itself: the two home screens and those of the notices.
const QString DashBoardScreen = QStringLiteral("TDashBoardForm");
const QString TimeCardMenuScreen = QStringLiteral("TTimeCardMenuForm");
// Home in the time-card mode of a salon that is no time-card administrator.
const QString TimeCardListScreen = QStringLiteral("TTimeCardListForm");
const QString CallLogScreen = QStringLiteral("TCallLogViewerForm");
const QString MailListScreen = QStringLiteral("TMailListForm");
const QString ChromeSupportPage = QStringLiteral("https://remotedesktop.google.com/support");
// The full remote-support client's program, as the process list names it.
const QString FullSupportClient = QStringLiteral("TeamViewer");

// A section of the workstation's settings file; its defaults stand while there is none.
template <class T>
T LocalSectionOf(const TCustomIniFile* AIni, T (*ARead)(const TCustomIniFile&)) {
  return AIni ? ARead(*AIni) : T();
}
// The remote-support keys, Chrome Remote Desktop's support page unless one is stored.
TSupportSettings SupportSettingsOf(const TCustomIniFile* AIni) {
  TSupportSettings defaults;
  defaults.ChromePage = ChromeSupportPage;
  return AIni ? ReadSupportSettings(*AIni, defaults) : defaults;
}

// The stack of the screens asks for the room of the screen shown, not of the widest one
// ever opened; a screen wider or taller than the room it gets scrolls in the area around.
class TScreenStack : public QStackedWidget {
 public:
  explicit TScreenStack(QWidget* AParent) : QStackedWidget(AParent) {
    // Keeps the stack's layout from putting a minimum of its own on the widget, since that would
    // be the largest over all pages and not the one of the page shown.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Tells the scroll area that the size hints have changed with the page; otherwise it would go
    // on using those of the page before.
    connect(this, &QStackedWidget::currentChanged, this,
            Guarded([this](int) { updateGeometry(); }));
  }
  QSize minimumSizeHint() const override {
    const QWidget* page = currentWidget();
    // Takes the larger value in each direction, so a minimum set by hand on the page counts too: a
    // hint of 300 x 200 and a minimum of 250 x 400 give 300 x 400. Without a page the size is
    // invalid, which Qt reads as no wish.
    return page ? page->minimumSizeHint().expandedTo(page->minimumSize()) : QSize();
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
};

QToolButton* NewToolButton(QWidget* AParent, const QString& AName, QAction* AAction = nullptr) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(AName);
  // A default action hands its icon, text, tool tip and enabled state to the button and keeps them
  // in step. That is why later code sets icons and enabled states on the actions and not on the
  // buttons.
  if (AAction) button->setDefaultAction(AAction);
  button->setAutoRaise(true);
  button->setIconSize(QSize(24, 24));
  return button;
}

}  // namespace

// The application object must exist before this window, because the program's path and arguments
// are read from it here. mid(1) drops the program's own name, so "app -x 5" leaves "-x" and "5".
// The actions are made before the controls, since the buttons and menus take the action pointers.
TMainForm::TMainForm(QWidget* AParent, TScreenRegistry* ARegistry)
    : QMainWindow(AParent),
      FRegistry(ARegistry ? ARegistry : &ScreenRegistry()),
      FProgramFolder(pelok::ProgramFolder()),
      FProgramFile(QCoreApplication::applicationFilePath()),
      FProgramArguments(QCoreApplication::arguments().mid(1)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(FApplicationTitle);
  CreateActions();
  CreateControls();
}

TMainForm::~TMainForm() {
  // The screens are freed with the window's children; by then nobody must be told.
  FDestroying = true;
  // Qt deletes the child widgets in the base class destructor, when FChildForms and FHistories are
  // already gone. A callback from a closing screen would then work on dead members, so both are
  // cut here. Entries whose screen is already freed read as null and are skipped.
  for (auto& [name, form] : FChildForms) {
    if (!form) continue;
    form->OnCloseForm = nullptr;
    form->OnUpdateMainForm = nullptr;
  }
}

void TMainForm::CreateActions() {
  auto make = [this](const char* AName, const QString& ACaption, const QString& AHint) {
    auto* action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    // An action without a hint, such as FActionAbout, shows its caption as tool tip and leaves the
    // status tip empty.
    action->setToolTip(AHint.isEmpty() ? ACaption : AHint);
    action->setStatusTip(AHint);
    return action;
  };
  FActionNavi = make("ActionNavi", QString(), QStringLiteral("メインメニューの表示を切り替えます"));
  FActionSearch = make("ActionSearch", QString(), QStringLiteral("検索を実行します"));
  FActionPrint = make("ActionPrint", QStringLiteral("印刷"), QStringLiteral("印刷を実行します"));
  FActionDoPrint =
      make("ActionDoPrint", QStringLiteral("印刷を実行"), QStringLiteral("画面の印刷を実行します"));
  FActionPrintPreview = make("ActionPrintPreview", QStringLiteral("印刷プレビュー"),
                             QStringLiteral("印刷のプレビューを表示します"));
  FActionPrintSetting = make("ActionPrintSetting", QStringLiteral("印刷設定"),
                             QStringLiteral("印刷の設定を行います"));
  FActionMultiPrint = make("ActionMultiPrint", QStringLiteral("まとめて印刷"),
                           QStringLiteral("複数の店舗やスタッフを一括で印刷します"));
  FActionHelp =
      make("ActionHelp", QStringLiteral("ヘルプ"), QStringLiteral("画面の説明を表示します"));
  FActionHelpDocument = make("ActionHelpDocument", QStringLiteral("操作説明"),
                             QStringLiteral("PELOKの操作説明を表示します"));
  FActionWidgets =
      make("ActionWidgets", QString(), QStringLiteral("ウィジェット画面の表示を切り替える"));
  FActionAbout = make("ActionAbout", QStringLiteral("PELOKについて"), QString());
  FActionReachDesk = make("ActionReachDesk", QStringLiteral("オンラインサポート"),
                          QStringLiteral("オンラインサポートを実行します"));
  FActionReachDeskChrome =
      make("ActionReachDeskChrome", QStringLiteral("オンラインサポート(Chrome)"),
           QStringLiteral("Chromeリモートデスクトップを起動します"));
  FActionReachDeskTeamViewer = make("ActionReachDeskTeamViewer",
                                    QStringLiteral("オンラインサポート(TeamViewer)"), QString());
  FActionExit =
      make("ActionExit", QStringLiteral("終了"), QStringLiteral("アプリケーションを終了します"));
  FActionHome =
      make("ActionHome", QStringLiteral("ホーム"), QStringLiteral("ホーム画面を表示します"));
  FActionBack = make("ActionBack", QString(), QStringLiteral("前の画面に戻ります"));
  FActionBack->setEnabled(false);

  // Makes a handler that looks up the screen when the action fires, not when it is connected, so
  // one connection serves whichever screen is on top. With no screen open the action does nothing.
  auto onActive = [this](void (TBaseChildForm::*ASlot)()) {
    return Guarded([this, ASlot] {
      if (TBaseChildForm* form = ActiveChildForm()) (form->*ASlot)();
    });
  };
  connect(FActionNavi, &QAction::triggered, this, Guarded([this] { ToggleNavi(); }));
  connect(FActionSearch, &QAction::triggered, this, Guarded([this] { SearchCustomer(); }));
  connect(FActionAbout, &QAction::triggered, this, Guarded([this] { ActionAboutExecute(); }));
  connect(FActionPrint, &QAction::triggered, this, onActive(&TBaseChildForm::PrintContents));
  // The tool bar button and the first entry of its drop-down have separate actions for the same
  // call; UpdateActiveChildInfo enables and disables the two together.
  connect(FActionDoPrint, &QAction::triggered, this, onActive(&TBaseChildForm::PrintContents));
  connect(FActionPrintPreview, &QAction::triggered, this, onActive(&TBaseChildForm::PrintPreview));
  connect(FActionPrintSetting, &QAction::triggered, this, onActive(&TBaseChildForm::PrintSetting));
  connect(FActionMultiPrint, &QAction::triggered, this, onActive(&TBaseChildForm::MultiPrint));
  connect(FActionHelp, &QAction::triggered, this, Guarded([this] { ShowHelp(); }));
  connect(FActionWidgets, &QAction::triggered, this, Guarded([this] { ToggleWidgets(); }));
  connect(FActionReachDesk, &QAction::triggered, this, Guarded([this] { ReachDesk(); }));
  connect(FActionReachDeskChrome, &QAction::triggered, this,
          Guarded([this] { ReachDeskChrome(); }));
  connect(FActionReachDeskTeamViewer, &QAction::triggered, this,
          Guarded([this] { ReachDeskTeamViewer(); }));
  connect(FActionExit, &QAction::triggered, this, Guarded([this] { close(); }));
  connect(FActionHome, &QAction::triggered, this, Guarded([this] { GoHome(); }));
  connect(FActionBack, &QAction::triggered, this, Guarded([this] { HistoryBack(); }));
}

// Makes the structure only: each control has a Qt parent, which frees it. The pane widths used
// here are the members' starting values; InitUI replaces them, and adds the icons, once the
// settings can be read.
void TMainForm::CreateControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  // Tool bar: the left part is placed by LayoutTitleArea, the right part keeps its order.
  FPanelToolBar = new QWidget(central);
  FPanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
  FPanelToolBar->setFixedHeight(kBarHeight);
  FButtonNavi = NewToolButton(FPanelToolBar, QStringLiteral("ButtonNavi"), FActionNavi);
  FButtonBack = NewToolButton(FPanelToolBar, QStringLiteral("ButtonBack"), FActionBack);
  FImageActiveForm = new QLabel(FPanelToolBar);
  FImageActiveForm->setObjectName(QStringLiteral("ImageActiveForm"));
  FImageActiveForm->setFixedSize(32, 32);
  FImageActiveForm->setAlignment(Qt::AlignCenter);
  FLabelActiveForm = new QLabel(FPanelToolBar);
  FLabelActiveForm->setObjectName(QStringLiteral("LabelActiveForm"));
  // Plain text keeps a title that contains something like "<b>" as it is written; a label would
  // otherwise try to detect rich text by itself.
  FLabelActiveForm->setTextFormat(Qt::PlainText);
  FPanelMainToolRight = new QWidget(FPanelToolBar);
  FPanelMainToolRight->setObjectName(QStringLiteral("PanelMainToolRight"));
  auto* right = new QHBoxLayout(FPanelMainToolRight);
  right->setContentsMargins(0, 0, 8, 0);
  right->setSpacing(4);
  FEBoxSearch = new QLineEdit(FPanelMainToolRight);
  FEBoxSearch->setObjectName(QStringLiteral("EBoxSearch"));
  FEBoxSearch->setFixedWidth(160);
  connect(FEBoxSearch, &QLineEdit::returnPressed, this, Guarded([this] { SearchCustomer(); }));
  FButtonSearch = NewToolButton(FPanelMainToolRight, QStringLiteral("ButtonSearch"), FActionSearch);
  FButtonPrint = NewToolButton(FPanelMainToolRight, QStringLiteral("ButtonPrint"), FActionPrint);
  FButtonPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButtonHelp = NewToolButton(FPanelMainToolRight, QStringLiteral("ButtonHelp"), FActionHelp);
  FButtonHelp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButtonWidgets =
      NewToolButton(FPanelMainToolRight, QStringLiteral("ButtonWidgets"), FActionWidgets);
  FButtonReachDesk =
      NewToolButton(FPanelMainToolRight, QStringLiteral("ButtonReachDesk"), FActionReachDesk);
  FButtonReachDesk->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButtonReachDesk->setIconSize(QSize(18, 18));
  // Stays hidden in normal use, where the help menu offers the same action; InitUI shows it in the
  // time-card mode.
  FButtonReachDesk->hide();
  right->addWidget(FEBoxSearch);
  right->addWidget(FButtonSearch);
  right->addWidget(FButtonPrint);
  right->addWidget(FButtonHelp);
  right->addWidget(FButtonWidgets);
  right->addWidget(FButtonReachDesk);
  layout->addWidget(FPanelToolBar);

  FPopupPrint = new QMenu(this);
  FPopupPrint->setObjectName(QStringLiteral("PopupPrint"));
  FPopupPrint->addAction(FActionDoPrint);
  FPopupPrint->addAction(FActionPrintPreview);
  FPopupPrint->addAction(FActionMultiPrint);
  FPopupPrint->addSeparator();
  FPopupPrint->addAction(FActionPrintSetting);
  FPopupHelp = new QMenu(this);
  FPopupHelp->setObjectName(QStringLiteral("PopupHelp"));
  FPopupHelp->addAction(FActionHelpDocument);
  FPopupHelp->addAction(FActionReachDesk);
  FPopupHelp->addAction(FActionReachDeskChrome);
  FPopupHelp->addAction(FActionReachDeskTeamViewer);
  FPopupHelp->addSeparator();
  FPopupHelp->addAction(FActionAbout);
  FButtonHelp->setMenu(FPopupHelp);
  // Split in two: a click on the button itself triggers ShowHelp, and only its arrow opens the
  // menu.
  FButtonHelp->setPopupMode(QToolButton::MenuButtonPopup);

  auto* body = new QWidget(central);
  auto* bodyLayout = new QHBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  FPanelNaviBase = new QWidget(body);
  FPanelNaviBase->setObjectName(QStringLiteral("PanelNaviBase"));
  FPanelNaviBase->setFixedWidth(FNaviWidth);
  auto* naviLayout = new QVBoxLayout(FPanelNaviBase);
  naviLayout->setContentsMargins(0, 0, 0, 0);
  FClientArea = new QWidget(body);
  FClientArea->setObjectName(QStringLiteral("ClientArea"));
  auto* clientLayout = new QVBoxLayout(FClientArea);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  // No screen makes the window wider or taller than the screen it stands on: it scrolls.
  auto* screens = new QScrollArea(FClientArea);
  screens->setObjectName(QStringLiteral("ScreensArea"));
  screens->setFrameShape(QFrame::NoFrame);
  // Lets the stack fill the area when there is room; scroll bars appear only when the current
  // screen's minimum is larger than the area.
  screens->setWidgetResizable(true);
  FStack = new TScreenStack(screens);
  FStack->setObjectName(QStringLiteral("Screens"));
  // The page that shows when no screen is open. As the first page added it is current from the
  // start, and as a plain QWidget it makes ActiveChildForm return null.
  FEmptyScreen = new QWidget(FStack);
  FStack->addWidget(FEmptyScreen);
  screens->setWidget(FStack);
  clientLayout->addWidget(screens);
  // Belongs to no layout, so that it can lie over the screens. BeginLoadForm and resizeEvent give
  // it its size, and the filled background hides what is beneath.
  FPanelLoading = new QLabel(QStringLiteral("読み込み中......"), FClientArea);
  FPanelLoading->setObjectName(QStringLiteral("PanelLoading"));
  FPanelLoading->setAlignment(Qt::AlignCenter);
  FPanelLoading->setAutoFillBackground(true);
  FPanelLoading->hide();
  FPanelWidgetBase = new QWidget(body);
  FPanelWidgetBase->setObjectName(QStringLiteral("PanelWidgetBase"));
  FPanelWidgetBase->setFixedWidth(FWidgetWidth);
  auto* widgetLayout = new QVBoxLayout(FPanelWidgetBase);
  widgetLayout->setContentsMargins(4, 4, 4, 4);
  FLabelShopName = new QLabel(FPanelWidgetBase);
  FLabelShopName->setObjectName(QStringLiteral("LabelShopName"));
  FLabelShopName->setTextFormat(Qt::PlainText);
  FPageWidgets = new QTabWidget(FPanelWidgetBase);
  FPageWidgets->setObjectName(QStringLiteral("PageWidgets"));
  // InitUI inserts the notification panel at index 1, between these two, so the label has to stay
  // the first entry of this layout.
  widgetLayout->addWidget(FLabelShopName);
  widgetLayout->addWidget(FPageWidgets, 1);
  bodyLayout->addWidget(FPanelNaviBase);
  bodyLayout->addWidget(FClientArea, 1);
  bodyLayout->addWidget(FPanelWidgetBase);
  layout->addWidget(body, 1);

  FPanelStatusBar = new QWidget(central);
  FPanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
  FPanelStatusBar->setFixedHeight(kBarHeight);
  auto* status = new QHBoxLayout(FPanelStatusBar);
  status->setContentsMargins(4, 4, 4, 4);
  FButtonExit = NewToolButton(FPanelStatusBar, QStringLiteral("ButtonExit"), FActionExit);
  FButtonHome = NewToolButton(FPanelStatusBar, QStringLiteral("ButtonHome"), FActionHome);
  for (QToolButton* button : {FButtonExit, FButtonHome}) {
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(kToolButtonSize);
    status->addWidget(button);
  }
  FLabelStatus = new QLabel(FPanelStatusBar);
  FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  FLabelStatus->setTextFormat(Qt::PlainText);
  FLabelStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path is cut at the bar's end rather than widening the window.
  FLabelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(FLabelStatus, 1);
  layout->addWidget(FPanelStatusBar);
  CreateDeviceButtons();
  // Status text arrives as a message, so whoever sends it needs no pointer to this window. The
  // tool tip repeats the text in full for when the label cuts it off.
  TMessageManager::DefaultManager().SubscribeToMessage<TStatusTextMessage>(
      this, [this](const void*, const TStatusTextMessage& AMessage) {
        FLabelStatus->setText(AMessage.Text);
        FLabelStatus->setToolTip(AMessage.Text);
      });

  UpdateActiveChildInfo();
}

void TMainForm::ActionAboutExecute() {
  TAboutDialog& dialog = GetAboutDialog();
  if (dialog.Execute() && dialog.ShowVersion())
    ShowChildForm(QStringLiteral("TVersionHistoryForm"));
}

void TMainForm::SetActionIcon(QAction* AAction, const QString& AName, int ASize) {
  // Without a resource module the action keeps the icon it has, and the window works with text and
  // tool tips alone.
  if (!ResourceModule()) return;
  AAction->setIcon(NamedIcon(AName, ASize));
}

// Applies the settings to the finished controls, so the context must be set first. A second run is
// allowed for: the navigation form, the notification panel and the tool windows are made only
// while their pointers are null, and InitWidgets empties its tabs before filling them again.
void TMainForm::InitUI() {
  TUIUtils::ApplyDefaultUISetting(this);
  TUIUtils::SetStandardControlHeight(FEBoxSearch->sizeHint().height());

  const TLastSettings last = LocalSectionOf(Context().LocalSetting(), ReadLastSettings);
  // Only 0 and 1 have a meaning of their own; 2 and any value out of range open the window
  // maximized.
  switch (last.WindowState) {
    case 0:
      setWindowState(Qt::WindowNoState);
      break;
    case 1:
      setWindowState(Qt::WindowMinimized);
      break;
    default:
      setWindowState(Qt::WindowMaximized);
  }

  if (ResourceModule()) ResourceModule()->SetCurrentSize(24);
  SetActionIcon(FActionNavi, QStringLiteral("android-menu"), 24);
  SetActionIcon(FActionSearch, QStringLiteral("search"), 24);
  SetActionIcon(FActionPrint, QStringLiteral("printer"), 24);
  SetActionIcon(FActionHelp, QStringLiteral("help"), 24);
  SetActionIcon(FActionWidgets, QStringLiteral("chevron-right"), 24);
  SetActionIcon(FActionAbout, QStringLiteral("information-circled"), 24);
  SetActionIcon(FActionReachDesk, QStringLiteral("android-desktop"), 24);
  SetActionIcon(FActionReachDeskChrome, QStringLiteral("social-chrome-outline"), 24);
  SetActionIcon(FActionReachDeskTeamViewer, QStringLiteral("android-desktop"), 24);
  SetActionIcon(FActionHelpDocument, QStringLiteral("ios-book"), 24);
  SetActionIcon(FActionExit, QStringLiteral("android-close"), 24);
  SetActionIcon(FActionHome, QStringLiteral("home"), 24);
  FActionAbout->setText(FApplicationTitle + QStringLiteral("について"));

  QFont labelFont = FLabelActiveForm->font();
  const TActiveFormLabelSettings label =
      LocalSectionOf(Context().LocalSetting(), ReadActiveFormLabelSettings);
  // The size is the standard font's: it grows with a larger one, so the title stays larger
  // than the screens' text.
  labelFont.setPointSize(TUIUtils::FontScaled(label.FontSize));
  labelFont.setBold(label.Bold);
  FLabelActiveForm->setFont(labelFont);

  FNaviWidth = last.NaviWidth;
  FPanelNaviBase->setFixedWidth(FNaviWidth);
  if (!FNaviForm) {
    FNaviForm = new TNaviForm(*this, Context().LocalSetting(), FPanelNaviBase);
    FNaviForm->Initialize();
    FPanelNaviBase->layout()->addWidget(FNaviForm);
  }
  // The width that suits the captions can be asked only once the navigation form is set up, so the
  // saved width stands until here. LayoutTitleArea starts the title from the same FNaviWidth, so
  // member and panel have to change together.
  FNaviWidth = FNaviForm->WidthForCaptions(last.NaviWidth);
  FPanelNaviBase->setFixedWidth(FNaviWidth);

  InitWidgets();
  InitToolBar();
  // With the flag set, InitToolWindows has to be called separately for these windows to exist.
  // Calling it again does no harm: each part returns at once when its window is already there.
  if (!FToolWindowsLater) InitToolWindows();

  if (!FNotificationPanel) {
    FNotificationPanel = new TNotificationPanel(FPanelWidgetBase);
    FNotificationPanel->setObjectName(QStringLiteral("NotificationPanel"));
    static_cast<QVBoxLayout*>(FPanelWidgetBase->layout())->insertWidget(1, FNotificationPanel);
    FNotificationPanel->OnCommand = [this](QWidget* ASender, TNotification& ANotification) {
      NotificationCommand(ASender, ANotification);
    };
  }
  FNotificationPanel->SetContext(&Context());
  FNotificationPanel->SetProgramFile(QCoreApplication::applicationFilePath());
  const TNotificationSettings notification =
      LocalSectionOf(Context().LocalSetting(), ReadNotificationSettings);
  // The reader hands back what it found wrong in the section as a list; without a local log these
  // texts are passed over.
  if (TLog* log = Context().LocalLog())
    for (const QString& problem : notification.Problems) log->AddWarning(problem, 0);
  FNotificationPanel->SetInterval(static_cast<int>(notification.IntervalMS));
  FNotificationPanel->SetActive(notification.Enabled);
  FNotificationPanel->Check();

  UpdateDeviceButtons();
  FButtonReachDesk->hide();
  // The time-card mode, matched without regard to case, drops both side panes and the customer
  // search and brings out the support button. LayoutTitleArea has already run in InitToolBar with
  // the panes in place, so the UpdateActiveChildInfo call below is needed to move the title to the
  // left.
  if (FApplicationMode.compare(TimeCardMode, Qt::CaseInsensitive) == 0) {
    FPanelNaviBase->hide();
    FPanelWidgetBase->hide();
    FButtonNavi->hide();
    FButtonWidgets->hide();
    FEBoxSearch->hide();
    FButtonSearch->hide();
    FButtonReachDesk->show();
  }
  // Cleared at each set-up; NotificationCommand raises it when the user agrees to an update.
  FRestartApplication = false;
  UpdateActiveChildInfo();
}

void TMainForm::InitToolWindows() {
  InitNumberDisplay();
  InitHotpepperWidget();
}

void TMainForm::InitNumberDisplay() {
  if (FNumberDisplay) return;
  // May give no window. The pointer then stays null, ShowNumberDisplay does nothing, and the next
  // call of this method tries again.
  FNumberDisplay = NewNumberDisplay();
  if (!FNumberDisplay) return;
  // A window of its own (the widget manager keeps it, the application's lifetime).
  FNumberDisplay->setParent(FNumberDisplay->parentWidget(), Qt::Tool | Qt::WindowStaysOnTopHint);
  // Opening the port takes up to a few seconds: the window shows first.
  QMetaObject::invokeMethod(
      this, Guarded([this] {
        // Runs in a later turn of the event loop, so the pointer is tested afresh.
        if (!FNumberDisplay) return;
        TAloha& cti = FNumberDisplay->CTI();
        // The state is read back after the attempt: the button is updated whatever came of it,
        // while the time goes out only if the device is active and the setting asks for it.
        if (cti.Enabled()) cti.SetActive(true);
        UpdateCTIButton();
        if (cti.Active() &&
            LocalSectionOf(Context().LocalSetting(), ReadNumberDisplaySettings).SyncTime)
          FNumberDisplay->SyncTime();
      }),
      Qt::QueuedConnection);
}

void TMainForm::InitHotpepperWidget() {
  if (FHotpepperWidget) return;
  FHotpepperWidget = NewHotpepperWidget();
  if (!FHotpepperWidget) return;
  // A window of its own, owned by this one; its top below the tool bar.
  FHotpepperWidget->setParent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
  FHotpepperWidget->hide();
  // A tool window is placed in screen coordinates even though it has a parent, so the bar's lower
  // edge is mapped first: with the bar's top at 100 on the screen and a height of 45, the window's
  // top goes to 145. Its x stays as it was.
  if (FPanelToolBar)
    FHotpepperWidget->move(FHotpepperWidget->x(),
                           FPanelToolBar->mapToGlobal(QPoint(0, FPanelToolBar->height())).y());
}

void TMainForm::ShowNumberDisplay(const QString& ATelNo) {
  if (FNumberDisplay) FNumberDisplay->Test(ATelNo);
}

void TMainForm::InitWidgets() {
  FWidgetWidth = LocalSectionOf(Context().LocalSetting(), ReadLastSettings).WidgetWidth;
  FPanelWidgetBase->setFixedWidth(FWidgetWidth);
  // removeTab takes the page out but does not delete it, so it is deleted on its own, and only
  // back in the event loop, when nothing is using it any more. The remaining pages move up, hence
  // index 0 each time.
  while (FPageWidgets->count() > 0) {
    QWidget* page = FPageWidgets->widget(0);
    FPageWidgets->removeTab(0);
    page->deleteLater();
  }
  // The manager gets the tab control and the context before the first AddWidget call below asks it
  // for a widget.
  GetWidgetManager().SetPageControl(FPageWidgets);
  GetWidgetManager().SetContext(&Context());
  // Gives each tab page a vertical layout of its own. AddWidget and the code below cast the page's
  // layout to QVBoxLayout without a check, so a page made in another way must have one too.
  auto sheet = [this](const char* AName, const QString& ACaption) {
    auto* page = new QWidget(FPageWidgets);
    page->setObjectName(QLatin1String(AName));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    FPageWidgets->addTab(page, ACaption);
    return page;
  };
  QWidget* shop = sheet("TabShop", QStringLiteral("店舗"));
  if (auto* calendar = dynamic_cast<TCalendarWidget*>(
          AddWidget(QStringLiteral("カレンダー"), shop, Qt::AlignTop))) {
    // The schedule entry stays disabled until the schedule screen is registered.
    if (FRegistry->IsRegistered(QStringLiteral("TScheduleForm")))
      calendar->SetOnShowSchedule(
          [this](TCalendarWidget*, TDateTime) { ShowChildForm(QStringLiteral("TScheduleForm")); });
  }
  // The stretch goes in after the calendar and before the widgets aligned to the bottom. The order
  // becomes calendar, stretch, cash register, card system, and the free space pushes the last two
  // down.
  static_cast<QVBoxLayout*>(shop->layout())->addStretch();
  if (QWidget* cash = AddWidget(QStringLiteral("キャッシュレジ"), shop, Qt::AlignBottom))
    cash->setFixedHeight(156);
  if (Context().LocalSetting() && ReadCardReaderSettings(*Context().LocalSetting()).Enabled) {
    if (QWidget* card = AddWidget(QStringLiteral("カードシステム"), shop, Qt::AlignBottom))
      card->setFixedHeight(120);
  }
  // The customer card is made when its tab is first shown: a card that is not visible lets
  // the customer messages pass, so until then it would show nothing, and the start spares
  // what making it costs (about 1 MB and a statement).
  QWidget* customer = sheet("TabCustomer", QStringLiteral("顧客"));
  // The page is the context of the connection, so the connection ends when a later InitWidgets
  // deletes the page. The empty layout marks a card not made yet: once AddWidget has put one in,
  // coming back to the tab makes no second one.
  connect(FPageWidgets, &QTabWidget::currentChanged, customer, Guarded([this, customer] {
            if (FPageWidgets->currentWidget() == customer && customer->layout()->count() == 0)
              AddWidget(QStringLiteral("顧客情報"), customer, {});
          }));
  // The cast gives null both when the manager has no such widget and when it is of another type.
  // The local log may be null as well: SetAttach then finds nothing to change and returns.
  if (auto* log = dynamic_cast<TLogViewerWidget*>(AddWidget(
          QStringLiteral("ログビューア"), sheet("TabSystem", QStringLiteral("システム")), {})))
    log->SetAttach(Context().LocalLog());
}

// Puts the manager's widget for this caption into a page and returns it, or null if there is none.
// Top alignment inserts at index 0, so a later widget would stand above an earlier one; bottom
// alignment appends; no alignment appends with a stretch of 1, so the widget takes the free
// height.
TCustomWidget* TMainForm::AddWidget(const QString& ACaption, QWidget* ASheet,
                                    Qt::Alignment AAlignment) {
  TCustomWidget* widget = GetWidgetManager().Add(ACaption);
  if (!widget) return nullptr;
  widget->setParent(ASheet);
  auto* sheetLayout = static_cast<QVBoxLayout*>(ASheet->layout());
  if (AAlignment & Qt::AlignTop)
    sheetLayout->insertWidget(0, widget);
  else if (AAlignment & Qt::AlignBottom)
    sheetLayout->addWidget(widget);
  else
    sheetLayout->addWidget(widget, 1);
  // Changing a widget's parent hides it, so it has to be shown again.
  widget->show();
  return widget;
}

void TMainForm::InitToolBar() {
  FButtonBack->setFixedSize(kToolButtonSize, kToolButtonSize);
  FButtonNavi->setFixedSize(kToolButtonSize, kToolButtonSize);
  FButtonSearch->setFixedSize(FEBoxSearch->sizeHint().height(), FEBoxSearch->sizeHint().height());
  FButtonPrint->setFixedHeight(kToolButtonSize);
  FButtonHelp->setFixedHeight(kToolButtonSize);
  FButtonWidgets->setFixedSize(kToolButtonSize, kToolButtonSize);
  SetActionIcon(FActionBack, QStringLiteral("arrow-left-c"), 24);
  // Comes after the sizes above, because the buttons are centred by their height: 45 / 2 - 36 / 2
  // = 22 - 18 puts a 36-pixel button at y = 4.
  LayoutTitleArea();
}

void TMainForm::LayoutTitleArea() {
  const int centre = kBarHeight / 2;
  FButtonNavi->move(8, centre - FButtonNavi->height() / 2);
  int left;
  // The title starts beside the navigation pane, else beside the menu button, else in that
  // button's place. A pane of 200 pixels gives 208; with the pane hidden, a 36-pixel button at x =
  // 8 gives 8 + 36 + 8 = 52; with both hidden it is 8. isHidden reports only what was hidden on
  // purpose, so the answer is right even before the window shows.
  if (!FPanelNaviBase->isHidden())
    left = FNaviWidth + 8;
  else if (!FButtonNavi->isHidden())
    left = FButtonNavi->x() + FButtonNavi->width() + 8;
  else
    left = FButtonNavi->x();
  FButtonBack->move(left, centre - FButtonBack->height() / 2);
  FImageActiveForm->move(FButtonBack->x() + FButtonBack->width() + 8,
                         centre - FImageActiveForm->height() / 2);
  FLabelActiveForm->adjustSize();
  FLabelActiveForm->move(FImageActiveForm->x() + FImageActiveForm->width() + 8,
                         centre - FLabelActiveForm->height() / 2);
  // The right part has to know its own width before it can be set against the bar's right edge.
  // Showing or hiding one of its buttons changes that width, so the layout must run again
  // afterwards.
  FPanelMainToolRight->adjustSize();
  FPanelMainToolRight->setGeometry(FPanelToolBar->width() - FPanelMainToolRight->width(), 0,
                                   FPanelMainToolRight->width(), kBarHeight);
}

void TMainForm::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  // The parts of the tool bar and the loading panel are in no layout, so they have to follow a
  // change of size by hand.
  LayoutTitleArea();
  if (FPanelLoading->isVisible()) FPanelLoading->setGeometry(FClientArea->rect());
}

// Loads can nest, as when a screen opens another one while it is being shown. The counter lets
// only the outermost call, from 0 to 1, put up the panel and the wait cursor and return true; each
// call needs its EndLoadForm.
bool TMainForm::BeginLoadForm() {
  if (FLoadDepth++ > 0) return false;
  FPanelLoading->setGeometry(FClientArea->rect());
  FPanelLoading->raise();
  FPanelLoading->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Paints at once: the event loop does not run while the screen loads, so an ordinary update
  // would come too late.
  FPanelLoading->repaint();
  return true;
}

void TMainForm::EndLoadForm() {
  // Going from 2 to 1 changes nothing on the screen; going from 1 to 0 takes the panel and the
  // cursor away. A call without a matching begin is ignored, so the counter stays at zero or above
  // and no foreign override cursor is removed.
  if (FLoadDepth == 0 || --FLoadDepth > 0) return;
  FPanelLoading->hide();
  QApplication::restoreOverrideCursor();
}

TBaseChildForm* TMainForm::ActiveChildForm() const {
  return dynamic_cast<TBaseChildForm*>(FStack->currentWidget());
}

// Finds a screen whatever the case of the name, since the keys are stored in lower case. Null
// means never opened, closed or already freed.
TBaseChildForm* TMainForm::ChildForm(const QString& AClassName) const {
  const auto found = FChildForms.find(AsciiLower(AClassName));
  return found == FChildForms.end() ? nullptr : found->second.data();
}

// Oldest first and with repeats: a screen shown twice is in the result twice, while freed ones are
// left out.
std::vector<TBaseChildForm*> TMainForm::History() const {
  std::vector<TBaseChildForm*> result;
  for (const QPointer<TBaseChildForm>& form : FHistories)
    if (form) result.push_back(form.data());
  return result;
}

// Screens stay alive behind the one shown, so without this their timers would go on running
// unseen. Activation starts the timer of the screen that shows next.
void TMainForm::StopAllTimers() {
  for (auto& [name, form] : FChildForms)
    if (form) form->StopTimer();
}

void TMainForm::ActivateScreen(TBaseChildForm* AForm) {
  // The stack's switch deactivates the screen left and activates AForm; the current
  // screen shown again is activated here, since its timer was stopped with the others.
  if (FStack->currentWidget() == AForm)
    AForm->FormActivate();
  else
    FStack->setCurrentWidget(AForm);
}

// Shows the screen of this class and returns it. ABefore runs once the screen is set up but before
// it is activated, so it can pass in what the screen should start with; AAfter runs when it is
// already the active one, just before its display is refreshed.
TBaseChildForm* TMainForm::ShowChildForm(const QString& AClassName, const TFormEvent& ABefore,
                                         const TFormEvent& AAfter) {
  BeginLoadForm();
  // Ends the load on every way out, including an exception while the screen is made or set up;
  // otherwise the panel and the wait cursor would stay.
  struct TLoadEnd {
    TMainForm& Form;
    ~TLoadEnd() { Form.EndLoadForm(); }
  } loadEnd{*this};
  StopAllTimers();
  const QString key = AsciiLower(AClassName);
  if (!ChildForm(AClassName)) {
    std::unique_ptr<TBaseChildForm> created = FRegistry->Create(AClassName);
    TBaseChildForm* form = created.get();
    // The class name is noted here: the screen's destructor can no longer tell its class.
    form->OnCloseForm = [this, key](TBaseChildForm* AClosed) { ChildFormClosed(key, AClosed); };
    form->OnUpdateMainForm = [this](TBaseChildForm*) { UpdateActiveChildInfo(); };
    form->SetContext(&Context());
    form->Initialize();
    // Ownership passes to the stack here. If a step before this throws, the unique_ptr frees the
    // screen and FChildForms never learns of it.
    FStack->addWidget(created.release());
    FChildForms[key] = form;
    // Set up before the caller's settings, which the set-up would otherwise undo: shown for
    // a moment at the size of the page, so that it is laid out as when it shows (nothing is
    // painted meanwhile), or set up directly while the window is not shown yet.
    form->setGeometry(FStack->rect());
    form->show();
    form->hide();
    if (!form->ControlsReady()) form->FormShow();
  }
  TBaseChildForm* form = FChildForms[key];
  if (ABefore) ABefore(form);
  // Each showing adds an entry, even for a screen already in the list: showing A, B and A again
  // leaves three entries, and Back leads to B and then to A. The entry must be in before
  // UpdateActiveChildInfo counts them.
  FHistories.emplace_back(form);
  ActivateScreen(form);
  if (AAfter) AAfter(form);
  form->RefreshDisplay();
  UpdateActiveChildInfo();
  return form;
}

TBaseChildForm* TMainForm::HistoryBack() {
  BeginLoadForm();
  struct TLoadEnd {
    TMainForm& Form;
    ~TLoadEnd() { Form.EndLoadForm(); }
  } loadEnd{*this};
  // The last entry is the screen now shown, so it goes first. From A, B, C this leaves B on top;
  // if B has been freed meanwhile, its null entry goes too and A shows. When nothing remains, the
  // result is null and the stack is left as it is.
  if (!FHistories.empty()) FHistories.pop_back();
  // Screens closed since they were shown are skipped.
  while (!FHistories.empty() && !FHistories.back()) FHistories.pop_back();
  if (FHistories.empty()) {
    UpdateActiveChildInfo();
    return nullptr;
  }
  // Done only after the early return above, so the current screen keeps its timer when there is
  // nothing to go back to.
  StopAllTimers();
  TBaseChildForm* form = FHistories.back();
  ActivateScreen(form);
  form->RefreshDisplay();
  UpdateActiveChildInfo();
  return form;
}

void TMainForm::ChildFormClosed(const QString& AClassName, TBaseChildForm* AForm) {
  if (FDestroying) return;
  const auto found = FChildForms.find(AClassName);
  // The pointer is compared as well as the name, so that a newer screen of the same class under
  // this key would not be dropped with the old one.
  if (found != FChildForms.end() && found->second == AForm) FChildForms.erase(found);
  // Its history entries go now: the pointers clear only once the screen is gone, and Back
  // must not count them meanwhile.
  std::erase_if(FHistories,
                [AForm](const QPointer<TBaseChildForm>& AEntry) { return AEntry == AForm; });
  // A screen closed in the background leaves the one on show alone; only the Back state may have
  // changed.
  if (FStack->currentWidget() != AForm) {
    UpdateActiveChildInfo();
    return;
  }
  // The active screen closed: the newest screen of the history that is still open
  // shows, else none.
  TBaseChildForm* next = nullptr;
  // Searches from the newest entry back. With A, B, C, B in the list and B closed, A and C are
  // left and C shows. It is the last entry already, so nothing is added to the history.
  for (auto it = FHistories.rbegin(); it != FHistories.rend() && !next; ++it)
    if (*it) next = it->data();
  FStack->setCurrentWidget(next ? static_cast<QWidget*>(next) : FEmptyScreen);
  UpdateActiveChildInfo();
}

void TMainForm::UpdateActiveChildInfo() {
  int live = 0;
  for (const QPointer<TBaseChildForm>& form : FHistories)
    if (form) ++live;
  // The screen on show counts as one, so Back needs at least one more that is still alive.
  FActionBack->setEnabled(live > 1);
  TBaseChildForm* form = ActiveChildForm();
  if (!form) {
    FImageActiveForm->clear();
    FLabelActiveForm->clear();
    FActionPrint->setEnabled(false);
    FActionDoPrint->setEnabled(false);
    FActionHelp->setEnabled(false);
    FActionPrintPreview->setVisible(false);
    FActionPrintSetting->setVisible(false);
    FActionMultiPrint->setVisible(false);
    FButtonPrint->setMenu(nullptr);
    LayoutTitleArea();
    return;
  }
  const TFormAbilities abilities = form->Abilities();
  // Printing and help stay in view and only turn grey for a screen without them, while the extra
  // print entries disappear from the menu.
  FActionPrint->setEnabled(abilities & faPrint);
  FActionDoPrint->setEnabled(abilities & faPrint);
  FActionHelp->setEnabled(abilities & faHelp);
  FActionPrintPreview->setVisible(abilities & faPrintPreview);
  FActionPrintSetting->setVisible(abilities & faPrintSetting);
  FActionMultiPrint->setVisible(abilities & faMultiPrint);
  // A split button only when the drop-down has something beyond printing itself.
  if (abilities & (faPrintPreview | faPrintSetting | faMultiPrint)) {
    FButtonPrint->setMenu(FPopupPrint);
    FButtonPrint->setPopupMode(QToolButton::MenuButtonPopup);
  } else {
    FButtonPrint->setMenu(nullptr);
    FButtonPrint->setPopupMode(QToolButton::DelayedPopup);
  }
  FLabelActiveForm->setText(form->windowTitle());
  // Stays empty for a screen without an image, and setting an empty pixmap then clears the icon of
  // the screen before.
  QPixmap image;
  if (!form->ImageName().isEmpty() && ResourceModule())
    ResourceModule()->AttachImage(form->ImageName(), 24, image);
  FImageActiveForm->setPixmap(image);
  // The new title and icon change the width of the label, which is placed by hand.
  LayoutTitleArea();
}

// Returns whether the pane is open afterwards. isHidden is used because isVisible would also be
// false for an open pane in a window not yet shown. The title is placed again because its left
// edge depends on the pane.
bool TMainForm::ToggleNavi() {
  FPanelNaviBase->setVisible(FPanelNaviBase->isHidden());
  LayoutTitleArea();
  return !FPanelNaviBase->isHidden();
}

bool TMainForm::ToggleWidgets() {
  FPanelWidgetBase->setVisible(FPanelWidgetBase->isHidden());
  const bool open = !FPanelWidgetBase->isHidden();
  SetActionIcon(FActionWidgets,
                open ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"), 24);
  // Keeps the icon's name readable on the action; it is set even when there is no resource module
  // and SetActionIcon does nothing.
  FActionWidgets->setProperty(
      "iconName", open ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"));
  return open;
}

void TMainForm::GoHome() {
  // The dashboard is home unless the time-card mode is on. In that mode the database is asked
  // about the administrator only if the context has one; without it the menu screen stays home.
  const bool timeCard = FApplicationMode.compare(TimeCardMode, Qt::CaseInsensitive) == 0;
  QString home = timeCard ? TimeCardMenuScreen : DashBoardScreen;
  // A salon's terminal clocks in; the menu is for the head office and the administrators.
  if (timeCard && Context().Database() && !Database().IsTimecardAdmin()) home = TimeCardListScreen;
  // Until the home screen exists in this build, Home leaves the current screen.
  if (FRegistry->IsRegistered(home)) ShowChildForm(home);
}

// True only when Home leads to a registered dashboard; in the time-card mode the answer is false,
// whichever of its screens would open.
bool TMainForm::HomeIsPage() const {
  return FApplicationMode.compare(TimeCardMode, Qt::CaseInsensitive) != 0 &&
         FRegistry->IsRegistered(DashBoardScreen);
}

QStringList TMainForm::CommandScreenNames() {
  return {DashBoardScreen, TimeCardMenuScreen, CallLogScreen, MailListScreen, TimeCardListScreen};
}

void TMainForm::ShowHelp() {
  TBaseChildForm* form = ActiveChildForm();
  if (!form) {
    // Reached when the current page is not a TBaseChildForm: the empty page gives no help, any
    // other page shows its object name.
    if (QWidget* current = FStack->currentWidget(); current && current != FEmptyScreen)
      ShowMessage(current->objectName());
    return;
  }
  // The ability is tested here too, because the disabled action holds back only calls that come
  // through it.
  if (form->Abilities() & faHelp) ShowMessage(QStringLiteral("HELP://") + form->HelpID());
}

void TMainForm::NotificationCommand(QWidget*, TNotification& ANotification) {
  // The screen a kind opens; a screen this build does not have yet gets the plain box.
  QString screen;
  if (ANotification.Kind() == nkCalled)
    screen = CallLogScreen;
  else if (ANotification.Kind() == nkMail)
    screen = MailListScreen;
  // Calls and mails end here if their screen is registered. An update notice leaves the name empty
  // and goes on to the question below; whatever is left over, including a call or mail without its
  // screen, reaches the message box at the end.
  if (!screen.isEmpty() && FRegistry->IsRegistered(screen)) {
    ShowChildForm(screen);
    return;
  }
  if (ANotification.Kind() == nkConfirmUpdate) {
    if (MessageDlg(ANotification.Message() + QStringLiteral("\r\n\r\n今すぐ更新しますか？"),
                   mtInformation, mbYes | mbNo) == mrYes) {
      // The update itself happens while the window closes.
      FRestartApplication = true;
      // close() runs the window's close handling before it returns, so the flag above has to be
      // set first.
      close();
    } else {
      // Declining keeps the program running and marks the notice as displayed.
      ANotification.SetStatus(nsDisplayed);
    }
    return;
  }
  ShowMessage(ANotification.Message() + QStringLiteral("\r\n") + ANotification.Command());
}

// An address set on the window wins over the stored one, which is read at each call. The result
// can be empty, so both callers test it before opening anything.
QString TMainForm::SupportUrl() const {
  return FSupportUrl.isEmpty()
             ? LocalSectionOf(Context().LocalSetting(), ReadSupportUrlSettings).SupportUrl
             : FSupportUrl;
}

void TMainForm::ReachDesk() {
  const QString tool = QDir(FProgramFolder).filePath(QStringLiteral("reachdesk"));
  // A program in the program folder comes first, then the support page, and with neither nothing
  // happens. isFile also turns down a folder that has this name.
  if (QFileInfo(tool).isFile()) {
    ProcessLauncher().StartProgram(tool, {});
    return;
  }
  if (!SupportUrl().isEmpty()) ProcessLauncher().OpenDocument(SupportUrl());
}

void TMainForm::ReachDeskChrome() {
  ProcessLauncher().OpenDocument(SupportSettingsOf(Context().LocalSetting()).ChromePage);
}

void TMainForm::ReachDeskTeamViewer() {
  // The support page at the end is the fallback for two cases: no path is stored, or the expanded
  // path is not a file. Once the program has been started, the return keeps the page from opening
  // as well.
  const TSupportSettings support = SupportSettingsOf(Context().LocalSetting());
  if (!support.TeamViewerPath.isEmpty()) {
    const QString path = ExpandSettingPath(support.TeamViewerPath, FProgramFolder);
    if (QFileInfo(path).isFile()) {
      // The quick-support module does not start while the full client runs.
      if (support.QuickSupportOnly) KillProcessByName(FullSupportClient);
      ProcessLauncher().StartProgram(path, {});
      return;
    }
  }
  if (!SupportUrl().isEmpty()) ProcessLauncher().OpenDocument(SupportUrl());
}

}  // namespace pelok
