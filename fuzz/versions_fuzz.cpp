// The version block of an executable (lib/versions): any file contents, PE, ELF or neither,
// and any bytes taken as the block itself, are read without harm.

#include "fuzz/fuzzing.h"
#include "lib/versions.h"

namespace {

void ReadBlock(const QByteArray& ABlock) {
  quint16 language = 0, codePage = 0;
  QString value;
  if (pelok::VersionBlockTranslation(ABlock, language, codePage)) {
    const QString table = QStringLiteral("%1%2")
                              .arg(language, 4, 16, QLatin1Char('0'))
                              .arg(codePage, 4, 16, QLatin1Char('0'));
    pelok::VersionBlockString(
        ABlock, QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(table), value);
  }
  pelok::VersionBlockString(ABlock, QStringLiteral("\\StringFileInfo\\041104B0\\ProductVersion"),
                            value);
  pelok::VersionBlockString(ABlock, QStringLiteral("\\"), value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray data = pelok::fuzz::Bytes(AData, ASize);
  ReadBlock(pelok::FindVersionBlock(data));
  ReadBlock(data);
  try {
    pelok::VersionToInteger(QString::fromLatin1(data.left(64)));
  } catch (const pelok::EConvertError&) {
    // beyond 32 bits
  }
  return 0;
}
