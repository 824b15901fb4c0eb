/*
 * Finds the version block inside an executable, reads named strings from it and can also build
 * such a block. A file is recognised by its first bytes: a PE image is searched through its
 * resource directory, an ELF file through its section table, and both yield the same tree of
 * length-prefixed nodes. A lookup walks that tree by key path, first for the language and code
 * page pair and then for the string table named after it. A file without a block gives empty
 * results, while a block without the pair raises an error. The last functions derive build numbers
 * and comparable integers from version texts.
 */
#include "lib/versions.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <optional>

#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {
namespace {

// The position in this table is the item index, so the order must agree with constants such as
// viFileVersion and viProductVersion that are passed as AIndex.
const char* const kItemNames[] = {
    "Comments",     "CompanyName",    "FileDescription", "FileVersion",
    "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
    "PrivateBuild", "ProductName",    "ProductVersion",  "SpecialBuild",
};

const QString kNoTranslation = QStringLiteral("情報の取得に失敗しました");

// Bounds-checked little- or big-endian reads from a byte array.
class TReader {
 public:
  TReader(const QByteArray& AData, bool ABigEndian = false) : FData(AData), FBig(ABigEndian) {}
  // Offsets and sizes come from the file itself and may be anything: no sum that could
  // overflow.
  bool Has(qint64 AOffset, qint64 ASize) const {
    // The size is compared with what remains after AOffset. AOffset + ASize could overflow for a
    // huge value read from a file.
    return AOffset >= 0 && ASize >= 0 && AOffset <= FData.size() && ASize <= FData.size() - AOffset;
  }
  quint16 U16(qint64 AOffset) const { return quint16(Read(AOffset, 2)); }
  quint32 U32(qint64 AOffset) const { return quint32(Read(AOffset, 4)); }
  quint64 U64(qint64 AOffset) const { return Read(AOffset, 8); }

 private:
  quint64 Read(qint64 AOffset, int ASize) const {
    // A read outside the data gives 0 instead of failing, so a caller that must tell a missing
    // field from a zero one has to ask Has first.
    if (!Has(AOffset, ASize)) return 0;
    quint64 value = 0;
    for (int i = 0; i < ASize; ++i) {
      // The most significant byte is taken first in either order. The little-endian bytes 34 12
      // (hex) are read from the back and give 0x1234. The uchar cast keeps bytes above 0x7F from
      // being sign-extended.
      const quint64 byte = uchar(FData[AOffset + (FBig ? i : ASize - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }
  // Only a reference is held, so the byte array must outlive the reader; a temporary must not be
  // passed in.
  const QByteArray& FData;
  bool FBig;
};

qint64 Align4(qint64 AOffset) {
  // 30 becomes 32, while 32 stays 32.
  return (AOffset + 3) & ~qint64(3);
}

// One node of the block: wLength, wValueLength, wType, the key (UTF-16, NUL-terminated),
// padding, the value, padding, the children.
struct TNode {
  QString Key;
  qint64 ValueStart = 0;
  qint64 ValueEnd = 0;
  qint64 ChildrenStart = 0;
  qint64 End = 0;
};

// Reads the node at AOffset without going past ALimit, the end of its parent. Positions are
// clamped to the node's end, so a damaged length shortens the node but cannot lead outside it. For
// a root with the 15-character key VS_VERSION_INFO the key ends at 6 + 30 + 2 = 38, the value
// starts at 40, and with 52 value bytes the children start at 92.
std::optional<TNode> ReadNode(const QByteArray& ABlock, qint64 AOffset, qint64 ALimit) {
  const TReader r(ABlock);
  if (!r.Has(AOffset, 6)) return std::nullopt;
  const quint16 length = r.U16(AOffset);
  const quint16 valueLength = r.U16(AOffset + 2);
  const quint16 type = r.U16(AOffset + 4);
  // The three header fields alone take 6 bytes; a smaller length, such as the 0 of padding, is no
  // node.
  if (length < 6) return std::nullopt;
  TNode node;
  node.End = qMin<qint64>(AOffset + length, ALimit);
  qint64 p = AOffset + 6;
  while (p + 2 <= node.End && r.U16(p) != 0) {
    node.Key.append(QChar(r.U16(p)));
    p += 2;
  }
  p += 2;  // the terminating NUL
  node.ValueStart = qMin(Align4(p), node.End);
  // Text values count characters, binary values bytes.
  node.ValueEnd =
      qMin(node.ValueStart + (type == 1 ? 2 * qint64(valueLength) : valueLength), node.End);
  // Without a value there is no second padding to skip, so the children start where the value
  // would.
  node.ChildrenStart = valueLength == 0 ? node.ValueStart : qMin(Align4(node.ValueEnd), node.End);
  return node;
}

std::optional<TNode> FindChild(const QByteArray& ABlock, const TNode& AParent,
                               const QString& AKey) {
  qint64 p = AParent.ChildrenStart;
  while (p + 6 <= AParent.End) {
    const std::optional<TNode> child = ReadNode(ABlock, p, AParent.End);
    if (!child) break;
    // Case is ignored because the hexadecimal digits of a string table key may be written in
    // either case.
    if (child->Key.compare(AKey, Qt::CaseInsensitive) == 0) return child;
    const qint64 next = Align4(child->End);
    // The position has to grow in each round, or the loop would not end.
    if (next <= p) break;
    p = next;
  }
  return std::nullopt;
}

std::optional<TNode> FindPath(const QByteArray& ABlock, const QString& APath) {
  std::optional<TNode> node = ReadNode(ABlock, 0, ABlock.size());
  // Checking the root key rejects bytes that are not a version block before any path is followed.
  if (!node || node->Key != QLatin1String("VS_VERSION_INFO")) return std::nullopt;
  // Skipping empty parts allows the leading backslash in "\VarFileInfo\Translation". An empty path
  // gives the root itself.
  for (const QString& key : APath.split(u'\\', Qt::SkipEmptyParts)) {
    node = FindChild(ABlock, *node, key);
    if (!node) return std::nullopt;
  }
  return node;
}

// PE: the resource directory (data directory 2) -> type RT_VERSION (16) -> first name ->
// first language -> data entry, whose address is relative to the image.
QByteArray FindInPe(const QByteArray& AData) {
  const TReader r(AData);
  // The 32-bit value at 0x3C is the file offset of the PE signature. The 24 bytes checked next are
  // that signature and the file header, with the optional header right behind them.
  const qint64 pe = r.U32(0x3C);
  if (!r.Has(pe, 24) || r.U32(pe) != 0x00004550) return QByteArray();
  const int sectionCount = r.U16(pe + 6);
  const qint64 optional = pe + 24;
  const qint64 sections = optional + r.U16(pe + 20);
  const quint16 magic = r.U16(optional);
  // Magic 0x20B marks the 64-bit optional header, whose wider fields push the directory table from
  // 96 to 112. The number of directories stands in the 4 bytes before the table.
  const qint64 directories = optional + (magic == 0x20B ? 112 : 96);
  const quint32 directoryCount = r.U32(optional + (magic == 0x20B ? 108 : 92));
  // The resource directory has index 2, so at least three directories are needed.
  if ((magic != 0x10B && magic != 0x20B) || directoryCount < 3) return QByteArray();
  const quint32 resourceRva = r.U32(directories + 2 * 8);
  // Turns an image-relative address into a file offset through the section that contains it. With
  // a section at address 0x4000 stored at file offset 0x1200, 0x4010 becomes 0x10 + 0x1200 =
  // 0x1210. An address in no section gives -1.
  const auto toOffset = [&](quint32 ARva) -> qint64 {
    for (int i = 0; i < sectionCount; ++i) {
      const qint64 s = sections + i * 40;
      const quint32 address = r.U32(s + 12);
      const quint32 size = qMax(r.U32(s + 8), r.U32(s + 16));
      if (ARva >= address && ARva < address + size) return qint64(ARva - address) + r.U32(s + 20);
    }
    return -1;
  };
  const qint64 root = toOffset(resourceRva);
  if (resourceRva == 0 || root < 0) return QByteArray();
  // Entries of a directory at AOffset: the one with AId, or the first when AId is negative.
  const auto entry = [&](qint64 ADirectory, qint64 AId) -> qint64 {
    // A directory has a 16-byte header whose last two words count the named and the numbered
    // entries; 8-byte entries follow. The second half of an entry is the value returned.
    const int count = r.U16(ADirectory + 12) + r.U16(ADirectory + 14);
    for (int i = 0; i < count; ++i) {
      const qint64 e = ADirectory + 16 + i * 8;
      if (!r.Has(e, 8)) break;
      if (AId < 0 || r.U32(e) == quint32(AId)) return r.U32(e + 4);
    }
    return -1;
  };
  // The type entry leads to the names and the first name to the languages. At both levels the high
  // bit must be set, which marks a subdirectory, and the remaining bits are an offset from the
  // root of the resources.
  qint64 next = entry(root, 16);
  for (int level = 0; level < 2 && next >= 0; ++level) {
    if (!(next & 0x80000000)) return QByteArray();
    next = entry(root + (next & 0x7FFFFFFF), -1);
  }
  // After the language level the high bit must be clear, because the entry now has to point to
  // data.
  if (next < 0 || (next & 0x80000000)) return QByteArray();
  const qint64 dataEntry = root + next;
  const qint64 offset = toOffset(r.U32(dataEntry));
  const quint32 size = r.U32(dataEntry + 4);
  if (offset < 0 || !r.Has(offset, size)) return QByteArray();
  return AData.mid(offset, size);
}

// Splits as SplitFirst does: an empty part between separators counts, a trailing separator
// adds none.
QStringList SplitVersion(const QString& AVersion) {
  // Splitting an empty text would give one empty part, so it is answered here with no parts.
  if (AVersion.isEmpty()) return {};
  QStringList parts = AVersion.split(u'.');
  // "1.2." splits into "1", "2" and an empty part, and the last is removed. "1..2" keeps its empty
  // middle part.
  if (AVersion.endsWith(u'.')) parts.removeLast();
  return parts;
}

// Builder helpers: a node with its length filled in; children are 32-bit aligned.
void Pad4(QByteArray& AData) {
  while (AData.size() % 4 != 0) AData.append('\0');
}

QByteArray Node(const QString& AKey, quint16 AType, quint16 AValueLength, const QByteArray& AValue,
                const QList<QByteArray>& AChildren = {}) {
  // Six bytes are reserved for the header and filled at the end, when the size is known. A
  // Translation node takes 6 + 22 + 2 = 30 bytes, padding to 32, and 4 value bytes, so its length
  // is 36.
  QByteArray data(6, '\0');
  for (const QChar c : AKey) data.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  data.append(2, '\0');
  Pad4(data);
  data.append(AValue);
  for (const QByteArray& child : AChildren) {
    // Padding goes before a child, not after the last one, so the stored length ends with the
    // content. FindChild aligns the end again to reach the next node.
    Pad4(data);
    data.append(child);
  }
  qToLittleEndian<quint16>(quint16(data.size()), data.data());
  qToLittleEndian<quint16>(AValueLength, data.data() + 2);
  qToLittleEndian<quint16>(AType, data.data() + 4);
  return data;
}

QByteArray Utf16Z(const QString& AText) {
  QByteArray data;
  for (const QChar c : AText) data.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  return data.append(2, '\0');
}

// "1.2.3.4" as the two 32-bit halves of the fixed part; zeros for anything else.
QPair<quint32, quint32> FixedVersion(const QString& AText) {
  const QStringList parts = AText.split(u'.');
  quint16 n[4] = {0, 0, 0, 0};
  // Missing or non-numeric parts stay 0: "1.2" gives 0x00010002 and 0.
  for (int i = 0; i < 4 && i < parts.size(); ++i) n[i] = quint16(StrToIntDef(parts[i], 0));
  return {quint32(n[0]) << 16 | n[1], quint32(n[2]) << 16 | n[3]};
}

// ELF (32 or 64 bits, either byte order): the section named ".pelok_version". ASize is the
// file's size, AHead its first 64 bytes (fewer in a shorter file) and ARead(offset, size)
// the bytes there, asked only for ranges inside the file: the whole contents in memory, or a
// file read in parts (mapping a large executable, and unmapping it, which other threads'
// TLBs pay for, costs far more than these few reads).
template <typename TRead>
QByteArray FindInElf(qint64 ASize, const QByteArray& AHead, const TRead& ARead) {
  // The literal is in two pieces because the E would otherwise be read as another digit of the
  // hexadecimal escape. 52 bytes is the size of the smaller, 32-bit header.
  if (ASize < 52 || !AHead.startsWith("\x7F"
                                      "ELF"))
    return QByteArray();
  const auto has = [ASize](qint64 AOffset, qint64 ALength) {
    return AOffset >= 0 && ALength >= 0 && AOffset <= ASize && ALength <= ASize - AOffset;
  };
  const bool is64 = AHead[4] == 2;
  const bool big = AHead[5] == 2;
  const TReader h(AHead, big);
  // A 64-bit offset too large for qint64 turns negative here and is refused by has.
  const qint64 sectionTable = is64 ? qint64(h.U64(0x28)) : h.U32(0x20);
  const int entrySize = h.U16(is64 ? 0x3A : 0x2E);
  const int count = h.U16(is64 ? 0x3C : 0x30);
  const int namesIndex = h.U16(is64 ? 0x3E : 0x32);
  // This also rejects a file without sections, where both numbers are 0, and entries too small for
  // the fields read below.
  if (namesIndex >= count || entrySize < (is64 ? 0x40 : 0x28)) return QByteArray();
  // The section table and the name table must lie in the file before any offset is
  // computed from them.
  if (!has(sectionTable, qint64(count) * entrySize)) return QByteArray();
  const QByteArray table = ARead(sectionTable, qint64(count) * entrySize);
  const TReader t(table, big);
  const auto offsetOf = [&](int AIndex) {
    const qint64 s = qint64(AIndex) * entrySize;
    return is64 ? qint64(t.U64(s + 0x18)) : qint64(t.U32(s + 0x10));
  };
  const auto sizeOf = [&](int AIndex) {
    const qint64 s = qint64(AIndex) * entrySize;
    return is64 ? qint64(t.U64(s + 0x20)) : qint64(t.U32(s + 0x14));
  };
  const qint64 names = offsetOf(namesIndex);
  if (!has(names, 0)) return QByteArray();
  // The name table in one piece; a name outside it (a broken file) is read by itself.
  const qint64 namesSize = qMin(sizeOf(namesIndex), ASize - names);
  const QByteArray nameTable = namesSize > 0 ? ARead(names, namesSize) : QByteArray();
  const QByteArray wanted(".pelok_version");
  // The NUL is compared too, so a longer name that begins with the wanted text does not match.
  const qint64 nameLength = wanted.size() + 1;
  for (int i = 0; i < count; ++i) {
    const qint64 name = names + t.U32(qint64(i) * entrySize);
    if (!has(name, nameLength)) continue;
    // Names normally come from the table already in memory, which spares a file read for each
    // section.
    const QByteArray text = name - names + nameLength <= nameTable.size()
                                ? nameTable.mid(name - names, nameLength)
                                : ARead(name, nameLength);
    if (text != wanted + '\0') continue;
    if (!has(offsetOf(i), sizeOf(i))) return QByteArray();
    return ARead(offsetOf(i), sizeOf(i));
  }
  return QByteArray();
}

}  // namespace

QString VersionItemName(int AIndex) {
  // The empty result for an index outside the table is what the callers test for.
  if (AIndex < 0 || AIndex >= int(std::size(kItemNames))) return QString();
  return QString::fromLatin1(kItemNames[AIndex]);
}

QByteArray FindVersionBlock(const QByteArray& AFileData) {
  if (AFileData.startsWith("MZ")) return FindInPe(AFileData);
  // Data that is not PE goes to the ELF search, which checks the signature itself and returns
  // nothing for other formats.
  return FindInElf(AFileData.size(), AFileData.left(64),
                   [&](qint64 AOffset, qint64 ASize) { return AFileData.mid(AOffset, ASize); });
}

bool VersionBlockTranslation(const QByteArray& ABlock, quint16& ALanguage, quint16& ACodePage) {
  const std::optional<TNode> node = FindPath(ABlock, QStringLiteral("\\VarFileInfo\\Translation"));
  // The pair takes 4 bytes, language first and code page second. Only the first pair of a longer
  // list is used.
  if (!node || node->ValueEnd - node->ValueStart < 4) return false;
  const TReader r(ABlock);
  ALanguage = r.U16(node->ValueStart);
  ACodePage = r.U16(node->ValueStart + 2);
  return true;
}

bool VersionBlockString(const QByteArray& ABlock, const QString& APath, QString& AValue) {
  const std::optional<TNode> node = FindPath(ABlock, APath);
  // AValue is left untouched when the path is missing, and a string that exists but is empty
  // returns true.
  if (!node) return false;
  // Some writers give the value length in bytes rather than characters: read to the NUL.
  const TReader r(ABlock);
  AValue.clear();
  for (qint64 p = node->ValueStart; p + 2 <= node->End && r.U16(p) != 0; p += 2) {
    AValue.append(QChar(r.U16(p)));
  }
  return true;
}

QByteArray BuildVersionBlock(const QList<QPair<QString, QString>>& AStrings, quint16 ALanguage,
                             quint16 ACodePage, bool AWithTranslation) {
  QList<QByteArray> strings;
  QString fileVersion, productVersion;
  for (const auto& [name, value] : AStrings) {
    // The length counts characters including the NUL, as type 1 requires.
    strings.append(Node(name, 1, quint16(value.size() + 1), Utf16Z(value)));
    if (name == QLatin1String("FileVersion")) fileVersion = value;
    if (name == QLatin1String("ProductVersion")) productVersion = value;
  }
  // The table key is the pair in hexadecimal: 0x0411 and 0x04B0 give "041104B0". VersionBlockItem
  // builds the same text to find the table again.
  const QString tableKey = QStringLiteral("%1%2")
                               .arg(ALanguage, 4, 16, QLatin1Char('0'))
                               .arg(ACodePage, 4, 16, QLatin1Char('0'))
                               .toUpper();
  QList<QByteArray> children{
      Node(QStringLiteral("StringFileInfo"), 1, 0, {}, {Node(tableKey, 1, 0, {}, strings)})};
  // Without this node VersionBlockItem raises its error for the block, although the strings are
  // present.
  if (AWithTranslation) {
    QByteArray translation(4, '\0');
    qToLittleEndian<quint16>(ALanguage, translation.data());
    qToLittleEndian<quint16>(ACodePage, translation.data() + 2);
    children.append(Node(QStringLiteral("VarFileInfo"), 1, 0, {},
                         {Node(QStringLiteral("Translation"), 0, 4, translation)}));
  }
  // Six of the thirteen 32-bit fields are filled below and the rest stay zero. A version missing
  // from AStrings gives zeros as well.
  QByteArray fixed(52, '\0');
  const quint32 fields[] = {0xFEEF04BD,
                            0x00010000,
                            FixedVersion(fileVersion).first,
                            FixedVersion(fileVersion).second,
                            FixedVersion(productVersion).first,
                            FixedVersion(productVersion).second};
  for (int i = 0; i < 6; ++i) qToLittleEndian<quint32>(fields[i], fixed.data() + 4 * i);
  return Node(QStringLiteral("VS_VERSION_INFO"), 0, 52, fixed, children);
}

QByteArray ReadVersionBlock(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return QByteArray();
  // 64 bytes cover the larger ELF header, so the format is known and the ELF search can start from
  // one small read.
  const QByteArray head = file.read(64);
  if (head.startsWith("\x7F"
                      "ELF"))
    return FindInElf(file.size(), head, [&file](qint64 AOffset, qint64 ASize) {
      return file.seek(AOffset) ? file.read(ASize) : QByteArray();
    });
  // The first bytes have been consumed, so without going back readAll would return the file
  // without its start.
  if (!file.seek(0)) return QByteArray();
  // Executables can be large: map rather than read them.
  uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
  // fromRawData only refers to the mapped bytes, which stay valid as long as the file object does.
  // If mapping fails the file is read into memory.
  const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                           qsizetype(file.size()))
                                 : file.readAll();
  // A copy: the block must not point into the mapping.
  const QByteArray found = FindVersionBlock(data);
  // The mapping ends with the QFile at return. Returning found directly could hand on bytes shared
  // with it, while this constructor copies them.
  return QByteArray(found.constData(), found.size());
}

QString VersionBlockItem(const QByteArray& ABlock, int AIndex) {
  const QString item = VersionItemName(AIndex);
  if (item.isEmpty() || ABlock.isEmpty()) return QString();
  quint16 language, codePage;
  // The pair must be known first because it names the string table. A block that exists but lacks
  // it is an error, unlike a missing item, which gives an empty text.
  if (!VersionBlockTranslation(ABlock, language, codePage)) throw EApplicationError(kNoTranslation);
  const QString table = QStringLiteral("%1%2")
                            .arg(language, 4, 16, QLatin1Char('0'))
                            .arg(codePage, 4, 16, QLatin1Char('0'))
                            .toUpper();
  const QString path = QStringLiteral("\\StringFileInfo\\%1\\%2").arg(table, item);
  QString value;
  if (!VersionBlockString(ABlock, path, value)) return QString();
  // Trim blanks and control characters at both ends.
  qsizetype first = 0, last = value.size();
  while (first < last && value[first].unicode() <= 0x20) ++first;
  while (last > first && value[last - 1].unicode() <= 0x20) --last;
  return value.mid(first, last - first);
}

QString GetVersionInfo(const QString& AFileName, int AIndex) {
  // Checking the index first avoids opening the file for an item that does not exist.
  if (VersionItemName(AIndex).isEmpty()) return QString();
  return VersionBlockItem(ReadVersionBlock(AFileName), AIndex);
}

QString GetProductVersion(const QString& AFileName) {
  return GetVersionInfo(AFileName, viProductVersion);
}

QString GetBuildNumber(const QString& AFileName) {
  try {
    const QStringList parts = SplitVersion(GetVersionInfo(AFileName, viFileVersion));
    return parts.isEmpty() ? QString() : parts.last();
  } catch (const EApplicationError&) {
    // The failed translation lookup is passed on to the caller, while other exceptions give an
    // empty text.
    throw;
  } catch (const Exception&) {
    return QString();
  }
}

// Joins the parts as groups of at least three digits: "1.2.3" becomes "001002003", so 1002003.
// Shorter versions are filled with zero groups, so "1.2" gives 1002000 and sorts below "1.2.3". An
// empty version gives 0.
int VersionToInteger(const QString& AVersion) {
  QString digits;
  for (const QString& part : SplitVersion(AVersion)) {
    const int n = StrToIntDef(part, 0);
    // Widening to 64 bits comes first because the smallest int has no positive counterpart in its
    // own type.
    const QString text = QString::number(qAbs(qint64(n))).rightJustified(3, u'0');
    digits += n < 0 ? u'-' + text : text;
  }
  while (digits.size() <= 8) digits += QStringLiteral("000");
  return StrToInt(digits);
}

}  // namespace pelok
