// The ":NAME" markers of bound statements (ToPositionalMarkers): any statement text is read
// without harm, and each marker found becomes exactly one "?" while all else stays as it is.

#include <QStringList>

#include "databases/connection.h"
#include "fuzz/fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString sql = pelok::fuzz::Text(AData, ASize);
  QStringList names;
  const QString positional = pelok::ToPositionalMarkers(sql, names);
  qsizetype removed = 0;
  for (const QString& name : names) {
    if (name.isEmpty()) pelok::fuzz::Fail("a marker without a name", sql, positional);
    removed += name.size();
  }
  if (positional.size() != sql.size() - removed)
    pelok::fuzz::Fail("text besides the markers changed", sql, positional);
  return 0;
}
