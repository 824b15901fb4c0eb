#pragma once
// What the loaders of the libraries the program does not link share (GMime in
// gmimeloader.cpp, libcurl in curlloader.cpp, libzip, libzint, libqrencode and pcsc-lite
// beside their one user): each defines the library's functions the program calls, as
// forwarders to a table of the library's symbols that its first call fills once for the
// process. None of them is needed before the main window is painted, so none is mapped then.

#include <dlfcn.h>

#include <QString>
#include <mutex>

#include "lib/errors.h"

namespace pelok {

// ALibrary opened with every symbol bound now, for the rest of the process, as a linked
// library would stay; nullptr with the loader's message in AError.
inline void* OpenLibrary(const char* ALibrary, QString& AError) {
  void* library = dlopen(ALibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) AError = QString::fromLocal8Bit(dlerror());
  return library;
}

// AFunction becomes the symbol AName of ALibrary; a missing one is named in AError (the
// first one only).
template <class TFunction>
void ResolveFunction(void* ALibrary, const char* AName, TFunction& AFunction, QString& AError) {
  AFunction = reinterpret_cast<TFunction>(dlsym(ALibrary, AName));
  if (!AFunction && AError.isEmpty()) AError = QString::fromLatin1(AName);
}

// The table ALoad makes (a struct of function pointers with an Error text), made at the first
// call for the whole process.
template <class TApi>
const TApi& LoadedOnce(TApi (*ALoad)()) {
  static std::once_flag once;
  static TApi api;
  std::call_once(once, [ALoad] { api = ALoad(); });
  return api;
}

// AApi when the library loaded; otherwise EApplicationError: what needs the library (APurpose),
// its name and why it could not be used.
template <class TApi>
const TApi& UsableApi(const TApi& AApi, const char* ALibrary, const QString& APurpose) {
  if (!AApi.Error.isEmpty())
    throw EApplicationError(QStringLiteral("%1に必要なライブラリ %2 を使えません: %3")
                                .arg(APurpose, QString::fromLatin1(ALibrary), AApi.Error));
  return AApi;
}

}  // namespace pelok

// The whole loader of a library whose functions all have fixed parameters: AFunctions is an
// X-macro list of them (X(result, name, (parameters), (argument names))), ALibrary the
// library's ABI name and APurpose what the program needs it for (the message of a failed
// load). Used at file scope, after the library's header was included with hidden
// visibility, so that the library itself never binds to the program's forwarders.
#define PELOK_LIBRARY_POINTER(AResult, AName, AParams, AArgs) AResult(*AName) AParams = nullptr;
#define PELOK_LIBRARY_RESOLVE(AResult, AName, AParams, AArgs) \
  pelok::ResolveFunction(library, #AName, api.AName, api.Error);
#define PELOK_LIBRARY_FORWARD(AResult, AName, AParams, AArgs) \
  AResult AName AParams {                                     \
    return LoadedApi().AName AArgs;                           \
  }
#define PELOK_LOADED_LIBRARY(AFunctions, ALibrary, APurpose)                                  \
  namespace {                                                                                 \
  struct TLoadedApi {                                                                         \
    AFunctions(PELOK_LIBRARY_POINTER) QString Error;                                          \
  };                                                                                          \
  TLoadedApi LoadApi() {                                                                      \
    TLoadedApi api;                                                                           \
    void* library = pelok::OpenLibrary(ALibrary, api.Error);                                  \
    if (library) {                                                                            \
      AFunctions(PELOK_LIBRARY_RESOLVE)                                                       \
    }                                                                                         \
    return api;                                                                               \
  }                                                                                           \
  const TLoadedApi& LoadedApi() {                                                             \
    return pelok::UsableApi(pelok::LoadedOnce(&LoadApi), ALibrary, QStringLiteral(APurpose)); \
  }                                                                                           \
  }                                                                                           \
  extern "C" {                                                                                \
  AFunctions(PELOK_LIBRARY_FORWARD)                                                           \
  }
