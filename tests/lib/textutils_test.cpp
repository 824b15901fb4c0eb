/*
 * Pins down the exact output of the text helpers for Japanese names, phone numbers, amounts and
 * lists. The tests share no state: each passes literal text to a helper and compares the result,
 * some through small tables. Several cases rest on one rule: full-width digits and letters are
 * folded to half width, while the full-width comma, hyphen, yen sign and parentheses are not. That
 * decides what passes as a phone number or an amount.
 */
#include "lib/textutils.h"

#include <gtest/gtest.h>

#include "lib/stringlist.h"

namespace pelok {
namespace {

using namespace Qt::StringLiterals;

struct TMapCase {
  QString Input;
  QString Expected;
};

// Streaming the input makes a failing row name itself, and EXPECT_EQ lets the remaining rows run.
void ExpectMapped(TLocaleMapFlags AFlags, std::initializer_list<TMapCase> ACases) {
  for (const TMapCase& c : ACases) {
    EXPECT_EQ(MapStringByLocale(c.Input, AFlags), c.Expected) << c.Input.toStdString();
  }
}

// A kana and its mark become one character, so the result can be shorter than the input: the four
// characters of ｶﾞﾊﾟ give the two of ガパ. A plain space turns into U+3000, while line breaks and
// tabs pass unchanged.
TEST(TextUtils, FullWidthAsTheJapaneseLocaleMapsIt) {
  ExpectMapped(lmFullWidth,
               {
                   {u"A"_s, u"Ａ"_s},
                   {u"abc 123"_s, u"ａｂｃ\u3000１２３"_s},
                   {u"\\"_s, u"＼"_s},
                   {u"~"_s, u"～"_s},
                   {u"'\"-"_s, u"＇＂－"_s},
                   {u"ｶﾞﾊﾟ"_s, u"ガパ"_s},  // voiced marks combine
                   {u"ﾔﾏﾀﾞ ﾀﾛｳ"_s, u"ヤマダ\u3000タロウ"_s},
                   {u"ｳﾞｧｲｵﾘﾝ"_s, u"ヴァイオリン"_s},
                   {u"ｰ｡｢｣､･"_s, u"ー。「」、・"_s},
                   {u"ﾞｱﾞ"_s, u"゛ア゛"_s},  // a mark with nothing to join stands alone
                   {u"ｶﾟ"_s, u"カ゜"_s},
                   {u"カﾞ"_s, u"カ゛"_s},  // only half-width kana take the mark
                   {u"漢字ひらがなＡ"_s, u"漢字ひらがなＡ"_s},
                   {u"\r\n\t"_s, u"\r\n\t"_s},
                   {u""_s, u""_s},
               });
}

TEST(TextUtils, HiraganaAndKatakana) {
  ExpectMapped(lmHiragana, {
                               {u"ヤマダ タロウ"_s, u"やまだ たろう"_s},
                               {u"ヴァヵヶヽヾー・"_s, u"ゔぁゕゖゝゞー・"_s},
                               {u"ヷ"_s, u"ヷ"_s},      // no hiragana of its own
                               {u"ｶﾀｶﾅ"_s, u"ｶﾀｶﾅ"_s},  // half width stays without lmFullWidth
                               {u"ABC漢字"_s, u"ABC漢字"_s},
                           });
  ExpectMapped(lmKatakana, {{u"やまだ ゔ"_s, u"ヤマダ ヴ"_s}});
  // With both flags the width change has to take effect before the kana change: ｶﾞ becomes ガ, and
  // that becomes が.
  ExpectMapped(lmFullWidth | lmHiragana, {{u"ｶﾞｸｾｲ A"_s, u"がくせい\u3000Ａ"_s}});
  // Narrowing can lengthen the text, as ガ splits into ｶ and ﾞ: six characters go in and eight come
  // out.
  ExpectMapped(lmHalfWidth, {{u"ガパ\u3000ＡＢ゛"_s, u"ｶﾞﾊﾟ ABﾞ"_s}});
  // Opposite directions in one call leave the text as it is.
  ExpectMapped(lmHiragana | lmKatakana, {{u"カな"_s, u"カな"_s}});
  ExpectMapped(lmFullWidth | lmHalfWidth, {{u"Aａ"_s, u"Aａ"_s}});
  EXPECT_EQ(ToFullWidth(u"ｶﾞ1"_s), u"ガ１"_s);
  EXPECT_EQ(ToHiragana(u"カタカナ"_s), u"かたかな"_s);
  EXPECT_EQ(HalfWidthKatakanaToFullWidth(u"Aｶﾞ1ｱ"_s), u"Aガ1ア"_s);
}

// The folded range runs from ０ (U+FF10) to ｚ (U+FF5A), symbols in between included. The last row
// probes its edges: ／ (U+FF0F) lies just below and ｛ (U+FF5B) just above, so both stay.
TEST(TextUtils, HalfWidthAlnumOnlyFromDigitsToLatinLetters) {
  EXPECT_EQ(ToHalfWidthAlnum(u"０９０ＡＢｃ"_s), u"090ABc"_s);
  EXPECT_EQ(ToHalfWidthAlnum(u"（０３）"_s), u"（03）"_s);
  EXPECT_EQ(ToHalfWidthAlnum(u"：＠＼ｚ"_s), u":@\\z"_s);
  EXPECT_EQ(ToHalfWidthAlnum(u"－，￥\u3000／｛"_s), u"－，￥\u3000／｛"_s);
}

// Empty text passes IsHiragana but not IsHiraganaChar. The accepted set is not the whole hiragana
// block: ー and U+3000 belong to it, ゐ, ゔ and the plain space do not.
TEST(TextUtils, HiraganaTable) {
  EXPECT_TRUE(IsHiragana(u""_s));
  EXPECT_TRUE(IsHiragana(u"ひらがな"_s));
  EXPECT_TRUE(IsHiragana(u"ぱーっ\u3000"_s));
  EXPECT_FALSE(IsHiragana(u"ヒラガナ"_s));
  EXPECT_FALSE(IsHiragana(u"ゐ"_s));
  EXPECT_FALSE(IsHiragana(u"ひ "_s));
  EXPECT_TRUE(IsHiraganaChar(u"あ"_s));
  EXPECT_TRUE(IsHiraganaChar(u"\u3000"_s));
  EXPECT_FALSE(IsHiraganaChar(u""_s));
  EXPECT_FALSE(IsHiraganaChar(u"ゔ"_s));
  EXPECT_FALSE(IsHiraganaChar(u"ア"_s));
}

// An empty result means there is no such form, so a caller has to test for it before replacing
// text. Input longer than one character gives the same answer.
TEST(TextUtils, VoicedKana) {
  EXPECT_EQ(ToVoicedKana(u"か"_s), u"が"_s);
  EXPECT_EQ(ToVoicedKana(u"ほ"_s), u"ぼ"_s);
  EXPECT_EQ(ToVoicedKana(u"ぱ"_s), u""_s);
  EXPECT_EQ(ToVoicedKana(u"かき"_s), u""_s);
  EXPECT_EQ(ToVoicedKana(u""_s), u""_s);
  EXPECT_EQ(ToSemiVoicedKana(u"は"_s), u"ぱ"_s);
  EXPECT_EQ(ToSemiVoicedKana(u"ほ"_s), u"ぽ"_s);
  EXPECT_EQ(ToSemiVoicedKana(u"か"_s), u""_s);
}

// Both sides are compared in one form of kana and width, so either may be half width, katakana or
// hiragana. An empty search text is not found, unlike in QString::contains.
TEST(TextUtils, ContainsKanaInsensitive) {
  EXPECT_TRUE(ContainsKanaInsensitive(u"ヤマダ タロウ"_s, u"たろう"_s));
  EXPECT_TRUE(ContainsKanaInsensitive(u"ﾔﾏﾀﾞ ﾀﾛｳ"_s, u"やまだ"_s));
  EXPECT_TRUE(ContainsKanaInsensitive(u"やまだ"_s, u"ﾔﾏﾀﾞ"_s));
  EXPECT_TRUE(ContainsKanaInsensitive(u"Yamada"_s, u"ｍａｄ"_s));
  EXPECT_FALSE(ContainsKanaInsensitive(u"Yamada"_s, u"MAD"_s));  // case counts
  EXPECT_FALSE(ContainsKanaInsensitive(u"やまだ"_s, u"やまざ"_s));
  EXPECT_FALSE(ContainsKanaInsensitive(u"やまだ"_s, u""_s));
}

// The flag asks for a minimum length: 03-1234, with six digits, passes without it but not with it,
// and so does empty text. PhoneDigits drops hyphens and parentheses, and gives empty text when the
// number is not accepted.
TEST(TextUtils, PhoneNumbers) {
  EXPECT_TRUE(IsPhoneNumber(u"03-1234-5678"_s, true));
  EXPECT_FALSE(IsPhoneNumber(u"03-1234"_s, true));
  EXPECT_TRUE(IsPhoneNumber(u"03-1234"_s, false));
  EXPECT_TRUE(IsPhoneNumber(u""_s, false));
  EXPECT_FALSE(IsPhoneNumber(u""_s, true));
  EXPECT_TRUE(IsPhoneNumber(u"(03)1234-5678"_s, true));
  EXPECT_TRUE(IsPhoneNumber(u"０３１２３４５６７８"_s, true));
  EXPECT_FALSE(IsPhoneNumber(u"（０３）"_s, false));  // full-width parentheses stay
  EXPECT_FALSE(IsPhoneNumber(u"03 1234 5678"_s, false));
  EXPECT_EQ(PhoneDigits(u"090-1234-5678"_s, true), u"09012345678"_s);
  EXPECT_EQ(PhoneDigits(u"(０３)1234-5678"_s, false), u"0312345678"_s);
  EXPECT_EQ(PhoneDigits(u"０９０－１２３４－５６７８"_s, false), u""_s);
  EXPECT_EQ(PhoneDigits(u"03-1234"_s, true), u""_s);
}

// After folding, the backslash and plain commas are ignored. Text that still is not a 32-bit
// number gives 0, so a caller cannot tell bad input from a real zero.
TEST(TextUtils, MoneyStrToInt) {
  EXPECT_EQ(MoneyStrToInt(u"\\1,000"_s), 1000);
  EXPECT_EQ(MoneyStrToInt(u"＼１,２３４"_s), 1234);
  EXPECT_EQ(MoneyStrToInt(u"-1,500"_s), -1500);
  EXPECT_EQ(MoneyStrToInt(u"￥1,000"_s), 0);     // the full-width yen sign stays
  EXPECT_EQ(MoneyStrToInt(u"１，０００"_s), 0);  // and so does the full-width comma
  EXPECT_EQ(MoneyStrToInt(u""_s), 0);
  EXPECT_EQ(MoneyStrToInt(u"12円"_s), 0);
  EXPECT_EQ(MoneyStrToInt(u"3,000,000,000"_s), 0);  // beyond 32 bits
}

TEST(TextUtils, BoolToText) {
  EXPECT_EQ(BoolToText(true, u"有"_s, u"無"_s), u"有"_s);
  EXPECT_EQ(IfThenText(false, u"有"_s, u"無"_s), u"無"_s);
}

// An empty part in the middle counts, but a separator at the end opens no further part, so "a,,b"
// gives 3 and "a," gives 1. The rest joins all later parts without separators, as in bcd.
TEST(TextUtils, SplitFirst) {
  struct Case {
    QString text;
    QString separators;
    QString first;
    QString rest;
    int count;
  } cases[] = {
      {u"山田 太郎"_s, u" "_s, u"山田"_s, u"太郎"_s, 2},
      {u"a,,b"_s, u","_s, u"a"_s, u"b"_s, 3},
      {u"a,"_s, u","_s, u"a"_s, u""_s, 1},
      {u",a"_s, u","_s, u""_s, u"a"_s, 2},
      {u"a b,c d"_s, u" ,"_s, u"a"_s, u"bcd"_s, 4},
      {u"abc"_s, u","_s, u"abc"_s, u""_s, 1},
      {u""_s, u","_s, u""_s, u""_s, 0},
  };
  for (const Case& c : cases) {
    // Both start with old text to show that they are overwritten even when the result is empty.
    QString first = QStringLiteral("old"), rest = QStringLiteral("old");
    EXPECT_EQ(SplitFirst(c.text, c.separators, first, rest), c.count) << c.text.toStdString();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(TextUtils, ExtractBetween) {
  EXPECT_EQ(ExtractBetween(u"山田 太郎（ヤマダ）様"_s, u"（"_s, u"）"_s), u"ヤマダ"_s);
  EXPECT_EQ(ExtractBetween(u"（）"_s, u"（"_s, u"）"_s), u""_s);
  EXPECT_EQ(ExtractBetween(u"ヤマダ）"_s, u"（"_s, u"）"_s), u""_s);
  EXPECT_EQ(ExtractBetween(u"（ヤマダ"_s, u"（"_s, u"）"_s), u""_s);
  EXPECT_EQ(ExtractBetween(u"）a（b）"_s, u"（"_s, u"）"_s), u""_s);  // first end mark comes first
  // An empty mark does not occur, so nothing lies between.
  EXPECT_EQ(ExtractBetween(u"ab）c"_s, QString(), u"）"_s), u""_s);
  EXPECT_EQ(ExtractBetween(u"a（bc"_s, u"（"_s, QString()), u""_s);
}

// Backslashes have to be doubled before quotes are escaped; the other way round, the backslash
// added before each quote would be doubled too.
TEST(TextUtils, MultiStringReplace) {
  const QStringList from{QStringLiteral("\\"), QStringLiteral("'")};
  const QStringList to{QStringLiteral("\\\\"), QStringLiteral("\\'")};
  // Pair after pair: the second pair works on the result of the first.
  EXPECT_EQ(MultiStringReplace(u"a'b\\c'"_s, from, to, rfReplaceAll), u"a\\'b\\\\c\\'"_s);
  EXPECT_EQ(MultiStringReplace(u"a'b'"_s, from, to, {}), u"a\\'b'"_s);
  EXPECT_EQ(MultiStringReplace(u"Abc abc"_s, {QStringLiteral("ABC")}, {QStringLiteral("x")},
                               rfReplaceAll | rfIgnoreCase),
            u"x x"_s);
  EXPECT_EQ(MultiStringReplace(u"Abc abc"_s, {QStringLiteral("ABC")}, {QStringLiteral("x")},
                               rfIgnoreCase),
            u"x abc"_s);
  EXPECT_EQ(
      MultiStringReplace(u"Abc"_s, {QStringLiteral("ABC")}, {QStringLiteral("x")}, rfReplaceAll),
      u"Abc"_s);
  EXPECT_EQ(MultiStringReplace(u"abc"_s, {QString()}, {QStringLiteral("x")}, rfReplaceAll),
            u"abc"_s);
}

// Nine reserved characters and the control characters go, while the dot and the full-width space
// stay.
TEST(TextUtils, RemoveInvalidFileNameChars) {
  EXPECT_EQ(RemoveInvalidFileNameChars(QStringLiteral("a\"*/:<>?\\|b\t\x1f\u3000c.txt")),
            QStringLiteral("ab\u3000c.txt"));
}

QStringList Items(const TStringList& AList) {
  return AList.ToQStringList();
}

void Fill(TStringList& AList, const QStringList& AItems) {
  for (const QString& s : AItems) AList.Add(s);
}

// The result list is cleared on each call, also for the unknown operation 7. For loEither, A's x,
// Y, x come first and B adds just z, since its y already matches Y; that makes 4.
TEST(TextUtils, CombineStringLists) {
  TStringList a, b, result;
  Fill(a, {"x", "Y", "x"});
  Fill(b, {"y", "z"});
  result.Add(QStringLiteral("stale"));
  EXPECT_EQ(CombineStringLists(loBoth, a, b, result), 1);
  EXPECT_EQ(Items(result), QStringList({"Y"}));  // membership ignores case
  EXPECT_EQ(CombineStringLists(loEither, a, b, result), 4);
  EXPECT_EQ(Items(result), QStringList({"x", "Y", "x", "z"}));  // A's own duplicates stay
  EXPECT_EQ(CombineStringLists(loOnlyA, a, b, result), 2);
  EXPECT_EQ(Items(result), QStringList({"x", "x"}));
  EXPECT_EQ(CombineStringLists(loOnlyB, a, b, result), 1);
  EXPECT_EQ(Items(result), QStringList({"z"}));
  EXPECT_EQ(CombineStringLists(7, a, b, result), 0);
  EXPECT_EQ(result.Count(), 0);
}

TEST(TextUtils, ListOperationCaptions) {
  EXPECT_EQ(ListOperationToStr(0), u"AとB両方に該当する"_s);
  EXPECT_EQ(ListOperationToStr(1), u"AとBどちらかに該当する"_s);
  EXPECT_EQ(ListOperationToStr(2), u"Aのみに該当する"_s);
  EXPECT_EQ(ListOperationToStr(3), u"Bのみに該当する"_s);
  EXPECT_EQ(ListOperationToStr(4), u""_s);
}

}  // namespace
}  // namespace pelok
