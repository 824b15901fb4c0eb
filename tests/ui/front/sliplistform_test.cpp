/*
 * Checks the slip list screen against slips stored in the test database: filtering, deleted slips,
 * the discount column, opening from the front screen, export and printing. A test stores slips
 * with AddSlip, opens the form, and reads the result from Rows() or the grid, where data row n
 * shows Rows()[n - 1]. Slips added while the form is open appear only after a reload. Answers to
 * message boxes must be queued before the action that raises them.
 */
#include "ui/front/sliplistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "databases/inifiles.h"
#include "tests/support/testenv.h"
#include "tests/ui/front/frontscreenfixture.h"
#include "ui/front/frontform.h"

namespace pelok {
namespace {

class SlipListFormTest : public test::TFrontScreenTest {
 protected:
  TSlipListForm* OpenList() { return Open<TSlipListForm>("TSlipListForm"); }
  // Sorting makes the result independent of the list's row order. Text order equals number order
  // here because the statuses are single digits, and duplicates are kept.
  static QStringList Statuses(const TSlipListForm* AForm) {
    QStringList statuses;
    for (const TSlipListData* row : AForm->Rows()) statuses << QString::number(row->Status);
    statuses.sort();
    return statuses;
  }
};

TEST_F(SlipListFormTest, TheStateButtonsFilterByGroups) {
  for (int status = 0; status < 6; ++status) AddSlip(status + 1, status, FCustomer);
  TSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  EXPECT_EQ(Statuses(form), QStringList({"0", "1", "2", "3", "4", "5"}));
  QToolButton* paid = form->StateButton(ssPaid);
  ASSERT_TRUE(paid);
  // The state buttons start switched on, so this click takes the paid group away and statuses 4
  // and 5 drop out.
  paid->click();
  EXPECT_EQ(Statuses(form), QStringList({"0", "1", "2", "3"}));
  // Now all four buttons are off, which counts as no filter, and all six slips return.
  for (TSlipState state : {ssReserve, ssVisited, ssWorking}) form->StateButton(state)->click();
  EXPECT_EQ(Statuses(form), QStringList({"0", "1", "2", "3", "4", "5"}));
}

TEST_F(SlipListFormTest, DeletedSlipsOfAnyStateShowWithRestore) {
  AddSlip(1, ssPaid, FCustomer);
  AddSlip(2, ssVisited, FCustomer, "12_3", "2024-05-10", 1);
  AddSlip(3, ssVisited, FCustomer);
  TSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  form->CBoxShowDeleted()->setChecked(true);
  // Only the paid group stays on. Slip 1 passes as paid and slip 2 because it is deleted, while
  // slip 3, visited but not deleted, is hidden.
  for (TSlipState state : {ssReserve, ssVisited, ssWorking}) form->StateButton(state)->click();
  QStringList keys;
  for (const TSlipListData* row : form->Rows()) keys << row->SlipKey;
  keys.sort();
  EXPECT_EQ(keys, QStringList({"12_3_1", "12_3_2"}));
  // The order of the two rows is not assumed. The grid row is the index in Rows() plus one for the
  // heading.
  int deletedRow = form->Rows()[0]->Deleted ? 1 : 2;
  form->SlipGrid()->SetRow(deletedRow);
  form->GridCellClick(1, deletedRow);
  EXPECT_EQ(form->ActionDel()->text(), "復元");
  EXPECT_FALSE(form->ActionEdit()->isEnabled());
  FBoxes.Expect(mrYes);
  form->ActionDelExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.contains("復元"));
  EXPECT_EQ(Int("SELECT deleted FROM slip WHERE slipKey='12_3_2'"), 0);
}

TEST_F(SlipListFormTest, TheSlipDiscountColumnShowsOnlyWithADiscount) {
  AddSlip(1, ssPaid, FCustomer);
  TSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  // A hidden column has a negative width.
  EXPECT_LT(form->SlipGrid()->ColWidths(form->ColSlipOff()), 0);
  AddSlip(2, ssPaid, FCustomer, "12_3", "2024-05-10", 0, 300);
  // The second slip was written straight to the database, so the open form must reload before the
  // column can appear.
  form->RefreshData();
  EXPECT_GT(form->SlipGrid()->ColWidths(form->ColSlipOff()), 0);
  EXPECT_EQ(form->SlipGrid()->Cells(form->ColSlipOff(), 2), "300");
}

TEST_F(SlipListFormTest, TheFrontScreensListButtonOpensTheListOnItsDay) {
  TFrontForm* front = Open<TFrontForm>("TFrontForm");
  ASSERT_TRUE(front);
  // The date is set before the list opens, and the list must take it over from the front screen.
  front->Term().SetDate(EncodeDate(2024, 5, 9));
  ASSERT_TRUE(front->ActionList()->isEnabled());
  front->ActionListExecute();
  auto* list = dynamic_cast<TSlipListForm*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Term().Date(), EncodeDate(2024, 5, 9));
  test::SaveScreenshot(*list, "slip-list.png");
}

TEST_F(SlipListFormTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  FLocalSetting->WriteString("Export", "StaffIDFormat", "000");
  AddSlip(1, ssPaid, FCustomer);
  AddSlip(2, ssVisited, FCustomer, "12_3", "2024-05-10", 0, 300);
  AddSlip(3, ssReserve, FCustomer);
  TSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("slip_list.csv")));
  // With tax the subtotal column hides and the tax shows in brackets; a deleted slip shows
  // when asked for.
  AddSlip(4, ssPaid, FCustomer, "12_3", "2024-05-10", 1);
  form->SetTaxType(ttInclude);
  form->CBoxShowDeleted()->setChecked(true);
  form->RefreshData();
  ASSERT_TRUE(form->ExportToFile(dir.filePath("slip_list_with_tax.csv")));
  // The whole directory is compared, so both CSV files must exist by now. The PDF is printed into
  // the same directory only afterwards and is checked just for a minimum result.
  test::ExpectFilesMatchGolden(dir.path(), "slip_list");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("slip_list.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
