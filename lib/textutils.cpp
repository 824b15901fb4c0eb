/*
 * Converts and examines Japanese text, and combines two lists of lines by membership. Width
 * changes run through ICU transliterators, with the voiced marks prepared before widening and
 * tidied after narrowing, while kana changes are plain code-point shifts. MapStringByLocale puts
 * these steps in order, and the search that ignores kana kind and width is built on it. The phone
 * and money readers first bring full-width digits to ASCII. CombineStringLists leaves its lookups
 * to a sorted copy of one list, so that the result can keep the order of the input.
 */
#include "lib/textutils.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

#include "lib/formats.h"
#include "lib/stringlist.h"

namespace pelok {
namespace {

// The table ends with the ideographic space, which therefore counts as hiragana; ゐ, ゑ, ゎ and ゔ are
// not in it and do not count.
const QString kHiraganaTable = QStringLiteral(
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっーゃゅょ\u3000");
// Source and target strings are parallel: the character at a position in one maps to that at the
// same position in the other, so each pair must keep equal lengths.
const QString kVoicingSource = QStringLiteral("かきくけこさしすせそたちつてとはひふへほ");
const QString kVoicingTarget = QStringLiteral("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
const QString kSemiVoicingSource = QStringLiteral("はひふへほ");
const QString kSemiVoicingTarget = QStringLiteral("ぱぴぷぺぽ");
const QString kPhoneChars = QStringLiteral("0123456789-()");

constexpr char16_t kHalfVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoicedMark = 0xFF9F;  // ﾟ
constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;
constexpr char16_t kVoicedMark = 0x309B;      // ゛
constexpr char16_t kSemiVoicedMark = 0x309C;  // ゜

icu::UnicodeString ToIcu(const QString& AText) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(AText.utf16()), AText.size());
}

QString FromIcu(const icu::UnicodeString& AText) {
  // The length is passed because the ICU buffer need not end in a null; QString copies the
  // characters, so the result outlives AText.
  return QString(reinterpret_cast<const QChar*>(AText.getBuffer()), AText.length());
}

// ICU transliterators are not meant to be shared between threads: one of each per thread.
QString Transliterate(bool AToFullWidth, const QString& AText) {
  thread_local std::unique_ptr<icu::Transliterator> cache[2];
  std::unique_ptr<icu::Transliterator>& slot = cache[AToFullWidth ? 0 : 1];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString id(AToFullWidth ? u"Halfwidth-Fullwidth" : u"Fullwidth-Halfwidth");
    slot.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status)) slot.reset();
  }
  // An empty result signals that ICU gave no transliterator; MapStringByLocale then returns its
  // input. The slot stays empty, so the next call tries again.
  if (!slot) return QString();
  icu::UnicodeString text = ToIcu(AText);
  slot->transliterate(text);
  return FromIcu(text);
}

bool IsHalfWidthKatakana(QChar AChar) {
  // The range also takes in the half-width punctuation and the two voiced marks, which is why
  // PrepareVoicedMarks tests separately that the character before a mark is not itself a mark.
  return AChar.unicode() >= 0xFF61 && AChar.unicode() <= 0xFF9F;
}

// A half-width voiced mark joins the half-width katakana before it when the pair has a
// precomposed full-width form (ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ). Otherwise it stands alone and
// becomes the spacing mark ゛ / ゜, never a combining mark that would stick to a neighbour.
QString PrepareVoicedMarks(const QString& AText) {
  const icu::Normalizer2* nfc = nullptr;
  QString result = AText;
  for (int i = 0; i < result.size(); ++i) {
    const char16_t c = result[i].unicode();
    if (c != kHalfVoicedMark && c != kHalfSemiVoicedMark) continue;
    bool joins = false;
    if (i > 0 && IsHalfWidthKatakana(AText[i - 1]) && AText[i - 1].unicode() < kHalfVoicedMark) {
      if (!nfc) {
        UErrorCode status = U_ZERO_ERROR;
        // The normalizer is fetched only once a mark has a possible base before it. ICU owns the
        // instance, so it is not deleted here.
        nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status)) nfc = nullptr;
      }
      const QString base = Transliterate(true, QString(AText[i - 1]));
      if (nfc && base.size() == 1) {
        // composePair gives a negative value when no single character exists for the pair: カ with
        // the voiced mark gives ガ, but ア with it gives nothing.
        joins =
            nfc->composePair(base[0].unicode(),
                             c == kHalfVoicedMark ? kCombiningVoiced : kCombiningSemiVoiced) >= 0;
      }
    }
    // A mark that joins is left half-width so that the transliterator can still combine it with
    // its katakana.
    if (!joins) result[i] = QChar(c == kHalfVoicedMark ? kVoicedMark : kSemiVoicedMark);
  }
  return result;
}

QString FullWidth(const QString& AText) {
  return Transliterate(true, PrepareVoicedMarks(AText));
}

QString HalfWidth(const QString& AText) {
  QString result = Transliterate(false, AText);
  for (QChar& c : result) {
    switch (c.unicode()) {
      case kVoicedMark:
      case kCombiningVoiced:
        c = QChar(kHalfVoicedMark);
        break;
      case kSemiVoicedMark:
      case kCombiningSemiVoiced:
        c = QChar(kHalfSemiVoicedMark);
        break;
      default:
        break;
    }
  }
  return result;
}

// Katakana and hiragana lie 0x60 apart: ァ..ヶ with ぁ..ゖ, ヽヾ with ゝゞ. ヷ..ヺ have no
// hiragana of their own and stay. (ICU's Katakana-Hiragana transliterator is not used: it
// turns ヵ and ヶ into か and け and splits ヷ into two characters, which Windows does not.)
QString ShiftKana(const QString& AText, bool AToHiragana) {
  QString result = AText;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (AToHiragana) {
      if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE) c = QChar(u - 0x60);
    } else {
      if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E) c = QChar(u + 0x60);
    }
  }
  return result;
}

QString KanaForm(const QString& AText, const QString& ASource, const QString& ATarget) {
  // Without this test indexOf would find an empty text at position 0, and a longer one such as
  // "かき" as a substring.
  if (AText.size() != 1) return QString();
  const int p = ASource.indexOf(AText);
  return p < 0 ? QString() : QString(ATarget[p]);
}

QString ReplaceOnce(const QString& AText, const QString& AOld, const QString& ANew,
                    TReplaceFlags AFlags) {
  if (AOld.isEmpty()) return AText;
  const Qt::CaseSensitivity cs =
      AFlags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result = AText;
  if (AFlags.testFlag(rfReplaceAll)) return result.replace(AOld, ANew, cs);
  const int p = result.indexOf(AOld, 0, cs);
  if (p >= 0) result.replace(p, AOld.size(), ANew);
  return result;
}

}  // namespace

QString MapStringByLocale(const QString& AText, TLocaleMapFlags AFlags) {
  if (AText.isEmpty()) return AText;
  // Opposite directions in one call are refused, as the platform refuses them.
  if ((AFlags.testFlag(lmFullWidth) && AFlags.testFlag(lmHalfWidth)) ||
      (AFlags.testFlag(lmHiragana) && AFlags.testFlag(lmKatakana))) {
    return AText;
  }
  QString result = AText;
  // Width goes before kana because ShiftKana knows only full-width katakana: ｱ becomes ア and then
  // あ. In the other order ｱ would stop at ア.
  if (AFlags.testFlag(lmFullWidth)) result = FullWidth(result);
  if (AFlags.testFlag(lmHalfWidth)) result = HalfWidth(result);
  if (AFlags.testFlag(lmHiragana)) result = ShiftKana(result, true);
  if (AFlags.testFlag(lmKatakana)) result = ShiftKana(result, false);
  return result.isEmpty() ? AText : result;
}

QString ToFullWidth(const QString& AText) {
  return MapStringByLocale(AText, lmFullWidth);
}

QString ToHiragana(const QString& AText) {
  return MapStringByLocale(AText, lmHiragana);
}

QString HalfWidthKatakanaToFullWidth(const QString& AText) {
  QString result;
  result.reserve(AText.size());
  int i = 0;
  while (i < AText.size()) {
    if (!IsHalfWidthKatakana(AText[i])) {
      result.append(AText[i++]);
      continue;
    }
    // The whole run is converted at once so that a voiced mark stays with its katakana: "Aｶﾞ"
    // becomes "Aガ", the half-width A untouched.
    const int start = i;
    while (i < AText.size() && IsHalfWidthKatakana(AText[i])) ++i;
    result.append(FullWidth(AText.mid(start, i - start)));
  }
  return result;
}

QString ToHalfWidthAlnum(const QString& AText) {
  QString result = AText;
  for (QChar& c : result) {
    // The range runs from ０ to ｚ with the signs between them, such as ＼. For example, ５ is 0xFF15,
    // and less 0xFEE0 it is 0x35, "5". The full-width hyphen, comma and parentheses lie below the
    // range and stay.
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF5A) c = QChar(c.unicode() - 0xFEE0);
  }
  return result;
}

bool IsHiraganaChar(const QString& AText) {
  return !AText.isEmpty() && kHiraganaTable.contains(AText);
}

// Empty text passes here, since no character refuses it, whereas IsHiraganaChar rejects it.
bool IsHiragana(const QString& AText) {
  for (const QChar c : AText) {
    if (!kHiraganaTable.contains(c)) return false;
  }
  return true;
}

bool ContainsKanaInsensitive(const QString& AText, const QString& ASearch) {
  // QString finds an empty text in any text, so an empty search is refused first.
  if (ASearch.isEmpty()) return false;
  if (AText.contains(ASearch)) return true;
  // Both sides take the same form, so ｶﾞ, ガ and が find each other. Letter case still counts.
  return ToHiragana(ToFullWidth(AText)).contains(ToHiragana(ToFullWidth(ASearch)));
}

QString ToVoicedKana(const QString& AText) {
  return KanaForm(AText, kVoicingSource, kVoicingTarget);
}

QString ToSemiVoicedKana(const QString& AText) {
  return KanaForm(AText, kSemiVoicingSource, kSemiVoicingTarget);
}

bool IsPhoneNumber(const QString& AText, bool ACheckLength) {
  const QString text = ToHalfWidthAlnum(AText);
  // Hyphens and parentheses count towards the ten characters, so "03-1234-56" is long enough.
  // Without the length check an empty text passes.
  if (ACheckLength && text.size() < 10) return false;
  for (const QChar c : text) {
    if (!kPhoneChars.contains(c)) return false;
  }
  return true;
}

QString PhoneDigits(const QString& AText, bool ACheckLength) {
  if (!IsPhoneNumber(AText, ACheckLength)) return QString();
  QString result;
  for (const QChar c : ToHalfWidthAlnum(AText)) {
    if (c >= u'0' && c <= u'9') result.append(c);
  }
  return result;
}

int MoneyStrToInt(const QString& AText) {
  QString text = ToHalfWidthAlnum(AText);
  // Japanese fonts commonly show the backslash as the yen sign. "＼１,２００" becomes "\1,200", then
  // "1200".
  text.remove(u'\\');
  text.remove(u',');
  return StrToIntDef(text, 0);
}

QString BoolToText(bool AValue, const QString& ATrueText, const QString& AFalseText) {
  return AValue ? ATrueText : AFalseText;
}

QString IfThenText(bool AValue, const QString& ATrueText, const QString& AFalseText) {
  return BoolToText(AValue, ATrueText, AFalseText);
}

int SplitFirst(const QString& AText, const QString& ASeparators, QString& AFirst, QString& ARest) {
  // The outputs are cleared before AText is read, so neither may be the same variable as AText.
  AFirst.clear();
  ARest.clear();
  if (AText.isEmpty()) return 0;
  QStringList parts(QString{});
  for (const QChar c : AText) {
    if (ASeparators.contains(c)) {
      parts.append(QString());
    } else {
      parts.last().append(c);
    }
  }
  // A separator at the end has opened an empty part that must not count. "a,b,c," gives 3, with
  // "a" first and "bc" as the rest, since the separators are not put back.
  if (ASeparators.contains(AText.back())) parts.removeLast();
  AFirst = parts.first();
  for (int i = 1; i < parts.size(); ++i) ARest += parts[i];
  return int(parts.size());
}

QString ExtractBetween(const QString& AText, const QString& AStartMark, const QString& AEndMark) {
  // An empty mark occurs nowhere (QString would find it at position 0).
  if (AStartMark.isEmpty() || AEndMark.isEmpty()) return QString();
  const int p1 = int(AText.indexOf(AStartMark)) + 1;  // positions from 1, 0 when absent
  const int p2 = int(AText.indexOf(AEndMark)) + 1;
  if (p1 == 0 || p2 == 0 || p2 < p1) return QString();
  // For "a(bc)d" the positions are 2 and 5, so two characters are taken from index 2: "bc". Equal
  // marks give a count of -1 and so an empty text.
  const int count = p2 - p1 - 1;
  return count > 0 ? AText.mid(p1, count) : QString();
}

QString MultiStringReplace(const QString& AText, const QStringList& AOldPatterns,
                           const QStringList& ANewPatterns, TReplaceFlags AFlags) {
  Q_ASSERT(AOldPatterns.size() == ANewPatterns.size());
  // Where Q_ASSERT is compiled out, the surplus patterns of the longer list are ignored.
  const qsizetype n = qMin(AOldPatterns.size(), ANewPatterns.size());
  QString result = AText;
  for (qsizetype i = 0; i < n; ++i) {
    // Each pair works on the result of the pairs before it: with a to b and then b to c, an "a"
    // ends as "c". The order of the patterns therefore matters.
    result = ReplaceOnce(result, AOldPatterns[i], ANewPatterns[i], AFlags);
  }
  return result;
}

QString RemoveInvalidFileNameChars(const QString& AText) {
  static const QString invalid = QStringLiteral("\"*/:<>?\\|");
  QString result;
  result.reserve(AText.size());
  for (const QChar c : AText) {
    if (c.unicode() >= 0x20 && !invalid.contains(c)) result.append(c);
  }
  return result;
}

QString ListOperationToStr(int AMode) {
  switch (AMode) {
    case loBoth:
      return QStringLiteral("AとB両方に該当する");
    case loEither:
      return QStringLiteral("AとBどちらかに該当する");
    case loOnlyA:
      return QStringLiteral("Aのみに該当する");
    case loOnlyB:
      return QStringLiteral("Bのみに該当する");
    default:
      return QString();
  }
}

namespace {

// A sorted copy of AList that answers membership as AList.IndexOf would (the same
// comparison), by binary search: every comparison is a collation, and results of ten
// thousand customers each would take a hundred million of them line by line.
class TListMembership {
 public:
  explicit TListMembership(const TStringList& AList) {
    FLines.SetCaseSensitive(AList.CaseSensitive());
    FLines.SetDuplicates(dupAccept);
    for (int i = 0; i < AList.Count(); ++i) FLines.Add(AList.Strings(i));
    // Sorting is switched on after the lines are in, so they are ordered once instead of each
    // being placed on its own. Lines added later go to their sorted place.
    FLines.SetSorted(true);
  }
  bool Contains(const QString& S) const { return FLines.IndexOf(S) >= 0; }
  void Add(const QString& S) { FLines.Add(S); }

 private:
  TStringList FLines;
};

}  // namespace

int CombineStringLists(int AMode, const TStringList& A, const TStringList& B,
                       TStringList& AResult) {
  // The result is cleared before the inputs are read, so AResult must be neither A nor B.
  AResult.Clear();
  switch (AMode) {
    case loBoth: {
      // The lookup follows the case setting of the list searched, B here and for loOnlyA, but A
      // for loOnlyB.
      const TListMembership inB(B);
      for (int i = 0; i < A.Count(); ++i) {
        if (inB.Contains(A.Strings(i))) AResult.Add(A.Strings(i));
      }
      break;
    }
    case loEither: {
      for (int i = 0; i < A.Count(); ++i) AResult.Add(A.Strings(i));
      // Built after A's lines are in, this lookup uses the case setting of AResult.
      TListMembership inResult(AResult);
      for (int i = 0; i < B.Count(); ++i) {
        if (!inResult.Contains(B.Strings(i))) {
          AResult.Add(B.Strings(i));
          // Recording the added line keeps a text that B holds twice from being added twice.
          inResult.Add(B.Strings(i));
        }
      }
      break;
    }
    case loOnlyA: {
      const TListMembership inB(B);
      for (int i = 0; i < A.Count(); ++i) {
        if (!inB.Contains(A.Strings(i))) AResult.Add(A.Strings(i));
      }
      break;
    }
    case loOnlyB: {
      const TListMembership inA(A);
      for (int i = 0; i < B.Count(); ++i) {
        if (!inA.Contains(B.Strings(i))) AResult.Add(B.Strings(i));
      }
      break;
    }
    default:
      break;
  }
  return AResult.Count();
}

}  // namespace pelok
