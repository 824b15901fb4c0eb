// The planned stay of a visit with no leave time: the settings page shows it and the slip
// list's claim visit, the time line and the slip editor all plan with it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/front/frontscreenfixture.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/timetable.h"
#include "ui/front/sliplistform.h"
#include "ui/front/timelineform.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {
namespace {

class MinimumStayTest : public test::TFrontScreenTest {
 protected:
  // The time line opens its editor by class name.
  void SetUp() override {
    test::TFrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    DialogRegistry().Register<TSlipEditor>(SlipEditorClassName());
  }
  void TearDown() override {
    DialogRegistry().Unregister(SlipEditorClassName());
    test::TFrontScreenTest::TearDown();
  }
  // The settings page's minimum stay, read with the page open, then cancelled.
  int PageMinutes() {
    int minutes = -1;
    FModals.Expect([&](QDialog&) {
      auto* edit = GetSettingDialog().findChild<QLineEdit*>(QStringLiteral("EBoxMinStayMinutes"));
      EXPECT_NE(edit, nullptr);
      if (edit) minutes = edit->text().toInt();
      GetSettingDialog().ButtonCancel()->click();
      return int(mrNone);
    });
    GetSettingDialog().Execute({ssSlipEditor});
    return minutes;
  }

  // The minutes between the visit and the leave time of the slip the next editor is given.
  void ExpectPlannedStay(int& AMinutes) {
    FModals.Expect([&AMinutes](QDialog& ADialog) {
      const TSlip& draft = dynamic_cast<TSlipEditor&>(ADialog).Draft();
      AMinutes = draft.LeaveTime().AsMinutes() - draft.VisitTime().AsMinutes();
      return int(mrCancel);
    });
  }

  // A claim visit from the slip list, on the customer of its one paid slip.
  int ClaimVisitMinutes(TSlipListForm& AList) {
    AList.RefreshData();
    AList.SlipGrid()->SetRow(1);
    AList.GridCellClick(1, 1);
    EXPECT_TRUE(AList.PopClaimVisit()->isEnabled());
    int minutes = -1;
    ExpectPlannedStay(minutes);
    AList.PopClaimVisit()->trigger();
    return minutes;
  }

  // A new slip over two 15-minute cells of the time line, shorter than any stay.
  int TimeLineMinutes(TTimeLineForm& ATimeLine) {
    TTimeTable& table = *ATimeLine.TimeTable();
    const THMTime from(11, 0);
    table.ShowTime(from);
    int row = -1;
    for (int i = 1; i < table.RowCount(); ++i)
      if (table.GetCellTrack(i)->Key() == FStaff) row = i;
    EXPECT_GE(row, 1);
    const int col = table.GetTimeCell(from);
    const QPoint first = table.CellRect(col, row).center();
    const QPoint second = table.CellRect(col + 1, row).center();
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseMove(table.viewport(), second);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, second);
    EXPECT_TRUE(ATimeLine.ActionAdd()->isEnabled());
    int minutes = -1;
    ExpectPlannedStay(minutes);
    ATimeLine.ActionAdd()->trigger();
    return minutes;
  }

  // A reservation without a leave time, confirmed in the slip editor.
  int EditorMinutes() {
    TSlip slip;
    slip.SetShopID(3);
    slip.SetShopKey("12_3");
    slip.SetDate(EncodeDate(2024, 5, 10));
    slip.SetStatus(ssReserve);
    slip.SetCustomer(*FDb->LoadCustomer(FWalkIn));
    slip.SetCustomerType(ctFree);
    slip.SetVisitTime(THMTime(10, 0));
    TSlipEditor& editor = GetSlipEditor();
    editor.SetSlip(&slip);
    FModals.Expect([&editor](QDialog&) {
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    EXPECT_TRUE(editor.Execute());
    return slip.LeaveTime().AsMinutes() - slip.VisitTime().AsMinutes();
  }
};

TEST_F(MinimumStayTest, ThePageAndEveryScreenPlanTheSameStay) {
  AddSlip(1, ssPaid, FCustomer);
  TSlipListForm* list = Open<TSlipListForm>("TSlipListForm");
  ASSERT_TRUE(list);
  TTimeLineForm* timeLine = Open<TTimeLineForm>("TTimeLineForm");
  ASSERT_TRUE(timeLine);
  // Nothing stored, then a stored value.
  for (const int stored : {0, 90}) {
    if (stored) FLocalSetting->WriteInteger("Slip", "MinStayMinutes", stored);
    const int expected = stored ? stored : 60;
    SCOPED_TRACE(stored);
    EXPECT_EQ(PageMinutes(), expected);
    EXPECT_EQ(ClaimVisitMinutes(*list), expected);
    EXPECT_EQ(TimeLineMinutes(*timeLine), expected);
    EXPECT_EQ(EditorMinutes(), expected);
  }
}

}  // namespace
}  // namespace pelok
