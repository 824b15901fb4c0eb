#pragma once
// The statement trace of a database object: when tracing is on, every statement sent
// on the object's connection is appended to a flat text file with its time. Made from
// the connection parameter MonitorBy ("FLATFILE"); off until the object switches it on.

#include <QString>

namespace pelok {

struct TConnectionParams;

class TDatabaseMonitor {
 public:
  explicit TDatabaseMonitor(const QString& AFileName) : FFileName(AFileName) {}

  // A monitor for MonitorBy=FLATFILE (file MonitorFileName, a relative one taken from the
  // user's data folder, else sqlmonitor.log there); nullptr for anything else.
  static TDatabaseMonitor* CreateFromParams(const TConnectionParams& AParams);

  const QString& FileName() const { return FFileName; }
  bool Tracing() const { return FTracing; }
  void SetTracing(bool AValue) { FTracing = AValue; }

  // Appends "yyyy-MM-dd hh:nn:ss.zzz" and the statement as one entry (UTF-8); a file that
  // cannot be written loses the entry without disturbing the statement.
  void Trace(const QString& ASQL) const;

 private:
  QString FFileName;
  bool FTracing = false;
};

}  // namespace pelok
