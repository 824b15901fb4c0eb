#pragma once
// The points where the screens meet the desktop: message boxes and questions, modal runs
// of dialogs, the wait cursor and the launcher of outside programs. Each has one
// process-wide instance that tests replace with a double, so no test blocks on a real
// modal loop or starts a real program.

#include <QString>
#include <QStringList>

#include "app/processlauncher.h"

class QDialog;

namespace pelok {

// The kind of a message box (its icon).
enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box as a bit set; the answer is the pressed button's modal result.
enum TMsgDlgBtn : int {
  mbYes = 0x1,
  mbNo = 0x2,
  mbOK = 0x4,
  mbCancel = 0x8,
  mbAbort = 0x10,
  mbRetry = 0x20,
  mbIgnore = 0x40
};
using TMsgDlgButtons = int;

// The result of a modal run: which button closed a dialog or a box.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

class TMessageBoxes {
 public:
  virtual ~TMessageBoxes() = default;
  // A plain box with the text and OK.
  virtual void ShowMessage(const QString& AMsg) = 0;
  // A box with the given buttons; the modal result of the pressed one (mrCancel when the
  // box was closed otherwise).
  virtual int MessageDlg(const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons) = 0;
};

// Boxes over QMessageBox. The text is shown as plain text: a stored text holding markup
// must not turn into links or formatting.
class TQtMessageBoxes : public TMessageBoxes {
 public:
  void ShowMessage(const QString& AMsg) override;
  int MessageDlg(const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons) override;
};

class TModalRunner {
 public:
  virtual ~TModalRunner() = default;
  // Shows the dialog modally and returns its result (a TModalResult).
  virtual int RunModal(QDialog& ADialog) = 0;
};

// QDialog::exec.
class TQtModalRunner : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override;
};

// The current instances. Until something else is installed, boxes and modal runs use Qt.
// The launcher (ProcessLauncher, SetProcessLauncher) lives in app/processlauncher.h.
TMessageBoxes& MessageBoxes();
TModalRunner& ModalRunner();
// Installs AValue (not owned; nullptr puts the default back); returns the previous one.
TMessageBoxes* SetMessageBoxes(TMessageBoxes* AValue);
TModalRunner* SetModalRunner(TModalRunner* AValue);

// Shorthands for the current instances.
void ShowMessage(const QString& AMsg);
int MessageDlg(const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons);
int RunModal(QDialog& ADialog);

// The wait cursor for the life of the object; nested hourglasses show one wait cursor,
// and the normal cursor comes back when the outermost ends, also by an exception.
class THourGlass {
 public:
  THourGlass();
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

  // How many hourglasses are alive now.
  static int Depth();
};

}  // namespace pelok
