/*
 * Tests the base class of the screens through small subclasses: one notes the slots the base
 * calls, others add actions from tables or fail on purpose. Initialize comes first in a screen's
 * life, collecting the actions and making their tool buttons; FormShow then sets up the controls,
 * and activation starts the refresh timer. The tests follow that path and go on to tool bar
 * layout, option panel, message bar, closing and printing. The fixture installs a global resource
 * module for the icons and takes it away again, and the printing fixture adds a PDF printer and
 * scripted dialogs.
 */
#include "ui/toolkit/basechildform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "lib/errors.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {
namespace {

// A screen that notes the slots the base calls, in order.
class TRecordingForm : public TBaseChildForm {
 public:
  // Filled in the order of the calls. Tests clear it between phases to look at one phase alone.
  QStringList Calls;
  bool FailAfterInitControls = false;
  // Index of the page that ends the print job, counted from 0: a value of 2 prints three pages.
  int LastPage = 0;
  bool FailPage = false;
  // Object name of the action this screen turns down; it must be set before Initialize, which is
  // when AllowAction is asked.
  QString Refused;

 public:
  // Notes the call and still runs the base version, so the real arrangement can be tested through
  // this class.
  void ArrangeOptions() override {
    Calls << "ArrangeOptions";
    TBaseChildForm::ArrangeOptions();
  }

 protected:
  void AddActions() override { Calls << "AddActions"; }
  bool AllowAction(QAction* AAction) override {
    Calls << "AllowAction " + AAction->objectName();
    // The base is asked only about actions that are not refused here, so both have to agree.
    return AAction->objectName() != Refused && TBaseChildForm::AllowAction(AAction);
  }
  void InitControls() override {
    Calls << "InitControls";
    TBaseChildForm::InitControls();
  }
  void AfterInitControls() override {
    Calls << "AfterInitControls";
    // Thrown after the note, so Calls shows that the slot was reached.
    if (FailAfterInitControls) throw EInOutError(QStringLiteral("設定を読めません"));
  }
  void ApplyAccessControl() override { Calls << "ApplyAccessControl"; }
  void TimerRefresh() override { Calls << "TimerRefresh"; }
  // Returning true ends the job. The failure comes before anything is drawn, so it leaves the base
  // with a begun page.
  bool PrintPage(QPainter& APainter, int APageIndex) override {
    Calls << "PrintPage " + QString::number(APageIndex);
    if (FailPage) throw EInOutError(QStringLiteral("描画できません"));
    APainter.drawRect(FPrintRectCopy());
    return APageIndex == LastPage;
  }
  void BeginPrint(const QSize&) override { Calls << "BeginPrint"; }
  void EndPrint(const QSize&) override { Calls << "EndPrint"; }
  void AfterPrint() override { Calls << "AfterPrint"; }

 private:
  QRect FPrintRectCopy() const { return PrintRect(); }
};

// A screen with one tool bar action whose handler fails.
class TFailingActionForm : public TBaseChildForm {
 public:
  // Null until Initialize has called AddActions.
  QAction* Save = nullptr;

 protected:
  void AddActions() override {
    Save = AddAction(QStringLiteral("ActionSave"), QStringLiteral("保存"),
                     [] { throw EApplicationError(QStringLiteral("保存できません")); });
  }
};

// A screen whose actions come from a table.
class TActionTableForm : public TBaseChildForm {
 public:
  // The table takes the addresses of these pointers and fills them, so they are null before
  // Initialize.
  QAction* Add = nullptr;
  QAction* Mail = nullptr;
  QAction* Plain = nullptr;
  QStringList Ran;

 protected:
  void AddActions() override {
    // A row gives member, object name, caption and handler, then optionally tool tip, icon name
    // and icon size. The three rows differ in how much they leave out: the first has no size, the
    // second no tool tip, the third none of the three.
    AddActionTable({
        {&Add, QStringLiteral("ActionAdd"), QStringLiteral("追加"), [this] { Ran << "Add"; },
         QStringLiteral("新しい行を追加します"), QStringLiteral("plus")},
        {&Mail, QStringLiteral("ActionMail"), QStringLiteral("メール"), [this] { Ran << "Mail"; },
         QString(), QStringLiteral("android-mail"), 24},
        {&Plain, QStringLiteral("ActionPlain"), QStringLiteral("その他"),
         [this] { Ran << "Plain"; }},
    });
  }
};

// A list screen: its add, edit and delete rows, then one of its own.
class TEditListForm : public TBaseChildForm {
 public:
  QAction* Add = nullptr;
  QAction* Edit = nullptr;
  QAction* Del = nullptr;
  QAction* Order = nullptr;
  QStringList Ran;

 protected:
  void AddActions() override {
    // EditActionRows supplies the names and icons of the three usual rows and their captions; the
    // last argument replaces the caption of the add row. The rows in the second list follow after
    // them.
    AddActionTable(EditActionRows({&Add, [this] { Ran << "Add"; }, QStringLiteral("作ります")},
                                  {&Edit, [this] { Ran << "Edit"; }},
                                  {&Del, [this] { Ran << "Del"; }}, QStringLiteral("新規作成")),
                   {{&Order, QStringLiteral("ActionOrder"), QStringLiteral("並び替え"),
                     [this] { Ran << "Order"; }}});
  }
};

// Adds an action from outside, as the class's own AddActions would from within. The tests call it
// before Initialize, so the action is among those considered for the tool bar. The form is its
// parent and frees it.
QAction* AddAction(QWidget& AForm, const QString& AName, bool AVisible = true) {
  auto* action = new QAction(AName, &AForm);
  action->setObjectName(AName);
  action->setVisible(AVisible);
  AForm.addAction(action);
  return action;
}

// Installs the icons for one test and clears the global dialog holder and exception router after
// it, so that no test sees another's state.
class BaseChildFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The icons the build painted beside the test program.
    FModule = std::make_unique<TResourceModule>(QCoreApplication::applicationDirPath(),
                                                QCoreApplication::applicationDirPath());
    // Only a plain pointer is handed over; FModule stays the owner and has to outlive the use.
    SetResourceModule(FModule.get());
  }
  // Pending events run first, while the router and the icons are still in place. The global
  // pointer is reset last, before the fixture's destructor frees the module.
  void TearDown() override {
    QApplication::processEvents();
    DialogHolder().Clear();
    ExceptionRouter().Reset();
    SetResourceModule(nullptr);
  }
  std::unique_ptr<TResourceModule> FModule;
};

// An exception must not leave the handler, or it would cut off the other listeners of the same
// signal. It is shown as a message instead, and the listener still hears the click once.
TEST_F(BaseChildFormTest, AFailingActionStopsInItsSlot) {
  test::TScriptedMessageBoxes boxes;
  TFailingActionForm form;
  form.Initialize();
  // The main window listens to the same action (to refresh its tool bar, say).
  int heard = 0;
  // Connected after Initialize, so Qt calls it after the screen's own handler, the one that
  // throws.
  QObject::connect(form.Save, &QAction::triggered, [&heard] { ++heard; });
  form.show();
  boxes.Expect(mrOk);
  QTest::mouseClick(form.FindToolButton(form.Save), Qt::LeftButton);
  // Gives events posted by the click several rounds to be handled before the results are read.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(heard, 1);
  ASSERT_EQ(boxes.Boxes().size(), size_t(1));
  EXPECT_EQ(boxes.Boxes()[0].Text, "保存できません");
}

// The rows must reach the right pointers and keep the table's order in actions(), which a swapped
// member or name would break.
TEST_F(BaseChildFormTest, AnActionTableLandsEachRowInItsMemberInOrder) {
  TActionTableForm form;
  form.Initialize();
  ASSERT_TRUE(form.Add && form.Mail && form.Plain);
  EXPECT_EQ(form.actions(), QList<QAction*>({form.Add, form.Mail, form.Plain}));
  const struct {
    QAction* Action;
    const char* Name;
    const char* Caption;
    const char* ToolTip;  // without one, the caption
    bool Icon;
  } rows[] = {{form.Add, "ActionAdd", "追加", "新しい行を追加します", true},
              {form.Mail, "ActionMail", "メール", "メール", true},
              {form.Plain, "ActionPlain", "その他", "その他", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Action->objectName(), row.Name);
    EXPECT_EQ(row.Action->text(), QString::fromUtf8(row.Caption));
    EXPECT_EQ(row.Action->toolTip(), QString::fromUtf8(row.ToolTip));
    EXPECT_EQ(!row.Action->icon().isNull(), row.Icon);
  }
  // The row asked for an icon of size 24, so a picture must come out at that size.
  EXPECT_FALSE(form.Mail->icon().pixmap(24, 24).isNull());
  // Each row's handler is its own.
  form.Mail->trigger();
  form.Plain->trigger();
  // Add is missing because it was not triggered: no handler ran for another row's action.
  EXPECT_EQ(form.Ran, QStringList({"Mail", "Plain"}));
}

// Add takes its caption from the argument and its tool tip from the row. Edit and delete give
// neither, so they get the usual captions, which then serve as tool tips as well.
TEST_F(BaseChildFormTest, AListScreensEditRowsComeFirstWithTheirNamesCaptionsAndIcons) {
  TEditListForm form;
  form.Initialize();
  ASSERT_TRUE(form.Add && form.Edit && form.Del && form.Order);
  EXPECT_EQ(form.actions(), QList<QAction*>({form.Add, form.Edit, form.Del, form.Order}));
  const struct {
    QAction* Action;
    const char* Name;
    const char* Caption;
    const char* ToolTip;
  } rows[] = {{form.Add, "ActionAdd", "新規作成", "作ります"},
              {form.Edit, "ActionEdit", "編集", "編集"},
              {form.Del, "ActionDel", "削除", "削除"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Action->objectName(), row.Name);
    EXPECT_EQ(row.Action->text(), QString::fromUtf8(row.Caption));
    EXPECT_EQ(row.Action->toolTip(), QString::fromUtf8(row.ToolTip));
    EXPECT_FALSE(row.Action->icon().isNull());
  }
  // Triggered in the order of actions(), so Ran checks order and handlers at once.
  for (QAction* action : form.actions()) action->trigger();
  EXPECT_EQ(form.Ran, QStringList({"Add", "Edit", "Del", "Order"}));
}

// Follows one screen through Initialize, FormShow and RefreshDisplay, and then through a set-up
// that fails.
TEST_F(BaseChildFormTest, CreationAndShowingCallTheSlotsInOrder) {
  TRecordingForm form;
  form.setObjectName("TFrontForm");
  AddAction(form, "ActionAdd");
  AddAction(form, "ActionEdit");
  form.Initialize();
  // The second call must do nothing; otherwise the slots would stand in Calls twice.
  form.Initialize();
  EXPECT_EQ(form.Calls,
            QStringList({"AddActions", "AllowAction ActionAdd", "AllowAction ActionEdit"}));
  EXPECT_EQ(form.HelpID(), "TFrontForm");
  EXPECT_EQ(form.Abilities(), faOption | faHelp | faPrint);
  // In milliseconds, so a minute between refreshes by default.
  EXPECT_EQ(form.TimerInterval(), 60000);
  EXPECT_TRUE(form.FirstTime());

  form.Calls.clear();
  form.FormShow();
  EXPECT_EQ(form.Calls, QStringList({"InitControls", "AfterInitControls", "ApplyAccessControl",
                                     "ArrangeOptions"}));
  // The flag covers the set-up phase alone and must be down again once FormShow returns.
  EXPECT_FALSE(form.InInitControls());
  EXPECT_TRUE(form.PanelMessage()->isHidden());

  form.SetTitle("フロント");
  form.RefreshDisplay();
  EXPECT_EQ(form.windowTitle(), "フロント");
  EXPECT_EQ(form.ShowCount(), 1);
  EXPECT_FALSE(form.FirstTime());

  // A failing set-up slot reaches the caller and still clears the flag.
  form.FailAfterInitControls = true;
  form.Calls.clear();
  EXPECT_THROW(form.FormShow(), EInOutError);
  EXPECT_FALSE(form.InInitControls());
  // The exception ends the sequence: ApplyAccessControl and ArrangeOptions are not reached.
  EXPECT_EQ(form.Calls, QStringList({"InitControls", "AfterInitControls"}));
}

TEST_F(BaseChildFormTest, HelpIDIsTheComponentName) {
  // A screen without a name of its own is named after its class, without the "T".
  TRecordingForm unnamed;
  unnamed.Initialize();
  // TRecordingForm has no Q_OBJECT, so Qt's meta object would report the base class; the name has
  // to come from the actual C++ type.
  EXPECT_EQ(unnamed.ClassName(), "TRecordingForm");
  EXPECT_EQ(unnamed.HelpID(), "RecordingForm");
  EXPECT_EQ(unnamed.objectName(), "RecordingForm");

  TRecordingForm named;
  // A name given before Initialize is kept as it is.
  named.setObjectName("CustomerListForm");
  named.Initialize();
  EXPECT_EQ(named.HelpID(), "CustomerListForm");
}

// The time of a refresh and the time in the log must both come from the program's clock, not from
// the system's.
TEST_F(BaseChildFormTest, RefreshTakesTheProgramClock) {
  const TDateTime now = EncodeDateTime(2026, 4, 1, 9, 30, 15, 0);
  // Holds the clock still, which allows an exact comparison instead of a tolerance.
  test::TPinnedClock clock(now);
  test::TRecordingLog log;
  ExceptionRouter().SetLocalLog(&log);
  // A plain TBaseChildForm keeps the base's TimerRefresh, which TRecordingForm replaces with a
  // note.
  TBaseChildForm form;
  form.Initialize();
  form.RefreshDisplay();
  EXPECT_EQ(form.RefreshTime(), now);
  form.SetTitle("顧客一覧");
  // Without this ability activation would not start the timer.
  form.SetAbilities(form.Abilities() | faAutoRefresh);
  form.SetTimerInterval(1);
  form.FormActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log.Entries.size() > 1; }, 2000));
  // The router holds just a pointer to the log, a local of this test, so it is detached before the
  // log goes out of scope.
  ExceptionRouter().SetLocalLog(nullptr);
  form.DoDeActivate();
  EXPECT_TRUE(log.Entries.contains(QStringLiteral("8|タイマ処理:09:30:15")))
      << log.Entries.join("\n").toStdString();
}

TEST_F(BaseChildFormTest, ToolBarFollowsActionsAndAbilities) {
  TRecordingForm form;
  form.Refused = "ActionRefused";
  QAction* add = AddAction(form, "ActionAdd");
  QAction* hidden = AddAction(form, "ActionHidden", false);
  QAction* refused = AddAction(form, "ActionRefused");
  form.Initialize();
  ASSERT_NE(form.FindToolButton(add), nullptr);
  // An action that is invisible at Initialize gets no button at all, while one hidden later keeps
  // its button, which is then hidden, as seen further down.
  EXPECT_EQ(form.FindToolButton(hidden), nullptr);
  EXPECT_EQ(form.FindToolButton(refused), nullptr);
  EXPECT_EQ(form.FindToolButton(add)->height(), 36);
  // The action was created without an icon, so the base has supplied this one.
  EXPECT_FALSE(add->icon().isNull());
  EXPECT_FALSE(form.PanelToolbarBase()->isHidden());
  // The tool bar's height, its top margin and twice its bottom one; the option button
  // sits at the top margin, 4 from the left of its panel.
  EXPECT_EQ(form.PanelToolbarBase()->height(), 36 + 4 + 2 * 4);
  EXPECT_EQ(form.ButtonOption()->pos(), QPoint(4, 4));
  EXPECT_EQ(form.ButtonOption()->height(), 36);

  // No option and no visible button: the whole area goes.
  form.SetAbilities(faPrint);
  EXPECT_TRUE(form.ButtonOption()->isHidden());
  // The option button is gone but the add button is still visible, which is enough to keep the
  // area.
  EXPECT_FALSE(form.PanelToolbarBase()->isHidden());
  add->setVisible(false);
  // Called by hand after the change, so that buttons and area follow the action's new visibility.
  form.UpdateToolBar();
  EXPECT_TRUE(form.FindToolButton(add)->isHidden());
  EXPECT_TRUE(form.PanelToolbarBase()->isHidden());
  // The option button alone brings the area back, although no tool button is visible.
  form.SetAbilities(faPrint | faOption);
  EXPECT_FALSE(form.PanelToolbarBase()->isHidden());
}

// In a narrower screen the room around the captions shrinks first, for every button in
// step; where even the bare captions do not fit, the widest buttons with an icon show it
// alone, until the rest fit. Widths and captions come back when there is room again.
TEST_F(BaseChildFormTest, ToolButtonsNarrowThenShowTheirIconAloneWhereCaptionsDoNotFit) {
  // Inside the main window a screen is a child, given the width there is.
  QWidget window;
  // Parented to the window, which frees it; a second delete would be wrong.
  auto* owned = new TRecordingForm;
  owned->setParent(&window);
  TRecordingForm& form = *owned;
  QAction* add = AddAction(form, "ActionAdd");
  QAction* edit = AddAction(form, "ActionEdit");
  QAction* del = AddAction(form, "ActionDel");
  QAction* plain = AddAction(form, "ActionPlain");
  // A long caption makes this the widest button, so it is the first to lose its text.
  add->setText("売上メール送信");
  const std::vector<QAction*> actions{add, edit, del, plain};
  form.Initialize();
  window.resize(1600, 700);
  window.show();
  QToolButton* mail = form.FindToolButton(add);
  ASSERT_NE(mail, nullptr);
  // The buttons and the gaps after them.
  auto needed = [&] {
    int total = 0;
    // The gaps are labels whose buddy is the button before them. Other labels have no tool button
    // as buddy and are passed over.
    for (QLabel* gap : form.findChildren<QLabel*>())
      if (QToolButton* button = qobject_cast<QToolButton*>(gap->buddy()))
        total += button->width() + gap->width();
    return total;
  };
  auto bare = [&] {
    int total = 0;
    // Each caption at its own size, with the narrowest gap after it.
    for (QAction* action : actions) total += form.FindToolButton(action)->sizeHint().width() + 2;
    return total;
  };
  auto fitInto = [&](int ARoom) {
    // The option panel and 4 more are added to the width, so that ARoom is what remains for the
    // buttons and their gaps.
    form.resize(ARoom + form.ButtonOption()->parentWidget()->width() + 4, 600);
  };
  form.resize(1400, 600);
  // The widths with plenty of room, kept to check that they come back at the end.
  std::vector<int> given;
  for (QAction* action : actions) {
    QToolButton* button = form.FindToolButton(action);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    given.push_back(button->width());
  }
  const int full = needed();
  const int tight = bare();
  // Guards the middle case: without a difference between the two sums there would be no width at
  // which buttons shrink and keep their captions. With 500 and 400, for example, the test uses
  // 450.
  ASSERT_LT(tight, full);

  // Between the bare captions and the given widths: every caption stays, each narrower.
  const int between = (full + tight) / 2;
  fitInto(between);
  EXPECT_LE(needed(), between);
  for (size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(actions[i]->objectName().toStdString());
    QToolButton* button = form.FindToolButton(actions[i]);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Strictly narrower for each button: the shrinking is shared, not taken from one of them.
    EXPECT_LT(button->width(), given[i]);
    // The lower limit, the button's own size hint, below which the caption would be cut.
    EXPECT_GE(button->width(), button->sizeHint().width());
  }

  // Below the bare captions: the widest with an icon shows it alone.
  const int room = tight - mail->sizeHint().width() / 2;
  // Half of the widest button's own width is missing, so taking away the space around captions
  // cannot be enough and a caption has to go.
  fitInto(room);
  EXPECT_EQ(mail->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // As wide as the tool bar buttons are high, so a button with its icon alone is square.
  EXPECT_EQ(mail->width(), 36);
  EXPECT_LE(needed(), room);
  // A button without an icon keeps its caption.
  EXPECT_EQ(form.FindToolButton(plain)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

  // The earlier narrowing must leave no trace, neither in the style nor in the widths.
  form.resize(1400, 600);
  for (size_t i = 0; i < actions.size(); ++i) {
    EXPECT_EQ(form.FindToolButton(actions[i])->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(form.FindToolButton(actions[i])->width(), given[i]);
  }
}

// The icon name shows the state: down while the panel is closed, up while it is open. A click and
// a direct ToggleOption must lead to the same changes.
TEST_F(BaseChildFormTest, OptionPanelOpensAndClosesInTurn) {
  TRecordingForm form;
  form.Initialize();
  EXPECT_FALSE(form.OptionPanelOpen());
  EXPECT_EQ(form.ButtonOption()->property("iconName"), "chevron-down");
  QTest::mouseClick(form.ButtonOption(), Qt::LeftButton);
  EXPECT_TRUE(form.OptionPanelOpen());
  EXPECT_FALSE(form.OptionModified());
  EXPECT_EQ(form.ButtonOption()->property("iconName"), "chevron-up");
  EXPECT_TRUE(form.ToggleOption());
  EXPECT_FALSE(form.OptionPanelOpen());
  // Opening did not set this; it is set once the panel has been closed again.
  EXPECT_TRUE(form.OptionModified());
  EXPECT_EQ(form.ButtonOption()->property("iconName"), "chevron-down");
}

TEST_F(BaseChildFormTest, MessageBarColoursByKind) {
  TRecordingForm form;
  form.Initialize();
  form.FormShow();
  // Reads the palette when it is called, so the same lambda serves after each message.
  auto colour = [&] { return form.LabelMessage()->palette().color(QPalette::WindowText); };
  form.WarningMessage("在庫が足りません");
  EXPECT_FALSE(form.PanelMessage()->isHidden());
  EXPECT_EQ(colour(), QColor(254, 125, 48));
  form.SuccessMessage("保存しました");
  EXPECT_EQ(colour(), QColor(0, 187, 0));
  form.DangerMessage("失敗しました");
  EXPECT_EQ(colour(), QColor(255, 104, 104));
  form.InfoMessage("お知らせ");
  EXPECT_EQ(colour(), QColor(78, 108, 254));
  form.SetMessage("その他", FModule->ImageIndex("plus", 18));
  // A message with an icon outside the four kinds falls back to the screen's ordinary text colour.
  EXPECT_EQ(colour(), form.palette().color(QPalette::WindowText));
  form.SetMessage(QString(), 0);
  EXPECT_TRUE(form.PanelMessage()->isHidden());
}

// Controls fill columns from top to bottom, two to a column, in the order they were created. Each
// row is 40 high, starting at 18 and 58, and a control is centred in its row: a button 30 high
// lands at 23 or 63, a combo box 24 high at 26 or 66.
TEST_F(BaseChildFormTest, ArrangeOptionsInColumnsOfTwoRows) {
  TRecordingForm form;
  form.Initialize();
  auto* staff = new QPushButton("担当者", form.GroupOption());
  staff->setObjectName("ButtonStaff");
  staff->setGeometry(0, 0, 120, 30);
  auto* tax = new QComboBox(form.GroupOption());
  tax->setObjectName("ComboTaxType");
  tax->setGeometry(0, 0, 100, 24);
  auto* narrow = new QComboBox(form.GroupOption());
  narrow->setGeometry(0, 0, 60, 24);
  auto* wide = new QPushButton("集計", form.GroupOption());
  wide->setGeometry(0, 0, 150, 30);
  auto* third = new QPushButton("印刷", form.GroupOption());
  third->setGeometry(0, 0, 80, 30);
  auto* hidden = new QPushButton("隠し", form.GroupOption());
  hidden->setGeometry(0, 0, 80, 30);
  // Hidden before arranging, so it takes no place in a column and is not moved.
  hidden->hide();
  form.ArrangeOptions();

  // Staff and tax share the first column; the next starts after the staff button.
  EXPECT_EQ(staff->pos(), QPoint(16, 23));
  // Widened from 100 to 120, the width of the button above it.
  EXPECT_EQ(tax->geometry(), QRect(16, 18 + 8 + 40, 120, 24));
  // The second column starts at 16 + 120 + 16 = 152. This box grows from 60 to 100, not to the 150
  // of the button below it.
  EXPECT_EQ(narrow->geometry(), QRect(152, 26, 100, 24));
  EXPECT_EQ(wide->pos(), QPoint(152, 63));
  // The wider control decides where the next column starts: 152 + 150 + 16 = 318.
  EXPECT_EQ(third->pos(), QPoint(152 + 150 + 16, 23));
  EXPECT_EQ(hidden->pos(), QPoint(0, 0));
}

// Being active and having the ability are both needed. The first activation lacks the ability, so
// the screen is active while its timer stands still.
TEST_F(BaseChildFormTest, TimerRunsOnlyWhileActiveWithAutoRefresh) {
  TRecordingForm form;
  form.Initialize();
  QStringList deactivated;
  form.OnDeActivate = [&](TBaseChildForm*) { deactivated << "off"; };
  form.FormActivate();
  EXPECT_TRUE(form.IsActive());
  EXPECT_FALSE(form.Timer().isActive());

  form.SetAbilities(form.Abilities() | faAutoRefresh);
  form.SetTimerInterval(10);
  // Activated again so that the new ability and interval take effect.
  form.FormActivate();
  EXPECT_TRUE(form.Timer().isActive());
  EXPECT_EQ(form.Timer().interval(), 10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Calls.contains("TimerRefresh"); }, 2000));

  form.DoDeActivate();
  EXPECT_FALSE(form.IsActive());
  EXPECT_EQ(deactivated, QStringList({"off"}));
}

// No test code calls FormActivate here: the events a page gets from its stack must do it, for
// showing, switching and closing alike.
TEST_F(BaseChildFormTest, TheStackDeliversActivationAndDeactivation) {
  QStackedWidget stack;
  QStringList events;
  auto makeForm = [&](const QString& ATitle) {
    auto* form = new TRecordingForm;
    form->Initialize();
    form->SetTitle(ATitle);
    form->SetAbilities(form->Abilities() | faAutoRefresh);
    // Notes the title, so the order of the events and the page they came from can be told apart.
    form->OnDeActivate = [&events](TBaseChildForm* AForm) { events << AForm->Title() + " off"; };
    return form;
  };
  TRecordingForm* front = makeForm("フロント");
  TRecordingForm* list = makeForm("伝票一覧");
  // The stack becomes the parent and frees the pages it still has at the end.
  stack.addWidget(front);
  stack.addWidget(list);
  stack.show();
  // The first page of a stack is its current one.
  EXPECT_TRUE(front->IsActive());
  EXPECT_TRUE(front->IsActiveChild());
  EXPECT_TRUE(front->Timer().isActive());
  EXPECT_FALSE(list->IsActive());
  EXPECT_FALSE(list->IsActiveChild());

  stack.setCurrentWidget(list);
  // One entry, from the page that was left; the page that came up adds none.
  EXPECT_EQ(events, QStringList({"フロント off"}));
  EXPECT_FALSE(front->IsActive());
  EXPECT_FALSE(front->Timer().isActive());
  EXPECT_TRUE(list->IsActive());
  EXPECT_TRUE(list->Timer().isActive());

  // Closing the active page deactivates it; once it is gone the stack's new current page
  // is activated, and nothing reaches the freed one.
  QPointer<TRecordingForm> closed(list);
  list->close();
  // Deactivation happens within close(), while the page still exists.
  EXPECT_EQ(events, QStringList({"フロント off", "伝票一覧 off"}));
  // The page is freed through a deferred delete. No event loop runs here to carry it out, so it is
  // sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(stack.currentWidget(), front);
  EXPECT_TRUE(front->IsActive());
  EXPECT_TRUE(front->Timer().isActive());

  // A screen outside a stack is nobody's active child.
  TRecordingForm alone;
  alone.Initialize();
  EXPECT_FALSE(alone.IsActiveChild());
}

TEST_F(BaseChildFormTest, ClosingFreesTheScreenAndTellsItsKeeper) {
  auto* form = new TRecordingForm;
  form->Initialize();
  // Becomes null when the screen is destroyed, which a plain pointer would not show.
  QPointer<TBaseChildForm> guard(form);
  TBaseChildForm* closed = nullptr;
  form->OnCloseForm = [&](TBaseChildForm* AForm) { closed = AForm; };
  form->show();
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  // Compares addresses only; the screen is already freed and must not be used.
  EXPECT_EQ(closed, form);
}

// Adds what printing needs: a printer that writes job.pdf into a temporary directory, and dialogs
// answered by a script.
class ChildFormPrintTest : public BaseChildFormTest {
 protected:
  void SetUp() override {
    BaseChildFormTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    FPrinters.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinters.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinters.PdfPrinter->setOutputFileName(FDir.filePath("job.pdf"));
    FForm.Initialize();
    // Drops the calls made by Initialize, so tests can compare Calls with the printing slots
    // alone.
    FForm.Calls.clear();
  }
  // Queues a handler for the print dialog, to be called before PrintContents. It clicks the real
  // OK button and returns mrNone, leaving the result to the dialog, whereas the cancelling test
  // returns mrCancel itself.
  void AcceptDialog() {
    FRunner.Expect([](QDialog& ADialog) {
      QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
  }
  int PdfPages() const { return test::PdfPageCount(FDir.filePath("job.pdf")); }

  // Declared first and so destroyed last: the directory outlasts the printer that writes into it.
  QTemporaryDir FDir;
  test::TFakePrinters FPrinters;
  test::TScriptedModalRunner FRunner;
  TRecordingForm FForm;
};

// Pages are asked for from index 0 until PrintPage returns true, so LastPage 2 gives three pages.
// BeginPrint and EndPrint enclose them, and AfterPrint comes once at the end.
TEST_F(ChildFormPrintTest, PrintsPagesUntilTheLastAndFinishesTheJob) {
  FForm.LastPage = 2;
  AcceptDialog();
  FForm.PrintContents();
  EXPECT_EQ(PdfPages(), 3);
  EXPECT_EQ(FForm.Calls, QStringList({"BeginPrint", "PrintPage 0", "PrintPage 1", "PrintPage 2",
                                      "EndPrint", "AfterPrint"}));
  EXPECT_EQ(FPrinters.Jobs, 1);
  EXPECT_EQ(FForm.PrintRatio(), 1.0);
  // The page is drawn at screen resolution with the printable page's proportions.
  const QSizeF page = FPrinters.PdfPrinter->pageRect(QPrinter::DevicePixel).size();
  // Height divided by width has to agree with the printer's page; the small tolerance allows for
  // rounding to whole pixels.
  EXPECT_NEAR(double(FForm.PrintRect().height()) / FForm.PrintRect().width(),
              page.height() / page.width(), 0.002);
}

TEST_F(ChildFormPrintTest, StopsSilentlyWithoutAbilityOrWhenCancelled) {
  FForm.SetAbilities(faOption);
  FForm.PrintContents();
  // Without faPrint the print dialog is not even opened.
  EXPECT_EQ(FRunner.Runs(), 0);

  FForm.SetAbilities(faPrint);
  FRunner.Expect([](QDialog&) { return int(mrCancel); });
  FForm.PrintContents();
  EXPECT_EQ(FRunner.Runs(), 1);
  // Cancelling comes before the first printing slot, so not even BeginPrint was called.
  EXPECT_TRUE(FForm.Calls.isEmpty());
  EXPECT_EQ(FPrinters.Jobs, 0);
}

// The exception passes through PrintContents to the caller, but the printer must not be left in
// the middle of painting.
TEST_F(ChildFormPrintTest, AFailingPageEndsTheJobAndReachesTheCaller) {
  FForm.FailPage = true;
  AcceptDialog();
  EXPECT_THROW(FForm.PrintContents(), EInOutError);
  EXPECT_FALSE(FPrinters.PdfPrinter->paintingActive());
  // EndPrint belongs to a job that got through its pages, so it is left out here.
  EXPECT_FALSE(FForm.Calls.contains("EndPrint"));
}

}  // namespace
}  // namespace pelok
