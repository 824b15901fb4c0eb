#pragma once
// Test doubles of the toolkit's seams: boxes answered from a script, modal runs played
// by a script, a launcher that records, and logs that record or fail.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QThread>
#include <deque>
#include <functional>

#include "lib/errors.h"
#include "lib/logs.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/seams.h"

namespace pelok::test {

// Answers boxes in order from a script; a box nobody expected fails the test (and is
// answered with Cancel). Every box is recorded with the thread it was shown on.
class TScriptedMessageBoxes : public TMessageBoxes {
 public:
  struct TBox {
    QString Text;
    bool Question = false;
    bool OnMainThread = true;
  };
  struct TAnswer {
    int Result = mrOk;
    // Runs while the box is "open" (inside the box's call), for example to let a timer
    // fail again.
    std::function<void()> WhileOpen;
  };

  TScriptedMessageBoxes() : FPrevious(SetMessageBoxes(this)) {}
  ~TScriptedMessageBoxes() override { SetMessageBoxes(FPrevious); }

  void Expect(int AResult, std::function<void()> AWhileOpen = nullptr) {
    FScript.push_back({AResult, std::move(AWhileOpen)});
  }
  // Every further box answered with OK, without failing.
  void AcceptAll() { FAcceptAll = true; }

  void ShowMessage(const QString& AMsg) override { Answer({AMsg, false, OnMain()}); }
  int MessageDlg(const QString& AMsg, TMsgDlgType, TMsgDlgButtons) override {
    return Answer({AMsg, true, OnMain()});
  }

  const std::vector<TBox>& Boxes() const { return FBoxes; }
  int Open() const { return FOpen; }

 private:
  static bool OnMain() { return QThread::currentThread() == qApp->thread(); }
  int Answer(const TBox& ABox) {
    FBoxes.push_back(ABox);
    if (FScript.empty()) {
      if (!FAcceptAll) ADD_FAILURE() << "unexpected box: " << ABox.Text.toStdString();
      return FAcceptAll ? int(mrOk) : int(mrCancel);
    }
    TAnswer answer = std::move(FScript.front());
    FScript.pop_front();
    ++FOpen;
    if (answer.WhileOpen) answer.WhileOpen();
    --FOpen;
    return answer.Result;
  }

  TMessageBoxes* FPrevious;
  std::deque<TAnswer> FScript;
  std::vector<TBox> FBoxes;
  bool FAcceptAll = false;
  int FOpen = 0;
};

// Plays each modal run with the next scripted action: the dialog is shown (not modal),
// the action drives it and returns the result; with mrNone the dialog's own result
// counts (what its buttons set), read as Cancel when it is still open.
class TScriptedModalRunner : public TModalRunner {
 public:
  using TAction = std::function<int(QDialog&)>;
  TScriptedModalRunner() : FPrevious(SetModalRunner(this)) {}
  ~TScriptedModalRunner() override { SetModalRunner(FPrevious); }

  void Expect(TAction AAction) { FScript.push_back(std::move(AAction)); }
  int Runs() const { return FRuns; }

  int RunModal(QDialog& ADialog) override {
    ++FRuns;
    if (FScript.empty()) {
      ADD_FAILURE() << "unexpected modal run";
      return mrCancel;
    }
    TAction action = std::move(FScript.front());
    FScript.pop_front();
    ADialog.setResult(0);
    ADialog.show();
    QApplication::processEvents();
    int result = action(ADialog);
    QApplication::processEvents();
    if (result == mrNone) result = ADialog.isVisible() ? int(mrCancel) : ADialog.result();
    ADialog.hide();
    return result;
  }

 private:
  TModalRunner* FPrevious;
  std::deque<TAction> FScript;
  int FRuns = 0;
};

class TRecordingLauncher : public TProcessLauncher {
 public:
  TRecordingLauncher() : FPrevious(SetProcessLauncher(this)) {}
  ~TRecordingLauncher() override { SetProcessLauncher(FPrevious); }
  bool OpenDocument(const QString& APathOrUrl) override {
    Calls << QStringLiteral("open ") + APathOrUrl;
    return Answer;
  }
  bool StartProgram(const QString& AProgram, const QStringList& AArguments) override {
    Calls << QStringLiteral("start ") + AProgram + QLatin1Char(' ') + AArguments.join(' ');
    return Answer;
  }
  QStringList Calls;
  bool Answer = true;

 private:
  TProcessLauncher* FPrevious;
};

// A log that keeps every entry as "level|message", or raises on every entry.
class TRecordingLog : public TLog {
 public:
  explicit TRecordingLog(bool AFail = false) : TLog(QStringLiteral("test")), FFail(AFail) {
    SetLevel(8);
  }
  int AddLog(TLogLevel ALevel, const QString& AMsg, int, const QString& ASource) override {
    if (FFail) throw EInOutError(QStringLiteral("log write failed"));
    Entries << QString::number(ALevel) + QLatin1Char('|') + AMsg;
    Sources << ASource;
    return 0;
  }
  QStringList Entries;
  QStringList Sources;

 private:
  bool FFail;
};

// The pages of a PDF file a job wrote (0 when it cannot be read).
inline int PdfPageCount(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return int(QString::fromLatin1(file.readAll())
                 .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Printers held in memory, each with its own capabilities and settings; records Apply
// and the detail dialog and can be told to fail its lists.
class TFakePrinters : public TPrinters {
 public:
  struct TPrinter {
    QString Name;
    int Capabilities = pcPaperSize | pcBin | pcOrientation | pcColor | pcCopies;
    QStringList PaperSizes = {QStringLiteral("A4"), QStringLiteral("B5")};
    int PaperSize = 0;
    QStringList Bins = {QStringLiteral("自動")};
    int Bin = 0;
    TPrinterOrientation Orientation = poPortrait;
    bool Color = false;
    int Copies = 1;
  };

  TFakePrinters() : FPrevious(SetPrinters(this)) {}
  ~TFakePrinters() override { SetPrinters(FPrevious); }

  QStringList PrinterNames() override {
    QStringList result;
    for (const TPrinter& printer : List) result << printer.Name;
    return result;
  }
  int PrinterIndex() override { return Index; }
  void SetPrinterIndex(int AValue) override {
    if (AValue >= 0) Index = AValue;
  }
  void Refresh() override { ++Refreshes; }
  int Capabilities() override { return Current().Capabilities; }
  QStringList PaperSizeNames() override {
    if (FailLists) throw EInOutError(QStringLiteral("driver failed"));
    return Current().PaperSizes;
  }
  int PaperSizeIndex() override { return Current().PaperSize; }
  void SetPaperSizeIndex(int AValue) override { Current().PaperSize = AValue; }
  QStringList BinNames() override { return Current().Bins; }
  int BinIndex() override { return Current().Bin; }
  void SetBinIndex(int AValue) override { Current().Bin = AValue; }
  TPrinterOrientation Orientation() override { return Current().Orientation; }
  void SetOrientation(TPrinterOrientation AValue) override { Current().Orientation = AValue; }
  bool Color() override { return Current().Color; }
  void SetColor(bool AValue) override { Current().Color = AValue; }
  int Copies() override { return Current().Copies; }
  void SetCopies(int AValue) override { Current().Copies = AValue; }
  void Apply() override { ++Applies; }
  bool ShowDetails(QWidget*) override {
    ++DetailRuns;
    if (Details) Details(Current());
    return DetailAnswer;
  }

  // A PDF file of the test's choice stands for the printer.
  QPrinter& Printer() override { return *PdfPrinter; }
  void JobDone() override { ++Jobs; }

  TPrinter& Current() { return List[size_t(Index)]; }
  std::unique_ptr<QPrinter> PdfPrinter;
  int Jobs = 0;

  std::vector<TPrinter> List = {TPrinter{QStringLiteral("事務所プリンタ")}};
  int Index = 0;
  int Refreshes = 0;
  int Applies = 0;
  int DetailRuns = 0;
  bool DetailAnswer = true;
  bool FailLists = false;
  // Changes the settings while the detail dialog is "open".
  std::function<void(TPrinter&)> Details;

 private:
  TPrinters* FPrevious;
};

}  // namespace pelok::test
