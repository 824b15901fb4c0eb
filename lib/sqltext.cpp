#include "lib/sqltext.h"

#include "lib/errors.h"

namespace pelok {

namespace {

// The character written after the backslash for a character the server reads specially;
// 0 for every other character.
inline char16_t EscapeOf(char16_t AChar) {
  switch (AChar) {
    case '\\':
      return '\\';
    case '\'':
      return '\'';
    case '"':
      return '"';
    case '!':
      return '!';
    case 0:
      return '0';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case 26:
      return 'Z';
    default:
      return 0;
  }
}

}  // namespace

QString EscapeSqlText(const QString& AText) {
  // Every statement value passes here: counted first, then written once into a text of
  // its final size, and a text without such characters is shared as it is.
  const char16_t* source = reinterpret_cast<const char16_t*>(AText.constData());
  const qsizetype size = AText.size();
  qsizetype specials = 0;
  for (qsizetype i = 0; i < size; ++i) specials += EscapeOf(source[i]) != 0;
  if (specials == 0) return AText;
  QString result(size + specials, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(result.data());
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = source[i];
    const char16_t escape = EscapeOf(c);
    if (escape == 0) {
      *out++ = c;
      continue;
    }
    *out++ = '\\';
    *out++ = escape;
  }
  return result;
}

QString EscapeLikeWildcards(const QString& AText) {
  QString pattern;
  pattern.reserve(AText.size() + 4);
  for (const QChar c : AText) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
      pattern += QLatin1Char('\\');
    }
    pattern += c;
  }
  return pattern;
}

QString EscapeSqlLikeText(const QString& AText) {
  return EscapeSqlText(EscapeLikeWildcards(AText));
}

bool IsSqlIdentifier(const QString& AName) {
  if (AName.isEmpty()) return false;
  for (const QChar c : AName) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
          u == '$'))
      return false;
  }
  return true;
}

void CheckSqlIdentifier(const QString& AName, const QString& AWhat) {
  if (!IsSqlIdentifier(AName))
    throw EApplicationError(QStringLiteral("%1が正しくありません: %2").arg(AWhat, AName));
}

QString QuoteSqlIdentifier(const QString& AName, const QString& AWhat) {
  CheckSqlIdentifier(AName, AWhat);
  return QLatin1Char('`') + AName + QLatin1Char('`');
}

QString QuoteSqlText(const QString& AText) {
  return QLatin1Char('\'') + EscapeSqlText(AText) + QLatin1Char('\'');
}

}  // namespace pelok
