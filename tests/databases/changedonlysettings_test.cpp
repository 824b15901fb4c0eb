#include "databases/settings/changedonlysettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "lib/errors.h"

namespace pelok {
namespace {

// A store changed by someone else after the view read it keeps that change unless the view
// writes a different text; a key the view never read is written.
TEST(ChangedOnlySettingsTest, WritesOnlyTextsThatDifferFromTheFirstRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting store(dir.filePath(QStringLiteral("pelok.ini")));
  store.WriteString("Card", "Port", "COM1");
  store.WriteString("Card", "Type", "NATEC");
  TChangedOnlySettings view(store);
  EXPECT_EQ(view.ReadString("Card", "Port", ""), "COM1");
  EXPECT_EQ(view.ReadString("card", "TYPE", ""), "NATEC");
  EXPECT_EQ(view.ReadInteger("Card", "Style", 1), 1);
  store.WriteString("Card", "Port", "COM2");
  store.WriteString("Card", "Type", "OTHER");
  // A second read does not move what the writes compare with.
  EXPECT_EQ(view.ReadString("Card", "Port", ""), "COM2");

  view.WriteString("Card", "Port", "COM1");    // as first read: dropped
  view.WriteString("Card", "Type", "DEVICE");  // changed: written
  view.WriteInteger("Card", "Style", 1);       // the default read of a missing key: dropped
  view.WriteString("Card", "Unread", "x");     // never read: written
  EXPECT_EQ(store.ReadString("Card", "Port", ""), "COM2");
  EXPECT_EQ(store.ReadString("Card", "Type", ""), "DEVICE");
  EXPECT_FALSE(store.ValueExists("Card", "Style"));
  EXPECT_EQ(store.ReadString("Card", "Unread", ""), "x");

  view.Reset();
  EXPECT_EQ(view.ReadString("Card", "Port", ""), "COM2");
  view.WriteString("Card", "Port", "COM1");
  EXPECT_EQ(store.ReadString("Card", "Port", ""), "COM1");
  // A store without a company row refuses its company values.
  EXPECT_THROW(view.ReadMasterValue("Card", "Port", ""), EApplicationError);
}

}  // namespace
}  // namespace pelok
