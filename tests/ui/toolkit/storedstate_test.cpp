// A save whose COMMIT answer was lost, made by a screen's action or by a dialog's OK: the link
// to the server drops right after the server committed, so the save is stored and the program
// cannot know it. The user reads that it may be stored, the screen then shows what the
// database holds, and a dialog's new record is never sent a second time.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "lib/cashitems.h"
#include "lib/datetime.h"
#include "tests/support/linkcutter.h"
#include "tests/support/storagefixture.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {
namespace {

using test::TLinkCutter;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A screen that shows how many cash entries the database holds; its tool bar action runs Add.
class TCashCountForm : public TBaseChildForm {
 public:
  TCashCountForm() : Shown(new QLabel(ClientArea())) {}
  std::function<void()> Add;
  std::function<qint64()> Count;
  QAction* ActionAdd = nullptr;
  QLabel* Shown;

 protected:
  void AddActions() override {
    ActionAdd = AddAction(QStringLiteral("ActionAdd"), QStringLiteral("追加"), [this] { Add(); });
  }
  void RefreshForm() override {
    Shown->setText(QString::number(Count()));
    TBaseChildForm::RefreshForm();
  }
};

// An editor of a new cash entry that stores it on OK.
class TCashEntryDialog : public TBaseDialog {
 public:
  std::function<void()> Store;
  int Stores = 0;

 protected:
  void ApplyDialog() override {
    ++Stores;
    Store();
  }
};

class StoredStateTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    if (HasFatalFailure()) return;
    ExceptionRouter().Reset();
    FCutter = std::make_unique<TLinkCutter>(ServerConnection(FDatabaseName).Port);
    ASSERT_GT(FCutter->Port(), 0);
    FCut = NewDatabaseThrough(FCutter->Port(), FCutAccount);
    ASSERT_TRUE(FCut->Connected()) << FCut->ConnectError().toStdString();
  }
  void TearDown() override {
    Settle();
    DialogHolder().Clear();
    ExceptionRouter().Reset();
    FCut.reset();
    FCutter.reset();
    test::TStorageTest::TearDown();
  }

  void SaveEntry() {
    auto item = std::make_unique<TCashItem>(ckElseIn);
    item->ApplyShopParam(3, "12_3");
    item->SetDate(EncodeDate(2024, 5, 10));
    item->SetTime(THMTime(9, 5));
    item->SetPriceValue(1100);
    FCut->SaveCashItem(*item);
  }
  qint64 Entries() { return Int("SELECT COUNT(*) FROM cash WHERE deleted=0"); }

  // The place of the save's COMMIT among its statements, from a save run through the proxy
  // after one that opened the link again (a link lost before is made anew by the next save).
  int CommitIndex() {
    SaveEntry();
    FCutter->CutAt(100000, TLinkCutter::cpAnswer);
    SaveEntry();
    const QStringList statements = FCutter->Statements();
    FCutter->Disarm();
    return static_cast<int>(statements.indexOf(QStringLiteral("COMMIT"))) + 1;
  }

  TAccount FCutAccount;
  std::unique_ptr<TLinkCutter> FCutter;
  std::unique_ptr<TPelokDatabase> FCut;  // through the proxy
  test::TScriptedMessageBoxes FBoxes;
  test::TScriptedModalRunner FRunner;
};

TEST_F(StoredStateTest, ASaveThatMayBeStoredIsSaidSoAndTheScreenShowsTheDatabase) {
  struct TCase {
    const char* Name;
    bool InDialog;  // the screen's action opens an editor whose OK stores a new entry
  };
  for (const TCase& c : {TCase{"the screen's own action", false},
                         TCase{"the OK of a dialog editing a new entry", true}}) {
    SCOPED_TRACE(c.Name);
    const int commit = CommitIndex();
    ASSERT_GT(commit, 0) << FCutter->Statements().join(" | ").toStdString();
    TCashCountForm form;
    form.Count = [this] { return Entries(); };
    bool dialogOk = true;
    TCashEntryDialog* dialog = nullptr;
    form.Add = [&] {
      if (!c.InDialog) {
        SaveEntry();
        return;
      }
      dialog = &DialogHolder().Get<TCashEntryDialog>();
      dialog->Store = [this] { SaveEntry(); };
      dialogOk = dialog->Execute();
    };
    if (c.InDialog)
      FRunner.Expect([](QDialog& ADialog) {
        QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
        Settle();
        // Still open here, the user could press OK again and store the entry twice.
        if (ADialog.isVisible())
          QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
        return int(mrNone);
      });
    form.Initialize();
    form.show();
    form.FormShow();
    form.FormActivate();
    form.RefreshDisplay();
    const qint64 before = Entries();
    ASSERT_EQ(form.Shown->text(), QString::number(before));
    const size_t boxes = FBoxes.Boxes().size();
    QString shownWhileOpen;
    FBoxes.Expect(mrOk, [&] { shownWhileOpen = form.Shown->text(); });
    FCutter->CutAt(commit, TLinkCutter::cpAnswer);
    QTest::mouseClick(form.FindToolButton(form.ActionAdd), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(FCutter->Cut());
    EXPECT_EQ(FCutter->CutStatement(), "COMMIT");
    FCutter->Disarm();
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    const QString message = FBoxes.Boxes()[boxes].Text;
    EXPECT_TRUE(message.contains("保存されている場合があります")) << message.toStdString();
    EXPECT_FALSE(message.contains("失敗")) << message.toStdString();
    EXPECT_EQ(Entries(), before + 1);
    EXPECT_EQ(shownWhileOpen, QString::number(before));
    EXPECT_EQ(form.Shown->text(), QString::number(before + 1));
    if (c.InDialog) {
      ASSERT_TRUE(dialog);
      EXPECT_FALSE(dialogOk);
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(dialog->Stores, 1);
    }
  }
}

}  // namespace
}  // namespace pelok
