#include "app/mailmessage.h"

#include <gmime/gmime.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <functional>
#include <mutex>

#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/mails.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// Deeper parts are not read: a message nested without end must not exhaust the stack.
const int MaxPartDepth = 32;
// GMime's parser recurses once per nested multipart: a source with more multipart
// headers than this is read as one plain part.
const int MaxMultipartHeaders = 200;

// How often "multipart" stands in the source in any letter case, counted up to one past
// the limit without copying the source (it is parsed again at every header edit).
int CountMultipartWords(const QByteArray& ASource) {
  static constexpr char Word[] = "multipart";
  constexpr qsizetype length = sizeof(Word) - 1;
  int count = 0;
  const char* data = ASource.constData();
  for (qsizetype i = 0; i + length <= ASource.size() && count <= MaxMultipartHeaders; ++i)
    if (qstrnicmp(data + i, length, Word, length) == 0) {
      ++count;
      i += length - 1;
    }
  return count;
}
const int MaxEncodedWordLength = 75;
// Stands for "=" in decoded names while GMime parses an address list (a noncharacter, which
// no mail carries).
const QChar HiddenEquals(0xFDD0);
// Parts of one RFC 2231 parameter read at most: the number is the sender's to choose.
const int MaxParameterSections = 1000;
// Between an attachment's display name and its file in the viewer's list: a character that
// no file name holds (RemoveInvalidFileNameChars drops it), unlike "=".
const QChar AttachmentSeparator(QLatin1Char('|'));

void InitGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

template <class T>
struct TUnref {
  void operator()(T* AObject) const {
    if (AObject) g_object_unref(AObject);
  }
};
template <class T>
using TGObject = std::unique_ptr<T, TUnref<T>>;

QByteArray Lower(const QByteArray& AText) {
  return AText.trimmed().toLower();
}

bool IsUtf8(const QByteArray& AData) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(AData);
  return !decoder.hasError();
}

// Header bytes outside ASCII, as Japanese mailers send them.
QString DecodeRawBytes(const QByteArray& AData) {
  if (AData.contains('\x1b')) return DecodeIso2022Jp(AData);
  if (IsUtf8(AData)) return QString::fromUtf8(AData);
  return DecodeCp932(AData);
}

QByteArray DecodeQWord(const QByteArray& AText) {
  QByteArray out;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=' && i + 2 < AText.size()) {
      bool ok = false;
      const int value = AText.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += static_cast<char>(value);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

struct TEncodedWord {
  qsizetype Length = 0;  // of the whole "=?...?=" text; 0 when none starts here
  QByteArray Charset;
  QByteArray Bytes;
};

// The encoded word that starts at APos of AText, if any.
TEncodedWord EncodedWordAt(const QByteArray& AText, qsizetype APos) {
  TEncodedWord word;
  if (!AText.mid(APos, 2).startsWith("=?")) return word;
  const qsizetype q1 = AText.indexOf('?', APos + 2);
  if (q1 < 0 || q1 + 2 >= AText.size() || AText[q1 + 2] != '?') return word;
  const char encoding = static_cast<char>(AText[q1 + 1] | 0x20);
  if (encoding != 'b' && encoding != 'q') return word;
  const qsizetype end = AText.indexOf("?=", q1 + 3);
  if (end < 0) return word;
  const QByteArray payload = AText.mid(q1 + 3, end - q1 - 3);
  if (payload.contains(' ') || payload.contains('\t')) return word;
  word.Charset = AText.mid(APos + 2, q1 - APos - 2);
  const qsizetype star = word.Charset.indexOf('*');  // a language suffix (RFC 2231)
  if (star >= 0) word.Charset.truncate(star);
  word.Bytes = encoding == 'b' ? QByteArray::fromBase64(payload) : DecodeQWord(payload);
  word.Length = end + 2 - APos;
  return word;
}

// Undoes folding: a line break followed by a blank joins the lines.
QByteArray Unfold(const QByteArray& ARaw) {
  QByteArray out;
  out.reserve(ARaw.size());
  for (qsizetype i = 0; i < ARaw.size(); ++i) {
    const char c = ARaw[i];
    if (c == '\r' || c == '\n') continue;
    out += c;
  }
  return out.trimmed();
}

// The decoded text of a header; with AQuoteWords a run of encoded words outside quotes
// becomes one quoted string, so that an address parser reads a decoded comma or "<" as
// part of the name.
QString DecodeHeaderText(const QByteArray& ARaw, bool AQuoteWords) {
  const QByteArray text = Unfold(ARaw);
  QString out;
  QByteArray plain;  // bytes outside encoded words, decoded together
  bool inQuote = false;
  auto flushPlain = [&] {
    if (!plain.isEmpty()) out += DecodeRawBytes(plain);
    plain.clear();
  };
  auto quoted = [](const QString& AValue) {
    QString value = AValue;
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return value;
  };
  qsizetype i = 0;
  while (i < text.size()) {
    TEncodedWord word = EncodedWordAt(text, i);
    if (word.Length == 0) {
      const char c = text[i];
      if (c == '"' && (i == 0 || text[i - 1] != '\\')) inQuote = !inQuote;
      plain += c;
      ++i;
      continue;
    }
    flushPlain();
    // Adjacent words join without the blanks between them; words of one charset are
    // decoded together, as a character may be split between two of them.
    QString decoded;
    QByteArray bytes = word.Bytes;
    QByteArray charset = word.Charset;
    i += word.Length;
    for (;;) {
      qsizetype next = i;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
      const TEncodedWord following = EncodedWordAt(text, next);
      if (following.Length == 0) break;
      if (Lower(following.Charset) == Lower(charset)) {
        bytes += following.Bytes;
      } else {
        decoded += DecodeMailCharset(bytes, charset);
        bytes = following.Bytes;
        charset = following.Charset;
      }
      i = next + following.Length;
    }
    decoded += DecodeMailCharset(bytes, charset);
    // A header value is one line of text: control characters a word carries (NUL, line
    // breaks) would end or split it further on.
    for (qsizetype k = decoded.size() - 1; k >= 0; --k)
      if (decoded[k].unicode() < 0x20 || decoded[k].unicode() == 0x7f) decoded.remove(k, 1);
    // The address parser decodes what looks like an encoded word once more: a decoded
    // "=?" is hidden from it (AddAddresses puts it back).
    if (AQuoteWords)
      decoded.replace(QStringLiteral("=?"), QString(HiddenEquals) + QLatin1Char('?'));
    if (AQuoteWords && !inQuote)
      out += QLatin1Char('"') + quoted(decoded) + QLatin1Char('"');
    else if (AQuoteWords)
      out += quoted(decoded);
    else
      out += decoded;
  }
  flushPlain();
  return out;
}

QString FromGChars(const char* AText) {
  return AText ? QString::fromUtf8(AText) : QString();
}

// The raw value of the first header of that name of a MIME object.
QByteArray RawHeader(GMimeObject* AObject, const char* AName) {
  if (!AObject) return QByteArray();
  GMimeHeaderList* headers = g_mime_object_get_header_list(AObject);
  GMimeHeader* header = headers ? g_mime_header_list_get_header(headers, AName) : nullptr;
  if (!header) return QByteArray();
  const char* raw = g_mime_header_get_raw_value(header);
  return raw ? QByteArray(raw) : QByteArray();
}

void AddAddresses(const QByteArray& ARaw, TStringList& AList) {
  if (ARaw.trimmed().isEmpty()) return;
  const QByteArray text = DecodeHeaderText(ARaw, true).toUtf8();
  InternetAddressList* list = internet_address_list_parse(nullptr, text.constData());
  if (!list) return;
  std::function<void(InternetAddressList*, int)> walk = [&](InternetAddressList* AAddresses,
                                                            int ADepth) {
    const int count = internet_address_list_length(AAddresses);
    for (int i = 0; i < count; ++i) {
      InternetAddress* address = internet_address_list_get_address(AAddresses, i);
      if (INTERNET_ADDRESS_IS_GROUP(address)) {
        if (ADepth < MaxPartDepth)
          walk(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), ADepth + 1);
        continue;
      }
      if (!INTERNET_ADDRESS_IS_MAILBOX(address)) continue;
      QString name = FromGChars(internet_address_get_name(address));
      name.replace(HiddenEquals, QLatin1Char('='));
      const QString addr =
          FromGChars(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
      AList.Add(JoinMailAddress(name, addr));
    }
  };
  walk(list, 0);
  g_object_unref(list);
}

QString StripAngles(const QString& AText) {
  QString text = AText.trimmed();
  const qsizetype open = text.indexOf(QLatin1Char('<'));
  if (open >= 0) {
    const qsizetype close = text.indexOf(QLatin1Char('>'), open);
    text = close > open ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
  }
  return text.trimmed();
}

bool IsContentType(GMimeObject* AObject, const char* AType, const char* ASubType) {
  GMimeContentType* type = g_mime_object_get_content_type(AObject);
  return type && g_mime_content_type_is_type(type, AType, ASubType);
}

QString MimeType(GMimeObject* AObject) {
  GMimeContentType* type = g_mime_object_get_content_type(AObject);
  if (!type) return QString();
  char* text = g_mime_content_type_get_mime_type(type);
  const QString result = FromGChars(text).toLower();
  g_free(text);
  return result;
}

bool IsAttachmentDisposition(GMimeObject* AObject) {
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(AObject);
  return disposition && g_mime_content_disposition_is_attachment(disposition);
}

// A text part: text/* and not marked as an attachment.
bool IsTextPart(GMimeObject* AObject) {
  return GMIME_IS_PART(AObject) && IsContentType(AObject, "text", "*") &&
         !IsAttachmentDisposition(AObject);
}

// Whether a message that is not multipart is an attachment rather than a text: marked as one,
// or of a type other than text (a part without Content-Type is text).
bool IsAttachedSinglePart(GMimeObject* APart) {
  return IsAttachmentDisposition(APart) ||
         (g_mime_object_get_header(APart, "Content-Type") && !IsContentType(APart, "text", "*"));
}

// A parameter's value as written: a quoted string loses its quotes and its quoting
// backslashes, a token is what stands before the next ";". A backslash after a byte outside
// ASCII is the second byte of a Shift_JIS character (表, ソ) that a mailer wrote raw, not
// a quoting one.
QByteArray ParameterValue(const QByteArray& AText, qsizetype& APos) {
  QByteArray value;
  while (APos < AText.size() && (AText[APos] == ' ' || AText[APos] == '\t')) ++APos;
  if (APos < AText.size() && AText[APos] == '"') {
    for (++APos; APos < AText.size(); ++APos) {
      const char c = AText[APos];
      if (c == '"') {
        ++APos;
        break;
      }
      const bool afterRawByte = !value.isEmpty() && static_cast<uchar>(value.back()) >= 0x80;
      if (c == '\\' && !afterRawByte && APos + 1 < AText.size()) ++APos;
      value += AText[APos];
    }
  }
  // A token, or what follows a quoted string before the next ";".
  const qsizetype end = AText.indexOf(';', APos);
  const QByteArray rest = AText.mid(APos, end < 0 ? -1 : end - APos).trimmed();
  APos = end < 0 ? AText.size() : end;
  return value + rest;
}

// The value of the parameter AName (lower case) of a Content-Type or Content-Disposition
// header. The RFC 2231 form (name*=charset'language'%XX..., or sections name*0, name*1*, ...
// joined before they are decoded, as a character may be cut between two) comes before the
// plain one, whose encoded words are joined and decoded and whose raw bytes read as
// ISO-2022-JP, UTF-8 or CP932.
QString MailParameter(const QByteArray& ARawHeader, const QByteArray& AName) {
  const QByteArray text = Unfold(ARawHeader);
  QByteArray plain;
  bool hasPlain = false;
  QMap<int, std::pair<bool, QByteArray>> sections;  // number -> (extended, value)
  qsizetype pos = text.indexOf(';');
  while (pos >= 0 && pos < text.size()) {
    ++pos;  // past the ";"
    const qsizetype equals = text.indexOf('=', pos);
    const qsizetype semicolon = text.indexOf(';', pos);
    if (equals < 0) break;
    if (semicolon >= 0 && semicolon < equals) {
      pos = semicolon;
      continue;
    }
    const QByteArray name = Lower(text.mid(pos, equals - pos));
    pos = equals + 1;
    const QByteArray value = ParameterValue(text, pos);
    if (name == AName) {
      if (!hasPlain) plain = value;
      hasPlain = true;
      continue;
    }
    if (!name.startsWith(AName + '*')) continue;
    QByteArray section = name.mid(AName.size() + 1);
    const bool extended = section.isEmpty() || section.endsWith('*');
    if (section.endsWith('*')) section.chop(1);
    bool ok = section.isEmpty();
    const int number = ok ? 0 : section.toInt(&ok);
    if (ok && number >= 0 && number < MaxParameterSections && !sections.contains(number))
      sections.insert(number, {extended, value});
  }
  if (sections.contains(0)) {
    QByteArray charset, bytes;
    for (int number = 0; sections.contains(number); ++number) {
      auto [extended, value] = sections.value(number);
      if (extended && number == 0 && value.count('\'') >= 2) {
        const qsizetype first = value.indexOf('\'');
        charset = value.left(first);
        value = value.mid(value.indexOf('\'', first + 1) + 1);
      }
      bytes += extended ? QByteArray::fromPercentEncoding(value) : value;
    }
    // Without a charset the sections may carry encoded words, or raw bytes.
    return charset.isEmpty() ? DecodeHeaderText(bytes, false) : DecodeMailCharset(bytes, charset);
  }
  return hasPlain ? DecodeHeaderText(plain, false) : QString();
}

// The name an attachment is shown under: its file name, else the name of its type.
QString AttachmentName(GMimeObject* APart) {
  QString name = MailParameter(RawHeader(APart, "Content-Disposition"), "filename");
  if (name.isEmpty()) name = MailParameter(RawHeader(APart, "Content-Type"), "name");
  return name;
}

// Where a URL in a page ends: a blank, a quote, an angle bracket or a parenthesis (CSS url()).
bool IsUrlEnd(QChar AChar) {
  return AChar.isSpace() || QStringView(u"\"'<>()").contains(AChar);
}

// The page with each whole "cid:" reference to a saved part (AFiles: Content-ID -> file
// name) replaced by that file's name: "cid:img11" is no reference to "img1". The
// Content-IDs referenced go to AReferenced.
QString WithPartFiles(const QString& APage, const QHash<QString, QString>& AFiles,
                      QSet<QString>& AReferenced) {
  const QString scheme = QStringLiteral("cid:");
  QString out;
  qsizetype done = 0;
  qsizetype pos = APage.indexOf(scheme, 0, Qt::CaseInsensitive);
  while (pos >= 0) {
    qsizetype end = pos + scheme.size();
    while (end < APage.size() && !IsUrlEnd(APage[end])) ++end;
    const QChar before = pos > 0 ? APage[pos - 1] : QChar();
    const bool startsUrl = !before.isLetterOrNumber() && before != QLatin1Char('+') &&
                           before != QLatin1Char('-') && before != QLatin1Char('.');
    // A cid URL carries the Content-ID percent-encoded.
    QString id = APage.mid(pos + scheme.size(), end - pos - scheme.size());
    if (!AFiles.contains(id)) id = QString::fromUtf8(QByteArray::fromPercentEncoding(id.toUtf8()));
    if (startsUrl && AFiles.contains(id)) {
      out += QStringView(APage).mid(done, pos - done);
      out += AFiles.value(id);
      AReferenced.insert(id);
      done = end;
    }
    pos = APage.indexOf(scheme, end, Qt::CaseInsensitive);
  }
  return out + APage.mid(done);
}

// The parts that carry content, depth first, in order (containers are walked, not listed).
void CollectLeaves(GMimeObject* AObject, int ADepth, std::vector<GMimeObject*>& ALeaves) {
  if (!AObject || ADepth > MaxPartDepth) return;
  if (GMIME_IS_MULTIPART(AObject)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(AObject);
    const int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i)
      CollectLeaves(g_mime_multipart_get_part(multipart, i), ADepth + 1, ALeaves);
    return;
  }
  ALeaves.push_back(AObject);
}

// The decoded bytes of a part's content (transfer encoding undone); a message part gives
// the embedded message as written.
QByteArray PartBytes(GMimeObject* AObject) {
  TGObject<GMimeStream> stream(g_mime_stream_mem_new());
  if (GMIME_IS_PART(AObject)) {
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(AObject));
    if (content) g_mime_data_wrapper_write_to_stream(content, stream.get());
  } else if (GMIME_IS_MESSAGE_PART(AObject)) {
    GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(AObject));
    if (message) g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, stream.get());
  }
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data),
                            static_cast<qsizetype>(bytes->len))
               : QByteArray();
}

QString PartText(GMimeObject* AObject) {
  const char* charset = g_mime_object_get_content_type_parameter(AObject, "charset");
  return DecodeMailCharset(PartBytes(AObject), charset ? QByteArray(charset) : QByteArray());
}

// The single part of a message that is not multipart (or nothing).
GMimeObject* SinglePart(GMimeMessage* AMessage) {
  if (!AMessage) return nullptr;
  GMimeObject* part = g_mime_message_get_mime_part(AMessage);
  return part && !GMIME_IS_MULTIPART(part) ? part : nullptr;
}

bool IsMultipart(GMimeMessage* AMessage) {
  GMimeObject* part = AMessage ? g_mime_message_get_mime_part(AMessage) : nullptr;
  return part && GMIME_IS_MULTIPART(part);
}

// Where the header block ends: the index of the blank line's first byte, or the size.
qsizetype HeaderEnd(const QByteArray& ASource) {
  if (ASource.startsWith("\r\n") || ASource.startsWith("\n")) return 0;
  const qsizetype crlf = ASource.indexOf("\r\n\r\n");
  const qsizetype lf = ASource.indexOf("\n\n");
  if (crlf < 0 && lf < 0) return ASource.size();
  if (crlf < 0) return lf + 1;
  if (lf < 0) return crlf + 2;
  return qMin(crlf + 2, lf + 1);
}

QString FieldName(const QByteArray& AField) {
  const qsizetype colon = AField.indexOf(':');
  return colon < 0 ? QString() : QString::fromLatin1(AField.left(colon)).trimmed();
}

// The header fields (each with its continuation lines and line break) of the block.
QList<QByteArray> SplitFields(const QByteArray& ABlock) {
  QList<QByteArray> fields;
  qsizetype pos = 0;
  while (pos < ABlock.size()) {
    qsizetype end = ABlock.indexOf('\n', pos);
    end = end < 0 ? ABlock.size() : end + 1;
    const QByteArray line = ABlock.mid(pos, end - pos);
    if (!fields.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
      fields.last() += line;
    else
      fields << line;
    pos = end;
  }
  return fields;
}

QByteArray Utf8WithBom(const QString& AText) {
  return EncodeUtf8(AText, true);
}

TDateTime MessageDate(GMimeMessage* AMessage) {
  GDateTime* date = g_mime_message_get_date(AMessage);
  if (!date) return 0;
  const QDateTime local = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));
  return local.isValid() ? FromQDateTime(local) : 0;
}

}  // namespace

QString DecodeMailCharset(const QByteArray& AData, const QByteArray& ACharset) {
  const QByteArray charset = Lower(ACharset);
  if (charset.startsWith("iso-2022-jp") || charset == "csiso2022jp") return DecodeIso2022Jp(AData);
  if (charset == "shift_jis" || charset == "shift-jis" || charset == "sjis" ||
      charset == "x-sjis" || charset == "cp932" || charset == "windows-31j" || charset == "ms932" ||
      charset == "ms_kanji" || charset == "csshiftjis" || charset == "x-ms-cp932")
    return DecodeCp932(AData);
  if (charset.isEmpty() || charset == "us-ascii" || charset == "ascii")
    return DecodeRawBytes(AData);
  if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(AData);
  QStringDecoder decoder(charset.constData());
  if (decoder.isValid()) return decoder.decode(AData);
  return QString::fromUtf8(AData);
}

QString DecodeMailHeader(const QByteArray& ARaw) {
  return DecodeHeaderText(ARaw, false);
}

bool FitsIso2022Jp(const QString& AText) {
  return DecodeIso2022Jp(EncodeIso2022Jp(AText)) == AText;
}

bool IsMailHeaderName(const QString& AName) {
  if (AName.isEmpty()) return false;
  for (const QChar c : AName)
    if (c.unicode() < 33 || c.unicode() > 126 || c == QLatin1Char(':')) return false;
  return true;
}

QByteArray EncodeMailHeader(const QString& AText) {
  QString text = AText;
  text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  bool plain = true;
  for (const QChar c : text)
    if (c.unicode() < 32 || c.unicode() > 126) plain = false;
  // A text that looks like an encoded word is encoded too, so it reads back as written.
  if (plain && !text.contains(QStringLiteral("=?"))) return text.toLatin1();
  const bool jis = FitsIso2022Jp(text);
  const QByteArray prefix =
      jis ? QByteArrayLiteral("=?iso-2022-jp?B?") : QByteArrayLiteral("=?utf-8?B?");
  auto bytesOf = [&](const QString& AChunk) {
    return jis ? EncodeIso2022Jp(AChunk) : AChunk.toUtf8();
  };
  // The bytes one word carries: Base64 makes four characters of every three.
  const qsizetype limit = (MaxEncodedWordLength - prefix.size() - 2) / 4 * 3;
  QList<QByteArray> words;
  auto addWord = [&](const QString& AChunk) {
    // The size was estimated; should the characters take more, the word is split again.
    QString rest = AChunk;
    while (!rest.isEmpty()) {
      QString head = rest;
      QByteArray bytes = bytesOf(head);
      // One character always fits a word.
      auto lastSize = [&] { return head.size() >= 2 && head.back().isLowSurrogate() ? 2 : 1; };
      while (bytes.size() > limit && head.size() > lastSize()) {
        head.chop(lastSize());
        bytes = bytesOf(head);
      }
      words << prefix + bytes.toBase64() + "?=";
      rest = rest.mid(head.size());
    }
  };
  QString chunk;
  qsizetype size = 0;
  bool kanjiMode = false;  // ISO-2022-JP: where the chunk's escapes leave it
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair stays in one word.
    const qsizetype units =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QString character = text.mid(i, units);
    i += units - 1;
    qsizetype added = 0;
    bool mode = kanjiMode;
    if (jis) {
      const bool ascii = character[0].unicode() < 0x80;
      added = ascii ? 1 : 2;
      if (ascii == mode) added += 3;  // an escape into the other set
      mode = !ascii;
    } else {
      added = character.toUtf8().size();
    }
    // A word in the kanji set ends with the escape back to ASCII.
    if (!chunk.isEmpty() && size + added + (mode ? 3 : 0) > limit) {
      addWord(chunk);
      chunk.clear();
      size = 0;
      mode = false;
      if (jis) {
        const bool ascii = character[0].unicode() < 0x80;
        added = ascii ? 1 : 5;
        mode = !ascii;
      }
    }
    chunk += character;
    size += added;
    kanjiMode = mode;
  }
  if (!chunk.isEmpty()) addWord(chunk);
  return words.join("\r\n ");
}

TMailMessage::TMailMessage() {
  InitGMime();
}

TMailMessage::TMailMessage(const QByteArray& ASource) : TMailMessage() {
  SetSource(ASource);
}

TMailMessage::~TMailMessage() {
  if (FMessage) g_object_unref(FMessage);
}

bool TMailMessage::LoadFromFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    SetSource(QByteArray());
    return false;
  }
  SetSource(file.readAll());
  return true;
}

void TMailMessage::SetSource(const QByteArray& ASource) {
  FSource = ASource;
  Parse();
}

void TMailMessage::Parse() {
  if (FMessage) g_object_unref(FMessage);
  FMessage = nullptr;
  QByteArray source = FSource;
  if (CountMultipartWords(source) > MaxMultipartHeaders) {
    // Read as one plain part: the header block without its MIME headers, then the body.
    const qsizetype end = HeaderEnd(source);
    QByteArray kept;
    for (const QByteArray& field : SplitFields(source.left(end))) {
      const QString name = FieldName(field).toLower();
      if (!name.startsWith(QLatin1String("content-"))) kept += field;
    }
    source = kept + "Content-Type: text/plain\r\n" + source.mid(end);
  }
  TGObject<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(source.constData(), static_cast<size_t>(source.size())));
  TGObject<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  FMessage = g_mime_parser_construct_message(parser.get(), nullptr);
}

QString TMailMessage::Header(const QString& AName) const {
  return DecodeMailHeader(FMessage ? RawHeader(GMIME_OBJECT(FMessage), AName.toLatin1().constData())
                                   : QByteArray());
}

void TMailMessage::RemoveHeaders(const QStringList& ANames) {
  const qsizetype end = HeaderEnd(FSource);
  QByteArray block;
  for (const QByteArray& field : SplitFields(FSource.left(end)))
    if (!ANames.contains(FieldName(field), Qt::CaseInsensitive)) block += field;
  SetSource(block + FSource.mid(end));
}

void TMailMessage::SetHeader(const QString& AName, const QString& AValue) {
  const qsizetype end = HeaderEnd(FSource);
  QByteArray block;
  for (const QByteArray& field : SplitFields(FSource.left(end)))
    if (FieldName(field).compare(AName, Qt::CaseInsensitive) != 0) block += field;
  if (!block.isEmpty() && !block.endsWith('\n')) block += "\r\n";
  block += AName.toLatin1() + ": " + EncodeMailHeader(AValue) + "\r\n";
  // A source without a blank line after its headers gets one, so the body stays a body.
  const QByteArray rest = FSource.mid(end);
  SetSource(block + (rest.isEmpty() ? QByteArray("\r\n") : rest));
}

QString MessageSenderAddress(const TMailMessage& AMessage) {
  TStringList from;
  if (AMessage.Message()) AddAddresses(RawHeader(GMIME_OBJECT(AMessage.Message()), "From"), from);
  QString name, address;
  if (from.Count() > 0) SplitMailAddress(from.Strings(0), name, address);
  return address;
}

void MessageToMail(const TMailMessage& AMessage, TMail& AMail) {
  GMimeMessage* message = AMessage.Message();
  GMimeObject* object = message ? GMIME_OBJECT(message) : nullptr;
  AMail.SetMessageId(StripAngles(DecodeMailHeader(RawHeader(object, "Message-ID"))));
  AMail.SetUID(QString());
  TStringList from;
  AddAddresses(RawHeader(object, "From"), from);
  QString name, address;
  if (from.Count() > 0) SplitMailAddress(from.Strings(0), name, address);
  AMail.SetFromName(name);
  AMail.SetFromAddress(address);
  AMail.ToList().Clear();
  AMail.CCList().Clear();
  AMail.BCCList().Clear();
  AddAddresses(RawHeader(object, "To"), AMail.ToList());
  AddAddresses(RawHeader(object, "Cc"), AMail.CCList());
  AddAddresses(RawHeader(object, "Bcc"), AMail.BCCList());
  AMail.SetSubject(DecodeMailHeader(RawHeader(object, "Subject")));

  QString body;
  if (IsMultipart(message)) {
    std::vector<GMimeObject*> leaves;
    CollectLeaves(g_mime_message_get_mime_part(message), 0, leaves);
    for (GMimeObject* part : leaves)
      if (IsTextPart(part)) body += QStringLiteral("\r\n") + PartText(part);
  } else if (GMimeObject* part = SinglePart(message)) {
    if (IsContentType(part, "text", "*") || !g_mime_object_get_header(part, "Content-Type"))
      body = PartText(part);
  }
  AMail.SetBody(body);

  const QString priority = DecodeMailHeader(RawHeader(object, "X-Priority")).trimmed();
  const int level = priority.isEmpty() ? 0 : priority[0].digitValue();
  AMail.SetPriority(level >= 1 && level <= 5 ? level - 1 : 2);
  AMail.SetParentMessageId(StripAngles(DecodeMailHeader(RawHeader(object, "In-Reply-To"))));
  AMail.SetSendTime(message ? MessageDate(message) : 0);

  const QString type = DecodeMailHeader(RawHeader(object, "X-PELOK-DESTINATIONTYPE")).trimmed();
  AMail.SetDestinationType(StrToMailDestinationType(type));
  AMail.SetDestinationKey(DecodeMailHeader(RawHeader(object, "X-PELOK-DESTINATIONKEY")).trimmed());
  const QString destinationName =
      DecodeMailHeader(RawHeader(object, "X-PELOK-DESTINATIONNAME")).trimmed();
  if (AMail.FromName().isEmpty() && !destinationName.isEmpty()) AMail.SetFromName(destinationName);

  bool attached = false;
  if (IsMultipart(message)) {
    std::vector<GMimeObject*> leaves;
    CollectLeaves(g_mime_message_get_mime_part(message), 0, leaves);
    for (GMimeObject* part : leaves)
      if (!IsTextPart(part)) attached = true;
  } else if (GMimeObject* part = SinglePart(message)) {
    attached = IsAttachedSinglePart(part);
  }
  AMail.SetSource(AMessage.Source());
  AMail.SetSize(static_cast<qint32>(qMin<qint64>(AMessage.Source().size(), INT32_MAX)));
  AMail.SetHasAttached(attached);
}

QString SafeAttachmentName(const QString& AName) {
  const qsizetype cut =
      std::max(AName.lastIndexOf(QLatin1Char('/')), AName.lastIndexOf(QLatin1Char('\\')));
  QString name = RemoveInvalidFileNameChars(AName.mid(cut + 1)).trimmed();
  if (name == QLatin1String(".") || name == QLatin1String("..")) name.clear();
  return name;
}

void SaveMailForViewer(const TMailMessage& AMessage, TStringList* AAttachments,
                       QString& AMainFileName, TTemporaryFiles* AFiles) {
  TTemporaryFiles& files = AFiles ? *AFiles : ProgramTemporaryFiles();
  if (AAttachments) {
    AAttachments->Clear();
    AAttachments->SetNameValueSeparator(AttachmentSeparator);
  }
  const QString base = GetTemporaryFileName(QString());
  GMimeMessage* message = AMessage.Message();
  GMimeObject* top = message ? g_mime_message_get_mime_part(message) : nullptr;
  QString page;
  bool html = false;
  std::vector<GMimeObject*> leaves;
  if (IsMultipart(message)) {
    CollectLeaves(top, 0, leaves);
    // Only the text before the first boundary: shown as text.
    if (leaves.empty()) page = DecodeRawBytes(g_mime_multipart_get_prologue(GMIME_MULTIPART(top)));
  } else if (top && IsAttachedSinglePart(top)) {
    leaves.push_back(top);  // the message is one attachment and no text
  } else if (top) {
    html = IsContentType(top, "text", "html");
    page = PartText(top);
  }
  // The parts saved to files, by position; those with a Content-ID also by it.
  std::vector<std::pair<GMimeObject*, QString>> saved;
  QHash<QString, QString> idFiles;
  QHash<GMimeObject*, QString> partIds;
  for (size_t i = 0; i < leaves.size(); ++i) {
    GMimeObject* part = leaves[i];
    if (IsTextPart(part)) {
      // The last text part makes the page.
      html = IsContentType(part, "text", "html");
      page = PartText(part);
      continue;
    }
    const QString partFile = base + QLatin1Char('.') + QString::number(i);
    files.Write(partFile, PartBytes(part));
    saved.emplace_back(part, partFile);
    QString id = FromGChars(g_mime_object_get_content_id(part));
    id.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    if (id.isEmpty()) continue;
    partIds.insert(part, id);
    if (!idFiles.contains(id)) idFiles.insert(id, QFileInfo(partFile).fileName());
  }
  QSet<QString> referenced;
  page = WithPartFiles(page, idFiles, referenced);
  AMainFileName = base + (html ? QStringLiteral(".html") : QStringLiteral(".txt"));
  files.Write(AMainFileName, Utf8WithBom(page));
  if (!AAttachments) return;
  // A part the page shows is no attachment; one it does not show (a picture of a text
  // mail, a document a mailer gave a Content-ID) is.
  for (const auto& [part, partFile] : saved) {
    if (referenced.contains(partIds.value(part))) continue;
    QString display = SafeAttachmentName(AttachmentName(part));
    if (display.isEmpty()) {
      const QString type = MimeType(part);
      if (type == QLatin1String("message/delivery-status"))
        display = QStringLiteral("未送信レポート.txt");
      else if (type == QLatin1String("message/rfc822"))
        display = QStringLiteral("未送信メール.eml");
      else
        display = RemoveInvalidFileNameChars(
            DecodeMailHeader(RawHeader(part, "Content-Description")).trimmed());
    }
    if (!display.isEmpty()) AAttachments->Add(display + AttachmentSeparator + partFile);
  }
}

}  // namespace pelok
