#pragma once
// The one escaping of text values put into SQL statements. The database layer and the
// model's own statement builders share it.

#include <QString>

namespace pelok {

// Backslash escaping of \ ' " ! NUL LF CR and Ctrl-Z, the backslash first.
QString EscapeSqlText(const QString& AText);
// A value inside a quoted LIKE pattern that matches the text literally: the LIKE escape
// character "\" goes before "\", "%" and "_" first, then EscapeSqlText doubles every
// backslash, so that the server's string parsing hands "\\", "\%" and "\_" to LIKE.
QString EscapeSqlLikeText(const QString& AText);
// A bound LIKE value that matches the text literally: "\" before "\", "%" and "_".
QString EscapeLikeWildcards(const QString& AText);
// Table, column and alias names go into statements as they stand, so only plain names
// (ASCII letters, digits, "_" and "$") may pass; anything else raises EApplicationError
// "<AWhat>が正しくありません: <name>".
void CheckSqlIdentifier(const QString& AName, const QString& AWhat);
// Whether CheckSqlIdentifier takes AName.
bool IsSqlIdentifier(const QString& AName);
// The checked name in backquotes, so that a name that is also a word of SQL (a table
// "order") goes into a statement as a name.
QString QuoteSqlIdentifier(const QString& AName, const QString& AWhat);
// The escaped text in single quotes.
QString QuoteSqlText(const QString& AText);

}  // namespace pelok
