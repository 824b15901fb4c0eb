#include "databases/sqlwrites.h"

#include <QHash>
#include <QSet>
#include <optional>

#include "databases/sqlmarkers.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

const QString AnyTable = QStringLiteral("*");

// A piece of a statement at its top level.
enum TSqlTokenKind {
  tkWord,   // a key word or a bare name
  tkName,   // a back-quoted name, quotes taken off
  tkGroup,  // a parenthesised part, read whole (Text: what lies inside)
  tkValue,  // quoted text
  tkSign,   // any other character
};

struct TSqlToken {
  TSqlTokenKind Kind = tkSign;
  QString Text;

  bool IsName() const { return Kind == tkWord || Kind == tkName; }
  // A bare word equal to one of the (upper-case) key words.
  bool Is(QLatin1String AWord) const { return Kind == tkWord && AsciiUpper(Text) == AWord; }
  bool Is(const QSet<QString>& AWords) const {
    return Kind == tkWord && AWords.contains(AsciiUpper(Text));
  }
  bool IsSign(char ASign) const { return Kind == tkSign && Text == QLatin1Char(ASign); }
};

bool WordChar(QChar AChar) {
  return AChar.isLetterOrNumber() || AChar == QLatin1Char('_') || AChar == QLatin1Char('$') ||
         AChar.unicode() >= 0x80;
}

// Reads one statement a top-level piece at a time, as the server reads it: quoted text and
// comments are passed over, an executable comment ("/*!...*/", "/*M!...*/") is read as code.
class TSqlReader {
 public:
  explicit TSqlReader(const QString& AStatement) : FText(AStatement) {}

  // The next piece; none at the end.
  std::optional<TSqlToken> Next() {
    if (FPeeked) return std::exchange(FPeeked, std::nullopt);
    return Read();
  }
  const std::optional<TSqlToken>& Peek() {
    if (!FPeeked) FPeeked = Read();
    return FPeeked;
  }
  // Takes the next piece when it is the key word.
  bool Take(QLatin1String AWord) {
    const std::optional<TSqlToken>& next = Peek();
    if (!next || !next->Is(AWord)) return false;
    FPeeked.reset();
    return true;
  }
  bool TakeSign(char ASign) {
    const std::optional<TSqlToken>& next = Peek();
    if (!next || !next->IsSign(ASign)) return false;
    FPeeked.reset();
    return true;
  }

 private:
  // Past blanks and comments; false at the end.
  bool SkipBlanks() {
    const qsizetype size = FText.size();
    while (FPos < size) {
      const QStringView rest = QStringView(FText).mid(FPos);
      if (rest[0].isSpace()) {
        ++FPos;
      } else if (rest.startsWith(QLatin1String("/*!")) || rest.startsWith(QLatin1String("/*M!"))) {
        FPos += rest[2] == QLatin1Char('M') ? 4 : 3;
        while (FPos < size && FText[FPos].isDigit()) ++FPos;
      } else if (rest.startsWith(QLatin1String("*/"))) {
        // The end of an executable comment.
        FPos += 2;
      } else if (rest.startsWith(QLatin1String("/*"))) {
        const qsizetype end = FText.indexOf(QLatin1String("*/"), FPos + 2);
        FPos = end < 0 ? size : end + 2;
      } else if (rest[0] == QLatin1Char('#') || (rest.startsWith(QLatin1String("--")) &&
                                                 (rest.size() == 2 || rest[2].unicode() <= 0x20))) {
        const qsizetype end = FText.indexOf(QLatin1Char('\n'), FPos);
        FPos = end < 0 ? size : end + 1;
      } else {
        return true;
      }
    }
    return false;
  }

  // The position after the quoted part that opens at APos.
  qsizetype QuotedEnd(qsizetype APos) const {
    const QChar quote = FText[APos];
    const bool escapes = quote != QLatin1Char('`');
    qsizetype end = APos + 1;
    while (end < FText.size()) {
      if (escapes && FText[end] == QLatin1Char('\\')) {
        end += 2;
        continue;
      }
      if (FText[end] == quote) {
        // A doubled quote stands for itself.
        if (end + 1 < FText.size() && FText[end + 1] == quote) {
          end += 2;
          continue;
        }
        return end + 1;
      }
      ++end;
    }
    return FText.size();
  }

  std::optional<TSqlToken> Read() {
    if (!SkipBlanks()) return std::nullopt;
    const QChar c = FText[FPos];
    const qsizetype start = FPos;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      FPos = QuotedEnd(start);
      if (c != QLatin1Char('`')) return TSqlToken{tkValue, QString()};
      return TSqlToken{
          tkName,
          FText.mid(start + 1, FPos - start - 2).replace(QLatin1String("``"), QLatin1String("`"))};
    }
    if (c == QLatin1Char('(')) {
      int depth = 1;
      ++FPos;
      while (depth > 0 && SkipBlanks()) {
        const QChar inner = FText[FPos];
        if (inner == QLatin1Char('\'') || inner == QLatin1Char('"') || inner == QLatin1Char('`')) {
          FPos = QuotedEnd(FPos);
          continue;
        }
        depth += inner == QLatin1Char('(') ? 1 : inner == QLatin1Char(')') ? -1 : 0;
        ++FPos;
      }
      return TSqlToken{tkGroup, FText.mid(start + 1, FPos - start - 2)};
    }
    if (WordChar(c)) {
      while (FPos < FText.size() && WordChar(FText[FPos])) ++FPos;
      return TSqlToken{tkWord, FText.mid(start, FPos - start)};
    }
    ++FPos;
    return TSqlToken{tkSign, QString(c)};
  }

  const QString& FText;
  qsizetype FPos = 0;
  std::optional<TSqlToken> FPeeked;
};

// The first words of statements that write no table's rows.
const QSet<QString>& RowlessWords() {
  static const QSet<QString> words{
      "SELECT",   "SHOW",     "SET",    "DO",     "USE",     "DESCRIBE", "DESC",
      "EXPLAIN",  "HELP",     "START",  "BEGIN",  "COMMIT",  "ROLLBACK", "SAVEPOINT",
      "RELEASE",  "LOCK",     "UNLOCK", "KILL",   "FLUSH",   "ANALYZE",  "CHECK",
      "CHECKSUM", "OPTIMIZE", "REPAIR", "CREATE", "ALTER",   "DROP",     "RENAME",
      "GRANT",    "REVOKE",   "WITH",   "VALUES", "HANDLER", "XA",       "DEALLOCATE"};
  return words;
}

// Words that end a table's part in a list of tables: no alias is one of them.
const QSet<QString>& ClauseWords() {
  static const QSet<QString> words{
      "ON",      "USING",         "JOIN",   "INNER",     "LEFT",      "RIGHT", "CROSS",
      "NATURAL", "STRAIGHT_JOIN", "OUTER",  "PARTITION", "USE",       "FORCE", "IGNORE",
      "SET",     "WHERE",         "ORDER",  "LIMIT",     "RETURNING", "FOR",   "LOCK",
      "GROUP",   "HAVING",        "WINDOW", "UNION",     "FROM"};
  return words;
}

// A table's name from its first piece: "db.table" gives the table; nullopt when the piece
// names no table.
std::optional<QString> TableName(TSqlReader& AReader, const TSqlToken& AFirst) {
  if (!AFirst.IsName()) return std::nullopt;
  QString name = AFirst.Text;
  if (AReader.TakeSign('.')) {
    const std::optional<TSqlToken> table = AReader.Next();
    if (!table) return std::nullopt;
    // "t.*" in a target list: the table t.
    if (table->IsSign('*')) return name.toLower();
    if (!table->IsName()) return std::nullopt;
    name = table->Text;
  }
  return name.toLower();
}

// The tables of a list of tables (FROM, UPDATE, USING): each by its alias and its own name.
struct TTableList {
  QHash<QString, QString> ByName;
  QStringList Tables;
  // A parenthesised join: its tables are not read.
  bool Unread = false;

  // The table AName (an alias or a name) stands for; nullopt when the list has none of it.
  std::optional<QString> Find(const QString& AName) const {
    const auto found = ByName.constFind(AName.toLower());
    if (found == ByName.constEnd()) return std::nullopt;
    return *found;
  }
};

// Whether a parenthesised part is a derived table, which no statement writes.
bool DerivedTable(const QString& AGroup) {
  TSqlReader inner(AGroup);
  const std::optional<TSqlToken> first = inner.Next();
  if (first && first->Kind == tkGroup) return DerivedTable(first->Text);
  return first && (first->Is(QLatin1String("SELECT")) || first->Is(QLatin1String("WITH")) ||
                   first->Is(QLatin1String("VALUES")));
}

// Reads a list of tables up to one of the key words AEnd (taken) or the statement's end.
TTableList ReadTables(TSqlReader& AReader, const QSet<QString>& AEnd,
                      std::optional<TSqlToken>& AStop) {
  TTableList list;
  bool factor = true;
  while ((AStop = AReader.Next())) {
    const TSqlToken& token = *AStop;
    if (token.Is(AEnd)) return list;
    if (!factor) {
      factor = token.IsSign(',') || token.Is(QLatin1String("JOIN")) ||
               token.Is(QLatin1String("STRAIGHT_JOIN"));
      continue;
    }
    factor = false;
    QString table;
    if (token.Kind == tkGroup) {
      list.Unread = list.Unread || !DerivedTable(token.Text);
    } else if (const std::optional<QString> name = TableName(AReader, token)) {
      table = *name;
      list.Tables << table;
      list.ByName.insert(table, table);
    } else {
      list.Unread = true;
      continue;
    }
    // The alias, with or without AS.
    const bool as = AReader.Take(QLatin1String("AS"));
    const std::optional<TSqlToken>& alias = AReader.Peek();
    if (alias && alias->IsName() && (as || !alias->Is(ClauseWords()))) {
      list.ByName.insert(alias->Text.toLower(), table);
      AReader.Next();
    }
  }
  return list;
}

// The tables an UPDATE writes: one table, or those its SET columns name.
QStringList UpdatedTables(TSqlReader& AReader) {
  while (AReader.Take(QLatin1String("LOW_PRIORITY")) || AReader.Take(QLatin1String("IGNORE"))) {
  }
  std::optional<TSqlToken> stop;
  const TTableList list = ReadTables(AReader, {QStringLiteral("SET")}, stop);
  if (!stop || list.Tables.isEmpty()) return {AnyTable};
  // One table beside derived ones: the only one a SET can write.
  if (list.Tables.size() == 1 && !list.Unread) return list.Tables;
  QStringList written;
  const QSet<QString> ends{"WHERE", "ORDER", "LIMIT", "RETURNING"};
  bool assignment = true;
  while (const std::optional<TSqlToken> token = AReader.Next()) {
    if (token->Is(ends)) break;
    if (!assignment) {
      assignment = token->IsSign(',');
      continue;
    }
    assignment = false;
    if (!token->IsName()) return {AnyTable};
    if (!AReader.TakeSign('.')) {
      // A column of no named table: any of them.
      if (list.Unread) return {AnyTable};
      written << list.Tables;
      continue;
    }
    const std::optional<QString> table = list.Find(token->Text);
    // A column of a derived table, or of a table this reading did not place.
    if (!table || table->isEmpty()) return {AnyTable};
    written << *table;
  }
  return written;
}

// The tables a DELETE writes: its one table, or its list of targets.
QStringList DeletedTables(TSqlReader& AReader) {
  while (AReader.Take(QLatin1String("LOW_PRIORITY")) || AReader.Take(QLatin1String("QUICK")) ||
         AReader.Take(QLatin1String("IGNORE"))) {
  }
  const bool fromFirst = AReader.Take(QLatin1String("FROM"));
  // The targets: "t", "t.*", "db.t", separated by commas.
  QStringList targets;
  std::optional<TSqlToken> token;
  while ((token = AReader.Next())) {
    const std::optional<QString> name = TableName(AReader, *token);
    if (!name) return {AnyTable};
    targets << *name;
    if (!AReader.TakeSign(',')) break;
  }
  if (targets.isEmpty()) return {AnyTable};
  if (!AReader.Take(fromFirst ? QLatin1String("USING") : QLatin1String("FROM"))) {
    // "DELETE FROM t [alias] WHERE ...": the one table.
    if (fromFirst && targets.size() == 1) return targets;
    return {AnyTable};
  }
  std::optional<TSqlToken> stop;
  const TTableList list = ReadTables(AReader,
                                     {QStringLiteral("WHERE"), QStringLiteral("ORDER"),
                                      QStringLiteral("LIMIT"), QStringLiteral("RETURNING")},
                                     stop);
  QStringList written;
  for (const QString& target : targets) {
    const std::optional<QString> table = list.Find(target);
    if (!table || table->isEmpty()) return {AnyTable};
    written << *table;
  }
  return written;
}

QStringList WrittenBy(const QString& AStatement) {
  TSqlReader reader(AStatement);
  const std::optional<TSqlToken> first = reader.Next();
  // "(SELECT ...) UNION (...)".
  if (!first || first->Kind == tkGroup) return {};
  if (first->Is(RowlessWords())) return {};
  if (first->Is(QLatin1String("INSERT")) || first->Is(QLatin1String("REPLACE"))) {
    while (reader.Take(QLatin1String("LOW_PRIORITY")) || reader.Take(QLatin1String("DELAYED")) ||
           reader.Take(QLatin1String("HIGH_PRIORITY")) || reader.Take(QLatin1String("IGNORE"))) {
    }
    reader.Take(QLatin1String("INTO"));
  } else if (first->Is(QLatin1String("TRUNCATE"))) {
    reader.Take(QLatin1String("TABLE"));
  } else if (first->Is(QLatin1String("LOAD"))) {
    while (const std::optional<TSqlToken> token = reader.Next())
      if (token->Is(QLatin1String("INTO")) && reader.Take(QLatin1String("TABLE"))) break;
  } else if (first->Is(QLatin1String("UPDATE"))) {
    return UpdatedTables(reader);
  } else if (first->Is(QLatin1String("DELETE"))) {
    return DeletedTables(reader);
  } else {
    return {AnyTable};
  }
  const std::optional<TSqlToken> target = reader.Next();
  const std::optional<QString> table = target ? TableName(reader, *target) : std::nullopt;
  if (!table) return {AnyTable};
  return {*table};
}

}  // namespace

QStringList SqlWrittenTables(const QString& ASQL) {
  QStringList tables;
  // Most texts are one statement: the batch is split only when it may be more.
  const QStringList statements =
      ASQL.contains(QLatin1Char(';')) ? SplitSqlStatements(ASQL) : QStringList{ASQL};
  for (const QString& statement : statements)
    for (const QString& table : WrittenBy(statement))
      if (!tables.contains(table)) tables << table;
  return tables;
}

}  // namespace pelok
