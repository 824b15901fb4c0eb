#include "lib/json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "lib/formats.h"

namespace pelok {

namespace {

void AppendEscaped(QByteArray& AOut, const char* AText, rapidjson::SizeType ALength) {
  static const char hex[] = "0123456789abcdef";
  AOut.append('"');
  for (rapidjson::SizeType i = 0; i < ALength; ++i) {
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

QByteArray NumberText(const TJsonValue& AValue) {
  if (AValue.IsInt()) return QByteArray::number(AValue.GetInt());
  if (AValue.IsUint()) return QByteArray::number(AValue.GetUint());
  if (AValue.IsInt64()) return QByteArray::number(qint64(AValue.GetInt64()));
  if (AValue.IsUint64()) return QByteArray::number(quint64(AValue.GetUint64()));
  const double d = AValue.GetDouble();
  if (!std::isfinite(d)) return QByteArrayLiteral("null");
  return FloatToStr(d).toLatin1();
}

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

// Whether a number text too far from 1 for a double lies below it (rather than above):
// the power of ten of its first significant digit, with the exponent applied, is negative.
bool BelowOne(std::string_view AText) {
  const size_t e = AText.find_first_of("eE");
  const std::string_view mantissa = AText.substr(0, e);
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const qint64 power = first < point ? qint64(point - first) - 1 : -qint64(first - point);
  if (e == std::string_view::npos) return power < 0;
  std::string_view digits = AText.substr(e + 1);
  const bool minus = digits.starts_with('-');
  if (minus || digits.starts_with('+')) digits.remove_prefix(1);
  qint64 exponent = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  if (read.ec == std::errc::result_out_of_range) return minus;  // outweighs any mantissa
  return power + (minus ? -exponent : exponent) < 0;
}

// Passes the reader's events on to the document, converting numbers from their text.
// RapidJSON's own full-precision conversion reads a zero with a large exponent or many
// decimals ("0e80", "0.00000000000000000000000") as a huge number and crashes on some long
// mantissas with tiny exponents; its normal-precision one is off in the last digit of many
// 17-digit numbers. std::from_chars rounds correctly. Numbers keep RapidJSON's
// kinds: without fraction and exponent an integer (32 bits where it fits, else 64), beyond
// 64 bits a double.
class TNumberReader {
 public:
  explicit TNumberReader(TJsonDocument& ADocument) : FDocument(ADocument) {}

  bool Null() { return FDocument.Null(); }
  bool Bool(bool AValue) { return FDocument.Bool(AValue); }
  bool Int(int AValue) { return FDocument.Int(AValue); }
  bool Uint(unsigned AValue) { return FDocument.Uint(AValue); }
  bool Int64(int64_t AValue) { return FDocument.Int64(AValue); }
  bool Uint64(uint64_t AValue) { return FDocument.Uint64(AValue); }
  bool Double(double AValue) { return FDocument.Double(AValue); }
  bool String(const char* AText, rapidjson::SizeType ALength, bool ACopy) {
    return FDocument.String(AText, ALength, ACopy);
  }
  bool Key(const char* AText, rapidjson::SizeType ALength, bool ACopy) {
    return FDocument.Key(AText, ALength, ACopy);
  }
  bool StartObject() { return FDocument.StartObject(); }
  bool EndObject(rapidjson::SizeType ACount) { return FDocument.EndObject(ACount); }
  bool StartArray() { return FDocument.StartArray(); }
  bool EndArray(rapidjson::SizeType ACount) { return FDocument.EndArray(ACount); }

  bool RawNumber(const char* AText, rapidjson::SizeType ALength, bool /*ACopy*/) {
    const std::string_view text(AText, ALength);
    const char* const end = AText + ALength;
    const bool negative = text.starts_with('-');
    if (text.find_first_of(".eE") == std::string_view::npos) {
      if (negative) {
        int64_t value = 0;
        const auto read = std::from_chars(AText, end, value);
        if (read.ec == std::errc() && read.ptr == end)
          return value >= std::numeric_limits<int>::min() ? Int(int(value)) : Int64(value);
      } else {
        uint64_t value = 0;
        const auto read = std::from_chars(AText, end, value);
        if (read.ec == std::errc() && read.ptr == end)
          return value <= std::numeric_limits<unsigned>::max() ? Uint(unsigned(value))
                                                               : Uint64(value);
      }
    }
    double value = 0;
    const auto read = std::from_chars(AText, end, value);
    if (read.ec == std::errc::result_out_of_range) {
      // Too small reads as zero, the nearest double; too large is no number a double holds.
      if (!BelowOne(text)) return false;
      value = negative ? -0.0 : 0.0;
    } else if (read.ec != std::errc() || read.ptr != end) {
      return false;
    }
    return Double(value);
  }

 private:
  TJsonDocument& FDocument;
};

}  // namespace

bool ParseJson(const QString& AText, TJsonDocument& ADocument) {
  const QByteArray utf8 = AText.toUtf8();
  bool parsed = false;
  auto generate = [&](TJsonDocument& ATarget) {
    TNumberReader handler(ATarget);
    rapidjson::MemoryStream memory(utf8.constData(), size_t(utf8.size()));
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    rapidjson::Reader reader;
    // Iterative parsing keeps its state on the heap: a recursive parse runs out of stack
    // on deeply nested text (a damaged history row) and takes the program down.
    parsed = !reader
                  .Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
                      input, handler)
                  .IsError();
    return parsed;
  };
  ADocument.SetNull();
  ADocument.Populate(generate);
  return parsed;
}

QString JsonToText(const TJsonValue& AValue, bool AFormatted) {
  QByteArray out;
  Write(out, AValue, AFormatted, 0);
  return QString::fromUtf8(out);
}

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
      return JsonToText(AValue, false);
  }
}

QString JsonKindName(const TJsonValue& AValue) {
  switch (AValue.GetType()) {
    case rapidjson::kNullType:
      return QStringLiteral("null");
    case rapidjson::kFalseType:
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
