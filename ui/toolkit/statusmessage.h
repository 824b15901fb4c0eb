#pragma once
// A line for the main window's status bar: what a job just did that the user may look for
// afterwards (where a printed file was kept). Sent through the message manager; the main
// window shows the latest one.

#include <QString>

namespace pelok {

struct TStatusTextMessage {
  QString Text;
};

}  // namespace pelok
