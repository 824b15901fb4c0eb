/*
 * Builds an ELF image in memory around a given version block and writes it to disk. ElfFile lays
 * out header, section names, block and section headers in that order, with Put storing each number
 * little-endian; WriteVersionedProgram feeds it a block made from strings.
 */
#include "tests/support/versionfile.h"

#include <QFile>
#include <QtEndian>

#include "lib/versions.h"

namespace pelok::test {

namespace {

template <typename T>
void Put(QByteArray& AData, qint64 AOffset, T AValue) {
  if (AData.size() < AOffset + qint64(sizeof(T))) AData.resize(AOffset + sizeof(T), '\0');
  qToLittleEndian<T>(AValue, AData.data() + AOffset);
}

}  // namespace

QByteArray ElfFile(const QByteArray& ABlock) {
  const QByteArray names("\0.shstrtab\0.pelok_version\0", 26);
  QByteArray data(64, '\0');
  // Magic, then 2 for 64-bit and 1 for little-endian; the literal is split because \x7F would
  // otherwise take the E as a hex digit.
  data.replace(0, 6,
               QByteArray("\x7F"
                          "ELF\x02\x01"));
  // Section headers start at the next multiple of 8: a 10-byte block ends at 106, so they start at
  // 112.
  const qint64 namesAt = 64, blockAt = 96, headersAt = (blockAt + ABlock.size() + 7) / 8 * 8;
  data.append(names);
  data.resize(blockAt, '\0');
  data.append(ABlock);
  data.resize(headersAt + 3 * 64, '\0');
  Put<quint64>(data, 0x28, headersAt);
  Put<quint16>(data, 0x3A, 64);
  Put<quint16>(data, 0x3C, 3);
  Put<quint16>(data, 0x3E, 1);
  const auto section = [&](int AIndex, quint32 AName, qint64 AOffset, qint64 ASize) {
    const qint64 h = headersAt + AIndex * 64;
    Put<quint32>(data, h, AName);
    Put<quint32>(data, h + 4, 1);
    Put<quint64>(data, h + 0x18, AOffset);
    Put<quint64>(data, h + 0x20, ASize);
  };
  section(1, 1, namesAt, names.size());
  section(2, 11, blockAt, ABlock.size());
  return data;
}

void WriteVersionedProgram(const QString& AFileName,
                           const QList<QPair<QString, QString>>& AStrings) {
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(ElfFile(BuildVersionBlock(AStrings, 0x0411, 0x04B0, true)));
}

}  // namespace pelok::test
