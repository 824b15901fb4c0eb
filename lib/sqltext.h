#pragma once
// The one escaping of text values put into SQL statements. The database layer and the
// model's own statement builders share it.

#include <QString>

namespace pelok {

// Backslash escaping of \ ' " ! NUL LF CR and Ctrl-Z, the backslash first.
QString EscapeSqlText(const QString& AText);
// The escaped text in single quotes.
QString QuoteSqlText(const QString& AText);

}  // namespace pelok
