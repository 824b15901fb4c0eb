#include "ui/customers/csvfiledialog.h"

#include <QFileDialog>

#include "lib/textutils.h"
#include "ui/toolkit/seams.h"

namespace pelok {

bool ChooseCsvFile(QWidget* AParent, const QString& AProposedName, QString& AFileName) {
  QFileDialog dialog(AParent, QStringLiteral("エクスポート"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), QStringLiteral("テキストファイル (*.txt)"),
                         QStringLiteral("全て (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(RemoveInvalidFileNameChars(AProposedName));
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return false;
  AFileName = dialog.selectedFiles().first();
  return true;
}

}  // namespace pelok
