/*
 * Keeps the program's single dialog holder and dialog registry, each built on first call.
 */
#include "ui/toolkit/dialogholder.h"

#include "ui/toolkit/dialogregistry.h"

namespace pelok {

// pop_back guarantees newest first; vector::clear promises no order.
void TDialogHolder::Clear() {
  while (!FDialogs.empty()) FDialogs.pop_back();
}

TDialogHolder& DialogHolder() {
  static TDialogHolder holder;
  return holder;
}

TDialogRegistry& DialogRegistry() {
  static TDialogRegistry registry;
  return registry;
}

}  // namespace pelok
