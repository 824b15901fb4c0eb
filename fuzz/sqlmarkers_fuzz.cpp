// The ":NAME" markers of bound statements (ToPositionalMarkers): any statement text is read
// without harm, and each marker found becomes exactly one "?" while all else stays as it is.
// The statement splitter (SplitSqlStatements): each statement it gives splits again into
// itself alone.

#include <QStringList>

#include "databases/connection.h"
#include "databases/sqlmarkers.h"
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
  for (const QString& statement : pelok::SplitSqlStatements(sql)) {
    const QStringList again = pelok::SplitSqlStatements(statement);
    if (again != QStringList{statement})
      pelok::fuzz::Fail("a statement splits again", statement, again.join(QStringLiteral("\n;\n")));
  }
  return 0;
}
