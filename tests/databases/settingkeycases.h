#pragma once
// A table check for the typed settings readers: each key's default, and what a stored text
// reads as.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "databases/localsettings.h"

namespace pelok::test {

struct TSettingKeyCase {
  QString Key;
  QString Default;  // the field read from an empty store, as text
  QString Stored;
  QString Read;  // the field read after Stored was written
  std::function<QString(const TCustomIniFile&)> Field;
};

// A bool field as the cases write it.
inline QString BoolText(bool AValue) {
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

// For each case: with the key stored only under AOtherSection the field reads its default;
// stored under ASection (written in another letter case, as sections are matched) it reads
// what was stored.
inline void ExpectSettingKeys(const QString& ASection, const QString& AOtherSection,
                              const std::vector<TSettingKeyCase>& ACases) {
  for (const TSettingKeyCase& test : ACases) {
    SCOPED_TRACE((test.Key + " " + test.Stored).toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
    ini.WriteString(AOtherSection, test.Key, test.Stored);
    EXPECT_EQ(test.Field(ini), test.Default);
    ini.WriteString(ASection.toLower(), test.Key, test.Stored);
    EXPECT_EQ(test.Field(ini), test.Read);
  }
}

}  // namespace pelok::test
