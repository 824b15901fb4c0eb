#pragma once
// The monthly target editor as other folders reach it: made by class name through the
// dialog registry ("TTargetEditor"), handed a target to edit in place, run modally.

#include "lib/scores.h"

namespace pelok {

inline constexpr char TargetEditorDialog[] = "TTargetEditor";

class TTargetEditorDialog {
 public:
  virtual ~TTargetEditorDialog() = default;
  // ATarget stays the caller's; the editor writes its values into it on OK.
  virtual void SetTarget(TTarget* ATarget) = 0;
};

}  // namespace pelok
