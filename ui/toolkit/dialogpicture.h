#pragma once
// The 64-pixel picture that dialogs show beside their content, by icon name.

#include <QPixmap>
#include <QString>

class QLabel;

namespace pelok {

// The picture of the name at 64 pixels: the file of that size when the program has one,
// else the largest icon of the store scaled up; a null pixmap without a store.
QPixmap DialogPicture(const QString& AName);
// Shows DialogPicture(AName) in the label.
void AttachDialogPicture(QLabel* ALabel, const QString& AName);

}  // namespace pelok
