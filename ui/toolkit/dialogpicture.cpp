#include "ui/toolkit/dialogpicture.h"

#include <QLabel>

#include "ui/toolkit/resources.h"

namespace pelok {

void AttachDialogPicture(QLabel* ALabel, const QString& AName) {
  ALabel->setPixmap(DialogPicture(AName));
}

}  // namespace pelok
