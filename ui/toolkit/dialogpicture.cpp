#include "ui/toolkit/dialogpicture.h"

#include <QLabel>

#include "ui/toolkit/resources.h"

namespace pelok {

namespace {
constexpr int kPictureSize = 64;
constexpr int kLargestIcon = 48;
}  // namespace

QPixmap DialogPicture(const QString& AName) {
  QPixmap picture;
  TResourceModule* resources = ResourceModule();
  if (!resources) return picture;
  resources->AttachImage(AName, kPictureSize, picture);
  if (picture.isNull() && resources->AttachBitmap(AName, kLargestIcon, picture))
    picture =
        picture.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture;
}

void AttachDialogPicture(QLabel* ALabel, const QString& AName) {
  ALabel->setPixmap(DialogPicture(AName));
}

}  // namespace pelok
