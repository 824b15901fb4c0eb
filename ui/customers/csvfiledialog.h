#pragma once
// The save dialog of the customer lists' CSV exports: CSV, text or any file, ".csv" added
// when no extension is typed, the proposed name stripped of what a file name cannot hold.

#include <QString>

class QWidget;

namespace pelok {

// True and the chosen file in AFileName when the user confirmed.
bool ChooseCsvFile(QWidget* AParent, const QString& AProposedName, QString& AFileName);

}  // namespace pelok
