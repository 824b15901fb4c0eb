/*
 * Drives the call log screen inside the main window, with calls written straight into the call_log
 * table. The fixture registers the customer screens, and Open shows the main window before opening
 * the form in it. One test follows a day's calls through the grid, the register action, the CSV
 * export, printing and the naming of a caller. The other starts from a notification on a day
 * without calls.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QInputDialog>
#include <QTemporaryDir>

#include "databases/pelokdatabase.h"
#include "lib/notifications.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/calllogviewerform.h"
#include "ui/customers/customerregistration.h"
#include "ui/shell/notificationpanel.h"

namespace pelok {
namespace {

// The clock stands at 2024-04-01 10:00; the workstation's shop is 12_3.
class CallLogViewerTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before the base's members are used.
    if (HasFatalFailure()) return;
    RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void AddCall(int AID, const char* ATime, const char* ATelNo, const char* AName,
               const char* ASource, int AResponse, const char* AShop = "12_3") {
    // The key is built from the ID, so call 1 gets CALLLOG_12_3_1. AShop goes into shopKey alone;
    // companyID and shopID stay 12 and 3.
    FDatabase->ExecSQL(
        "INSERT INTO call_log(companyID,shopID,logID,shopKey,logKey,time,telNo,name,"
        "sourceType,direction,response,deleted) VALUES (12,3,:ID,:SHOP,:KEY,:TIME,:TEL,:NAME,"
        ":SOURCE,0,:RESPONSE,0)",
        {{"ID", AID},
         {"SHOP", AShop},
         {"KEY", QStringLiteral("CALLLOG_12_3_%1").arg(AID)},
         {"TIME", ATime},
         {"TEL", ATelNo},
         {"NAME", AName},
         {"SOURCE", ASource},
         {"RESPONSE", AResponse}});
  }
  TCallLogViewerForm* Open() {
    MainForm().resize(1200, 760);
    MainForm().show();
    return OpenScreen<TCallLogViewerForm>("TCallLogViewerForm");
  }
  static QList<QStringList> Lines(TExGrid* AGrid) {
    QList<QStringList> lines;
    // Row 0 is the header and column 0 is dropped, which leaves time, number, name, source and
    // response.
    for (int row = 1; row < AGrid->RowCount(); ++row) lines << AGrid->Rows(row).mid(1);
    return lines;
  }
};

TEST_F(CallLogViewerTest, TheDaysCallsNewestFirst) {
  // IDs and times run in different orders, so the expected 2, 3, 1 has to come from the time.
  // Response 1 gives the missed-call text, 0 and 2 give none. Calls 4 and 5 drop out for their day
  // and their shop.
  AddCall(1, "2024-04-01 09:05:00", "0312345678", "山田 花子", "CUSTOMER", 2);
  AddCall(2, "2024-04-01 09:40:00", "", "非通知", "", 1);
  AddCall(3, "2024-04-01 09:30:00", "0900000000", "未登録", "", 0);
  AddCall(4, "2024-03-31 09:30:00", "0800000000", "前日", "", 0);
  AddCall(5, "2024-04-01 09:50:00", "0700000000", "他店", "", 0, "12_4");
  TCallLogViewerForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "電話着信履歴");
  EXPECT_EQ(Lines(form->Grid()),
            QList<QStringList>({{"09時40分", "", "非通知", "", "電話に出られませんでした"},
                                {"09時30分", "0900000000", "未登録", "", ""},
                                {"09時05分", "0312345678", "山田 花子", "顧客", ""}}));
  // A withheld number cannot be registered.
  form->Grid()->SetRow(1);
  EXPECT_FALSE(form->ActionRegist()->isEnabled());
  form->Grid()->SetRow(2);
  EXPECT_TRUE(form->ActionRegist()->isEnabled());

  // The export and the printed list keep their bytes and pages.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(form->ExportToFile(dir.filePath("call_log.csv")));
    test::ExpectGoldenFile(dir.filePath("call_log.csv"), test::TestDataDir() + "/call_log.csv");
    test::TPdfPrinters printers(dir.filePath("call_log.pdf"));
    // The answer is queued first because PrintContents runs its dialog before it returns.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    form->PrintContents();
    EXPECT_EQ(printers.Pages(), 1);
    EXPECT_TRUE(printers.PrintedText().contains("電話に出られませんでした"));
  }

  // Registering the unregistered call's number as a stand-alone contact names the call.
  FModals.Expect([](QDialog& ADialog) {
    dynamic_cast<QInputDialog&>(ADialog).setTextValue("配送業者");
    return int(QDialog::Accepted);
  });
  form->PopAddContactClick(31);
  // Row 2 is still the selected row from above. mid(2, 3) takes columns 2 to 4: number, name and
  // source.
  EXPECT_EQ(form->Grid()->Rows(2).mid(2, 3), QStringList({"0900000000", "配送業者", "連絡先"}));
  test::SaveScreenshot(*form, "call-log.png");
}

TEST_F(CallLogViewerTest, ADayWithoutCallsShowsOneEmptyRowAndANoticeOpensTheScreen) {
  MainForm().resize(1200, 760);
  MainForm().show();
  TNotification notice;
  notice.SetKind(nkCalled);
  MainForm().NotificationCommand(nullptr, notice);
  auto* form = dynamic_cast<TCallLogViewerForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(form, nullptr);
  // Two rows are the header and one blank row. Cells takes the column first, so this reads the
  // number of row 1.
  EXPECT_EQ(form->Grid()->RowCount(), 2);
  EXPECT_EQ(form->Grid()->Cells(2, 1), "");
  EXPECT_FALSE(form->ActionRegist()->isEnabled());
}

}  // namespace
}  // namespace pelok
