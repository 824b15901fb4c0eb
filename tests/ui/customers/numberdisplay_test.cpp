#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "devices/cti.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/notifications.h"
#include "tests/support/eventwait.h"
#include "tests/support/ptypair.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerregistration.h"
#include "ui/customers/numberdisplaywidget.h"

namespace pelok {
namespace {

// The clock stands at 2024-04-01 10:00; the customer 山田 花子 (ヤマダ ハナコ) has the
// number 0312345678 and paid on 2024-03-05 for a cut by her designated stylist.
class NumberDisplayTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName("山田");
    customer.SetFirstName("花子");
    customer.SetKanaFamilyName("ヤマダ");
    customer.SetKanaFirstName("ハナコ");
    FDb->SaveCustomer(customer);
    FCustomer = customer.Key();
    FDatabase->ExecSQL(
        "INSERT INTO contact(sourceKey,contactID,kind,sourceType,companyID,name,value,"
        "contactCode,deleted) VALUES (:KEY,1,1,'CUSTOMER',12,'山田 花子','03-1234-5678',"
        "'0312345678',0)",
        {{"KEY", FCustomer}});
    FDatabase->ExecSQL(
        "INSERT INTO staff(staffKey,familyName,firstName) VALUES "
        "('S1','佐藤','一郎')");
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,date,isPaid,deleted,staffKey,namedStaffKey,"
        "summary) VALUES ('SLIP1',:KEY,'2024-03-05',1,0,'S1','S1',:SUMMARY)",
        {{"KEY", FCustomer},
         {"SUMMARY",
          "MenuCount=2\r\nItems[0].Kind=0\r\nItems[0].Name=カット\r\n"
          "Items[0].TaxType=2\r\nItems[0].Sales=3000;300;3300\r\n"
          "Items[1].Kind=1\r\nItems[1].Name=シャンプー\r\n"}});
    FWidget = std::make_unique<TNumberDisplayWidget>();
    Prepare(*FWidget);
  }
  void TearDown() override {
    FWidget.reset();
    TShellTest::TearDown();
  }
  void Call(const QString& ATelNo) {
    FWidget->Test(ATelNo);
    PELOK_TRY_EXPECT(!FWidget->Loading(), 5000);
  }
  // A call whose statements reading AFrom are refused by the pop-up's connection.
  void CallRefusing(const QString& ATelNo, const QString& AFrom) {
    FWidget->LookupDb().Connection()->SetStatementHook([AFrom](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains(AFrom))
        throw std::runtime_error("refused");
    });
    Call(ATelNo);
    FWidget->LookupDb().Connection()->SetStatementHook({});
  }
  qint64 Calls() { return Int("SELECT COUNT(*) FROM call_log"); }
  QString LogRow() {
    return Str(
        "SELECT CONCAT_WS('|',telNo,name,COALESCE(sourceType,''),response,direction) "
        "FROM call_log ORDER BY logID DESC LIMIT 1");
  }

  QString FCustomer;
  std::unique_ptr<TNumberDisplayWidget> FWidget;
};

TEST_F(NumberDisplayTest, AKnownCustomerShowsNameKanaAndLastVisitAndIsLogged) {
  Call("0312345678");
  EXPECT_EQ(FWidget->PanelTelNo()->text(), "0312345678");
  EXPECT_EQ(FWidget->LabelName()->text(), "山田 花子");
  EXPECT_EQ(FWidget->LabelNameSub()->text(), "ヤマダ ハナコ");
  EXPECT_TRUE(FWidget->PanelInfo()->isVisible());
  EXPECT_TRUE(FWidget->Grid()->isVisible());
  EXPECT_TRUE(FWidget->ButtonAdd()->isVisible());
  EXPECT_TRUE(FWidget->ButtonInfo()->isVisible());
  EXPECT_EQ(FWidget->Grid()->Cols(1),
            QStringList({"3月5日(火)", "佐藤 一郎 (指名)", "カット(¥3,300)", "シャンプー"}));
  EXPECT_EQ(FWidget->DisplayCount(), 1);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(LogRow(), "0312345678|山田 花子|CUSTOMER|0|0");
  test::SaveScreenshot(*FWidget, "incoming-call.png");
}

TEST_F(NumberDisplayTest, TheSameNumberWithinTenSecondsIsOneCall) {
  Call("0312345678");
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 0, 5, 0));
  Call("0312345678");
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(FWidget->DisplayCount(), 1);
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 0, 16, 0));
  Call("0312345678");
  EXPECT_EQ(Calls(), 2);
  EXPECT_EQ(FWidget->DisplayCount(), 2);
}

TEST_F(NumberDisplayTest, AWithheldNumberIsSavedAtOnce) {
  FWidget->Test("");
  EXPECT_FALSE(FWidget->Loading());
  EXPECT_EQ(FWidget->PanelTelNo()->text(), "非通知");
  EXPECT_EQ(LogRow(), "|非通知||0|0");
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 0, 8, 0));
  FWidget->Test("");
  EXPECT_EQ(Calls(), 1);
}

TEST_F(NumberDisplayTest, AnUnansweredCallIsNotedOnceAndUpdatesItsRow) {
  Call("0312345678");
  FWidget->CtiResponse(false);
  EXPECT_EQ(FWidget->LabelNoResponse()->text(), "未応答でした");
  EXPECT_TRUE(FWidget->LabelNoResponse()->isVisible());
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(LogRow(), "0312345678|山田 花子|CUSTOMER|1|0");
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM notification WHERE kind=%1 AND "
                               "referenceKey='%2'")
                    .arg(int(nkCalled))
                    .arg(FCustomer)),
            1);
  EXPECT_EQ(Str("SELECT message FROM notification"),
            "電話の着信がありました\r\n山田 花子\r\n0312345678");
  FWidget->CtiResponse(true);
  EXPECT_FALSE(FWidget->LabelNoResponse()->isVisible());
  EXPECT_EQ(LogRow(), "0312345678|山田 花子|CUSTOMER|2|0");
}

// The look-up thread reads over a database object of its own: while a look-up waits on
// the server, the main thread's call-log save and notice go through at once.
TEST_F(NumberDisplayTest, TheMainThreadsSaveNeverWaitsForARunningLookUp) {
  EXPECT_NE(FWidget->Db().Connection(), FWidget->LookupDb().Connection());
  Call("0312345678");
  std::atomic<bool> release = false;
  FWidget->LookupDb().Connection()->SetStatementHook([&release](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement || !AEvent.Statement.contains("FROM contact")) return;
    for (int i = 0; i < 500 && !release; ++i) QThread::msleep(10);
  });
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 5, 0, 0));
  FWidget->Test("0398765432");
  PELOK_TRY_EXPECT(FWidget->ActivityIndicatorLoading()->isVisible(), 3000);
  // The look-up is held until release: a save that waited for it would find it ended.
  FWidget->CtiResponse(false);
  EXPECT_TRUE(FWidget->Loading());
  release = true;
  PELOK_TRY_EXPECT(!FWidget->Loading(), 5000);
  FWidget->LookupDb().Connection()->SetStatementHook({});
  EXPECT_EQ(
      Int(QStringLiteral("SELECT COUNT(*) FROM notification WHERE kind=%1").arg(int(nkCalled))), 1);
}

// An unknown number and a look-up that fails both end as a call of an unregistered number.
TEST_F(NumberDisplayTest, AnUnknownNumberOrAFailedLookUpIsStillLogged) {
  Call("0900000000");
  EXPECT_EQ(FWidget->LabelName()->text(), "(未登録)");
  EXPECT_TRUE(FWidget->ButtonAdd()->isVisible());
  EXPECT_FALSE(FWidget->ButtonInfo()->isVisible());
  EXPECT_EQ(LogRow(), "0900000000|未登録||0|0");

  CallRefusing("0312345678", "FROM contact");
  EXPECT_FALSE(FWidget->ActivityIndicatorLoading()->isVisible());
  EXPECT_EQ(FWidget->LabelName()->text(), "(未登録)");
  EXPECT_EQ(Calls(), 2);
  EXPECT_EQ(LogRow(), "0312345678|未登録||0|0");
}

// The indicator shows while the look-up keeps the caller waiting and goes with its answer.
TEST_F(NumberDisplayTest, TheIndicatorShowsWhileALookUpKeepsTheCallerWaiting) {
  std::atomic<bool> release = false;
  FWidget->LookupDb().Connection()->SetStatementHook([&release](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement || !AEvent.Statement.contains("FROM contact")) return;
    for (int i = 0; i < 500 && !release; ++i) QThread::msleep(10);
  });
  FWidget->Test("0312345678");
  PELOK_TRY_EXPECT(FWidget->ActivityIndicatorLoading()->isVisible(), 3000);
  EXPECT_FALSE(FWidget->PanelInfo()->isVisible());
  release = true;
  PELOK_TRY_EXPECT(!FWidget->Loading(), 5000);
  EXPECT_FALSE(FWidget->ActivityIndicatorLoading()->isVisible());
  EXPECT_EQ(FWidget->LabelName()->text(), "山田 花子");

  // A withheld call before the last call's look-up has answered: that answer no longer
  // fills the pop-up, and its indicator goes for good.
  release = false;
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 1, 0, 0));
  FWidget->Test("0312345678");
  PELOK_TRY_EXPECT(FWidget->ActivityIndicatorLoading()->isVisible(), 3000);
  release = true;
  FWidget->Test("");
  EXPECT_FALSE(FWidget->ActivityIndicatorLoading()->isVisible());
  PELOK_TRY_EXPECT(!FWidget->Loading(), 5000);
  QTest::qWait(150);
  EXPECT_FALSE(FWidget->ActivityIndicatorLoading()->isVisible());
  EXPECT_EQ(FWidget->PanelTelNo()->text(), "非通知");
  FWidget->LookupDb().Connection()->SetStatementHook({});
}

// Freeing the pop-up while a look-up waits on the server: the worker is joined once that
// look-up has ended, and its answer, dropped, neither reaches the freed widget nor saves
// the call.
TEST_F(NumberDisplayTest, FreeingThePopUpDuringALookUpJoinsTheWorkerAndDropsItsAnswer) {
  std::atomic<bool> held = false, release = false, ended = false;
  FWidget->LookupDb().Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (!AEvent.Statement.contains("FROM contact")) return;
    if (AEvent.Point == spAfterStatement) ended = true;
    if (AEvent.Point != spBeforeStatement) return;
    held = true;
    for (int i = 0; i < 500 && !release; ++i) QThread::msleep(10);
  });
  FWidget->Test("0312345678");
  PELOK_TRY_EXPECT(held.load(), 3000);
  // A second number waits behind the first: it is never looked up.
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 1, 0, 0));
  FWidget->Test("0900000000");
  std::thread releaser([&release] {
    QThread::msleep(100);
    release = true;
  });
  QElapsedTimer timer;
  timer.start();
  FWidget.reset();
  releaser.join();
  EXPECT_TRUE(ended);
  EXPECT_LT(timer.elapsed(), 4000);
  QTest::qWait(100);
  EXPECT_EQ(Calls(), 0);
}

// The kana name and the last visit are read with the look-up: a failure there still shows
// the caller it found, stops the indicator and logs the call under the customer.
TEST_F(NumberDisplayTest, ACustomerWhoseLastVisitCannotBeReadIsStillShownAndLogged) {
  CallRefusing("0312345678", "FROM slip");
  EXPECT_FALSE(FWidget->ActivityIndicatorLoading()->isVisible());
  EXPECT_EQ(FWidget->LabelName()->text(), "山田 花子");
  EXPECT_EQ(FWidget->LabelNameSub()->text(), "ヤマダ ハナコ");
  EXPECT_EQ(FWidget->Grid()->Cols(1), QStringList({"", ""}));
  EXPECT_EQ(LogRow(), "0312345678|山田 花子|CUSTOMER|0|0");
}

TEST_F(NumberDisplayTest, AnUnknownNumberRegisteredAsAContactIsLoggedUnderIt) {
  Call("0900000000");
  FModals.Expect([](QDialog& ADialog) {
    auto& input = dynamic_cast<QInputDialog&>(ADialog);
    EXPECT_EQ(input.windowTitle(), "連絡先の追加");
    EXPECT_EQ(input.labelText(), "名前を入力してください");
    input.setTextValue("出入り業者");
    return int(QDialog::Accepted);
  });
  FWidget->PopAddContactClick(31);
  EXPECT_EQ(LogRow(), "0900000000|出入り業者|CONTACT|0|0");
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(FWidget->LabelName()->text(), "出入り業者");
  EXPECT_TRUE(FWidget->ButtonInfo()->isVisible());
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',sourceType,name,contactCode) FROM contact WHERE "
                "sourceType='CONTACT'"),
            "CONTACT|出入り業者|0900000000");
  // The same number now calls in as the contact.
  FClock.Set(EncodeDateTime(2024, 4, 1, 10, 1, 0, 0));
  Call("0900000000");
  EXPECT_EQ(FWidget->LabelName()->text(), "出入り業者");
}

TEST_F(NumberDisplayTest, APortThatNeverOpensLeavesTheCaptionUnusable) {
  QTemporaryDir dir;
  FLocalSetting->WriteString("NumberDisplay", "Port", dir.filePath("missing"));
  FLocalSetting->WriteInteger("NumberDisplay", "RetryCount", 1);
  FWidget->CTI().SetEnabled(true);
  EXPECT_THROW(FWidget->CTI().SetActive(true), EApplicationError);
  EXPECT_EQ(FWidget->CTI().OpenAttempts(), 2);
  EXPECT_EQ(FWidget->Title(), "電話番号通知は使用できません");
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// The main window makes the pop-up at start, starts an enabled adapter after the window
// shows and sets its clock, and hands a number over as a call.
TEST_F(NumberDisplayTest, TheMainWindowStartsThePopUpAndItsAdapter) {
  test::TPtyPair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Start());
  FLocalSetting->WriteBool("NumberDisplay", "Enabled", true);
  FLocalSetting->WriteString("NumberDisplay", "Port", pair.Port());
  RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
  MainForm().InitUI();
  TNumberDisplay* display = MainForm().NumberDisplay();
  ASSERT_NE(display, nullptr);
  PELOK_TRY_EXPECT(display->CTI().Active(), 5000);
  EXPECT_EQ(display->Title(), "電話番号通知");
  // The status bar's button follows the start.
  EXPECT_EQ(MainForm().ButtonCTI()->toolTip(), "電話着信表示機能は動作中です");
  EXPECT_TRUE(MainForm().PopCTIActive()->isChecked());
  EXPECT_EQ(pair.Received(16),
            "\x02"
            "C202404011000"
            "\x03\x05");

  MainForm().ShowNumberDisplay("0312345678");
  auto* widget = dynamic_cast<TNumberDisplayWidget*>(display);
  ASSERT_NE(widget, nullptr);
  PELOK_TRY_EXPECT(!widget->Loading(), 5000);
  EXPECT_EQ(widget->LabelName()->text(), "山田 花子");
  EXPECT_EQ(display->DisplayCount(), 1);
}

}  // namespace
}  // namespace pelok
