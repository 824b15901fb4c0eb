#pragma once
// The outside reservation service's notice cards as the shell sees them: the customers'
// folder registers its widget under HotpepperWidgetCaption() in the widget catalogue, so
// the main window makes the one widget by caption and never includes a feature folder.

#include <QString>

namespace pelok {

class TCustomWidget;

// "ホットペッパー"
QString HotpepperWidgetCaption();
// A new notice widget from the program's widget catalogue, owned by the catalogue's
// manager until the caller gives it a parent; nullptr when none is registered.
TCustomWidget* NewHotpepperWidget();

}  // namespace pelok
