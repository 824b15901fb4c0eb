#pragma once
// What the harnesses share: the input as bytes or text, a failure that libFuzzer records as a
// crash (with both texts, so the report explains it), the round trip of the JSON readers.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/baseobject.h"
#include "lib/errors.h"

namespace pelok::fuzz {

inline QByteArray Bytes(const uint8_t* AData, size_t ASize) {
  return QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
}

// Undecodable bytes become U+FFFD, as every reader of stored text sees them.
inline QString Text(const uint8_t* AData, size_t ASize) {
  return QString::fromUtf8(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
}

[[noreturn]] inline void Fail(const char* AWhat, const QString& AExpected, const QString& AActual) {
  std::fprintf(stderr, "%s\n--- expected\n%s\n--- actual\n%s\n", AWhat,
               AExpected.toUtf8().constData(), AActual.toUtf8().constData());
  std::abort();
}

// Reads the input as the JSON text of a T; when it is one, the text the object writes reads
// back into an object that writes the same text again (a stored object survives a save), and
// a copy of that object equals it.
template <class T>
void CheckJsonRoundTrip(const uint8_t* AData, size_t ASize) {
  T first;
  try {
    if (!first.SetJsonString(Text(AData, ASize))) return;
  } catch (const Exception&) {
    return;  // refused: no object, or a value of the wrong kind or out of range
  }
  const QString saved = first.ToJsonString();
  T second;
  if (!second.SetJsonString(saved)) Fail("the written text is no JSON", saved, QString());
  const QString again = second.ToJsonString();
  if (again != saved) Fail("the written text reads back differently", saved, again);
  // A copy of whatever was read equals it. (Its text may differ: a copy leaves out what is
  // derived again, such as a contact's search code.) PELOK_FUZZ_SKIP_COPY=1 leaves this
  // check out, to fuzz the reader further while a copy fault it found is being fixed.
  if (qEnvironmentVariableIntValue("PELOK_FUZZ_SKIP_COPY") == 1) return;
  const std::unique_ptr<TBaseObject> copy = second.Clone();
  if (!copy->Equals(&second)) Fail("a copy differs from its source", saved, copy->ToJsonString());
}

}  // namespace pelok::fuzz
