#pragma once
// The incoming-call pop-up as the shell sees it: the floating window that owns the
// caller-ID adapter and shows who is calling. The pop-up belongs to the customers' folder;
// it derives from TNumberDisplay and registers under NumberDisplayCaption() in the widget
// catalogue, so the main window makes it by caption and never includes a feature folder.

#include <QString>

#include "ui/toolkit/widgets.h"

namespace pelok {

class TAloha;

class TNumberDisplay : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;

  // The adapter, which the main window activates.
  virtual TAloha& CTI() = 0;
  // Slides the pop-up in again with what it showed last.
  virtual void Slide() = 0;
  // Sets the adapter's clock to now.
  virtual void SyncTime() = 0;
  // Handles ATelNo exactly as a number the adapter reported.
  virtual void Test(const QString& ATelNo) = 0;
  // How many times the pop-up has slid in.
  virtual int DisplayCount() const = 0;
};

// "電話着信"
QString NumberDisplayCaption();
// A new pop-up from the program's widget catalogue, owned by the catalogue's manager until
// the caller gives it a parent; nullptr when none is registered under the caption.
TNumberDisplay* NewNumberDisplay();

}  // namespace pelok
