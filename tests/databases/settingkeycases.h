#pragma once
// A table check for the typed settings readers: each key's default, and what a stored text
// reads as.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "databases/settings/localsettings.h"
#include "lib/stringlist.h"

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

// A case's field from a reader of a whole number or a flag.
inline std::function<QString(const TCustomIniFile&)> Number(int (*AGet)(const TCustomIniFile&)) {
  return [AGet](const TCustomIniFile& A) { return QString::number(AGet(A)); };
}
inline std::function<QString(const TCustomIniFile&)> Flag(bool (*AGet)(const TCustomIniFile&)) {
  return [AGet](const TCustomIniFile& A) { return BoolText(AGet(A)); };
}

// The keys a section holds, in the order they were first written.
inline QStringList StoredKeys(const TCustomIniFile& AIni, const QString& ASection) {
  TStringList keys;
  AIni.ReadSection(ASection, keys);
  QStringList result;
  for (int i = 0; i < keys.Count(); ++i) result << keys.Strings(i);
  return result;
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
