#pragma once
// The base of every modal dialog. Controls are made once; each run fills them from the
// edited object (RefreshDialog), OK checks the input (CheckInput), applies it
// (ApplyDialog) and closes, Cancel closes without applying. A failed check raises an
// exception whose message the exception router shows while the dialog stays open with
// the input kept. Dialogs are kept for the whole run (ui/toolkit/dialogholder.h): a
// dialog unit's Get... function returns DialogHolder().Get<TTheDialog>(). The holder hands
// each dialog the program's context before its Initialize.
//
// Every dialog fits the available area of its screen with its bottom buttons in reach, at
// any font size: a client area that does not fit is shown in a scroll area as large as the
// room allows (a layout that can shrink shrinks first, down to its minimum).

#include <QDialog>
#include <QPointer>
#include <functional>

#include "ui/toolkit/uicontext.h"

class QPushButton;
class QWidget;

namespace pelok {

class TBaseDialog : public QDialog, public TContextUser {
  Q_OBJECT

 public:
  explicit TBaseDialog(QWidget* AParent = nullptr);
  ~TBaseDialog() override;

  // Runs once per instance, before the first run: CreateControls, then InitControls.
  // The holder calls it; Execute makes sure it ran.
  void Initialize();
  // RefreshDialog, then the modal run; true when the dialog closed with OK, its copy then
  // handed to the caller's object (CommitTarget).
  virtual bool Execute();
  // Execute for a dialog whose OK stores what it edited: at OK, once the input is checked
  // and applied and handed to the caller's object (CommitTarget), ASave stores it. A save
  // that fails or is refused shows its message and leaves the dialog open with what was
  // typed, to be tried again or cancelled; true when the save went through.
  bool ExecuteSaving(std::function<void()> ASave);

  bool EnabledCancel() const { return FEnabledCancel; }
  // Shows or hides the Cancel button.
  void SetEnabledCancel(bool AValue);
  const QString& ImageName() const { return FImageName; }
  void SetImageName(const QString& AValue) { FImageName = AValue; }
  int ShowCount() const { return FShowCount; }
  bool ReadOnly() const { return FReadOnly; }
  // Takes effect at the next RefreshDialog.
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  bool Modified() const { return FModified; }
  int ClickedButtonTag() const { return FClickedButtonTag; }

  // The body of the dialog: its controls. It sits in a scroll area once it did not fit.
  QWidget* ClientArea() const { return FClientArea; }
  QWidget* PanelBottom() const { return FPanelBottom; }
  QPushButton* ButtonOK() const { return FButtonOK; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }
  // The control that gets the focus when the dialog is activated.
  void SetActiveControl(QWidget* AControl) { FActiveControl = AControl; }

  // The OK handler; other confirming buttons may share it (their Tag is kept).
  void ButtonOKClick(QObject* ASender);
  // A save this dialog's action made may be stored or not (its COMMIT answer was lost): the
  // exception router calls this after its message. The dialog closes as if cancelled, so
  // its copy is never sent again and its caller shows what the database holds; a dialog
  // that can read its record again may instead stay open with it.
  virtual void StoredStateUnknown() { reject(); }

 protected:
  virtual void CreateControls() {}
  virtual void InitControls();
  // Descendants fill the controls from the edited object first, then call this.
  virtual void RefreshDialog();
  // False keeps the dialog open silently; an exception keeps it open with a message.
  virtual bool CheckInput() { return true; }
  virtual void ApplyDialog() {}
  // Hands the applied copy to the caller's object: at OK, before the save of ExecuteSaving.
  virtual void CommitTarget() {}
  virtual void ApplyReadOnly();
  virtual void AfterOK() {}

  void SetModified(bool AValue) { FModified = AValue; }

  void showEvent(QShowEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  class TScrolledBody;

  void FocusActiveControl();
  // Shrinks the dialog into the available area of its screen (the body scrolls).
  void FitIntoScreen();

  bool FEnabledCancel = false;
  QString FImageName;
  int FShowCount = 0;
  bool FReadOnly = false;
  bool FModified = false;
  int FClickedButtonTag = 0;
  // The save of the present ExecuteSaving run, whether the caller's object took the copy
  // and whether the OK handler stored it.
  std::function<void()> FSave;
  bool FCommitted = false;
  bool FSaved = false;
  bool FInitialized = false;

  QWidget* FClientArea;
  // The scroll area around FClientArea, made the first time the dialog did not fit.
  TScrolledBody* FBody = nullptr;
  QWidget* FPanelBottom;
  QPushButton* FButtonOK;
  QPushButton* FButtonCancel;
  QPointer<QWidget> FActiveControl;
};

}  // namespace pelok
