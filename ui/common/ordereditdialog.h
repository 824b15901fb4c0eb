#pragma once
// The purchase order editor as other folders reach it: made by class name through the
// dialog registry ("TOrderEditor"), handed the order to edit, run modally; on OK the order
// holds the edited values. Storing is the caller's job.

#include "lib/orders.h"

namespace pelok {

inline constexpr char OrderEditorDialog[] = "TOrderEditor";

class TOrderEditorDialog {
 public:
  virtual ~TOrderEditorDialog() = default;
  // AOrder stays the caller's and must outlive the run.
  virtual void SetOrder(TOrder* AOrder) = 0;
};

}  // namespace pelok
