/*
 * Gives transfers their shared start-up, handle settings and error wording. InitCurl belongs
 * before the first handle, and SetConnectionRules before a transfer runs on it.
 */
#include "app/curlsupport.h"

#include <mutex>

namespace pelok {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetConnectionRules(CURL* AHandle, const QString& ACAFile, long AConnectTimeoutSeconds,
                        long AStallSeconds, char* AErrorBuffer) {
  // curl keeps this pointer and copies nothing, so the buffer must hold CURL_ERROR_SIZE bytes and
  // outlive the handle's use of it.
  curl_easy_setopt(AHandle, CURLOPT_ERRORBUFFER, AErrorBuffer);
  // Keeps curl's timeouts from using signals, which do not mix with threads.
  curl_easy_setopt(AHandle, CURLOPT_NOSIGNAL, 1L);
  // Never on: the trace would carry the sign-in, whose Base64 is the password.
  curl_easy_setopt(AHandle, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(AHandle, CURLOPT_CONNECTTIMEOUT, AConnectTimeoutSeconds);
  curl_easy_setopt(AHandle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(AHandle, CURLOPT_LOW_SPEED_TIME, AStallSeconds);
  curl_easy_setopt(AHandle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(AHandle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(AHandle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // curl copies the string, so the temporary may end with the statement.
  if (!ACAFile.isEmpty())
    curl_easy_setopt(AHandle, CURLOPT_CAINFO, ACAFile.toLocal8Bit().constData());
}

QString CurlErrorText(CURLcode ACode, const char* AErrorBuffer) {
  QString text = QString::fromUtf8(curl_easy_strerror(ACode));
  if (AErrorBuffer && AErrorBuffer[0])
    text += QStringLiteral(": ") + QString::fromUtf8(AErrorBuffer);
  return text;
}

}  // namespace pelok
