/*
 * Runs the CSV export's save dialog and remembers the confirmed file's folder for the next one.
 * The folder lives in memory only, and a reset function registered as a program default empties
 * it.
 */
#include "ui/toolkit/exportfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "lib/defaults.h"
#include "lib/textutils.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

QString& LastExportFolder() {
  static QString folder;
  return folder;
}

void ResetExportFolder() {
  LastExportFolder().clear();
}

// Exists for the registration its initialiser performs; the value itself is not read.
[[maybe_unused]] const bool registered = RegisterProgramDefault(&ResetExportFolder);

}  // namespace

QString ExportStartFolder() {
  const QString last = LastExportFolder();
  // The folder may have been deleted or unmounted since the last export, so it is checked each
  // time.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

bool ChooseExportFile(QWidget* AParent, const QString& AProposedName,
                      const QStringList& ANameFilters, QString& AFileName) {
  QFileDialog dialog(AParent, QStringLiteral("エクスポート"), ExportStartFolder());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ANameFilters);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(RemoveInvalidFileNameChars(AProposedName));
  // On cancel, AFileName and the remembered folder both stay as they were.
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return false;
  AFileName = dialog.selectedFiles().first();
  LastExportFolder() = QFileInfo(AFileName).absolutePath();
  return true;
}

}  // namespace pelok
