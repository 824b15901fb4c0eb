#include "ui/shell/mainform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <vector>

#include "app/sysinfo.h"
#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "tests/support/eventwait.h"
#include "tests/support/uidoubles.h"
#include "tests/support/widgetinsight.h"
#include "tests/support/workstationplatform.h"
#include "ui/shell/naviform.h"
#include "ui/shell/notificationpanel.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

// Two screens; the class name tells them apart.
class TScreenA : public TBaseChildForm {
 public:
  TScreenA() {
    // The help test expects this object name in the help address, so renaming it changes that
    // result.
    setObjectName("ScreenA");
    SetTitle("画面A");
    // The two screens differ in their abilities on purpose: this one has help but no preview, the
    // other a preview but no help, so a switch between them must change the actions.
    SetAbilities(faHelp | faPrint | faAutoRefresh);
  }
};
class TScreenB : public TBaseChildForm {
 public:
  TScreenB() {
    SetTitle("画面B");
    SetAbilities(faPrint | faPrintPreview | faAutoRefresh);
  }
};

// A screen whose printing fails.
class TBrokenPrintScreen : public TBaseChildForm {
 public:
  TBrokenPrintScreen() { SetAbilities(faPrint); }
  // Throws from inside the print command, so the exception rises through the slot of a triggered
  // action.
  void PrintContents() override { throw EInOutError("プリンターに接続できません"); }
};

// Lets the deletion of closed screens happen.
void Settle() {
  QCoreApplication::processEvents();
  // processEvents does not carry out deleteLater requests made outside a running event loop, so
  // they are sent explicitly; the second pass then handles what the deletions set off.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRegistry.Register<TScreenA>("TScreenA");
    FRegistry.Register<TScreenB>("TScreenB");
    FModule = std::make_unique<TResourceModule>(QCoreApplication::applicationDirPath(),
                                                QCoreApplication::applicationDirPath());
    // The module is installed globally and icons are drawn from it, so it has to be in place
    // before the form exists.
    SetResourceModule(FModule.get());
    ASSERT_TRUE(FFolder.isValid());
    FSettings = std::make_unique<TLocalSetting>(FFolder.filePath("pelok.ini"));
    FForm = std::make_unique<TMainForm>(nullptr, &FRegistry);
    FContext.SetLocalSetting(FSettings.get());
    FForm->SetContext(&FContext);
    // Support tools are looked up below this folder, so a test can make one appear by creating a
    // file there.
    FForm->SetProgramFolder(FFolder.path());
  }
  void TearDown() override {
    // The form goes first, while the registry, context and settings it points to still exist. The
    // global widget manager, control height and resource module are reset after it so that they do
    // not leak into the next test.
    FForm.reset();
    ReleaseWidgetManager();
    // InitUI sets the program's standard control height from the search box.
    TUIUtils::SetStandardControlHeight(0);
    SetResourceModule(nullptr);
  }

  // InitUI leaves the window maximized when no state is stored, so the state is cleared before the
  // resize; otherwise the fixed size would not be what the layouts see.
  void Open() {
    FForm->InitUI();
    FForm->setWindowState(Qt::WindowNoState);
    FForm->resize(1200, 800);
    FForm->show();
  }
  std::vector<TBaseChildForm*> History() const { return FForm->History(); }

  TScreenRegistry FRegistry;
  std::unique_ptr<TResourceModule> FModule;
  QTemporaryDir FFolder;
  std::unique_ptr<TLocalSetting> FSettings;
  TUIContext FContext;
  // Declared last and therefore destroyed first, before the objects it holds plain pointers to.
  std::unique_ptr<TMainForm> FForm;
};

// The window's state, its panels' widths, the screen name's font and the notices follow the
// workstation's settings file, each with its default when nothing is stored or there is no
// file at all.
TEST_F(MainFormTest, TheStoredLookShapesTheWindow) {
  struct TCase {
    const char* Name;
    std::vector<std::array<const char*, 3>> Stored;  // section, key, value
    bool NoFile;
    Qt::WindowStates State;
    int NaviWidth, WidgetWidth, FontSize;
    bool Bold;
    int Interval;
    bool Notices;
  };
  // The cases share one settings file and nothing is removed between them, so the one that stores
  // values must stay last; placed earlier, it would change what "defaults" finds.
  const TCase cases[] = {
      {"defaults", {}, false, Qt::WindowMaximized, 200, 280, 12, false, 3000, true},
      {"no file", {}, true, Qt::WindowMaximized, 200, 280, 12, false, 3000, true},
      {"stored",
       {{"Last", "WindowState", "0"},
        {"Last", "NaviWidth", "240"},
        {"Last", "WidgetWidth", "320"},
        {"LabelActiveForm", "FontSize", "16"},
        {"LabelActiveForm", "Bold", "1"},
        {"Notification", "Interval", "500"},
        {"Notification", "Enabled", "0"}},
       false,
       Qt::WindowNoState,
       240,
       320,
       16,
       true,
       500,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // InitUI reads the settings while it builds the window, so each case gets a new form. The
    // context's setting is exchanged before the form is given that context.
    FForm = std::make_unique<TMainForm>(nullptr, &FRegistry);
    FContext.SetLocalSetting(c.NoFile ? nullptr : FSettings.get());
    FForm->SetContext(&FContext);
    FForm->SetProgramFolder(FFolder.path());
    // Written before InitUI, which reads the values; a later write would not show in the checks
    // below.
    for (const auto& [section, key, value] : c.Stored) FSettings->WriteString(section, key, value);
    FForm->InitUI();
    EXPECT_EQ(FForm->windowState(), c.State);
    EXPECT_EQ(FForm->findChild<QWidget*>("PanelNaviBase")->minimumWidth(), c.NaviWidth);
    EXPECT_EQ(FForm->findChild<QWidget*>("PanelWidgetBase")->minimumWidth(), c.WidgetWidth);
    const QFont font = FForm->findChild<QLabel*>("LabelActiveForm")->font();
    EXPECT_EQ(font.pointSize(), c.FontSize);
    EXPECT_EQ(font.bold(), c.Bold);
    auto* notices = FForm->findChild<TNotificationPanel*>("NotificationPanel");
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->Interval(), c.Interval);
    EXPECT_EQ(notices->Active(), c.Notices);
  }
}

TEST_F(MainFormTest, ShowingTwicePushesTwiceAndBackShowsTheSameScreenAgain) {
  Open();
  TBaseChildForm* a = FForm->ShowChildForm("TScreenA");
  EXPECT_FALSE(FForm->ActionBack()->isEnabled());
  // Showing an open screen again returns the same instance but still adds a history entry, so the
  // history reads a, a.
  EXPECT_EQ(FForm->ShowChildForm("TScreenA"), a);
  EXPECT_EQ(History(), std::vector<TBaseChildForm*>({a, a}));
  EXPECT_TRUE(FForm->ActionBack()->isEnabled());
  // Back removes one of the two entries and the other names the same screen. With one entry left
  // there is nowhere to go back to, so the action turns off.
  EXPECT_EQ(FForm->HistoryBack(), a);
  EXPECT_EQ(FForm->ActiveChildForm(), a);
  EXPECT_FALSE(FForm->ActionBack()->isEnabled());
  // By type, under the name it was registered with.
  EXPECT_EQ(FForm->ShowChildForm<TScreenA>(), a);
  // This name is not registered here. The error must leave before the loading panel is left
  // standing.
  EXPECT_THROW(FForm->ShowChildForm("TFrontForm"), EApplicationError);
  EXPECT_FALSE(FForm->PanelLoading()->isVisible());
}

TEST_F(MainFormTest, HistoryOfOneEmptiesAndTheScreenStays) {
  Open();
  TBaseChildForm* a = FForm->ShowChildForm("TScreenA");
  // The single entry is popped and null returned, but the screen is neither hidden nor closed.
  EXPECT_EQ(FForm->HistoryBack(), nullptr);
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(FForm->ActiveChildForm(), a);
  EXPECT_TRUE(a->isVisible());
  // Back on an empty history does nothing and returns null again.
  EXPECT_EQ(FForm->HistoryBack(), nullptr);
}

TEST_F(MainFormTest, ClosedScreenGetsANewInstanceAndBackSkipsIt) {
  Open();
  TBaseChildForm* a = FForm->ShowChildForm("TScreenA");
  // QPointer turns null when the object is deleted, which proves that the closed screen is really
  // gone and not just hidden.
  QPointer<TBaseChildForm> b = FForm->ShowChildForm("TScreenB");
  b->close();
  Settle();
  EXPECT_TRUE(b.isNull());
  EXPECT_EQ(FForm->ChildForm("TScreenB"), nullptr);
  // The active screen closed: the newest open screen of the history shows, and Back has
  // nowhere to go from there.
  EXPECT_EQ(FForm->ActiveChildForm(), a);
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(FForm->ActionBack()->isEnabled());

  TBaseChildForm* again = FForm->ShowChildForm("TScreenB");
  EXPECT_NE(again, nullptr);
  // Screens are found by name without regard to case.
  EXPECT_EQ(FForm->ChildForm("tscreenb"), again);
  // The closed screen's entry went with it: the history holds a and the new instance, with no
  // dangling pointer between them.
  EXPECT_EQ(History(), std::vector<TBaseChildForm*>({a, again}));
  EXPECT_EQ(FForm->HistoryBack(), a);

  // The last open screen closing leaves none.
  QPointer<TBaseChildForm> last = a;
  // The second screen is still open after Back, so this brings the same instance to the front and
  // closes it while active.
  FForm->ShowChildForm("TScreenB")->close();
  Settle();
  a->close();
  Settle();
  EXPECT_TRUE(last.isNull());
  EXPECT_EQ(FForm->ActiveChildForm(), nullptr);
  EXPECT_FALSE(FForm->ActionBack()->isEnabled());
  EXPECT_EQ(FForm->HistoryBack(), nullptr);
}

TEST_F(MainFormTest, OnlyTheActiveScreensTimerRunsAndTheSwitchDeliversActivation) {
  Open();
  TBaseChildForm* a = FForm->ShowChildForm("TScreenA");
  EXPECT_TRUE(a->Timer().isActive());
  TBaseChildForm* b = FForm->ShowChildForm("TScreenB");
  EXPECT_FALSE(a->Timer().isActive());
  EXPECT_FALSE(a->IsActive());
  EXPECT_TRUE(b->Timer().isActive());
  EXPECT_TRUE(b->IsActive());
  // Back has to hand over the timer and the active flag just as a forward switch does.
  FForm->HistoryBack();
  EXPECT_TRUE(a->Timer().isActive());
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(b->Timer().isActive());
  EXPECT_FALSE(b->IsActive());
}

TEST_F(MainFormTest, RaisingConstructorLeavesTheLoadingPanelHiddenAndTheCursorNormal) {
  Open();
  // The return type is spelled out because a body that only throws would be deduced as void. The
  // check inside proves that the wait cursor is already set while the screen is being constructed.
  FRegistry.Register("TBroken", []() -> std::unique_ptr<TBaseChildForm> {
    EXPECT_TRUE(QApplication::overrideCursor() != nullptr);
    throw EInOutError("設定を読めません");
  });
  FForm->ShowChildForm("TScreenA");
  EXPECT_THROW(FForm->ShowChildForm("TBroken"), EInOutError);
  EXPECT_FALSE(FForm->PanelLoading()->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(FForm->ChildForm("TBroken"), nullptr);
  // The failed screen was never pushed; the one entry is TScreenA.
  EXPECT_EQ(History().size(), 1u);
  // The next attempt tries again.
  EXPECT_THROW(FForm->ShowChildForm("TBroken"), EInOutError);
}

TEST_F(MainFormTest, AFailingCommandStopsInItsSlotAndTheActionsOtherReceiversRun) {
  FRegistry.Register<TBrokenPrintScreen>("TBrokenPrintScreen");
  Open();
  FForm->ShowChildForm("TBrokenPrintScreen");
  int heard = 0;
  // This receiver is connected after the window's own. An exception escaping the print slot would
  // keep it from being called, so a count of 1 shows that the slot caught it.
  QObject::connect(FForm->ActionPrint(), &QAction::triggered, [&heard] { ++heard; });
  test::TScriptedMessageBoxes boxes;
  boxes.Expect(mrOk);
  QTest::mouseClick(FForm->findChild<QToolButton*>("ButtonPrint"), Qt::LeftButton);
  Settle();
  EXPECT_EQ(heard, 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, "プリンターに接続できません");
}

TEST_F(MainFormTest, PrintButtonSplitsOnlyForTheExtraPrintCommands) {
  Open();
  auto* print = FForm->findChild<QToolButton*>("ButtonPrint");
  FForm->ShowChildForm("TScreenA");
  // TScreenA can print and nothing more, so the button stays plain; the preview ability of
  // TScreenB is what brings the menu.
  EXPECT_EQ(print->menu(), nullptr);
  EXPECT_TRUE(FForm->ActionPrint()->isEnabled());
  EXPECT_TRUE(FForm->ActionHelp()->isEnabled());
  EXPECT_FALSE(FForm->ActionPrintPreview()->isVisible());
  EXPECT_EQ(FForm->findChild<QLabel*>("LabelActiveForm")->text(), "画面A");
  FForm->ShowChildForm("TScreenB");
  EXPECT_NE(print->menu(), nullptr);
  EXPECT_EQ(print->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_TRUE(FForm->ActionPrintPreview()->isVisible());
  // Neither screen offers print settings, so that command stays hidden even while the menu is
  // there.
  EXPECT_FALSE(FForm->ActionPrintSetting()->isVisible());
  EXPECT_FALSE(FForm->ActionHelp()->isEnabled());
}

// A screen printed to "PDFファイル": the status bar says where the file was kept.
TEST_F(MainFormTest, AScreenPrintedToAPdfFileNamesTheKeptFileInTheStatusBar) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // Points the user data and temporary folders into the test's own directory, so the kept PDF can
  // be looked for at a known path.
  SetUserDataFolder(data.path());
  SetTemporaryFolder(data.filePath("temp"));
  TQtPrinters printers;
  TPrinters* previous = SetPrinters(&printers);
  // The PDF entry is the last in the printer list, hence the count minus one.
  printers.SetPrinterIndex(int(printers.PrinterNames().size()) - 1);
  test::TRecordingLauncher launcher;
  test::TScriptedModalRunner runner;
  // Answers the print dialog by clicking its OK button. The click settles the dialog, so the step
  // returns mrNone.
  runner.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TPelokPrintDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  Open();
  FForm->ShowChildForm("TScreenA");
  auto* status = FForm->findChild<QLabel*>("LabelStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "");
  QTest::mouseClick(FForm->findChild<QToolButton*>("ButtonPrint"), Qt::LeftButton);
  Settle();
  // The global pointer is put back before the local printers object goes out of scope, and the
  // held dialogs are dropped too. The object itself can still be asked for the file name below.
  SetPrinters(previous);
  DialogHolder().Clear();
  const QString kept = printers.LastPdfFileName();
  // The kept file lies in a 印刷 folder below the user data, and its name begins with the screen's
  // title.
  EXPECT_TRUE(kept.startsWith(data.filePath(QStringLiteral("印刷/画面A_"))));
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_EQ(status->text(), QStringLiteral("PDFファイルを保存しました：") + kept);
  // The recorder notes the call instead of starting a program; the one entry shows that the kept
  // file was also opened for the user.
  EXPECT_EQ(launcher.Calls, QStringList{"open " + kept});
}

TEST_F(MainFormTest, HelpShowsTheScreensHelpAddress) {
  Open();
  test::TScriptedMessageBoxes boxes;
  FForm->ActionHelp()->trigger();  // no screen: nothing
  FForm->ShowChildForm("TScreenA");
  boxes.Expect(mrOk);
  FForm->ActionHelp()->trigger();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The address is built from the screen's object name, not from its title 画面A or its registered
  // name TScreenA.
  EXPECT_EQ(boxes.Boxes()[0].Text, "HELP://ScreenA");
}

TEST_F(MainFormTest, TimeCardModeHidesBothPanesAndTheSearchAndShowsSupport) {
  // The mode is set before Open because InitUI arranges the window.
  FForm->SetApplicationMode("TIMECARD");
  Open();
  for (const char* name : {"PanelNaviBase", "PanelWidgetBase", "ButtonNavi", "ButtonWidgets",
                           "EBoxSearch", "ButtonSearch"})
    EXPECT_FALSE(FForm->findChild<QWidget*>(name)->isVisible()) << name;
  EXPECT_TRUE(FForm->findChild<QWidget*>("ButtonReachDesk")->isVisible());
  EXPECT_TRUE(FForm->findChild<QWidget*>("ButtonExit")->isVisible());
  EXPECT_TRUE(FForm->findChild<QWidget*>("ButtonHome")->isVisible());
}

TEST_F(MainFormTest, NormalModeShowsPanesTogglesThemAndKeepsSupportHidden) {
  Open();
  EXPECT_TRUE(FForm->findChild<QWidget*>("PanelNaviBase")->isVisible());
  EXPECT_TRUE(FForm->findChild<QWidget*>("PanelWidgetBase")->isVisible());
  EXPECT_FALSE(FForm->findChild<QWidget*>("ButtonReachDesk")->isVisible());
  // Each toggle returns the pane's new visibility, so the first call on a visible pane gives
  // false.
  EXPECT_FALSE(FForm->ToggleNavi());
  EXPECT_TRUE(FForm->ToggleNavi());
  EXPECT_FALSE(FForm->ToggleWidgets());
  // The action's icon name is held in a property and changes with the pane; this is its value
  // while the pane is hidden.
  EXPECT_EQ(FForm->ActionWidgets()->property("iconName").toString(), "chevron-left");
  EXPECT_TRUE(FForm->ToggleWidgets());
  EXPECT_EQ(FForm->PageWidgets()->count(), 3);
  EXPECT_EQ(FForm->PageWidgets()->tabText(0), "店舗");
}

// A screen with more tool bar buttons than fit beside the widget pane.
class TToolBarScreen : public TBaseChildForm {
 protected:
  void AddActions() override {
    for (int i = 0; i < 12; ++i) {
      QAction* action =
          AddAction(QString("Action%1").arg(i), QString("エクスポート%1").arg(i), [] {});
      // The icon is what remains of a button once the tool bar drops its caption, so each action
      // needs one.
      QIcon icon;
      ResourceModule()->AttachIcon("plus", 18, icon);
      action->setIcon(icon);
    }
  }
};

// Hiding the widget pane gives the screen room for every caption; showing it again narrows
// the screen, and its last buttons and the option button stay in sight. The window is shown
// at 1366x768 and its layouts settle after each step as in the running program (the chain
// pane -> screen width -> captions -> the screen's least width takes more than one pass).
TEST_F(MainFormTest, ToolBarFitsAgainWhenTheWidgetPaneComesBack) {
  FRegistry.Register<TToolBarScreen>("TToolBarScreen");
  Open();
  // Replaces the size that Open set, since the number of captions that fit depends on the window's
  // width.
  FForm->resize(1366, 768);
  // Positions are only meaningful once the window is really on screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  auto* form = dynamic_cast<TToolBarScreen*>(FForm->ShowChildForm("TToolBarScreen"));
  ASSERT_NE(form, nullptr);
  QWidget* pane = FForm->findChild<QWidget*>("PanelWidgetBase");
  QWidget* viewport = FForm->findChild<QScrollArea*>("ScreensArea")->viewport();
  // The number of buttons showing their captions.
  auto expectInSight = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    test::SettleEvents();
    if (pane->isVisible()) {
      EXPECT_LE(viewport->mapTo(FForm.get(), QPoint(viewport->width(), 0)).x(),
                pane->mapTo(FForm.get(), QPoint(0, 0)).x());
    }
    EXPECT_LE(form->width(), viewport->width());
    int captions = 0;
    for (QAction* action : form->actions()) {
      QToolButton* button = form->FindToolButton(action);
      EXPECT_TRUE(test::WhollyInside(*button, *viewport, *FForm))
          << action->objectName().toStdString();
      // The comparison adds 1 for a button that still shows its caption and 0 for one reduced to
      // its icon.
      captions += button->toolButtonStyle() != Qt::ToolButtonIconOnly;
    }
    EXPECT_TRUE(test::WhollyInside(*form->ButtonOption(), *viewport, *FForm));
    return captions;
  };
  const int opened = expectInSight("opened");
  EXPECT_FALSE(FForm->ToggleWidgets());
  // The room without the pane shows more captions than the room beside it.
  EXPECT_GT(expectInSight("pane hidden"), opened);
  EXPECT_TRUE(FForm->ToggleWidgets());
  // An equal count shows that the captions won while the pane was hidden are given up again, so
  // the screen does not keep the wider layout.
  EXPECT_EQ(expectInSight("pane shown again"), opened);
}

// A catalogue widget that is only its name.
template <const char* AName>
class TWidgetStub : public TCustomWidget {
 public:
  explicit TWidgetStub(QWidget* AOwner) : TCustomWidget(AOwner) { setObjectName(AName); }
};
// A string literal cannot be a template argument, so the name needs an array of its own with
// static storage.
constexpr char kCalendarStub[] = "Calendar";
using TCalendarStub = TWidgetStub<kCalendarStub>;

TEST_F(MainFormTest, UnknownWidgetCaptionLeavesItsPlaceEmpty) {
  // Registered before Open so that the caption is known when the pages are filled. The other two
  // pages have no registered widget and must stay without children instead of failing.
  RegisterWidget<TCalendarStub>("カレンダー");
  Open();
  QTabWidget* pages = FForm->PageWidgets();
  EXPECT_NE(pages->widget(0)->findChild<TCalendarStub*>("Calendar"), nullptr);
  EXPECT_TRUE(pages->widget(1)->findChildren<QWidget*>().isEmpty());
  EXPECT_TRUE(pages->widget(2)->findChildren<QWidget*>().isEmpty());
}

constexpr char kCardStub[] = "Card";

TEST_F(MainFormTest, CustomerCardIsMadeOnceWhenItsTabIsFirstShown) {
  RegisterWidget<TWidgetStub<kCardStub>>("顧客情報");
  Open();
  QTabWidget* pages = FForm->PageWidgets();
  // By name: the stub has no meta-object of its own, so a cast would match any widget.
  auto cards = [pages] { return pages->widget(1)->findChildren<QWidget*>("Card"); };
  EXPECT_TRUE(cards().isEmpty());
  // Visiting another tab must not create the card; the first visit to tab 1 does, and the second
  // visit must find that one and add no other.
  pages->setCurrentIndex(2);
  EXPECT_TRUE(cards().isEmpty());
  pages->setCurrentIndex(1);
  pages->setCurrentIndex(0);
  pages->setCurrentIndex(1);
  ASSERT_EQ(cards().size(), 1);
  EXPECT_TRUE(cards()[0]->isVisible());
}

TEST_F(MainFormTest, UpdateNoticeYesRequestsARestartAndClosesNoKeepsItDisplayed) {
  Open();
  test::TScriptedMessageBoxes boxes;
  TNotification notice;
  notice.SetKind(nkConfirmUpdate);
  notice.SetMessage("プログラムの更新が見つかりました。");
  notice.SetStatus(nsRead);
  // The answer No is queued first, so the same notice can be used again for Yes below. No must put
  // the status back from read to displayed, which keeps the notice on show.
  boxes.Expect(mrNo);
  FForm->NotificationCommand(nullptr, notice);
  EXPECT_EQ(notice.Status(), nsDisplayed);
  EXPECT_FALSE(FForm->RestartApplication());
  EXPECT_TRUE(FForm->isVisible());
  // The question is added to the notice's own message after a blank line.
  EXPECT_EQ(boxes.Boxes()[0].Text,
            "プログラムの更新が見つかりました。\r\n\r\n今すぐ更新しますか？");

  boxes.Expect(mrYes);
  FForm->NotificationCommand(nullptr, notice);
  EXPECT_TRUE(FForm->RestartApplication());
  // Yes sets the restart flag and closes the window; the caller reads the flag afterwards.
  EXPECT_FALSE(FForm->isVisible());
}

TEST_F(MainFormTest, NoticeWhoseScreenIsMissingGetsThePlainBox) {
  Open();
  test::TScriptedMessageBoxes boxes;
  TNotification mail;
  mail.SetKind(nkMail);
  mail.SetMessage("新着メール 2件");
  mail.SetCommand("MAILLIST");
  // No screen is registered for this command yet, so the notice falls back to a box with its
  // message and the raw command on two lines.
  boxes.Expect(mrOk);
  FForm->NotificationCommand(nullptr, mail);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, "新着メール 2件\r\nMAILLIST");

  // Registering a screen under the expected name is enough for the same notice to open it. No
  // further box is queued, and the count staying at one confirms that none was shown.
  FRegistry.Register<TScreenA>("TMailListForm");
  FForm->NotificationCommand(nullptr, mail);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(FForm->ChildForm("TMailListForm"), nullptr);
  EXPECT_EQ(FForm->ActiveChildForm(), FForm->ChildForm("TMailListForm"));
}

TEST_F(MainFormTest, OnlineSupportStartsTheToolBesideTheProgramElseOpensTheAddress) {
  test::TRecordingLauncher launcher;
  FSettings->WriteString("Application", "SupportUrl", "https://support.example.jp/");
  FForm->ReachDesk();
  // An empty file will do: the first call found no tool and opened the stored address, and from
  // now on the tool is found and started. The last call opens its fixed address although the tool
  // is there.
  QFile tool(FFolder.filePath("reachdesk"));
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  tool.close();
  FForm->ReachDesk();
  FForm->ReachDeskChrome();
  EXPECT_EQ(launcher.Calls, QStringList({"open https://support.example.jp/",
                                         "start " + FFolder.filePath("reachdesk") + " ",
                                         "open https://remotedesktop.google.com/support"}));
}

// The processes of the workstation: the full support client runs; what was ended is kept.
class TSupportClientPlatform : public test::TWorkstationPlatform {
 public:
  // Reports a made-up process list, so the test does not depend on what runs on the machine.
  // Process 4711 is the one that has to be ended.
  bool Processes(std::vector<TProcessData>& AList) const override {
    AList = {{1, QStringLiteral("/sbin/init")},
             {4711, QStringLiteral("/opt/teamviewer/TeamViewer")}};
    return true;
  }
  // Records the request and claims success without touching a real process.
  bool TerminateProcess(qint64 APID) const override {
    Ended.push_back(APID);
    return true;
  }
  // Mutable because the overridden TerminateProcess is const and still has to record.
  mutable std::vector<qint64> Ended;
};

// The quick-support module: the address while it is missing; once there, the running full
// client is ended first unless QuickSupportOnly is off. The start-failure screen's button
// runs the same command.
TEST_F(MainFormTest, SupportModuleEndsTheFullClientFirstWhenQuickSupportOnly) {
  test::TRecordingLauncher launcher;
  TSupportClientPlatform platform;
  // Declared after the platform it points to, so it is destroyed first.
  TSystemPlatformOverride use(&platform);
  FSettings->WriteString("Application", "SupportUrl", "https://support.example.jp/");
  // No default module on this platform: the address opens.
  FForm->ReachDeskTeamViewer();
  // The stored path is relative and uses backslashes; it has to resolve to tools/quicksupport
  // below the program folder, where the file is created further down.
  FSettings->WriteString("Support", "Module", ".\\tools\\quicksupport");
  FForm->ReachDeskTeamViewer();  // configured but missing
  // While the module is missing the address is opened and the running client is left alone.
  EXPECT_TRUE(platform.Ended.empty());
  ASSERT_TRUE(QDir(FFolder.path()).mkpath("tools"));
  QFile module(FFolder.filePath("tools/quicksupport"));
  ASSERT_TRUE(module.open(QIODevice::WriteOnly));
  module.close();
  FForm->ReachDeskTeamViewer();
  EXPECT_EQ(platform.Ended, std::vector<qint64>{4711});
  // With the setting off the module still starts, but no second termination is recorded. That
  // gives two opened addresses and two starts in all.
  FSettings->WriteBool("Support", "QuickSupportOnly", false);
  FForm->ReachDeskTeamViewer();
  EXPECT_EQ(platform.Ended, std::vector<qint64>{4711});
  const QString start = "start " + FFolder.filePath("tools/quicksupport") + " ";
  EXPECT_EQ(launcher.Calls, QStringList({"open https://support.example.jp/",
                                         "open https://support.example.jp/", start, start}));
}

// The window as a person sees it: a screen, the navigation and a notice. Under Xvfb with
// PELOK_SCREENSHOT_DIR set the picture is kept there.
TEST_F(MainFormTest, WindowPictureWithAScreenAndANotice) {
  FRegistry.Register("TFrontForm", [] {
    auto form = std::make_unique<TScreenA>();
    form->SetTitle("フロント");
    auto* text = new QLabel("本日の予約はありません", form->ClientArea());
    text->move(24, 24);
    // The explicit conversion makes the lambda return a pointer to the base class, as the
    // registry's factories do.
    return std::unique_ptr<TBaseChildForm>(std::move(form));
  });
  Open();
  FForm->ShowChildForm("TFrontForm",
                       [](TBaseChildForm* AForm) { AForm->SetImageName("android-desktop"); });
  auto notice = std::make_unique<TNotification>();
  notice->SetID(7);
  notice->SetKind(nkMail);
  notice->SetMessage("新着メール 2件");
  // The list takes over ownership of the notice. The panel's icons are brought up to date by the
  // call that follows.
  FForm->NotificationPanel()->Notifications().Add(std::move(notice));
  FForm->NotificationPanel()->UpdateNotifications();
  // Gives layout and painting a moment before the picture is taken.
  QTest::qWait(50);
  const QPixmap picture = FForm->grab();
  EXPECT_EQ(picture.size(), FForm->size());
  EXPECT_EQ(FForm->NotificationPanel()->Icons().size(), 1);
  EXPECT_TRUE(FForm->NaviForm()->isVisible());
  const QString dir = qEnvironmentVariable("PELOK_SCREENSHOT_DIR");
  // Saving is optional: without the variable the size, icon and navigation checks still run and no
  // file is written.
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(dir + "/mainform.png"));
  }
}

}  // namespace
}  // namespace pelok
