/*
 * Checks the table of placeholder words, such as #顧客名#, and their replacement in texts. Initialize
 * fills the table, whose words belong to one or more categories; SetValue then collects values as
 * name=value lines, and Apply puts them into a text in the order they were set. Words without a
 * value stay in the text as they are. The last test covers the shared manager, whose values
 * outlive a single caller until the program defaults are reset.
 */
#include "lib/placeholders.h"

#include <gtest/gtest.h>

#include "lib/defaults.h"

namespace pelok {
namespace {

// The 18 words in the order of the table. The tests compare whole lists, so the order matters as
// much as the content.
const QStringList AllWords = {
    "#顧客名#",       "#顧客姓#",       "#顧客ID#",       "#日付#",       "#日付+n#",
    "#時刻#",         "#日付時刻#",     "#店舗名#",       "#店舗表示名#", "#担当者#",
    "#担当責任者#",   "#担当者姓#",     "#担当者表示名#", "#ポイント#",   "#前回ポイント#",
    "#使用ポイント#", "#取得ポイント#", "#合計ポイント#",
};

class ReplaceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { FManager.Initialize(); }
  TReplaceManager FManager;
};

TEST_F(ReplaceManagerTest, NewManagerKnowsNoWords) {
  // The fixture's manager has been initialized, so this test needs one of its own to show the
  // state before that.
  TReplaceManager empty;
  TStringList list;
  EXPECT_EQ(empty.GetWords({rcReceipt, rcCard, rcMail, rcSummary}, list), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(empty.Values().Count(), 0);
}

TEST_F(ReplaceManagerTest, GetWordsCountsPerCategoryInTableOrder) {
  // Receipts and cards lack the two display-name words, which leaves 16 of the 18.
  QStringList receipt = AllWords;
  receipt.removeAll("#店舗表示名#");
  receipt.removeAll("#担当者表示名#");
  const QStringList summary = {"#日付#",     "#日付+n#",      "#時刻#",   "#日付時刻#",
                               "#店舗名#",   "#店舗表示名#",  "#担当者#", "#担当責任者#",
                               "#担当者姓#", "#担当者表示名#"};
  // A word in several of the requested categories is listed once: receipt and card together still
  // give 16. Receipt and summary give the full 18, because summary adds the two display names.
  struct {
    TReplaceCategories Categories;
    QStringList Expected;
  } cases[] = {
      {{rcMail}, AllWords},   {{rcReceipt}, receipt},
      {{rcCard}, receipt},    {{rcReceipt, rcCard}, receipt},
      {{rcSummary}, summary}, {{rcReceipt, rcSummary}, AllWords},
      {{rcSystem}, {}},       {{}, {}},
  };
  for (const auto& c : cases) {
    TStringList list;
    EXPECT_EQ(FManager.GetWords(c.Categories, list), c.Expected.size()) << c.Categories.Bits();
    EXPECT_EQ(list.ToQStringList(), c.Expected) << c.Categories.Bits();
  }
  EXPECT_EQ(receipt.size(), 16);
  EXPECT_EQ(summary.size(), 10);
}

TEST_F(ReplaceManagerTest, GetWordsAppendsWithSuffixWithoutEmptyingTheList) {
  TStringList list;
  list.Add("先頭");
  // Each call adds 16 lines behind what is there: 1 + 16 + 16 = 33, so the second run starts at
  // index 17.
  EXPECT_EQ(FManager.GetWords({rcCard}, list, "="), 16);
  EXPECT_EQ(FManager.GetWords({rcCard}, list, "="), 16);
  ASSERT_EQ(list.Count(), 33);
  EXPECT_EQ(list.Strings(0), "先頭");
  EXPECT_EQ(list.Strings(1), "#顧客名#=");
  EXPECT_EQ(list.Strings(17), "#顧客名#=");
  // The suffix "=" makes name=value lines with empty values for the slip values to fill.
  EXPECT_EQ(list.Names(1), "#顧客名#");
  EXPECT_EQ(list.ValueFromIndex(1), QString());
}

TEST_F(ReplaceManagerTest, GetReplacersRepeatsAnEntryForEachSharedCategory) {
  std::vector<TReplacerRec> recs;
  // Unlike GetWords, this gives a word once per matching category: 16 words in two categories make
  // 32 entries, with the repeats side by side. Mail and summary then add 18 + 10 = 28, for 60 in
  // total.
  EXPECT_EQ(FManager.GetReplacers({rcReceipt, rcCard}, recs), 32);
  ASSERT_EQ(recs.size(), 32u);
  EXPECT_EQ(recs[0].Name, "#顧客名#");
  EXPECT_EQ(recs[1].Name, "#顧客名#");
  EXPECT_EQ(recs[2].Name, "#顧客姓#");
  EXPECT_EQ(recs[31].Name, "#合計ポイント#");
  EXPECT_EQ(recs[0].Categories, (TReplaceCategories{rcReceipt, rcCard, rcMail}));
  EXPECT_EQ(recs[0].Description, QString());

  // Appends to what the list holds.
  EXPECT_EQ(FManager.GetReplacers({rcMail, rcSummary}, recs), 28);
  EXPECT_EQ(recs.size(), 60u);
  EXPECT_EQ(FManager.GetReplacers({rcSystem}, recs), 0);
}

TEST_F(ReplaceManagerTest, InitializeRefillsTheTableOnceAndEmptiesTheValues) {
  FManager.SetValue("#顧客名#", "山田");
  // SetUp has already filled the table, so this is the second filling. Without emptying it first,
  // the count would be 36 and not 18.
  FManager.Initialize();
  TStringList list;
  EXPECT_EQ(FManager.GetWords({rcMail}, list), 18);
  EXPECT_EQ(FManager.Values().Count(), 0);
}

TEST_F(ReplaceManagerTest, ApplyReplacesEveryOccurrenceOfValuedWordsOnly) {
  EXPECT_EQ(FManager.Apply("#顧客名#様 #日付#"), "#顧客名#様 #日付#");
  EXPECT_EQ(FManager.SetValue("#顧客名#", "山田 花子"), 0);
  FManager.SetValue("#顧客姓#", "山田");
  EXPECT_EQ(FManager.Apply("#顧客名#様、#顧客名#様 #未知#"), "山田 花子様、山田 花子様 #未知#");
  // Letter case matters when applying.
  FManager.SetValue("#顧客ID#", "C001");
  EXPECT_EQ(FManager.Apply("#顧客id# #顧客ID#"), "#顧客id# C001");

  // An empty value removes the entry, so the count drops from 3 to 2 and the word stays visible in
  // the text; it is not replaced by nothing.
  EXPECT_EQ(FManager.SetValue("#顧客姓#", ""), 0);
  EXPECT_EQ(FManager.Values().Count(), 2);
  EXPECT_EQ(FManager.Apply("#顧客姓#様"), "#顧客姓#様");
  // Removing a word that has no value changes nothing.
  FManager.SetValue("#店舗名#", "");
  EXPECT_EQ(FManager.Values().Count(), 2);
}

TEST_F(ReplaceManagerTest, SetValueFindsTheWordIgnoringCaseAndKeepsItsPlace) {
  FManager.SetValue("#顧客ID#", "C001");
  FManager.SetValue("#店舗名#", "本店");
  FManager.SetValue("#顧客id#", "C002");
  ASSERT_EQ(FManager.Values().Count(), 2);
  // The entry keeps its first spelling and its place. The spelling matters because Apply respects
  // case: had #顧客id# been stored, the text below would not match.
  EXPECT_EQ(FManager.Values().Strings(0), "#顧客ID#=C002");
  EXPECT_EQ(FManager.Apply("#顧客ID#"), "C002");
  FManager.SetValue("#顧客iD#", "");
  EXPECT_EQ(FManager.Values().Count(), 1);
}

TEST_F(ReplaceManagerTest, ValuesApplyInTheOrderTheyWereSet) {
  // A value holding a later word gets it replaced; inserted text is not scanned again
  // for the same word, and an earlier word in a later value stays.
  FManager.SetValue("#店舗表示名#", "#店舗名#店");
  FManager.SetValue("#店舗名#", "渋谷");
  FManager.SetValue("#日付#", "#日付#と#店舗表示名#");
  // Traced through: the first value gives "#店舗名#店 #日付#", the second "渋谷店 #日付#", and the third
  // inserts its text last, when the turn of #店舗表示名# is already over.
  EXPECT_EQ(FManager.Apply("#店舗表示名# #日付#"), "渋谷店 #日付#と#店舗表示名#");
}

TEST_F(ReplaceManagerTest, ClearValuesForgetsEveryValue) {
  FManager.SetValue("#顧客名#", "山田");
  FManager.ClearValues();
  EXPECT_EQ(FManager.Values().Count(), 0);
  EXPECT_EQ(FManager.Apply("#顧客名#"), "#顧客名#");
}

TEST_F(ReplaceManagerTest, AnEmptyNameReplacesNothing) {
  FManager.SetValue("", "x");
  EXPECT_EQ(FManager.Apply("abc"), "abc");
}

TEST(SharedReplaceManagerTest, IsFilledAndResetWithTheProgramDefaults) {
  TReplaceManager& shared = ReplaceManager();
  EXPECT_EQ(&shared, &ReplaceManager());
  TStringList list;
  EXPECT_EQ(shared.GetWords({rcMail}, list), 18);
  shared.SetValue("#日付#", "7月1日");
  EXPECT_EQ(ReplaceManager().Apply("#日付#"), "7月1日");
  // The reset empties the values but leaves a filled table. It also keeps the value set here from
  // reaching other users of the shared manager.
  ResetProgramDefaults();
  EXPECT_EQ(shared.Values().Count(), 0);
  // GetWords appends, so without this the list would keep the 18 words from the first call.
  list.Clear();
  EXPECT_EQ(shared.GetWords({rcMail}, list), 18);
}

}  // namespace
}  // namespace pelok
