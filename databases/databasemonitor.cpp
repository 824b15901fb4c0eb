#include "databases/databasemonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "databases/connectionparams.h"
#include "lib/clock.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/textcompare.h"

namespace pelok {

TDatabaseMonitor* TDatabaseMonitor::CreateFromParams(const TConnectionParams& AParams) {
  // Only the flat file is offered as a trace target.
  if (AsciiUpper(AParams.MonitorBy) != QLatin1String("FLATFILE")) return nullptr;
  const QString& name = AParams.MonitorFileName;
  return new TDatabaseMonitor(name.isEmpty() ? ProgramFolder() + QStringLiteral("sqlmonitor.log")
                                             : QFileInfo(name).absoluteFilePath());
}

void TDatabaseMonitor::Trace(const QString& ASQL) const {
  if (!FTracing) return;
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  QFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const QString entry =
      FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), Now()) + QLatin1Char('\t') + ASQL;
  file.write(entry.toUtf8() + "\r\n");
}

}  // namespace pelok
