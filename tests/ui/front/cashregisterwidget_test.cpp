#include "ui/front/cashregisterwidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "databases/settings/cashbooksettings.h"
#include "lib/errors.h"
#include "tests/support/ptypair.h"
#include "tests/support/refusinggate.h"
#include "tests/ui/front/cashfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/front/cashitemeditor.h"
#include "ui/front/cashlistform.h"
#include "ui/front/coincounteditor.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {
namespace {

class CashRegisterWidgetTest : public test::TCashScreenTest {
 protected:
  TCashRegisterWidget* NewWidget() {
    auto* widget = dynamic_cast<TCashRegisterWidget*>(GetWidgetManager().Add("キャッシュレジ"));
    EXPECT_NE(widget, nullptr);
    return widget;
  }
  // The cash item editor's next run types AAmount (and a tax type when given), then OK;
  // AProposed receives the amount the editor opened with.
  void ExpectEntry(const QString& AAmount, QString* AProposed = nullptr, int ATaxType = -1) {
    FModals.Expect([=](QDialog& ADialog) {
      auto& editor = static_cast<TCashItemEditor&>(ADialog);
      if (AProposed) *AProposed = editor.EBoxPrice()->text();
      if (ATaxType >= 0)
        editor.ComboTaxType()->setCurrentIndex(
            editor.ComboTaxType()->findData(ATaxType, kPickValueRole));
      editor.EBoxPrice()->setText(AAmount);
      editor.ButtonOK()->click();
      return int(mrNone);
    });
  }
  QStringList Errors() const {
    QStringList result;
    for (const QString& entry : FLocalLog.Entries)
      if (entry.startsWith("4|")) result << entry;
    return result;
  }
};

TEST_F(CashRegisterWidgetTest, TheDifferenceBetweenCountedAndBookedCash) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  widget->show();
  struct TCase {
    qint64 Cash;
    qint64 Real;
    const char* Diff;
    bool Shown;
  };
  for (const TCase& c :
       {TCase{50000, 48500, "－1,500の誤差があります", true},
        TCase{50000, 51000, "＋1,000の誤差があります", true}, TCase{50000, 50000, "", true},
        TCase{50000, 0, "－50,000の誤差があります", false}}) {
    SCOPED_TRACE(c.Real);
    widget->SetCash(c.Cash);
    widget->SetRealCash(c.Real);
    EXPECT_EQ(widget->PanelCash()->text(), QString::fromUtf8("\u00A550,000"));
    EXPECT_EQ(widget->LabelDiff()->text(), QString::fromUtf8(c.Diff));
    EXPECT_EQ(!widget->PanelReal()->isHidden(), c.Shown);
  }
  widget->SetRealCash(48500);
  EXPECT_EQ(widget->LabelRealMoney()->text(), "実際のレジ金：48,500");
}

// The widget of a second workstation: what the first books or counts reaches it with the
// refresh timer, and the difference always agrees with the two figures beside it, also
// after an entry booked here.
TEST_F(CashRegisterWidgetTest, TheDifferenceAlwaysAgreesWithItsFigures) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 22300);
  AddCoins("12_3", "2024-06-14", 22200);
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  widget->show();
  EXPECT_TRUE(widget->TimerRefresh().isActive());
  const auto shown = [&] {
    return QStringList{widget->PanelCash()->text(), widget->LabelRealMoney()->text(),
                       widget->LabelDiff()->text()};
  };
  EXPECT_EQ(shown(), QStringList({"¥22,300", "実際のレジ金：22,200", "－100の誤差があります"}));
  // The first workstation books 5,500 of income.
  AddCash("12_3", "2024-06-14", ckElseIn, 1, 5500);
  widget->TimerRefreshTimer();
  EXPECT_EQ(shown(), QStringList({"¥27,800", "実際のレジ金：22,200", "－5,600の誤差があります"}));
  // ... and counts the drawer again.
  TCoinCounts counts = ClearCoinCounts();
  counts[mk10000] = 2;
  counts[mk1000] = 7;
  counts[mk100] = 8;
  FDatabase->ExecSQL("UPDATE shop_daily SET value='" + CoinCountsToStr(counts) +
                     "' WHERE dataType='COINCOUNT'");
  widget->TimerRefreshTimer();
  EXPECT_EQ(shown(), QStringList({"¥27,800", "実際のレジ金：27,800", ""}));
  // An expense booked here moves the figure and the difference together.
  ExpectEntry("1000");
  QTest::mouseClick(widget->ButtonOut(), Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList({"¥26,800", "実際のレジ金：27,800", "＋1,000の誤差があります"}));
}

TEST_F(CashRegisterWidgetTest, TheMainPartOfInProposesTheMorningChangeUntilTheDrawerHoldsCash) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->Cash(), 0);
  QString proposed;
  ExpectEntry("30000", &proposed);
  widget->ButtonIn()->click();
  EXPECT_EQ(proposed, "50000");
  EXPECT_EQ(Str("SELECT CONCAT(cashKind,'/',direction,'/',priceWithTax,'/',date) FROM cash"),
            "0/1/30000/2024-06-14");
  EXPECT_EQ(ReadCashMorning(*FLocalSetting), 30000);
  EXPECT_EQ(widget->Cash(), 30000);
  // Now the drawer holds cash: the main part enters other income from 0, and the proposed
  // morning change stays.
  ExpectEntry("700", &proposed);
  widget->ButtonIn()->click();
  EXPECT_EQ(proposed, "0");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE cashKind=2 AND priceWithTax=700"), 1);
  EXPECT_EQ(ReadCashMorning(*FLocalSetting), 30000);
  EXPECT_EQ(widget->Cash(), 30700);
  // Cancel writes nothing.
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  widget->PopAddMorningClick(0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash"), 2);
}

// A save refused (the database is taking back a restore) leaves the entry open with the
// amount typed; OK once the save goes through stores it.
TEST_F(CashRegisterWidgetTest, ARefusedSaveKeepsTheEntryOpenWithWhatWasTyped) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  test::TRefusingGate gate;
  FBoxes.Expect(mrOk);
  bool openAfterRefusal = false;
  QString kept;
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = static_cast<TCashItemEditor&>(ADialog);
    editor.EBoxPrice()->setText("30000");
    editor.EBoxMemo()->setText("両替");
    editor.ButtonOK()->click();
    QApplication::processEvents();
    openAfterRefusal = editor.isVisible();
    kept = editor.EBoxPrice()->text() + "/" + editor.EBoxMemo()->text();
    gate.SetRefuse(false);
    editor.ButtonOK()->click();
    QApplication::processEvents();
    return int(mrNone);
  });
  widget->PopAddMorningClick(0);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, test::TRefusingGate::Message());
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(kept, "30000/両替");
  EXPECT_EQ(Str("SELECT CONCAT(cashKind,'/',priceWithTax,'/',memo) FROM cash"), "0/30000/両替");
  EXPECT_EQ(widget->Cash(), 30000);
}

// The widget's figure and the cash list's レジ金 agree on an expense typed without tax.
TEST_F(CashRegisterWidgetTest, AnExpenseWithoutTaxLeavesTheFigureEqualToTheCashList) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 50000);
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->Cash(), 50000);
  ExpectEntry("1000", nullptr, int(ttExclude));
  widget->ButtonOut()->click();
  ASSERT_EQ(Str("SELECT CONCAT(price,'/',priceWithTax) FROM cash WHERE cashKind=3"), "1000/1100");
  EXPECT_EQ(widget->Cash(), 48900);
  auto* list = Open<TCashListForm>("TCashListForm");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TotalGrid()->Cells(3, 1), "48,900");
  // Without daily counting the figure runs on from the morning change the same way.
  SetManagedByDay(false);
  widget->RefreshCash();
  EXPECT_EQ(widget->Cash(), 48900);
}

TEST_F(CashRegisterWidgetTest, CountModeEntersTheCountedCashAndOpensTheCashList) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 50000);
  // The one the main window docks in its shop tab.
  MainForm().InitUI();
  MainForm().resize(1200, 760);
  MainForm().show();
  auto* widget = GetWidgetManager().FindClass<TCashRegisterWidget>();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->height(), 156);
  EXPECT_FALSE(widget->EnabledOpen());
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TCoinCountEditor&>(ADialog);
    editor.CoinGridSetEditText(2, 1, "4");   // 10000 yen notes come first
    editor.CoinGridSetEditText(2, 4, "17");  // 1000 yen notes
    editor.CoinGridSetEditText(2, 5, "5");   // 500 yen coins
    test::SaveScreenshot(editor, "coin-count.png");
    return int(mrOk);
  });
  widget->ButtonOpenDrawer()->click();
  EXPECT_EQ(widget->RealCash(), 59500);
  EXPECT_EQ(widget->LabelDiff()->text(), "＋9,500の誤差があります");
  test::SaveScreenshot(MainForm(), "cash-widget.png");
  widget->ButtonOption()->click();
  auto* list = dynamic_cast<TCashListForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(list, nullptr);
  test::SaveScreenshot(MainForm(), "cash-list.png");
  list->ActionCashTotal()->trigger();
  ASSERT_NE(MainForm().ActiveChildForm(), list);
  test::SaveScreenshot(MainForm(), "cash-daily.png");
}

// レジ金確認 from the widget takes the keys at once: typed digits land in the first count
// (the 10000 yen notes), Return moves down, also over a count nobody typed, and never
// closes the dialog; the day's count is what was typed, stored on OK.
TEST_F(CashRegisterWidgetTest, TheCountTakesTypingAtOnceAndReturnMovesDown) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  widget->show();
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TCoinCountEditor&>(ADialog);
    ADialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&ADialog));
    EXPECT_EQ(QApplication::focusWidget(), editor.Grid());
    // As the keyboard does: each key to whatever has the focus.
    const auto press = [](Qt::Key AKey, const QString& AText = QString()) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) return;
      QTest::sendKeyEvent(QTest::Click, focus, AKey, AText, Qt::NoModifier);
    };
    press(Qt::Key_1, "1");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Enter);
    press(Qt::Key_2, "2");
    press(Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible()) << "Return closed the dialog";
    const TExGrid& grid = *editor.Grid();
    EXPECT_EQ(grid.Rows(1), QStringList({"1", "10000円札", "1", "10,000"}));
    EXPECT_EQ(grid.Rows(4), QStringList({"1", "1000円札", "2", "2,000"}));
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(editor.PanelTotal()->text(), QString::fromUtf8("\u00A512,000"));
    test::SaveScreenshot(editor, "coin-count-typed.png");
    QTest::mouseClick(editor.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  widget->ButtonOpenDrawer()->click();
  EXPECT_EQ(Str("SELECT CONCAT(date,' ',value) FROM shop_daily WHERE dataType='COINCOUNT'"),
            "2024-06-14 0,0,0,0,0,0,2,0,0,1");
  EXPECT_EQ(widget->RealCash(), 12000);
}

// Closing the cash list and saving through the widget: the list, freed, hears nothing.
TEST_F(CashRegisterWidgetTest, ASaveAfterTheCashListClosedReachesOnlyTheLiving) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  delete Open<TCashListForm>("TCashListForm");
  ExpectEntry("900");
  widget->ButtonOut()->click();
  EXPECT_EQ(widget->Cash(), -900);
}

class CashRegisterDrawerTest : public CashRegisterWidgetTest {
 protected:
  void SetUp() override {
    CashRegisterWidgetTest::SetUp();
    if (HasFatalFailure()) return;
    FLocalSetting->WriteBool("CashRegister", "EnabledOpen", true);
  }
  test::TRecordingLauncher FLauncher;
};

TEST_F(CashRegisterDrawerTest, OpenModeSendsTheCommandToTheDrawersPort) {
  test::TPtyPair pty;
  pty.Start();
  ASSERT_TRUE(pty.Ready());
  FLocalSetting->WriteString("CashDrawer", "Port", pty.Port());
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->EnabledOpen());
  widget->ButtonOpenDrawer()->click();
  EXPECT_EQ(pty.Received(2), QByteArray("\x07"));
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(CashRegisterDrawerTest, AMissingPortIsOneLogLineAndNoBox) {
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  widget->ButtonOpenDrawerClick();
  const QStringList errors = Errors();
  ASSERT_EQ(errors.size(), 1) << FLocalLog.Entries.join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains("COM3"));
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(CashRegisterDrawerTest, ACalledProgramStartsFromTheProgramFolder) {
  FLocalSetting->WriteString("CashRegister", "CallAppName", "till/open-drawer");
  TCashRegisterWidget* widget = NewWidget();
  ASSERT_NE(widget, nullptr);
  widget->ButtonOpenDrawerClick();
  EXPECT_EQ(FLauncher.Calls,
            QStringList{"start " + QCoreApplication::applicationDirPath() + "/till/open-drawer "});
  EXPECT_TRUE(Errors().isEmpty());
  // A start that fails is logged.
  FLauncher.Answer = false;
  widget->ButtonOpenDrawerClick();
  EXPECT_EQ(Errors().size(), 1);
}

}  // namespace
}  // namespace pelok
