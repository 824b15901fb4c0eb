#pragma once
// The caller-ID adapter on a serial port (9600 baud, 7 data bits, even parity, one stop
// bit): it reports the telephone number of an incoming call and whether the call was
// answered, and takes the date and time for its clock.
//
// Frames come as STX + payload + ETX and are answered ACK or NAK. The port is read on a
// worker thread; the characters reach the main thread through the device's gate, so the
// frame handling and every event run on the main thread.

#include <QByteArray>
#include <QString>
#include <functional>

#include "devices/serialport.h"
#include "lib/datetime.h"
#include "lib/handover.h"

namespace pelok {

class TAloha {
 public:
  TAloha();
  // Closes the port.
  ~TAloha();
  TAloha(const TAloha&) = delete;
  TAloha& operator=(const TAloha&) = delete;

  // Whether the adapter may be activated; disabling closes the port but leaves Active.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  // Activating fires OnBeforeConnect, then tries to open the port RetryCount + 1 times with
  // a pause of 500 ms after each failure; a port that stays closed raises
  // EApplicationError "ポートをオープンできませんでした:" + Port. Blocks its caller meanwhile.
  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  // The port's name; an active adapter reopens on the new port. Until it is first set the
  // port "COM1" is used.
  const QString& Port() const { return FPort; }
  void SetPort(const QString& AValue);
  int RetryCount() const { return FRetryCount; }
  void SetRetryCount(int AValue) { FRetryCount = AValue; }
  // The open attempts of the last activation.
  int OpenAttempts() const { return FOpenAttempts; }

  // Each written only while the port is open.
  void Send(quint8 AByte);
  void Send(const QByteArray& AData);
  // Sets the adapter's clock to ATime (now when it is not positive).
  void SyncTime(TDateTime ATime);

  std::function<void()> OnBeforeConnect;
  std::function<void(const QString& ATelNo)> OnReceiveTel;
  std::function<void(bool AState)> OnResponse;
  std::function<void(bool AState)> OnHook;
  std::function<void()> OnStateChange;

 private:
  void OpenPort();
  void ClosePort();
  void ComPortRxChar(const QByteArray& AData);
  void ProcessReceived();
  void DoStateChange();

  bool FEnabled = true;
  bool FActive = false;
  QString FPort;
  // The name the port opens under ("COM1" until Port is set).
  QString FComName;
  int FRetryCount = 5;
  int FOpenAttempts = 0;
  QByteArray FReceivedStr;
  TSerialPort FCom;
  TMainThreadGate FGate;
  TDeviceThreads FThreads;
  bool FLineWarned = false;
};

}  // namespace pelok
