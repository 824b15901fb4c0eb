#include "databases/sqlmarkers.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "databases/databaseerrors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Walks ASQL and hands every stretch of it to AOnText: quoted text and comments as they
// stand with AIsCode false, the rest one character at a time with AIsCode true. The
// callback returns how many characters after the one at APos it has consumed itself.
void ScanSql(
    const QString& ASQL,
    const std::function<qsizetype(qsizetype APos, qsizetype ALength, bool AIsCode)>& AOnText) {
  const qsizetype size = ASQL.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = ASQL[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // A backslash escapes the next character inside quoted text only: the server reads a
      // back-quoted name up to the next back quote (a doubled one reads here as two names in
      // a row, which splits and marks the same).
      const bool escapes = c != QLatin1Char('`');
      qsizetype end = i + 1;
      while (end < size && ASQL[end] != c) {
        if (escapes && ASQL[end] == QLatin1Char('\\')) ++end;
        ++end;
      }
      end = std::min(end + 1, size);
      AOnText(i, end - i, false);
      i = end - 1;
      continue;
    }
    const QStringView rest = QStringView(ASQL).mid(i);
    // "--" opens a comment when a blank, a line end or another control character follows
    // it (as the server reads it), or when it ends the text.
    const bool lineComment =
        (rest.startsWith(QLatin1String("--")) && (rest.size() == 2 || rest[2].unicode() <= 0x20)) ||
        c == QLatin1Char('#');
    if (lineComment || rest.startsWith(QLatin1String("/*"))) {
      qsizetype end = lineComment ? ASQL.indexOf(QLatin1Char('\n'), i)
                                  : ASQL.indexOf(QLatin1String("*/"), i + 2);
      end = end < 0 ? size : end + (lineComment ? 0 : 2);
      AOnText(i, end - i, false);
      i = end - 1;
      continue;
    }
    i += AOnText(i, 1, true);
  }
}

// The length of the marker name after the ":" at APos; 0 when no marker starts there.
qsizetype MarkerLength(const QString& ASQL, qsizetype APos) {
  if (ASQL[APos] != QLatin1Char(':') || APos + 1 >= ASQL.size()) return 0;
  if (!ASQL[APos + 1].isLetter() && ASQL[APos + 1] != QLatin1Char('_')) return 0;
  qsizetype end = APos + 1;
  while (end < ASQL.size() && (ASQL[end].isLetterOrNumber() || ASQL[end] == QLatin1Char('_')))
    ++end;
  return end - APos - 1;
}

// Replaces every marker by what AReplace makes of its name.
QString ReplaceMarkers(const QString& ASQL,
                       const std::function<QString(const QString& AName)>& AReplace) {
  QString out;
  out.reserve(ASQL.size());
  ScanSql(ASQL, [&](qsizetype APos, qsizetype ALength, bool AIsCode) -> qsizetype {
    const qsizetype marker = AIsCode ? MarkerLength(ASQL, APos) : 0;
    if (marker == 0) {
      out += QStringView(ASQL).mid(APos, ALength);
      return 0;
    }
    out += AReplace(ASQL.mid(APos + 1, marker));
    return marker;
  });
  return out;
}

}  // namespace

QString SqlLiteral(const QVariant& AValue) {
  if (AValue.isNull()) return QStringLiteral("NULL");
  switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return AValue.toString();
    case QMetaType::Bool:
      return AValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
      // The server has no literal for these; a bare NAN or INF would read as a column name.
      const double value = AValue.toDouble();
      if (!std::isfinite(value))
        throw ClientError(QStringLiteral("数値ではない値 %1 はデータベースに保存できません")
                              .arg(AValue.toString()));
      return FormatFloat(QStringLiteral("0.000##"), value);
    }
    default:
      return QuoteSqlText(AValue.toString());
  }
}

const QVariant* FindSqlParam(const TSqlParams& AParams, const QString& AName) {
  // Folding keeps the length: a name of another length is passed without a look at it (a
  // list of keys binds many names that differ in their last digits only).
  for (const QPair<QString, QVariant>& param : AParams)
    if (param.first.size() == AName.size() && SameKey(param.first, AName)) return &param.second;
  return nullptr;
}

QString ToPositionalMarkers(const QString& ASQL, QStringList& ANames) {
  ANames.clear();
  return ReplaceMarkers(ASQL, [&](const QString& AName) {
    ANames << AName;
    return QStringLiteral("?");
  });
}

QStringList SplitSqlStatements(const QString& ASQL) {
  QStringList statements;
  qsizetype start = 0;
  // Whether the piece since the last ";" holds more than blanks and comments: the server
  // refuses a statement of comments alone as an empty query.
  bool content = false;
  auto take = [&](qsizetype AEnd) {
    if (content) statements << ASQL.mid(start, AEnd - start).trimmed();
  };
  ScanSql(ASQL, [&](qsizetype APos, qsizetype, bool AIsCode) -> qsizetype {
    const QChar c = ASQL[APos];
    if (AIsCode && c == QLatin1Char(';')) {
      take(APos);
      start = APos + 1;
      content = false;
    } else if (AIsCode && c == QLatin1Char('-') &&
               QStringView(ASQL).mid(APos, 3) == QLatin1String("--;")) {
      // Cut off at the ";", this "--" ends its statement and so reads as a comment there.
      return 1;
    } else if (AIsCode ? !c.isSpace()
                       : c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      content = true;
    }
    return 0;
  });
  take(ASQL.size());
  return statements;
}

QString ComposeSql(const QString& ASQL, const TSqlParams& AParams) {
  return ReplaceMarkers(ASQL, [&](const QString& AName) {
    const QVariant* value = FindSqlParam(AParams, AName);
    if (!value)
      throw ClientError(QStringLiteral("パラメータ %1 に値がありません").arg(AName), ASQL);
    return SqlLiteral(*value);
  });
}

QString KeyListMarkers(const QStringList& AKeys, const QString& APrefix, TSqlParams& AParams) {
  if (AKeys.isEmpty()) return QStringLiteral("''");
  qsizetype size = 1;
  while (size < AKeys.size()) size *= 2;
  // Every slip and list load sends such a list: the text and the values are written into
  // storage sized once, not grown by a string sum per marker.
  QString markers;
  markers.reserve(size * (APrefix.size() + 7));
  AParams.reserve(AParams.size() + size);
  for (qsizetype i = 0; i < size; ++i) {
    QString name;
    name.reserve(APrefix.size() + 6);
    name.append(APrefix);
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    name.append(QLatin1String(digits, end - digits));
    if (i > 0) markers.append(QLatin1Char(','));
    markers.append(QLatin1Char(':')).append(name);
    AParams.append(qMakePair(std::move(name), QVariant(AKeys.at(qMin(i, AKeys.size() - 1)))));
  }
  return markers;
}

QString KeyCondition(const QString& AColumn, const QString& AMarker, const QString& AValue,
                     TSqlParams& AParams) {
  if (AValue.isEmpty()) return QString();
  AParams.append({AMarker, AValue});
  return QStringLiteral(" AND ") + AColumn + QStringLiteral("=:") + AMarker;
}

}  // namespace pelok
