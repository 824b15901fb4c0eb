/*
 * Tests a contact list dialog that reads its rows on a worker thread while the main thread keeps
 * running the dialog. AddContact stores rows, Execute or Refresh starts a load, and the load's
 * pages reach the tree through the main thread's event loop, which WaitLoaded keeps turning. The
 * callback given to SetLoadSeam receives each TContactLoad on the worker, where a statement hook
 * can hold the load or break its connection. It must therefore be set before the load starts.
 * Values shared with a running worker are atomic.
 */
#include "ui/common/contactselector.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "databases/commondatabase.h"
#include "databases/connection.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class ContactSelectorTest : public test::TScreenTest {
 protected:
  // Builds one row with fixed contactID 1, companyID 12 and deleted 0, so rows differ by source
  // key. The true argument makes sql_param end its value with a comma, which is why the next
  // literal follows directly.
  void AddContact(const QString& AKey, TContactKind AKind, const QString& AType,
                  const QString& AName, const QString& AValue) {
    FDatabase->ExecSQL(
        "INSERT INTO contact(sourceKey,contactID,kind,sourceType,companyID,name,value,deleted) "
        "VALUES (" +
        TDatabase::sql_param(AKey, true) + "1," + TDatabase::sql_param(int(AKind), true) +
        TDatabase::sql_param(AType, true) + "12," + TDatabase::sql_param(AName, true) +
        TDatabase::sql_param(AValue, true) + "0)");
  }
  // Lets the newest load end and its pages (and a failure's box) reach the main thread.
  static void WaitLoaded(TContactSelector& ADialog) {
    // Limits the wait to 20 seconds, so a worker that hangs fails the check below instead of
    // blocking the test run.
    QDeadlineTimer deadline(20000);
    while (ADialog.Loading() && !deadline.hasExpired()) QApplication::processEvents();
    EXPECT_FALSE(ADialog.Loading());
    QApplication::processEvents();
  }
  // Every line as "group>name=value", headings of shown groups as "[group]".
  static QStringList Lines(const TContactSelector& ADialog) {
    QStringList lines;
    QTreeWidget* list = ADialog.ListViewContact();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = list->topLevelItem(i);
      if (group->isHidden()) continue;
      lines << "[" + group->text(0) + "]";
      for (int j = 0; j < group->childCount(); ++j)
        lines << group->text(0) + ">" + group->child(j)->text(0) + "=" + group->child(j)->text(1);
    }
    return lines;
  }
  // Waits on the worker until the load is stopped or AGo is set.
  static void Hold(const TContactLoad& ALoad, const std::atomic<bool>& AGo) {
    while (!ALoad.StopRequested() && !AGo)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(ContactSelectorTest, ListsTheKindByOwnerGroupOnAConnectionOfItsOwn) {
  AddContact("CUSTOMER_12_3_1", ckEmail, "CUSTOMER", "山田 花子", "hanako@example.jp");
  AddContact("STAFF_12_3_2", ckEmail, "STAFF", "佐藤", "sato@example.jp");
  AddContact("SHOP_12_3", ckEmail, "SHOP", "本店", "shop@example.jp");
  AddContact("DEALER_12_1", ckEmail, "DEALER", "問屋", "dealer@example.jp");
  AddContact("MAKER_12_1", ckEmail, "MAKER", "メーカー", "maker@example.jp");
  AddContact("CONTACT_x", ckEmail, "CONTACT", "単独", "solo@example.jp");
  // Not asked for: another owner type, another kind.
  AddContact("SUPPLIER_12_1", ckEmail, "SUPPLIER", "仕入先", "supplier@example.jp");
  AddContact("CUSTOMER_12_3_9", ckTel, "CUSTOMER", "電話", "03-1111-2222");

  TContactSelector& dialog = GetContactSelector();
  qulonglong workerLink = 0;
  QString threadName;
  // Runs on the worker and writes plain variables, which the test reads only after the dialog has
  // closed.
  dialog.SetLoadSeam([&](TContactLoad& ALoad) {
    workerLink = ALoad.Database()->Connection()->ThreadID();
    // pthread_getname_np needs room for at least 16 bytes. "ContactSelector" has 15 letters, so
    // the name and its closing zero fill the buffer exactly.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    threadName = QString::fromLatin1(name);
  });
  QStringList lines;
  FModals.Expect([&](QDialog&) {
    WaitLoaded(dialog);
    lines = Lines(dialog);
    EXPECT_EQ(dialog.windowTitle(), "連絡先一覧");
    EXPECT_EQ(dialog.LabelTitle()->text(), "メール一覧");
    EXPECT_FALSE(dialog.ImageIcon()->pixmap().isNull());
    // A heading is no contact.
    dialog.ListViewContact()->setCurrentItem(dialog.GroupItem(TContactSelector::cgCustomer));
    EXPECT_EQ(dialog.Selected(), nullptr);
    // The shop is the first child although the staff row was inserted before it, so the list has
    // an order of its own.
    QTreeWidgetItem* shop = dialog.GroupItem(TContactSelector::cgStaffShop)->child(0);
    test::SaveScreenshot(dialog, "contact-selector.png");
    EXPECT_FALSE(shop->icon(0).isNull());
    dialog.ListViewContact()->setCurrentItem(shop);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  // The doubled semicolon yields an empty entry that has to be dropped. CONTACT is not named here,
  // yet the dialog adds it, as the check of SourceTypes shows.
  ASSERT_TRUE(dialog.Execute(ckEmail, "CUSTOMER;STAFF;;SHOP;DEALER;MAKER"));
  EXPECT_EQ(lines, QStringList({"[連絡先]", "連絡先>単独=solo@example.jp", "[取引先]",
                                "取引先>問屋=dealer@example.jp", "取引先>メーカー=maker@example.jp",
                                "[スタッフ/店]", "スタッフ/店>本店=shop@example.jp",
                                "スタッフ/店>佐藤=sato@example.jp", "[顧客]",
                                "顧客>山田 花子=hanako@example.jp"}));
  ASSERT_NE(dialog.Selected(), nullptr);
  EXPECT_EQ(dialog.Selected()->Key(), "SHOP_12_3");
  EXPECT_EQ(dialog.Selected()->Value(), "shop@example.jp");
  EXPECT_EQ(dialog.SourceTypes(),
            QStringList({"CUSTOMER", "STAFF", "SHOP", "DEALER", "MAKER", "CONTACT"}));
  EXPECT_NE(workerLink, 0u);
  // The worker needs a connection other than the fixture's, which the main thread uses. Differing
  // server thread IDs prove it.
  EXPECT_NE(workerLink, FDb->Connection()->ThreadID());
  // The system keeps 15 bytes of the worker's name.
  EXPECT_EQ(threadName, "ContactSelector");

  // A type holding a quote is a value; without owner types every owner's contacts.
  AddContact("O'HARA_1", ckTel, "O'HARA", "小原", "090-0000-0000");
  // Runs the dialog once for a kind and its owner types, takes the lines while it is open and then
  // cancels, hence the expected false from Execute.
  const auto listed = [&](TContactKind AKind, const QString& ATypes) {
    FModals.Expect([&](QDialog&) {
      WaitLoaded(dialog);
      lines = Lines(dialog);
      return int(mrCancel);
    });
    EXPECT_FALSE(dialog.Execute(AKind, ATypes));
    return lines;
  };
  EXPECT_EQ(listed(ckTel, "O'HARA"), QStringList({"[連絡先]", "連絡先>小原=090-0000-0000"}));
  EXPECT_EQ(dialog.LabelTitle()->text(), "電話一覧");
  EXPECT_EQ(listed(ckTel, ""), QStringList({"[連絡先]", "連絡先>小原=090-0000-0000", "[顧客]",
                                            "顧客>電話=03-1111-2222"}));
  // Seven e-mail contacts, now including the supplier, and four group headings make 11 lines.
  EXPECT_EQ(listed(ckEmail, "").size(), 11);
}

TEST_F(ContactSelectorTest, ARefreshDuringALoadListsEachContactOnce) {
  AddContact("CONTACT_a", ckTel, "CONTACT", "一", "03-0000-0001");
  AddContact("CONTACT_b", ckTel, "CONTACT", "二", "03-0000-0002");
  TContactSelector& dialog = GetContactSelector();
  std::atomic<int> loads{0};
  std::atomic<bool> held{false}, go{false};
  // Retired by the refresh, it lives on until the dialog closes.
  std::atomic<TContactLoad*> first{nullptr};
  dialog.SetLoadSeam([&](TContactLoad& ALoad) {
    // Only the first load is held. The second passes freely and can finish while the first is
    // still waiting.
    if (++loads != 1) return;
    first = &ALoad;
    // The first load waits in its first statement until the second one has started.
    ALoad.Database()->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point != spBeforeStatement) return;
      held = true;
      Hold(ALoad, go);
    });
  });
  QStringList lines;
  FModals.Expect([&](QDialog&) {
    // The refresh is clicked only after the worker reports that it is held, otherwise the first
    // load might already be over. The same deadline also bounds the later wait for the retired
    // load.
    QDeadlineTimer deadline(20000);
    while (!held && !deadline.hasExpired()) QApplication::processEvents();
    EXPECT_TRUE(held);
    dialog.ButtonRefresh()->click();
    // Set after the click, so that the first load cannot run on before the refresh has replaced
    // it.
    go = true;
    // Both loads run to their end while the dialog is open.
    WaitLoaded(dialog);
    // WaitLoaded follows the newest load only. The retired one must finish too before the lines
    // are taken, or rows it delivers late would go unnoticed.
    while (first && !first.load()->Finished() && !deadline.hasExpired())
      QApplication::processEvents();
    QApplication::processEvents();
    lines = Lines(dialog);
    return int(mrCancel);
  });
  dialog.Execute(ckTel, "");
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(lines, QStringList({"[連絡先]", "連絡先>一=03-0000-0001", "連絡先>二=03-0000-0002"}));
}

TEST_F(ContactSelectorTest, ClosingMidLoadStopsItAndTheNextKindShowsAlone) {
  AddContact("CONTACT_t", ckTel, "CONTACT", "電話の人", "03-0000-0001");
  AddContact("CONTACT_m", ckEmail, "CONTACT", "メールの人", "m@example.jp");
  TContactSelector& dialog = GetContactSelector();
  std::atomic<int> loads{0};
  std::atomic<bool> held{false}, ran{false};
  // Nothing sets this flag, so only the stop request from the closing dialog can release the
  // worker.
  const std::atomic<bool> never{false};
  dialog.SetLoadSeam([&](TContactLoad& ALoad) {
    if (++loads != 1) return;
    ALoad.Database()->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      // Set once the held statement is over. Being true right after Execute shows that closing did
      // not leave the worker behind.
      if (AEvent.Point == spAfterStatement) ran = true;
      if (AEvent.Point != spBeforeStatement) return;
      held = true;
      Hold(ALoad, never);
    });
  });
  FModals.Expect([&](QDialog&) {
    QDeadlineTimer deadline(20000);
    while (!held && !deadline.hasExpired()) QApplication::processEvents();
    dialog.ButtonCancel()->click();
    return int(mrNone);
  });
  EXPECT_FALSE(dialog.Execute(ckTel, ""));
  // Closing waited for the worker: it ended its statement before the run returned.
  EXPECT_TRUE(ran);

  QStringList lines;
  FModals.Expect([&](QDialog&) {
    WaitLoaded(dialog);
    lines = Lines(dialog);
    return int(mrCancel);
  });
  dialog.Execute(ckEmail, "");
  EXPECT_EQ(lines, QStringList({"[連絡先]", "連絡先>メールの人=m@example.jp"}));

  // Freeing the dialog (the program's end) stops and joins a load that runs.
  ran = false;
  held = false;
  // Back to zero, so the load started by Refresh counts as the first again and gets the holding
  // hook.
  loads = 0;
  dialog.Refresh();
  QDeadlineTimer deadline(20000);
  while (!held && !deadline.hasExpired()) QApplication::processEvents();
  // Destroys the dialog, so the reference to it must not be used from here on.
  DialogHolder().Clear();
  EXPECT_TRUE(ran);
}

TEST_F(ContactSelectorTest, AFailingLoadIsReportedOnceAndKeepsTheRowsItAdded) {
  // Gives one full page and a second one of 20 rows, so the failure falls after rows have already
  // been shown.
  const int count = TContactLoad::PageRows + 20;
  FDatabase->RunInTransaction([&] {
    // Keys are padded to four digits so that their text order equals the numeric order:
    // CONTACT_0009 comes before CONTACT_0010.
    for (int i = 0; i < count; ++i)
      AddContact(QStringLiteral("CONTACT_%1").arg(i, 4, 10, QLatin1Char('0')), ckEmail, "CONTACT",
                 QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
  });
  // The kill has to come from a second connection, since the worker's own link is the one about to
  // send its statement.
  const auto killer = Connect();
  TContactSelector& dialog = GetContactSelector();
  dialog.SetLoadSeam([&](TContactLoad& ALoad) {
    TConnection* link = ALoad.Database()->Connection();
    // The counter lives in the hook itself, which is why the lambda is mutable. The link is copied
    // as a pointer because the local variable is gone when the hook runs.
    link->SetStatementHook([&killer, link, pages = 0](const TSeamEvent& AEvent) mutable {
      if (AEvent.Point != spBeforeStatement || ++pages != 2) return;
      // The second page's statement meets a link the server has ended.
      const QString id = QString::number(link->ThreadID());
      killer->ExecSQL("KILL CONNECTION " + id);
      // KILL may return before the server has dropped the thread. Waiting until its ID leaves the
      // process list makes sure that the next statement fails.
      while (killer->GetIntValue("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" +
                                 id) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  FBoxes.Expect(mrOk);
  int shown = 0;
  FModals.Expect([&](QDialog&) {
    WaitLoaded(dialog);
    shown = dialog.GroupItem(TContactSelector::cgContact)->childCount();
    return int(mrCancel);
  });
  dialog.Execute(ckEmail, "");
  // The first page stays in the list after the second one failed.
  EXPECT_EQ(shown, TContactLoad::PageRows);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_FALSE(FBoxes.Boxes()[0].Text.isEmpty());
  // The failure arises on the worker, but widgets belong to the main thread, so the box has to be
  // shown there.
  EXPECT_TRUE(FBoxes.Boxes()[0].OnMainThread);
  // A database error goes to the local log, once.
  EXPECT_EQ(FLocalLog.Entries.size(), 1);
  EXPECT_EQ(FApplicationLog.Entries.size(), 0);
}

}  // namespace
}  // namespace pelok
