#pragma once
// The cash item editor as other folders reach it: made by class name through the dialog
// registry ("TCashItemEditor"), handed the entry to edit, run modally; on OK the entry holds
// the edited values. Until the front desk registers it, the actions that open it stay
// disabled.

#include "lib/cashitems.h"

namespace pelok {

inline constexpr char CashItemEditorDialog[] = "TCashItemEditor";

class TCashItemEditorDialog {
 public:
  virtual ~TCashItemEditorDialog() = default;
  // AItem stays the caller's; the editor writes its values into it on OK.
  virtual void SetCashItem(TCashItem* AItem) = 0;
};

}  // namespace pelok
