#pragma once
// The device-independent layer of the member card reader-writers: the abstract reader
// with its states, capabilities and settings, and the process-wide registry that creates
// the configured reader type by name.

#include <QString>
#include <functional>
#include <memory>

#include "lib/object.h"
#include "lib/stringlist.h"

namespace pelok {

enum TCardReaderState : int {
  crsNotActive,     // closed
  crsActive,        // open, idle
  crsWaitForCard,   // waiting for a card to be inserted
  crsCancelWait,    // the wait is being cancelled
  crsCardInserted,  // a card has arrived in the slot
  crsCardOnSlot,    // the card has been pushed out and sits in the slot mouth
  crsProcessing     // printing
};

enum TCardReaderCap : int {
  crcLotation,
  crcFontType,
  crcFontSize,
  crcGaiji,
  crcImage,
  crcCreaning
};
// A set of TCardReaderCap: bit n for the capability of ordinal n.
using TCardReaderCaps = unsigned;
constexpr TCardReaderCaps CardReaderCap(TCardReaderCap ACap) {
  return 1u << ACap;
}

class TCardReader;
using TCardReaderStateChangeEvent =
    std::function<void(TCardReader* Sender, TCardReaderState NewState)>;

class TCardReader : public TObject {
 public:
  TCardReader();
  ~TCardReader() override;

  // Called after every state change, on the thread that changed it (the main thread).
  TCardReaderStateChangeEvent OnStateChange;

  TCardReaderState State() const { return FState; }
  // Notifies through DoStateChange unless AState is the current state.
  void SetState(TCardReaderState AState);
  TCardReaderState PreState() const { return FPreState; }
  const QString& Port() const { return FPort; }
  // An active reader is closed and opened again on the new port (taken from Settings).
  void SetPort(const QString& APort);
  const QString& DeviceVersion() const { return FDeviceVersion; }
  const QString& DeviceName() const { return FDeviceName; }
  // The version of the vendor library, "UNLOAD" when it is not loaded.
  const QString& LibraryVersion() const { return FLibraryVersion; }
  const QString& Data() const { return FData; }
  void SetData(const QString& AData) { FData = AData; }
  TStringList& PrintLines() { return FPrintLines; }
  // The reader's name=value settings (Port, PrintPosX, PrintPosY, PrintStyle, LineInterval).
  TStringList& Settings() { return FSettings; }
  TCardReaderCaps CardReaderCaps() const { return FCardReaderCaps; }
  bool Active() const { return FState != crsNotActive; }

  virtual void DoStateChange();
  // The device operations; the ones a reader does not implement raise EAbstractError.
  virtual void Open(const QString& APort);
  virtual void Close();
  virtual void Initialize();
  // Reads the stripe into Data.
  virtual void Read();
  // Writes Data to the stripe.
  virtual void Write();
  // Prints PrintLines onto the card.
  virtual void Print();
  virtual void BeginWait();
  virtual void CancelWait();
  virtual void Eject();
  virtual void Cleaning();
  // Clears the stripe.
  virtual void Clear();
  // Erases the printed surface.
  virtual void Erase();
  // Clear, then Erase.
  virtual void Format();
  // DeviceName, CR LF, DeviceVersion.
  virtual QString DeviceInfo();

 protected:
  [[noreturn]] void AbstractCall(const char* AOperation) const;

  TCardReaderState FState = crsNotActive;
  TCardReaderState FPreState = crsNotActive;
  QString FPort;
  QString FDeviceVersion;
  QString FDeviceName;
  QString FLibraryVersion;
  QString FData;
  TStringList FPrintLines;
  TStringList FSettings;
  TCardReaderCaps FCardReaderCaps = 0;
};

// Makes a new reader of one registered type; the caller owns it.
using TCardReaderClass = std::unique_ptr<TCardReader> (*)();
template <class T>
std::unique_ptr<TCardReader> NewCardReader() {
  return std::make_unique<T>();
}

// The maker shown with the device name ("maker:name Ver version"); empty until a concrete
// reader is created.
QString CardReaderMakerName();
void SetCardReaderMakerName(const QString& AName);
// What the device menus show of AReader: "maker:name Ver version".
QString CardReaderDeviceCaption(const TCardReader& AReader);

// AName upper-cased is added to the registry or replaces the class registered under it.
void RegisterCardReader(const QString& AName, TCardReaderClass AClass);
// A new reader of the type registered as AName (any case); an unregistered name raises
// "未登録のカードリーダです:" followed by AName.
std::unique_ptr<TCardReader> CreateCardReader(const QString& AName);
// Appends the registered names (upper case, in registration order) to AList; returns how
// many it added, 0 for no list.
int GetCardReaderNames(TStringList* AList);

}  // namespace pelok
