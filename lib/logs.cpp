#include "lib/logs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// The running program's full path; empty when it cannot be told (no application object
// and no process information).
QString ProgramFilePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
#ifdef Q_OS_LINUX
  const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (!target.isEmpty()) return target;
#endif
  return QString();
}

// The path without the extension of its last part ("D/prog.exe" gives "D/prog"; a dot
// in a folder name is not an extension).
QString RemoveExtension(const QString& APath) {
  const qsizetype dot = APath.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash =
      std::max(APath.lastIndexOf(QLatin1Char('/')), APath.lastIndexOf(QLatin1Char('\\')));
  return dot > slash ? APath.left(dot) : APath;
}

// A message or source inside a quoted field of the local log: doubled double quotes so
// that a quote cannot end the field, no line break so that the entry stays one line for
// the log screen, which reads the file line by line, and no other control character below
// the blank but the tab (a terminal that shows the file would obey an escape sequence).
QString QuotedField(const QString& AText) {
  QString s = AText;
  s.removeIf([](QChar c) {
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
           c != QLatin1Char('\n');
  });
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  s.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace

QString LogLevelCaption(TLogLevel ALevel) {
  switch (ALevel) {
    case 1:
    case 2:
    case 3:
      return QStringLiteral("重大なエラー");
    case 4:
      return QStringLiteral("エラー");
    case 5:
      return QStringLiteral("警告");
    case 6:
      return QStringLiteral("通知");
    case 7:
      return QStringLiteral("情報");
    case 8:
      return QStringLiteral("デバッグ情報");
    default:
      return QString();
  }
}

QString LogExcerpt(const QString& AText, qsizetype AMaxLength) {
  if (AText.size() <= AMaxLength) return AText;
  return AText.left(AMaxLength) + QStringLiteral("…(%1文字)").arg(AText.size());
}

// ---------------------------------------------------------------------------------------
// TLog

TLog::TLog(const QString& ALogType)
    : FLogType(ALogType),
      FSource(QFileInfo(ProgramFilePath()).fileName()),
      FLogTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss")) {}

TLog::~TLog() = default;

QString TLog::TimeStamp() const {
  return FormatDateTime(FLogTimeFormat, Now());
}

int TLog::AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) {
  if (!Accepts(ALevel)) return 0;
  FLines.Add(TimeStamp() + QLatin1Char('[') + LogLevelCaption(ALevel) + QLatin1Char(']') + AMsg +
             QLatin1Char('(') + QString::number(AStatus) + QLatin1Char(')') + ASource);
  // Handlers see the new entry before the oldest one goes.
  DoLog(ALevel, AMsg, AStatus, ASource);
  TrimLines();
  return 0;
}

int TLog::AddError(const QString& AMsg, int AErrorCode) {
  return AddLog(4, AMsg, AErrorCode, QString());
}

int TLog::AddWarning(const QString& AMsg, int AStatus) {
  return AddLog(5, AMsg, AStatus, QString());
}

int TLog::AddNotice(const QString& AMsg) {
  return AddLog(6, AMsg, 0, QString());
}

int TLog::AddInformation(const QString& AMsg) {
  return AddLog(7, AMsg, 0, QString());
}

int TLog::AddDebug(const QString& AMsg) {
  return AddLog(8, AMsg, 0, QString());
}

void TLog::DoLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) {
  if (FOnLog) FOnLog(this, ALevel, AMsg, AStatus, ASource);
  if (!FEnabledAttachedEvent) return;
  const std::lock_guard<std::recursive_mutex> lock(FEventsLock);
  // A copy, so that the walk stays valid even if a handler misbehaves and changes the list.
  const std::vector<TLogEvent> events = FAttachedEvents;
  for (const TLogEvent& event : events) event(this, ALevel, AMsg, AStatus, ASource);
}

void TLog::Clear() {
  FLines.Clear();
}

void TLog::AddEvent(const TLogEvent& AEvent) {
  const std::lock_guard<std::recursive_mutex> lock(FEventsLock);
  FAttachedEvents.push_back(AEvent);
}

void TLog::RemoveEvent(const TLogEvent& AEvent) {
  const std::lock_guard<std::recursive_mutex> lock(FEventsLock);
  const auto it = std::find(FAttachedEvents.begin(), FAttachedEvents.end(), AEvent);
  if (it != FAttachedEvents.end()) FAttachedEvents.erase(it);
}

int TLog::GetAttachedCount() const {
  const std::lock_guard<std::recursive_mutex> lock(FEventsLock);
  return static_cast<int>(FAttachedEvents.size());
}

void TLog::SetMaxLine(int AValue) {
  if (AValue == FMaxLine) return;
  FMaxLine = AValue;
  TrimLines();
}

void TLog::TrimLines() {
  while (FLines.Count() > 0 && FLines.Count() > FMaxLine) FLines.Delete(0);
}

// ---------------------------------------------------------------------------------------
// TLocalLog

TLocalLog::TLocalLog(const QString& ALogType, const QString& AFileName) : TLog(ALogType) {
  if (AFileName.isEmpty()) {
    QString name = RemoveExtension(ProgramFilePath());
    if (!ALogType.isEmpty()) name += QLatin1Char('_') + ALogType;
    FFileName = name + QLatin1String(".log");
  } else {
    FFileName = AFileName;
  }
  // A folder that cannot be made is not reported here: the first entry fails instead.
  const QString folder = QFileInfo(FFileName).absolutePath();
  if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
}

TLocalLog::~TLocalLog() = default;

int TLocalLog::AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) {
  if (!Accepts(ALevel)) return 0;
  const QString line = TimeStamp() + QLatin1Char(',') + QString::number(ALevel) + QLatin1Char(',') +
                       QuotedField(AMsg) + QLatin1Char(',') + QString::number(AStatus) +
                       QLatin1Char(',') + QuotedField(ASource) + QLatin1String("\r\n");
  const QByteArray bytes = EncodeCp932(line);
  QFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EInOutError(
        QStringLiteral("ログファイル %1 を開けません: %2").arg(FFileName, file.errorString()));
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  const QString error = file.errorString();
  file.close();
  if (!written)
    throw EInOutError(QStringLiteral("ログファイル %1 に書き込めません: %2").arg(FFileName, error));
  DoLog(ALevel, AMsg, AStatus, ASource);
  return 0;
}

void TLocalLog::Clear() {
  TLog::Clear();
  if (!QFileInfo::exists(FFileName)) return;
  QFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(
        QStringLiteral("ログファイル %1 を空にできません: %2").arg(FFileName, file.errorString()));
  file.close();
}

bool ReadLocalLogLine(const QString& ALine, TLocalLogLine& AEntry) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine.at(i);
    if (quoted) {
      if (c != QLatin1Char('"')) {
        field += c;
      } else if (i + 1 < ALine.size() && ALine.at(i + 1) == QLatin1Char('"')) {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == QLatin1Char(',')) {
      fields << field;
      field.clear();
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
      field += c;
    }
  }
  fields << field;
  if (fields.size() < 4) return false;
  TDateTime time = 0;
  if (!TryStrToDateTime(QString(fields[0]).replace(QLatin1Char('-'), QLatin1Char('/')), time))
    return false;
  AEntry.Time = time;
  AEntry.Level = fields[1].trimmed().toInt();
  AEntry.Message = fields[2];
  AEntry.Status = fields[3].trimmed().toInt();
  AEntry.Source = fields.value(4);
  return true;
}

}  // namespace pelok
