/*
 * Sends message boxes and modal dialog runs through two replaceable pointers, with Qt-backed
 * objects standing in while a pointer is null. The free functions look up the current instance on
 * every call, so a replacement works from the next call on. The pointers and the hourglass depth
 * are plain globals without a lock, to be used from the GUI thread like the widgets they serve.
 */
#include "ui/toolkit/seams.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace pelok {

namespace {

QMessageBox::Icon IconOf(TMsgDlgType AType) {
  switch (AType) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

struct TButtonMap {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Standard;
  TModalResult Result;
};

// Read in both directions: mask bit to Qt button before the box runs, Qt button to modal result
// afterwards. The mask mbYes | mbCancel (0x9) adds two buttons, and pressing Yes gives mrYes, 6. A
// button without a row here is never shown.
constexpr TButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// Null when no window of the application is active; the box then has no parent.
QWidget* BoxParent() {
  return QApplication::activeWindow();
}

TQtMessageBoxes GQtBoxes;
TQtModalRunner GQtRunner;
TMessageBoxes* GBoxes = nullptr;
TModalRunner* GRunner = nullptr;
int GHourGlassDepth = 0;

template <class T>
T* Replace(T*& ASlot, T* AValue) {
  // A null result means the default was in use, so handing the result back later restores the
  // earlier state in either case.
  T* previous = ASlot;
  ASlot = AValue;
  return previous;
}

}  // namespace

void TQtMessageBoxes::ShowMessage(const QString& AMsg) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), AMsg,
                  QMessageBox::Ok, BoxParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

int TQtMessageBoxes::MessageDlg(const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons) {
  QMessageBox box(IconOf(AType), QApplication::applicationDisplayName(), AMsg,
                  QMessageBox::NoButton, BoxParent());
  box.setTextFormat(Qt::PlainText);
  for (const TButtonMap& b : kButtons)
    if (AButtons & b.Button) box.addButton(b.Standard);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const TButtonMap& b : kButtons)
    if (b.Standard == pressed) return b.Result;
  return mrCancel;
}

int TQtModalRunner::RunModal(QDialog& ADialog) {
  // reject() and the close box leave 0, which reads as Cancel.
  const int result = ADialog.exec();
  // Other codes pass unchanged: accept() gives 1, which equals mrOk.
  return result == QDialog::Rejected ? int(mrCancel) : result;
}

TMessageBoxes& MessageBoxes() {
  return GBoxes ? *GBoxes : GQtBoxes;
}
TModalRunner& ModalRunner() {
  return GRunner ? *GRunner : GQtRunner;
}
TMessageBoxes* SetMessageBoxes(TMessageBoxes* AValue) {
  return Replace(GBoxes, AValue);
}
TModalRunner* SetModalRunner(TModalRunner* AValue) {
  return Replace(GRunner, AValue);
}

void ShowMessage(const QString& AMsg) {
  MessageBoxes().ShowMessage(AMsg);
}
int MessageDlg(const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons) {
  return MessageBoxes().MessageDlg(AMsg, AType, AButtons);
}
int RunModal(QDialog& ADialog) {
  return ModalRunner().RunModal(ADialog);
}

THourGlass::THourGlass() {
  // Qt stacks override cursors, so only the step from 0 to 1 pushes one, and only the step back to
  // 0 pops it.
  if (GHourGlassDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

THourGlass::~THourGlass() {
  if (--GHourGlassDepth == 0) QApplication::restoreOverrideCursor();
}

int THourGlass::Depth() {
  return GHourGlassDepth;
}

}  // namespace pelok
