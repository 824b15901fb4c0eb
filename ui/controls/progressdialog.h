#pragma once
// The window that reports a long task running on the main thread: a status text and a
// bar, or in marquee style a busy bar. The task makes one, sets the text, shows it with
// Execute, moves the bar while it works and frees it when done. Each move lets pending
// events run, so the screen stays painted; the window is application-modal while it
// shows, so a click on another window runs nothing (it could close the screen that owns
// the task or start the task again inside itself). Its own button still works: it aborts
// (EnabledAbort) or, once completed, closes the window.

#include <QProgressBar>
#include <functional>

#include "ui/toolkit/basedialog.h"

class QLabel;

namespace pelok {

enum TProgressBarStyle : int { pbstNormal, pbstMarquee };

class TProgressDlg : public TBaseDialog {
 public:
  // The sender, the maximum, the position and the abort flag, which the handler may set.
  using TDlgProgressEvent =
      std::function<void(TProgressDlg* ASender, int AMax, int APos, bool& AAbort)>;

  explicit TProgressDlg(QWidget* AParent = nullptr);

  // Shows the window without a loop of its own (application-modal) and lets pending
  // events run; true (not aborted).
  bool Execute() override;
  // Max and Position, normal style.
  void Init(int AMax, int APos);
  // Max and Position, then the notification.
  void Progress(int AMax, int APos);
  // Moves the bar by ADelta within 0 to Max, lets pending events run, notifies; the new
  // Position.
  int Step(int ADelta);

  const QString& StatusMessage() const { return FStatusMessage; }
  void SetStatusMessage(const QString& AValue);
  int Max() const { return FMax; }
  void SetMax(int AValue);
  int Position() const { return FPosition; }
  // Does not complete the window: only Step and Progress do.
  void SetPosition(int AValue);
  TProgressBarStyle Style() const { return FStyle; }
  void SetStyle(TProgressBarStyle AValue);
  bool Marquee() const { return FStyle == pbstMarquee; }
  void SetMarquee(bool AValue) { SetStyle(AValue ? pbstMarquee : pbstNormal); }
  bool Aborted() const { return FAborted; }
  bool Completed() const { return FCompleted; }
  bool AutoClose() const { return FAutoClose; }
  void SetAutoClose(bool AValue) { FAutoClose = AValue; }
  bool EnabledAbort() const { return FEnabledAbort; }
  // The button reads "キャンセル" while aborting is offered, "OK" otherwise.
  void SetEnabledAbort(bool AValue);
  void SetOnProgress(TDlgProgressEvent AValue) { FOnProgress = std::move(AValue); }

  QLabel* LabelStatus() const { return FLabelStatus; }
  QProgressBar* ProgressBar() const { return FProgressBar; }

  // Esc and the window's close button act as the button does: until the task has
  // completed the window stays (its modality protects the task), at most aborting.
  // The task's own close() always closes.
  void reject() override;

 protected:
  void RefreshDialog() override;
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void Notify();
  void CancelClick();
  // Lets pending events run (painting included); never forces a repaint.
  static void ProcessMessages();

  QString FStatusMessage;
  int FMax = 100;
  int FPosition = 0;
  TProgressBarStyle FStyle = pbstNormal;
  bool FAborted = false;
  bool FCompleted = false;
  bool FAutoClose = false;
  bool FEnabledAbort = false;
  TDlgProgressEvent FOnProgress;

  QLabel* FLabelStatus;
  QProgressBar* FProgressBar;
};

}  // namespace pelok
