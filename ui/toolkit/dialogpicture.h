#pragma once
// The 64-pixel picture that dialogs show beside their content, put into a label.

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace pelok {

// Shows DialogPicture(AName) (resources.h) in the label.
void AttachDialogPicture(QLabel* ALabel, const QString& AName);

// The editors' layout: a row over AClientArea whose first column, 80 pixels wide, holds the
// 72-pixel picture label "ImageIcon" at its top (AImage). The dialog adds its pages after it.
QHBoxLayout* NewPictureColumnLayout(QWidget* AClientArea, QLabel*& AImage);

}  // namespace pelok
