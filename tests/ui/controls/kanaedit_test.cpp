/*
 * Sends a name field made-up input method events and checks the reading that lands in the separate
 * kana field. A preedit carries text still being composed, a commit ends it, and the reading comes
 * from the last preedit that was pure kana. The fixture links the two edits before each test. As
 * the events are sent and not posted, the results can be checked at once. The closing test covers
 * the predicate that tells kana from other text.
 */
#include "ui/controls/kanaedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

namespace pelok {
namespace {

// The events an input method sends while composing: a preedit, or a commit with the
// preedit that stays.
void Preedit(QWidget* AEdit, const QString& AText) {
  QInputMethodEvent e(AText, {});
  QApplication::sendEvent(AEdit, &e);
}
void Commit(QWidget* AEdit, const QString& ACommit, const QString& ARest = {}) {
  QInputMethodEvent e(ARest, {});
  e.setCommitString(ACommit);
  QApplication::sendEvent(AEdit, &e);
}

struct TKanaEditTest : ::testing::Test {
  QWidget form;
  TKanaEdit* name = new TKanaEdit(&form);
  QLineEdit* kana = new QLineEdit(&form);
  void SetUp() override { name->SetKanaEdit(kana); }
};

TEST_F(TKanaEditTest, TheLastKanaPreeditBeforeEachCommitIsTheReading) {
  QSignalSpy spy(name, &TKanaEdit::ReadingCommitted);
  // The fourth preedit is kanji, so it must not replace "やまだ" as the reading.
  for (const char* p : {"や", "やま", "やまだ", "山田"}) Preedit(name, QString::fromUtf8(p));
  Commit(name, QString::fromUtf8("山田"));
  EXPECT_EQ(name->text(), QString::fromUtf8("山田"));
  EXPECT_EQ(kana->text(), QString::fromUtf8("やまだ"));
  EXPECT_EQ(spy.count(), 1);
  // A second composition appends its reading, whatever the cursor of the kana edit.
  kana->setCursorPosition(0);
  for (const char* p : {"は", "はなこ", "花子"}) Preedit(name, QString::fromUtf8(p));
  Commit(name, QString::fromUtf8("花子"));
  EXPECT_EQ(kana->text(), QString::fromUtf8("やまだはなこ"));
}

TEST_F(TKanaEditTest, CommitsWithoutAReadingWriteNothing) {
  struct TCase {
    const char* what;
    std::vector<const char*> preedits;
    const char* commit;
  };
  const TCase cases[] = {
      {"predicted candidate", {}, "山田"},
      {"direct input", {}, "Yamada"},
      {"composition cancelled first", {"やまだ", ""}, "山田"},
  };
  for (const TCase& c : cases) {
    // The name field keeps its text from case to case; the check needs just the kana field to
    // start empty.
    kana->clear();
    for (const char* p : c.preedits) Preedit(name, QString::fromUtf8(p));
    Commit(name, QString::fromUtf8(c.commit));
    EXPECT_EQ(kana->text(), QString()) << c.what;
  }
  // Pasted text has no composition either.
  kana->clear();
  QApplication::clipboard()->setText(QString::fromUtf8("田中"));
  name->paste();
  EXPECT_EQ(kana->text(), QString());
}

TEST_F(TKanaEditTest, KanaCommittedAsTypedIsItsOwnReading) {
  Preedit(name, QString::fromUtf8("さとう"));
  // Committed kana is taken as it stands: the katakana wins over the hiragana preedit.
  Commit(name, QString::fromUtf8("サトウ"));
  EXPECT_EQ(kana->text(), QString::fromUtf8("サトウ"));
}

TEST_F(TKanaEditTest, APartialCommitKeepsTheRestForTheNextCommit) {
  Preedit(name, QString::fromUtf8("やまだはなこ"));
  Preedit(name, QString::fromUtf8("山田はなこ"));
  // The reading is still the whole "やまだはなこ", since the mixed preedit before this line is not kana.
  // Without the "はなこ" that stays in composition, "やまだ" is left for this commit, and "はなこ" serves
  // the next one.
  Commit(name, QString::fromUtf8("山田"), QString::fromUtf8("はなこ"));
  EXPECT_EQ(kana->text(), QString::fromUtf8("やまだ"));
  Preedit(name, QString::fromUtf8("花子"));
  Commit(name, QString::fromUtf8("花子"));
  EXPECT_EQ(kana->text(), QString::fromUtf8("やまだはなこ"));
  EXPECT_EQ(name->text(), QString::fromUtf8("山田花子"));
}

TEST_F(TKanaEditTest, AKanaEditThatWentAwayIsNotWrittenTo) {
  // Deleting the child also takes it off the form, so the form does not delete it a second time.
  delete kana;
  Preedit(name, QString::fromUtf8("やまだ"));
  Commit(name, QString::fromUtf8("山田"));
  EXPECT_EQ(name->KanaEdit(), nullptr);
  EXPECT_EQ(name->text(), QString::fromUtf8("山田"));
}

TEST(IsKanaText, TellsKanaFromOtherText) {
  EXPECT_TRUE(IsKanaText(QString::fromUtf8("やまだ")));
  EXPECT_TRUE(IsKanaText(QString::fromUtf8("ヤマダ　ハナコ")));
  EXPECT_TRUE(IsKanaText(QString::fromUtf8("ﾔﾏﾀﾞ")));
  EXPECT_TRUE(IsKanaText(QString::fromUtf8("ルーシー")));
  EXPECT_FALSE(IsKanaText(QString::fromUtf8("山田")));
  // A single digit among the kana is enough to fail the whole text.
  EXPECT_FALSE(IsKanaText(QString::fromUtf8("やまだ1")));
  EXPECT_FALSE(IsKanaText(QString::fromUtf8(" ")));
  EXPECT_FALSE(IsKanaText(QString()));
}

}  // namespace
}  // namespace pelok
