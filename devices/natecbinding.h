#pragma once
// The reader-writer's device library, bound at run time.
//
// The maker's library exports one function per device operation. An operation is started
// by one call that returns 0 when the library accepted it and fills the caller's return
// value and function handle; ResultFunction is polled until it returns 0, and then the
// return value holds the operation's result code (0 success). The binding is a table of
// the entry points; its Linux form loads a shared object with the entry points under
// their plain names (on Windows the same table would come from the DLL's decorated names).

#include <QString>
#include <cstdint>
#include <memory>

namespace pelok {

// The serial control block the library reads and writes for a serial port: the fields
// the driver sets (Windows' DCB values: parity 0 none, 1 odd, 2 even; stop bits 0 one,
// 1 one and a half, 2 two) and the library's own flags, kept as they are.
struct TNatecCommState {
  uint32_t BaudRate;
  uint32_t ByteSize;
  uint32_t Parity;
  uint32_t StopBits;
  uint32_t Flags;
};

extern "C" {
using TCrwOpenDevice = uint32_t (*)(const char* APort);
using TCrwCloseDevice = int32_t (*)(uint32_t ADevice);
using TCrwCommState = int32_t (*)(uint32_t ADevice, TNatecCommState* AState);
using TCrwResultFunction = int32_t (*)(uint32_t ADevice, uint32_t AFunction, uint32_t* AWinValue);
using TCrwInitial = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                int32_t AMode);
using TCrwReadVersion = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                    char* AName, char* AVersion);
using TCrwGetMSData = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                  uint32_t* ATrack, uint32_t** ALength, char* ABuffer);
using TCrwSetMSData = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                  uint32_t ATrack, uint32_t ALength, const char* AText);
using TCrwResultCall = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                   uint32_t* AResult);
using TCrwCloseFunction = int32_t (*)(uint32_t ADevice, uint32_t AFunction);
using TCrwCall = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction);
using TCrwCardOut = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                int32_t AMode);
using TCrwPrintData = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                  int32_t AX, int32_t AY, int32_t AStyle, const char* ALine);
// The print mode's values in their order (Kanji, FontType, SSpace, WSpace, Space,
// PrintPower, ErasePower, PrintComp, PosComp, PosS, PosE, HeadWidth); setting passes the
// first eleven.
using TCrwGetPrintMode = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                     uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*,
                                     uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*,
                                     uint32_t*, uint32_t*);
using TCrwSetPrintMode = int32_t (*)(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                                     uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*,
                                     uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*,
                                     uint32_t*);
using TCrwDLLVersion = int32_t (*)();
}

// The entry points of a loaded library. Loaded is false when the library or any entry
// point the driver calls is missing; then no entry point is set.
struct TNatecBinding {
  bool Loaded = false;
  TCrwOpenDevice OpenDevice = nullptr;
  TCrwCloseDevice CloseDevice = nullptr;
  TCrwCommState GetCommDCBState = nullptr;
  TCrwCommState SetCommDCBState = nullptr;
  TCrwResultFunction ResultFunction = nullptr;
  TCrwInitial Initial = nullptr;
  TCrwReadVersion ReadVersion = nullptr;
  TCrwGetMSData GetMSData = nullptr;
  TCrwSetMSData SetMSData = nullptr;
  TCrwResultCall WriteMSData = nullptr;
  TCrwCloseFunction CloseFunction = nullptr;
  TCrwCall WaitForCard = nullptr;
  TCrwCall CardCancel = nullptr;
  TCrwCardOut CardOut = nullptr;
  TCrwCall ErasePrint = nullptr;
  TCrwCall PrintBufferClear = nullptr;
  TCrwPrintData PrintData = nullptr;
  TCrwResultCall Print = nullptr;
  TCrwGetPrintMode GetPrintMode = nullptr;
  TCrwSetPrintMode SetPrintMode = nullptr;
  TCrwDLLVersion DLLVersion = nullptr;
};

// The Linux binding: a shared object loaded with dlopen, resolved by the plain names
// (CRWOpenDevice, ...). A library that cannot be loaded leaves the binding unloaded.
class TNatecLibrary {
 public:
  explicit TNatecLibrary(const QString& APath);
  ~TNatecLibrary();
  TNatecLibrary(const TNatecLibrary&) = delete;
  TNatecLibrary& operator=(const TNatecLibrary&) = delete;

  const TNatecBinding& Binding() const { return FBinding; }
  const QString& Path() const { return FPath; }
  // Why the library is not loaded (dlerror's text); empty when it is.
  const QString& LoadError() const { return FLoadError; }

 private:
  TNatecBinding FBinding;
  QString FPath;
  QString FLoadError;
  void* FHandle = nullptr;
};

// The program's binding, loaded once at the first call from NatecLibraryPath().
const TNatecBinding& NatecLibrary();
// "libposcrw.so" (found on the loader's path) unless set; setting it after the library
// was loaded changes nothing and returns false.
QString NatecLibraryPath();
bool SetNatecLibraryPath(const QString& APath);

}  // namespace pelok
