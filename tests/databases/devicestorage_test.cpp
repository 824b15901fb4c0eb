#include <gtest/gtest.h>

#include "lib/deviceinfo.h"
#include "tests/databases/storagefixture.h"

namespace pelok {
namespace {

using DeviceStorageTest = test::TStorageTest;

TEST_F(DeviceStorageTest, DeviceRowKeepsUserFieldsAndNoPassword) {
  TDeviceInfo device;
  device.SetDeviceID("PC-01");
  device.SetName("受付");
  device.SetMemory(17179869184LL);
  device.SetLocalSettingText(
      "[Database]\r\nHost=127.0.0.1\r\nPassword=secret\r\nDBPassword = s2\r\nUser=pelok\r\n"
      "[Mail]\r\nSmtpPassword=x;y\r\n");
  FDb->SaveDeviceInformation(device);
  const QString stored = Str("SELECT localSetting FROM device");
  EXPECT_FALSE(stored.contains("secret"));
  EXPECT_FALSE(stored.contains("s2"));
  EXPECT_FALSE(stored.contains("x;y"));
  EXPECT_TRUE(stored.contains("Password=\r\n"));
  EXPECT_TRUE(stored.contains("User=pelok"));
  EXPECT_EQ(Int("SELECT memory FROM device"), 17179869184LL);

  TDeviceInfo fresh;
  fresh.SetDeviceID("PC-01");
  EXPECT_EQ(FDb->LoadDeviceInformation(fresh), 1);
  EXPECT_EQ(fresh.Name(), "受付");
  TDeviceInfo unknown;
  unknown.SetDeviceID("PC-02");
  EXPECT_EQ(FDb->LoadDeviceInformation(unknown), 0);
}

}  // namespace
}  // namespace pelok
