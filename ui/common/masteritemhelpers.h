#pragma once
// Colour conversions and pick-list fillers of the master item editor's pages, which other
// screens that show masters use too.

#include <QString>
#include <initializer_list>

#include "lib/colors.h"
#include "lib/masteritems.h"

class QColor;
class QComboBox;
class QHBoxLayout;
class QObject;

namespace pelok::masteritem {

extern const QString kNotSelected;  // "(未選択)"

QColor ToQColor(TColor AColor);
TColor ToTColor(const QColor& AColor);

// The items' names with the items attached, "(未選択)" first when AWithNone.
void FillMasterCombo(QComboBox* ACombo, const TMasterList& AList, bool AWithNone);

// The widgets and layouts left to right, pushed to the left.
QHBoxLayout* Row(std::initializer_list<QObject*> AParts);

}  // namespace pelok::masteritem
