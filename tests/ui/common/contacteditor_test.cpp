/*
 * Drives the contact editor through simulated keys and clicks, then compares its widgets and the
 * TContact behind it with what was typed. Run binds a contact to the shared editor, queues an
 * action for the moment the dialog is open and returns what Execute answers. The action returns a
 * modal result: mrCancel ends a dialog that is still open, while mrNone leaves the outcome to a
 * button already clicked. After Run returns, the tests read the contact to see whether the input
 * was stored.
 */
#include "ui/common/contacteditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lib/contacts.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class ContactEditorTest : public test::TScreenTest {
 protected:
  // Runs the shared editor over AContact; AAction drives the open dialog.
  bool Run(TContact& AContact, std::function<int(TContactEditor&)> AAction) {
    TContactEditor& editor = GetContactEditor();
    editor.SetContact(&AContact);
    // Queued before Execute, since the action can only run while Execute holds the dialog open.
    // Capturing by reference works because both calls end before Run returns.
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  static void Type(TContactEditor& AEditor, const QString& AText) {
    QTest::keyClicks(AEditor.EBoxValue(), AText);
  }
  // The click itself closes the dialog when the input passes the checks, so mrNone adds no result
  // of its own.
  static int ClickOK(TContactEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }
  // OK refused with AMessage, the input kept; then cancelled.
  int ExpectRefused(TContactEditor& AEditor, const QString& AMessage) {
    const QString typed = AEditor.EBoxValue()->text();
    // The box's answer has to be waiting before the click, because the refusal opens the box from
    // within it.
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(AEditor.EBoxValue()->text(), typed);
    // Calling back() on an empty container is undefined, so the text is compared only when a box
    // was recorded.
    if (!FBoxes.Boxes().empty()) {
      EXPECT_EQ(FBoxes.Boxes().back().Text, AMessage);
    }
    return int(mrCancel);
  }
};

TEST_F(ContactEditorTest, ANewNumberDerivesItsDeviceType) {
  struct TCase {
    QString Typed;
    QString DeviceType;
    TContactDeviceType Stored;
  };
  // Hyphens do not hinder the recognition: 080-1234-5678 counts as mobile just like the plain
  // 09012345678.
  const TCase cases[] = {{"09012345678", "携帯", cdtMobile},
                         {"0312345678", "固定", cdtFixed},
                         {"080-1234-5678", "携帯", cdtMobile}};
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Typed.toStdString());
    TContact contact(ckTel, QString());
    // Starts from a type that no case expects (shown as FAX), so the later checks pass only if
    // typing really changed it.
    contact.SetDeviceType(cdtElse);
    ASSERT_TRUE(Run(contact, [&](TContactEditor& AEditor) {
      EXPECT_EQ(AEditor.windowTitle(), "電話");
      EXPECT_EQ(AEditor.LabelValue()->text(), "電話");
      EXPECT_EQ(AEditor.ComboDeviceType()->count(), 3);
      EXPECT_EQ(AEditor.ComboDeviceType()->currentText(), "FAX");
      Type(AEditor, entry.Typed);
      EXPECT_EQ(AEditor.ComboDeviceType()->currentText(), entry.DeviceType);
      return ClickOK(AEditor);
    }));
    EXPECT_EQ(contact.Value(), entry.Typed);
    EXPECT_EQ(contact.DeviceType(), entry.Stored);
    EXPECT_TRUE(GetContactEditor().Modified());
  }
}

// Typing over a selection goes from the old number straight to the first new digit, so the field
// is never empty and FAX stays. Backspace on the selection does empty it, and the same digits
// typed afterwards select the mobile type.
TEST_F(ContactEditorTest, AnExistingNumberKeepsItsTypeUntilCleared) {
  TContact contact(ckTel, "0312345678");
  contact.SetDeviceType(cdtElse);
  ASSERT_TRUE(Run(contact, [](TContactEditor& AEditor) {
    AEditor.EBoxValue()->selectAll();
    Type(AEditor, "09011112222");
    EXPECT_EQ(AEditor.ComboDeviceType()->currentText(), "FAX");
    AEditor.EBoxValue()->selectAll();
    QTest::keyClick(AEditor.EBoxValue(), Qt::Key_Backspace);
    Type(AEditor, "09011112222");
    EXPECT_EQ(AEditor.ComboDeviceType()->currentText(), "携帯");
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(contact.DeviceType(), cdtMobile);

  // OK without a change leaves Modified false.
  ASSERT_TRUE(Run(contact, ClickOK));
  EXPECT_FALSE(GetContactEditor().Modified());
}

TEST_F(ContactEditorTest, ChecksRefuseWhatIsNoTelephoneNumber) {
  struct TCase {
    TContactKind Kind;
    QString Typed;
    QString Message;  // empty: accepted
  };
  // The first number has nine digits and is refused. The last has ten in an unusual grouping,
  // 2-2-6, and is accepted, so the place of the hyphens does not matter.
  const TCase cases[] = {
      {ckTel, "123456789", "入力された内容は電話番号ではありません"},
      {ckTel, "", "内容を入力してください"},
      {ckEmail, "", "内容を入力してください"},
      {ckTel, "03-12-345678", ""},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Typed.toStdString());
    TContact contact(entry.Kind, QString());
    const bool ok = Run(contact, [&](TContactEditor& AEditor) {
      Type(AEditor, entry.Typed);
      return entry.Message.isEmpty() ? ClickOK(AEditor) : ExpectRefused(AEditor, entry.Message);
    });
    EXPECT_EQ(ok, entry.Message.isEmpty());
    // A refused and cancelled edit must leave the contact's value empty, as it was before the run.
    EXPECT_EQ(contact.Value(), ok ? entry.Typed : QString());
  }

  // Pasted text passes the key filter and is refused by the check.
  TContact contact(ckTel, "0312345678");
  EXPECT_FALSE(Run(contact, [&](TContactEditor& AEditor) {
    QApplication::clipboard()->setText("03-abcd-5678");
    // Without the selection the pasted text would join the ten digits already there instead of
    // replacing them.
    AEditor.EBoxValue()->selectAll();
    QTest::keyClick(AEditor.EBoxValue(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(AEditor.EBoxValue()->text(), "03-abcd-5678");
    return ExpectRefused(AEditor, "入力された内容は電話番号ではありません");
  }));
  EXPECT_EQ(contact.Value(), "0312345678");
}

TEST_F(ContactEditorTest, OnlyATelephoneFiltersKeys) {
  TContact tel(ckTel, QString());
  Run(tel, [](TContactEditor& AEditor) {
    // The filter drops only the letter: "03a-1" arrives as "03-1". Backspace must still work, as
    // the next step shows.
    Type(AEditor, "03a-1");
    EXPECT_EQ(AEditor.EBoxValue()->text(), "03-1");
    QTest::keyClick(AEditor.EBoxValue(), Qt::Key_Backspace);
    EXPECT_EQ(AEditor.EBoxValue()->text(), "03-");
    return int(mrCancel);
  });
  TContact mail(ckEmail, QString());
  ASSERT_TRUE(Run(mail, [](TContactEditor& AEditor) {
    EXPECT_EQ(AEditor.ComboDeviceType()->count(), 2);
    EXPECT_EQ(AEditor.ComboDeviceType()->itemText(0), "PC");
    Type(AEditor, "a@example.jp");
    // Entries are looked up by caption, so the test does not depend on their order in the list.
    AEditor.ComboPermission()->setCurrentIndex(AEditor.ComboPermission()->findText("拒否"));
    AEditor.ComboStatus()->setCurrentIndex(AEditor.ComboStatus()->findText("要確認"));
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(mail.Value(), "a@example.jp");
  EXPECT_EQ(mail.Permission(), cpDeny);
  EXPECT_EQ(mail.Status(), csConfirm);
}

TEST_F(ContactEditorTest, TheLabelFieldIsShownOnRequest) {
  // Uses an editor of its own, so that enabling the name field does not carry over to tests that
  // use the shared one.
  TContactEditor own;
  Prepare(own);
  TContact contact(ckEmail, "info@example.jp");
  contact.SetName("店舗");
  own.SetContact(&contact);
  FModals.Expect([&](QDialog&) {
    EXPECT_TRUE(own.EBoxName()->isHidden());
    return int(mrCancel);
  });
  own.Execute();
  own.SetEnabledName(true);
  FModals.Expect([&](QDialog&) {
    EXPECT_FALSE(own.EBoxName()->isHidden());
    EXPECT_EQ(own.EBoxName()->text(), "店舗");
    EXPECT_EQ(own.EBoxValue()->x(), own.EBoxName()->x());
    own.EBoxName()->setText("本店");
    return ClickOK(own);
  });
  EXPECT_TRUE(own.Execute());
  EXPECT_EQ(contact.Name(), "本店");
}

TEST_F(ContactEditorTest, Screenshot) {
  TContact contact(ckTel, "090-1234-5678");
  contact.SetDeviceType(cdtMobile);
  Run(contact, [](TContactEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "電話");
    EXPECT_EQ(AEditor.EBoxValue()->text(), "090-1234-5678");
    EXPECT_EQ(AEditor.ComboDeviceType()->currentText(), "携帯");
    test::SaveScreenshot(AEditor, "contact-editor.png");
    return int(mrCancel);
  });
}

}  // namespace
}  // namespace pelok
