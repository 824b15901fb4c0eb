// The ":NAME" markers of bound statements (ToPositionalMarkers): any statement text is read
// without harm, and each marker found becomes exactly one "?" while all else stays as it is.
// The statement splitter (SplitSqlStatements): each statement it gives splits again into
// itself alone, and a backslash outside quoted text splits like any other character.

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
  // The server reads a backslash as an escape only inside quoted text: in a statement without
  // ' and ", a back-quoted name and a comment included, it is a character like any other, and
  // the splitter cuts where it cuts with a letter in its place.
  if (sql.contains(QLatin1Char('\'')) || sql.contains(QLatin1Char('"'))) return 0;
  const auto backslashAsLetter = [](QString AText) {
    return AText.replace(QLatin1Char('\\'), QLatin1Char('x'));
  };
  QStringList split = pelok::SplitSqlStatements(sql);
  for (QString& statement : split) statement = backslashAsLetter(statement);
  const QStringList lettered = pelok::SplitSqlStatements(backslashAsLetter(sql));
  if (split != lettered)
    pelok::fuzz::Fail("a backslash outside quoted text changed the statements",
                      lettered.join(QStringLiteral("\n;\n")), split.join(QStringLiteral("\n;\n")));
  return 0;
}
