#pragma once
// Text comparison of the whole program. Two families exist and must not be mixed up:
//  - user text (tag lists, sorted pick lists): the Japanese collation, optionally ignoring
//    case; kana kind and width always count, so ア, ｱ and あ are three different words;
//  - keys (master keys, settings names): ordinal code-unit order, folding only ASCII A-Z.
// Nothing here depends on the process locale.

#include <QString>

namespace pelok {

// Japanese collation ignoring case: both texts are case folded and then compared at
// tertiary strength. Negative, zero or positive like strcmp.
int CompareText(const QString& S1, const QString& S2);
// Japanese collation, case-sensitive. Zero only for texts that the collation cannot
// tell apart even at its identical level (canonically equivalent texts).
int CompareStr(const QString& S1, const QString& S2);
inline bool SameText(const QString& S1, const QString& S2) {
  return CompareText(S1, S2) == 0;
}
inline bool SameStr(const QString& S1, const QString& S2) {
  return CompareStr(S1, S2) == 0;
}

// Ordinal comparison of UTF-16 code units after folding ASCII A-Z to upper case.
int CompareKeys(const QString& S1, const QString& S2);
inline bool SameKey(const QString& S1, const QString& S2) {
  return CompareKeys(S1, S2) == 0;
}

// Only ASCII letters change; every other character (full-width letters included) stays.
QString AsciiUpper(const QString& S);
QString AsciiLower(const QString& S);

}  // namespace pelok
