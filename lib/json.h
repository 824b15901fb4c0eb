#pragma once
// The JSON layer of the business objects: RapidJSON values (member order and duplicate
// members are kept; FindMember returns the first) and our own text writer, so that the
// stored text is the same on every machine (doubles with up to 15 significant digits).

#include <rapidjson/document.h>

#include <QString>

namespace pelok {

using TJsonDocument = rapidjson::Document;
using TJsonValue = rapidjson::Value;
using TJsonAllocator = rapidjson::Document::AllocatorType;

// Parses a text; false when it is not one JSON value.
bool ParseJson(const QString& AText, TJsonDocument& ADocument);
// Writes a value: compact (no whitespace between tokens) or indented by two blanks.
QString JsonToText(const TJsonValue& AValue, bool AFormatted = false);
// A string value holding the text.
TJsonValue JsonString(const QString& AText, TJsonAllocator& AAllocator);
// The text of a value: a string's content; a number, true, false or null its JSON
// text; an object or an array empty text.
QString JsonValueText(const TJsonValue& AValue);
// A JSON kind name for messages ("object", "array", ...).
QString JsonKindName(const TJsonValue& AValue);

}  // namespace pelok
