/*
 * Stores small values on a QObject as dynamic properties, each getter sharing a name with its
 * setter. A property that was not set reads as an invalid QVariant, which converts to 0, an empty
 * string or false. Getters accept nullptr; setters need an object.
 */
#include "ui/toolkit/objecttags.h"

#include <QObject>
#include <QVariant>

namespace pelok {

namespace {
constexpr char kTag[] = "pelokTag";
constexpr char kHint[] = "pelokHint";
constexpr char kBreak[] = "pelokBreak";
}  // namespace

int ObjectTag(const QObject* AObject) {
  return AObject ? AObject->property(kTag).toInt() : 0;
}
void SetObjectTag(QObject* AObject, int AValue) {
  AObject->setProperty(kTag, AValue);
}
QString ObjectHint(const QObject* AObject) {
  return AObject ? AObject->property(kHint).toString() : QString();
}
void SetObjectHint(QObject* AObject, const QString& AValue) {
  AObject->setProperty(kHint, AValue);
}
bool ObjectBreak(const QObject* AObject) {
  return AObject && AObject->property(kBreak).toBool();
}
void SetObjectBreak(QObject* AObject, bool AValue) {
  AObject->setProperty(kBreak, AValue);
}

}  // namespace pelok
