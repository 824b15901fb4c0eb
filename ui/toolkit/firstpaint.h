#pragma once
// Waiting for a window's first paint: what a start does only once the window is on screen.
// Header only, so that a minimal program timed beside the main one waits the same way.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace pelok {

// Watches one widget for its first paint event and runs its handler once, on the event
// loop's next turn after that paint (the backing store has then been flushed to the
// window). A window that is never painted (one started minimised) runs it when it is.
class TFirstPaintWatch : public QObject {
 public:
  TFirstPaintWatch(QWidget& AWidget, std::function<void()> AThen)
      : QObject(&AWidget), FThen(std::move(AThen)) {
    AWidget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint && !FPainted) {
      FPainted = true;
      AObject->removeEventFilter(this);
      // The minimal program of the start bench uses this header without the toolkit's
      // router; the program's handler guards each of its steps itself.
      // bare slot: see above
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    const std::function<void()> then = std::move(FThen);
    FThen = nullptr;
    deleteLater();
    then();
  }

  std::function<void()> FThen;
  bool FPainted = false;
};

// Runs AThen once AWidget (a shown window) has painted for the first time; it goes with
// the widget.
inline void AfterFirstPaint(QWidget& AWidget, std::function<void()> AThen) {
  new TFirstPaintWatch(AWidget, std::move(AThen));
}

}  // namespace pelok
