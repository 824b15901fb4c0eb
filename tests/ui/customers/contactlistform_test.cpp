/*
 * Drives the contact list screen, whose tabs list stand-alone contacts by kind, against a real
 * database connection. The first test seeds contacts and a call and compares what the telephone
 * and mail tabs show. The second works through the add, edit and delete actions and reads the
 * contact table after them. Dialogs and message boxes are answered from queues, so an answer has
 * to be queued before the action that opens its dialog.
 */
#include "ui/customers/contactlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "databases/pelokdatabase.h"
#include "lib/contacts.h"
#include "tests/support/testenv.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/common/contacteditor.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class ContactListFormTest : public test::TCustomerScreenTest {
 protected:
  TContactListForm& Open() {
    auto* form = OpenScreen<TContactListForm>("TContactListForm");
    EXPECT_TRUE(form);
    return *form;
  }
  QString AddContact(TContactKind AKind, const QString& AName, const QString& AValue) {
    TContact contact(AName, AValue);
    contact.SetKind(AKind);
    // The device type is reset once value and kind are both set. The lists below show the results:
    // 03-1234-5678 as 固定, 090-1111-2222 as 携帯 and a mail address as PC.
    contact.ResetDeviceType();
    FDb->SaveAnyContact(&contact);
    return contact.Key();
  }
  static QStringList Rows(TExGrid& AGrid) {
    QStringList rows;
    // Column 0 holds the contact's key and is left out. The other four columns are joined, so a
    // blank row reads "|||".
    for (int row = 1; row < AGrid.RowCount(); ++row) rows << AGrid.Rows(row).mid(1).join('|');
    return rows;
  }
  // The editor answered with OK after AEdit changed its inputs.
  void ExpectEditor(std::function<void(TContactEditor&)> AEdit) {
    // AEdit is captured by value because the handler runs after this function has returned.
    FModals.Expect([AEdit](QDialog& ADialog) {
      auto& editor = static_cast<TContactEditor&>(ADialog);
      AEdit(editor);
      editor.ButtonOK()->click();
      return int(mrNone);
    });
  }
};

TEST_F(ContactListFormTest, EachTabListsTheStandAloneContactsOfItsKindWithTheLastCall) {
  const QString shop = AddContact(ckTel, "問屋", "03-1234-5678");
  AddContact(ckTel, "配達", "090-1111-2222");
  AddContact(ckEmail, "業者", "info@example.jp");
  const QString gone = AddContact(ckEmail, "旧業者", "old@example.jp");
  FDb->DeleteContact(gone);
  // A customer's number is no stand-alone contact.
  FDatabase->ExecSQL(
      "INSERT INTO contact(sourceKey,contactID,kind,sourceType,companyID,name,value,deleted) "
      "VALUES ('CUSTOMER_12_3_1',1,1,'CUSTOMER',12,'顧客','03-9999-9999',0)");
  TCallLog call;
  // The source key ties the call to the 問屋 contact, so its time fills the last column of that row
  // and the other row's stays empty.
  call.SetSourceKey(shop);
  call.SetSourceType("CONTACT");
  call.SetTelNo("0312345678");
  call.SetTime(EncodeDateTime(2024, 3, 30, 14, 5, 0, 0));
  FDb->SaveCallLog(&call);

  TContactListForm& form = Open();
  EXPECT_EQ(form.Title(), "連絡先一覧");
  EXPECT_EQ(form.CurrentKind(), ckTel);
  EXPECT_EQ(form.Grid()->Cells(2, 0), "電話");
  QStringList tel = Rows(*form.Grid());
  // Sorting makes the comparison independent of the grid's order; by character code 問屋 comes
  // before 配達.
  tel.sort();
  EXPECT_EQ(tel, (QStringList{"問屋|03-1234-5678|固定|2024年03月30日 14時05分",
                              "配達|090-1111-2222|携帯|"}));
  EXPECT_EQ(form.Grid()->Cells(0, 1).left(8), "CONTACT_");

  // The mail client opens it on the mail tab.
  form.SetCurrentKind(ckEmail);
  EXPECT_EQ(form.TabsMain()->currentIndex(), 1);
  EXPECT_EQ(form.Grid()->Cells(2, 0), "メール");
  // The deleted 旧業者 is missing here, although its address is of the tab's kind.
  EXPECT_EQ(Rows(*form.Grid()), (QStringList{"業者|info@example.jp|PC|"}));
  test::SaveScreenshot(MainForm(), "contact-list.png");
  // A kind without a tab changes nothing.
  form.SetCurrentKind(ckWebsite);
  EXPECT_EQ(form.CurrentKind(), ckEmail);
}

TEST_F(ContactListFormTest, AddEditAndDeleteWriteAtOnce) {
  TContactListForm& form = Open();
  form.SetCurrentKind(ckEmail);
  ExpectEditor([](TContactEditor& AEditor) {
    // The editor opens with a default name that fits the current tab, here mail.
    EXPECT_EQ(AEditor.EBoxName()->text(), "新しいメール");
    EXPECT_TRUE(AEditor.EBoxName()->isVisibleTo(&AEditor));
    AEditor.EBoxName()->setText("美容商社");
    AEditor.EBoxValue()->setText("sales@example.co.jp");
  });
  form.ActionAdd()->trigger();
  EXPECT_EQ(Rows(*form.Grid()), (QStringList{"美容商社|sales@example.co.jp|PC|"}));
  // The trailing 2 is the stored kind: the new contact took it from the tab that was open.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',name,value,kind) FROM contact WHERE deleted=0"),
            "美容商社/sales@example.co.jp/2");

  // Edit rewrites the row in place.
  form.Grid()->SetRow(1);
  ExpectEditor([](TContactEditor& AEditor) { AEditor.EBoxName()->setText("美容商社 営業部"); });
  form.ActionEdit()->trigger();
  EXPECT_EQ(Rows(*form.Grid()), (QStringList{"美容商社 営業部|sales@example.co.jp|PC|"}));
  EXPECT_EQ(Str("SELECT name FROM contact WHERE deleted=0"), "美容商社 営業部");

  // Cancel in the question keeps it, Yes removes it at once.
  FBoxes.Expect(mrCancel);
  form.ActionDel()->trigger();
  EXPECT_EQ(FBoxes.Boxes().at(0).Text,
            "美容商社 営業部の連絡先データを削除します\r\nsales@example.co.jp\r\nよろしいですか？");
  // After Cancel the form's own list still holds the contact; the table is checked once Yes has
  // been given.
  EXPECT_EQ(form.Contacts().Count(), 1);
  FBoxes.Expect(mrYes);
  form.ActionDel()->trigger();
  EXPECT_EQ(Rows(*form.Grid()), (QStringList{"|||"}));
  EXPECT_EQ(Str("SELECT COUNT(*) FROM contact WHERE deleted=0"), "0");

  // On the empty row edit and delete do nothing, and a cancelled add stores nothing.
  form.Grid()->SetRow(1);
  form.ActionEdit()->trigger();
  form.ActionDel()->trigger();
  // The two dialogs are the add and the edit above, the two boxes the two delete questions.
  // Unchanged counts show that the blank row opened nothing.
  EXPECT_EQ(FModals.Runs(), 2);
  EXPECT_EQ(FBoxes.Boxes().size(), 2u);
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  form.ActionAdd()->trigger();
  EXPECT_EQ(Str("SELECT COUNT(*) FROM contact WHERE deleted=0"), "0");
}

}  // namespace
}  // namespace pelok
