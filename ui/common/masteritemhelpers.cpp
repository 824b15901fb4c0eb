/*
 * Converts between packed colour values and QColor, fills combo boxes from master lists and lays
 * parts out in a row. A pick list is built first as text lines, each with its item attached, and
 * then handed to the combo in one call.
 */
#include "ui/common/masteritemhelpers.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QWidget>

#include "lib/stringlist.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok::masteritem {

const QString kNotSelected = QStringLiteral("(未選択)");

QColor ToQColor(TColor AColor) {
  // Red sits in the lowest byte and blue in the third: 0x0000FF gives QColor(255, 0, 0).
  const quint32 value = quint32(AColor);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor ToTColor(const QColor& AColor) {
  return TColor((AColor.blue() << 16) | (AColor.green() << 8) | AColor.red());
}

void FillMasterCombo(QComboBox* ACombo, const TMasterList& AList, bool AWithNone) {
  TStringList lines;
  if (AWithNone) lines.Add(kNotSelected);
  for (TMasterItem* item : AList) lines.AddObject(item->Name(), item);
  AssignPickList(ACombo, lines);
}

QHBoxLayout* Row(std::initializer_list<QObject*> AParts) {
  auto* row = new QHBoxLayout;
  for (QObject* part : AParts) {
    if (auto* widget = qobject_cast<QWidget*>(part))
      row->addWidget(widget);
    else if (auto* layout = qobject_cast<QLayout*>(part))
      row->addLayout(layout);
  }
  row->addStretch(1);
  return row;
}

}  // namespace pelok::masteritem
