#pragma once
// Enter in an edit that answers it itself (a search, a filter). QLineEdit passes Enter on
// after its returnPressed, and a dialog's default button would then take it as well and
// close the dialog: an edit given an Enter action keeps the key to itself.

#include <functional>

class QLineEdit;

namespace pelok {

// Enter in AEdit runs AAction (a failure goes to the exception router) and goes no further.
void SetEnterAction(QLineEdit* AEdit, std::function<void()> AAction);

}  // namespace pelok
