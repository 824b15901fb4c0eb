#pragma once
// What every libcurl transfer of the program shares: one global initialisation, owning
// handles, the error text, and the connection rules: TLS peers verified (chain and host
// name, against the system's store or a CA file) with TLS 1.2 or newer, a connect timeout
// and a limit on how long a stalled transfer is waited for, and never curl's verbose trace
// (it would carry sign-ins).

#include <curl/curl.h>

#include <QString>
#include <memory>

namespace pelok {

void InitCurl();

struct TCurlFree {
  void operator()(CURL* AHandle) const { curl_easy_cleanup(AHandle); }
};
struct TSlistFree {
  void operator()(curl_slist* AList) const { curl_slist_free_all(AList); }
};
using TCurl = std::unique_ptr<CURL, TCurlFree>;
using TSlist = std::unique_ptr<curl_slist, TSlistFree>;

// ACAFile empty: the system's store. A transfer that moves less than one byte a second for
// AStallSeconds is given up.
void SetConnectionRules(CURL* AHandle, const QString& ACAFile, long AConnectTimeoutSeconds,
                        long AStallSeconds, char* AErrorBuffer);

QString CurlErrorText(CURLcode ACode, const char* AErrorBuffer);

}  // namespace pelok
