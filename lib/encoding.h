#pragma once
// Legacy Japanese encodings as Windows writes them: CP932 (Windows-31J) for files and the
// log, ISO-2022-JP for mail, UTF-8 with or without a byte-order mark. All routines are
// total: characters that an encoding cannot hold become '?', and undecodable bytes become
// U+FFFD; nothing throws.

#include <QByteArray>
#include <QString>

namespace pelok {

// CP932 as Windows produces it: the Unicode characters that Windows maps to other code
// points (U+301C WAVE DASH, U+2212 MINUS SIGN, U+2016, U+00A2, U+00A3, U+00AC) are mapped to
// their Windows counterparts first; anything still unmappable becomes '?'.
QByteArray EncodeCp932(const QString& AText);
// Decodes CP932 the way Windows does (0x8160 gives U+FF5E, 0x817C gives U+FF0D, ...).
QString DecodeCp932(const QByteArray& AData);

// ISO-2022-JP with the CP932 extensions (NEC special characters such as ①, IBM kanji such
// as 髙), as Japanese mail programs on Windows write and read it.
QByteArray EncodeIso2022Jp(const QString& AText);
QString DecodeIso2022Jp(const QByteArray& AData);

QByteArray EncodeUtf8(const QString& AText, bool AWithBom);

// A byte-order mark selects UTF-8, UTF-16LE or UTF-16BE (the mark itself is dropped);
// without one the data is CP932.
QString DecodeText(const QByteArray& AData);

}  // namespace pelok
