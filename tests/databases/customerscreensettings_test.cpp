/*
 * Checks how the customer list, direct mail and mail editor settings pass between an ini file and
 * their structs. The first test is driven by a table of cases, each pairing a key with a reader
 * that pulls one field out of the struct. The other two write to an ini file in a fresh temporary
 * directory and check which keys a write leaves there as well as their values.
 */
#include "databases/settings/customerscreensettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(CustomerScreenSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // Each case holds the key, the value expected when it is absent, the text to store, the value
  // expected back, and the reader. HidePassword shows why the last two texts are separate: "1" is
  // stored and "true" is read.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"CustomerList",
       {"CountPerPage", "100", "30", "30", test::Number([](const TCustomIniFile& A) {
          return ReadCustomerListSettings(A).CountPerPage;
        })}},
      {"DirectMail",
       {"LastUserName", "", "manager", "manager",
        [](const TCustomIniFile& A) { return ReadDirectMailSettings(A).LastUserName; }}},
      {"DirectMail",
       {"HidePassword", "false", "1", "true",
        [](const TCustomIniFile& A) {
          return test::BoolText(ReadDirectMailSettings(A).HidePassword);
        }}},
      {"DirectMail",
       {"DefaultAccount", "", "MAIL0001", "MAIL0001",
        [](const TCustomIniFile& A) { return ReadDirectMailSettings(A).DefaultAccount; }}},
      // The window's own size stands for a size the file does not hold; the place centres.
      {"MailEditor", {"LastWidth", "640", "800", "800", test::Number([](const TCustomIniFile& A) {
                        // The 640 expected by default is the width passed in here, and a stored
                        // 800 must win over it.
                        return ReadMailEditorSettings(A, {-1, -1, 640, 520}).LastWidth;
                      })}},
      {"MailEditor", {"LastHeight", "520", "600", "600", test::Number([](const TCustomIniFile& A) {
                        return ReadMailEditorSettings(A, {-1, -1, 640, 520}).LastHeight;
                      })}},
      {"MailEditor", {"LastLeft", "-1", "120", "120", test::Number([](const TCustomIniFile& A) {
                        return ReadMailEditorSettings(A, {}).LastLeft;
                      })}},
      {"MailEditor", {"LastTop", "-1", "80", "80", test::Number([](const TCustomIniFile& A) {
                        return ReadMailEditorSettings(A, {}).LastTop;
                      })}},
  };
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// The lock's account is chosen by hand: the screen keeps the user name and the password's
// switch but never writes the account.
TEST(CustomerScreenSettingsTest, TheDirectMailWritesOnlyItsLogin) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // All three fields are filled, so the account's absence below comes from the writer and not from
  // a missing value.
  WriteDirectMailSettings(ini, {QStringLiteral("manager"), true, QStringLiteral("MAIL0001")});
  EXPECT_EQ(ini.ReadString("DirectMail", "LastUserName", ""), "manager");
  EXPECT_TRUE(ini.ReadBool("DirectMail", "HidePassword", false));
  // Asks whether the key exists, since reading it could not tell an absent key from one stored
  // empty.
  EXPECT_FALSE(ini.ValueExists("DirectMail", "DefaultAccount"));
}

// The lock's user name is stored alone when its password stays, and the password (a hash)
// is stored as given.
TEST(CustomerScreenSettingsTest, TheDirectMailLockWritesEachKeyAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  EXPECT_TRUE(ReadDirectMailLock(ini).UserName.isEmpty());
  const TDirectMailLock lock{QStringLiteral("boss"), QStringLiteral("$hash")};
  WriteDirectMailLockUser(ini, lock);
  // Must run before the password is written: the lock already carries both values, so a user write
  // that also stored the password would show up as a second key.
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("DirectMail")), QStringList{"UserName"});
  WriteDirectMailLockPassword(ini, lock);
  const TDirectMailLock read = ReadDirectMailLock(ini);
  EXPECT_EQ(read.UserName, "boss");
  EXPECT_EQ(read.Password, "$hash");
}

}  // namespace
}  // namespace pelok
