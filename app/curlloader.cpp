#include "app/curlloader.h"

#include <cstdarg>

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that no other library of the
// process binds to them instead of libcurl's. The checking macros of the header would
// rename the variadic functions defined here.
#define CURL_DISABLE_TYPECHECK
#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop

namespace {

// The library's ABI name.
constexpr const char* CurlLibraryName = "libcurl.so.4";

// Every fixed-parameter function the program calls: its result, name, parameters and their
// names. The two variadic ones (setopt, getinfo) are forwarded by hand below.
#define PELOK_CURL_FUNCTIONS(X)                                                          \
  X(void, curl_easy_cleanup, (CURL * curl), (curl))                                      \
  X(CURL*, curl_easy_init, (void), ())                                                   \
  X(CURLcode, curl_easy_perform, (CURL * curl), (curl))                                  \
  X(const char*, curl_easy_strerror, (CURLcode code), (code))                            \
  X(CURLcode, curl_global_init, (long flags), (flags))                                   \
  X(curl_slist*, curl_slist_append, (curl_slist * list, const char* data), (list, data)) \
  X(void, curl_slist_free_all, (curl_slist * list), (list))                              \
  X(char*, curl_version, (void), ())

struct TCurlApi {
#define PELOK_CURL_POINTER(AResult, AName, AParams, AArgs) AResult(*AName) AParams = nullptr;
  PELOK_CURL_FUNCTIONS(PELOK_CURL_POINTER)
#undef PELOK_CURL_POINTER
  CURLcode (*curl_easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*curl_easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  QString Error;
};

TCurlApi LoadCurlApi() {
  TCurlApi api;
  // Every symbol now, rather than at each function's first call.
  void* library = pelok::OpenLibrary(CurlLibraryName, api.Error);
  if (!library) return api;
#define PELOK_CURL_RESOLVE(AResult, AName, AParams, AArgs) \
  pelok::ResolveFunction(library, #AName, api.AName, api.Error);
  PELOK_CURL_FUNCTIONS(PELOK_CURL_RESOLVE)
  PELOK_CURL_RESOLVE(, curl_easy_setopt, , )
  PELOK_CURL_RESOLVE(, curl_easy_getinfo, , )
#undef PELOK_CURL_RESOLVE
  return api;
}

const TCurlApi& Api() {
  return pelok::LoadedOnce(&LoadCurlApi);
}

const TCurlApi& LoadedApi() {
  return pelok::UsableApi(Api(), CurlLibraryName, QStringLiteral("通信"));
}

}  // namespace

namespace pelok {

bool CurlAvailable() {
  return Api().Error.isEmpty();
}

}  // namespace pelok

extern "C" {

#define PELOK_CURL_FORWARD(AResult, AName, AParams, AArgs) \
  AResult AName AParams {                                  \
    return LoadedApi().AName AArgs;                        \
  }
PELOK_CURL_FUNCTIONS(PELOK_CURL_FORWARD)
#undef PELOK_CURL_FORWARD

// curl's own signatures put an enum before the "...": clang warns that va_start after a
// promoted parameter is undefined, which it is not for an int-sized enum on this ABI.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The value's type follows from the option's number, as libcurl reads it: a long, a
// curl_off_t, or a pointer (data, a callback or a blob; all passed alike on this ABI).
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const TCurlApi& api = LoadedApi();
  va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    const long value = va_arg(arguments, long);
    result = api.curl_easy_setopt(curl, option, value);
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    const curl_off_t value = va_arg(arguments, curl_off_t);
    result = api.curl_easy_setopt(curl, option, value);
  } else {
    void* value = va_arg(arguments, void*);
    result = api.curl_easy_setopt(curl, option, value);
  }
  va_end(arguments);
  return result;
}

// Every kind of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const TCurlApi& api = LoadedApi();
  va_list arguments;
  va_start(arguments, info);
  void* target = va_arg(arguments, void*);
  va_end(arguments);
  return api.curl_easy_getinfo(curl, info, target);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
