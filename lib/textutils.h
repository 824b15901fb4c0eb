#pragma once
// The shared text routines: Japanese width and kana conversion, phone numbers and money
// texts, small splitting and replacing helpers, file-name clean-up and the set operations
// on key lists. Every routine is total: it never fails on any input text.

#include <QFlags>
#include <QString>
#include <QStringList>

namespace pelok {

class TStringList;

// The mappings of the Japanese locale's string mapping (LCMapStringW on Windows).
enum TLocaleMapFlag : int {
  lmFullWidth = 0x01,  // ASCII, the blank and half-width katakana to their full-width forms
  lmHalfWidth = 0x02,  // the reverse: full-width ASCII, blank and katakana to half width
  lmHiragana = 0x04,   // katakana to hiragana
  lmKatakana = 0x08,   // hiragana to katakana
};
Q_DECLARE_FLAGS(TLocaleMapFlags, TLocaleMapFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocaleMapFlags)

// The text mapped as the Japanese locale maps it (width first, then kana); the text
// unchanged when the mapping gives nothing.
QString MapStringByLocale(const QString& AText, TLocaleMapFlags AFlags);
// "A" -> "Ａ", " " -> U+3000, "ｶﾞ" -> "ガ", "ﾊﾟ" -> "パ".
QString ToFullWidth(const QString& AText);
// Katakana (U+30A1..U+30F6, ヽ, ヾ) to hiragana; everything else stays.
QString ToHiragana(const QString& AText);
// Only half-width katakana (U+FF61..U+FF9F) to full width, voiced marks combined. ISO-2022-JP
// mail has no half-width katakana.
QString HalfWidthKatakanaToFullWidth(const QString& AText);

// U+FF10..U+FF5A (full-width digits, ：；＜＝＞？＠［＼］＾＿｀ and Latin letters) to ASCII;
// everything else, such as "－", "（", "，", "￥" and U+3000, stays.
QString ToHalfWidthAlnum(const QString& AText);

// The hiragana table: あ..ん, the voiced and semi-voiced kana, the small kana, "ー" and U+3000
// (not ゐ, ゑ, ゎ, ゔ).
bool IsHiraganaChar(const QString& AText);  // the text occurs in the table; false for ""
bool IsHiragana(const QString& AText);      // every character is in the table (true for "")
// The search text occurs in the text as it stands or once both are full width and hiragana.
// An empty search text never matches.
bool ContainsKanaInsensitive(const QString& AText, const QString& ASearch);
// "か" -> "が", "は" -> "ぱ"; empty text for anything that has no such form.
QString ToVoicedKana(const QString& AText);
QString ToSemiVoicedKana(const QString& AText);

// Digits, "-", "(" and ")" only (after ToHalfWidthAlnum); with ACheckLength at least 10
// characters.
bool IsPhoneNumber(const QString& AText, bool ACheckLength);
// The digits of a phone number; empty when the text is not one.
QString PhoneDigits(const QString& AText, bool ACheckLength);
// "\1,000" -> 1000. The backslash (shown as the yen sign) and "," are dropped after
// ToHalfWidthAlnum; 0 for anything that is not then an integer.
int MoneyStrToInt(const QString& AText);

QString BoolToText(bool AValue, const QString& ATrueText, const QString& AFalseText);
QString IfThenText(bool AValue, const QString& ATrueText, const QString& AFalseText);

// Splits at each of the separator characters: the first part to AFirst, the further parts
// joined without separators to ARest; returns the number of parts. "山田 太郎" at " " gives
// "山田", "太郎" and 2; "a,,b" gives "a", "b" and 3; "a," gives "a", "" and 1.
int SplitFirst(const QString& AText, const QString& ASeparators, QString& AFirst, QString& ARest);
// What stands between the first start mark and the first end mark ("（" and "）"); empty
// when either is missing or the end mark comes first.
QString ExtractBetween(const QString& AText, const QString& AStartMark, const QString& AEndMark);

enum TReplaceFlag : int {
  rfReplaceAll = 0x01,  // every occurrence, not only the first
  rfIgnoreCase = 0x02,
};
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

// Replaces AOldPatterns[i] by ANewPatterns[i], pair after pair, each on the result of the
// previous one. Both lists have the same length (asserted).
QString MultiStringReplace(const QString& AText, const QStringList& AOldPatterns,
                           const QStringList& ANewPatterns, TReplaceFlags AFlags);
// Drops U+0000..U+001F and " * / : < > ? \ |.
QString RemoveInvalidFileNameChars(const QString& AText);

// The modes of CombineStringLists.
enum TListOperation : int {
  loBoth = 0,    // items of A that are also in B
  loEither = 1,  // items of A, then the items of B not yet in the result
  loOnlyA = 2,   // items of A that are not in B
  loOnlyB = 3,   // items of B that are not in A
};
// The caption of a mode ("AとB両方に該当する", ...); empty text for an unknown mode.
QString ListOperationToStr(int AMode);
// Empties AResult and fills it by the mode (membership by the lists' own IndexOf); returns
// the number of result items.
int CombineStringLists(int AMode, const TStringList& A, const TStringList& B, TStringList& AResult);

}  // namespace pelok
