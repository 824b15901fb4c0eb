#include "ui/toolkit/hotkeys.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QVariant>

#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

const QString kValidKeys = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// The caption as the code wrote it and as the keys left it, so a later opening starts
// again from the code's text, and text the code changed in between is taken as new.
constexpr const char* kPlainText = "pelokHotKeyPlain";
constexpr const char* kKeyedText = "pelokHotKeyKeyed";
constexpr const char* kHooked = "pelokAutoHotKeys";

QChar KeyOf(QChar AChar) {
  const QChar upper = AChar.toUpper();
  return upper.unicode() < 128 && kValidKeys.contains(upper) ? upper : QChar();
}

// The key the text names with "&" itself; none for "&&", which is a plain ampersand.
QChar OwnKey(const QString& AText) {
  for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
    if (AText[i] != QLatin1Char('&')) continue;
    if (AText[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return AText[i + 1].toUpper();
  }
  return QChar();
}

bool OnlyInMenus(QAction* AAction) {
  for (QObject* object : AAction->associatedObjects())
    if (!qobject_cast<QMenu*>(object)) return false;
  return true;
}

QString PlainText(QAction* AAction) {
  const QVariant keyed = AAction->property(kKeyedText);
  if (keyed.isValid() && keyed.toString() == AAction->text())
    return AAction->property(kPlainText).toString();
  return AAction->text();
}

}  // namespace

void InsertHotKeys(QMenu* AMenu) {
  QList<QAction*> items;
  QSet<QChar> used;
  for (QAction* action : AMenu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QString plain = PlainText(action);
    if (const QChar own = OwnKey(plain); !own.isNull()) {
      used.insert(own);
    } else if (OnlyInMenus(action)) {
      items << action;
    }
  }
  for (QAction* action : items) {
    const QString plain = PlainText(action);
    QString keyed = plain;
    qsizetype at = -1;
    for (qsizetype i = 0; i < plain.size() && at < 0; ++i) {
      const QChar key = KeyOf(plain[i]);
      if (!key.isNull() && !used.contains(key)) {
        used.insert(key);
        at = i;
      }
    }
    if (at >= 0) {
      keyed.insert(at, QLatin1Char('&'));
    } else {
      for (QChar key : kValidKeys) {
        if (used.contains(key)) continue;
        used.insert(key);
        keyed = plain + QStringLiteral("(&") + key + QLatin1Char(')');
        break;
      }
    }
    action->setProperty(kPlainText, plain);
    action->setProperty(kKeyedText, keyed);
    action->setText(keyed);
  }
}

void RemoveHotKeys(QMenu* AMenu) {
  for (QAction* action : AMenu->actions()) {
    const QVariant keyed = action->property(kKeyedText);
    if (keyed.isValid() && keyed.toString() == action->text())
      action->setText(action->property(kPlainText).toString());
  }
}

void AutoHotKeys(QWidget* AForm) {
  for (QMenu* menu : AForm->findChildren<QMenu*>()) {
    if (menu->property(kHooked).toBool()) continue;
    menu->setProperty(kHooked, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, Guarded([menu] { InsertHotKeys(menu); }));
    // A menu hides before its chosen item fires, so the code that copies the item's caption
    // into a button or a title gets the caption it wrote, never "渋谷店(&3)".
    QObject::connect(menu, &QMenu::aboutToHide, menu, Guarded([menu] { RemoveHotKeys(menu); }));
  }
}

}  // namespace pelok
