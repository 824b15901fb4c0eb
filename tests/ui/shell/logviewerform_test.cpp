/*
 * Checks the log screen's two sources, the database's log table and the workstation's local log
 * file, which share one grid. Each test fills a source, opens the form, and compares the grid's
 * rows and the level kept for each row. The clock is fixed before a form is made because the
 * screen starts on the current day. RefreshData reloads after the date or the source has changed.
 */
#include "ui/shell/logviewerform.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include "lib/encoding.h"
#include "lib/logs.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/shellregistration.h"

namespace pelok {
namespace {

class LogViewerFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 3, 4, 18, 0, 0, 0));
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  // Joins columns 1 to 3 of each row with bars. Row 0 is the heading, so reading starts at 1; an
  // empty list still has one blank row, which comes out as "||".
  static QStringList Rows(const TLogViewerForm& AForm) {
    QStringList rows;
    for (int row = 1; row < AForm.Grid()->RowCount(); ++row)
      rows << AForm.Grid()->Cells(1, row) + "|" + AForm.Grid()->Cells(2, row) + "|" +
                  AForm.Grid()->Cells(3, row);
    return rows;
  }
};

TEST_F(LogViewerFormTest, DatabaseLogOfTheDayByTimeWithLevelIcons) {
  FDatabase->ExecSQL(
      "INSERT INTO log(companyID,time,shopKey,level,message,status) VALUES "
      "(12,'2025-03-04 12:00:00','12_3',4,'昼',0),"
      "(12,'2025-03-04 09:30:00','12_3',6,'朝',3),"
      "(12,'2025-03-04 20:00:00','12_3',7,'夜',0),"
      "(12,'2025-03-04 13:00:00','12_1',4,'他店',0),"
      "(12,'2025-03-03 09:00:00','12_3',4,'前日',0)");
  // The screen opens on the workstation's shop: another shop's line stays away.
  auto* form = OpenScreen<TLogViewerForm>("TLogViewerForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "ログ一覧");
  // Rows are sorted by time though inserted out of order. The 20:00 line shows although the clock
  // stands at 18:00, since the filter is the day and not the hour. Status 0 shows as blank, 3 as a
  // number.
  EXPECT_EQ(Rows(*form), QStringList({"09:30:00|朝|3", "12:00:00|昼|", "20:00:00|夜|"}));
  EXPECT_EQ(form->RowLevels(), std::vector<int>({6, 4, 7}));
  // The selection lands on the last row, the day's newest line.
  EXPECT_EQ(form->Grid()->Row(), 3);
  EXPECT_EQ(LogLevelImageName(6), "flag");
  EXPECT_EQ(LogLevelImageName(4), "android-alert");
  EXPECT_EQ(LogLevelImageName(7), "");
  EXPECT_EQ(LogLevelImageName(9), "");

  // A day without lines shows one empty row.
  form->Term().SetDate(EncodeDate(2025, 3, 5));
  form->RefreshData();
  EXPECT_EQ(Rows(*form), QStringList({"||"}));
}

TEST_F(LogViewerFormTest, LocalLogKeepsQuotedCommasAndSkipsBrokenLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pelok.log");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Only the second and fifth lines should survive: the first is from the day before, the third
  // lacks two of the five fields, and the fourth is no record at all. A doubled quote inside a
  // quoted field stands for one quote.
  file.write(
      EncodeCp932("2025-03-03 10:00:00,4,\"前日\",0,\"pelok\"\r\n"
                  "2025-03-04 10:00:00,4,\"接続, 再試行\",7,\"pelok\"\r\n"
                  "2025-03-04 10:00:01,4,\"three fields\"\r\n"
                  "broken line\r\n"
                  "2025-03-04 11:00:00,6,\"\"\"quoted\"\"\",0,\"pelok\"\r\n"));
  file.close();
  // Declared before the context and the form, so it is destroyed after both of them.
  TLocalLog log(QString(), path);
  TUIContext context = Context();
  context.SetLocalLog(&log);
  TLogViewerForm form;
  form.SetContext(&context);
  form.Initialize();
  form.FormShow();
  // The second tab holds the local log; switching to it loads the rows without a call to
  // RefreshData.
  form.TabsMain()->setCurrentIndex(1);
  EXPECT_EQ(Rows(form), QStringList({"10:00:00|接続, 再試行|7", "11:00:00|\"quoted\"|"}));
  EXPECT_EQ(form.RowLevels(), std::vector<int>({4, 6}));

  // No local log file: an empty list.
  QFile::remove(path);
  form.RefreshData();
  EXPECT_EQ(Rows(form), QStringList({"||"}));
}

}  // namespace
}  // namespace pelok
