/*
 * Turns text into RapidJSON values and values back into text. Parsing goes from UTF-8 through an
 * iterative reader into a handler that settles the numbers and hands each event to the document.
 * Writing walks the value recursively and appends to one byte buffer, with its own rules for
 * escapes and numbers. The remaining functions make string values and give a value's plain text or
 * the name of its kind.
 */
#include "lib/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QByteArray>
#include <cmath>
#include <string>

#include "lib/formats.h"

namespace pelok {

namespace {

void AppendEscaped(QByteArray& AOut, const char* AText, rapidjson::SizeType ALength) {
  static const char hex[] = "0123456789abcdef";
  AOut.append('"');
  for (rapidjson::SizeType i = 0; i < ALength; ++i) {
    // Unsigned, because the bytes of non-ASCII UTF-8 characters could be negative as char and
    // would then count as control characters. They are copied unchanged.
    const unsigned char c = static_cast<unsigned char>(AText[i]);
    switch (c) {
      case '"':
        AOut.append("\\\"");
        break;
      case '\\':
        AOut.append("\\\\");
        break;
      case '\b':
        AOut.append("\\b");
        break;
      case '\f':
        AOut.append("\\f");
        break;
      case '\n':
        AOut.append("\\n");
        break;
      case '\r':
        AOut.append("\\r");
        break;
      case '\t':
        AOut.append("\\t");
        break;
      default:
        if (c < 0x20) {
          AOut.append("\\u00");
          AOut.append(hex[c >> 4]);
          AOut.append(hex[c & 15]);
        } else {
          AOut.append(char(c));
        }
    }
  }
  AOut.append('"');
}

// The integer tests come first so that integers are written exactly; as a double, 9007199254740993
// would lose its last digit.
QByteArray NumberText(const TJsonValue& AValue) {
  if (AValue.IsInt()) return QByteArray::number(AValue.GetInt());
  if (AValue.IsUint()) return QByteArray::number(AValue.GetUint());
  if (AValue.IsInt64()) return QByteArray::number(qint64(AValue.GetInt64()));
  if (AValue.IsUint64()) return QByteArray::number(quint64(AValue.GetUint64()));
  const double d = AValue.GetDouble();
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(d)) return QByteArrayLiteral("null");
  return FloatToStr(d).toLatin1();
}

// ADepth only controls the indentation, two blanks a level. Members are written in stored order,
// duplicates included.
void Write(QByteArray& AOut, const TJsonValue& AValue, bool AFormatted, int ADepth) {
  auto newline = [&](int depth) {
    if (!AFormatted) return;
    AOut.append('\n');
    AOut.append(QByteArray(depth * 2, ' '));
  };
  switch (AValue.GetType()) {
    case rapidjson::kNullType:
      AOut.append("null");
      break;
    case rapidjson::kFalseType:
      AOut.append("false");
      break;
    case rapidjson::kTrueType:
      AOut.append("true");
      break;
    case rapidjson::kStringType:
      AppendEscaped(AOut, AValue.GetString(), AValue.GetStringLength());
      break;
    case rapidjson::kNumberType:
      AOut.append(NumberText(AValue));
      break;
    case rapidjson::kObjectType: {
      AOut.append('{');
      bool first = true;
      for (auto m = AValue.MemberBegin(); m != AValue.MemberEnd(); ++m) {
        if (!first) AOut.append(',');
        first = false;
        newline(ADepth + 1);
        AppendEscaped(AOut, m->name.GetString(), m->name.GetStringLength());
        AOut.append(AFormatted ? ": " : ":");
        Write(AOut, m->value, AFormatted, ADepth + 1);
      }
      // Skipped for an empty object, which stays "{}" even when formatted; arrays below do the
      // same.
      if (!first) newline(ADepth);
      AOut.append('}');
      break;
    }
    case rapidjson::kArrayType: {
      AOut.append('[');
      bool first = true;
      for (auto e = AValue.Begin(); e != AValue.End(); ++e) {
        if (!first) AOut.append(',');
        first = false;
        newline(ADepth + 1);
        Write(AOut, *e, AFormatted, ADepth + 1);
      }
      if (!first) newline(ADepth);
      AOut.append(']');
      break;
    }
  }
}

// Passes the reader's events on to the document, numbers as they arrive as text. RapidJSON's
// full-precision conversion (1.1.0) normalises a zero significand with clz(0): "0E44" read
// as -1.5E-272. A number whose digits are all zero is therefore zero here (an integer for
// "0" and "-0", a double otherwise, as the library gives them); every other number is
// converted by the library as before.
class TNumberHandler {
 public:
  explicit TNumberHandler(TJsonDocument& ADocument) : FDocument(ADocument) {}

  bool Null() { return FDocument.Null(); }
  bool Bool(bool b) { return FDocument.Bool(b); }
  // The reader's template needs these typed number calls to compile, but the flags used in
  // ParseJson send every number through RawNumber.
  bool Int(int i) { return FDocument.Int(i); }
  bool Uint(unsigned i) { return FDocument.Uint(i); }
  bool Int64(int64_t i) { return FDocument.Int64(i); }
  bool Uint64(uint64_t i) { return FDocument.Uint64(i); }
  bool Double(double d) { return FDocument.Double(d); }
  bool RawNumber(const char* AText, rapidjson::SizeType ALength, bool) {
    // Copied because the reader's text need not end with a zero, which StringStream relies on.
    const std::string text(AText, ALength);
    const std::string::size_type exponent = text.find_first_of("eE");
    // Looks for a digit from 1 to 9 ahead of the exponent. In "0E44" the first is at 2 and the
    // exponent at 1, so the number is zero; in "0.05e3" the 5 at 3 comes before the e at 4. For
    // "0.0" both searches give npos, which also counts as zero.
    if (text.find_first_of("123456789") >= exponent) {
      if (text.find_first_of(".eE") == std::string::npos) return FDocument.Int(0);
      // Keeps the sign, so "-0.0" stays a negative zero.
      return FDocument.Double(text.front() == '-' ? -0.0 : 0.0);
    }
    rapidjson::StringStream stream(text.c_str());
    rapidjson::Reader reader;
    // This second reader passes the converted number straight to the document. A number too large
    // for a double, such as 1e999, returns false, which stops the outer parse and makes ParseJson
    // fail.
    return !reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, FDocument).IsError();
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return FDocument.String(s, n, copy);
  }
  bool StartObject() { return FDocument.StartObject(); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return FDocument.Key(s, n, copy); }
  bool EndObject(rapidjson::SizeType n) { return FDocument.EndObject(n); }
  bool StartArray() { return FDocument.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { return FDocument.EndArray(n); }

 private:
  TJsonDocument& FDocument;
};

}  // namespace

bool ParseJson(const QString& AText, TJsonDocument& ADocument) {
  const QByteArray utf8 = AText.toUtf8();
  bool parsed = false;
  // Iterative parsing keeps its state on the heap: a recursive parse runs out of stack
  // on deeply nested text (a damaged history row) and takes the program down.
  auto parse = [&](TJsonDocument& ATarget) {
    TNumberHandler handler(ATarget);
    rapidjson::MemoryStream memory(utf8.constData(), static_cast<size_t>(utf8.size()));
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    // The flags allow nothing but whitespace after the value, so "{} x" is an error.
    parsed = !reader
                  .Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
                      stream, handler)
                  .IsError();
    return parsed;
  };
  // Populate returns the document, not success, so the lambda leaves its result in parsed. The
  // document takes the new value only when the lambda returns true, so callers must check the
  // result before using it.
  ADocument.Populate(parse);
  return parsed;
}

QString JsonToText(const TJsonValue& AValue, bool AFormatted) {
  QByteArray out;
  Write(out, AValue, AFormatted, 0);
  return QString::fromUtf8(out);
}

// Passing the allocator makes the value copy the bytes, which it must, as utf8 ends with this
// function. The allocator should be that of the document the value goes into, and has to outlive
// the value.
TJsonValue JsonString(const QString& AText, TJsonAllocator& AAllocator) {
  const QByteArray utf8 = AText.toUtf8();
  return TJsonValue(utf8.constData(), rapidjson::SizeType(utf8.size()), AAllocator);
}

QString JsonValueText(const TJsonValue& AValue) {
  switch (AValue.GetType()) {
    case rapidjson::kStringType:
      return QString::fromUtf8(AValue.GetString(), AValue.GetStringLength());
    case rapidjson::kObjectType:
    case rapidjson::kArrayType:
      return QString();
    default:
      // Goes through the compact writer, so the JSON null and the string "null" both give the text
      // null.
      return JsonToText(AValue, false);
  }
}

QString JsonKindName(const TJsonValue& AValue) {
  switch (AValue.GetType()) {
    case rapidjson::kNullType:
      return QStringLiteral("null");
    case rapidjson::kFalseType:
    // RapidJSON has separate types for false and true; both share one name here.
    case rapidjson::kTrueType:
      return QStringLiteral("boolean");
    case rapidjson::kStringType:
      return QStringLiteral("string");
    case rapidjson::kNumberType:
      return QStringLiteral("number");
    case rapidjson::kObjectType:
      return QStringLiteral("object");
    case rapidjson::kArrayType:
      return QStringLiteral("array");
  }
  return QString();
}

}  // namespace pelok
