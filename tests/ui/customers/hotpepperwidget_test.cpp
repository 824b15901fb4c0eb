/*
 * Feeds booking notices to the card widget and checks its cards, size and visibility. Notices
 * travel through the default message manager, so a widget has to exist before Send() to receive
 * them and the tests never hand it one directly. The fixture builds the widget after the shell is
 * up and releases it before the shell goes down.
 */
#include "ui/customers/hotpepperwidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include "databases/settings/localsettings.h"
#include "lib/messages.h"
#include "tests/support/shellfixture.h"
#include "ui/common/reservationnotices.h"
#include "ui/controls/dataviewers.h"
#include "ui/customers/customerregistration.h"

namespace pelok {
namespace {

THotpepperMailData Notice(const QString& AMode, const QString& AName, const QString& AKana) {
  THotpepperMailData data;
  data.enabled = true;
  data.mode = AMode;
  data.name = AName;
  data.kana = AKana;
  data.date = EncodeDate(2024, 3, 5);
  data.time = EncodeTime(14, 0, 0, 0);
  data.dateTime = data.date + data.time;
  data.menuMinutes = 60;
  data.staffName = "佐藤";
  // The booking number is made from the name, so the text in the viewer tells whose notice is
  // shown.
  data.source = "■予約番号\r\nBE" + AName + "\r\n";
  return data;
}

class HotpepperWidgetTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
    FWidget = std::make_unique<THotpepperWidget>();
    Prepare(*FWidget);
  }
  void TearDown() override {
    // The widget goes first, while the shell it was prepared in still stands.
    FWidget.reset();
    TShellTest::TearDown();
  }
  static void Send(const THotpepperMailData& AData) {
    // The sender lives only for this call.
    THotpepperMailFilter sender;
    TMessageManager::DefaultManager().SendMessage(&sender, AData);
  }
  QStringList CardTexts() const {
    QStringList texts;
    for (THotpepperPanel* card : FWidget->Cards())
      texts << card->CustomerLabel()->text() + " / " + card->TimeLabel()->text() + " / " +
                   card->StaffLabel()->text();
    return texts;
  }
  std::unique_ptr<THotpepperWidget> FWidget;
};

TEST_F(HotpepperWidgetTest, EachNoticeAddsACardInArrivalOrderAndSlidesTheWidgetIn) {
  EXPECT_FALSE(FWidget->isVisible());
  Send(Notice("追加", "山田 花子", "ヤマダ ハナコ"));
  EXPECT_TRUE(FWidget->isVisible());
  const int oneCard = FWidget->height();
  const int top = FWidget->PanelTool()->sizeHint().height();
  EXPECT_EQ(oneCard, top + 128 + 26);
  Send(Notice("キャンセル", "鈴木", ""));
  Send(Notice("追加", "田中", ""));
  // The reading stands in brackets after the name and is left out with its brackets when empty.
  EXPECT_EQ(CardTexts(),
            QStringList({"山田 花子(ヤマダ ハナコ) / 3月5日(火) 14時00分から60分 / 佐藤",
                         "鈴木 / 3月5日(火) 14時00分から60分 / 佐藤",
                         "田中 / 3月5日(火) 14時00分から60分 / 佐藤"}));
  // Three cards need 3 * 64 + 2 * 2 + 4 = 200, more than the floor of 128, so the height is top +
  // 226. The single card above stayed at the floor.
  EXPECT_EQ(FWidget->height(), std::max(top + 128, top + 3 * 64 + 2 * 2 + 4) + 26);
  // A cancellation is in the cancel colour, the others in the normal text colour.
  const QList<THotpepperPanel*> cards = FWidget->Cards();
  EXPECT_EQ(cards[1]->TimeLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_NE(cards[0]->TimeLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  test::SaveScreenshot(*FWidget, "notice-cards.png");

  // A click on a card shows its notice beside it.
  FWidget->ShowInformation(cards[1]);
  EXPECT_TRUE(FWidget->InfoViewer()->isVisible());
  EXPECT_EQ(FWidget->InfoViewer()->Text(), "■予約番号\r\nBE鈴木\r\n");
  FWidget->InfoViewer()->close();
  // The width is written when the viewer closes; the default of 0 would give away a missing entry.
  EXPECT_EQ(FLocalSetting->ReadInteger("HotpepperInfoViewer", "Width", 0),
            FWidget->InfoViewer()->width());

  // Clearing empties the widget and leaves it open; a closed last card closes it.
  FWidget->PopClear()->trigger();
  EXPECT_TRUE(FWidget->Cards().isEmpty());
  EXPECT_TRUE(FWidget->isVisible());
  Send(Notice("追加", "山田 花子", ""));
  ASSERT_EQ(FWidget->Cards().size(), 1);
  FWidget->Cards()[0]->CloseButton()->click();
  EXPECT_FALSE(FWidget->isVisible());
  EXPECT_TRUE(FWidget->Cards().isEmpty());
  // A notice after closing shows only the new card.
  Send(Notice("追加", "新規", ""));
  // Exactly one card, so those from before the closing do not come back.
  EXPECT_EQ(FWidget->Cards().size(), 1);
  EXPECT_TRUE(FWidget->isVisible());
}

// Passes by getting through Send(): a subscription that outlived the widget would deliver the
// notice to a destroyed object.
TEST_F(HotpepperWidgetTest, AGoneWidgetHearsNoMoreNotices) {
  FWidget.reset();
  Send(Notice("追加", "山田 花子", ""));
  SUCCEED();
}

TEST_F(HotpepperWidgetTest, TheMainWindowMakesTheOneWidgetAtStartHidden) {
  MainForm().InitUI();
  // This is the main window's own widget, not FWidget. The accessor returns the base type, hence
  // the cast below.
  TCustomWidget* widget = MainForm().HotpepperWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_NE(dynamic_cast<THotpepperWidget*>(widget), nullptr);
  EXPECT_EQ(widget->parentWidget(), &MainForm());
  EXPECT_FALSE(widget->isVisible());
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
}  // namespace pelok
