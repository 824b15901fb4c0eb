/*
 * Fetches the month's target of a totals screen and runs it through the registered target editor.
 * LoadTermTarget falls back to a new target that exists only in memory; EditTermTarget saves it
 * from the editor's callback.
 */
#include "ui/totals/targetinput.h"

#include "databases/pelokdatabase.h"
#include "ui/common/customtotalizationform.h"
#include "ui/common/namededitors.h"

namespace pelok {

std::unique_ptr<TTarget> LoadTermTarget(const TCustomTotalizationForm& AForm,
                                        TPelokDatabase& ADatabase, bool& AStored) {
  const int ym = AForm.Term().YM();
  std::unique_ptr<TTarget> target = ADatabase.LoadTarget(AForm.ShopKey(), AForm.StaffKey(), ym);
  // Read before the fallback below, which makes the pointer non-null in either case.
  AStored = bool(target);
  if (!target) target = std::make_unique<TTarget>(AForm.ShopKey(), AForm.StaffKey(), ym);
  return target;
}

bool EditTermTarget(const TCustomTotalizationForm& AForm, TPelokDatabase& ADatabase) {
  if (!TargetEditorAvailable()) return false;
  bool stored = false;
  std::unique_ptr<TTarget> target = LoadTermTarget(AForm, ADatabase, stored);
  // Only a new target is named here, so a stored one keeps its name.
  if (!stored)
    target->SetName((AForm.StaffKey().isEmpty() ? AForm.ShopName() : AForm.StaffName()) +
                    QLatin1Char(' ') + AForm.Term().AsString() + QStringLiteral(" の目標"));
  return RunTargetEditor(*target, [&](const TEditorRun&) { ADatabase.SaveTarget(*target); }).Ok;
}

}  // namespace pelok
