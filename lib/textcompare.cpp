#include "lib/textcompare.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>
#include <vector>

namespace pelok {

namespace {

struct TCollatorCloser {
  void operator()(UCollator* ACollator) const { ucol_close(ACollator); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

// The Japanese collation puts the differences of kana kind (あ/ア) and width (ア/ｱ,
// a/ａ) below the tertiary level, where ICU's tertiary strength no longer sees them.
// Words that differ in kana kind or width are different tags, so the comparison runs
// at the identical level: all collation levels in turn, then the code points of the
// canonical decomposition. Case is handled by folding before the comparison.
UCollator* Collator() {
  // One collator per thread: opening one costs far more than a comparison, and an
  // instance of its own keeps threads out of each other's way.
  thread_local TCollatorPtr collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    TCollatorPtr c(ucol_open("ja", &status));
    if (U_FAILURE(status)) return TCollatorPtr();
    ucol_setStrength(c.get(), UCOL_IDENTICAL);
    status = U_ZERO_ERROR;
    ucol_setAttribute(c.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    return c;
  }();
  return collator.get();
}

int Sign(int AValue) {
  return AValue < 0 ? -1 : (AValue > 0 ? 1 : 0);
}

int Collate(const QString& S1, const QString& S2) {
  UCollator* collator = Collator();
  if (!collator) return Sign(QString::compare(S1, S2, Qt::CaseSensitive));
  const UCollationResult r =
      ucol_strcoll(collator, reinterpret_cast<const UChar*>(S1.utf16()), S1.size(),
                   reinterpret_cast<const UChar*>(S2.utf16()), S2.size());
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// Full Unicode case folding (ß becomes ss), independent of any locale.
QString FoldCase(const QString& S) {
  if (S.isEmpty()) return S;
  std::vector<UChar> buffer(static_cast<size_t>(S.size()) * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_strFoldCase(buffer.data(), static_cast<int32_t>(buffer.size()),
                                 reinterpret_cast<const UChar*>(S.utf16()), S.size(),
                                 U_FOLD_CASE_DEFAULT, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buffer.resize(static_cast<size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = u_strFoldCase(buffer.data(), static_cast<int32_t>(buffer.size()),
                           reinterpret_cast<const UChar*>(S.utf16()), S.size(), U_FOLD_CASE_DEFAULT,
                           &status);
  }
  if (U_FAILURE(status)) return S.toCaseFolded();
  return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

// The Japanese collation gives each printable ASCII character, capitals folded to small
// letters, a primary weight of its own, in this order, and none is ignorable. Two texts of
// these characters alone therefore compare as their sequences of ranks, which spares the
// collator and its data for the setting and resource names most comparisons are about.
constexpr char kAsciiCollationOrder[] =
    " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";

// The rank of each character up to 0x7F in that order, a capital as its small letter; -1
// for the control characters.
constexpr auto kAsciiCollationRanks = [] {
  std::array<signed char, 128> ranks{};
  ranks.fill(-1);
  for (int i = 0; kAsciiCollationOrder[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(kAsciiCollationOrder[i]);
    ranks[c] = static_cast<signed char>(i);
    if (c >= 'a' && c <= 'z') ranks[c - ('a' - 'A')] = static_cast<signed char>(i);
  }
  return ranks;
}();

bool IsCollatedAscii(const QString& S) {
  for (QChar c : S)
    if (c.unicode() >= 128 || kAsciiCollationRanks[c.unicode()] < 0) return false;
  return true;
}

// CompareText of two texts of printable ASCII characters.
int CompareCollatedAscii(const QString& S1, const QString& S2) {
  const qsizetype n = qMin(S1.size(), S2.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int a = kAsciiCollationRanks[S1.at(i).unicode()];
    const int b = kAsciiCollationRanks[S2.at(i).unicode()];
    if (a != b) return a < b ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : (S1.size() > S2.size() ? 1 : 0);
}

QChar AsciiUpperChar(QChar C) {
  const char16_t u = C.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - (u'a' - u'A'))) : C;
}

QChar AsciiLowerChar(QChar C) {
  const char16_t u = C.unicode();
  return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + (u'a' - u'A'))) : C;
}

}  // namespace

int CompareText(const QString& S1, const QString& S2) {
  if (IsCollatedAscii(S1) && IsCollatedAscii(S2)) return CompareCollatedAscii(S1, S2);
  return Collate(FoldCase(S1), FoldCase(S2));
}

int CompareStr(const QString& S1, const QString& S2) {
  return Collate(S1, S2);
}

int CompareKeys(const QString& S1, const QString& S2) {
  const qsizetype n = qMin(S1.size(), S2.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t a = AsciiUpperChar(S1.at(i)).unicode();
    const char16_t b = AsciiUpperChar(S2.at(i)).unicode();
    if (a != b) return a < b ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : (S1.size() > S2.size() ? 1 : 0);
}

namespace {

// S with every character mapped; S itself (shared, not copied) when none changes, as keys
// mostly are already in the case asked for.
template <class F>
QString MapChars(const QString& S, F AMap) {
  for (qsizetype i = 0; i < S.size(); ++i) {
    if (AMap(S.at(i)) == S.at(i)) continue;
    QString r = S;
    QChar* data = r.data();
    for (qsizetype j = i; j < r.size(); ++j) data[j] = AMap(data[j]);
    return r;
  }
  return S;
}

}  // namespace

QString AsciiUpper(const QString& S) {
  return MapChars(S, AsciiUpperChar);
}

QString AsciiLower(const QString& S) {
  return MapChars(S, AsciiLowerChar);
}

}  // namespace pelok
