/*
 * Checks the settings of the ranking pages, the card reader and the card system. The first test
 * runs a table of keys through the shared check for defaults and stored values. The second writes
 * card reader settings to temporary ini files and looks at which keys appear, because several
 * pages store into the same section and must not overwrite each other.
 */
#include "databases/settings/rankingsettings.h"

#include <gtest/gtest.h>

#include "databases/settings/cardreadersettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(RankingSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using TField = std::function<QString(const TCustomIniFile&)>;
  // Takes a plain function pointer, which works because the lambdas passed in capture nothing, and
  // turns its result into text.
  const auto flag = [](bool (*AGet)(const TCustomIniFile&)) -> TField {
    return [AGet](const TCustomIniFile& A) { return test::BoolText(AGet(A)); };
  };
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Quorin", {"Enabled", "false", "1", "true", flag([](const TCustomIniFile& A) {
                    return ReadQuorinSettings(A).Enabled;
                  })}},
      {"Quorin", {"UseDefaultBrowser", "true", "0", "false", flag([](const TCustomIniFile& A) {
                    return ReadQuorinSettings(A).UseDefaultBrowser;
                  })}},
      {"WebRanking",
       {"URL", "https://ranking.example/", "https://other.example/", "https://other.example/",
        [](const TCustomIniFile& A) {
          // The default address is supplied by the caller, so the same text is passed here as is
          // expected for the absent key. The Name case can pass an empty string, as it looks at
          // another field.
          return ReadWebRankingSettings(A, QStringLiteral("https://ranking.example/")).URL;
        }}},
      {"WebRanking",
       {"Name", "外部ランキング", "地域", "地域",
        [](const TCustomIniFile& A) { return ReadWebRankingSettings(A, QString()).Name; }}},
      {"CustomerRanking",
       {"InitialSort", "総売上", "来店回数", "来店回数",
        [](const TCustomIniFile& A) { return ReadCustomerRankingSettings(A).InitialSort; }}},
      {"CardReader",
       {"Type", "NATEC", "OTHER", "OTHER",
        [](const TCustomIniFile& A) { return ReadCardReaderSettings(A).Type; }}},
      {"CardReader",
       {"PrintStyle", "1", "3", "3",
        [](const TCustomIniFile& A) {
          return QString::number(ReadCardReaderSettings(A).PrintStyle);
        }}},
      {"CardSystem",
       {"PrintLines", "", "#顧客名#", "#顧客名#",
        [](const TCustomIniFile& A) { return ReadCardSystemSettings(A).PrintLines; }}},
  };
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// The card page writes the reader's keys but not its switch, which the device page owns;
// the write confirmation sets its one key alone.
TEST(RankingSettingsTest, TheCardReaderWritesLeaveTheSwitch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TCardReaderSettings card;
  // Set to true although it must not be stored: the key has to be absent afterwards, whatever
  // value the settings carry.
  card.Enabled = true;
  card.Port = QStringLiteral("/dev/ttyS0");
  WriteCardReaderSettings(ini, card);
  EXPECT_FALSE(ini.ValueExists("CardReader", "Enabled"));
  EXPECT_EQ(ini.ReadString("CardReader", "Port", ""), "/dev/ttyS0");
  // A second, empty file is used so that the keys counted below come from this one write.
  TLocalSetting other(dir.filePath(QStringLiteral("other.ini")));
  WriteCardReaderHideConfirm(other, true);
  TStringList keys;
  other.ReadSection("CardReader", keys);
  EXPECT_EQ(keys.Count(), 1);
  EXPECT_TRUE(ReadCardReaderSettings(other).HideConfirm);
}

}  // namespace
}  // namespace pelok
