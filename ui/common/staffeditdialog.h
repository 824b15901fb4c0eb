#pragma once
// The staff editor as other folders reach it: made by class name through the dialog
// registry ("TStaffEditor"), handed the staff member to edit and the page to open on, run
// modally; on OK the staff member holds the edited values and the caller saves it.

#include "lib/staffs.h"

namespace pelok {

inline constexpr char StaffEditorDialog[] = "TStaffEditor";

class TStaffEditorDialog {
 public:
  virtual ~TStaffEditorDialog() = default;
  // AStaff stays the caller's; the editor writes its values into it on OK.
  virtual void SetStaff(TStaff* AStaff) = 0;
  // The page shown when the dialog opens, by position among all pages (0 after
  // creation); a caller that changes it sets it back to 0 afterwards.
  virtual void SetInitialPageIndex(int AValue) = 0;
};

}  // namespace pelok
