/*
 * Passes one settings text through WithoutPasswords: keys ending in "Password" in either letter
 * case lose everything after the equals sign, even "x;y", while a line starting with a semicolon
 * and PasswordHint stay whole.
 */
#include "ui/shell/startup.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TEST(StartUpTest, TheDeviceDescriptionCarriesNoPassword) {
  const QString text =
      "[Database]\r\nServer=127.0.0.1\r\nPassword=secret\r\n User_Password = "
      "x;y\r\n"
      ";Password=comment "
      "stays\r\n[Mail]\r\nSmtpPassword=\r\nPasswordHint=keep\r\n"
      "password=last";
  EXPECT_EQ(WithoutPasswords(text),
            "[Database]\r\nServer=127.0.0.1\r\nPassword=\r\n User_Password =\r\n"
            ";Password=comment "
            "stays\r\n[Mail]\r\nSmtpPassword=\r\nPasswordHint=keep\r\n"
            "password=");
}

}  // namespace
}  // namespace pelok
