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
  // The port as the settings wrote it when it is no port number (1 to 65535): Port is 0
  // then, and no connection is tried. Empty when the port is good.
  QString BadPort;
  QString UserName;
  QString Password;  // never logged, traced or shown
  QString Database;
  // Always utf8mb4 on the wire whatever is configured: MySQL's "utf8" loses 4-byte characters.
  QString CharacterSet;
  // The statement trace: "FLATFILE" writes MonitorFileName (empty: sqlmonitor.log in the
  // user's data folder).
  QString MonitorBy;
  QString MonitorFileName;
  // A second database time-card data can be imported from; empty when none.
  QString SourceDatabase;
  // TLS to the server: with a CA file the server's certificate must be signed by it and
  // name the server; RequireTLS refuses a server that offers no TLS (the certificate is
  // then checked against the CA file, or the system's CAs without one). Neither is set for
  // the private server on the loopback.
  QString TLSCAFile;
  bool RequireTLS = false;

  // The values of AList; a missing or empty one takes its default (DatabaseParamDefault).
  static TConnectionParams FromList(const TStringList& AList);
  bool operator==(const TConnectionParams&) const = default;
  // "127.0.0.1:3306": the server as messages name it.
  QString Address() const;
};

// The port number a settings text gives (blanks around it allowed), or 0 when it is none:
// only whole numbers from 1 to 65535 are ports.
unsigned ParsePort(const QString& AText);
// Why AParams cannot be used to connect (a bad port, named as written); empty when they can.
QString ConnectionParamsProblem(const TConnectionParams& AParams);

// The defaults of the connection parameters, as the local settings file's "Database"
// section gives them when it names none: DriverID, Server, Port, CharacterSet, Database,
// User_Name, Password. The sign-in values are settings, not code.
QString DatabaseParamDefault(const QString& AName);
void SetDatabaseParamDefault(const QString& AName, const QString& AValue);

}  // namespace pelok
