#pragma once
// What the screen of a failed start says when the company database could not be reached:
// which settings file and [Database] values were tried, why the link failed in the user's
// words, and what to check. Internet advice belongs only to a server that lies outside
// the salon's own network and did not answer.

#include <QString>

#include "databases/connectionparams.h"

namespace pelok {

struct TStartFailureFacts {
  QString SettingFile;  // the settings file read (absolute)
  bool SettingFileFound = true;
  QString MissingSettingFile;  // a settings file named on the command line that does not exist
  TConnectionParams Params;    // what was tried
  QString Reason;              // the reason as the database layer gave it
};

struct TStartFailure {
  QString Text;
  bool InternetAdvice = false;  // the internet advice and check apply
};

TStartFailure DescribeStartFailure(const TStartFailureFacts& AFacts);

// The kinds of a failed connection that the user acts on differently, told from the
// reason's text: the connection layer keeps the client library's text, not its number.
enum TConnectFailureKind : int {
  cfOther,
  cfNoAnswer,        // nothing answered at the address and port
  cfUnknownHost,     // the name did not resolve
  cfAccessDenied,    // wrong user or password
  cfHostNotAllowed,  // the user may not connect from this address
  cfNoDatabase,      // the database is missing, or the user has no right on it
  cfTls,             // no TLS link, or the server's certificate did not verify
};
TConnectFailureKind ConnectFailureKind(const QString& AReason);

// Whether the server is this computer or lies in a private network: a loopback, private
// (10/8, 172.16/12, 192.168/16), link-local or unique-local address, or a name without a
// dot ("localhost", a computer's name on the salon's network).
bool IsLocalNetworkServer(const QString& AServer);

}  // namespace pelok
