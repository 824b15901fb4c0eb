#pragma once
// The workstation's settings file ("pelok.ini"): INI text read and written the way Windows
// treats such files, so a file edited by hand or carried over from a Windows workstation
// reads the same.
//  - Section and key names are compared ignoring ASCII case and keep the spelling they were
//    first written with; blanks (space, tab) around names are not part of them.
//  - A value is the text after the first "=" exactly as written, except that blanks around
//    it are dropped (as Windows does), so a value cannot begin or end with a blank. No list
//    splitting, quotes or escapes: "a, \"b\"" reads back as written.
//  - Lines beginning with ";" are comments. Comments, blank lines and lines that are no
//    section header or key (no "=", or a key before the first section) are ignored when
//    reading and kept when the file is rewritten.
//  - When a key (or a section) appears twice, the first one counts for reading; DeleteKey
//    and EraseSection remove every occurrence. EraseSection removes the header and every
//    line up to the next section, comments included.
//  - Every write replaces the file at once (atomically), keeping the other lines in their
//    order; a new key goes after the last entry of its section, a new section at the end.
//  - The file is read as UTF-8 (a byte-order mark skipped; UTF-16 with its mark is read too)
//    and as CP932 when the bytes are no UTF-8; it is written as UTF-8 without a mark, with
//    CR LF line ends. Line breaks inside a written value become blanks, since a value is
//    one line.
//  - A missing file reads as empty; the first write creates it and its folder. A file that
//    exists but cannot be read, or cannot be written, raises EInOutError (rather than a
//    write replacing settings it could not read).
//  - A file larger than MaxLocalSettingBytes is refused (EInOutError naming it) before it
//    is read: no settings file is that large, and reading one would stall the start.
// Each read looks at the file's status (device, inode, size, modification and change times
// to the nanosecond) and reads the file again only when that changed, so writes by another
// object or program are seen by the next read. A change within the file system's time
// granularity can leave the status as it was (the same size written twice in one clock
// tick), so the status is trusted only once the file's change time lies more than
// SettledSeconds before the moment it was looked at: until then every read reads the file
// again and parses it when its bytes changed. This assumes that the clock of the file's
// file system and the workstation's agree within that margin.

#include <QByteArray>
#include <QString>
#include <vector>

#include "databases/inifiles.h"

namespace pelok {

class TLocalSetting : public TCustomIniFile {
 public:
  static constexpr qint64 MaxLocalSettingBytes = 4 * 1024 * 1024;
  static constexpr int SettledSeconds = 2;

  explicit TLocalSetting(const QString& AFileName);
  ~TLocalSetting() override;

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  // Every write is already in the file.
  void UpdateFile() override {}

  // The settings as read, for a description other workstations can see: each section
  // header and each key of a section as "name=value" lines with CR LF, in file order,
  // the value of every key whose name ends in "Password" (any case) left out. Comments
  // and lines the reader ignores are left out too (an old password may be commented out).
  QString TextWithoutPasswords() const;
  // The same for a settings text already read, whatever its line ends.
  static QString TextWithoutPasswords(const QString& AText);

 private:
  enum TLineKind { lkOther, lkBlank, lkComment, lkSection, lkKey };
  struct TLine {
    QString Text;  // the line as it stands in the file
    TLineKind Kind = lkOther;
    QString Name;   // section or key name, without surrounding blanks
    QString Value;  // key value, without surrounding blanks
  };

  // Brings FLines up to the file's current content.
  void Refresh() const;
  void Save();
  static TLine ParseLine(const QString& AText);
  static QString LinesWithoutPasswords(const std::vector<TLine>& ALines);

  // What the file system tells of the file without reading it.
  struct TFileStatus {
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 Modified = 0;  // nanoseconds since the epoch
    qint64 Changed = 0;
    bool operator==(const TFileStatus&) const = default;
  };

  QString FFileName;
  mutable bool FLoaded = false;
  mutable QByteArray FFileBytes;  // the bytes FLines were parsed from
  mutable std::vector<TLine> FLines;
  // The status of the file FFileBytes were read from, when it can be trusted to change
  // with the file.
  mutable bool FStatusSettled = false;
  mutable TFileStatus FStatus;
};

}  // namespace pelok
