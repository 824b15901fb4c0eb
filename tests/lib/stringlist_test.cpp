#include "lib/stringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/errors.h"
#include "lib/textcompare.h"

namespace pelok {
namespace {

std::string U8(const QString& S) {
  return S.toStdString();
}

// The lines of a list joined by "|", for readable failure messages.
std::string Lines(const TStringList& AList) {
  return U8(AList.ToQStringList().join(u'|'));
}

QString Q(const char* S) {
  return QString::fromUtf8(S);
}

std::string ListErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EListError& e) {
    return U8(e.Message());
  }
  return "no EListError";
}

// An attachment that reports its destruction.
class TProbe : public TObject {
 public:
  explicit TProbe(int& ADestroyed) : FDestroyed(ADestroyed) {}
  ~TProbe() override { ++FDestroyed; }

 private:
  int& FDestroyed;
};

TEST(TextCompare, CaseIsIgnoredButKanaKindAndWidthCount) {
  EXPECT_EQ(CompareText(Q("ABC"), Q("abc")), 0);
  EXPECT_EQ(CompareText(Q("Straße"), Q("STRASSE")), 0);  // full folding
  EXPECT_EQ(CompareText(Q("ＡＢＣ"), Q("ａｂｃ")), 0);
  EXPECT_NE(CompareStr(Q("ABC"), Q("abc")), 0);
  const char* distinct[][2] = {{"ア", "ｱ"},  {"ア", "あ"}, {"あ", "ｱ"}, {"abc", "ａｂｃ"},
                               {"か", "が"}, {"は", "ぱ"}, {"a", "a "}};
  for (const auto& d : distinct) {
    const QString a = Q(d[0]), b = Q(d[1]);
    EXPECT_NE(CompareText(a, b), 0) << d[0] << " / " << d[1];
    EXPECT_NE(CompareStr(a, b), 0) << d[0] << " / " << d[1];
    EXPECT_EQ(CompareText(a, b), -CompareText(b, a)) << d[0] << " / " << d[1];
  }
}

TEST(TextCompare, CollationOrdersByLetterBeforeCaseAndKanaKind) {
  // Ordinal order would put every capital before every small letter.
  EXPECT_LT(CompareText(Q("apple"), Q("Banana")), 0);
  EXPECT_LT(CompareStr(Q("apple"), Q("Banana")), 0);
  // Kana sort by their sound: か before さ whatever kana kind or width.
  EXPECT_LT(CompareText(Q("カ"), Q("さ")), 0);
  EXPECT_LT(CompareText(Q("ｶ"), Q("さ")), 0);
}

TEST(TextCompare, PrintableAsciiComparesAsTheCollatorOrdersIt) {
  // The collator's answer: the case-sensitive comparison of the texts with their capitals
  // folded, as ignoring case does.
  auto collated = [](const QString& A, const QString& B) {
    return CompareStr(AsciiLower(A), AsciiLower(B));
  };
  QStringList texts;
  for (char16_t c = 0x20; c < 0x7F; ++c) texts << QString(QChar(c));
  texts << ""
        << "ab"
        << "abc"
        << "ABD"
        << "a b"
        << "a-b"
        << "a_b"
        << "a.b"
        << "item9"
        << "item10"
        << "Item1"
        << "arrow-left-c"
        << "arrow-left"
        << " a"
        << "a ";
  for (const QString& a : texts)
    for (const QString& b : texts)
      ASSERT_EQ(CompareText(a, b), collated(a, b)) << U8(a) << " / " << U8(b);
  // Outside printable ASCII the collator still decides: a control character is ignored at
  // every level but the last, and a full-width letter sorts with its ASCII one.
  EXPECT_LT(CompareText(Q("a\x01b"), Q("ac")), 0);
  EXPECT_LT(CompareText(Q("ａb"), Q("ac")), 0);
}

TEST(TextCompare, KeysFoldOnlyAsciiLetters) {
  EXPECT_TRUE(SameKey(Q("Reason_1_2"), Q("REASON_1_2")));
  EXPECT_FALSE(SameKey(Q("ａ"), Q("Ａ")));
  EXPECT_FALSE(SameKey(Q("é"), Q("É")));
  // Ordinal: "_" (0x5F) sorts after the capitals it is compared with.
  EXPECT_GT(CompareKeys(Q("a_"), Q("AB")), 0);
  EXPECT_LT(CompareKeys(Q("ab"), Q("ABC")), 0);
  EXPECT_EQ(U8(AsciiUpper(Q("abcｘé"))), "ABCｘé");
  EXPECT_EQ(U8(AsciiLower(Q("ABCＸÉ"))), "abcＸÉ");
}

TEST(StringList, SortedAddKeepsOrderAndAppliesDuplicatesRule) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"cherry", "Apple", "banana"}) list.Add(Q(s));
  EXPECT_EQ(Lines(list), "Apple|banana|cherry");
  // dupIgnore: the present line's index, nothing added, also for another case.
  EXPECT_EQ(list.Add(Q("BANANA")), 1);
  EXPECT_EQ(list.Count(), 3);
  list.SetDuplicates(dupError);
  EXPECT_EQ(ListErrorOf([&] { list.Add(Q("APPLE")); }), "重複した文字列はリストに追加できません");
  list.SetDuplicates(dupAccept);
  EXPECT_EQ(list.Add(Q("APPLE")), 0);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(ListErrorOf([&] { list.Insert(0, Q("x")); }), "ソートされたリストには挿入できません");
  EXPECT_EQ(ListErrorOf([&] { list.SetStrings(0, Q("x")); }),
            "ソートされたリストには挿入できません");
}

TEST(StringList, FindGivesInsertPositionAndFirstEqualLine) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  for (const char* s : {"b", "d", "d", "D", "f"}) list.Add(Q(s));
  int index = -1;
  EXPECT_TRUE(list.Find(Q("d"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find(Q("e"), index));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(list.Find(Q("a"), index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list.Find(Q("g"), index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(list.IndexOf(Q("F")), 4);
  EXPECT_EQ(list.IndexOf(Q("c")), -1);
}

TEST(StringList, CaseSensitiveListsKeepCaseVariantsApart) {
  TStringList list;
  list.SetSorted(true);
  list.SetCaseSensitive(true);
  list.Add(Q("abc"));
  EXPECT_EQ(list.Add(Q("ABC")), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(Q("ABC")), 1);
  // Kana kind and width are never ignored, with or without case.
  TStringList plain;
  plain.SetSorted(true);
  for (const char* s : {"ア", "ｱ", "あ", "ア"}) plain.Add(Q(s));
  EXPECT_EQ(plain.Count(), 3);
}

TEST(StringList, UnsortedIndexOfAndSortOnSwitch) {
  TStringList list;
  for (const char* s : {"b", "A", "c", "a"}) list.Add(Q(s));
  EXPECT_EQ(list.IndexOf(Q("a")), 1);  // the first line equal ignoring case
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), "A|a|b|c");  // stable: equal lines keep their order
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList list;
  list.Add(Q("a"));
  EXPECT_EQ(ListErrorOf([&] { list.Strings(1); }), "リストのインデックスが範囲を超えています (1)");
  EXPECT_EQ(ListErrorOf([&] { list.Delete(-1); }), "リストのインデックスが範囲を超えています (-1)");
  EXPECT_EQ(ListErrorOf([&] { list.Insert(2, Q("x")); }),
            "リストのインデックスが範囲を超えています (2)");
  EXPECT_EQ(ListErrorOf([&] { list.Objects(5); }), "リストのインデックスが範囲を超えています (5)");
  EXPECT_EQ(ListErrorOf([&] { list.Exchange(0, 1); }),
            "リストのインデックスが範囲を超えています (1)");
  list.Insert(1, Q("b"));  // Count itself is a valid insert position
  EXPECT_EQ(Lines(list), "a|b");
}

struct TDelimitedCase {
  std::vector<const char*> items;
  const char* text;
};

TEST(StringList, CommaTextWritesQuotesWhereReadingNeedsThem) {
  const TDelimitedCase cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"日本語", "ｶﾅ"}, "日本語,ｶﾅ"},
      {{"a;b"}, "a;b"},
  };
  for (const auto& c : cases) {
    TStringList list;
    for (const char* s : c.items) list.Add(Q(s));
    EXPECT_EQ(U8(list.CommaText()), c.text);
    // The comma text of plain values (exports) follows the same rule.
    EXPECT_EQ(U8(CommaText(list.ToQStringList())), c.text);
    // Reading gives the same items back.
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(back), Lines(list)) << c.text;
    EXPECT_EQ(back.Count(), list.Count()) << c.text;
  }
}

TEST(StringList, CommaTextReadingSplitsAtBlanksOutsideQuotes) {
  const TDelimitedCase cases[] = {
      {{}, ""},
      {{}, "  \t "},
      {{"a", "b"}, "  a , b  "},
      {{"a", "b", "c"}, "a b,c"},
      {{"a", ""}, "a,"},
      {{"a"}, "a, "},  // only a delimiter that ends the text adds the empty item
      {{"", "", "a"}, ",,a"},
      {{"x y", "z"}, "\"x y\" , z"},
      {{"he said \"no\""}, "\"he said \"\"no\"\"\""},
      {{"a", "b", "c"}, "\"a\"b,c"},  // reading goes on after the closing quote
      {{"open end"}, "\"open end"},
      {{"", "b"}, "\"\",b"},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetCommaText(Q(c.text));
    std::vector<std::string> got;
    for (const QString& s : list.ToQStringList()) got.push_back(U8(s));
    EXPECT_EQ(got, std::vector<std::string>(c.items.begin(), c.items.end())) << c.text;
  }
}

TEST(StringList, DelimitedTextFollowsDelimiterQuoteAndStrictness) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  for (const char* s : {"a b", "it's", "x;y", "p,q"}) list.Add(Q(s));
  EXPECT_EQ(U8(list.DelimitedText()), "'a b';'it''s';'x;y';p,q");
  list.SetStrictDelimiter(true);
  // Strict: blanks neither quote nor separate.
  EXPECT_EQ(U8(list.DelimitedText()), "a b;'it''s';'x;y';p,q");
  list.SetDelimitedText(Q(" a b ;'c;d'; "));
  EXPECT_EQ(Lines(list), " a b |c;d| ");
  list.SetDelimitedText(Q("a;"));
  EXPECT_EQ(Lines(list), "a|");
  EXPECT_EQ(list.Count(), 2);
  list.SetStrictDelimiter(false);
  list.SetDelimitedText(Q(" a b ;'c;d'; "));
  EXPECT_EQ(Lines(list), "a|b|c;d");
  // CommaText ignores the list's own delimiter settings.
  EXPECT_EQ(U8(list.CommaText()), "a,b,c;d");
}

// Every reader must add through the virtual Add so that lists with own rules keep them.
class TUpperList : public TStringList {
 public:
  int Add(const QString& S) override { return TStringList::Add(S.toUpper()); }
};

TEST(StringList, ReadersAddThroughVirtualAdd) {
  TUpperList list;
  list.SetCommaText(Q("a,\"b c\","));
  EXPECT_EQ(Lines(list), "A|B C|");
  list.SetText(Q("x\r\ny"));
  EXPECT_EQ(Lines(list), "X|Y");
  TStringList source;
  source.AddInteger(Q("z"), 7);
  list.Assign(&source);
  EXPECT_EQ(Lines(list), "Z");
  EXPECT_EQ(list.Integers(0), 7);
}

TEST(StringList, TextReadsEveryLineBreakKind) {
  TStringList list;
  list.SetText(Q("a\r\nb\nc\rd\r\n\r\ne\n"));
  EXPECT_EQ(Lines(list), "a|b|c|d||e");
  list.SetText(QString());
  EXPECT_EQ(list.Count(), 0);
  list.SetText(Q("x\n\r\ny"));
  EXPECT_EQ(Lines(list), "x||y");
  EXPECT_EQ(U8(list.Text()), "x\r\n\r\ny\r\n");
  list.SetLineBreak(Q("\n"));
  EXPECT_EQ(U8(list.Text()), "x\n\ny\n");
}

TEST(StringList, NameValueLines) {
  TStringList list;
  list.SetText(Q("Host=mail.example.jp\nPort=110\nplain line\nEmpty=\nUrl=a=b"));
  EXPECT_EQ(U8(list.Values(Q("host"))), "mail.example.jp");
  EXPECT_EQ(U8(list.Values(Q("URL"))), "a=b");  // only the first separator splits
  EXPECT_EQ(U8(list.Values(Q("missing"))), "");
  EXPECT_EQ(list.IndexOfName(Q("plain line")), -1);
  EXPECT_EQ(U8(list.Names(2)), "");
  EXPECT_EQ(U8(list.ValueFromIndex(2)), "");
  EXPECT_EQ(U8(list.Names(4)), "Url");

  list.SetValues(Q("PORT"), Q("995"));  // replaced in place
  EXPECT_EQ(U8(list.Strings(1)), "PORT=995");
  list.SetValues(Q("User"), Q("taro"));  // added at the end
  EXPECT_EQ(U8(list.Strings(list.Count() - 1)), "User=taro");
  list.SetValues(Q("host"), QString());  // an empty value removes the line
  EXPECT_EQ(list.IndexOfName(Q("Host")), -1);
  EXPECT_EQ(Lines(list), "PORT=995|plain line|Empty=|Url=a=b|User=taro");
  list.SetValueFromIndex(0, Q("143"));
  EXPECT_EQ(U8(list.Strings(0)), "PORT=143");
  list.SetValueFromIndex(0, QString());
  EXPECT_EQ(U8(list.Strings(0)), "plain line");

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetValues(Q("b"), Q("2"));
  sorted.SetValues(Q("a"), Q("1"));
  sorted.SetValues(Q("B"), Q("3"));
  EXPECT_EQ(Lines(sorted), "a=1|B=3");
}

TEST(StringList, OwnedObjectsAreDestroyedWithTheirLines) {
  int destroyed = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    list.AddObject(Q("a"), new TProbe(destroyed));
    list.AddObject(Q("b"), new TProbe(destroyed));
    list.AddObject(Q("c"), new TProbe(destroyed));
    list.AddObject(Q("d"), new TProbe(destroyed));
    list.Delete(0);
    EXPECT_EQ(destroyed, 1);
    list.SetObjects(0, new TProbe(destroyed));  // the replaced object goes
    EXPECT_EQ(destroyed, 2);
    list.SetSorted(true);
    list.AddObject(Q("B"), new TProbe(destroyed));  // refused duplicate: taken and destroyed
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.Count(), 3);
    list.AddStrings(list);  // its own objects are still attached: nothing destroyed
    EXPECT_EQ(destroyed, 3);
    list.Clear();
    EXPECT_EQ(destroyed, 6);
    list.AddObject(Q("e"), new TProbe(destroyed));
  }
  EXPECT_EQ(destroyed, 7);

  int kept = 0;
  TProbe probe(kept);
  {
    TStringList list;
    list.AddObject(Q("a"), &probe);
    EXPECT_EQ(list.IndexOfObject(&probe), 0);
    list.Delete(0);
    list.AddObject(Q("b"), &probe);
  }
  EXPECT_EQ(kept, 0);
}

TEST(StringList, AttachmentsTravelWithTheirLines) {
  int destroyed = 0;
  TProbe probe(destroyed);
  TStringList list;
  list.AddInteger(Q("c"), 3);
  list.AddObject(Q("a"), &probe);
  list.InsertInteger(0, Q("b"), 2);
  list.Exchange(0, 2);
  EXPECT_EQ(Lines(list), "a|c|b");
  EXPECT_EQ(list.Objects(0), &probe);
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), "c|b|a");
  EXPECT_EQ(list.Integers(0), 3);
  EXPECT_EQ(list.Objects(2), &probe);
  list.CustomSort([](const TStringList& L, int A, int B) {
    return int(L.Integers(B) - L.Integers(A));  // by integer, descending
  });
  EXPECT_EQ(Lines(list), "c|b|a");
  list.SetIntegers(2, 9);
  list.CustomSort(
      [](const TStringList& L, int A, int B) { return int(L.Integers(B) - L.Integers(A)); });
  EXPECT_EQ(Lines(list), "a|c|b");
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), "a|b|c");
  EXPECT_EQ(list.Objects(0), &probe);
  EXPECT_EQ(list.Integers(1), 2);
}

TEST(StringList, AssignCopiesThroughAddAndEqualsComparesExactly) {
  TStringList source;
  for (const char* s : {"b", "a", "B"}) source.AddInteger(Q(s), 1);
  TStringList target;
  target.SetSorted(true);
  target.Add(Q("old"));
  target.Assign(&source);
  EXPECT_EQ(Lines(target), "a|b");  // target's own sorted, duplicates-ignoring rules
  EXPECT_FALSE(target.Equals(&source));

  TStringList copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  copy.Exchange(0, 1);
  EXPECT_FALSE(copy.Equals(&source));  // order matters
  copy.Exchange(0, 1);
  copy.Delete(2);
  copy.Add(Q("b"));
  EXPECT_FALSE(copy.Equals(&source));  // case matters

  int destroyed = 0;
  TProbe unrelated(destroyed);
  EXPECT_FALSE(source.Equals(&unrelated));
  EXPECT_THROW(target.Assign(&unrelated), EAssignError);
}

}  // namespace
}  // namespace pelok
