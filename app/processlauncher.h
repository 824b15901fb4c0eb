#pragma once
// Outside programs and documents: one launcher for the whole program. The screens open
// files, folders and addresses through it and the application starts the updater and the
// start-up programs with it. Tests install a double.

#include <QString>
#include <QStringList>

namespace pelok {

// Opens documents and addresses and starts programs; a success flag, never an exception.
class TProcessLauncher {
 public:
  virtual ~TProcessLauncher() = default;
  // A file, folder or address, opened by the desktop's handler of its kind.
  virtual bool OpenDocument(const QString& APathOrUrl) = 0;
  // Starts AProgram with AArguments without waiting for it.
  virtual bool StartProgram(const QString& AProgram, const QStringList& AArguments) = 0;
  // The same with the arguments as one parameter text, split as a shell would.
  bool StartProgramWithParams(const QString& AProgram, const QString& AParams);
};

// The desktop's launcher: programs by QProcess::startDetached, documents, folders and
// addresses by xdg-open. No shell is involved, so no text is ever run as a command.
class TDesktopLauncher : public TProcessLauncher {
 public:
  bool OpenDocument(const QString& APathOrUrl) override;
  bool StartProgram(const QString& AProgram, const QStringList& AArguments) override;
};

// Splits a parameter text into arguments the way a POSIX shell does, without expanding
// anything: blanks separate, '...' keeps everything, "..." keeps everything but \" \\ \$
// \` (the backslash goes), a backslash outside quotes keeps the next character; a
// backslash before a line break, outside single quotes, joins the lines.
QStringList SplitParameterText(const QString& AText);

// The current launcher. Until one is installed (the application object installs the
// desktop's) it refuses every request.
TProcessLauncher& ProcessLauncher();
// Installs AValue (not owned; nullptr puts the refusing one back); returns the previous one.
TProcessLauncher* SetProcessLauncher(TProcessLauncher* AValue);

}  // namespace pelok
