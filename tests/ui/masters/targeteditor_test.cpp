#include "ui/masters/targeteditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>

#include "tests/ui/masters/stockfixture.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

namespace {

enum { kTargetValue = 2 };

class TargetEditorTest : public test::TStockScreenTest {
 protected:
  // Runs the editor as other screens do, through the registry, on a shop target of April.
  bool Run(TTarget& ATarget, const std::function<void(TTargetEditor&)>& AAction) {
    DialogRegistry().Register<TTargetEditor>(QString::fromLatin1(TargetEditorDialog));
    FModals.Expect([&](QDialog& ADialog) {
      AAction(dynamic_cast<TTargetEditor&>(ADialog));
      return int(mrNone);
    });
    return RunTargetEditor(ATarget).Ok;
  }
  static void Type(TTargetEditor& AEditor, const QString& AKey, const QString& AText) {
    const int row = AEditor.RowOf(AKey);
    ASSERT_GT(row, 0) << AKey.toStdString();
    TypeIntoCell(*AEditor.Grid(), kTargetValue, row, AText);
  }
  static QString Shown(TTargetEditor& AEditor, const QString& AKey) {
    const int row = AEditor.RowOf(AKey);
    return row > 0 ? AEditor.Grid()->Cells(kTargetValue, row) : QStringLiteral("-");
  }
  TTarget FTarget{"12_3", "", 2025, 4};
};

// With the default settings averages and the total follow the sales and counts, and a
// typed rate gives its count from the technique count.
TEST_F(TargetEditorTest, DerivedValuesFollowWhatIsTyped) {
  FTarget.SetName("本店 2025年4月 の目標");
  EXPECT_TRUE(Run(FTarget, [&](TTargetEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "目標入力");
    EXPECT_EQ(AEditor.LabelName()->text(), "本店 2025年4月 の目標");
    EXPECT_FALSE(AEditor.CanType(*AEditor.Draft()->FindItem("techAvg")));
    EXPECT_FALSE(AEditor.CanType(*AEditor.Draft()->FindItem("totalSales")));
    EXPECT_FALSE(AEditor.CanType(*AEditor.Draft()->FindItem("colorCount")));
    EXPECT_TRUE(AEditor.CanType(*AEditor.Draft()->FindItem(GetScoreRateKey("colorCount"))));
    Type(AEditor, "techSales", "900");
    Type(AEditor, "techCount", "3");
    EXPECT_EQ(Shown(AEditor, "techAvg"), "300");
    EXPECT_EQ(Shown(AEditor, "totalSales"), "900");
    Type(AEditor, "techCount", "0");
    EXPECT_EQ(Shown(AEditor, "techAvg"), "300");
    Type(AEditor, "techCount", "80");
    Type(AEditor, GetScoreRateKey("colorCount"), "25");
    EXPECT_EQ(AEditor.Draft()->GetItemValue("colorCount"), 20);
    Type(AEditor, "techCount", "120");
    EXPECT_EQ(AEditor.Draft()->GetItemValue("colorCount"), 30);
    // A text that is no number changes nothing.
    Type(AEditor, "itemSales", ".");
    EXPECT_EQ(AEditor.Draft()->GetItemValue("itemSales"), 0);
    AEditor.EBoxMemo()->setText("春の強化月間");
    SetComboValue(AEditor.ComboTaxType(), ttInclude);
    EXPECT_TRUE(AEditor.ButtonSetting()->isEnabled());
    test::SaveScreenshot(AEditor, "target-editor.png");
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(FTarget.GetItemValue("techAvg"), 7.5);
  EXPECT_EQ(FTarget.GetItemValue("colorCount"), 30);
  EXPECT_EQ(FTarget.Memo(), "春の強化月間");
  EXPECT_EQ(FTarget.TaxType(), ttInclude);
}

// Yen and counts show their separators, a figure edited with them reads back, and the
// figures the editor works out stand out from their background.
TEST_F(TargetEditorTest, FiguresShowSeparatorsAndReadThemBack) {
  EXPECT_TRUE(Run(FTarget, [&](TTargetEditor& AEditor) {
    Type(AEditor, "techSales", "2000000");
    // The typed figure shows as the worked-out ones do, and is typed at the right as shown.
    EXPECT_EQ(Shown(AEditor, "techSales"), "2,000,000");
    EXPECT_TRUE(AEditor.Grid()->InplaceEditor()->alignment() & Qt::AlignRight);
    Type(AEditor, "techCount", "280");
    EXPECT_EQ(Shown(AEditor, "techCount"), "280");
    EXPECT_EQ(Shown(AEditor, "totalSales"), "2,000,000");
    EXPECT_EQ(Shown(AEditor, "techAvg"), "7,143");
    Type(AEditor, "itemSales", "1,500");
    EXPECT_EQ(AEditor.Draft()->GetItemValue("itemSales"), 1500);
    EXPECT_EQ(Shown(AEditor, "totalSales"), "2,001,500");
    TCellParam param;
    param.Init(AEditor.Grid());
    AEditor.Grid()->GetCellParam(kTargetValue, AEditor.RowOf("totalSales"), param);
    const QColor text = param.TextColor.isValid() ? param.TextColor
                                                  : AEditor.Grid()->palette().color(QPalette::Text);
    EXPECT_GT(std::abs(qGray(text.rgb()) - qGray(param.BackColor.rgb())), 96)
        << text.name().toStdString() << " on " << param.BackColor.name().toStdString();
    test::SaveScreenshot(AEditor, "target-editor-figures.png");
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(FTarget.GetItemValue("totalSales"), 2001500);
}

// A figure left with Tab for the memo shows as the grid shows figures, at once: the cell's
// editor with the bare digits does not stay over it.
TEST_F(TargetEditorTest, AFigureLeftWithTabShowsItsSeparators) {
  EXPECT_TRUE(Run(FTarget, [&](TTargetEditor& AEditor) {
    TExGrid& grid = *AEditor.Grid();
    const int row = AEditor.RowOf("customerCount");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.CellRect(kTargetValue, row).center());
    ASSERT_TRUE(grid.EditorMode());
    grid.InplaceEditor()->selectAll();
    QTest::keyClicks(grid.InplaceEditor(), "200000");
    QTest::keyClick(AEditor.windowHandle(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(AEditor.focusWidget(), grid.InplaceEditor());
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(Shown(AEditor, "customerCount"), "200,000");
    test::SaveScreenshot(AEditor, "target-editor-tab.png");
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(FTarget.GetItemValue("customerCount"), 200000);
}

// The columns fit the grid at the default font and at 14: the description takes what the
// others leave, and nothing scrolls sideways.
TEST_F(TargetEditorTest, TheColumnsFitTheGridWithoutSidewaysScrolling) {
  for (const int size : {0, 14}) {
    SCOPED_TRACE(size);
    std::unique_ptr<test::TFontSizeScope> font;
    if (size > 0) font = std::make_unique<test::TFontSizeScope>(size);
    EXPECT_FALSE(Run(FTarget, [&](TTargetEditor& AEditor) {
      QApplication::processEvents();
      const TExGrid& grid = *AEditor.Grid();
      int right = 0;
      for (int c = 0; c < grid.ColCount(); ++c) right += grid.ColPixels(c) + grid.GridLineWidth();
      EXPECT_LE(right, grid.viewport()->width());
      EXPECT_GT(grid.ColWidths(4), 40);
      EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
      AEditor.ButtonCancel()->click();
    }));
  }
}

// Escape gives back the figure typed and every figure worked out from it, so OK stores
// nothing of what was taken back.
TEST_F(TargetEditorTest, EscapeGivesBackEveryFigureWorkedOutFromTheCell) {
  EXPECT_TRUE(Run(FTarget, [&](TTargetEditor& AEditor) {
    Type(AEditor, "techSales", "20000");
    Type(AEditor, "techCount", "4");
    TExGrid& grid = *AEditor.Grid();
    for (const auto& [key, worked] :
         {std::pair{"customerCount", "totalAvg"}, {"techCount", "techAvg"}}) {
      SCOPED_TRACE(key);
      QStringList before;
      for (int row = 1; row < grid.RowCount(); ++row) before << grid.Cells(kTargetValue, row);
      const std::vector<double> values = [&] {
        std::vector<double> all;
        for (const TScoreElement* item : AEditor.Draft()->Items()) all.push_back(item->Value());
        return all;
      }();
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                        grid.CellRect(kTargetValue, AEditor.RowOf(key)).center());
      ASSERT_TRUE(grid.EditorMode());
      grid.InplaceEditor()->selectAll();
      QTest::keyClicks(grid.InplaceEditor(), "2");
      EXPECT_EQ(AEditor.Draft()->GetItemValue(worked), 10000);
      QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_FALSE(grid.EditorMode());
      QStringList after;
      for (int row = 1; row < grid.RowCount(); ++row) after << grid.Cells(kTargetValue, row);
      EXPECT_EQ(after, before);
      int i = 0;
      for (const TScoreElement* item : AEditor.Draft()->Items())
        EXPECT_EQ(item->Value(), values[size_t(i++)]) << item->Key().toStdString();
    }
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(FTarget.GetItemValue("customerCount"), 0);
  EXPECT_EQ(FTarget.GetItemValue("totalAvg"), 0);
  EXPECT_EQ(FTarget.GetItemValue("techAvg"), 5000);
}

// Typed counts give rates; a usage list shows only its items and the hidden ones still
// follow.
TEST_F(TargetEditorTest, CountsTypedAndItemsChosenBySetting) {
  FLocalSetting->WriteInteger("TargetEditor", "TechRateInputType", itCount);
  TScoreElement* color = FTarget.FindItem("colorCount");
  TScoreElement* rate = FTarget.FindItem(GetScoreRateKey("colorCount"));
  ASSERT_TRUE(color && rate);
  FLocalSetting->WriteString("TargetEditor", "ShopUsage",
                             FTarget.FindItem("techSales")->Name() + "," +
                                 FTarget.FindItem("techCount")->Name() + "," + color->Name());
  EXPECT_FALSE(Run(FTarget, [&](TTargetEditor& AEditor) {
    EXPECT_EQ(AEditor.Grid()->RowCount(), 4);
    EXPECT_EQ(AEditor.RowOf(GetScoreRateKey("colorCount")), -1);
    EXPECT_FALSE(AEditor.CanType(*AEditor.Draft()->FindItem(GetScoreRateKey("colorCount"))));
    Type(AEditor, "techCount", "50");
    Type(AEditor, "colorCount", "10");
    EXPECT_EQ(AEditor.Draft()->GetItemValue(GetScoreRateKey("colorCount")), 20);
    Type(AEditor, "techCount", "0");
    EXPECT_EQ(AEditor.Draft()->GetItemValue(GetScoreRateKey("colorCount")), 20);
    Type(AEditor, "techSales", "1000");
    EXPECT_EQ(AEditor.Draft()->GetItemValue("totalSales"), 1000);
    AEditor.reject();
  }));
  // Cancel leaves the caller's target as it was.
  EXPECT_EQ(FTarget.GetItemValue("colorCount"), 0);
}

// The settings button opens the target page for the kind of target edited; what is chosen
// there shows at once.
TEST_F(TargetEditorTest, TheSettingsButtonOpensTheTargetPageOfItsKind) {
  TTarget staff("12_3", "7_1", 2025, 4);
  EXPECT_FALSE(Run(staff, [&](TTargetEditor& AEditor) {
    FModals.Expect([&](QDialog& ADialog) {
      auto& dialog = dynamic_cast<TSettingDialog&>(ADialog);
      EXPECT_EQ(dialog.Sections(), TSettingSections{ssTargetInput});
      EXPECT_EQ(dialog.Params().DelimitedText(), "STAFF");
      auto* list = dialog.findChild<QListWidget*>("CLBoxTargetStaffUsage");
      if (!list) {
        ADD_FAILURE() << "CLBoxTargetStaffUsage";
        return int(mrCancel);
      }
      for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        list->item(i)->setCheckState(name == "技術売上" || name == "担当総売上" ? Qt::Checked
                                                                                : Qt::Unchecked);
      }
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
    AEditor.ButtonSetting()->click();
    EXPECT_EQ(AEditor.Grid()->RowCount(), 3);
    EXPECT_GT(AEditor.RowOf("techSales"), 0);
    EXPECT_GT(AEditor.RowOf("totalMenuSales"), 0);
    // Cancelled, the dialog changes nothing.
    FModals.Expect([](QDialog&) { return int(mrCancel); });
    AEditor.ButtonSetting()->click();
    EXPECT_EQ(AEditor.Grid()->RowCount(), 3);
    AEditor.reject();
  }));
  EXPECT_EQ(FLocalSetting->ReadString("TargetEditor", "StaffUsage", ""), "技術売上,担当総売上");
}

}  // namespace
}  // namespace pelok
