/*
 * Tests a memo's text form, its copying and comparison, and the list that saves and loads memos as
 * lines. The fixture pins the clock, so the times a new memo receives can be compared exactly.
 * Most checks set a memo up, pass it through text or Assign, then flatten it with FieldsOf and
 * compare all the text-carried fields at once. Times and the update key are not part of that text,
 * so they are checked separately.
 */
#include "lib/linememos.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime PinnedNow = EncodeDateTime(2024, 2, 29, 13, 45, 0, 0);

class LineMemoTest : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{PinnedNow};
};

// Every field a memo text carries, for comparing a whole memo at once.
struct TMemoFields {
  // The members stand in the order of the items in the text, and FieldsOf and the braced
  // expectations fill them by position, so a reordering must be made in all of them.
  QString Key, Message;
  bool Visible;
  TLineMemoAction Action;
  int ImageIndex, Color, SortIndex;
  bool Deleted;
  bool operator==(const TMemoFields&) const = default;
};

TMemoFields FieldsOf(const TLineMemo& AMemo) {
  return {AMemo.Key(),        AMemo.Message(), AMemo.Visible(),   AMemo.Action(),
          AMemo.ImageIndex(), AMemo.Color(),   AMemo.SortIndex(), AMemo.Deleted()};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TMemoFields; a failed comparison then prints readable fields.
void PrintTo(const TMemoFields& F, std::ostream* os) {
  *os << "{" << F.Key.toStdString() << "|" << F.Message.toStdString() << "|" << F.Visible << "|"
      << F.Action << "|" << F.ImageIndex << "|" << F.Color << "|" << F.SortIndex << "|" << F.Deleted
      << "}";
}

const TMemoFields Defaults{"", "", true, lmaNone, -1, 0, -1, false};

TEST_F(LineMemoTest, NewMemoHasItsDefaults) {
  TLineMemo memo;
  EXPECT_EQ(FieldsOf(memo), Defaults);
  EXPECT_EQ(memo.RegisterTime(), PinnedNow);
  EXPECT_EQ(memo.UpdateTime(), PinnedNow);
  EXPECT_EQ(memo.UpdateKey(), "");
  TLineMemo withMessage(QStringLiteral("注意"), lmaHide);
  EXPECT_EQ(withMessage.Message(), QStringLiteral("注意"));
  EXPECT_EQ(withMessage.Action(), lmaHide);
  EXPECT_TRUE(withMessage.Visible());
}

// A semicolon, blank, tab or double quote in an item makes it quoted, and an inner quote is
// doubled: say "hi" becomes "say ""hi""". Japanese text stays unquoted, and an empty item is
// written as nothing between its separators.
TEST_F(LineMemoTest, TextFormQuotesItemsThatNeedItAndReadsThemBack) {
  struct {
    TMemoFields Fields;
    const char* Text;
  } cases[] = {
      {{"", "msg", true, lmaNone, -1, 0, -1, false}, ";msg;1;0;-1;0;-1;0"},
      {{"K1", "a b", false, lmaMove, 3, 255, 2, true}, "K1;\"a b\";0;2;3;255;2;1"},
      {{"k;2", "semi;colon", true, lmaHide, 0, -16777216, 0, false},
       "\"k;2\";\"semi;colon\";1;1;0;-16777216;0;0"},
      {{"", "say \"hi\"", true, lmaNone, -1, 0, -1, false}, ";\"say \"\"hi\"\"\";1;0;-1;0;-1;0"},
      {{"", "tab\there", true, lmaNone, -1, 0, -1, false}, ";\"tab\there\";1;0;-1;0;-1;0"},
      {{"", "", true, lmaNone, -1, 0, -1, false}, ";;1;0;-1;0;-1;0"},
      {{"", "顧客が見つかりません", true, lmaNone, -1, 0, -1, false},
       ";顧客が見つかりません;1;0;-1;0;-1;0"},
  };
  for (const auto& c : cases) {
    TLineMemo memo;
    memo.SetKey(c.Fields.Key);
    memo.SetMessage(c.Fields.Message);
    memo.SetVisible(c.Fields.Visible);
    memo.SetAction(c.Fields.Action);
    memo.SetImageIndex(c.Fields.ImageIndex);
    memo.SetColor(c.Fields.Color);
    memo.SetSortIndex(c.Fields.SortIndex);
    memo.SetDeleted(c.Fields.Deleted);
    EXPECT_EQ(memo.AsString(), QString::fromUtf8(c.Text));
    // A fresh memo does the reading, so nothing left from the setters above can hide an item that
    // was not read.
    TLineMemo read;
    read.SetAsString(QString::fromUtf8(c.Text));
    EXPECT_EQ(FieldsOf(read), c.Fields) << c.Text;
  }
}

TEST_F(LineMemoTest, AddMemoTextReadsAsTheSpecifiedItems) {
  TLineMemoList list;
  list.AddMemo(QStringLiteral("予約が重複しています"));
  EXPECT_EQ(list[0]->AsString(), QStringLiteral(";予約が重複しています;1;0;-1;0;-1;0"));
}

TEST_F(LineMemoTest, ReadingKeepsFieldsTheTextDoesNotReachOrCannotHold) {
  // Each value differs from the default, so a field that was kept cannot be mistaken for one that
  // was reset.
  const TMemoFields start{"OLDKEY", "old", false, lmaHide, 5, 7, 9, true};
  struct {
    const char* Text;
    TMemoFields Expected;
  } cases[] = {
      {"", start},
      {"   ", start},
      {"K;M", {"K", "M", false, lmaHide, 5, 7, 9, true}},
      {"K;", {"K", "", false, lmaHide, 5, 7, 9, true}},  // a final ";" closes an empty item
      {"K;M;x;9;y;1.5;q;2", {"K", "M", false, lmaHide, 5, 7, 9, true}},
      {"K;M;1;-1;2;3;4;0;extra;more", {"K", "M", true, lmaHide, 2, 3, 4, false}},
      {" K ; \"a b\" ;1;2", {"K", "a b", true, lmaMove, 5, 7, 9, true}},
      // An unquoted item ends at a blank, so the words become separate items.
      {"K;a b;0", {"K", "a", false, lmaNone, 5, 7, 9, true}},
      {"K;M;1;0;$10;0x20;-3;0", {"K", "M", true, lmaNone, 16, 32, -3, false}},
  };
  // For "K;a b;0" the message becomes a, b lands on the visible flag and is not a number, so false
  // stays, and 0 sets the action to lmaNone. Out-of-range items such as action 9, action -1 or
  // flag 2 also leave their field alone, while $10 and 0x20 are read as hexadecimal 16 and 32.
  for (const auto& c : cases) {
    TLineMemo memo;
    memo.SetKey(start.Key);
    memo.SetMessage(start.Message);
    memo.SetVisible(start.Visible);
    memo.SetAction(start.Action);
    memo.SetImageIndex(start.ImageIndex);
    memo.SetColor(start.Color);
    memo.SetSortIndex(start.SortIndex);
    memo.SetDeleted(start.Deleted);
    memo.SetAsString(QString::fromUtf8(c.Text));
    EXPECT_EQ(FieldsOf(memo), c.Expected) << c.Text;
  }
}

TEST_F(LineMemoTest, TwoItemTextOverDefaultsLeavesTheRestAtDefaults) {
  TLineMemo memo;
  memo.SetAsString("K;M");
  EXPECT_EQ(FieldsOf(memo), (TMemoFields{"K", "M", true, lmaNone, -1, 0, -1, false}));
}

TEST_F(LineMemoTest, AssignCopiesEverythingAndEqualsIgnoresTimesAndUpdateKey) {
  TLineMemo a(QStringLiteral("m"), lmaMove);
  a.SetKey("Key");
  a.SetImageIndex(4);
  a.SetUpdateKey("U1");
  // Both times are moved off the pinned moment, which b already holds from its construction;
  // otherwise the checks below would pass without any copying.
  a.SetRegisterTime(EncodeDate(2020, 1, 1));
  a.SetUpdateTime(EncodeDate(2021, 1, 1));
  TLineMemo b;
  b.Assign(&a);
  EXPECT_EQ(FieldsOf(b), FieldsOf(a));
  EXPECT_EQ(b.RegisterTime(), EncodeDate(2020, 1, 1));
  EXPECT_EQ(b.UpdateTime(), EncodeDate(2021, 1, 1));
  EXPECT_EQ(b.UpdateKey(), "U1");
  EXPECT_TRUE(a.Equals(&b));

  b.SetRegisterTime(PinnedNow);
  b.SetUpdateTime(PinnedNow);
  b.SetUpdateKey("U2");
  EXPECT_TRUE(a.Equals(&b));
  // Keys are compared case-sensitively.
  b.SetKey("KEY");
  EXPECT_FALSE(a.Equals(&b));
  // The key is restored first, so that the colour alone makes the next comparison fail.
  b.SetKey("Key");
  b.SetColor(1);
  EXPECT_FALSE(a.Equals(&b));

  TStringList other;
  EXPECT_THROW(b.Assign(&other), EAssignError);
  EXPECT_FALSE(a.Equals(&other));
  EXPECT_TRUE(a.Equals(&a));
}

TEST_F(LineMemoTest, ListSavesAndLoadsOneLinePerMemo) {
  TLineMemoList list;
  list.AddMemo("first");
  list.AddMemo("second one")->SetVisible(false);
  TStringList lines;
  // Saving replaces what the target held, so this line must be gone afterwards.
  lines.Add("stale");
  EXPECT_EQ(list.SaveToStrings(lines), 2);
  EXPECT_EQ(lines.ToQStringList(),
            (QStringList{";first;1;0;-1;0;-1;0", ";\"second one\";0;0;-1;0;-1;0"}));
  TLineMemoList read;
  read.AddMemo("replaced");
  EXPECT_EQ(read.LoadFromStrings(lines), 2);
  EXPECT_TRUE(read.Equals(&list));
  EXPECT_EQ(read[1]->Message(), "second one");
}

TEST_F(LineMemoTest, LoadingAnEmptyLineGivesADefaultMemo) {
  TStringList lines;
  lines.Add("");
  TLineMemoList list;
  // The empty line still counts as a memo and is not skipped; its text reaches no field, so the
  // new memo keeps its defaults.
  EXPECT_EQ(list.LoadFromStrings(lines), 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(FieldsOf(*list[0]), Defaults);
}

TEST_F(LineMemoTest, ListAssignCopiesDeeplyAndEqualsComparesInOrder) {
  TLineMemoList source;
  source.AddMemo("a");
  source.AddMemo("b");
  TLineMemoList copy;
  copy.AddMemo("old");
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  // This compares pointers: the copy must own separate memo objects, or the change below would
  // show in the source too.
  EXPECT_NE(copy[0], source[0]);
  EXPECT_TRUE(copy.Equals(&source));
  copy[0]->SetMessage("changed");
  EXPECT_EQ(source[0]->Message(), "a");
  EXPECT_FALSE(copy.Equals(&source));

  TLineMemoList reversed;
  reversed.AddMemo("b");
  reversed.AddMemo("a");
  EXPECT_FALSE(reversed.Equals(&source));
  TLineMemoList empty1, empty2;
  EXPECT_TRUE(empty1.Equals(&empty2));
  EXPECT_FALSE(empty1.Equals(&source));

  TLineMemo memo;
  EXPECT_THROW(copy.Assign(&memo), EAssignError);
  EXPECT_FALSE(empty1.Equals(&memo));
  // Assigning a list to itself must keep its memos; clearing the target before copying would leave
  // none.
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 2);
}

}  // namespace
}  // namespace pelok
