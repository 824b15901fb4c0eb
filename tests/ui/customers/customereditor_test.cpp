/*
 * Runs the customer editor as a modal dialog and works it from inside through its own widgets. Run
 * hands it a customer, queues an action that clicks and checks while the dialog is open, and
 * returns whether it was confirmed. The tests then compare three places: the customer object, the
 * editor's Modified flag and the database tables. Some pages write at once while the dialog is
 * open, so several tests cancel the editor and still expect rows. Failures are provoked with a
 * statement hook on the connection.
 */
#include "ui/customers/customereditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include "lib/birthdays.h"
#include "lib/cashitems.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/persons.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "tests/support/screenfixture.h"
#include "ui/common/cashitemeditdialog.h"
#include "ui/common/customerselector.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/kanaedit.h"
#include "ui/controls/richtextdocument.h"
#include "ui/controls/richtexteditor.h"
#include "ui/customers/relationshipeditor.h"

namespace pelok {
namespace {

// The front desk's cash item editor as the customer editor meets it: it confirms with an
// amount of 5000 yen, or is cancelled.
class TCashItemEditorDouble : public TBaseDialog, public TCashItemEditorDialog {
 public:
  // The registry is given this type and not an instance, so a test steers the dialog through a
  // static. The value outlasts the dialog: a test that sets false has to set true again before it
  // expects a deposit.
  static inline bool Accept = true;
  void SetCashItem(TCashItem* AItem) override { FItem = AItem; }
  bool Execute() override {
    // The amount is written into the caller's own item, so SetCashItem has to come before Execute.
    // On a cancel the item stays as it was.
    if (Accept) FItem->SetPriceValue(5000);
    return Accept;
  }

 private:
  TCashItem* FItem = nullptr;
};

class CustomerEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FA = Saved("青木", "あおき", "5");
    FB = Saved("馬場", "ばば", "6");
  }
  void TearDown() override {
    // Removing the entry here also covers a test that stopped early. Left behind, it would enable
    // the add button in a later test that expects it to be off.
    DialogRegistry().Unregister(CashItemEditorDialog);
    test::TScreenTest::TearDown();
  }
  std::unique_ptr<TCustomer> Saved(const QString& AName, const QString& AKana,
                                   const QString& ACode) {
    auto customer = std::make_unique<TCustomer>();
    customer->SetShopID(3);
    customer->SetShopKey("12_3");
    customer->SetFamilyName(AName);
    customer->SetKanaFamilyName(AKana);
    customer->SetCustomerType(ctNew);
    customer->Shops().Add(new TCustomerShopParam("12_3", ACode));
    FDb->SaveCustomer(*customer);
    // The customer is loaded again after saving, so the tests start from what the database returns
    // and not from the object built here.
    return FDb->LoadCustomer(customer->Key());
  }
  bool Run(TCustomer& ACustomer, const std::function<int(TCustomerEditor&)>& AAction) {
    TCustomerEditor& editor = GetCustomerEditor();
    editor.SetCustomer(&ACustomer);
    // The action is captured by reference, which holds because Execute runs it before Run returns.
    // Editor and customer are the same ones the action sees, and GetCustomerEditor gives access to
    // the Modified flag after the dialog has closed.
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  static int ClickOK(TCustomerEditor& AEditor) {
    AEditor.ButtonOK()->click();
    // The click itself closes the dialog with its result, so the handler adds none of its own.
    return int(mrNone);
  }
  // OK refused with AMessage and the dialog still open; then cancelled.
  int ExpectRefused(TCustomerEditor& AEditor, const QString& AMessage) {
    // Boxes from earlier steps stay in the list, so the check is for exactly one more than before.
    // The answer is queued before the click because the box opens during the handling of OK.
    const size_t before = FBoxes.Boxes().size();
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    // Pending events run first, so a close that was merely posted would show up in the visibility
    // check.
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().size(), before + 1);
    if (FBoxes.Boxes().size() > before) {
      EXPECT_EQ(FBoxes.Boxes().back().Text, AMessage);
    }
    // The cancel ends a dialog that OK left open, so Run returns false. A caller that wants to go
    // on in the same dialog ignores this value.
    return int(mrCancel);
  }
  static void Choose(QComboBox* ACombo, const QString& AText) {
    // findText gives -1 for a missing entry. The assertion then leaves this helper alone; the
    // calling test goes on with a recorded failure.
    const int index = ACombo->findText(AText);
    ASSERT_GE(index, 0) << AText.toStdString();
    ACombo->setCurrentIndex(index);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand to
    // reach code that listens for it.
    emit ACombo->activated(index);
  }
  static TPayment* PaymentOfRow(TCustomerEditor& AEditor, int ARow) {
    // The payment hangs on column 0 of its row. A row without one gives null, which the tests use
    // to recognise a blank row.
    return dynamic_cast<TPayment*>(AEditor.PayGrid()->Objects(0, ARow));
  }
  void SaveOwed(const TCustomer& ACustomer, qint32 APrice) {
    TPayment owed(ptAfter);
    owed.SetShopKey("12_3");
    owed.SetPrice(APrice);
    owed.SetReferenceType("SLIP");
    owed.SetReferenceKey("SLIP_12_3_1");
    FDb->SaveCustomerPayment(ACustomer.Key(), owed);
  }

  // Two customers of shop 12_3, loaded from the database: FA is 青木 with code 5, the one most tests
  // edit, and FB is 馬場 with code 6, who holds the taken code and is the other end of the
  // relations.
  std::unique_ptr<TCustomer> FA;
  std::unique_ptr<TCustomer> FB;
};

TEST_F(CustomerEditorTest, TheCheckRefusesWithOneMessageAndStoresWhatPasses) {
  struct TCase {
    const char* Name;
    std::function<void(TCustomerEditor&)> Input;
    QString Message;  // empty: OK passes
  };
  // FA passes the check as saved, so the message in a case comes from its single change. The
  // unchanged case matters because code 5 is already in the database: the search for a duplicate
  // has to leave out the customer being edited.
  const TCase cases[] = {
      {"family name empty", [](TCustomerEditor& E) { E.EBoxFamilyName()->clear(); },
       "名前が未入力です"},
      {"kana family name empty", [](TCustomerEditor& E) { E.EBoxKanaFamilyName()->clear(); },
       "かなが未入力です"},
      {"the customer's own code", [](TCustomerEditor&) {}, ""},
      {"a code another customer holds", [](TCustomerEditor& E) { E.EBoxCode()->setText("6"); },
       "この顧客IDは使用されています"},
      {"introduced by a customer without one",
       [](TCustomerEditor& E) { Choose(E.ComboIntroducedKind(), "顧客紹介"); },
       "紹介してくれた顧客を指定してください"},
      {"a full birthday next year",
       [](TCustomerEditor& E) {
         Choose(E.ComboYearType(), "西暦");
         E.EBoxBirthYear()->setText("2025");
         Choose(E.ComboBirthMonth(), "1 月");
         Choose(E.ComboBirthDay(), "1 日");
       },
       "年の指定が不正です"},
      {"a month without a day", [](TCustomerEditor& E) { Choose(E.ComboBirthMonth(), "2 月"); },
       "日を選択してください"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomer customer;
    // A fresh copy per case keeps one case's input out of the next and leaves FA as it was loaded
    // for the last part of the test.
    customer.Assign(FA.get());
    const bool ok = Run(customer, [&](TCustomerEditor& AEditor) {
      c.Input(AEditor);
      // An empty message chooses the plain OK, and the same test below gives the expected result,
      // so a case cannot contradict itself.
      return c.Message.isEmpty() ? ClickOK(AEditor) : ExpectRefused(AEditor, c.Message);
    });
    EXPECT_EQ(ok, c.Message.isEmpty());
  }

  // 31 February becomes the last day of the month.
  ASSERT_TRUE(Run(*FA, [](TCustomerEditor& AEditor) {
    Choose(AEditor.ComboYearType(), "西暦");
    AEditor.EBoxBirthYear()->setText("1990");
    Choose(AEditor.ComboBirthMonth(), "2 月");
    Choose(AEditor.ComboBirthDay(), "31 日");
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(FA->Birthday().BirthdayType(), btFull);
  // 1990 is no leap year, so day 31 of month 2 is stored as the 28th.
  EXPECT_EQ(DateOf(FA->Birthday().Date()), EncodeDate(1990, 2, 28));
  EXPECT_TRUE(GetCustomerEditor().Modified());
}

TEST_F(CustomerEditorTest, TheNamesWriteTheirReadingAndEnterMovesOn) {
  TCustomer customer;
  customer.SetShopKey("12_3");
  customer.SetCustomerType(ctNew);
  Run(customer, [&](TCustomerEditor& AEditor) {
    // A widget has keyboard focus only in the active window, so the hasFocus checks below depend
    // on this call.
    QApplication::setActiveWindow(&AEditor);
    TKanaEdit* family = AEditor.EBoxFamilyName();
    family->setFocus();
    // The composition goes from や to やまだ and then to 山田. The reading has to be taken from the last
    // kana step, because neither the converted text nor the commit that follows contains it.
    for (const QString& preedit : {QString("や"), QString("やまだ"), QString("山田")}) {
      QInputMethodEvent event(preedit, {});
      QApplication::sendEvent(family, &event);
    }
    // Enter while composing belongs to the input method: nothing moves.
    QTest::keyClick(family, Qt::Key_Return);
    EXPECT_TRUE(family->hasFocus());
    QInputMethodEvent commit;
    commit.setCommitString("山田");
    QApplication::sendEvent(family, &commit);
    EXPECT_EQ(family->text(), "山田");
    EXPECT_EQ(AEditor.EBoxKanaFamilyName()->text(), "やまだ");
    EXPECT_EQ(AEditor.windowTitle(), " 山田");

    // Pasted text brings no reading.
    AEditor.EBoxFirstName()->insert("花子");
    EXPECT_EQ(AEditor.EBoxKanaFirstName()->text(), "");

    // Enter moves on and the dialog stays open.
    QTest::keyClick(family, Qt::Key_Return);
    // A dialog closed by Enter through a posted event would still look open without this.
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_TRUE(AEditor.EBoxFirstName()->hasFocus());
    QTest::keyClick(AEditor.EBoxFirstName(), Qt::Key_Return);
    EXPECT_TRUE(AEditor.EBoxKanaFamilyName()->hasFocus());

    // Emptying the name empties its reading.
    family->selectAll();
    QTest::keyClick(family, Qt::Key_Backspace);
    EXPECT_EQ(AEditor.EBoxKanaFamilyName()->text(), "");

    // The second address line goes on to the prefecture of the same page.
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgContact));
    AEditor.EBoxAddress2()->setFocus();
    QTest::keyClick(AEditor.EBoxAddress2(), Qt::Key_Return);
    EXPECT_TRUE(AEditor.ComboState()->hasFocus());
    EXPECT_TRUE(AEditor.isVisible());
    return int(mrCancel);
  });
}

TEST_F(CustomerEditorTest, AFreeCustomerShowsTheBasicPageAlone) {
  // Gives one digit per page in enum order, 1 for shown. "110111" therefore means that the third
  // page alone is hidden.
  const auto shown = [](TCustomerEditor& AEditor) {
    QString pages;
    for (int p = TCustomerEditor::pgPersonal; p <= TCustomerEditor::pgMemo; ++p)
      pages += AEditor.PageShown(TCustomerEditor::TPage(p)) ? '1' : '0';
    return pages;
  };
  TCustomer customer;
  customer.Assign(FA.get());
  customer.SetCustomerType(ctFree);
  Run(customer, [&](TCustomerEditor& AEditor) {
    EXPECT_EQ(shown(AEditor), "100000");
    EXPECT_FALSE(AEditor.ComboMainStaff()->isEnabled());
    EXPECT_FALSE(AEditor.findChild<QWidget*>("GroupBirthday")->isEnabled());
    Choose(AEditor.ComboCustomerType(), "新規");
    // The pages follow the combo at once, before OK. The third stays off until AllowBefore is set
    // below.
    EXPECT_EQ(shown(AEditor), "110111");
    EXPECT_TRUE(AEditor.ComboMainStaff()->isEnabled());
    return int(mrCancel);
  });
  FApplicationSetting->WriteBool("Slip", "AllowBefore", true);
  Run(customer, [&](TCustomerEditor& AEditor) {
    // The type chosen in the first run was cancelled, so the customer is still free and the editor
    // opens with one page again.
    EXPECT_EQ(shown(AEditor), "100000");
    Choose(AEditor.ComboCustomerType(), "新規");
    EXPECT_EQ(shown(AEditor), "111111");
    return int(mrCancel);
  });
}

TEST_F(CustomerEditorTest, TheMemoKeepsItsFormattingUnderTheCustomersKeyOnly) {
  const QString rtf =
      "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\qc\\b\\cf1 Bold red centred\\par}";
  // Declared outside the first run so that the second can compare the document loaded from the
  // database with the one typed.
  TRtfDocument typed;
  ASSERT_TRUE(Run(*FA, [&](TCustomerEditor& AEditor) {
    SetDocumentRtf(*AEditor.RtfEditor()->Editor()->document(), rtf);
    // The text is put in by code and not by typing, so the memo is marked as changed by hand.
    AEditor.RtfEditor()->SetModified(true);
    typed = ReadTextDocument(*AEditor.RtfEditor()->Editor()->document());
    return ClickOK(AEditor);
  }));
  // Memo carries the bare text; the formatting comes back through the stored document, which the
  // next run reads.
  EXPECT_EQ(FA->Memo(), "Bold red centred");
  Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_EQ(ReadTextDocument(*AEditor.RtfEditor()->Editor()->document()), typed);
    return int(mrCancel);
  });

  // A memo written by the Windows rich edit: CP932 bytes, \u, font and colour tables.
  TStringList lines;
  lines.SetText(
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
      "\\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}{\\colortbl "
      ";\\red255\\green0\\blue0;}\\f0\\cf1\\'8e\\'52\\'93\\'63\\u26085?\\par}");
  FDb->SaveCustomerMemo(*FB, lines, QString(), QString());
  Run(*FB, [](TCustomerEditor& AEditor) {
    EXPECT_EQ(AEditor.RtfEditor()->Editor()->toPlainText(), "山田日");
    return int(mrCancel);
  });

  // A new customer has no key yet: its memo reaches the row through Memo, never a memo
  // row under an empty key.
  const qint64 memos = Int("SELECT COUNT(*) FROM customer_memo");
  TCustomer fresh;
  fresh.SetShopKey("12_3");
  fresh.SetCustomerType(ctNew);
  fresh.SetFamilyName("新井");
  fresh.SetKanaFamilyName("あらい");
  ASSERT_TRUE(Run(fresh, [](TCustomerEditor& AEditor) {
    AEditor.RtfEditor()->Editor()->setPlainText("初来店");
    AEditor.RtfEditor()->SetModified(true);
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(fresh.Memo(), "初来店");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_memo"), memos);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_memo WHERE customerKey=''"), 0);
}

TEST_F(CustomerEditorTest, AFailingMemoWriteKeepsTheDialogOpenWithOneBox) {
  // The hook throws before the statement runs. It matches REPLACE on this table alone, so the
  // editor can still read the memo when it opens.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("customer_memo") &&
        AEvent.Statement.startsWith("REPLACE"))
      throw EApplicationError("書き込めません");
  });
  ASSERT_TRUE(Run(*FA, [&](TCustomerEditor& AEditor) {
    AEditor.RtfEditor()->Editor()->setPlainText("大事なメモ");
    AEditor.RtfEditor()->SetModified(true);
    // The returned cancel is dropped on purpose: the same dialog goes on, to show that the text
    // survived the failure.
    ExpectRefused(AEditor, "書き込めません");
    EXPECT_EQ(AEditor.RtfEditor()->Editor()->toPlainText(), "大事なメモ");
    // With the hook gone, a second OK in the same dialog succeeds. The single row counted below
    // comes from this attempt.
    FDb->Connection()->SetStatementHook(nullptr);
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_memo WHERE customerKey='" + FA->Key() + "'"), 1);
}

TEST_F(CustomerEditorTest, ADepositIsWrittenWholeOrNotAtAll) {
  FApplicationSetting->WriteBool("Slip", "AllowBefore", true);
  // Without the front desk's cash item editor there is nothing to add with.
  Run(*FA, [](TCustomerEditor& AEditor) {
    // AllowBefore is on and the customer has a key, so the missing registration is what disables
    // the button.
    EXPECT_FALSE(AEditor.ButtonAddReserve()->isEnabled());
    return int(mrCancel);
  });
  // A dialog under that name that is no cash item editor says so.
  DialogRegistry().Register<TBaseDialog>(CashItemEditorDialog);
  Run(*FA, [&](TCustomerEditor& AEditor) {
    FBoxes.Expect(mrOk);
    AEditor.ButtonAddReserve()->click();
    QApplication::processEvents();
    // Calling back on an empty list is undefined, so a missing box is compared as an empty text
    // and fails the check instead.
    EXPECT_EQ(FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text,
              "前払いを入力する画面を開けませんでした");
    return int(mrCancel);
  });
  DialogRegistry().Unregister(CashItemEditorDialog);
  DialogRegistry().Register<TCashItemEditorDouble>(CashItemEditorDialog);
  Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_EQ(AEditor.ButtonAddReserve()->text(), "前払いの追加");
    // A cancelled amount leaves no trace: no cash row, and no payment in the grid's first row.
    TCashItemEditorDouble::Accept = false;
    AEditor.ButtonAddReserve()->click();
    EXPECT_EQ(Int("SELECT COUNT(*) FROM cash"), 0);
    EXPECT_EQ(PaymentOfRow(AEditor, 1), nullptr);

    // The payment's write fails: no cash entry stays behind.
    TCashItemEditorDouble::Accept = true;
    // The hook lets the cash entry pass and stops the payment. A count of 0 afterwards shows that
    // the two writes stand or fall together.
    FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement &&
          AEvent.Statement.startsWith("REPLACE INTO customer_payment"))
        throw EApplicationError("書き込めません");
    });
    FBoxes.Expect(mrOk);
    AEditor.ButtonAddReserve()->click();
    QApplication::processEvents();
    // Cleared before the next click, which repeats the same deposit and has to succeed.
    FDb->Connection()->SetStatementHook(nullptr);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM cash"), 0);

    AEditor.ButtonAddReserve()->click();
    TPayment* payment = PaymentOfRow(AEditor, 1);
    // Fatal assertions need a function that returns void, and this lambda returns int. The null
    // case is therefore recorded here and guarded by the if below.
    EXPECT_NE(payment, nullptr);
    if (payment) {
      EXPECT_EQ(payment->PaymentType(), ptBefore);
      TCellParam param;
      AEditor.PayGrid()->GetCellParam(3, 1, param);
      // The colour is not part of the cell's text; the grid works it out when asked for the cell's
      // parameters, and a deposit comes out blue.
      EXPECT_EQ(param.TextColor, QColor(Qt::blue));
      EXPECT_EQ(AEditor.PayGrid()->Cells(3, 1), "5,000");
    }
    return int(mrCancel);
  });
  // Cancel undoes nothing: the entry and the payment name each other.
  EXPECT_EQ(Str("SELECT CONCAT(c.cashKind,'|',p.paymentType,'|',p.price) FROM cash c JOIN "
                "customer_payment p ON c.relativeKey=p.paymentKey AND p.referenceKey=c.cashKey"),
            "5|4|5000");
}

TEST_F(CustomerEditorTest, ABalanceSettledElsewhereMeanwhileIsNotBookedAgain) {
  FApplicationSetting->WriteBool("Slip", "AllowAfter", true);
  // The owed 1200 is expected in row 1 and the deposit of 300 in row 2. Only the owed one can be
  // settled, which the button shows as the selection moves.
  SaveOwed(*FA, 1200);
  TPayment deposit(ptBefore);
  deposit.SetShopKey("12_3");
  deposit.SetPrice(300);
  deposit.SetDate(EncodeDate(2024, 5, 1));
  FDb->SaveCustomerPayment(FA->Key(), deposit);
  Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_EQ(PaymentOfRow(AEditor, 1)->PaymentType(), ptAfter);
    AEditor.PayGrid()->SetRow(2);
    EXPECT_FALSE(AEditor.ButtonPayBalance()->isEnabled());
    AEditor.PayGrid()->SetRow(1);
    EXPECT_TRUE(AEditor.ButtonPayBalance()->isEnabled());
    // Another workstation settles it first.
    TCashItem theirs(ckSales);
    theirs.ApplyShopParam(3, "12_3");
    // A second database object settles the payment under the same key, while the editor's grid
    // still shows it as owed.
    NewDatabase()->SettleCustomerPayment(PaymentOfRow(AEditor, 1)->Key(), theirs);
    FBoxes.Expect(mrYes);
    AEditor.ButtonPayBalance()->click();
    // The click finds the balance gone and the grid is filled again: the deposit moves up to row 1
    // and row 2 is blank.
    EXPECT_EQ(PaymentOfRow(AEditor, 1)->PaymentType(), ptBefore);
    EXPECT_EQ(PaymentOfRow(AEditor, 2), nullptr);
    return int(mrCancel);
  });
  // The one entry is the other workstation's. Booking the balance again would make it 2.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE cashKind=1"), 1);
}

TEST_F(CustomerEditorTest, ARelationAndItsReverseFollowTheActions) {
  // Reads the whole table as relation number followed by the deleted flag. The sort key is 0 for
  // the row whose source is FA, so FA's direction comes first: "20,30" is relation 2 and its
  // reverse 3, both live, and "21,31" is the same pair deleted.
  const auto relationRows = [&] {
    return Str("SELECT GROUP_CONCAT(CONCAT(relation,deleted) ORDER BY sourceKey<>'" + FA->Key() +
               "') FROM relationship");
  };
  const auto add = [&](TCustomerEditor& AEditor) {
    // The button opens two dialogs in turn, first the selector and then the relation editor. The
    // answers are queued in that order, and both before the click, because the casts rely on it.
    FModals.Expect([](QDialog& ADialog) {
      auto& selector = static_cast<TCustomerSelector&>(ADialog);
      selector.EBoxSearch()->setText("馬場");
      selector.Search(false);
      selector.Grid()->SetRow(1);
      selector.ButtonOK()->click();
      return int(mrNone);
    });
    FModals.Expect([](QDialog& ADialog) {
      auto& editor = static_cast<TRelationShipEditor&>(ADialog);
      editor.ComboRelation()->setCurrentIndex(editor.ComboRelation()->findText("親"));
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    AEditor.ButtonAddRelation()->click();
  };
  ASSERT_TRUE(Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_TRUE(AEditor.ButtonAddRelation()->isEnabled());
    add(AEditor);
    EXPECT_EQ(relationRows(), "20,30");
    EXPECT_EQ(AEditor.RelationGrid()->Cells(1, 1), "馬場");
    AEditor.RelationGrid()->SetRow(1);
    FBoxes.Expect(mrYes);
    AEditor.ButtonDelRelation()->click();
    // Deleting sets the flag on both rows and keeps them in the table, while the grid drops the
    // relation.
    EXPECT_EQ(relationRows(), "21,31");
    EXPECT_EQ(AEditor.RelationGrid()->Objects(0, 1), nullptr);
    // Added again: both directions live once more.
    add(AEditor);
    // Still two rows: adding the relation again revives the deleted pair. A newly inserted pair
    // would make four entries here.
    EXPECT_EQ(relationRows(), "20,30");
    return ClickOK(AEditor);
  }));
  int live = 0;
  // Adds 1 for a relation that is not deleted. Together with the count of 1 this shows that no
  // deleted leftover stays beside the live one in the customer's list.
  for (const THumanRelationShip* relation : FA->RelationShips()) live += !relation->Deleted();
  EXPECT_EQ(live, 1);
  EXPECT_EQ(FA->RelationShips().Count(), 1);
}

TEST_F(CustomerEditorTest, WithoutAKeyTheWritingPagesAreOffAndACancelledStaffChoiceKeepsTheStaff) {
  TStaff staff;
  staff.SetFamilyName("担当");
  // The staff is displayed in the customer's shop, 12_3, so that the combo can offer the name.
  staff.DisplayShopKeys().Add("12_3");
  FDb->SaveStaff(&staff);
  FApplicationSetting->WriteBool("Slip", "AllowBefore", true);
  TCustomer fresh;
  fresh.SetShopKey("12_3");
  fresh.SetCustomerType(ctNew);
  fresh.SetFamilyName("新井");
  fresh.SetKanaFamilyName("あらい");
  fresh.SetMainStaffKey(staff.Key());
  ASSERT_TRUE(Run(fresh, [&](TCustomerEditor& AEditor) {
    // The customer was never saved and has no key. Payments and relations are written at once
    // under that key, so their bars are off until there is one.
    EXPECT_FALSE(AEditor.findChild<QWidget*>("PaymentBar")->isEnabled());
    EXPECT_FALSE(AEditor.findChild<QWidget*>("RelationBar")->isEnabled());
    EXPECT_FALSE(AEditor.ButtonAddReserve()->isEnabled());
    EXPECT_FALSE(AEditor.ButtonAddRelation()->isEnabled());
    QComboBox* combo = AEditor.ComboMainStaff();
    EXPECT_EQ(combo->currentText(), staff.Name());
    FModals.Expect([](QDialog&) { return int(mrCancel); });
    // This entry is a command and not a name. After the cancel the combo has to return to the
    // former staff, or OK would store the wrong choice.
    Choose(combo, "他のスタッフ...");
    EXPECT_EQ(combo->currentText(), staff.Name());
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(fresh.MainStaffKey(), staff.Key());
}

// 設定 opens the settings dialog's general page; its OK shows the chosen birthday era at
// once, its Cancel changes nothing.
TEST_F(CustomerEditorTest, TheSettingButtonOpensTheGeneralPage) {
  FLocalSetting->WriteString("Date", "DefaultBirthdayYearType", "S");
  Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_TRUE(AEditor.ButtonSetting()->isEnabled());
    EXPECT_EQ(AEditor.ComboYearType()->currentText(), "昭和");
    // Cancel comes first: once OK has stored 平成, a cancelled choice of 平成 could no longer be told
    // from an accepted one.
    for (const bool ok : {false, true}) {
      FModals.Expect([ok](QDialog& ADialog) {
        auto* settings = dynamic_cast<TSettingDialog*>(&ADialog);
        EXPECT_NE(settings, nullptr);
        if (!settings) return int(mrCancel);
        EXPECT_TRUE(settings->Sections().Contains(ssGeneral));
        auto* era = settings->findChild<QComboBox*>("ComboJpYearType");
        era->setCurrentIndex(era->findText("平成"));
        (ok ? settings->ButtonOK() : settings->ButtonCancel())->click();
        return int(mrNone);
      });
      AEditor.ButtonSetting()->click();
      EXPECT_EQ(AEditor.ComboYearType()->currentText(), ok ? "平成" : "昭和");
    }
    return int(mrCancel);
  });
  // The customer editor itself was cancelled, yet the setting is stored: the settings dialog
  // writes on its own OK.
  EXPECT_EQ(FLocalSetting->ReadString("Date", "DefaultBirthdayYearType", ""), "H");
}

TEST_F(CustomerEditorTest, OKWithoutChangesReportsNoChange) {
  // Contacts out of the grid's order and a relation the caller loaded with the customer.
  FA->AddContact(ckEmail, "aoki@example.jp");
  // The mail address is added before the number, but the grid shows the number in row 1. Reading
  // the contacts back in the grid's order must not count as a change.
  FA->AddContact(ckTel, "090-1111-2222");
  FDb->SaveCustomer(*FA);
  FDb->SaveRelationShipPair(THumanRelationShip(*FA, *FB, hrFriend), false);
  std::unique_ptr<TCustomer> customer = FDb->LoadCustomer(FA->Key());
  // Relations are loaded by a call of their own, so this customer arrives with one already in its
  // list.
  FDb->LoadRelationShips(*customer);
  ASSERT_TRUE(Run(*customer, [](TCustomerEditor& AEditor) {
    EXPECT_EQ(AEditor.GridAccess()->Cells(2, 1), "090-1111-2222");
    return ClickOK(AEditor);
  }));
  // Run returned true for the OK, while Modified answers the separate question whether anything
  // changed.
  EXPECT_FALSE(GetCustomerEditor().Modified());
}

TEST_F(CustomerEditorTest, Screenshots) {
  FApplicationSetting->WriteBool("Slip", "AllowBefore", true);
  FA->SetFirstName("花子");
  FA->SetKanaFirstName("はなこ");
  FA->SetSexuality(sxFemale);
  FA->SetBirthday(TBirthday(EncodeDate(1985, 7, 14)));
  FA->Address().SetPostNo1("150");
  FA->Address().SetPostNo2("0001");
  FA->Address().SetAddress1("渋谷区神宮前1-2-3");
  FA->Address().SetAddress2("ペロックビル4階");
  FA->AddContact(ckTel, "090-1234-5678");
  FA->AddContact(ckTel, "03-1234-5678");
  FA->AddContact(ckEmail, "hanako@example.jp");
  FDb->SaveCustomer(*FA);
  FDb->SaveRelationShipPair(THumanRelationShip(*FA, *FB, hrParent), false);
  TStringList memo;
  memo.SetText(
      "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\qc\\b\\cf1 "
      "\\u12459?\\u12521?\\u12540?\\u12399?\\u27425?\\u22238?\\par\\pard\\b0\\cf0 "
      "\\u30524?\\u12398?\\u12394?\\u12356?\\par}");
  FDb->SaveCustomerMemo(*FA, memo, QString(), QString());
  Run(*FA, [&](TCustomerEditor& AEditor) {
    EXPECT_EQ(AEditor.EBoxFirstName()->text(), "花子");
    EXPECT_EQ(AEditor.EBoxAddress1()->text(), "渋谷区神宮前1-2-3");
    test::SaveScreenshot(AEditor, "customer-editor-basic.png");
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgContact));
    test::SaveScreenshot(AEditor, "customer-editor-contacts.png");
    // A page's widgets are visible only while the page is current, so it is changed before the
    // checks and the picture.
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgRelation));
    EXPECT_TRUE(AEditor.RelationGrid()->isVisible());
    EXPECT_EQ(AEditor.RelationGrid()->Cells(1, 1), "馬場");
    test::SaveScreenshot(AEditor, "customer-editor-relations.png");
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgMemo));
    EXPECT_TRUE(AEditor.RtfEditor()->isVisible());
    const QString memo = AEditor.RtfEditor()->Editor()->toPlainText();
    // toPlainText separates paragraphs with a line feed. Comparing the start leaves open what the
    // closing \par adds at the end.
    EXPECT_TRUE(memo.startsWith("カラーは次回\n眼のない")) << memo.toStdString();
    test::SaveScreenshot(AEditor, "customer-editor-memo.png");
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgPayment));
    test::SaveScreenshot(AEditor, "customer-editor-payments.png");
    AEditor.PageMain()->setCurrentWidget(AEditor.Page(TCustomerEditor::pgElse));
    test::SaveScreenshot(AEditor, "customer-editor-else.png");
    // The composer, from "メール送信" (one address: it opens at once).
    FModals.Expect([](QDialog& ADialog) {
      test::SaveScreenshot(ADialog, "mail-editor.png");
      return int(mrCancel);
    });
    AEditor.ButtonSendMail()->click();
    return int(mrCancel);
  });
  // Two runs are the customer editor and the composer; a choice of address in between would have
  // made it three.
  EXPECT_EQ(FModals.Runs(), 2);
}

}  // namespace
}  // namespace pelok
