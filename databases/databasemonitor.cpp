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
  // A bare or relative name is taken from the user's data folder, not the current folder
  // (the program's, which is read-only once installed).
  const QString& name = AParams.MonitorFileName;
  return new TDatabaseMonitor(ExpandSettingPath(
      name.isEmpty() ? QStringLiteral("sqlmonitor.log") : name, UserDataFolder()));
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
