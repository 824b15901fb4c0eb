#pragma once
// The till's cash drawer: it opens when a command arrives on its serial port. One Execute
// opens the port exclusively, sets 9600 baud 8N1 without flow control, writes the command
// and closes the port; the outcome is a success flag and a Japanese message, never an
// exception.

#include <QString>

#include "lib/object.h"

namespace pelok {

class TCashDrawer : public TObject {
 public:
  TCashDrawer();

  QString ClassName() const override { return QStringLiteral("TCashDrawer"); }

  // The serial port's device; a name without "/" is looked up in /dev. "COM3" after
  // creation.
  const QString& Port() const { return FPort; }
  void SetPort(const QString& APort) { FPort = APort; }
  // The characters to send, one byte each (Latin-1; others become "?"). BEL after
  // creation; an empty command sends BEL too, since callers pass an empty text when the
  // settings hold none.
  const QString& Command() const { return FCommand; }
  void SetCommand(const QString& ACommand) { FCommand = ACommand; }
  // The result of the last Execute; empty after creation.
  const QString& Message() const { return FMessage; }

  bool Execute();

 private:
  QString FPort;
  QString FCommand;
  QString FMessage;
};

// Sends ACommand to APort; AMessage is empty on success and holds the drawer's message on
// failure.
bool OpenCashDrawer(const QString& APort, const QString& ACommand, QString& AMessage);

}  // namespace pelok
