/*
 * Drops typed characters that a test refuses, through an event filter that sees key presses before
 * the edit does.
 */
#include "ui/toolkit/keyfilter.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace pelok {

namespace {

class TCharFilter : public QObject {
 public:
  TCharFilter(QObject* AParent, TCharTest AAllow) : QObject(AParent), FAllow(std::move(AAllow)) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(AEvent);
      // Shortcuts (paste, copy, undo) are no typed characters.
      if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return QObject::eventFilter(AWatched, AEvent);
      const QString text = key->text();
      // One refused character swallows the whole key press, even if its text holds others that
      // would pass.
      for (QChar c : text)
        if (c.unicode() >= 0x20 && !FAllow(c)) return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  TCharTest FAllow;
};

}  // namespace

void InstallCharFilter(QWidget* AEdit, TCharTest AAllow) {
  AEdit->installEventFilter(new TCharFilter(AEdit, std::move(AAllow)));
}

void AllowOnlyChars(QWidget* AEdit, const QString& AChars) {
  // AChars is captured by value because the test outlives this call. The comparison is
  // case-sensitive, so "a" does not admit "A".
  InstallCharFilter(AEdit, [AChars](QChar c) { return AChars.contains(c); });
}

}  // namespace pelok
