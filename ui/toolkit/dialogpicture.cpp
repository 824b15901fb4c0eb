/*
 * Puts dialog pictures into labels and builds the picture column that editors place left of their
 * pages.
 */
#include "ui/toolkit/dialogpicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/toolkit/resources.h"

namespace pelok {

void AttachDialogPicture(QLabel* ALabel, const QString& AName) {
  ALabel->setPixmap(DialogPicture(AName));
}

QHBoxLayout* NewPictureColumnLayout(QWidget* AClientArea, QLabel*& AImage) {
  auto* layout = new QHBoxLayout(AClientArea);
  layout->setContentsMargins(8, 8, 8, 0);
  auto* panelLeft = new QWidget(AClientArea);
  panelLeft->setObjectName(QStringLiteral("PanelLeft"));
  // The 72-pixel label centred in 80 leaves 4 pixels on each side.
  panelLeft->setFixedWidth(80);
  auto* leftLayout = new QVBoxLayout(panelLeft);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // Owned by panelLeft; the caller only borrows the pointer.
  AImage = new QLabel(panelLeft);
  AImage->setObjectName(QStringLiteral("ImageIcon"));
  AImage->setFixedSize(72, 72);
  AImage->setAlignment(Qt::AlignCenter);
  leftLayout->addWidget(AImage, 0, Qt::AlignHCenter);
  // Takes up the spare height, so the picture stays at the top.
  leftLayout->addStretch(1);
  layout->addWidget(panelLeft);
  return layout;
}

}  // namespace pelok
