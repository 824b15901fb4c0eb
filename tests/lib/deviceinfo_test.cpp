/*
 * Checks how TDeviceInfo keeps, copies, compares and stores the description of a device. Fill()
 * sets the fields that Assign(), Equals() and the JSON form share, while the version id, the local
 * setting text and the Chrome data lie outside that set. The tests give those three values of
 * their own to prove that they stay behind. TChromeInfo's display text is checked on its own at
 * the end.
 */
#include "lib/deviceinfo.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class DeviceInfoTest : public ::testing::Test {
 protected:
  // A device with every field set that the copy, the comparison and the JSON form carry.
  static void Fill(TDeviceInfo& ADevice) {
    ADevice.SetDeviceID("DEV-01");
    ADevice.SetDeviceName("RECEPTION");
    ADevice.SetDescription(QStringLiteral("受付"));
    ADevice.SetUserName("staff");
    ADevice.SetKind(dkTablet);
    ADevice.SetOSType(osLinux);
    ADevice.SetOSName("Debian 12");
    ADevice.SetIs64bit(true);
    ADevice.SetCPU("x86_64");
    // 16 * 2^30, more than 32 bits can hold, so a narrowing anywhere in the copy or the JSON form
    // would show.
    ADevice.SetMemory(17179869184LL);
    ADevice.SetIsDBHost(true);
    ADevice.SetMacAddress("00-11-22-33-44-55");
    ADevice.SetLocalIP("192.168.0.10");
    ADevice.SetGlobalIP("203.0.113.5");
    ADevice.SetGlobalName("salon.example.jp");
    ADevice.SetScreenWidth(1920);
    ADevice.SetScreenHeight(1080);
    ADevice.SetScreenDPI(96);
  }
  // The JSON form contains the register and update times, so the expected text holds only while
  // the clock stands still.
  test::TPinnedClock FClock{EncodeDateTime(2024, 4, 1, 9, 0, 0, 0)};
};

TEST_F(DeviceInfoTest, NewDeviceHasItsDefaults) {
  TDeviceInfo device;
  EXPECT_EQ(device.Kind(), dkPc);
  EXPECT_EQ(device.OSType(), osWindows);
  EXPECT_EQ(device.Memory(), 0);
  EXPECT_FALSE(device.Chrome().Installed);
  EXPECT_EQ(device.SortIndex(), -1);
  EXPECT_EQ(device.Key(), "");
}

// Key and DeviceID are two names for one value: setting either changes what both return.
TEST_F(DeviceInfoTest, KeyIsTheDeviceId) {
  TDeviceInfo device;
  device.SetDeviceID("A1");
  EXPECT_EQ(device.Key(), "A1");
  device.SetKey("B2");
  EXPECT_EQ(device.DeviceID(), "B2");
  EXPECT_EQ(device.Key(), "B2");
}

// The expected text is written out in full because the order of the keys counts as well: base
// fields first, then the device fields.
TEST_F(DeviceInfoTest, JsonWritesTheDeviceKeysInOrderAndReadsThemBack) {
  TDeviceInfo device;
  Fill(device);
  // This value and the next two are not part of the JSON form. They must be missing from the text
  // and still have their defaults after reading.
  device.SetPelokVersionID(1020304);
  device.SetLocalSettingText("[Path]");
  device.Chrome().Installed = true;
  const QString expected = QStringLiteral(
      R"({"Class":"TDeviceInfo","ID":0,"Key":"DEV-01","InputKey":"","Name":"","ShortName":"",)"
      R"("Deleted":false,"RegisterTime":"2024/04/01 09:00:00","UpdateTime":"2024/04/01 09:00:00",)"
      R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
      R"("Color":16777215,"DeviceID":"DEV-01","DeviceName":"RECEPTION","Description":"受付",)"
      R"("UserName":"staff","Kind":1,"OSType":2,"OSName":"Debian 12","Is64bit":true,)"
      R"("CPU":"x86_64","Memory":17179869184,"IsDBHost":true,"MacAddress":"00-11-22-33-44-55",)"
      R"("LocalIP":"192.168.0.10","GlobalIP":"203.0.113.5","GlobalName":"salon.example.jp",)"
      R"("ScreenWidth":1920,"ScreenHeight":1080,"ScreenDPI":96})");
  EXPECT_EQ(device.ToJsonString(), expected);

  TDeviceInfo read;
  ASSERT_TRUE(read.SetJsonString(expected));
  // True although the version id, setting text and Chrome data differ, since the comparison leaves
  // them out.
  EXPECT_TRUE(read.Equals(&device));
  EXPECT_EQ(read.Memory(), 17179869184LL);
  EXPECT_EQ(read.PelokVersionID(), 0);
  EXPECT_EQ(read.LocalSettingText(), "");
  EXPECT_FALSE(read.Chrome().Installed);
}

TEST_F(DeviceInfoTest, JsonReaderKeepsMissingKeysAndUnknownOrdinals) {
  TDeviceInfo device;
  Fill(device);
  // Kind 7 is no known kind, so the tablet stays, while OSType 4 is valid and replaces the old
  // one. Keys that are not in the text keep their values.
  ASSERT_TRUE(device.SetJsonString(R"({"Key":"OTHER","CPU":"arm64","Kind":7,"OSType":4})"));
  EXPECT_EQ(device.CPU(), "arm64");
  EXPECT_EQ(device.Kind(), dkTablet);
  EXPECT_EQ(device.OSType(), osiOS);
  EXPECT_EQ(device.DeviceID(), "DEV-01");  // the key answers the device id, not "Key"
  EXPECT_EQ(device.Key(), "DEV-01");
  EXPECT_EQ(device.ScreenDPI(), 96);
  // Unlike an unknown ordinal, a text where a number belongs is not passed over but raises.
  EXPECT_THROW(device.SetJsonString(R"({"Memory":"lots"})"), EInvalidCast);
}

TEST_F(DeviceInfoTest, AssignAndEqualsCoverTheDeviceFieldsOnly) {
  TDeviceInfo a;
  Fill(a);
  a.SetName(QStringLiteral("受付端末"));
  a.SetPelokVersionID(5);
  a.SetLocalSettingText("x");
  a.Chrome().Installed = true;
  TDeviceInfo b;
  b.Assign(&a);
  EXPECT_TRUE(b.Equals(&a));
  EXPECT_EQ(b.Name(), QStringLiteral("受付端末"));
  EXPECT_EQ(b.GlobalName(), "salon.example.jp");
  EXPECT_EQ(b.PelokVersionID(), 0);
  EXPECT_EQ(b.LocalSettingText(), "");
  EXPECT_FALSE(b.Chrome().Installed);

  // Changing fields outside the shared set must not make the devices differ.
  b.SetPelokVersionID(9);
  b.Chrome().Version = "120";
  EXPECT_TRUE(b.Equals(&a));
  b.SetMacAddress("00-11-22-33-44-5a");
  EXPECT_FALSE(b.Equals(&a));
  // Each change is taken back before the next one, so every failed comparison is due to a single
  // field.
  b.SetMacAddress(a.MacAddress());
  b.SetDeviceName("reception");  // own texts compare exactly
  EXPECT_FALSE(b.Equals(&a));
  b.SetDeviceName(a.DeviceName());
  b.SetMemo("note");  // the base comparison takes part
  EXPECT_FALSE(b.Equals(&a));

  TBaseObject plain;
  plain.SetKey("PLAIN");
  plain.SetName("base");
  EXPECT_FALSE(a.Equals(&plain));
  // The plain object's key arrives as the device id, because a device keeps its key there. Fields
  // that the base class lacks, such as the CPU, keep their old values.
  b.Assign(&plain);  // a business object of another class gives its base fields
  EXPECT_EQ(b.Name(), "base");
  EXPECT_EQ(b.DeviceID(), "PLAIN");
  EXPECT_EQ(b.CPU(), "x86_64");
  TStringList notAnEntity;
  EXPECT_THROW(b.Assign(&notAnEntity), EAssignError);
}

TEST_F(DeviceInfoTest, IsLocalHostComparesExactly) {
  TDeviceInfo device;
  device.SetLocalIP("192.168.0.10");
  struct {
    const char* Host;
    bool Local;
  } cases[] = {
      {"localhost", true}, {"127.0.0.1", true},    {"192.168.0.10", true}, {"LOCALHOST", false},
      {"", false},         {"192.168.0.1", false}, {"localhost ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(device.IsLocalHost(c.Host), c.Local) << c.Host;
  // The empty host is compared with the local address like any other text, so it matches once that
  // address is empty.
  device.SetLocalIP("");
  EXPECT_TRUE(device.IsLocalHost(""));
}

TEST(ChromeInfoTest, InformationShowsVersionAndPathOnlyWhenInstalled) {
  TChromeInfo chrome;
  chrome.Version = "120.0.6099.71";
  chrome.InstallPath = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
  // Version and path are already set here, so the answer depends on the Installed flag alone.
  EXPECT_EQ(chrome.Information(), "not installed");
  chrome.Installed = true;
  EXPECT_EQ(chrome.Information(),
            "120.0.6099.71 (C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe)");
}

}  // namespace
}  // namespace pelok
