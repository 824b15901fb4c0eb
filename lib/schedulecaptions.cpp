/*
 * Works out the caption and colour of one planned shift and stores both on the plan. A detail
 * found by the plan's key supplies its own name; otherwise the text follows from the shift kind.
 * The short kind texts live in one shared array, filled during static initialisation and handed
 * out by reference, so a change made through ShiftCaptions shows in later captions.
 */
#include "lib/schedulecaptions.h"

#include "lib/defaults.h"
#include "lib/shiftdetails.h"

namespace pelok {

namespace {

std::array<QString, ShiftCaptionCount> GShiftCaptions;

void ResetShiftCaptions() {
  GShiftCaptions = {QStringLiteral("○"), QStringLiteral("休"), QStringLiteral("外"),
                    QStringLiteral("講")};
}

// Must stay below GShiftCaptions: dynamic initialisation within a source file follows declaration
// order, so the array is constructed before the lambda fills it.
const bool registered = [] {
  ResetShiftCaptions();
  return RegisterProgramDefault(&ResetShiftCaptions);
}();

const TShiftDetail* FindDetail(const TMasterList& ADetails, const QString& AKey) {
  if (AKey.isEmpty()) return nullptr;
  for (const TMasterItem* item : ADetails)
    if (auto* detail = dynamic_cast<const TShiftDetail*>(item); detail && detail->Key() == AKey)
      return detail;
  return nullptr;
}

bool HasDetailOfKind(const TMasterList& ADetails, TTimeCardShift AShift) {
  for (const TMasterItem* item : ADetails)
    if (auto* detail = dynamic_cast<const TShiftDetail*>(item); detail && detail->Shift() == AShift)
      return true;
  return false;
}

QString KindCaption(TTimeCardShift AShift, bool AShortName) {
  if (!AShortName) return GetTimeCardShiftCaption(AShift);
  // The kind is the array index; a value outside 0 to 3 gives an empty caption instead of a read
  // past the array.
  return AShift >= 0 && AShift < ShiftCaptionCount ? ShiftCaptions()[AShift] : QString();
}

QString DetailCaption(const TShiftDetail& ADetail, bool AShortName) {
  return AShortName ? ADetail.DisplayName() : ADetail.Name();
}

}  // namespace

std::array<QString, ShiftCaptionCount>& ShiftCaptions() {
  (void)registered;
  return GShiftCaptions;
}

QString ApplyScheduleCaption(TLegacySchedule& ASchedule, const TMasterList& ADetails,
                             bool AShortName) {
  ASchedule.SetColor(0);
  QString caption;
  const TShiftDetail* colorDetail = nullptr;
  if (ASchedule.IsHalf()) {
    const TShiftDetail* first = FindDetail(ADetails, ASchedule.ShiftDetailKey());
    const TShiftDetail* second = FindDetail(ADetails, ASchedule.SubShiftDetailKey());
    caption =
        (first ? DetailCaption(*first, AShortName) : KindCaption(ASchedule.Shift(), AShortName)) +
        QStringLiteral("/") +
        (second ? DetailCaption(*second, AShortName)
                : KindCaption(ASchedule.SubShift(), AShortName));
    colorDetail = second;
  } else if (!HasDetailOfKind(ADetails, ASchedule.Shift())) {
    // With no detail of this kind in the list the plan's key is not looked up, so a key naming a
    // detail of another kind has no effect.
    caption = KindCaption(ASchedule.Shift(), AShortName);
  } else {
    colorDetail = FindDetail(ADetails, ASchedule.ShiftDetailKey());
    caption = colorDetail ? DetailCaption(*colorDetail, AShortName)
                          : KindCaption(ASchedule.Shift(), AShortName);
  }
  ASchedule.SetName(caption);
  ASchedule.SetColor(colorDetail && colorDetail->Visible() ? colorDetail->Color() : 0);
  return caption;
}

}  // namespace pelok
