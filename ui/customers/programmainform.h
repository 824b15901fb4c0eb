#pragma once
// The program's main window, for the customers' screens and widgets that open a screen or
// hand it something (nullptr when there is none, as in a test without one).

namespace pelok {

class TMainForm;

TMainForm* ProgramMainForm();

}  // namespace pelok
