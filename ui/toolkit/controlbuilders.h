#pragma once
// The builders every dialog makes its standard controls with: each control gets its
// parent and the object name the tests and the stored layouts look it up by.

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QWidget;

namespace pelok {

// A line edit AWidth wide (0: as the layout gives).
QLineEdit* NewEdit(QWidget* AParent, const QString& AName, int AWidth = 0);
QCheckBox* NewCheck(QWidget* AParent, const QString& AName, const QString& ACaption);
// A drop-down list at least AMinWidth wide (0: as the layout gives).
QComboBox* NewCombo(QWidget* AParent, const QString& AName, int AMinWidth = 0);
// A label showing AText, named only when AName is given.
QLabel* NewLabel(QWidget* AParent, const QString& AText, const QString& AName = QString());
// A label that gives the focus to ABuddy through its hot key.
QLabel* NewLabel(QWidget* AParent, const QString& AText, QWidget* ABuddy);
// A time of day as hours and minutes ("HH:mm").
QTimeEdit* NewTimeEdit(QWidget* AParent, const QString& AName);

}  // namespace pelok
