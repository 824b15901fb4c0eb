/*
 * Opens a cash drawer by sending a command over a serial port opened for that one call. Failures
 * of opening or writing end as false with a message, and OpenCashDrawer wraps the whole sequence
 * for callers without a drawer object.
 */
#include "devices/cashdrawer.h"

#include "devices/serialport.h"
#include "lib/errors.h"

namespace pelok {

namespace {

const QChar BEL(7);

}  // namespace

TCashDrawer::TCashDrawer() : FPort(QStringLiteral("COM3")), FCommand(BEL) {}

bool TCashDrawer::Execute() {
  try {
    // 9600 baud, 8 data bits, no parity, one stop bit.
    TSerialPort port;
    switch (port.Open(FPort, TSerialLine{}, false)) {
      case TSerialPort::orNotOpened:
        FMessage = QStringLiteral("ポートをオープンできませんでした : %1").arg(FPort);
        return false;
      case TSerialPort::orNotSerial:
        FMessage = QStringLiteral("%1 は使用できません").arg(FPort);
        return false;
      case TSerialPort::orOpened:
        break;
    }

    // The fallback applies only to what is sent: FCommand stays empty, and Command() still returns
    // it so.
    const QString command = FCommand.isEmpty() ? QString(BEL) : FCommand;
    if (!port.Write(command.toLatin1())) {
      FMessage = QStringLiteral("%1 に書き込みできませんでした").arg(FPort);
      return false;
    }
    FMessage = QStringLiteral("%1 にコマンド %2 を送信しました").arg(FPort, command);
    return true;
  } catch (const Exception& e) {
    // A raised Exception becomes a message and false, like the failures above.
    FMessage = QStringLiteral("%1 : %2").arg(QStringLiteral("Exception"), e.Message());
    return false;
  }
}

bool OpenCashDrawer(const QString& APort, const QString& ACommand, QString& AMessage) {
  AMessage.clear();
  TCashDrawer drawer;
  drawer.SetPort(APort);
  drawer.SetCommand(ACommand);
  const bool result = drawer.Execute();
  // Execute leaves a message on success too, so it is copied only on failure to keep AMessage
  // empty otherwise.
  if (!result) AMessage = drawer.Message();
  return result;
}

}  // namespace pelok
