#pragma once
// Small builders and pick-list fillers shared by the pages of the master item editor
// (masteritemeditor.cpp, masteritemmailpages.cpp); not for other dialogs.

#include <QString>
#include <initializer_list>

#include "lib/colors.h"
#include "lib/masteritems.h"

class QCheckBox;
class QColor;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QWidget;

namespace pelok::masteritem {

extern const QString kNotSelected;  // "(未選択)"

QColor ToQColor(TColor AColor);
TColor ToTColor(const QColor& AColor);

// The items' names with the items attached, "(未選択)" first when AWithNone.
void FillMasterCombo(QComboBox* ACombo, const TMasterList& AList, bool AWithNone);

QLineEdit* NewEdit(QWidget* AParent, const char* AName, int AWidth = 0);
QCheckBox* NewCheck(QWidget* AParent, const char* AName, const QString& ACaption);
QComboBox* NewCombo(QWidget* AParent, const char* AName, bool AEditable = false);
QLabel* Text(QWidget* AParent, const QString& ACaption);
// The widgets and layouts left to right, pushed to the left.
QHBoxLayout* Row(std::initializer_list<QObject*> AParts);

}  // namespace pelok::masteritem
