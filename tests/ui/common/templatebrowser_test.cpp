/*
 * Checks the template browser by saving templates to the test database, running the dialog modally
 * and acting on it from a callback while it is open. AddTemplates stores the rows first, then Run
 * sets the kind, queues the callback and returns what Execute reports. The browser is a shared
 * instance, so its selection can still be read after Run has returned. Callbacks that press OK
 * return mrNone, and those that give up return mrCancel.
 */
#include "ui/common/templatebrowser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class TemplateBrowserTest : public test::TScreenTest {
 protected:
  // Templates of the signed-in shop ("12_3"); the category of template i is ACategories[i].
  void AddTemplates(TTemplateKind AKind, const QStringList& ACategories) {
    for (int i = 0; i < ACategories.size(); ++i) {
      TTemplateText text;
      text.SetShopKey("12_3");
      text.SetKind(AKind);
      text.SetCategory(ACategories.at(i));
      text.SetName(QStringLiteral("題%1").arg(FCount));
      text.SetBody(QStringLiteral("本文%1 いつもありがとうございます。").arg(FCount));
      // The counter runs on across calls within a test, so names and sort indexes never repeat:
      // seven mails take 0 to 6 and a card saved next takes 7. It is raised here, after the name
      // and body have used the same number.
      text.SetSortIndex(FCount++);
      FDb->SaveMaster(&text);
    }
  }

  // Runs the browser; AWhileOpen acts on it and says how it closes.
  bool Run(TTemplateKind AKind, std::function<int(TTemplateBrowser&)> AWhileOpen) {
    TTemplateBrowser& browser = GetTemplateBrowser();
    browser.SetKind(AKind);
    // The action has to be queued before Execute, which is what runs it. It captures by reference,
    // which works because it is used up before Run returns.
    FModals.Expect([&](QDialog&) { return AWhileOpen(browser); });
    return browser.Execute();
  }

  static int Rows(const TTemplateBrowser& ABrowser) { return ABrowser.Grid()->RowCount(); }

  int FCount = 0;
};

TEST_F(TemplateBrowserTest, ThumbnailsFillTheRowsLeftToRight) {
  AddTemplates(tkMail, {"礼状", "礼状", "案内", "礼状", "案内", "案内", "礼状"});
  // A template of another kind, which must add neither a category button nor a cell to the mail
  // list checked below.
  AddTemplates(tkCard, {"カード"});
  ASSERT_TRUE(Run(tkMail, [&](TTemplateBrowser& ABrowser) {
    EXPECT_EQ(ABrowser.LabelCaption()->text(), "メールテンプレート");
    EXPECT_EQ(ABrowser.ButtonCols()->text(), "3 列表示");
    QStringList captions;
    for (QAbstractButton* button : ABrowser.CategoryButtons()) captions << button->text();
    EXPECT_EQ(captions, (QStringList{"すべて", "礼状", "案内"}));
    // Seven in three columns: three rows, the third holding one.
    EXPECT_EQ(ABrowser.Grid()->ColCount(), 3);
    EXPECT_EQ(Rows(ABrowser), 3);
    // Cells take the column first, then the row: column 0 of row 2 is template 2 * 3 + 0 = 6.
    // Column 1 of that row would be template 7, which does not exist, so it holds no object.
    EXPECT_TRUE(ABrowser.Grid()->Cells(0, 2).startsWith("本文6"));
    EXPECT_EQ(ABrowser.Grid()->Objects(1, 2), nullptr);
    // Six in three columns: a full last row is followed by an empty one.
    ABrowser.SetDisplayCols(2);
    // Seven in two columns: three full rows and a fourth holding one.
    EXPECT_EQ(Rows(ABrowser), 4);
    ABrowser.SetDisplayCols(3);
    ABrowser.CategoryButtons()[2]->click();
    EXPECT_EQ(ABrowser.Templates().Count(), 3);
    // 案内 has three templates, which fill one row of three; the empty row after it makes two.
    EXPECT_EQ(Rows(ABrowser), 2);
    ABrowser.CategoryButtons()[1]->click();
    EXPECT_EQ(ABrowser.Templates().Count(), 4);
    EXPECT_EQ(ABrowser.Grid()->DefaultRowHeight(),
              qRound(ABrowser.Grid()->DefaultColWidth() * 1.4));
    // Column 1 of row 0 is the second template in the 礼状 filter. That category holds templates 0,
    // 1, 3 and 6, so OK must return 題1.
    ABrowser.Grid()->FocusCell(1, 0);
    QTest::mouseClick(ABrowser.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  }));
  ASSERT_NE(GetTemplateBrowser().Selected(), nullptr);
  EXPECT_EQ(GetTemplateBrowser().Selected()->Name(), "題1");
}

TEST_F(TemplateBrowserTest, AFailedLoadLeavesNoFreedTemplateToChoose) {
  AddTemplates(tkMail, {"礼状", "案内"});
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run(tkMail, [&](TTemplateBrowser& ABrowser) {
    // Something is selected before the load fails, so the null checked further down comes from the
    // failed load and not from an empty start.
    EXPECT_NE(ABrowser.Selected(), nullptr);
    // Without its table the load started by the category click fails and brings up the one
    // expected box. The table gets its name back inside the callback, right after the click.
    FDatabase->ExecSQL("RENAME TABLE master TO master_away");
    ABrowser.CategoryButtons()[1]->click();
    FDatabase->ExecSQL("RENAME TABLE master_away TO master");
    // OK refuses a cell without a template.
    EXPECT_EQ(ABrowser.Templates().Count(), 0);
    EXPECT_EQ(ABrowser.Selected(), nullptr);
    return int(mrCancel);
  }));
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
}

TEST_F(TemplateBrowserTest, AKindWithoutTemplatesRefusesOK) {
  AddTemplates(tkMail, {"礼状"});
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run(tkSummary, [&](TTemplateBrowser& ABrowser) {
    EXPECT_EQ(ABrowser.CategoryButtons().size(), 1);
    // Even with no templates the grid keeps one row.
    EXPECT_EQ(Rows(ABrowser), 1);
    QTest::mouseClick(ABrowser.ButtonOK(), Qt::LeftButton);
    // Pending events are handled first, so that a close still waiting in the queue would show in
    // the visibility check.
    QApplication::processEvents();
    EXPECT_TRUE(ABrowser.isVisible());
    return int(mrCancel);
  }));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "テンプレートが選択されていません");
}

TEST_F(TemplateBrowserTest, TheColumnCountIsKeptOnlyOnOK) {
  AddTemplates(tkMail, {"礼状", "礼状"});
  // Picks a menu entry by its text, as a user would. A count without an entry triggers nothing,
  // and the checks after the call then fail.
  auto chooseColumns = [](TTemplateBrowser& ABrowser, int ACols) {
    for (QAction* entry : ABrowser.PopupCols()->actions())
      if (entry->text() == QStringLiteral("%1 列").arg(ACols)) entry->trigger();
  };
  Run(tkMail, [&](TTemplateBrowser& ABrowser) {
    chooseColumns(ABrowser, 5);
    EXPECT_EQ(ABrowser.ButtonCols()->text(), "5 列表示");
    return int(mrCancel);
  });
  // The default of 0 is no count the browser offers here, so reading it back means that nothing
  // was stored. The key has to be spelled just as the browser writes it.
  EXPECT_EQ(FLocalSetting->ReadInteger("TemplateBrowser", "Colums", 0), 0);
  Run(tkMail, [&](TTemplateBrowser& ABrowser) {
    chooseColumns(ABrowser, 2);
    QTest::mouseClick(ABrowser.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_EQ(FLocalSetting->ReadInteger("TemplateBrowser", "Colums", 0), 2);

  // A stored count outside 1 to 8 reads as 3.
  FLocalSetting->WriteInteger("TemplateBrowser", "Colums", 12);
  // A new instance is used because the shared browser had 2 columns chosen on it in the run above.
  TTemplateBrowser fresh;
  Prepare(fresh);
  EXPECT_EQ(fresh.DisplayCols(), 3);
  // Setting the kind it has leaves the caption.
  fresh.SetKind(tkCard);
  // The text is a marker: it would be lost if the second SetKind wrote the caption again.
  fresh.LabelCaption()->setText("x");
  fresh.SetKind(tkCard);
  EXPECT_EQ(fresh.LabelCaption()->text(), "x");
}

TEST_F(TemplateBrowserTest, Picture) {
  AddTemplates(tkMail, {"礼状", "礼状", "案内", "礼状", "案内"});
  Run(tkMail, [&](TTemplateBrowser& ABrowser) {
    EXPECT_EQ(ABrowser.LabelCaption()->text(), "メールテンプレート");
    // Five in three columns.
    EXPECT_EQ(ABrowser.Grid()->ColCount(), 3);
    EXPECT_EQ(Rows(ABrowser), 2);
    test::SaveScreenshot(ABrowser, "template-browser.png");
    return int(mrCancel);
  });
}

}  // namespace
}  // namespace pelok
