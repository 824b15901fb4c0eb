#pragma once
// Debugging hooks that callers keep in place (the customer search hands its SQL to
// SaveText as "customer_search_sql"); in this build they do nothing.

#include <QString>

#include "lib/object.h"

namespace pelok {

class TDebug : public TObject {
 public:
  TDebug() = delete;

  static void ShowMessage(const QString& S, bool WithClipBoard = false) {
    Q_UNUSED(S);
    Q_UNUSED(WithClipBoard);
  }
  static void ShowMessage(int I, bool WithClipBoard = false) {
    Q_UNUSED(I);
    Q_UNUSED(WithClipBoard);
  }
  static void SaveText(const QString& name, const QString& S, bool appendfile = false) {
    Q_UNUSED(name);
    Q_UNUSED(S);
    Q_UNUSED(appendfile);
  }
};

}  // namespace pelok
