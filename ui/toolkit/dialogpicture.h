#pragma once
// The 64-pixel picture that dialogs show beside their content, put into a label.

#include <QString>

class QLabel;

namespace pelok {

// Shows DialogPicture(AName) (resources.h) in the label.
void AttachDialogPicture(QLabel* ALabel, const QString& AName);

}  // namespace pelok
