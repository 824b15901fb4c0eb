/*
 * Loads the card device library with dlopen and hands out its entry points as one table, which is
 * filled completely or left at its defaults. The first call of NatecLibrary creates the single
 * TNatecLibrary from the current path; later calls return the same table. The path can therefore
 * be changed only before that first call. One mutex guards both the path and the library object.
 */
#include "devices/natecbinding.h"

#include <dlfcn.h>

#include <mutex>

namespace pelok {

namespace {

// Casts the symbol's address to the type of the field it fills, so a field declared with the wrong
// signature would still compile.
template <class F>
bool Resolve(void* AHandle, const char* AName, F& AEntry) {
  AEntry = reinterpret_cast<F>(dlsym(AHandle, AName));
  return AEntry != nullptr;
}

std::mutex GLibraryMutex;
QString GLibraryPath = QStringLiteral("libposcrw.so");
std::unique_ptr<TNatecLibrary> GLibrary;

}  // namespace

TNatecLibrary::TNatecLibrary(const QString& APath) : FPath(APath) {
  // Clears an error left by earlier dl calls, so that the text read below belongs to this load.
  dlerror();
  FHandle = dlopen(APath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* error = dlerror();
    FLoadError = error ? QString::fromLocal8Bit(error) : QStringLiteral("dlopen failed");
    return;
  }
  TNatecBinding b;
  // The && chain stops at the first name not found, so dlerror below still describes that one.
  const bool all = Resolve(FHandle, "CRWOpenDevice", b.OpenDevice) &&
                   Resolve(FHandle, "CRWCloseDevice", b.CloseDevice) &&
                   Resolve(FHandle, "CRWGetCommDCBState", b.GetCommDCBState) &&
                   Resolve(FHandle, "CRWSetCommDCBState", b.SetCommDCBState) &&
                   Resolve(FHandle, "CRWResultFunction", b.ResultFunction) &&
                   Resolve(FHandle, "CRWInitial", b.Initial) &&
                   Resolve(FHandle, "CRWReadVersion", b.ReadVersion) &&
                   Resolve(FHandle, "CRWGetMSData", b.GetMSData) &&
                   Resolve(FHandle, "CRWSetMSData", b.SetMSData) &&
                   Resolve(FHandle, "CRWWriteMSData", b.WriteMSData) &&
                   Resolve(FHandle, "CRWCloseFunction", b.CloseFunction) &&
                   Resolve(FHandle, "CRWWaitForCard", b.WaitForCard) &&
                   Resolve(FHandle, "CRWCardCancel", b.CardCancel) &&
                   Resolve(FHandle, "CRWCardOut", b.CardOut) &&
                   Resolve(FHandle, "CRWErasePrint", b.ErasePrint) &&
                   Resolve(FHandle, "CRWPrintBufferClear", b.PrintBufferClear) &&
                   Resolve(FHandle, "CRWPrintData", b.PrintData) &&
                   Resolve(FHandle, "CRWPrint", b.Print) &&
                   Resolve(FHandle, "CRWGetPrintMode", b.GetPrintMode) &&
                   Resolve(FHandle, "CRWSetPrintMode", b.SetPrintMode) &&
                   Resolve(FHandle, "CRWDLLVersion", b.DLLVersion);
  if (all) {
    b.Loaded = true;
    // The table is filled in a local first; a partial one never reaches FBinding, whose Loaded
    // stays false.
    FBinding = b;
    return;
  }
  // A library without every entry point is not the reader-writer's: nothing of it is used.
  const char* error = dlerror();
  FLoadError = error ? QString::fromLocal8Bit(error) : QStringLiteral("entry point missing");
  dlclose(FHandle);
  // Null keeps the destructor from closing the handle a second time.
  FHandle = nullptr;
}

TNatecLibrary::~TNatecLibrary() {
  if (FHandle) dlclose(FHandle);
}

const TNatecBinding& NatecLibrary() {
  std::lock_guard<std::mutex> lock(GLibraryMutex);
  // A failed load is kept too: the object exists with an unloaded binding, so later calls do not
  // try again.
  if (!GLibrary) GLibrary = std::make_unique<TNatecLibrary>(GLibraryPath);
  return GLibrary->Binding();
}

QString NatecLibraryPath() {
  std::lock_guard<std::mutex> lock(GLibraryMutex);
  return GLibraryPath;
}

bool SetNatecLibraryPath(const QString& APath) {
  std::lock_guard<std::mutex> lock(GLibraryMutex);
  // Holds after a failed load as well, since the object exists by then.
  if (GLibrary) return false;
  GLibraryPath = APath;
  return true;
}

}  // namespace pelok
