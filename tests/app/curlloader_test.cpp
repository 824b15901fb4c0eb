#include "app/curlloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "app/curlsupport.h"

namespace pelok {
namespace {

// A file:// transfer through the loaded library, so that each kind of value the variadic
// forwarders pass (long, pointer, callback, curl_off_t, and the pointers getinfo writes
// through) reaches libcurl as what it is.
class CurlLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CurlAvailable());
    InitCurl();
    QFile file(FDir.filePath(QStringLiteral("body.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    FUrl = "file://" + QFile::encodeName(file.fileName());
  }

  static size_t Collect(char* AData, size_t ASize, size_t ACount, void* ATarget) {
    static_cast<QByteArray*>(ATarget)->append(AData, qsizetype(ASize * ACount));
    return ASize * ACount;
  }

  // The transfer of the file from offset AFrom on; its result.
  CURLcode Fetch(curl_off_t AFrom, QByteArray& ABody, curl_off_t& ADownloaded) {
    TCurl handle(curl_easy_init());
    EXPECT_TRUE(handle);
    CURL* h = handle.get();
    char privateTag[] = "tag";
    curl_easy_setopt(h, CURLOPT_URL, FUrl.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "file");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ABody);
    curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, AFrom);
    curl_easy_setopt(h, CURLOPT_PRIVATE, privateTag);
    const CURLcode result = curl_easy_perform(h);
    char* tag = nullptr;
    EXPECT_EQ(curl_easy_getinfo(h, CURLINFO_PRIVATE, &tag), CURLE_OK);
    EXPECT_EQ(tag, privateTag);
    ADownloaded = -1;
    EXPECT_EQ(curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &ADownloaded), CURLE_OK);
    return result;
  }

  QTemporaryDir FDir;
  QByteArray FUrl;
};

TEST_F(CurlLoaderTest, ForwardsEveryKindOfOptionAndInformation) {
  struct TCase {
    curl_off_t From;
    int Length;
  };
  // The 64-bit offset arrives whole: a value read as a long's half or as a pointer would
  // start elsewhere or fail.
  for (const TCase c : {TCase{0, 1000}, TCase{400, 600}, TCase{999, 1}}) {
    SCOPED_TRACE(c.From);
    QByteArray body;
    curl_off_t downloaded = 0;
    ASSERT_EQ(Fetch(c.From, body, downloaded), CURLE_OK);
    EXPECT_EQ(body, QByteArray(c.Length, 'x'));
    EXPECT_EQ(downloaded, c.Length);
  }
  EXPECT_FALSE(QByteArray(curl_version()).isEmpty());
  EXPECT_STREQ(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED), "Maximum file size exceeded");
}

}  // namespace
}  // namespace pelok
