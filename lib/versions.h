#pragma once
// The program's version as its version resource states it, and versions as comparable
// numbers. The resource is the standard VS_VERSIONINFO block (UTF-16LE, 32-bit aligned):
// in a Windows executable the RT_VERSION resource, in our Linux executables the ELF section
// ".pelok_version" holding the same block.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace pelok {

// The items of GetVersionInfo, by index.
enum TVersionItem : int {
  viComments,
  viCompanyName,
  viFileDescription,
  viFileVersion,
  viInternalName,
  viLegalCopyright,
  viLegalTrademarks,
  viOriginalFilename,
  viPrivateBuild,
  viProductName,
  viProductVersion,
  viSpecialBuild,
};
// "Comments", "CompanyName", ...; empty text outside 0..11.
QString VersionItemName(int AIndex);

// The item's value (blanks and control characters trimmed) from the file's version resource;
// empty text when the file has none or the item is absent. Raises EApplicationError
// "情報の取得に失敗しました" when the resource has no translation table.
QString GetVersionInfo(const QString& AFileName, int AIndex);
// The "ProductVersion" item ("2.1.50").
QString GetProductVersion(const QString& AFileName);
// The last "."-separated part of "FileVersion"; empty on any failure except a missing
// translation table, which is passed on.
QString GetBuildNumber(const QString& AFileName);
// "2.1.50" -> 2001050, "2.1" -> 2001000, "" -> 0, "1.2.3.4" -> 1002003004: each part with at
// least three digits, "000" appended up to more than 8 digits. EConvertError beyond 32 bits.
int VersionToInteger(const QString& AVersion);

// The VS_VERSIONINFO block of an executable's contents (PE or ELF); empty when there is none.
QByteArray FindVersionBlock(const QByteArray& AFileData);
// The same from a file (empty when it cannot be read); of an ELF file only the parts that
// lead to the block are read.
QByteArray ReadVersionBlock(const QString& AFileName);
// GetVersionInfo's answer from a block that ReadVersionBlock gave (empty block: empty text),
// so that several items cost one reading of the file.
QString VersionBlockItem(const QByteArray& ABlock, int AIndex);
// The first entry of "\VarFileInfo\Translation"; false when the table is missing.
bool VersionBlockTranslation(const QByteArray& ABlock, quint16& ALanguage, quint16& ACodePage);
// A string value by path ("\StringFileInfo\041104B0\ProductVersion", keys compared without
// regard to ASCII case); false when it is absent.
bool VersionBlockString(const QByteArray& ABlock, const QString& APath, QString& AValue);
// Builds a block with one string table (language and code page) and, when asked, the
// translation table naming it; the fixed part takes "FileVersion" and "ProductVersion" when
// they are four-part numbers. Used to stamp our own executables.
QByteArray BuildVersionBlock(const QList<QPair<QString, QString>>& AStrings, quint16 ALanguage,
                             quint16 ACodePage, bool AWithTranslation);

}  // namespace pelok
