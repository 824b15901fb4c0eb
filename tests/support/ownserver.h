#pragma once
// A MariaDB server of a test's own, started by scripts/db in a folder of the test's: one
// that the test may kill (SIGKILL) and start again on the same port, and whose global
// settings it may change as root (through the server's private socket). Its user "pelok"
// may do anything in the databases pelok_%. The data die with the folder.

#include <QString>
#include <QStringList>

#include "databases/connectionparams.h"

namespace pelok::test {

class TOwnServer {
 public:
  // AScript: the path of scripts/db; AFolder: the state folder (made when missing).
  TOwnServer(const QString& AScript, const QString& AFolder);
  // Stops the server and removes its data.
  ~TOwnServer();
  TOwnServer(const TOwnServer&) = delete;
  TOwnServer& operator=(const TOwnServer&) = delete;

  // Starts the server (again, on the port of the last start); false when it did not come up.
  bool Start();
  // Ends the server at once, as a crash would, and waits until it is gone.
  void Kill();
  // Runs ASQL as root; false (with the client's output in AOutput) when it failed.
  bool Root(const QString& ASQL, QString* AOutput = nullptr) const;

  int Port() const { return FPort; }
  // Parameters for ADatabase as the user pelok.
  TConnectionParams Params(const QString& ADatabase) const;
  // The same as name=value lines, for a settings section.
  QStringList ParamLines(const QString& ADatabase) const;

 private:
  QString State(const QString& AName) const;

  QString FScript;
  QString FFolder;
  int FPort = 0;
};

}  // namespace pelok::test
