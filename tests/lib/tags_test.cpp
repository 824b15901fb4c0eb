#include "lib/tags.h"

#include <gtest/gtest.h>

#include <string>

namespace pelok {
namespace {

std::string U8(const QString& S) {
  return S.toStdString();
}
std::string Lines(const TStringList& AList) {
  return U8(AList.ToQStringList().join(u'|'));
}
QString Q(const char* S) {
  return QString::fromUtf8(S);
}

TEST(Tags, DeduplicateSplitCommaInputAndRoundTripTheirText) {
  TTags tags;
  tags.Add(Q("VIP"));
  tags.Add(Q("vip"));                // same word in another case: nothing added
  tags.Add(Q("hp, 紹介 , カット"));  // comma input: three tags
  tags.Add(Q("HP"));
  EXPECT_EQ(Lines(tags), "hp|VIP|カット|紹介");
  EXPECT_EQ(U8(tags.AsString()), "hp;VIP;カット;紹介;[END]");

  TTags back;
  back.SetAsString(tags.AsString());
  EXPECT_TRUE(back.Equals(&tags));
  EXPECT_EQ(U8(back.AsString()), U8(tags.AsString()));
}

TEST(Tags, NewListTextAndEmptyReading) {
  TTags tags;
  EXPECT_EQ(U8(tags.AsString()), ";[END]");
  tags.Add(Q("x"));
  tags.SetAsString(Q(";[END]"));
  EXPECT_EQ(tags.Count(), 0);
  tags.SetAsString(QString());
  EXPECT_EQ(tags.Count(), 0);
}

TEST(Tags, AddRules) {
  struct Case {
    const char* input;
    int result;
    const char* tags;
  } cases[] = {
      {"A;B", 0, "AB"},       // ";" is removed, not a separator
      {"[END]", -1, ""},      // the end mark itself never becomes a tag
      {"[end]", 0, "[end]"},  // compared exactly
      {"", -1, ""},
      {";", -1, ""},
      {",, ,", -1, ""},
      {"a,[END]", 0, "a"},
      {"two words", 0, "two words"},      // without a comma: one tag
      {"two words,x", 2, "two|words|x"},  // with one: the phrase splits at its space
      {"c, b, a", 0, "a|b|c"},            // the index of the last one inserted
      {"\"q r\",s", 1, "q r|s"},          // quoted comma items stay whole
  };
  for (const auto& c : cases) {
    TTags tags;
    EXPECT_EQ(tags.Add(Q(c.input)), c.result) << c.input;
    EXPECT_EQ(Lines(tags), c.tags) << c.input;
  }
}

TEST(Tags, DuplicateAddReturnsIndexOfPresentTag) {
  TTags tags;
  tags.Add(Q("b"));
  tags.Add(Q("fixed"));
  EXPECT_EQ(tags.Add(Q("FIXED")), 1);
  EXPECT_EQ(Lines(tags), "b|fixed");
  EXPECT_EQ(tags.Add(Q("a,FIXED")), 2);  // a shifts the present tag to 2
  EXPECT_EQ(Lines(tags), "a|b|fixed");
  // Kana kind and width make different tags.
  tags.Add(Q("カット"));
  tags.Add(Q("かっと"));
  tags.Add(Q("ｶｯﾄ"));
  EXPECT_EQ(tags.Count(), 6);
}

TEST(Tags, ReadingText) {
  struct Case {
    const char* text;
    const char* tags;
  } cases[] = {
      {"B;A;[END]", "A|B"},
      {"\"two words\";[END]", "two words"},
      {"two words;[END]", "two|words"},  // unquoted: the space separates
      {"a,b;[END]", "a|b"},
      {"a;b", "a|b"},        // the end mark is optional
      {"a;[END];c", "a|c"},  // text after it is read as more tags
      {" a ; b ;", "a|b"},
      {"\"say \"\"hi\"\"\";[END]", "say \"hi\""},
      {"a;a;A;[END]", "a"},
  };
  for (const auto& c : cases) {
    TTags tags;
    tags.Add(Q("stale"));
    tags.SetAsString(Q(c.text));
    EXPECT_EQ(Lines(tags), c.tags) << c.text;
  }
}

TEST(Tags, WritingQuotesTagsThatWouldNotReadBack) {
  TTags tags;
  tags.Add(Q("two words"));
  tags.Add(Q("say \"hi\""));
  tags.Add(Q("tab\tin"));
  tags.Add(Q("plain"));
  EXPECT_EQ(U8(tags.AsString()), "plain;\"say \"\"hi\"\"\";\"tab\tin\";\"two words\";[END]");
  TTags back;
  back.SetAsString(tags.AsString());
  EXPECT_EQ(Lines(back), Lines(tags));
}

// Tags typed with a comma or a quote kept inside one tag come back as the same tags.
TEST(Tags, TagsWithCommasAndQuotesRoundTripTheirText) {
  struct Case {
    const char* input;
    const char* tags;
    const char* text;
  } cases[] = {
      {"\"a,b\"", "a,b", "\"a,b\";[END]"},
      {"\"a\"\",b\"", "a\",b", "\"a\"\",b\";[END]"},
      {"\"x y,z\",w", "w|x y,z", "w;\"x y,z\";[END]"},
      {"\"say \"\"hi, you\"\"\"", "say \"hi, you\"", "\"say \"\"hi, you\"\"\";[END]"},
      {"q\"r", "q\"r", "\"q\"\"r\";[END]"},
  };
  for (const auto& c : cases) {
    TTags tags;
    tags.Add(Q(c.input));
    EXPECT_EQ(Lines(tags), c.tags) << c.input;
    EXPECT_EQ(U8(tags.AsString()), c.text) << c.input;
    TTags back;
    back.SetAsString(tags.AsString());
    EXPECT_EQ(Lines(back), Lines(tags)) << c.input;
    EXPECT_EQ(U8(back.AsString()), c.text) << c.input;
  }
}

TEST(Tags, ToggleRemoveAndHasTag) {
  TTags tags;
  tags.SetAsString(Q("a;c;[END]"));
  EXPECT_EQ(tags.Toggle(Q("b")), 1);
  EXPECT_TRUE(tags.HasTag(Q("B")));
  EXPECT_EQ(tags.Toggle(Q("B")), -1);  // present ignoring case: removed
  EXPECT_EQ(Lines(tags), "a|c");
  EXPECT_EQ(tags.Toggle(Q("x,y")), 3);  // absent: added with comma splitting
  EXPECT_EQ(Lines(tags), "a|c|x|y");
  tags.Remove(Q("zzz"));
  EXPECT_EQ(Lines(tags), "a|c|x|y");
  tags.Remove(Q("X"));
  EXPECT_EQ(Lines(tags), "a|c|y");
  EXPECT_FALSE(tags.HasTag(Q("x")));
}

TEST(Tags, AssignEqualsAndCommaText) {
  TTags source;
  source.SetAsString(Q("HP;\"two words\";[END]"));
  TTags copy;
  copy.Add(Q("old"));
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  copy.Remove(Q("hp"));
  copy.Add(Q("hp"));  // same tag in another case is not the same text
  EXPECT_FALSE(copy.Equals(&source));
  EXPECT_EQ(U8(source.CommaText()), "HP,\"two words\"");
  // Sorting and the delimiter stay the list's own after Assign from a plain list.
  TStringList plain;
  plain.SetCommaText(Q("z,a,z"));
  copy.Assign(&plain);
  EXPECT_EQ(U8(copy.AsString()), "a;z;[END]");
}

}  // namespace
}  // namespace pelok
