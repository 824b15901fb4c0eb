/*
 * Drives TBaseDialog through a small name editor kept by DialogHolder. Most tests point the editor
 * at a local string, queue a script that plays the user while the modal call is running, then
 * check the returned result, the string and the message boxes. The target has to be set before a
 * run, because loading the dialog dereferences it. The holder and the exception router are shared
 * by the whole program, so the fixture resets them around the tests.
 */
#include "ui/toolkit/basedialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "lib/errors.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {
namespace {

// A small editor of one name: at least three characters, or the check raises.
class TNameDialog : public TBaseDialog {
 public:
  QLineEdit* Edit = nullptr;
  QCheckBox* Option = nullptr;
  QPushButton* History = nullptr;
  // Not owned: the caller's string, read when the dialog loads and written when it is applied, so
  // it must outlive the run.
  QString* Target = nullptr;
  // Shows reuse: two runs of one kept instance must leave this at 1.
  int Creates = 0;

 protected:
  void CreateControls() override {
    ++Creates;
    auto* layout = new QVBoxLayout(ClientArea());
    Edit = new QLineEdit(ClientArea());
    Option = new QCheckBox(QStringLiteral("続けて入力"), ClientArea());
    History = new QPushButton(QStringLiteral("履歴"), PanelBottom());
    SetObjectTag(History, 7);
    // Goes through the same handler as OK with itself as the sender, so the input is checked and
    // stored here too, and the tag 7 can be read after the run.
    connect(History, &QPushButton::clicked, this, Guarded([this] { ButtonOKClick(History); }));
    layout->addWidget(Edit);
    layout->addWidget(Option);
  }
  // Option is left out on purpose: whatever is not loaded here keeps its state from the run
  // before.
  void RefreshDialog() override {
    Edit->setText(*Target);
    TBaseDialog::RefreshDialog();
  }
  // Refuses by raising, not by returning false, and the error's text is what the box shows. "山田"
  // has size 2 and raises; "山田様" has 3 and passes.
  bool CheckInput() override {
    if (Edit->text().size() < 3)
      throw EValidationError(QStringLiteral("3文字以上で入力してください"));
    return true;
  }
  void ApplyDialog() override {
    *Target = Edit->text();
    SetModified(true);
  }
};

// Returns the holder's kept instance, building it on first use. The reference is dead once the
// holder is cleared.
TNameDialog& GetNameDialog() {
  return DialogHolder().Get<TNameDialog>();
}

class BaseDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ExceptionRouter().Reset(); }
  // Pending events are delivered while the dialogs still exist; only then are the dialogs
  // destroyed and the router reset.
  void TearDown() override {
    QApplication::processEvents();
    DialogHolder().Clear();
    ExceptionRouter().Reset();
  }
  // Sets the target anew each time, since the kept dialog would otherwise still point at the
  // string of an earlier run.
  bool Run(QString& AName) {
    GetNameDialog().Target = &AName;
    return GetNameDialog().Execute();
  }

  // A script returns mrNone when its own click or done() has closed the dialog, or a result such
  // as mrCancel to end the run with it.
  test::TScriptedModalRunner FRunner;
  test::TScriptedMessageBoxes FBoxes;
};

TEST_F(BaseDialogTest, ARaisingCheckKeepsTheDialogOpenWithItsInput) {
  QString name = "山";
  FBoxes.Expect(mrOk);
  FRunner.Expect([](QDialog& D) {
    auto& dialog = static_cast<TNameDialog&>(D);
    dialog.Edit->insert("田");
    QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
    QApplication::processEvents();
    // The box was shown and the dialog is still open with what was typed.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit->text(), "山田");
    // The third character makes the same open dialog acceptable, so the second OK closes it.
    dialog.Edit->insert("様");
    QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_TRUE(Run(name));
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "3文字以上で入力してください");
  EXPECT_EQ(name, "山田様");
  EXPECT_TRUE(GetNameDialog().Modified());
  EXPECT_EQ(GetNameDialog().ClickedButtonTag(), 0);
}

TEST_F(BaseDialogTest, ARaisingCheckStopsInTheOKButtonsSlot) {
  // Another receiver of the OK button (a screen noting the click) still hears it when
  // the check raises, and the failure shows one box.
  QString name = "山";
  int heard = 0;
  FBoxes.Expect(mrOk);
  FRunner.Expect([&heard](QDialog& D) {
    auto& dialog = static_cast<TNameDialog&>(D);
    // Connected after the dialog was built, and Qt calls slots in connection order. An exception
    // leaving the dialog's own slot would keep this one from being reached.
    QObject::connect(dialog.ButtonOK(), &QPushButton::clicked, &dialog, [&heard] { ++heard; });
    QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.ButtonCancel(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_FALSE(Run(name));
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "3文字以上で入力してください");
  EXPECT_EQ(name, "山");
}

// A dialog closed with OK another way than its OK handler (a row's double click) is still
// stored, once; a failure of that save is raised to the caller, the dialog being closed.
TEST_F(BaseDialogTest, ASavingRunClosedWithOKOtherwiseStillSaves) {
  QString name = "山田様";
  GetNameDialog().Target = &name;
  const auto closeWithOK = [](QDialog& D) {
    // Closes without passing the OK handler, so the save is left for ExecuteSaving to do after the
    // run.
    D.done(mrOk);
    return int(mrNone);
  };
  int saves = 0;
  FRunner.Expect(closeWithOK);
  EXPECT_TRUE(GetNameDialog().ExecuteSaving([&] { ++saves; }));
  EXPECT_EQ(saves, 1);
  FRunner.Expect(closeWithOK);
  EXPECT_THROW(GetNameDialog().ExecuteSaving(
                   [] { throw EApplicationError(QStringLiteral("保存できません")); }),
               EApplicationError);
  // Through the OK handler the save runs there, and not again after the run.
  FRunner.Expect([](QDialog& D) {
    QTest::mouseClick(static_cast<TNameDialog&>(D).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_TRUE(GetNameDialog().ExecuteSaving([&] { ++saves; }));
  // One save from the first run and one from this. The throwing run had its own function and adds
  // nothing; saving again after the OK handler would give 3.
  EXPECT_EQ(saves, 2);
}

TEST_F(BaseDialogTest, ReadOnlyDisablesEverythingButCancel) {
  QString name = "山田様";
  // The flag stays on the kept instance, so it holds for later runs until it is set back.
  GetNameDialog().SetReadOnly(true);
  FRunner.Expect([](QDialog& D) {
    auto& dialog = static_cast<TNameDialog&>(D);
    EXPECT_FALSE(dialog.Edit->isEnabled());
    EXPECT_FALSE(dialog.Option->isEnabled());
    EXPECT_FALSE(dialog.ButtonOK()->isEnabled());
    EXPECT_TRUE(dialog.ButtonCancel()->isEnabled());
    // Qt disables the children of a disabled widget, so disabling the panel would take Cancel with
    // it.
    EXPECT_TRUE(dialog.PanelBottom()->isEnabled());
    QTest::mouseClick(dialog.ButtonCancel(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_FALSE(Run(name));
  EXPECT_EQ(name, "山田様");
  EXPECT_FALSE(GetNameDialog().Modified());

  // Back to editable at the next run.
  GetNameDialog().SetReadOnly(false);
  FRunner.Expect([](QDialog& D) {
    EXPECT_TRUE(static_cast<TNameDialog&>(D).Edit->isEnabled());
    return int(mrCancel);
  });
  EXPECT_FALSE(Run(name));
}

TEST_F(BaseDialogTest, TheSecondRunReusesTheInstanceAndReloadsTheObject) {
  QString first = "一人目", second = "二人目";
  FRunner.Expect([](QDialog& D) {
    auto& dialog = static_cast<TNameDialog&>(D);
    dialog.Option->setChecked(true);
    // Accepted because "一人目" has the three characters the check wants.
    QTest::mouseClick(dialog.History, Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_TRUE(Run(first));
  EXPECT_EQ(GetNameDialog().ClickedButtonTag(), 7);  // the shared OK handler keeps the Tag
  TNameDialog* instance = &GetNameDialog();
  FRunner.Expect([](QDialog& D) {
    auto& dialog = static_cast<TNameDialog&>(D);
    EXPECT_EQ(dialog.Edit->text(), "二人目");
    EXPECT_TRUE(dialog.Option->isChecked());  // not reloaded: kept from the first run
    // The 7 of the first run is gone by the time the second is shown.
    EXPECT_EQ(dialog.ClickedButtonTag(), 0);
    return int(mrCancel);
  });
  EXPECT_FALSE(Run(second));
  EXPECT_EQ(&GetNameDialog(), instance);
  EXPECT_EQ(instance->Creates, 1);
  EXPECT_EQ(instance->ShowCount(), 2);
  EXPECT_EQ(DialogHolder().Count(), 1);
  // Destroys the dialog, so instance must not be used below.
  DialogHolder().Clear();
  EXPECT_FALSE(DialogHolder().Has<TNameDialog>());
}

TEST_F(BaseDialogTest, TheKeptDialogsGoWhenTheEventLoopEnds) {
  QPointer<TNameDialog> dialog = &GetNameDialog();
  // Quitting before exec() has no effect; the zero timer fires only once the loop is running.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  qApp->exec();
  EXPECT_EQ(DialogHolder().Count(), 0);
  // QPointer turns null when its object is destroyed, which proves the dialog was deleted and not
  // just dropped from the holder.
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(BaseDialogTest, EnabledCancelStartsFalseWhileTheButtonIsShownAndHidesIt) {
  TNameDialog& dialog = GetNameDialog();
  // Shown without a modal run, because isVisible() is false for a child of a hidden window.
  dialog.show();
  EXPECT_FALSE(dialog.EnabledCancel());
  EXPECT_TRUE(dialog.ButtonCancel()->isVisible());
  dialog.SetEnabledCancel(false);
  EXPECT_FALSE(dialog.ButtonCancel()->isVisible());
  dialog.SetEnabledCancel(true);
  EXPECT_TRUE(dialog.ButtonCancel()->isVisible());
  EXPECT_EQ(dialog.ButtonOK()->text(), "OK");
  EXPECT_EQ(dialog.ButtonCancel()->text(), "キャンセル");
  EXPECT_EQ(dialog.PanelBottom()->height(), 46);
  dialog.hide();
}

}  // namespace
}  // namespace pelok
