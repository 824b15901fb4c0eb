#include "lib/csvtext.h"

#include <QRegularExpression>

#include "lib/stringlist.h"

namespace pelok {

namespace {

bool StartsLikeFormula(const QString& AText) {
  if (AText.isEmpty()) return false;
  switch (AText.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

// A signed number as the program formats one (grouping commas, a decimal part, an
// exponent, a percent sign) or a signed time of hours and minutes.
bool IsSignedValue(const QString& AText) {
  static const QRegularExpression value(QStringLiteral(
      "\\A[+-](?:(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?|\\.\\d+)(?:[eE][+-]?\\d+)?%?\\z"
      "|\\A[+-]\\d+:\\d\\d(?::\\d\\d(?:\\.\\d+)?)?\\z"));
  return value.match(AText).hasMatch();
}

}  // namespace

QString CsvCellText(const QString& AText) {
  if (!StartsLikeFormula(AText) || IsSignedValue(AText)) return AText;
  return QLatin1Char('\'') + AText;
}

QString CsvLine(QStringList AValues) {
  for (QString& value : AValues) value = CsvCellText(value);
  return CommaText(AValues);
}

}  // namespace pelok
