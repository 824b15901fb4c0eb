/*
 * Checks the target chart, which draws a shop's or staff member's achievement of up to eight
 * target items as spokes from a centre, with a grid of the same figures beside it. The fixture
 * stores one shop's June 2025 sales and the list of items to show; a test adds targets, refreshes,
 * and compares grid columns, spoke end points, pixels or widget sizes. The item list and the
 * targets are read again by RefreshDisplay(), so a change shows after the next refresh.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/settings/applicationsettings.h"
#include "lib/colors.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/tiles.h"
#include "ui/totals/targetchartform.h"

namespace pelok {
namespace {

class TargetChartTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The clock stands inside the month under test, so the results do not depend on the day of the
    // run.
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));
    AddShop("12_1", "本店", "", 1);
    Exec("UPDATE shop SET visible=1");  // offered by the shop selector
    AddStaff("S1", 1, "12_1", 1, 0);
    // Technical sales are 50,000 + 10,000 + 15,000 = 75,000 and retail sales 3,000, from 3
    // customers.
    AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 50000, 3000, 1});
    AddSlip({"12_1_2", "12_1", "2025-06-10", "S1", "VT", 10000, 0, 1});
    AddSlip({"12_1_3", "12_1", "2025-06-11", "S1", "VT", 15000, 0, 1});
    // The order of the names decides the spokes: 技術客数 is spoke 1, 技術売上 spoke 2, 店販売上 spoke 3.
    FApplicationSetting->WriteMasterValue("TargetChart", "ShopUsage", "技術客数,技術売上,店販売上");
  }
  // Shop and term are set before the refresh, which builds both the grid and the picture. The
  // result may be null, so callers assert on it.
  TTargetChartForm* Open() {
    auto* form = OpenTotals<TTargetChartForm>("TTargetChartForm");
    if (form) {
      form->SetShopKey("12_1");
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2025, 6, 1), EncodeDate(2025, 6, 30));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // The grid is turned on its side, one column per item, so the header row is included and a
  // column reads name, target, actual, rate.
  static QString Column(TExGrid* AGrid, int ACol) {
    QStringList cells;
    for (int row = 0; row < AGrid->RowCount(); ++row) cells << AGrid->Cells(ACol, row);
    return cells.join('|');
  }
};

TEST_F(TargetChartTest, SpokesFollowTheAchievementAndStopAtTheRingWithFitMax) {
  AddTarget("12_1", "", 202506, "techCount", 2);  // 3 of 2: 150 %
  // Storing a target for the same shop and month replaces the earlier one as a whole, so the
  // count's target of 2 is gone here and has to be stored again further down.
  AddTarget("12_1", "", 202506, "techSales", 100000);
  TTargetChartForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(Column(grid, 0), "項目名|目標|実績|達成率");
  EXPECT_EQ(Column(grid, 1), "技術客数|0|3|");  // stored again without the count: no target
  EXPECT_EQ(Column(grid, 2), "技術売上|100,000|75,000|75.0%");
  EXPECT_EQ(Column(grid, 3), "店販売上|0|3,000|");

  AddTarget("12_1", "", 202506, "techCount", 2);
  form->RefreshDisplay();
  EXPECT_EQ(Column(grid, 1), "技術客数|2|3|150.0%");
  // The centre is (650, 500) and 100 % is 400 long. 150 % gives 600, and 500 - 600 puts the end at
  // y = -100, beyond the picture's top edge.
  EXPECT_EQ(TTargetChartForm::GetSpokePoint(1, form->SpokeLength(1)), QPoint(650, -100));
  EXPECT_EQ(form->SpokeLength(2), 0);  // its target was replaced by the count's
  // Three items are chosen, so spokes 4 to 8 have length 0 and end at the centre.
  for (int k = 4; k <= 8; ++k) {
    EXPECT_EQ(TTargetChartForm::GetSpokePoint(k, form->SpokeLength(k)), QPoint(650, 500)) << k;
    EXPECT_EQ(grid->Cells(k, 0), "") << k;  // no column, so no label
  }
  // With FitMax the length of 600 is cut to the ring's 400, so the end is at 500 - 400 = 100.
  FLocalSetting->WriteBool("TargetChart", "FitMax", true);
  form->RefreshDisplay();
  EXPECT_EQ(TTargetChartForm::GetSpokePoint(1, form->SpokeLength(1)), QPoint(650, 100));

  // The diagonal spokes: 400 / sqrt(2) rounded.
  EXPECT_EQ(TTargetChartForm::GetSpokePoint(2, 400), QPoint(367, 217));
  // The spokes run counterclockwise from the top: 2 points to the upper left, 6 to the lower
  // right. 400 / sqrt(2) is 282.8, so both coordinates move by 283.
  EXPECT_EQ(TTargetChartForm::GetSpokePoint(6, 400), QPoint(933, 783));
}

TEST_F(TargetChartTest, TheRateBelowTheTargetIsRedAndTheChartIsRecordedAndZoomed) {
  AddTarget("12_1", "", 202506, "techSales", 100000);
  TTargetChartForm* form = Open();
  ASSERT_TRUE(form);
  TCellParam param;
  param.Init(form->Grid());
  // Column 2 is 技術売上 and row 3 its rate, 75.0%.
  form->Grid()->GetCellParam(2, 3, param);
  EXPECT_EQ(param.TextColor, ColorFromTColor(clRed));
  EXPECT_EQ(param.Alignment, taRightJustify);
  EXPECT_TRUE(form->LabelWarning()->isHidden());

  // The recorded picture replays the white ground and the black axes.
  QImage image(TTargetChartForm::ChartWidth, TTargetChartForm::ChartHeight, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the pixels are read. A new QImage has undefined
    // contents, so the white pixel must come from the picture itself.
    QPainter painter(&image);
    painter.drawPicture(0, 0, form->Meta());
  }
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
  // A point on the horizontal axis, 150 to the right of the centre.
  EXPECT_EQ(image.pixelColor(650 + 150, 500), QColor(Qt::black));

  EXPECT_EQ(form->Zoom(), TTargetChartForm::ZoomFit);
  EXPECT_TRUE(form->SCBoxChart()->widgetResizable());
  form->ApplyZoom(100);
  // The natural size is 1300 x 1000 plus a margin of 4 on each side. The margin does not scale: at
  // 50 the size is 650 + 8 by 500 + 8.
  EXPECT_EQ(form->ImageChart()->size(), QSize(1308, 1008));
  form->ApplyZoom(50);
  EXPECT_EQ(form->ImageChart()->size(), QSize(658, 508));
  test::SaveScreenshot(MainForm(), "target-chart-50.png");
  form->RefreshDisplay();  // a redraw returns to the fitted size
  EXPECT_EQ(form->Zoom(), TTargetChartForm::ZoomFit);
  test::SaveScreenshot(MainForm(), "target-chart.png");

  QTemporaryDir dir;
  EXPECT_GT(PrintToPdf(*form, dir.filePath("target_chart.pdf")), 1000);
  // The temporary directory is deleted with its object, so the PDF is copied out when a screenshot
  // directory is given.
  if (!qEnvironmentVariableIsEmpty("PELOK_SCREENSHOTS"))
    QFile::copy(dir.filePath("target_chart.pdf"),
                qEnvironmentVariable("PELOK_SCREENSHOTS") + "/target-chart.pdf");
}

// The chart fitted into the screen keeps its spoke labels at their own size: the label
// above the top spoke is as high on the screen as at the natural size.
TEST_F(TargetChartTest, SpokeLabelsKeepTheirSizeWhenTheChartIsFitted) {
  TTargetChartForm* form = Open();
  ASSERT_TRUE(form);
  ASSERT_EQ(form->Grid()->Cells(1, 0), "技術客数");
  QWidget* chart = form->ImageChart();
  // The height of the dark pixels of the top label, between the picture's top and the top
  // spoke's end, left of the vertical axis.
  const auto labelHeight = [&](int AZoom, const QString& AName) {
    form->ApplyZoom(AZoom);
    // Lets the pending resize and layout happen before the widget is grabbed.
    QApplication::processEvents();
    const QImage image = chart->grab().toImage();
    test::SaveScreenshot(*chart, AName);
    const bool fit = AZoom == TTargetChartForm::ZoomFit;
    // A fixed zoom draws the chart behind a margin of 4, the fitted one without any.
    const int margin = fit ? 0 : 4;
    // The smaller ratio is the one at which the whole chart fits with its proportions kept.
    const double scale = fit ? std::min(double(image.width()) / TTargetChartForm::ChartWidth,
                                        double(image.height()) / TTargetChartForm::ChartHeight)
                             : 1.0;
    const int axis = margin + int(TTargetChartForm::ChartCenterX * scale);
    // At the natural size the axis is at x = 4 + 650 = 654 and the top spoke ends at y = 4 + 100 =
    // 104. The scan then covers x 574 to 651 and y 4 to 102, which keeps the axis line itself out
    // of the count.
    const int end =
        margin + int((TTargetChartForm::ChartCenterY - TTargetChartForm::ChartRadius) * scale);
    int top = -1, bottom = -1;
    for (int y = margin; y < end - 1; ++y)
      for (int x = axis - int(80 * scale); x < axis - 2; ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          // One dark pixel is enough for a row, so top and bottom become the first and last row
          // with ink. Both rows count in the height, and 0 means no label was found.
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return top < 0 ? 0 : bottom - top + 1;
  };
  const int natural = labelHeight(TTargetChartForm::ZoomNormal, "target-chart-natural.png");
  // Proves that a label was found at all; with a height of 0 the next comparison would pass
  // whatever the fitted chart showed.
  EXPECT_GE(natural, 10);
  EXPECT_GE(labelHeight(TTargetChartForm::ZoomFit, "target-chart-fitted.png"), natural - 3);
}

TEST_F(TargetChartTest, WithoutATargetAllSpokesStayAtTheCentreAndTheInputNeedsAnEditor) {
  FApplicationSetting->WriteMasterValue("TargetChart", "StaffUsage", "技術売上");
  TTargetChartForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->LabelWarning()->isHidden());
  // Without a target there is no rate to draw, even though the items have sales.
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(form->SpokeLength(k), 0);
  EXPECT_FALSE(form->ActionTargetInput()->isEnabled());
  // A staff key switches the chart from ShopUsage to StaffUsage, so column 1 changes to the
  // staff's single item.
  form->SetStaffKey("S1");
  form->RefreshDisplay();
  EXPECT_EQ(Column(form->Grid(), 1), "技術売上|0|75,000|");
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("target_chart.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "target_chart");
}

// The item choice offers every target item with the chosen ones ticked in the stored order;
// OK stores the choice for the company (the shop's, or with a staff member the staff's)
// and draws the new spokes; Cancel keeps what was chosen.
TEST_F(TargetChartTest, TheItemChoiceIsStoredForTheCompanyAndRedrawsTheSpokes) {
  TTargetChartForm* form = Open();
  ASSERT_TRUE(form);
  QStringList offered;
  QStringList ticked;
  // Registered before ActionEditExecute(), which opens the dialog and returns after the button
  // click. The captured lists are therefore filled when they are checked below.
  FModals.Expect([&](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      offered << item->text();
      if (item->checkState() == Qt::Checked) ticked << item->text();
      item->setCheckState(item->text() == "店販売上" || item->text() == "技術客数" ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
    static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form->ActionEditExecute();
  // More items are on offer than the chart has spokes.
  ASSERT_GT(offered.size(), 8);
  EXPECT_EQ(ticked, QStringList({"技術客数", "技術売上", "店販売上"}));
  // Stored in the list's order, whatever the order of the ticks.
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TargetChart", "ShopUsage", ""),
            "技術客数,店販売上");
  // 技術売上 was dropped, so 店販売上 moves up from spoke 3 to spoke 2. The action redraws by itself; the
  // test does not refresh.
  EXPECT_EQ(Column(form->Grid(), 2), "店販売上|0|3,000|");
  EXPECT_EQ(form->Grid()->ColCount(), 3);
  EXPECT_EQ(form->Grid()->Cells(3, 0), "");

  FModals.Expect([&](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    // Unticking everything before Cancel would leave an empty list if the choice were stored after
    // all.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    static_cast<TCommonDlg&>(ADialog).ButtonCancel()->click();
    return int(mrNone);
  });
  form->ActionEditExecute();
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TargetChart", "ShopUsage", ""),
            "技術客数,店販売上");

  form->SetStaffKey("S1");
  // The staff member is set before the dialog opens, which sends this choice to StaffUsage and
  // leaves the shop's list as it was.
  form->RefreshDisplay();
  FModals.Expect([&](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(list->item(i)->text() == "技術売上" ? Qt::Checked
                                                                       : Qt::Unchecked);
    static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form->ActionEditExecute();
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TargetChart", "StaffUsage", ""), "技術売上");
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TargetChart", "ShopUsage", ""),
            "技術客数,店販売上");
  EXPECT_EQ(Column(form->Grid(), 1), "技術売上|0|75,000|");
}

}  // namespace
}  // namespace pelok
