/*
 * Drives the notice list as a user would, against mails inserted straight into the mailbox table.
 * A test files its mails first and opens the form afterwards, because the form loads its data on
 * opening; the choice between visit and acceptance date then works on those loaded notices. What
 * the grid shows is read back as plain text and compared, along with the exported file, the
 * printed page and the source text of a clicked notice.
 */
#include "ui/customers/specialmaillistform.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "databases/pelokdatabase.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerregistration.h"

namespace pelok {
namespace {

// The clock stands at 2024-04-01 10:00, the day the list shows first; the workstation's
// shop is 12_3.
class SpecialMailListTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
    // before the base's objects are used.
    if (HasFatalFailure()) return;
    RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  // A filed notice mailed at ASent for a visit on AVisit ("2024年4月1日（月）14:00").
  void AddNotice(const QString& AId, const QString& ASent, bool ACancel, const QString& AName,
                 const QString& AVisit, const QString& AAccepted, const QString& AShop = "12_3",
                 const QString& AFolder = "MAILFOLDER_HOTPEPPER") {
    // A value stands on the line below its ■ label, and the duration 1時間30分 comes back in the grid
    // as 90分. A cancellation gets the same body, so just the subject tells it apart. The AId
    // "cancel" becomes the number BEcancel.
    const QString body = QStringLiteral(
                             "◇ご予約内容\r\n■予約番号\r\n　BE%1\r\n■氏名\r\n%2\r\n"
                             "■来店日時\r\n%3\r\n■スタイリスト\r\n佐藤\r\n■メニュー\r\n"
                             "カット\r\n（施術時間目安：1時間30分）\r\n予約受付日時：%4\r\n")
                             .arg(AId, AName, AVisit, AAccepted);
    FDatabase->ExecSQL(
        "INSERT INTO mailbox(accountKey,messageID,shopKey,folderKey,deleted,sendTime,subject,"
        "body) VALUES ('A',:ID,:SHOP,:FOLDER,0,:SENT,:SUBJECT,:BODY)",
        {{"ID", AId},
         {"SHOP", AShop},
         {"FOLDER", AFolder},
         {"SENT", ASent},
         {"SUBJECT", ACancel ? QStringLiteral("【SALON BOARD】キャンセル連絡")
                             : QStringLiteral("【SALON BOARD】予約連絡")},
         {"BODY", body}});
  }
  TSpecialMailListForm* Open() {
    MainForm().resize(1200, 760);
    MainForm().show();
    return OpenScreen<TSpecialMailListForm>("TSpecialMailListForm");
  }
  static QList<QStringList> Lines(TExGrid* AGrid) {
    QList<QStringList> lines;
    // Row 0 is the heading and column 0 the picture, so both are left out.
    for (int row = 1; row < AGrid->RowCount(); ++row) lines << AGrid->Rows(row).mid(1);
    return lines;
  }
};

// Notices mailed up to 84 days before the day are read; the day is matched against the
// visit or against the acceptance, switching without a new query.
TEST_F(SpecialMailListTest, TheDaysNoticesByVisitOrByAcceptance) {
  const QString today = "2024年4月1日（月）14:00";
  // From 8 January to 1 April 2024 are 23 + 29 + 31 + 1 = 84 days. old84 was sent at 00:10, more
  // than 84 times 24 hours before the clock's 10:00, so it is kept only if the limit counts
  // calendar days.
  AddNotice("old85", "2024-01-07 23:00:00", false, "八十五日前", today, "2024年1月7日（日）22:00");
  AddNotice("old84", "2024-01-08 00:10:00", false, "八十四日前（ハチジュウヨッカマエ）", today,
            "2024年1月8日（月）00:05");
  AddNotice("cancel", "2024-03-30 12:00:00", true, "取消　客", "2024年4月1日（月）16:30",
            "2024年3月30日（土）11:59");
  AddNotice("later", "2024-04-01 09:00:00", false, "来週の客", "2024年4月8日（月）10:00",
            "2024年4月1日（月）08:55");
  // These two match the day both by visit and by acceptance; just the shop or the folder keeps
  // them out.
  AddNotice("other", "2024-04-01 09:00:00", false, "他店", today, "2024年4月1日（月）08:55",
            "12_4");
  AddNotice("inbox", "2024-04-01 09:00:00", false, "受信トレイ", today, "2024年4月1日（月）08:55",
            "12_3", "MAILFOLDER_RECEIVE");
  TSpecialMailListForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "ホットペッパー通知");
  // old84, cancel and later are loaded, but later is for a visit on 8 April and so is missing from
  // the rows below.
  EXPECT_EQ(form->DataList().size(), 3);
  EXPECT_TRUE(form->ButtonReserveDate()->isChecked());
  EXPECT_EQ(
      Lines(form->Grid()),
      QList<QStringList>({{"八十四日前", "4月1日 14時00分", "90分", "佐藤", "1月8日 00時05分"},
                          {"取消客", "4月1日 16時30分", "90分", "佐藤", "3月30日 11時59分"}}));
  // The export and the printed list keep their bytes and pages.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(form->ExportToFile(dir.filePath("notice_list.csv")));
    test::ExpectGoldenFile(dir.filePath("notice_list.csv"),
                           test::TestDataDir() + "/notice_list.csv");
    test::TPdfPrinters printers(dir.filePath("notice_list.pdf"));
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    form->PrintContents();
    EXPECT_EQ(printers.Pages(), 1);
    EXPECT_TRUE(printers.PrintedText().contains("取消客"));
  }

  // A cancelled row is red but for its picture.
  TCellParam param;
  form->Grid()->GetCellParam(1, 2, param);
  EXPECT_EQ(param.TextColor, QColor(255, 0, 0));
  form->Grid()->GetCellParam(1, 1, param);
  EXPECT_NE(param.TextColor, QColor(255, 0, 0));
  // A fresh parameter, so that no colour left by the calls above decides the result.
  TCellParam picture;
  form->Grid()->GetCellParam(0, 2, picture);
  EXPECT_EQ(picture.DrawStyle, cdsImage);
  EXPECT_NE(picture.TextColor, QColor(255, 0, 0));

  form->GridCellClick(2);
  EXPECT_TRUE(form->Source()->toPlainText().contains("BEcancel"));

  // The stored rows are gone: the switch shows what was loaded.
  FDatabase->ExecSQL("DELETE FROM mailbox");
  // Only later was accepted on 1 April; old84 was accepted on 8 January and cancel on 30 March.
  form->ButtonAcceptDate()->click();
  EXPECT_TRUE(form->DateIsSent());
  EXPECT_EQ(
      Lines(form->Grid()),
      QList<QStringList>({{"来週の客", "4月8日 10時00分", "90分", "佐藤", "4月1日 08時55分"}}));
  test::SaveScreenshot(*form, "notice-list.png");
}

TEST_F(SpecialMailListTest, ADayWithoutNoticesShowsOneEmptyRowThatShowsNothing) {
  TSpecialMailListForm* form = Open();
  ASSERT_NE(form, nullptr);
  // The heading plus one blank row: row 1 can be clicked although no notice stands behind it.
  EXPECT_EQ(form->Grid()->RowCount(), 2);
  form->GridCellClick(1);
  EXPECT_EQ(form->Source()->toPlainText(), "");
}

}  // namespace
}  // namespace pelok
