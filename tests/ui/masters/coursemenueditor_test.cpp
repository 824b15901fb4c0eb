/*
 * Checks the course menu editor: the totals of normal and course prices, the discount text made
 * from them, and what typing a price or deleting an item does to the course. The fixture stores
 * menus, puts repriced copies of them under a course and runs the editor with a callback that
 * plays the user. The callback works while the editor is open and sees its draft; the caller's
 * course is compared after Run() has returned.
 */
#include "ui/masters/coursemenueditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lib/tax.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Opens the cell's editor with a click and types AText over its content.
void TypeIntoCell(TExGrid& AGrid, int ACol, int ARow, const QString& AText) {
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, AGrid.CellRect(ACol, ARow).center());
  ASSERT_TRUE(AGrid.EditorMode());
  // Selecting everything makes the typed text replace the old price instead of joining it. Return
  // then hands the value to the grid, and the totals follow.
  AGrid.InplaceEditor()->selectAll();
  QTest::keyClicks(AGrid.InplaceEditor(), AText);
  QTest::keyClick(AGrid.InplaceEditor(), Qt::Key_Return);
}

class CourseMenuEditorTest : public test::TScreenTest {
 protected:
  // A stored menu of AAmount without tax.
  QString AddMenu(const QString& AName, qint32 AAmount) {
    // The first menu creates the category; later ones in the same test share it.
    if (FCategoryKey.isEmpty()) {
      TMenuCategory category;
      category.SetName("カット");
      FDb->SaveMaster(&category);
      FCategoryKey = category.Key();
    }
    TSaleMenu menu(mkTech);
    menu.SetCategoryKey(FCategoryKey);
    menu.SetName(AName);
    menu.SetTaxType(ttExclude);
    TPrice price;
    price.SetValue(AAmount, ttExclude, 0.1);
    menu.SetPrice(price);
    FDb->SaveSaleMenu(&menu);
    FMasters.push_back(menu.Key());
    return menu.Key();
  }
  // A course item: the stored menu at AUnitPrice.
  void AddItem(TSaleMenu& ACourse, const QString& AKey, qint32 AUnitPrice) {
    // Loads a separate copy, so the course price set here leaves the stored menu and its normal
    // price as they were.
    std::unique_ptr<TSaleMenu> item = FDb->LoadSaleMenu(AKey);
    ASSERT_NE(item, nullptr);
    TPrice price;
    price.SetValue(AUnitPrice, ttExclude, 0.1);
    item->SetPrice(price);
    // The list takes over the pointer, hence release().
    ACourse.SubMenus().Add(item.release());
  }
  // Gives the result of Execute(): true once OK was accepted. A callback that has clicked OK
  // itself returns mrNone so as not to force another result; one that returns mrCancel makes Run()
  // false.
  bool Run(TSaleMenu& ACourse, std::function<int(TCourseMenuEditor&)> AAction) {
    TCourseMenuEditor& editor = GetCourseMenuEditor();
    editor.SetCourseMenu(&ACourse);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  // Looks for an edit box first and then a label of that name. An unknown name is reported as a
  // failure, since an empty string alone could pass for real content.
  static QString Text(TCourseMenuEditor& AEditor, const char* AName) {
    if (auto* edit = AEditor.findChild<QLineEdit*>(QString::fromLatin1(AName))) return edit->text();
    if (auto* label = AEditor.findChild<QLabel*>(QString::fromLatin1(AName))) return label->text();
    ADD_FAILURE() << AName;
    return QString();
  }
  std::vector<QString> FMasters;
  QString FCategoryKey;
};

TEST(CourseMenuOffRate, DiscountAndRateOfTheTotals) {
  struct TCase {
    qint64 Normal, Course;
    const char* Expected;
  };
  // The discount is normal minus course, and the rate is that discount over the normal total:
  // 2,000 of 8,000 is 25.0%, 1,000 of 3,000 is 33.3%. The rate stays 0.0% when the discount is
  // negative or the normal total is not above zero, while the discount itself is still shown: -100
  // minus -300 gives 200.
  const TCase cases[] = {
      {8000, 6000, "値引: 2,000 (値引率: 25.0% )"},
      {8000, 9000, "値引: -1,000 (値引率: 0.0% )"},  // above the normal prices
      {0, -200, "値引: 200 (値引率: 0.0% )"},        // no normal total: no division
      {-100, -300, "値引: 200 (値引率: 0.0% )"},
      {3000, 2000, "値引: 1,000 (値引率: 33.3% )"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TCourseMenuEditor::OffRateText(c.Normal, c.Course), QString::fromUtf8(c.Expected))
        << c.Normal << " " << c.Course;
}

TEST_F(CourseMenuEditorTest, TotalsOfTwoMenusAtCoursePrices) {
  TSaleMenu course(mkCourse);
  course.SetName("春のコース");
  course.SetTaxType(ttExclude);
  AddItem(course, AddMenu("カット", 5000), 4000);
  AddItem(course, AddMenu("カラー", 3000), 2000);
  EXPECT_TRUE(Run(course, [&](TCourseMenuEditor& AEditor) {
    EXPECT_EQ(Text(AEditor, "EBoxPrice"), "6,000");
    EXPECT_EQ(Text(AEditor, "EBoxPriceOrg"), "8,000");
    EXPECT_EQ(Text(AEditor, "LabelOffRate"), "値引: 2,000 (値引率: 25.0% )");
    // Column 2 holds the normal price and column 3 the course price, with items from row 1. Cells
    // carry plain digits; only the totals have thousands separators.
    EXPECT_EQ(AEditor.CourseGrid()->Cells(2, 1), "5000");
    EXPECT_EQ(AEditor.CourseGrid()->Cells(3, 2), "2000");
    test::SaveScreenshot(AEditor, "course-menu-editor.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // Net, tax and gross: 4000 and 2000 make 6000, with 600 tax at the rate of 0.1.
  EXPECT_EQ(course.Price(), TPrice(6000, 600, 6600));
}

TEST_F(CourseMenuEditorTest, TypedUnitPriceWithNegativeItemHasNoRate) {
  TSaleMenu course(mkCourse);
  course.SetTaxType(ttExclude);
  AddItem(course, AddMenu("A", 500), 500);
  AddItem(course, AddMenu("B", -500), -500);
  EXPECT_TRUE(Run(course, [&](TCourseMenuEditor& AEditor) {
    TypeIntoCell(*AEditor.CourseGrid(), 3, 1, "300");
    // The normal prices 500 and -500 cancel out. Typing 300 makes the course 300 - 500 = -200, so
    // the discount is 200 with no total to take a rate from.
    EXPECT_EQ(Text(AEditor, "EBoxPriceOrg"), "0");
    EXPECT_EQ(Text(AEditor, "EBoxPrice"), "-200");
    EXPECT_EQ(Text(AEditor, "LabelOffRate"), "値引: 200 (値引率: 0.0% )");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // The typed net price reaches the caller's course after OK, with its tax worked out again.
  EXPECT_EQ(course.SubMenus()[0]->Price(), TPrice(300, 30, 330));
}

TEST_F(CourseMenuEditorTest, EmptyCourseDeletesNothingAndIsRefused) {
  TSaleMenu course(mkCourse);
  course.SetMinutes(30);
  EXPECT_FALSE(Run(course, [&](TCourseMenuEditor& AEditor) {
    // A course without items still shows one blank row under the header, so row 1 can be selected
    // with nothing behind it.
    EXPECT_EQ(AEditor.CourseGrid()->RowCount(), 2);
    AEditor.CourseGrid()->SetRow(1);
    AEditor.findChild<QPushButton*>("ButtonDel")->click();
    EXPECT_EQ(AEditor.Draft()->Minutes(), 30);
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    // A refused OK leaves the editor open, so the callback has to cancel it.
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "メニュー項目が選択されていません");
    return int(mrCancel);
  }));
}

TEST_F(CourseMenuEditorTest, DeletingAnItemTakesItsMinutesNotBelowZero) {
  TSaleMenu course(mkCourse);
  course.SetTaxType(ttExclude);
  course.SetMinutes(20);
  AddItem(course, AddMenu("A", 1000), 1000);
  // Set on the course's own copy of the item, not on the stored menu.
  course.SubMenus()[0]->SetMinutes(45);
  AddItem(course, AddMenu("B", 2000), 1500);
  EXPECT_TRUE(Run(course, [&](TCourseMenuEditor& AEditor) {
    AEditor.CourseGrid()->SetRow(1);
    AEditor.findChild<QPushButton*>("ButtonDel")->click();
    EXPECT_EQ(AEditor.Draft()->SubMenus().Count(), 1);
    // 20 minutes less the item's 45 would be -25; the editor stops at zero.
    EXPECT_EQ(Text(AEditor, "EBoxMinutes"), "0");
    EXPECT_EQ(Text(AEditor, "EBoxPrice"), "1,500");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(course.Minutes(), 0);
  ASSERT_EQ(course.SubMenus().Count(), 1);
  EXPECT_EQ(course.SubMenus()[0]->Name(), "B");
}

}  // namespace
}  // namespace pelok
