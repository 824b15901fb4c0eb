/*
 * Starts programs and opens documents through one replaceable launcher. ProcessLauncher hands out
 * the launcher set with SetProcessLauncher or, when there is none, one that refuses every request.
 * Parameter text is split into words by SplitParameterText and passed on as a list, so no shell
 * interprets it.
 */
#include "app/processlauncher.h"

#include <QProcess>

namespace pelok {

namespace {

class TRefusingLauncher : public TProcessLauncher {
 public:
  bool OpenDocument(const QString&) override { return false; }
  bool StartProgram(const QString&, const QStringList&) override { return false; }
};

TRefusingLauncher RefusingLauncher;
// Not owned: whoever sets a launcher keeps it alive while it is installed.
TProcessLauncher* GLauncher = nullptr;

}  // namespace

bool TProcessLauncher::StartProgramWithParams(const QString& AProgram, const QString& AParams) {
  return StartProgram(AProgram, SplitParameterText(AParams));
}

bool TDesktopLauncher::OpenDocument(const QString& APathOrUrl) {
  if (APathOrUrl.isEmpty()) return false;
  // True means that xdg-open was started, not that the document opened.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {APathOrUrl});
}

bool TDesktopLauncher::StartProgram(const QString& AProgram, const QStringList& AArguments) {
  if (AProgram.isEmpty()) return false;
  return QProcess::startDetached(AProgram, AArguments);
}

QStringList SplitParameterText(const QString& AText) {
  QStringList result;
  QString current;
  bool inWord = false;
  const qsizetype n = AText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = AText[i];
    // A backslash before a line break joins the lines: both go, and no word starts there.
    if (c == QLatin1Char('\\') && i + 1 < n && AText[i + 1] == QLatin1Char('\n')) {
      ++i;
      continue;
    }
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
        c == QLatin1Char('\r')) {
      if (inWord) result << current;
      current.clear();
      inWord = false;
      continue;
    }
    // Set before the quotes are looked at, so an empty pair still makes an argument: a"b c" ''
    // gives "ab c" and an empty word.
    inWord = true;
    if (c == QLatin1Char('\\')) {
      // A backslash at the very end stands for itself.
      if (i + 1 < n) {
        current += AText[i + 1];
        ++i;
      } else {
        current += c;
      }
    } else if (c == QLatin1Char('\'')) {
      const qsizetype end = AText.indexOf(QLatin1Char('\''), i + 1);
      // An unclosed quote runs to the end of the text.
      const qsizetype stop = end < 0 ? n : end;
      current += AText.mid(i + 1, stop - i - 1);
      // Rests on the closing quote, which the loop's ++i then passes.
      i = stop;
    } else if (c == QLatin1Char('"')) {
      ++i;
      for (; i < n && AText[i] != QLatin1Char('"'); ++i) {
        if (AText[i] == QLatin1Char('\\') && i + 1 < n && AText[i + 1] == QLatin1Char('\n')) {
          ++i;
          continue;
        }
        // Between double quotes a backslash disappears only before these four characters; in "a\n"
        // both the backslash and the n stay.
        if (AText[i] == QLatin1Char('\\') && i + 1 < n &&
            QStringLiteral("\"\\$`").contains(AText[i + 1])) {
          ++i;
        }
        current += AText[i];
      }
    } else {
      current += c;
    }
  }
  if (inWord) result << current;
  return result;
}

TProcessLauncher& ProcessLauncher() {
  return GLauncher ? *GLauncher : RefusingLauncher;
}

// Returns the previous launcher so that a caller can restore it; null brings back the refusing
// one.
TProcessLauncher* SetProcessLauncher(TProcessLauncher* AValue) {
  TProcessLauncher* previous = GLauncher;
  GLauncher = AValue;
  return previous;
}

}  // namespace pelok
