/*
 * Wraps ChooseExportFile with a fixed list of three filters and passes its result and AFileName
 * straight through.
 */
#include "ui/customers/csvfiledialog.h"

#include "ui/toolkit/exportfiledialog.h"

namespace pelok {

bool ChooseCsvFile(QWidget* AParent, const QString& AProposedName, QString& AFileName) {
  return ChooseExportFile(
      AParent, AProposedName,
      {QStringLiteral("CSV (*.csv)"), QStringLiteral("テキストファイル (*.txt)"),
       QStringLiteral("全て (*.*)")},
      AFileName);
}

}  // namespace pelok
