#include "ui/toolkit/dialogholder.h"

namespace pelok {

void TDialogHolder::Clear() {
  while (!FDialogs.empty()) FDialogs.pop_back();
}

TDialogHolder& DialogHolder() {
  static TDialogHolder holder;
  return holder;
}

}  // namespace pelok
