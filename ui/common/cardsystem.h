#pragma once
// The front desk's card system widget as the shell sees it: the widget that owns the member
// card reader-writer. It belongs to the front desk's folder and derives from TCardSystem,
// so the main window finds it among the made widgets and shows the reader's state on its
// status bar without including a feature folder.

#include "devices/cardreader.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

class TCardSystem : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;

  // nullptr while the widget has no reader (its type is not registered or its library is
  // missing).
  virtual TCardReader* CardReader() const = 0;
  // The reader's state as the widget last saw it; crsNotActive without a reader.
  virtual TCardReaderState State() const = 0;
};

}  // namespace pelok
