// The desktop launcher starts programs and opens documents without a shell: every text
// arrives as it was given, never run as a command.

#include "app/processlauncher.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace pelok {
namespace {

TEST(ProcessLauncher, ParameterTextsSplitAsAShellWould) {
  struct TCase {
    const char* Text;
    QStringList Arguments;
  };
  // A backslash before a newline joins the lines, except in single quotes, where both characters
  // stay. Inside double quotes \n also keeps its backslash, while an escaped quote or dollar loses
  // it. Empty quotes still yield an empty argument; an unclosed quote runs to the end of the text.
  const TCase cases[] = {
      {"", {}},
      {"  -a   b\t c ", {"-a", "b", "c"}},
      {"'a b' \"c d\" e\\ f", {"a b", "c d", "e f"}},
      {"\"x \\\"y\\\" \\$HOME \\n\"", {"x \"y\" $HOME \\n"}},
      {"'it''s' a\"b\"'c'", {"its", "abc"}},
      {"$(id) ; rm -rf / `x`", {"$(id)", ";", "rm", "-rf", "/", "`x`"}},
      {"'' \"\"", {"", ""}},
      {"'unclosed quote", {"unclosed quote"}},
      {"end\\", {"end\\"}},
      {"a \\\n b", {"a", "b"}},
      {"con\\\ntinued \\\n", {"continued"}},
      {"\"in\\\nside\" 'kept\\\n'", {"inside", "kept\\\n"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SplitParameterText(QString::fromUtf8(c.Text)), c.Arguments) << c.Text;
}

class DesktopLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // Saved before the change, because the environment belongs to the whole process and TearDown
    // must put it back for later tests.
    FPath = qgetenv("PATH");
    // A stand-in for xdg-open that records its arguments, found first on the path.
    WriteScript(QStringLiteral("xdg-open"), QStringLiteral("opened.txt"));
    // The old path stays behind the directory because the script calls mv by its bare name.
    qputenv("PATH", FDir.path().toLocal8Bit() + ":" + FPath);
  }
  void TearDown() override { qputenv("PATH", FPath); }

  QString WriteScript(const QString& AName, const QString& ARecord) {
    const QString name = FDir.filePath(AName);
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Arguments go one per line into a .part file that is then renamed, so the record appears only
    // when complete. Recorded relies on this, as it waits just for the file to exist.
    file.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                FDir.filePath(ARecord) + ".part'\nmv '" + FDir.filePath(ARecord) + ".part' '" +
                FDir.filePath(ARecord) + "'\n")
                   .toUtf8());
    file.close();
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return name;
  }
  // The recorded arguments once the started program has written them.
  QStringList Recorded(const QString& ARecord) {
    // The launched program runs on its own, so this polls every 10 ms for up to about 10 seconds.
    // A record that never appears gives a marker text instead of an empty list. Empty arguments
    // are dropped along with the last newline.
    QElapsedTimer timer;
    timer.start();
    QFile file(FDir.filePath(ARecord));
    while (!file.exists() && timer.elapsed() < 10000) QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<nothing>")};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir FDir;
  QByteArray FPath;
};

TEST_F(DesktopLauncherTest, ProgramsAndDocumentsStartWithTheirTextsAsGiven) {
  TDesktopLauncher launcher;
  const QString program = WriteScript(QStringLiteral("tool"), QStringLiteral("tool.txt"));
  // The quoted part stays one argument, while the unquoted $(touch pwned) splits at its space into
  // two literal texts.
  EXPECT_TRUE(launcher.StartProgramWithParams(program, QStringLiteral("-x 'a b' $(touch pwned)")));
  EXPECT_EQ(Recorded(QStringLiteral("tool.txt")), QStringList({"-x", "a b", "$(touch", "pwned)"}));
  EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("pwned"))));

  const QString document = FDir.filePath(QStringLiteral("a report; echo x.pdf"));
  EXPECT_TRUE(launcher.OpenDocument(document));
  EXPECT_EQ(Recorded(QStringLiteral("opened.txt")), QStringList{document});

  EXPECT_FALSE(launcher.StartProgram(FDir.filePath(QStringLiteral("missing")), {}));
  EXPECT_FALSE(launcher.StartProgram(QString(), {}));
  EXPECT_FALSE(launcher.OpenDocument(QString()));
}

TEST(ProcessLauncher, RefusesUntilOneIsInstalled) {
  EXPECT_FALSE(ProcessLauncher().StartProgram(QStringLiteral("/bin/true"), {}));
  TDesktopLauncher launcher;
  // Installing returns the launcher that was there before. It has to be put back before the local
  // one is destroyed, after which opening is refused again.
  TProcessLauncher* previous = SetProcessLauncher(&launcher);
  EXPECT_EQ(&ProcessLauncher(), &launcher);
  EXPECT_EQ(SetProcessLauncher(previous), &launcher);
  EXPECT_FALSE(ProcessLauncher().OpenDocument(QStringLiteral("/tmp")));
}

}  // namespace
}  // namespace pelok
