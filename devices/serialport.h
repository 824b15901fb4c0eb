#pragma once
// A serial port over POSIX termios, as the devices use it: opened exclusively (a lock,
// which root cannot pass by either, and the terminal's own exclusive mode), without
// becoming the controlling terminal, and set raw at the line settings given. A port name
// without "/" is looked up in /dev, so "COM1" is /dev/COM1.

#include <QByteArray>
#include <QString>

namespace pelok {

struct TSerialLine {
  int DataBits = 8;  // 5 to 8
  bool EvenParity = false;
  // 9600 baud and one stop bit are the only settings the devices use.
};

// The device path of a port name.
QString SerialDevicePath(const QString& APort);

class TSerialPort {
 public:
  enum TOpenResult { orOpened, orNotOpened, orNotSerial };

  TSerialPort() = default;
  ~TSerialPort() { Close(); }
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens APort for writing (AForReading: also for reading), 9600 baud with ALine, no flow
  // control, no line processing; reads and writes block. orNotOpened when the device is
  // missing or held by another program, orNotSerial when it is no terminal; the port then
  // stays closed.
  TOpenResult Open(const QString& APort, const TSerialLine& ALine, bool AForReading);
  void Close();
  bool IsOpen() const { return FFD >= 0; }
  int Handle() const { return FFD; }
  // Whether the terminal took the line settings as asked (read back after setting them; a
  // pseudo-terminal keeps 8 data bits without parity).
  bool LineApplied() const { return FLineApplied; }
  // Writes every byte; false when the port is closed or a write failed.
  bool Write(const QByteArray& AData);

 private:
  int FFD = -1;
  bool FLineApplied = false;
};

}  // namespace pelok
