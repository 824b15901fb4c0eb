#pragma once
// Program files with a version resource, as the tests hand them to the code that reads
// one: a minimal 64-bit ELF file whose ".pelok_version" section holds a version block.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace pelok::test {

// A minimal 64-bit ELF file with the sections "", ".shstrtab" and ".pelok_version".
QByteArray ElfFile(const QByteArray& ABlock);
// Writes AFileName: an ELF file whose version block holds AStrings (Japanese, Unicode).
void WriteVersionedProgram(const QString& AFileName,
                           const QList<QPair<QString, QString>>& AStrings);

}  // namespace pelok::test
