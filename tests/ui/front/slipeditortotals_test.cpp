// Discounts, points and totals of the slip editor, and its approaches and works.

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "lib/masterkinds.h"
#include "lib/slipcalc.h"
#include "tests/ui/front/slipeditorfixture.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/numpad.h"

namespace pelok {
namespace {

// Each test builds a slip, hands it to Run together with a lambda that works the open editor, and
// reads the edits back through Draft(). Run is expected to return what the lambda returns. Tests
// that return true then check the caller's slip for the edits, while those returning false look
// only at the draft.
class SlipTotalsTest : public test::TSlipEditorTest {
 protected:
  // Types AValue on the open number pad and closes it with the key ("円" or "%").
  static void Pad(TSlipEditor& AEditor, const QString& AValue, const QString& AKey) {
    // A failed ASSERT here leaves only Pad, not the calling test, so the caller runs on and
    // reports its own mismatches too. The amount goes in through SetValue rather than digit keys,
    // and toInt() turns non-numeric text into 0. Pending events are processed before returning, so
    // callers can read the draft at once.
    TNumWidget* pad = AEditor.Numpad();
    ASSERT_TRUE(pad->isVisible());
    pad->SetValue(AValue.toInt());
    pad->Key(AKey)->click();
    QApplication::processEvents();
  }
  // One item with a count of 2, so that a discount on the line and one on the unit give different
  // amounts.
  std::unique_ptr<TSlip> TwoCuts() {
    auto slip = NewSlip();
    AddService(*slip, FCut, FSato);
    AddItem(*slip, "カット", FCut, FSato + "=0")->SetCount(2);
    return slip;
  }
};

// The cut costs 1000 before tax and the line holds two. Ten percent from the cell is taken of 2000
// and gives 200, while ten percent from the popup is taken of 1000 and gives 100.
TEST_F(SlipTotalsTest, APercentOfAnItemIsOfTheLineFromTheCellAndOfTheUnitFromThePopup) {
  auto slip = TwoCuts();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    TExGrid* grid = editor.ItemGrid();
    // The grid's handler is called directly instead of sending a mouse event. Row 0 is the
    // heading, so grid row 1 stands for Items()[0].
    grid->OnCellClick(grid, sicOff, 1);
    Pad(editor, "10", "%");
    EXPECT_EQ(editor.Draft().Items()[0]->Off().WithoutTax, 200);
    EXPECT_EQ(grid->Cells(sicOff, 1), "200");

    grid->OnFixedClick(grid, sicImage, 1);
    // The fixed-cell click has to come first, since it readies the popup for row 1. The popup is
    // closed by hand because triggering an action from code does not dismiss it.
    editor.PopupItemTool()->actions()[0]->trigger();
    editor.PopupItemTool()->close();
    Pad(editor, "10", "%");
    EXPECT_EQ(editor.Draft().Items()[0]->Off().WithoutTax, 100);
    // An amount is taken as it is; a cancelled pad changes nothing.
    grid->OnCellClick(grid, sicOff, 1);
    Pad(editor, "300", "円");
    EXPECT_EQ(editor.Draft().Items()[0]->Off().WithoutTax, 300);
    grid->OnCellClick(grid, sicOff, 1);
    editor.Numpad()->Cancel();
    EXPECT_EQ(editor.Draft().Items()[0]->Off().WithoutTax, 300);
    return false;
  }));
}

TEST_F(SlipTotalsTest, UsedPointsBecomeThePointDiscountInTheTotals) {
  PointSystem.SetEnabled(true);
  // At a rate of 1.0 a point is worth one yen, so 150 points must give a discount of exactly 150.
  PointSystem.SetReductionRate(1.0);
  TCustomer customer;
  customer.SetShopID(3);
  customer.SetShopKey("12_3");
  customer.SetFamilyName("山田");
  customer.SetCustomerType(ctReturn);
  FDb->SaveCustomer(customer);
  auto slip = TwoCuts();
  slip->SetCustomer(customer);
  slip->ResetCustomerParams();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    auto* use = editor.findChild<QLineEdit*>("EBoxPointUse");
    EXPECT_TRUE(editor.findChild<QWidget*>("PanelPoint")->isVisibleTo(&editor));
    use->clear();
    // The keys arrive one at a time, so the box passes through 1 and 15 before 150. Without the
    // clear() before it, the digits would be added to whatever the box already held.
    QTest::keyClicks(use, "150");
    EXPECT_EQ(editor.Draft().PointOff(), 150);
    EXPECT_EQ(editor.Draft().Point().UsedOff(), 150);
    test::SaveScreenshot(editor, "slip-editor-customer.png");
    EXPECT_EQ(editor.TotalGrid()->Cells(4, 0), "ポイント値引");
    EXPECT_EQ(editor.TotalGrid()->Cells(4, 1), "150");
    // Putting the comma after the first digit matches the grid's format only for a four-digit
    // payment, for example 2050 becoming "2,050".
    EXPECT_EQ(editor.TotalGrid()->Cells(6, 1),
              QString::number(editor.Draft().Payment()).insert(1, ','));
    // A negative or non-numeric entry is ignored.
    use->clear();
    // Neither the emptied box nor the text "-" or "-5" on the way may touch the draft, so the last
    // valid entry of 150 stays in force.
    QTest::keyClicks(use, "-5");
    EXPECT_EQ(editor.Draft().PointOff(), 150);
    return false;
  }));
}

TEST_F(SlipTotalsTest, TheTotalPaymentIsSpreadAsDiscountAndNeedsAWholeNumber) {
  auto slip = NewSlip();
  AddService(*slip, FCut, FSato);
  AddItem(*slip, "カット", FCut, FSato + "=0");
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    // One cut at 1000 plus 10% tax.
    EXPECT_EQ(editor.Draft().Payment(), 1100);
    EXPECT_EQ(editor.TotalGrid()->Cells(0, 0), "小計");
    EXPECT_EQ(editor.TotalGrid()->Cells(2, 1), "1,100");
    // The dialog's handler must be queued before the click, because the modal dialog runs inside
    // click(). The handler accepts the dialog itself and returns mrNone. The cast to a reference
    // throws if some other dialog opens.
    const auto input = [&](const QString& AText) {
      FModals.Expect([AText](QDialog& ADialog) {
        auto& dialog = dynamic_cast<QInputDialog&>(ADialog);
        EXPECT_EQ(dialog.labelText(), "支払い金額を入力してください(税込み)");
        dialog.setTextValue(AText);
        dialog.accept();
        return int(mrNone);
      });
      editor.findChild<QPushButton*>("ButtonInputPayment")->click();
      QApplication::processEvents();
    };
    input("1000");
    EXPECT_EQ(editor.Draft().Payment(), 1000);
    EXPECT_EQ(editor.TotalGrid()->Cells(6, 1), "1,000");
    // The message box for the bad entry needs its answer queued beforehand. "千" means a thousand
    // but is not made of digits, so it is refused and the payment stays at 1000.
    FBoxes.Expect(mrOk);
    input("千");
    EXPECT_EQ(editor.Draft().Payment(), 1000);
    EXPECT_FALSE(FBoxes.Boxes().empty());

    // The whole-slip discount in yen over every menu, taken before tax on this line.
    editor.ButtonOff()->menu()->actions()[2]->trigger();
    Pad(editor, "500", "円");
    // (1000 - 500) x 1.1 = 550. The 500 therefore replaces the discount left by the payment entry
    // rather than adding to it.
    EXPECT_EQ(editor.Draft().Payment(), 550);
    return false;
  }));
}

TEST_F(SlipTotalsTest, ClaimsComeFromTheirMastersWithTheVisitKindsStaff) {
  TClaim claim;
  claim.SetName("やり直し");
  claim.SetCategoryKey(FCut);
  claim.SetServiceKey(FCut);
  FDb->SaveMaster(&claim);
  auto slip = NewSlip();
  slip->SetIsClaim(true);
  AddService(*slip, FCut, FSato);
  TSlipEditor& editor = GetClaimSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    // The handler ignores its dialog argument and reaches the picker through GetMasterSelectDlg().
    // It ticks the first row, which must be the claim saved above, since its name is checked in
    // the grid afterwards.
    FModals.Expect([](QDialog&) {
      TMasterSelectDlg& select = GetMasterSelectDlg();
      EXPECT_EQ(select.MasterType(), "CLAIM");
      select.ToggleRow(0);
      select.ButtonOK()->click();
      return int(mrNone);
    });
    editor.findChild<QPushButton*>("ButtonAddClaim")->click();
    EXPECT_EQ(editor.Draft().Claims().Count(), 1);
    EXPECT_EQ(editor.ClaimGrid()->Cells(1, 1), "カット");
    EXPECT_EQ(editor.ClaimGrid()->Cells(2, 1), "やり直し");
    // Nobody picks a staff member in this test; the key comes from the service added to the slip
    // with FSato.
    EXPECT_EQ(editor.Draft().Claims()[0]->StaffKey(), FSato);
    editor.ClaimGrid()->OnSetEditText(editor.ClaimGrid(), 3, 1, "再施術");
    return true;
  }));
  // ASSERT rather than EXPECT, so that an empty list ends the test before it is indexed.
  ASSERT_EQ(slip->Claims().Count(), 1);
  EXPECT_EQ(slip->Claims()[0]->Memo(), "再施術");
}

// --- approaches and works ------------------------------------------------------------

TEST_F(SlipTotalsTest, ApproachRowsBelongToTheirItems) {
  auto slip = TwoCuts();
  TSlipItem* item = slip->Items()[0];
  item->AddApproach()->SetStaffKey(FSato);
  item->AddApproach()->SetStaffKey(FSuzuki);
  AddItem(*slip, "シャンプー", FCut, FSato + "=0");
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    TExGrid* grid = editor.ApGrid();
    // Two approaches of the cut, the shampoo alone, one empty row.
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(2, 1), FSato);
    EXPECT_EQ(grid->Cells(2, 2), FSuzuki);
    // Both rows carry the same object in column 0, which ties them to one item.
    EXPECT_EQ(grid->Objects(0, 1), grid->Objects(0, 2));
    EXPECT_EQ(grid->Cells(1, 3), "シャンプー");
    // A staff on the item row without approach makes one; a cleared staff removes it.
    grid->OnSetEditText(grid, 2, 3, FSuzuki);
    EXPECT_EQ(editor.Draft().Items()[1]->Approaches().Count(), 1);
    // With FSato's approach gone, FSuzuki's moves up from row 2 to row 1, so the row numbers used
    // further down refer to the shifted grid.
    grid->OnSetEditText(grid, 2, 1, QString());
    EXPECT_EQ(editor.Draft().Items()[0]->Approaches().Count(), 1);
    EXPECT_EQ(grid->Cells(2, 1), FSuzuki);
    // 削除 removes the approach of the selected row.
    grid->FocusCell(2, 1);
    editor.findChild<QPushButton*>("ButtonDelApproach")->click();
    EXPECT_EQ(editor.Draft().Items()[0]->Approaches().Count(), 0);
    return true;
  }));
  EXPECT_EQ(slip->Items()[1]->Approaches()[0]->StaffKey(), FSuzuki);
}

TEST_F(SlipTotalsTest, WorkStaffTypedAsIDsAndWorksRemoved) {
  // Written before the editor is fetched and run, so that the work cells take staff IDs instead of
  // keys.
  FLocalSetting->WriteString("SlipEditor", "WorkStaffInputMode", "1");
  auto empty = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *empty, [&] {
    // Even without works there is one column beside the headings, and its object is null. With two
    // works there are three columns, one for each work after the heading column.
    EXPECT_EQ(editor.WorkGrid()->ColCount(), 2);
    EXPECT_EQ(editor.WorkGrid()->Objects(1, 1), nullptr);
    return false;
  }));

  auto slip = NewSlip();
  for (const char* name : {"シャンプー", "ブロー"}) {
    auto* work = new TSlipWork();
    // The count is read before Add, so the keys run WORK_12_1, WORK_12_2.
    work->SetKey(QStringLiteral("WORK_12_%1").arg(slip->Works().Count() + 1));
    work->SetName(QString::fromUtf8(name));
    slip->Works().Add(work);
  }
  const int satoID = FDb->LoadStaff(FSato)->ID();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    TExGrid* grid = editor.WorkGrid();
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->Cells(1, 0), "シャンプー");
    grid->OnSetEditText(grid, 1, 1, QString::number(satoID));
    // A typed ID is stored as a full key: 12 becomes STAFF_12_12, and StaffKeyToID turns that back
    // into 12.
    grid->OnSetEditText(grid, 2, 1, "12");
    EXPECT_EQ(editor.Draft().Works()[0]->StaffKey(), FSato);
    EXPECT_EQ(editor.Draft().Works()[1]->StaffKey(), "STAFF_12_12");
    EXPECT_EQ(TSlipEditor::StaffKeyToID("STAFF_12_12"), "12");
    // The focused column decides which work is deleted. Column 1 is the first work, so the one
    // left at index 0 afterwards is the second, with STAFF_12_12.
    grid->FocusCell(1, 1);
    editor.findChild<QPushButton*>("ButtonDelWork")->click();
    return true;
  }));
  ASSERT_EQ(slip->Works().Count(), 1);
  EXPECT_EQ(slip->Works()[0]->StaffKey(), "STAFF_12_12");
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// One picker serves several pages: a click goes to the focused work cell on SheetWork and to the
// main staff on SheetCustomer.
TEST_F(SlipTotalsTest, TheDockedPickerFillsWorksAndTheMainStaff) {
  FLocalSetting->WriteInteger("SlipEditor", "StaffSelectMode", 2);
  auto slip = NewSlip();
  for (const char* name : {"シャンプー", "ブロー"}) {
    auto* work = new TSlipWork();
    work->SetKey(QStringLiteral("WORK_12_%1").arg(slip->Works().Count() + 1));
    work->SetName(QString::fromUtf8(name));
    slip->Works().Add(work);
  }
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    TSelectorWidget& picker = *editor.MasterSelector();
    editor.PageMain()->setCurrentWidget(editor.Sheet("SheetWork"));
    editor.WorkGrid()->FocusCell(1, 1);
    ClickPicker(picker, PickerRow(picker, "佐藤"));
    EXPECT_EQ(editor.Draft().Works()[0]->StaffKey(), FSato);
    // On to the next work, then round to the first.
    EXPECT_EQ(editor.WorkGrid()->Col(), 2);
    ClickPicker(picker, PickerRow(picker, "鈴木"));
    EXPECT_EQ(editor.Draft().Works()[1]->StaffKey(), FSuzuki);
    EXPECT_EQ(editor.WorkGrid()->Col(), 1);

    editor.PageMain()->setCurrentWidget(editor.Sheet("SheetCustomer"));
    // No cell of the customer grid is focused first; switching the page is enough to send the pick
    // to the main staff.
    ClickPicker(picker, PickerRow(picker, "鈴木"));
    EXPECT_EQ(editor.CustomerGrid()->Cells(2, 4), FSuzuki);
    return false;
  }));
}

}  // namespace
}  // namespace pelok
