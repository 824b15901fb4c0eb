/*
 * Shows the progress of work that runs in the caller's own code, with no event loop of its own.
 * The setters store the values, pass them to the bar while the style is normal, and let pending
 * events run; Step and Progress also go through Notify, which calls the handler and detects
 * completion. Button, Esc and the window's close button lead to CancelClick until then, and an
 * abort is only a flag that the task has to read.
 */
#include "ui/controls/progressdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

TProgressDlg::TProgressDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("ProgressDlg"));
  // Made at once: the task sets the text and the bar before Execute.
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(12, 12, 12, 0);
  layout->setSpacing(12);
  FLabelStatus = new QLabel(ClientArea());
  FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  FLabelStatus->setAlignment(Qt::AlignCenter);
  FLabelStatus->setTextFormat(Qt::PlainText);
  FLabelStatus->setMinimumWidth(360);
  FProgressBar = new QProgressBar(ClientArea());
  FProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
  FProgressBar->setRange(0, FMax);
  FProgressBar->setValue(0);
  FProgressBar->setTextVisible(false);
  layout->addWidget(FLabelStatus);
  layout->addWidget(FProgressBar);

  // The Cancel button aborts or, once completed, closes: not the base dialog's Cancel.
  ButtonCancel()->disconnect(this);
  connect(ButtonCancel(), &QPushButton::clicked, this, Guarded([this] { CancelClick(); }));
  ButtonOK()->hide();
  SetEnabledCancel(true);
  SetEnabledAbort(false);
  Initialize();
}

void TProgressDlg::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  FLabelStatus->setText(FStatusMessage);
  ButtonOK()->hide();
  // Enabled here and not in SetEnabledAbort, which changes only the caption, so aborting has to be
  // offered before Execute. Completion withdraws the offer; a second run must make it again.
  ButtonCancel()->setEnabled(FEnabledAbort);
}

bool TProgressDlg::Execute() {
  Initialize();
  RefreshDialog();
  FCompleted = false;
  FAborted = false;
  // Other windows take no input while the task runs; painting goes on.
  setWindowModality(Qt::ApplicationModal);
  show();
  ProcessMessages();
  return !FAborted;
}

void TProgressDlg::Init(int AMax, int APos) {
  SetMax(AMax);
  SetPosition(APos);
  SetStyle(pbstNormal);
}

void TProgressDlg::Progress(int AMax, int APos) {
  SetMax(AMax);
  SetPosition(APos);
  Notify();
}

int TProgressDlg::Step(int ADelta) {
  // Added in 64 bits so the sum cannot overflow. With a maximum of 100, position 95 and delta 10
  // give 100; a delta of -200 gives 0.
  const qint64 target = qint64(FPosition) + ADelta;
  FPosition = int(std::clamp<qint64>(target, 0, std::max(FMax, 0)));
  if (FStyle == pbstNormal) FProgressBar->setValue(FPosition);
  ProcessMessages();
  Notify();
  return FPosition;
}

void TProgressDlg::SetStatusMessage(const QString& AValue) {
  FStatusMessage = AValue;
  FLabelStatus->setText(AValue);
}

void TProgressDlg::SetMax(int AValue) {
  if (AValue == FMax) return;
  FMax = AValue;
  // A maximum of 0 or less gives the range 0 to 0, which the bar draws as busy even in normal
  // style.
  if (FStyle == pbstNormal) FProgressBar->setRange(0, std::max(FMax, 0));
  ProcessMessages();
}

void TProgressDlg::SetPosition(int AValue) {
  if (AValue == FPosition) return;
  FPosition = AValue;
  if (FStyle == pbstNormal) FProgressBar->setValue(FPosition);
  ProcessMessages();
}

void TProgressDlg::SetStyle(TProgressBarStyle AValue) {
  FStyle = AValue;
  if (AValue == pbstMarquee) {
    // The busy bar: a range of 0 to 0 animates by itself.
    FProgressBar->setRange(0, 0);
  } else {
    FProgressBar->setRange(0, std::max(FMax, 0));
    // Values stored during marquee style reach the bar only now.
    FProgressBar->setValue(FPosition);
  }
  ProcessMessages();
}

void TProgressDlg::SetEnabledAbort(bool AValue) {
  FEnabledAbort = AValue;
  ButtonCancel()->setText(AValue ? QStringLiteral("キャンセル") : QStringLiteral("OK"));
  // The button's width follows its caption.
  TUIUtils::AutoButtonWidth(ButtonCancel());
}

void TProgressDlg::Notify() {
  if (FOnProgress) FOnProgress(this, FMax, FPosition, FAborted);
  // The handler runs on each call, the completion below once: with a maximum of 100, two steps of
  // 50 complete on the second.
  if (FPosition < FMax || FCompleted) return;
  FCompleted = true;
  SetEnabledAbort(false);
  ButtonCancel()->setEnabled(true);
  if (FAutoClose) close();
}

void TProgressDlg::CancelClick() {
  if (FCompleted) {
    close();
  } else if (FEnabledAbort) {
    // Nothing stops or closes here; the task sees the flag through Aborted or its handler.
    FAborted = true;
  }
}

void TProgressDlg::reject() {
  if (FCompleted) {
    TBaseDialog::reject();
  } else {
    CancelClick();
  }
}

void TProgressDlg::closeEvent(QCloseEvent* AEvent) {
  // The task itself may close the window (after an abort, say); the window system may
  // not while it runs.
  if (FCompleted || !AEvent->spontaneous()) {
    // The base version is called directly, since the override would refuse before completion.
    if (isVisible()) TBaseDialog::reject();
    AEvent->accept();
    return;
  }
  CancelClick();
  AEvent->ignore();
}

void TProgressDlg::ProcessMessages() {
  QApplication::processEvents();
}

}  // namespace pelok
