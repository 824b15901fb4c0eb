/*
 * Drives the customer registration dialog the way a user at the desk would and checks the customer
 * it builds. SetUp stores a shop and customers that occupy some of its codes, so that the dialog
 * has gaps to propose. Run queues a modal handler, opens the dialog on a name and passes it to the
 * test's callback, which types, clicks and checks while it is open. One test goes through the
 * refused inputs to an accepted OK; the other follows the readings and the focus and ends in
 * Cancel.
 */
#include "ui/front/customerregistdlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/support/screenfixture.h"
#include "ui/controls/kanaedit.h"

namespace pelok {
namespace {

class CustomerRegistDlgTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked before
    // the database is used.
    if (HasFatalFailure()) return;
    TShop shop;
    shop.SetID(3);
    shop.SetKey("12_3");
    shop.SetName("本店");
    FDb->SaveShop(&shop);
    // Codes 1 to 5 and 8 are taken at the shop.
    for (const char* code : {"1", "2", "3", "4", "5", "8"}) {
      TCustomer customer;
      customer.SetShopID(3);
      customer.SetShopKey("12_3");
      customer.SetManagedShopKey("12_3");
      customer.SetFamilyName("既存");
      customer.Shops().Add(new TCustomerShopParam("12_3", QString::fromLatin1(code)));
      FDb->SaveCustomer(customer);
    }
    // Three codes are proposed. With 1 to 5 and 8 taken, counting upwards gives 6, 7 and 9.
    FApplicationSetting->WriteString("Customer", "BlankCodePickCount", "3");
  }
  // Runs the dialog on AName; AWhileOpen drives it.
  bool Run(const QString& AName, const std::function<void(TCustomerRegistDlg&)>& AWhileOpen) {
    TCustomerRegistDlg& dialog = GetCustomerRegistDlg();
    dialog.SetShopKey("12_3");
    FModals.Expect([&](QDialog&) {
      QApplication::processEvents();
      AWhileOpen(dialog);
      // Both tests return mrNone here, yet Run gives true after OK and false after Cancel: the
      // outcome comes from the button that AWhileOpen clicks.
      return int(mrNone);
    });
    return dialog.Execute(AName);
  }
  static QStringList Codes(const TCustomerRegistDlg& ADialog) {
    QStringList codes;
    for (int i = 0; i < ADialog.ComboCode()->count(); ++i)
      codes << ADialog.ComboCode()->itemText(i);
    return codes;
  }
};

TEST_F(CustomerRegistDlgTest, ProposesTheFreeCodesAndRefusesATakenOne) {
  EXPECT_TRUE(Run("山田　花子", [&](TCustomerRegistDlg& ADialog) {
    EXPECT_EQ(Codes(ADialog), QStringList({"6", "7", "9"}));
    EXPECT_EQ(ADialog.ComboCode()->currentText(), "6");
    // The name is split at the blank; no reading is guessed.
    EXPECT_EQ(ADialog.EBoxFamilyName()->text(), "山田");
    EXPECT_EQ(ADialog.EBoxFirstName()->text(), "花子");
    EXPECT_TRUE(ADialog.EBoxKanaFamilyName()->text().isEmpty());
    EXPECT_TRUE(ADialog.RadioSexuality(1)->isChecked());

    // The answer is queued before the click, because the message box opens and is answered while
    // the click is being handled.
    FBoxes.Expect(mrOk);
    ADialog.ComboCode()->setEditText("5");
    ADialog.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ADialog.isVisible());
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "顧客ID：「5」は既に使われているため、使用できません");

    // A code that is no number is a typing error: the dialog stays, nothing is logged.
    FBoxes.Expect(mrOk);
    ADialog.ComboCode()->setEditText("abc");
    ADialog.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ADialog.isVisible());
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "'abc' は正しい整数値ではありません");
    EXPECT_TRUE(FApplicationLog.Entries.isEmpty())
        << FApplicationLog.Entries.join('\n').toStdString();
    EXPECT_TRUE(FLocalLog.Entries.isEmpty()) << FLocalLog.Entries.join('\n').toStdString();

    FBoxes.Expect(mrOk);
    // Index 1 is the second proposal, "7". It replaces the mistyped code, so the empty family name
    // is what OK refuses next, and "7" is the code found in the customer at the end.
    ADialog.ComboCode()->setCurrentIndex(1);
    ADialog.EBoxFamilyName()->clear();
    ADialog.ButtonOK()->click();
    QApplication::processEvents();
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "姓を入力してください");

    ADialog.EBoxFamilyName()->setText("山田");
    ADialog.EBoxKanaFamilyName()->setText("やまだ");
    ADialog.RadioSexuality(0)->setChecked(true);
    ADialog.ButtonOK()->click();
  }));
  const TCustomer& customer = GetCustomerRegistDlg().Customer();
  EXPECT_EQ(customer.FamilyName(), "山田");
  EXPECT_EQ(customer.KanaFamilyName(), "やまだ");
  EXPECT_EQ(customer.Sexuality(), 0);
  EXPECT_EQ(customer.CustomerType(), ctNew);
  // OK fills the customer but gives it no ID yet; it is still 0 here.
  EXPECT_EQ(customer.ID(), 0);
  EXPECT_EQ(customer.GetCodeOfShop("12_3"), "7");
  EXPECT_EQ(customer.ManagedShopKey(), "12_3");
}

TEST_F(CustomerRegistDlgTest, ReadingsFollowTheInputMethodAndEnterWalksTheEdits) {
  EXPECT_FALSE(Run(QString(), [&](TCustomerRegistDlg& ADialog) {
    TKanaEdit* family = ADialog.EBoxFamilyName();
    family->setFocus();
    // An input method first shows the kana and then the converted kanji in the same preedit text.
    // The reading has to keep "やまだ", the last text before the conversion, and not take over "山田".
    for (const char* preedit : {"や", "やまだ", "山田"}) {
      QInputMethodEvent event(QString::fromUtf8(preedit), {});
      QApplication::sendEvent(family, &event);
    }
    QInputMethodEvent commit;
    commit.setCommitString("山田");
    QApplication::sendEvent(family, &commit);
    EXPECT_EQ(family->text(), "山田");
    EXPECT_EQ(ADialog.EBoxKanaFamilyName()->text(), "やまだ");
    // Emptying the name empties its reading.
    family->clear();
    EXPECT_TRUE(ADialog.EBoxKanaFamilyName()->text().isEmpty());

    // Presses Return in AFrom and gives back the widget that has the focus afterwards.
    const auto enter = [](QWidget* AFrom) {
      AFrom->setFocus();
      QTest::keyClick(AFrom, Qt::Key_Return);
      return QApplication::focusWidget();
    };
    // Keyboard focus needs an active window, so activation is awaited before the focus is
    // compared.
    ADialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&ADialog));
    EXPECT_EQ(enter(ADialog.EBoxFirstName()), ADialog.EBoxKanaFamilyName());
    // From the last reading Return goes to the radio button that is checked by default, not to the
    // first of the group.
    EXPECT_EQ(enter(ADialog.EBoxKanaFirstName()), ADialog.RadioSexuality(1));
    // Return moved the focus without also setting off a default button, which would have closed
    // the dialog.
    EXPECT_TRUE(ADialog.isVisible());
    test::SaveScreenshot(ADialog, "customer-regist.png");
    ADialog.ButtonCancel()->click();
  }));
}

}  // namespace
}  // namespace pelok
