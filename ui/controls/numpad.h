#pragma once
// An on-screen number pad that returns a whole number with a yen or a percent meaning:
// digits, "円" and "%" (or Enter for yen). It stays on top of its creator as a tool window.
// The modal Execute runs through the modal seam (RunModal) and answers in CloseResult and
// Value; the non-modal Execute hands the result to its close procedure. A close procedure
// serves the one non-modal run it was given to: a later run, modal or not, never calls it
// (a slip editor keeps one pad for the discount of an item and of the whole slip).
//
// The edit takes at most nine digits, so a typed number always fits an Integer.

#include <QDialog>
#include <QList>
#include <QPoint>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pelok {

enum TNumWidgetResult : int { nwrCanceled, nwrYen, nwrPercent };

class TNumWidget : public QDialog {
 public:
  using TNumCloseProc = std::function<void(TNumWidgetResult AResult, int AValue)>;

  // AParent: the creating form, which the pad stays above.
  explicit TNumWidget(QWidget* AParent = nullptr);

  // Modal: true when the pad was closed by a digit key's neighbours ("円", "%", Enter) or
  // Cancel; false when the window was closed otherwise.
  bool Execute(const QString& ATitle, const QPoint& APos);
  // Not modal: shows AValue; the result reaches ACloseProc when this run closes.
  void Execute(int AValue, const QString& ATitle, const QPoint& APos, TNumCloseProc ACloseProc);
  // Closes with nwrCanceled.
  void Cancel();

  int Value() const { return FValue; }
  // Shows the number in the edit, all selected.
  void SetValue(int AValue);
  TNumWidgetResult CloseResult() const { return FCloseResult; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& AValue);

  QLineEdit* EBoxInput() const { return FEBoxInput; }
  QPushButton* ButtonClear() const { return FButtonClear; }
  // The key of a caption: "0" to "9", "円", "%".
  QPushButton* Key(const QString& ACaption) const;

  // Ends the run (any way it ends); the close procedure is dropped with it.
  void done(int AResult) override;

 private:
  void KeyClick(int ATag);
  void CloseWith(TNumWidgetResult AResult);

  TNumWidgetResult FCloseResult = nwrCanceled;
  int FValue = 0;
  QString FTitle;
  TNumCloseProc FCloseProc;

  QLineEdit* FEBoxInput;
  QPushButton* FButtonClear;
  QList<QPushButton*> FKeys;
};

}  // namespace pelok
