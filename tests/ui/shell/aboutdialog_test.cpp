/*
 * Checks the about dialog's contents, its popup menu and the way it leads to the version history.
 * SetUp supplies fixed facts and clears the held dialogs, and TearDown undoes both, since that
 * state lives outside the fixture. The first test reads the dialog without running it. The second
 * runs it through the main window's command and closes it with a chosen button.
 */
#include "ui/shell/aboutdialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "tests/support/screenfixture.h"
#include "tests/support/shellfixture.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// Stands in for the history screen; having a type of its own lets the test recognise it with
// dynamic_cast.
class TVersionDouble : public TBaseChildForm {};

class AboutDialogTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    TAboutFacts facts;
    facts.Title = "PELOK";
    facts.Version = "2.1.0";
    facts.Vendor = "ペロック株式会社";
    facts.SupportTel = "03-0000-0000";
    facts.SupportUrl = "https://pelok.example/support/";
    facts.OSName = "Debian GNU/Linux 12";
    facts.SettingsFileName = "/home/u/pelok.ini";
    SetAboutFacts(facts);
    // Cleared once the facts are in place, so that no dialog held from before is reused with other
    // texts.
    DialogHolder().Clear();
  }
  void TearDown() override {
    DialogHolder().Clear();
    // Default facts go back in so that later tests do not see these.
    SetAboutFacts(TAboutFacts());
    TShellTest::TearDown();
  }
  // Runs the about command with the dialog closed by AButton.
  void RunAbout(QPushButton* (*AButton)(TAboutDialog&)) {
    // The cast is unchecked, so the next modal dialog must be the about dialog. The reply is
    // queued first because triggering the command opens the dialog at once.
    FModals.Expect([AButton](QDialog& ADialog) {
      auto& dialog = static_cast<TAboutDialog&>(ADialog);
      test::SaveScreenshot(dialog, "about.png");
      AButton(dialog)->click();
      // The clicked button has already decided the result, so none is forced here.
      return int(mrNone);
    });
    MainForm().ActionAbout()->trigger();
  }
};

TEST_F(AboutDialogTest, TheListNamesTheWorkstationTheDatabaseAndTheVendor) {
  TAboutDialog& dialog = GetAboutDialog();
  EXPECT_EQ(dialog.windowTitle(), "PELOK について");
  EXPECT_EQ(dialog.LabelVersion()->text(), "バージョン 2.1.0");
  EXPECT_FALSE(dialog.EnabledCancel());
  QTreeWidget* list = dialog.ListVInfo();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Flattens the tree into one line, group titles in brackets and entry names after them, so a
  // single comparison covers names, grouping and order.
  QStringList rows;
  for (int g = 0; g < 3; ++g) {
    rows << "[" + list->topLevelItem(g)->text(0) + "]";
    for (int i = 0; i < list->topLevelItem(g)->childCount(); ++i)
      rows << list->topLevelItem(g)->child(i)->text(0);
  }
  EXPECT_EQ(rows.join("|"),
            "[システム情報]|コンピュータ名|ユーザー名|システム|メモリ|HDDシリアル|IPアドレス|"
            "Macアドレス|端末ID|画面解像度|設定ファイル|[データベース情報]|サーバ|データベース|"
            "接続ユーザ|[ベンダー情報]|ベンダー|電話番号|サポートサイト");
  // Only the fixed part is compared, since the rest depends on the machine running the test.
  EXPECT_TRUE(dialog.ValueOf("システム").startsWith("Debian GNU/Linux 12 ("));
  EXPECT_TRUE(dialog.ValueOf("メモリ").endsWith(" 使用可能)"));
  EXPECT_EQ(dialog.ValueOf("設定ファイル"), "/home/u/pelok.ini");
  EXPECT_EQ(dialog.ValueOf("サポートサイト"), "https://pelok.example/support/");
  EXPECT_FALSE(dialog.ValueOf("データベース").isEmpty());

  // The value is copied, not the name; "開く" only for the site and the settings file.
  QTreeWidgetItem* vendor = list->topLevelItem(2)->child(0);
  list->setCurrentItem(vendor);
  // Updates the menu's actions for the current row without opening the menu.
  dialog.PopupInfoPopup();
  EXPECT_FALSE(dialog.PopOpen()->isVisible());
  dialog.PopCopyValue()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "ペロック株式会社");
  // The third vendor entry is the support site, which can be opened.
  list->setCurrentItem(list->topLevelItem(2)->child(2));
  dialog.PopupInfoPopup();
  EXPECT_TRUE(dialog.PopOpen()->isVisible());
}

TEST_F(AboutDialogTest, OnlyTheVersionButtonOpensTheVersionHistory) {
  // Registered under the name the main window looks up, before the command runs.
  FScreens.Register<TVersionDouble>("TVersionHistoryForm");
  MainForm().show();
  RunAbout([](TAboutDialog& ADialog) { return ADialog.ButtonOK(); });
  // The flag can still be read after the dialog has closed; it tells which button was used.
  EXPECT_FALSE(GetAboutDialog().ShowVersion());
  EXPECT_FALSE(MainForm().ChildForm("TVersionHistoryForm"));
  RunAbout([](TAboutDialog& ADialog) { return ADialog.ButtonVersion(); });
  EXPECT_TRUE(GetAboutDialog().ShowVersion());
  EXPECT_TRUE(dynamic_cast<TVersionDouble*>(MainForm().ActiveChildForm()));
}

}  // namespace
}  // namespace pelok
