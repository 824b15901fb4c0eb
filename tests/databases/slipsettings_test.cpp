#include "databases/settings/slipsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "databases/settings/localsettings.h"

namespace pelok {
namespace {

// Each key of the readers: where it is stored, its default, a stored text and what that
// text reads as. The defaults are what the settings pages show and every screen plans with
// when nothing is stored.
struct TKeyCase {
  const char* Key;
  QString Default;  // the field read from an empty store, as text
  QString Stored;
  QString Read;  // the field read after Stored was written
  std::function<QString(const TCustomIniFile&)> Field;
};

QString Text(bool AValue) {
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

TEST(SlipSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const auto local = [](int (*AGet)(const TLocalSlipSettings&)) {
    return [AGet](const TCustomIniFile& AIni) {
      return QString::number(AGet(ReadLocalSlipSettings(AIni)));
    };
  };
  const auto shared = [](QString (*AGet)(const TSlipSettings&)) {
    return [AGet](const TCustomIniFile& AIni) { return AGet(ReadSlipSettings(AIni)); };
  };
  const TKeyCase cases[] = {
      {"MinStayMinutes", "60", "90", "90",
       local([](const TLocalSlipSettings& A) { return A.MinStayMinutes; })},
      {"AllowBefore", "false", "1", "true",
       shared([](const TSlipSettings& A) { return Text(A.AllowBefore); })},
      {"AllowAfter", "false", "1", "true",
       shared([](const TSlipSettings& A) { return Text(A.AllowAfter); })},
      {"UseSpecialOff", "false", "1", "true",
       shared([](const TSlipSettings& A) { return Text(A.UseSpecialOff); })},
      {"ApplyLastMenus", "1", "0", "0",
       shared([](const TSlipSettings& A) { return QString::number(A.ApplyLastMenus); })},
      {"NextReserveReasonKey", "", "R01", "R01",
       shared([](const TSlipSettings& A) { return A.NextReserveReasonKey; })},
      {"TotalPercentOffByItem", "false", "1", "true",
       shared([](const TSlipSettings& A) { return Text(A.TotalPercentOffByItem); })},
      {"MenuSheet", "", "S02", "S02", shared([](const TSlipSettings& A) { return A.MenuSheet; })},
      {"MaxItemStaffCount", "1", "3", "3",
       shared([](const TSlipSettings& A) { return QString::number(A.MaxItemStaffCount); })},
  };
  for (const TKeyCase& test : cases) {
    SCOPED_TRACE(test.Key);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
    // Another section's key of the same name must not count.
    ini.WriteString(QStringLiteral("SlipEditor"), QLatin1String(test.Key), test.Stored);
    EXPECT_EQ(test.Field(ini), test.Default);
    ini.WriteString(QStringLiteral("slip"), QLatin1String(test.Key), test.Stored);
    EXPECT_EQ(test.Field(ini), test.Read);
  }
}

TEST(SlipSettingsTest, TheLocalWriterStoresWhatTheReaderReads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TLocalSlipSettings value;
  value.MinStayMinutes = 45;
  WriteLocalSlipSettings(ini, value);
  EXPECT_EQ(ini.ReadString(QStringLiteral("Slip"), QStringLiteral("MinStayMinutes"), QString()),
            "45");
  EXPECT_EQ(ReadLocalSlipSettings(ini).MinStayMinutes, 45);
}

}  // namespace
}  // namespace pelok
