#pragma once
// What the loaders of the libraries the program does not link share (GMime in
// gmimeloader.cpp, libcurl in curlloader.cpp): each defines the library's functions the
// program calls, as forwarders to a table of the library's symbols that its first call
// fills once for the process.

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
