#pragma once
// The Tag (an integer) and Hint (a text) that controls and menu actions carry for the
// code that handles them: a handler tells its senders apart by Tag and reads a key from
// Hint. Kept as properties of the object, so any widget or action can carry them.

#include <QString>

class QObject;

namespace pelok {

int ObjectTag(const QObject* AObject);  // 0 when none was set (or AObject is nullptr)
void SetObjectTag(QObject* AObject, int AValue);
QString ObjectHint(const QObject* AObject);
void SetObjectHint(QObject* AObject, const QString& AValue);
// A menu action that starts a new column of its menu.
bool ObjectBreak(const QObject* AObject);
void SetObjectBreak(QObject* AObject, bool AValue);

}  // namespace pelok
