#pragma once
// The NATEC rewritable-card reader-writer (magnetic stripe and a thermal rewritable print
// surface), driven through the maker's device library (devices/natecbinding.h).
//
// Every device failure raises pelok::Exception with the library's code and the program's
// text for it. The operations run on the main thread and block it until the library
// reports their end. Two worker threads exist: the wait for a card ("NatecCardReader.
// Waiting") and the eject check ("CardReader.EjectCheck"); both hand every state change
// and new wait to the main thread. Close and destruction stop and join them first, so a
// closed or destroyed reader gets no further library call from them.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

#include "devices/cardreader.h"
#include "devices/natecbinding.h"
#include "lib/handover.h"

namespace pelok {

enum TNatecErrorCategory : int {
  necOK,
  necCommand,
  necCommunication,
  necCard,
  necMS,
  necDisplay,
  necDevice,
  necUnknown
};

struct TNatecError {
  TNatecErrorCategory Category = necUnknown;
  uint32_t Code = 0;
  QString Msg;
  QString Description;
};

// The print settings read from the device (the twelve unsigned values) and what Print
// computes (the last three).
struct TNatecPrintMode {
  uint32_t Kanji = 0;
  uint32_t FontType = 0;
  uint32_t SSpace = 0;  // character spacings of the line-length rule
  uint32_t WSpace = 0;
  uint32_t Space = 0;
  uint32_t PrintPower = 0;
  uint32_t ErasePower = 0;
  uint32_t PrintComp = 0;
  uint32_t PosComp = 0;
  uint32_t PosS = 0;
  uint32_t PosE = 0;
  uint32_t HeadWidth = 0;
  int32_t PrintStyle = 0;
  int32_t LineSize = 0;
  int32_t LineInterval = 0;
};

class TNatecCardReader : public TCardReader {
 public:
  // On the program's library (NatecLibrary()).
  TNatecCardReader();
  // On another binding; it must outlive the reader.
  explicit TNatecCardReader(const TNatecBinding& ALibrary);
  // Closes the device; a failure on the way is logged, never raised.
  ~TNatecCardReader() override;

  QString ClassName() const override { return QStringLiteral("TNatecCardReader"); }

  // A non-empty APort becomes the port; otherwise the port is Settings' "Port". Then
  // Initialize.
  void Open(const QString& APort) override;
  // Cancels a wait or ejects an inserted card, then closes the device; the device is
  // closed also when that fails, and the failure is raised afterwards.
  void Close() override;
  void Initialize() override;
  void Read() override;
  void Write() override;
  void Print() override;
  void BeginWait() override;
  void CancelWait() override;
  void Eject() override;
  void Clear() override;
  void Erase() override;

  // The card-out call and its wait, without the result check and the state change.
  void EjectOnce();
  // Pushes the card out again and again on a worker thread until the device reports an
  // error (the card was taken), then waits for the next card (BeginWait on the main
  // thread).
  void StartEjectCheck();

  TNatecPrintMode GetPrintMode();
  void SetPrintMode(const TNatecPrintMode& AMode);
  const TNatecPrintMode& PrintMode() const { return FPrintMode; }
  // The entry of ACode in the result-code table; "不明なエラー" (code 99) for others.
  TNatecError GetError(uint32_t ACode) const;

  // Half-width characters per line for a character size in dots.
  int GetLineChars(int ASize) const;
  // One print line (ANSI bytes) as sent to the device, and its height in dots.
  QByteArray FormatPrintLine(const QByteArray& ALine, int& AHeight) const;

  uint32_t DeviceHandle() const { return FDeviceHandle; }

 private:
  void InitErrors();
  void ReadVersion();
  // The return value is cleared before every start.
  uint32_t* Ret() {
    FReturnValue = 0;
    return &FReturnValue;
  }
  // Polls the library until the operation of the current function handle has ended;
  // false when AControl's thread was stopped first.
  bool WaitResult(const TDeviceThread::TControl* AControl = nullptr);
  void EjectCall(const TDeviceThread::TControl* AControl);
  [[noreturn]] void Fail(const QString& APrefix, int32_t ACode) const;
  [[noreturn]] void FailResult(const QString& APrefix) const;
  void StopThreads();

  const TNatecBinding& FLib;
  std::map<uint32_t, TNatecError> FErrors;
  TNatecPrintMode FPrintMode;
  // Library calls of the main thread and the workers take turns: each holds the lock for
  // one whole operation (the waiting thread for one poll).
  std::recursive_mutex FCallMutex;
  uint32_t FDeviceHandle = 0;
  uint32_t FFunctionHandle = 0;
  uint32_t FReturnValue = 0;
  uint32_t FWinValue = 0;
  TMainThreadGate FGate;
  TDeviceThreads FThreads;
};

// Registers "NATEC" with the card reader registry. The program calls it once at start-up
// (a static registration could be dropped by the linker with the unit).
void RegisterNatecCardReader();

}  // namespace pelok
