#include "ui/toolkit/enteraction.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

// Takes Enter from the edit it watches and runs its action instead; lives as the edit's
// child.
class TEnterAction : public QObject {
 public:
  TEnterAction(QLineEdit* AEdit, std::function<void()> AAction)
      : QObject(AEdit), FAction(std::move(AAction)) {
    AEdit->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    RunGuarded(FAction);
    return true;
  }

 private:
  std::function<void()> FAction;
};

}  // namespace

void SetEnterAction(QLineEdit* AEdit, std::function<void()> AAction) {
  new TEnterAction(AEdit, std::move(AAction));
}

}  // namespace pelok
