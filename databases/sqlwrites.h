#pragma once
// Which tables a statement writes rows of, read from its text as the server reads it (quoted
// text and comments passed over), so that a gate over a database's writes sees every statement
// that changes its rows, however it was composed.

#include <QString>
#include <QStringList>

namespace pelok {

// The tables whose rows the statements of the batch ASQL write, in lower case, without quotes
// or a database's name, each once. A statement that only reads, sets the session, ends a
// transaction or changes the schema (CREATE, ALTER, DROP, RENAME) writes none; an INSERT,
// REPLACE, LOAD DATA or TRUNCATE writes its target; an UPDATE or DELETE of several tables the
// tables its SET or its target list names (each of them when a column does not say whose). A
// statement this reading cannot tell (a CALL, an EXECUTE, a word it does not know, a target it
// cannot place) gives "*": it may write any table.
QStringList SqlWrittenTables(const QString& ASQL);

}  // namespace pelok
