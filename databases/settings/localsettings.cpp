#include "databases/settings/localsettings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <ctime>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only space and tab: a full-width space belongs to the text, as on Windows.
QString TrimBlanks(const QString& S) {
  qsizetype begin = 0;
  qsizetype end = S.size();
  while (begin < end && IsBlank(S[begin])) ++begin;
  while (end > begin && IsBlank(S[end - 1])) --end;
  return S.mid(begin, end - begin);
}

// A value is one line of the file.
QString OneLine(const QString& S) {
  QString result = S;
  result.replace(QLatin1Char('\r'), QLatin1Char(' '));
  result.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return result;
}

QString DecodeSettingsFile(const QByteArray& AData) {
  if (AData.startsWith("\xFF\xFE") || AData.startsWith("\xFE\xFF")) return DecodeText(AData);
  const QByteArray data = AData.startsWith("\xEF\xBB\xBF") ? AData.mid(3) : AData;
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(data);
  if (!decoder.hasError()) return text;
  // Files written by the Windows programs of the past are CP932, and a UTF-8 file may
  // have gained lines from such a program: each line is read in the encoding it is valid
  // in, so that neither kind is garbled (and saved garbled by the next write).
  text.clear();
  qsizetype start = 0;
  while (start < data.size()) {
    qsizetype end = data.indexOf('\n', start);
    end = end < 0 ? data.size() : end + 1;
    const QByteArray line = data.mid(start, end - start);
    QStringDecoder lineDecoder(QStringDecoder::Utf8);
    const QString utf8 = lineDecoder(line);
    text += lineDecoder.hasError() ? DecodeCp932(line) : utf8;
    start = end;
  }
  return text;
}

bool ContainsKey(const QStringList& ANames, const QString& AName) {
  for (const QString& name : ANames)
    if (SameKey(name, AName)) return true;
  return false;
}

}  // namespace

TLocalSetting::TLocalSetting(const QString& AFileName) : FFileName(AFileName) {}

TLocalSetting::~TLocalSetting() = default;

TLocalSetting::TLine TLocalSetting::ParseLine(const QString& AText) {
  TLine line;
  line.Text = AText;
  const QString text = TrimBlanks(AText);
  if (text.isEmpty()) {
    line.Kind = lkBlank;
  } else if (text.startsWith(QLatin1Char(';'))) {
    line.Kind = lkComment;
  } else if (text.startsWith(QLatin1Char('['))) {
    // Text after the closing bracket is not part of the name.
    const qsizetype close = text.indexOf(QLatin1Char(']'), 1);
    if (close > 0) {
      line.Kind = lkSection;
      line.Name = TrimBlanks(text.mid(1, close - 1));
    }
  } else {
    const qsizetype equal = text.indexOf(QLatin1Char('='));
    if (equal > 0) {
      line.Name = TrimBlanks(text.left(equal));
      if (!line.Name.isEmpty()) {
        line.Kind = lkKey;
        line.Value = TrimBlanks(text.mid(equal + 1));
      }
    }
  }
  return line;
}

namespace {

qint64 Nanoseconds(const timespec& ATime) {
  return qint64(ATime.tv_sec) * 1000000000 + ATime.tv_nsec;
}

}  // namespace

void TLocalSetting::Refresh() const {
  const QByteArray name = QFile::encodeName(FFileName);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  TFileStatus status;
  struct stat info {};
  if (::stat(name.constData(), &info) == 0) {
    status.Exists = true;
    status.Device = quint64(info.st_dev);
    status.Inode = quint64(info.st_ino);
    status.Size = qint64(info.st_size);
    status.Modified = Nanoseconds(info.st_mtim);
    status.Changed = Nanoseconds(info.st_ctim);
  }
  if (FLoaded && FStatusSettled && status == FStatus) return;
  const auto tooLarge = [this](qint64 ASize) {
    return EInOutError(
        QStringLiteral("設定ファイル「%1」が大きすぎます(%2 バイト)。設定ファイルは %3 MB "
                       "までです")
            .arg(FFileName)
            .arg(ASize)
            .arg(MaxLocalSettingBytes / (1024 * 1024)));
  };
  if (status.Size > MaxLocalSettingBytes) throw tooLarge(status.Size);
  QFile file(FFileName);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) {
    // Read into a buffer of the size the file had (and one byte to see it grew), not of the
    // limit: QIODevice::read(n) allocates n bytes, and the kept copy would hold them.
    qint64 wanted = qMin(status.Size, MaxLocalSettingBytes) + 1;
    for (;;) {
      const qint64 before = bytes.size();
      bytes.resize(wanted);
      const qint64 read = file.read(bytes.data() + before, wanted - before);
      bytes.resize(before + qMax<qint64>(read, 0));
      if (read < wanted - before || wanted > MaxLocalSettingBytes) break;
      wanted = qMin(wanted * 2, MaxLocalSettingBytes + 1);
    }
    if (file.error() != QFileDevice::NoError)
      throw EInOutError(QStringLiteral("設定ファイル「%1」を読み込めません: %2")
                            .arg(FFileName, file.errorString()));
    // The file grew after its size was looked at.
    if (bytes.size() > MaxLocalSettingBytes) throw tooLarge(bytes.size());
  } else if (QFileInfo::exists(FFileName)) {
    throw EInOutError(QStringLiteral("設定ファイル「%1」を読み込めません: %2")
                          .arg(FFileName, file.errorString()));
  }
  // A change after the status was taken gives a later change time than the one seen, unless
  // it falls in the same tick of the file system's clock.
  FStatus = status;
  FStatusSettled = Nanoseconds(now) - status.Changed > qint64(SettledSeconds) * 1000000000;
  // Parsing is the costly part; unchanged bytes keep the lines already parsed.
  if (FLoaded && bytes == FFileBytes) return;
  std::vector<TLine> lines;
  for (const QString& text : SplitLines(DecodeSettingsFile(bytes)))
    lines.push_back(ParseLine(text));
  FLines = std::move(lines);
  FFileBytes = bytes;
  FLoaded = true;
}

void TLocalSetting::Save() {
  NoteSettingsChanged();
  // Until the file holds the changed lines, the next read must parse the file again.
  FLoaded = false;
  FStatusSettled = false;
  QByteArray bytes;
  for (const TLine& line : FLines) {
    bytes += line.Text.toUtf8();
    bytes += "\r\n";
  }
  const QString folder = QFileInfo(FFileName).absolutePath();
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("フォルダー「%1」を作成できません").arg(folder));
  QSaveFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EInOutError(QStringLiteral("設定ファイル「%1」に書き込めません: %2")
                          .arg(FFileName, file.errorString()));
  FFileBytes = bytes;
  FLoaded = true;
}

QString TLocalSetting::ReadString(const QString& Section, const QString& Ident,
                                  const QString& Default) const {
  Refresh();
  const QString section = TrimBlanks(Section);
  const QString ident = TrimBlanks(Ident);
  bool inSection = false;
  for (const TLine& line : FLines) {
    if (line.Kind == lkSection)
      inSection = SameKey(line.Name, section);
    else if (inSection && line.Kind == lkKey && SameKey(line.Name, ident))
      return line.Value;
  }
  return Default;
}

namespace {

// A name the file's line form cannot hold would land elsewhere (a key "a=b" reads back as
// "a", a section "a]b" as "a") and be written again on every save.
void CheckNames(const QString& ASection, const QString& AIdent) {
  const auto hasLineBreak = [](const QString& S) {
    return S.contains(QLatin1Char('\r')) || S.contains(QLatin1Char('\n'));
  };
  if (ASection.contains(QLatin1Char(']')) || hasLineBreak(ASection))
    throw EConvertError(QStringLiteral("設定のセクション名が正しくありません: %1").arg(ASection));
  if (AIdent.isEmpty() || AIdent.contains(QLatin1Char('=')) ||
      AIdent.startsWith(QLatin1Char('[')) || AIdent.startsWith(QLatin1Char(';')) ||
      hasLineBreak(AIdent))
    throw EConvertError(QStringLiteral("設定の項目名が正しくありません: %1").arg(AIdent));
}

}  // namespace

void TLocalSetting::WriteString(const QString& Section, const QString& Ident,
                                const QString& Value) {
  const QString section = TrimBlanks(Section);
  const QString ident = TrimBlanks(Ident);
  CheckNames(section, ident);
  Refresh();
  const QString value = OneLine(Value);
  // The first occurrence is the one reads find, so it is the one to change.
  bool inSection = false;
  for (TLine& line : FLines) {
    if (line.Kind == lkSection) {
      inSection = SameKey(line.Name, section);
    } else if (inSection && line.Kind == lkKey && SameKey(line.Name, ident)) {
      const QString text = line.Name + QLatin1Char('=') + value;
      if (text == line.Text) return;
      line = ParseLine(text);
      Save();
      return;
    }
  }
  const TLine newLine = ParseLine(ident + QLatin1Char('=') + value);
  // After the last entry of the section's first block; comments and blank lines that
  // trail the block usually introduce the next section and stay with it.
  qsizetype header = -1;
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (FLines[i].Kind == lkSection && SameKey(FLines[i].Name, section)) {
      header = qsizetype(i);
      break;
    }
  }
  if (header >= 0) {
    qsizetype last = header;
    for (size_t i = size_t(header) + 1; i < FLines.size(); ++i) {
      const TLineKind kind = FLines[i].Kind;
      if (kind == lkSection) break;
      if (kind == lkKey || kind == lkOther) last = qsizetype(i);
    }
    FLines.insert(FLines.begin() + last + 1, newLine);
  } else {
    if (!FLines.empty() && FLines.back().Kind != lkBlank) FLines.push_back(ParseLine(QString()));
    FLines.push_back(ParseLine(QLatin1Char('[') + section + QLatin1Char(']')));
    FLines.push_back(newLine);
  }
  Save();
}

void TLocalSetting::ReadSection(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  Refresh();
  const QString section = TrimBlanks(Section);
  QStringList names;
  bool inSection = false;
  for (const TLine& line : FLines) {
    if (line.Kind == lkSection)
      inSection = SameKey(line.Name, section);
    else if (inSection && line.Kind == lkKey && !ContainsKey(names, line.Name))
      names.append(line.Name);
  }
  for (const QString& name : names) Strings.Add(name);
}

void TLocalSetting::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  Refresh();
  QStringList names;
  for (const TLine& line : FLines)
    if (line.Kind == lkSection && !ContainsKey(names, line.Name)) names.append(line.Name);
  for (const QString& name : names) Strings.Add(name);
}

void TLocalSetting::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  Refresh();
  const QString section = TrimBlanks(Section);
  QStringList names;
  bool inSection = false;
  for (const TLine& line : FLines) {
    if (line.Kind == lkSection) {
      inSection = SameKey(line.Name, section);
    } else if (inSection && line.Kind == lkKey && !ContainsKey(names, line.Name)) {
      names.append(line.Name);
      Strings.Add(line.Name + QLatin1Char('=') + line.Value);
    }
  }
}

void TLocalSetting::EraseSection(const QString& Section) {
  Refresh();
  const QString section = TrimBlanks(Section);
  std::vector<TLine> kept;
  bool inSection = false;
  for (TLine& line : FLines) {
    if (line.Kind == lkSection) inSection = SameKey(line.Name, section);
    if (!inSection) kept.push_back(std::move(line));
  }
  const bool changed = kept.size() != FLines.size();
  FLines = std::move(kept);
  if (changed) Save();
}

void TLocalSetting::DeleteKey(const QString& Section, const QString& Ident) {
  Refresh();
  const QString section = TrimBlanks(Section);
  const QString ident = TrimBlanks(Ident);
  std::vector<TLine> kept;
  bool inSection = false;
  for (TLine& line : FLines) {
    if (line.Kind == lkSection) {
      inSection = SameKey(line.Name, section);
    } else if (inSection && line.Kind == lkKey && SameKey(line.Name, ident)) {
      continue;
    }
    kept.push_back(std::move(line));
  }
  const bool changed = kept.size() != FLines.size();
  FLines = std::move(kept);
  if (changed) Save();
}

QString TLocalSetting::LinesWithoutPasswords(const std::vector<TLine>& ALines) {
  QString text;
  bool inSection = false;
  for (const TLine& line : ALines) {
    if (line.Kind == lkSection) {
      inSection = true;
      text += QLatin1Char('[') + line.Name + QStringLiteral("]\r\n");
    } else if (inSection && line.Kind == lkKey) {
      const bool secret = line.Name.endsWith(QLatin1String("password"), Qt::CaseInsensitive);
      text +=
          line.Name + QLatin1Char('=') + (secret ? QString() : line.Value) + QStringLiteral("\r\n");
    }
  }
  return text;
}

QString TLocalSetting::TextWithoutPasswords() const {
  Refresh();
  return LinesWithoutPasswords(FLines);
}

QString TLocalSetting::TextWithoutPasswords(const QString& AText) {
  std::vector<TLine> lines;
  for (const QString& text : SplitLines(AText)) lines.push_back(ParseLine(text));
  return LinesWithoutPasswords(lines);
}

}  // namespace pelok
