// The workstation's settings file (databases/localsettings): any file contents read without
// harm, and writing one setting changes no other setting the file held.

#include <QFile>
#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "fuzz/fuzzing.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace {

// One folder for the whole run, removed at its end.
QTemporaryDir Folder;

// Every section's name=value lines, as the settings read them.
QString Snapshot(const pelok::TLocalSetting& ASettings, const QString& ASkip) {
  pelok::TStringList sections, values;
  ASettings.ReadSections(sections);
  QString result;
  for (int i = 0; i < sections.Count(); ++i) {
    if (pelok::SameKey(sections.Strings(i), ASkip)) continue;
    ASettings.ReadSectionValues(sections.Strings(i), values);
    result += QLatin1Char('[') + sections.Strings(i) + QStringLiteral("]\n") + values.Text();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString fileName = Folder.filePath(QStringLiteral("pelok.ini"));
  {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(AData), static_cast<qint64>(ASize));
  }
  pelok::TLocalSetting settings(fileName);
  const QString section = QStringLiteral("Fuzz");
  const QString before = Snapshot(settings, section);
  settings.ReadString(QStringLiteral("Database"), QStringLiteral("Server"), QString());

  settings.WriteString(section, QStringLiteral("Written"), QStringLiteral("値 1"));
  const pelok::TLocalSetting reread(fileName);
  const QString written = reread.ReadString(section, QStringLiteral("Written"), QString());
  if (written != QStringLiteral("値 1"))
    pelok::fuzz::Fail("the written value does not read back", QStringLiteral("値 1"), written);
  const QString after = Snapshot(reread, section);
  if (after != before) pelok::fuzz::Fail("a write changed other settings", before, after);
  return 0;
}
