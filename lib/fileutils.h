#pragma once
// Small file routines: the program's temporary folder and fresh temporary file names, and
// whole text files in the legacy Japanese format (CP932, CR LF).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelok {

// The lines of a text split at CR LF, LF or CR; a line break at the very end starts no
// further line.
QStringList SplitLines(const QString& AText);
// Each line followed by CR LF.
QString JoinLinesCrLf(const QStringList& ALines);

// The folder of the running program file, ending in "/". Only read from: an installed
// program's folder is read-only, so nothing is written there.
QString ProgramFolder();

// The user's lasting folder for what the program writes to keep (statement files and
// traces, printed files), ending in "/" (program-wide). Empty at program start, which
// means the user's application data folder; the application sets it at start.
QString UserDataFolder();
void SetUserDataFolder(const QString& AFolder);
// The user's application data folder of this program, ending in "/".
QString DefaultUserDataFolder();
// A name in AFolder that no file has yet: ABase + "_yyyyMMdd_HHmmss" of the clock's time
// + AExtension (".pdf"), with "_2", "_3", ... before the extension while that is taken.
// ABase loses the characters a file name cannot hold.
QString DatedFileName(const QString& AFolder, const QString& ABase, const QString& AExtension);
// A folder or file of the settings as a full path: "\\" is read as "/" (the settings
// are written the Windows way, ".\\update"), and a relative path is taken from ABase
// (the program folder when empty), so it never depends on the current directory.
QString ExpandSettingPath(const QString& APath, const QString& ABase = QString());

// AText as one word of a POSIX shell command line: in single quotes, each quote inside
// written as '\''. Every path a generated script names goes through it.
QString ShellQuote(const QString& AText);

// Deletes every file and sub-folder of AFolder and then the folder; a failure is skipped
// (what stays keeps the folder). A link is removed itself, never followed.
void DeleteFolderTree(const QString& AFolder);

// The folder for the program's temporary files (program-wide). Empty at program start,
// which means the system's temporary folder; the start-up sets it from the local settings.
QString TemporaryFolder();
void SetTemporaryFolder(const QString& AFolder);

// TemporaryFolder, or the system's temporary folder when that is empty; created with its
// missing parents when it does not exist (EInOutError when that fails). A TemporaryFolder
// the program makes gets the marker file TemporaryFolderMarker: only a folder holding it
// is the program's own to empty.
QString GetTemporaryFolder();
inline constexpr const char* TemporaryFolderMarker = ".pelok-temporary";
// Whether AFolder holds the marker as a regular file (not a link).
bool IsOwnTemporaryFolder(const QString& AFolder);
// Empties and removes a folder holding the marker (DeleteFolderTree's rules); the marker
// goes last, so a folder that keeps a file also keeps its mark. False, with nothing
// touched, for a folder without the marker.
bool DeleteOwnTemporaryFolder(const QString& AFolder);
// A fresh name "tmp" + random part + AExtension (".eml"; empty for no extension) in
// GetTemporaryFolder. The file does not exist yet, and nothing is left behind.
QString GetTemporaryFileName(const QString& AExtension);

// Reads AFileName into AData when it is a regular file inside AFolder or a folder below it,
// links resolved first; false (AData left as it was) when it is missing, lies outside the
// folder or cannot be read. For file names that come from stored data.
bool ReadFileWithin(const QString& AFileName, const QString& AFolder, QByteArray& AData);

// Files the program writes for another program to read (the mail viewer's page and the
// parts it shows). Each is created new, readable and writable by the user only, and
// removed when the holder that wrote it is cleared or destroyed (the viewer is done with
// it), or at the latest when the program ends.
class TTemporaryFiles {
 public:
  TTemporaryFiles() = default;
  ~TTemporaryFiles();
  TTemporaryFiles(const TTemporaryFiles&) = delete;
  TTemporaryFiles& operator=(const TTemporaryFiles&) = delete;

  // Writes AData to the file, which must not exist yet (a name from GetTemporaryFileName);
  // EInOutError when it cannot be written (nothing is left behind then).
  void Write(const QString& AFileName, const QByteArray& AData);
  // Takes over a file another writer made (the print system's document): it becomes the
  // user's only and goes with the holder's other files. Nothing when it does not exist.
  void Adopt(const QString& AFileName);
  // Removes the files written so far.
  void Clear();
  const QStringList& Files() const { return FFiles; }

 private:
  QStringList FFiles;
};

// The holder of files that no viewer holds; they stay until the program ends.
TTemporaryFiles& ProgramTemporaryFiles();
// Removes every file a holder wrote that is still there (the program's end runs it).
void RemoveTemporaryFiles();

// Writes the text's lines (split at CR LF, LF or CR), each followed by CR LF, in CP932 without
// a byte-order mark, replacing an existing file; true. EInOutError when the file cannot be
// written.
bool SaveTextToFile(const QString& AText, const QString& AFileName);
// The file's lines, each followed by CR LF (a byte-order mark selects UTF-8 or UTF-16, else
// CP932); empty text when the file does not exist. EInOutError when it cannot be read.
QString LoadTextFromFile(const QString& AFileName);

}  // namespace pelok
