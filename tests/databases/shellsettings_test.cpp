// The workstation's sections of the start-up, the main window and the shared editors.
#include "databases/settings/shellsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "databases/settings/editorsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/numberdisplaysettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/shiftcaptionsettings.h"
#include "databases/settings/supportsettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Each row goes through the shared key check: the default while the key sits in a foreign section,
// then the stored text as the field reads it. A new setting needs just a new row, with the default
// spelled as the field's text form.
TEST(ShellSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using TField = std::function<QString(const TCustomIniFile&)>;
  // Takes a plain function pointer, so the lambdas handed to it must not capture anything. Rows
  // that need a captured value, such as the support ones, build their function directly.
  const auto flag = [](bool (*AGet)(const TCustomIniFile&)) -> TField {
    return [AGet](const TCustomIniFile& A) { return test::BoolText(AGet(A)); };
  };
  // These are the caller's own defaults, which the reader hands back for keys that are not stored.
  // The three texts differ, so a reader that mixed up two fields would fail its row.
  TSupportSettings support;
  support.TeamViewerUrl = QStringLiteral("https://download.example.jp/tv");
  support.TeamViewerPath = QStringLiteral("/opt/pelok/tv");
  support.ChromePage = QStringLiteral("remote.example.jp");
  // Captures the defaults by value, and the rows below capture this lambda by value in turn, so
  // the functions kept in the table hold their own copies.
  const auto supportOf = [support](const TCustomIniFile& A) {
    return ReadSupportSettings(A, support);
  };
  // Stands for a caller that brings its own font size; the other Rtf rows call the reader without
  // it and get its built-in defaults.
  TRichTextSettings rtf;
  rtf.FontSizeDefault = 9;
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Application",
       {"Mode", "DEFAULT", "TIMECARD", "TIMECARD",
        [](const TCustomIniFile& A) { return ReadApplicationModeSettings(A).Mode; }}},
      {"Database", {"CheckInterval", "600", "60", "60", test::Number([](const TCustomIniFile& A) {
                      // The key is in seconds but the field in milliseconds: a stored 60 becomes
                      // 60000, and dividing by 1000 brings it back to the 60 of the table. The
                      // default 600 is likewise 600000 in the field.
                      return int(ReadDatabaseCheckSettings(A).CheckIntervalMS / 1000);
                    })}},
      {"LocalLog", {"StartUpTimes", "false", "1", "true", flag([](const TCustomIniFile& A) {
                      return ReadStartUpLogSettings(A).StartUpTimes;
                    })}},
      {"Application",
       {"SupportUrl", "", "https://support.example.jp", "https://support.example.jp",
        [](const TCustomIniFile& A) { return ReadSupportUrlSettings(A).SupportUrl; }}},
      {"Last", {"WindowState", "2", "0", "0", test::Number([](const TCustomIniFile& A) {
                  return ReadLastSettings(A).WindowState;
                })}},
      // A navigation group by its object name: open until stored closed.
      {"NavigationCollapsed",
       {"PanelMaster", "false", "1", "true", flag([](const TCustomIniFile& A) {
          return ReadNavigationCollapsed(A, QStringLiteral("PanelMaster"));
        })}},
      {"StartUp",
       {"tools/backup.sh", "", "/daily", "tools/backup.sh=/daily",
        [](const TCustomIniFile& A) {
          // This section has no fixed keys: each entry is a program with its arguments, read back
          // as one "key=value" line. Trimming takes off the line break that the list puts after
          // its last line.
          TStringList lines;
          ReadStartUpPrograms(A, lines);
          return lines.Text().trimmed();
        }}},
      {"Last", {"NaviWidth", "200", "240", "240", test::Number([](const TCustomIniFile& A) {
                  return ReadLastSettings(A).NaviWidth;
                })}},
      {"Last", {"WidgetWidth", "280", "320", "320", test::Number([](const TCustomIniFile& A) {
                  return ReadLastSettings(A).WidgetWidth;
                })}},
      {"LabelActiveForm", {"FontSize", "12", "16", "16", test::Number([](const TCustomIniFile& A) {
                             return ReadActiveFormLabelSettings(A).FontSize;
                           })}},
      {"LabelActiveForm", {"Bold", "false", "1", "true", flag([](const TCustomIniFile& A) {
                             return ReadActiveFormLabelSettings(A).Bold;
                           })}},
      {"Notification", {"Interval", "3000", "500", "500", test::Number([](const TCustomIniFile& A) {
                          // The stored 500 is the lowest interval the reader accepts, so this row
                          // also holds the lower bound in place; the timer test below covers
                          // values outside the range.
                          return int(ReadNotificationSettings(A).IntervalMS);
                        })}},
      {"Notification", {"Enabled", "true", "0", "false", flag([](const TCustomIniFile& A) {
                          return ReadNotificationSettings(A).Enabled;
                        })}},
      {"NumberDisplay", {"SyncTime", "true", "0", "false", flag([](const TCustomIniFile& A) {
                           return ReadNumberDisplaySettings(A).SyncTime;
                         })}},
      {"Navigation", {"AutoExpand", "false", "1", "true", flag([](const TCustomIniFile& A) {
                        return ReadNavigationSettings(A).AutoExpand;
                      })}},
      {"Navigation",
       {"LastExpanded", "PanelFront", "PanelMaster", "PanelMaster",
        [](const TCustomIniFile& A) { return ReadNavigationSettings(A).LastExpanded; }}},
      {"UI",
       {"DefaultBackgroundColor", "clWindow", "clCream", "clCream",
        [](const TCustomIniFile& A) { return ReadUISettings(A).DefaultBackgroundColor; }}},
      {"UI", {"DefaultFontSize", "10", "12", "12", test::Number([](const TCustomIniFile& A) {
                return ReadUISettings(A).DefaultFontSize;
              })}},
      {"UI",
       {"DefaultFontName", "メイリオ", "IPAGothic", "IPAGothic",
        [](const TCustomIniFile& A) { return ReadUISettings(A).DefaultFontName; }}},
      {"Rtf", {"UseColorIcon", "true", "0", "false", flag([](const TCustomIniFile& A) {
                 return ReadRichTextSettings(A).UseColorIcon;
               })}},
      {"Rtf", {"ToolButtonHeight", "26", "30", "30", test::Number([](const TCustomIniFile& A) {
                 return ReadRichTextSettings(A).ToolButtonHeight;
               })}},
      {"Rtf",
       {"InsertDateFormat", "yyyy年m月d日(ddd)", "yyyy/mm/dd", "yyyy/mm/dd",
        [](const TCustomIniFile& A) { return ReadRichTextSettings(A).InsertDateFormat; }}},
      {"Rtf",
       {"InsertTimeFormat", "hh時nn分", "hh:nn", "hh:nn",
        [](const TCustomIniFile& A) { return ReadRichTextSettings(A).InsertTimeFormat; }}},
      // The font sizes default to the caller's, from the editor's font.
      {"Rtf",
       {"FontSizeDefault", "9", "11", "11",
        [rtf](const TCustomIniFile& A) {
          // The 9 comes from the rtf settings captured above, so this row shows that the caller's
          // size is used until one is stored.
          return QString::number(ReadRichTextSettings(A, rtf).FontSizeDefault);
        }}},
      {"DailyDataEditor",
       {"DateFontSize", "16", "20", "20", test::Number([](const TCustomIniFile& A) {
          return ReadDailyDataEditorSettings(A).DateFontSize;
        })}},
      {"Timecard",
       {"ShiftCaption_0", "○", "出", "出",
        [](const TCustomIniFile& A) { return ReadShiftCaptionSettings(A).ShiftCaption0; }}},
      {"Timecard",
       {"ShiftCaption_3", "講", "研", "研",
        [](const TCustomIniFile& A) { return ReadShiftCaptionSettings(A).ShiftCaption3; }}},
      {"Support",
       {"Type", "0", "1", "1", [supportOf](const TCustomIniFile& A) { return supportOf(A).Type; }}},
      {"Support",
       {"TeamViewerDonloadUrl", "https://download.example.jp/tv", "", "",
        [supportOf](const TCustomIniFile& A) { return supportOf(A).TeamViewerUrl; }}},
      {"Support",
       {"Module", "/opt/pelok/tv", "C:\\tv.exe", "C:\\tv.exe",
        [supportOf](const TCustomIniFile& A) { return supportOf(A).TeamViewerPath; }}},
      {"Support",
       {"ChromeRemoteDesktop", "remote.example.jp", "other.example.jp", "other.example.jp",
        [supportOf](const TCustomIniFile& A) { return supportOf(A).ChromePage; }}},
  };
  // The key check takes a list of cases for one section; each row here brings its own section and
  // is passed as a list of one.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// The update key is nothing until one is stored, also an empty one.
// Each timer read from the settings: a value outside its range (0 made the notice panel read
// the notices in a busy loop; a negative one stopped it without a word) leaves the default and
// one line that names the section, the key and the value.
TEST(ShellSettingsTest, TimersOutsideTheirRangeKeepTheDefaultAndSaySo) {
  // One ini file serves all the timers, which is why the loop erases a section before each use.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  using TRead = std::function<std::pair<qint64, QStringList>(const TCustomIniFile&)>;
  // Lets one loop drive three readers that return different types: each Read function reduces its
  // result to the interval and the list of problems. DefaultMS is in milliseconds for all three,
  // while Range keeps the unit of the stored key.
  const struct {
    const char* Section;
    const char* Key;
    TRead Read;
    qint64 DefaultMS;
    const char* Range;  // as the message gives it
    bool ZeroIsOff;     // 0 is a value of its own (no update check), no mistake
  } timers[] = {
      {"Notification", "Interval",
       [](const TCustomIniFile& A) {
         // The settings object is local, so the pair takes copies of both fields and stays valid
         // after the lambda returns.
         const TNotificationSettings s = ReadNotificationSettings(A);
         return std::pair(s.IntervalMS, s.Problems);
       },
       3000, "500～3600000 ミリ秒", false},
      {"Database", "CheckInterval",
       [](const TCustomIniFile& A) {
         const TDatabaseCheckSettings s = ReadDatabaseCheckSettings(A);
         // Here the unit changes between key and field: the range counts seconds, 10 to 86400,
         // while the default of 600 seconds is compared as 600000 milliseconds.
         return std::pair(s.CheckIntervalMS, s.Problems);
       },
       600000, "10～86400 秒", false},
      {"Update", "Interval",
       [](const TCustomIniFile& A) {
         const TUpdateSettings s = ReadUpdateSettings(A);
         // The default of 3600 seconds is compared as 3600000. Unlike the other two, this range
         // starts at 0.
         return std::pair(s.IntervalMS, s.Problems);
       },
       3600000, "0～604800 秒", true},
  };
  for (const auto& t : timers) {
    // Four ways to be wrong: zero, a negative number, text that is no number, and a number above
    // each upper bound that does not fit into 32 bits either. The last must not wrap round into a
    // value that looks valid.
    for (const char* stored : {"0", "-5", "abc", "99999999999"}) {
      SCOPED_TRACE(std::string(t.Section) + "/" + t.Key + "=" + stored);
      // Zero lies inside the range of the update interval, so it cannot be tried as a bad value
      // here; it has its own check after the loop.
      if (t.ZeroIsOff && QByteArray(stored) == "0") continue;
      ini.EraseSection(QLatin1String(t.Section));
      ini.WriteString(QLatin1String(t.Section), QLatin1String(t.Key), QLatin1String(stored));
      // The reader takes the settings as const and hands its complaint back with the value, so the
      // caller decides where the line goes.
      const auto [ms, problems] = t.Read(ini);
      EXPECT_EQ(ms, t.DefaultMS);
      // Has to be an ASSERT, because the lines below index the first entry and an empty list has
      // none. Exactly one also means that a bad value is not reported twice.
      ASSERT_EQ(problems.size(), 1);
      // For the interval of the notices with "-5" stored, the line must start with 設定
      // [Notification] Interval の値「-5」は使えません. The stored text is quoted as it was written, also
      // when it is no number.
      EXPECT_TRUE(problems[0].startsWith(
          QStringLiteral("設定 [%1] %2 の値「%3」は使えません")
              .arg(QLatin1String(t.Section), QLatin1String(t.Key), QLatin1String(stored))))
          << problems[0].toStdString();
      // The accepted range must be in the line too, in the unit of the key, so that the user can
      // correct the entry from the message alone.
      EXPECT_TRUE(problems[0].contains(QString::fromUtf8(t.Range))) << problems[0].toStdString();
    }
    // A missing key is no mistake: with the section gone the reader must stay silent, although it
    // falls back to the same default as for a bad value.
    ini.EraseSection(QLatin1String(t.Section));
    EXPECT_TRUE(t.Read(ini).second.isEmpty());
  }
  // The loop left the Update section erased, so this zero is its one entry. It must come back as 0
  // and not as the default of 3600000, and without a complaint.
  ini.WriteString(QStringLiteral("Update"), QStringLiteral("Interval"), QStringLiteral("0"));
  EXPECT_EQ(ReadUpdateSettings(ini).IntervalMS, 0);
  EXPECT_TRUE(ReadUpdateSettings(ini).Problems.isEmpty());
}

TEST(ShellSettingsTest, TheUpdateKeyIsNothingUntilStored) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // A key of the same name in another section must not be taken for the account's.
  ini.WriteString(QStringLiteral("Other"), QStringLiteral("UpdateKey"), QStringLiteral("1_1"));
  EXPECT_FALSE(ReadAccountUpdateKeySettings(ini).UpdateKey.has_value());
  // The optional keeps "nothing stored" apart from "stored but empty", so the empty text has to
  // come back as a value. QString compares null and empty as equal, so either form passes. The
  // second round overwrites the first text in the same file.
  for (const QString& stored : {QString(), QStringLiteral("12_3")}) {
    ini.WriteString(QStringLiteral("account"), QStringLiteral("UpdateKey"), stored);
    EXPECT_EQ(ReadAccountUpdateKeySettings(ini).UpdateKey, std::optional<QString>(stored));
  }
}

// All writers run on one file first, then whole sections are compared as text. A writer that
// stored one key more, or put its key under a wrong section, would change one of these texts.
TEST(ShellSettingsTest, EachWriterStoresOnlyItsOwnKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // This writer and the next two share the section Application, so each must leave the keys of the
  // others in place.
  WriteApplicationModeSettings(ini, {QStringLiteral("TIMECARD")});
  WriteApplicationTitleSettings(ini, {QStringLiteral("勤怠管理")});
  WriteLastVersionSettings(ini, {3000001});
  WriteAccountShopSettings(ini, {4});
  WriteNavigationAutoExpand(ini, true);
  WriteNavigationCollapsed(ini, QStringLiteral("PanelFront"), true);
  WriteSupportType(ini, QStringLiteral("1"));
  TStringList lines;
  // The same list is used for each section; the texts expected below hold one section each, so
  // reading has to replace the earlier lines and not add to them.
  ini.ReadSectionValues(QStringLiteral("Application"), lines);
  // Keys come back in the order they were first written, so swapping the three writer calls above
  // would change this text. Lines end with CR LF, the last one too.
  EXPECT_EQ(lines.Text(), "Mode=TIMECARD\r\nTitle=勤怠管理\r\nLastVersion=3000001\r\n");
  ini.ReadSectionValues(QStringLiteral("Account"), lines);
  EXPECT_EQ(lines.Text(), "ShopID=4\r\n");
  ini.ReadSectionValues(QStringLiteral("Navigation"), lines);
  // Flags are stored as 1, not as "true". LastExpanded, which is read from the same section, must
  // not appear.
  EXPECT_EQ(lines.Text(), "AutoExpand=1\r\n");
  ini.ReadSectionValues(QStringLiteral("NavigationCollapsed"), lines);
  // The group's object name is the key itself, so only the group that was passed gets an entry.
  EXPECT_EQ(lines.Text(), "PanelFront=1\r\n");
  ini.ReadSectionValues(QStringLiteral("Support"), lines);
  // The download address, the module and the remote desktop page are read from this section too,
  // but storing the type must not write them.
  EXPECT_EQ(lines.Text(), "Type=1\r\n");
}

}  // namespace
}  // namespace pelok
