#pragma once
// The connection parameters, read once from the name=value lines of the settings (the
// account, the local settings file's "Database" section) and handed on as one value.
// The key texts of those lines live only in connectionparams.cpp.

#include <QString>

#include "lib/stringlist.h"

namespace pelok {

struct TConnectionParams {
  QString DriverID;
  QString Server;
  unsigned Port = 0;  // 0: the client library's default
  QString UserName;
  QString Password;  // never logged, traced or shown
  QString Database;
  // Always utf8mb4 on the wire whatever is configured: MySQL's "utf8" loses 4-byte characters.
  QString CharacterSet;
  // The statement trace: "FLATFILE" writes MonitorFileName (empty: beside the program).
  QString MonitorBy;
  QString MonitorFileName;
  // A second database time-card data can be imported from; empty when none.
  QString SourceDatabase;

  // The values of AList; a missing or empty one takes its default (DatabaseParamDefault).
  static TConnectionParams FromList(const TStringList& AList);
  bool operator==(const TConnectionParams&) const = default;
};

// The defaults of the connection parameters, as the local settings file's "Database"
// section gives them when it names none: DriverID, Server, Port, CharacterSet, Database,
// User_Name, Password. The sign-in values are settings, not code.
QString DatabaseParamDefault(const QString& AName);
void SetDatabaseParamDefault(const QString& AName, const QString& AValue);

}  // namespace pelok
