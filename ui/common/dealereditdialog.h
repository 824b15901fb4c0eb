#pragma once
// The dealer editor as other folders reach it: made by class name through the dialog
// registry ("TDealerEditor"), handed the dealer to edit, run modally; on OK the dealer holds
// the edited values.

#include "lib/companies.h"

namespace pelok {

inline constexpr char DealerEditorDialog[] = "TDealerEditor";

class TDealerEditorDialog {
 public:
  virtual ~TDealerEditorDialog() = default;
  // ADealer stays the caller's; the editor writes its values into it on OK.
  virtual void SetDealer(TDealer* ADealer) = 0;
};

}  // namespace pelok
