#pragma once
// The save dialog of the CSV exports. It starts in the folder the last export of this run
// went to, or else in the user's documents folder, never in the folder the program was
// started from (the dialog's own default, the working folder).

#include <QString>
#include <QStringList>

class QWidget;

namespace pelok {

// Runs the save dialog "エクスポート" with ANameFilters (".csv" added when no extension is
// typed) and AProposedName, stripped of what a file name cannot hold. True and the chosen
// file in AFileName when the user confirmed; its folder is then where the next one starts.
bool ChooseExportFile(QWidget* AParent, const QString& AProposedName,
                      const QStringList& ANameFilters, QString& AFileName);
// The folder the next export's dialog starts in: the last one chosen in this run while it
// exists, else the documents folder, else the home folder.
QString ExportStartFolder();

}  // namespace pelok
