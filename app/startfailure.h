#pragma once
// What the screen of a failed start says when the company database could not be reached:
// which settings file and [Database] values were tried, why the link failed in the user's
// words, and what to check. Internet advice belongs only to a server that lies outside
// the salon's own network and did not answer.

#include <QByteArray>
#include <QList>
#include <QString>

#include "databases/connectionparams.h"

namespace pelok {

// A subnet of this computer: its address's bytes (4 or 16) and the prefix length.
struct TSubnet {
  QByteArray Address;
  int Prefix = 0;
};
// "192.168.1.20/24", "fd12::5/64"; an empty Address when the text is none.
TSubnet ParseSubnet(const QString& AText);
// The subnets of this computer's own addresses, loopback ones left out.
QList<TSubnet> OwnSubnets();

struct TStartFailureFacts {
  QString SettingFile;  // the settings file read (absolute)
  bool SettingFileFound = true;
  QString MissingSettingFile;  // a settings file named on the command line that does not exist
  TConnectionParams Params;    // what was tried
  QString Reason;              // the reason as the database layer gave it
  QList<TSubnet> OwnSubnets;   // this computer's subnets (OwnSubnets)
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
  cfSilent,          // something accepted the connection there and never greeted
  cfUnknownHost,     // the name did not resolve
  cfAccessDenied,    // wrong user or password
  cfHostNotAllowed,  // the user may not connect from this address
  cfNoDatabase,      // the database is missing, or the user has no right on it
  cfTls,             // no TLS link, or the server's certificate did not verify
};
TConnectFailureKind ConnectFailureKind(const QString& AReason);

// Whether the server is this computer or lies on the salon's network: a loopback or
// link-local address, one inside a subnet of this computer (whatever its range: the salon's
// network is the one the PCs share, as the first PC's server trusts the subnet of the
// address it offers), or a name without a dot ("localhost", a computer's name on the
// salon's network).
bool IsLocalNetworkServer(const QString& AServer, const QList<TSubnet>& AOwnSubnets);

}  // namespace pelok
