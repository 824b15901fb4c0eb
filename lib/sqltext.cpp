#include "lib/sqltext.h"

#include "lib/errors.h"

namespace pelok {

QString EscapeSqlText(const QString& AText) {
  QString result;
  result.reserve(AText.size() + 8);
  for (const QChar c : AText) {
    switch (c.unicode()) {
      case '\\':
        result += QLatin1String("\\\\");
        break;
      case '\'':
        result += QLatin1String("\\'");
        break;
      case '"':
        result += QLatin1String("\\\"");
        break;
      case '!':
        result += QLatin1String("\\!");
        break;
      case 0:
        result += QLatin1String("\\0");
        break;
      case '\n':
        result += QLatin1String("\\n");
        break;
      case '\r':
        result += QLatin1String("\\r");
        break;
      case 26:
        result += QLatin1String("\\Z");
        break;
      default:
        result += c;
    }
  }
  return result;
}

QString EscapeSqlLikeText(const QString& AText) {
  QString pattern;
  pattern.reserve(AText.size() + 4);
  for (const QChar c : AText) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
      pattern += QLatin1Char('\\');
    }
    pattern += c;
  }
  return EscapeSqlText(pattern);
}

void CheckSqlIdentifier(const QString& AName, const QString& AWhat) {
  bool valid = !AName.isEmpty();
  for (const QChar c : AName) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
          u == '$')) {
      valid = false;
      break;
    }
  }
  if (!valid) throw EApplicationError(QStringLiteral("%1が正しくありません: %2").arg(AWhat, AName));
}

QString QuoteSqlText(const QString& AText) {
  return QLatin1Char('\'') + EscapeSqlText(AText) + QLatin1Char('\'');
}

}  // namespace pelok
