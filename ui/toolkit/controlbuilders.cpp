/*
 * Creates standard Qt controls already attached to the given parent, which later deletes them, so
 * callers lay out and fill the returned pointer but do not free it. With a null parent the caller
 * owns the control.
 */
#include "ui/toolkit/controlbuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace pelok {

QLineEdit* NewEdit(QWidget* AParent, const QString& AName, int AWidth) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(AName);
  if (AWidth > 0) edit->setFixedWidth(AWidth);
  return edit;
}

QCheckBox* NewCheck(QWidget* AParent, const QString& AName, const QString& ACaption) {
  auto* box = new QCheckBox(ACaption, AParent);
  box->setObjectName(AName);
  return box;
}

QComboBox* NewCombo(QWidget* AParent, const QString& AName, int AMinWidth) {
  auto* combo = new QComboBox(AParent);
  combo->setObjectName(AName);
  // A minimum rather than a fixed width, so the layout may still widen the combo.
  if (AMinWidth > 0) combo->setMinimumWidth(AMinWidth);
  return combo;
}

QLabel* NewLabel(QWidget* AParent, const QString& AText, const QString& AName) {
  auto* label = new QLabel(AText, AParent);
  if (!AName.isEmpty()) label->setObjectName(AName);
  return label;
}

QLabel* NewLabel(QWidget* AParent, const QString& AText, QWidget* ABuddy) {
  // Two arguments match the overload with the defaulted name, so this does not recurse and the
  // label stays unnamed.
  QLabel* label = NewLabel(AParent, AText);
  if (ABuddy) label->setBuddy(ABuddy);
  return label;
}

QTimeEdit* NewTimeEdit(QWidget* AParent, const QString& AName) {
  auto* edit = new QTimeEdit(AParent);
  edit->setObjectName(AName);
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

}  // namespace pelok
