#pragma once
// The save dialog of the customer lists' CSV exports (ChooseExportFile): CSV, text or any
// file.

#include <QString>

class QWidget;

namespace pelok {

// True and the chosen file in AFileName when the user confirmed.
bool ChooseCsvFile(QWidget* AParent, const QString& AProposedName, QString& AFileName);

}  // namespace pelok
