#include "ui/timecards/backuplistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "databases/pelokdatabase.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

class BackupListFormTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  // The next backup dialog checks the name it was opened with, then takes ANAME and AMemo.
  void ExpectBackupDialog(const QString& AOpenedWith, const QString& AName, const QString& AMemo) {
    FModals.Expect([=](QDialog& ADialog) {
      auto* name = ADialog.findChild<QLineEdit*>("EditBackupName");
      auto* memo = ADialog.findChild<QLineEdit*>("EditBackupMemo");
      if (!name || !memo) return int(mrCancel);
      EXPECT_EQ(name->text(), AOpenedWith);
      name->setText(AName);
      memo->setText(AMemo);
      return int(mrOk);
    });
  }
  static QString Row(const TExGrid* AGrid, int ARow) { return AGrid->Rows(ARow).mid(1).join('|'); }
};

// A backup made, then renamed and given a memo, is listed with both; deleting it asks
// with its time and name.
TEST_F(BackupListFormTest, ABackupMadeEditedAndDeleted) {
  auto* form = Show<TBackupListForm>("TBackupListForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "バックアップ一覧");
  EXPECT_EQ(form->Grid()->RowCount(), 2);
  ExpectBackupDialog("2024年5月分のバックアップ", "5月分", "");
  form->ActionAddExecute();
  ASSERT_EQ(form->Grid()->RowCount(), 2);
  EXPECT_FALSE(form->Grid()->Cells(0, 1).isEmpty());
  EXPECT_TRUE(Row(form->Grid(), 1).startsWith("2024/05/15 12:00:00|5月分|"));

  ExpectBackupDialog("5月分", "5月分(締め後)", "給与計算の前");
  form->Grid()->SetRow(1);
  form->ActionEditExecute();
  EXPECT_TRUE(Row(form->Grid(), 1).startsWith("2024/05/15 12:00:00|5月分(締め後)|"));
  EXPECT_TRUE(Row(form->Grid(), 1).endsWith("|給与計算の前"));
  test::SaveScreenshot(MainForm(), "backup-list.png");

  FBoxes.Expect(mrYes);
  form->ActionDelExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "2024/05/15 12:00:00に実行したバックアップ\r\n「5月分(締め後)」を削除します。\r\n"
            "よろしいですか？");
  EXPECT_TRUE(form->Grid()->Cells(0, 1).isEmpty());
  // The empty row has nothing to edit.
  form->ActionEditExecute();
}

// The history lists the imports' log lines of the term, newest first.
TEST_F(BackupListFormTest, TheImportHistory) {
  FDatabase->ExecSQL(
      "INSERT INTO log(companyID,time,shopKey,level,message,source) VALUES "
      "(12,'2024-05-02 10:00:00','12_3',6,'取り込み1','ImportTimecard'),"
      "(12,'2024-05-03 10:00:00','12_3',4,'失敗','ImportTimecard'),"
      "(12,'2024-05-03 11:00:00','12_3',6,'別の処理','Other')");
  auto* form = Show<TCopyDataListForm>("TCopyDataListForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "データ取り込み履歴");
  ASSERT_EQ(form->Grid()->RowCount(), 3);
  EXPECT_EQ(Row(form->Grid(), 1), "2024年05月03日(金) 10:00|失敗");
  EXPECT_EQ(Row(form->Grid(), 2), "2024年05月02日(木) 10:00|取り込み1");
  test::SaveScreenshot(MainForm(), "copydata-list.png");
}

}  // namespace
}  // namespace pelok
