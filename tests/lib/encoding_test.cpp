#include "lib/encoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

namespace pelok {
namespace {

using namespace Qt::StringLiterals;

QByteArray Bytes(std::initializer_list<int> AValues) {
  QByteArray result;
  for (int v : AValues) result.append(char(v));
  return result;
}

// ①, ～ (U+FF5E) and 髙 (an IBM extension kanji) are the characters that generic Shift_JIS
// and ISO-2022-JP tables lose.
const QString kSpecials = QStringLiteral("①～髙");

TEST(Encoding, Cp932KeepsWindowsCharacters) {
  const QByteArray encoded = EncodeCp932(kSpecials + u"あA"_s);
  EXPECT_EQ(encoded, Bytes({0x87, 0x40, 0x81, 0x60, 0xFB, 0xFC, 0x82, 0xA0, 'A'}));
  EXPECT_EQ(DecodeCp932(encoded), kSpecials + u"あA"_s);
}

TEST(Encoding, Cp932UsesWindowsCodePoints) {
  struct Case {
    char16_t unicode;
    QByteArray bytes;
    char16_t decoded;  // what Windows gives back
  } cases[] = {
      {0x301C, Bytes({0x81, 0x60}), 0xFF5E}, {0x2212, Bytes({0x81, 0x7C}), 0xFF0D},
      {0x2016, Bytes({0x81, 0x61}), 0x2225}, {0x00A2, Bytes({0x81, 0x91}), 0xFFE0},
      {0x00A3, Bytes({0x81, 0x92}), 0xFFE1}, {0x00AC, Bytes({0x81, 0xCA}), 0xFFE2},
      {0xFF5E, Bytes({0x81, 0x60}), 0xFF5E}, {0x005C, Bytes({0x5C}), 0x005C},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCp932(QString(QChar(c.unicode))), c.bytes) << std::hex << int(c.unicode);
    EXPECT_EQ(DecodeCp932(c.bytes), QString(QChar(c.decoded))) << std::hex << int(c.unicode);
  }
  // NEC-selected IBM codes decode like their IBM twins.
  EXPECT_EQ(DecodeCp932(Bytes({0xEE, 0xE0})), u"髙"_s);
}

TEST(Encoding, Cp932UnmappableBecomesQuestionMark) {
  EXPECT_EQ(EncodeCp932(QStringLiteral("a\u00E9b\U0001F600c\u4E02")), QByteArray("a?b?c?"));
  EXPECT_EQ(EncodeCp932(QString()), QByteArray());
  // A lone lead byte and an unassigned pair do not stop the decoder.
  EXPECT_EQ(DecodeCp932(Bytes({'a', 0x85, 0x40, 'b', 0x81})), QStringLiteral("a\uFFFDb\uFFFD"));
}

// ICU's own converter, set up as CP932 is written: the reference the table-driven encoder
// has to match byte for byte.
class TIcuCp932 {
 public:
  TIcuCp932() {
    UErrorCode status = U_ZERO_ERROR;
    FConverter = ucnv_open("windows-31j", &status);
    ucnv_setSubstChars(FConverter, "?", 1, &status);
    ucnv_setFallback(FConverter, true);
  }
  ~TIcuCp932() { ucnv_close(FConverter); }
  QByteArray Encode(const QString& AText) {
    QByteArray result(AText.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    result.truncate(ucnv_fromUChars(FConverter, result.data(), result.size(),
                                    reinterpret_cast<const UChar*>(AText.utf16()), AText.size(),
                                    &status));
    return result;
  }

 private:
  UConverter* FConverter = nullptr;
};

TEST(Encoding, Cp932EncodesEveryCharacterAsTheConverterDoes) {
  TIcuCp932 icu;
  // The characters written by another code point than ICU's are left to
  // Cp932UsesWindowsCodePoints.
  const QString windows = u"\u301C\u2212\u2016\u00A2\u00A3\u00AC"_s;
  int mismatches = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (QChar::isSurrogate(c) || windows.contains(QChar(c))) continue;
    const QString text{QChar(char16_t(c))};
    if (EncodeCp932(text) != icu.Encode(text) && ++mismatches < 10)
      ADD_FAILURE() << "U+" << std::hex << int(c);
  }
  EXPECT_EQ(mismatches, 0);
  const QString texts[] = {
      u"2026-12-16 02:40:00,3,\"PELOKデータベースへ接続:db\",0,\"\"\r\n"_s,
      u"a\U0001F600b\U00020B9F"_s,               // pairs
      u"\U000E0001c\U0001D173\u00ADd\u200B"_s,   // default-ignorable characters
      u"a"_s + QChar(0xD83D) + u"b"_s,           // a high surrogate alone
      u"a"_s + QChar(0xDE00) + QChar(0xD83D),    // a low one, then a high one at the end
      u"x"_s + QChar(0xD83D) + u"\U0001F600y"_s  // a high one before a pair
  };
  for (const QString& text : texts) EXPECT_EQ(EncodeCp932(text), icu.Encode(text));
}

TEST(Encoding, Iso2022JpKeepsWindowsCharacters) {
  const QByteArray encoded = EncodeIso2022Jp(u"A"_s + kSpecials + u"\r\nB"_s);
  // 髙 is written as its NEC-selected twin 0xEEE0, JIS row 0x7C.
  EXPECT_EQ(encoded, QByteArray("A\x1b$B-!!A|b\x1b(B\r\nB"));
  EXPECT_EQ(DecodeIso2022Jp(encoded), u"A"_s + kSpecials + u"\r\nB"_s);
  EXPECT_EQ(EncodeIso2022Jp(QStringLiteral("abc")), QByteArray("abc"));
  EXPECT_EQ(EncodeIso2022Jp(QStringLiteral("\u301C")), QByteArray("\x1b$B!A\x1b(B"));
}

TEST(Encoding, Iso2022JpKeepsEveryIbmExtension) {
  // Each IBM extension character (lead bytes 0xFA..0xFC) survives the trip through mail.
  QString all;
  for (int lead = 0xFA; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const QString c = DecodeCp932(Bytes({lead, trail}));
      if (trail != 0x7F && c.size() == 1 && c[0] != QChar(0xFFFD)) all += c;
    }
  }
  ASSERT_EQ(all.size(), 388);
  // A character without a JIS row would come back as '?'.
  EXPECT_EQ(DecodeIso2022Jp(EncodeIso2022Jp(all)), all);
}

TEST(Encoding, Iso2022JpHalfWidthKatakanaBecomesFullWidth) {
  EXPECT_EQ(DecodeIso2022Jp(EncodeIso2022Jp(QStringLiteral("ｶﾞﾊﾟｱ"))), QStringLiteral("ガパア"));
  // JIS has no ヷ or ヺ: the plain kana with the voiced mark instead of "?".
  const QByteArray sent = EncodeIso2022Jp(QStringLiteral("ﾜﾞｦﾞｳﾞ ヷヸヹヺ"));
  EXPECT_FALSE(sent.contains('?'));
  EXPECT_EQ(DecodeIso2022Jp(sent), QStringLiteral("ワ゛ヲ゛ヴ ワ゛ヰ゛ヱ゛ヲ゛"));
  // CP932 keeps half-width katakana as they are.
  EXPECT_EQ(EncodeCp932(QStringLiteral("ﾜﾞｦﾞ")), QByteArray("\xDC\xDE\xA6\xDE"));
}

TEST(Encoding, Iso2022JpReadsOtherEscapes) {
  // ESC $ @ (old JIS), ESC ( J (JIS Roman), ESC ( I and SO/SI (half-width katakana).
  EXPECT_EQ(DecodeIso2022Jp(QByteArray("\x1b$@$\"\x1b(Jx\x1b(I1\x1b(By")), u"あxｱy"_s);
  EXPECT_EQ(DecodeIso2022Jp(QByteArray("a\x0e"
                                       "1\x0f"
                                       "b")),
            u"aｱb"_s);
  // IBM rows written by other mailers decode too (0x7C62 is 髙).
  EXPECT_EQ(DecodeIso2022Jp(QByteArray("\x1b$B|b\x1b(B")), u"髙"_s);
}

TEST(Encoding, Utf8AndByteOrderMarks) {
  EXPECT_EQ(EncodeUtf8(u"あ"_s, false), QByteArray("\xE3\x81\x82"));
  EXPECT_EQ(EncodeUtf8(u"あ"_s, true), QByteArray("\xEF\xBB\xBF\xE3\x81\x82"));
  EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF\xE3\x81\x82")), u"あ"_s);
  EXPECT_EQ(DecodeText(Bytes({0xFF, 0xFE, 0x42, 0x30, 'A', 0})), u"あA"_s);
  EXPECT_EQ(DecodeText(Bytes({0xFE, 0xFF, 0x30, 0x42, 0, 'A'})), u"あA"_s);
  // Without a mark the data is CP932, even when it would also be valid UTF-8.
  EXPECT_EQ(DecodeText(Bytes({0x82, 0xA0, 0x87, 0x40})), u"あ①"_s);
  EXPECT_EQ(DecodeText(QByteArray("\xE3\x81\x82")), DecodeCp932(QByteArray("\xE3\x81\x82")));
  EXPECT_EQ(DecodeText(QByteArray()), QString());
}

}  // namespace
}  // namespace pelok
