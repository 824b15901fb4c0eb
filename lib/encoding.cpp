#include "lib/encoding.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <iterator>

#include "lib/cp932converter.h"
#include "lib/textutils.h"

namespace pelok {
namespace {

// The bytes ICU's converter (OpenCp932Converter) gives for each UTF-16 unit that is no
// surrogate, written at build time: encoding needs neither ICU's converter data nor its
// code, and the local log encodes every line from the start.
#include "cp932bytes.inc"

// Unicode characters for which Windows' CP932 table uses another code point than the JIS
// mapping tables do.
char16_t WindowsCodePoint(char16_t AChar) {
  switch (AChar) {
    case 0x301C:
      return 0xFF5E;  // WAVE DASH -> FULLWIDTH TILDE
    case 0x2212:
      return 0xFF0D;  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
    case 0x2016:
      return 0x2225;  // DOUBLE VERTICAL LINE -> PARALLEL TO
    case 0x00A2:
      return 0xFFE0;  // CENT SIGN
    case 0x00A3:
      return 0xFFE1;  // POUND SIGN
    case 0x00AC:
      return 0xFFE2;  // NOT SIGN
    default:
      return AChar;
  }
}

QString ToWindowsCodePoints(const QString& AText) {
  QString result = AText;
  for (QChar& c : result) c = QChar(WindowsCodePoint(c.unicode()));
  return result;
}

bool IsLeadByte(uchar AByte) {
  return (AByte >= 0x81 && AByte <= 0x9F) || (AByte >= 0xE0);
}

// Shift_JIS byte pair <-> JIS X 0208 row/cell pair (both 0x21..0x7E).
bool SjisToJis(uchar ALead, uchar ATrail, uchar& AJ1, uchar& AJ2) {
  if (ATrail < 0x40 || ATrail == 0x7F || ATrail > 0xFC) return false;
  int lead = ALead >= 0xE0 ? ALead - 0x40 : ALead;  // 0x81..0xBC
  int j1 = (lead - 0x70) * 2 - 1;
  int j2;
  if (ATrail >= 0x9F) {
    ++j1;
    j2 = ATrail - 0x7E;
  } else {
    j2 = ATrail - (ATrail >= 0x80 ? 0x20 : 0x1F);
  }
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return false;
  AJ1 = uchar(j1);
  AJ2 = uchar(j2);
  return true;
}

void JisToSjis(uchar AJ1, uchar AJ2, uchar& ALead, uchar& ATrail) {
  const int lead = (AJ1 + 1) / 2 + (AJ1 <= 0x5E ? 0x70 : 0xB0);
  int trail;
  if (AJ1 % 2 == 1) {
    trail = AJ2 + (AJ2 >= 0x60 ? 0x20 : 0x1F);
  } else {
    trail = AJ2 + 0x7E;
  }
  ALead = uchar(lead);
  ATrail = uchar(trail);
}

// The IBM extension kanji and symbols (0xFA40..0xFC4B) have no JIS rows; their twins in the
// NEC-selected area (0xED40..0xEEFC, JIS rows 0x79..0x7C) do, and Windows writes those in
// ISO-2022-JP. The table pairs them by the character both decode to.
const QHash<quint16, quint16>& IbmToNecSelected() {
  static const QHash<quint16, quint16> table = [] {
    QHash<quint16, quint16> result;
    for (int lead = 0xED; lead <= 0xEE; ++lead) {
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        QByteArray necBytes;
        necBytes.append(char(lead)).append(char(trail));
        const QString decoded = DecodeCp932(necBytes);
        if (decoded.size() != 1 || decoded[0] == QChar(0xFFFD)) continue;
        const QByteArray preferred = EncodeCp932(decoded);
        if (preferred.size() == 2 && uchar(preferred[0]) >= 0xFA) {
          result.insert(quint16((uchar(preferred[0]) << 8) | uchar(preferred[1])),
                        quint16((lead << 8) | trail));
        }
      }
    }
    return result;
  }();
  return table;
}

const char kEscAscii[] = "\x1b(B";
const char kEscJis0208[] = "\x1b$B";

// JIS X 0208 has no voiced ワ-row kana: ヷ and ヺ (what the half-width ﾜﾞ and ｦﾞ become in
// full width), ヸ and ヹ would go out as "?". They go out as the plain kana followed by the
// voiced mark ゛, which reads the same.
QString WithJisVoicedKana(const QString& AText) {
  QString result = AText;
  const char16_t voiced = u'\u309B';
  const struct {
    char16_t Voiced, Plain;
  } kana[] = {{u'ヷ', u'ワ'}, {u'ヸ', u'ヰ'}, {u'ヹ', u'ヱ'}, {u'ヺ', u'ヲ'}};
  for (const auto& k : kana)
    result.replace(QChar(k.Voiced), QString(QChar(k.Plain)) + QChar(voiced));
  return result;
}

// Qt's UTF-16 decoder passes a surrogate without its partner through. It is no character,
// and any later encoding would write it as "?" (a settings file saved again would lose the
// value): like other undecodable data it reads as U+FFFD.
QString WithoutLoneSurrogates(QString AText) {
  for (qsizetype i = 0; i < AText.size(); ++i) {
    if (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
      ++i;
    } else if (AText[i].isSurrogate()) {
      AText[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return AText;
}

}  // namespace

QByteArray EncodeCp932(const QString& AText) {
  if (AText.isEmpty()) return QByteArray();
  const QString text = ToWindowsCodePoints(AText);
  QByteArray result;
  result.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isSurrogate(unit)) {
      // No character beyond the BMP is in CP932: a pair becomes one '?', as does a surrogate
      // without its partner. Like unmappable default-ignorable characters of the BMP (soft
      // hyphen, zero-width space), those beyond it (tag characters) give no byte at all.
      if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        const char32_t c = QChar::surrogateToUcs4(unit, text[++i].unicode());
        if (std::any_of(
                std::begin(kCp932DroppedBeyondBmp), std::end(kCp932DroppedBeyondBmp),
                [c](const char32_t(&ARange)[2]) { return c >= ARange[0] && c <= ARange[1]; }))
          continue;
      }
      result.append('?');
      continue;
    }
    const unsigned short bytes = kCp932Bytes[unit];
    if (bytes == 0xFFFF) continue;  // a default-ignorable character
    if (bytes > 0xFF) result.append(char(bytes >> 8));
    result.append(char(bytes & 0xFF));
  }
  return result;
}

QString DecodeCp932(const QByteArray& AData) {
  if (AData.isEmpty()) return QString();
  TCp932Converter converter = OpenCp932Converter();
  if (!converter) return QString(AData.size(), QChar(0xFFFD));
  // One byte never gives more than one UTF-16 unit; the margin is for safety only.
  QString result(AData.size() + 16, Qt::Uninitialized);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(result.data()),
                                       result.size(), AData.constData(), AData.size(), &status);
  if (U_FAILURE(status)) return QString(AData.size(), QChar(0xFFFD));
  result.truncate(length);
  return result;
}

// ICU's ISO-2022-JP converters (every "ISO_2022,locale=ja,version=0..4" variant) keep ① and
// ～ but lose the IBM kanji such as 髙 (U+9AD9) and the NEC-selected rows, which Windows
// (code page 50220) writes. So the text goes through CP932 and the byte pairs are shifted to
// JIS rows here: NEC special characters to row 0x2D, IBM extensions to their NEC-selected
// twins in rows 0x79..0x7C. Half-width katakana become full width first, as mail has no
// half-width katakana.
QByteArray EncodeIso2022Jp(const QString& AText) {
  const QByteArray sjis = EncodeCp932(WithJisVoicedKana(HalfWidthKatakanaToFullWidth(AText)));
  QByteArray result;
  result.reserve(sjis.size() * 2);
  bool inJis = false;
  const auto putAscii = [&](char AChar) {
    if (inJis) {
      result.append(kEscAscii);
      inJis = false;
    }
    result.append(AChar);
  };
  for (int i = 0; i < sjis.size(); ++i) {
    uchar lead = uchar(sjis[i]);
    if (lead < 0x80) {
      putAscii(char(lead));
      continue;
    }
    if (!IsLeadByte(lead) || i + 1 >= sjis.size()) {
      putAscii('?');
      continue;
    }
    uchar trail = uchar(sjis[++i]);
    if (lead >= 0xFA) {
      const quint16 nec = IbmToNecSelected().value(quint16((lead << 8) | trail), 0);
      if (nec != 0) {
        lead = uchar(nec >> 8);
        trail = uchar(nec & 0xFF);
      }
    }
    uchar j1, j2;
    if (lead >= 0xF0 || !SjisToJis(lead, trail, j1, j2)) {
      putAscii('?');  // private use area and IBM codes without a twin
      continue;
    }
    if (!inJis) {
      result.append(kEscJis0208);
      inJis = true;
    }
    result.append(char(j1));
    result.append(char(j2));
  }
  if (inJis) result.append(kEscAscii);
  return result;
}

// Reads the escapes of ISO-2022-JP and its Windows variants: ESC ( B and ESC ( J (ASCII),
// ESC $ B and ESC $ @ (JIS X 0208), ESC ( I and SO/SI (half-width katakana). The text is
// turned back into CP932 bytes and decoded as such, so that the NEC and IBM rows decode as
// Windows decodes them. Stray 8-bit bytes are taken as CP932.
QString DecodeIso2022Jp(const QByteArray& AData) {
  enum { mAscii, mJis, mKana } mode = mAscii;
  bool shifted = false;
  QByteArray sjis;
  sjis.reserve(AData.size());
  const int n = AData.size();
  for (int i = 0; i < n; ++i) {
    const uchar c = uchar(AData[i]);
    if (c == 0x1B && i + 2 < n) {
      const char a = AData[i + 1], b = AData[i + 2];
      if (a == '(' && (b == 'B' || b == 'J')) {
        mode = mAscii;
        i += 2;
        continue;
      }
      if (a == '$' && (b == 'B' || b == '@')) {
        mode = mJis;
        i += 2;
        continue;
      }
      if (a == '(' && b == 'I') {
        mode = mKana;
        i += 2;
        continue;
      }
    }
    if (c == 0x0E || c == 0x0F) {
      shifted = c == 0x0E;
      continue;
    }
    if (c == '\r' || c == '\n') {
      sjis.append(char(c));
      continue;
    }
    if ((shifted || mode == mKana) && c >= 0x21 && c <= 0x5F) {
      sjis.append(char(c + 0x80));
      continue;
    }
    if (mode == mJis && c >= 0x21 && c <= 0x7E && i + 1 < n) {
      const uchar c2 = uchar(AData[i + 1]);
      if (c2 >= 0x21 && c2 <= 0x7E) {
        uchar lead, trail;
        JisToSjis(c, c2, lead, trail);
        sjis.append(char(lead));
        sjis.append(char(trail));
        ++i;
        continue;
      }
    }
    sjis.append(char(c));
  }
  return DecodeCp932(sjis);
}

QByteArray EncodeUtf8(const QString& AText, bool AWithBom) {
  QByteArray result = AText.toUtf8();
  if (AWithBom) result.prepend("\xEF\xBB\xBF");
  return result;
}

QString DecodeText(const QByteArray& AData) {
  if (AData.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(AData.mid(3));
  if (AData.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return WithoutLoneSurrogates(decoder.decode(AData.mid(2)));
  }
  if (AData.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16BE);
    return WithoutLoneSurrogates(decoder.decode(AData.mid(2)));
  }
  return DecodeCp932(AData);
}

}  // namespace pelok
