#pragma once
// The options the front desk's lists keep in the workstation's settings file, each key and
// its default written once: what the front screen and the slip list show and whether they
// keep the column widths the user set.

#include <QString>

#include "databases/inifiles.h"
#include "lib/colors.h"

namespace pelok {

// Front/…: the front screen's totals panel, the visit reasons, and the stored widths.
struct TFrontSettings {
  bool ShowTotal = true;
  bool ShowReason = false;
  bool StoreGridColumnWidths = true;
};
TFrontSettings ReadFrontSettings(const TCustomIniFile& AIni);
void WriteFrontSettings(TCustomIniFile& AIni, const TFrontSettings& AValue);
// Front/<AGridName>.ColumnWidths: where the front screen keeps the widths of one of its grids.
TSettingPlace FrontGridColumnWidthsPlace(const QString& AGridName);

// SlipList/…: the slip list's deleted slips and stored widths (the screen's options), and the
// column count the stored widths were taken with (written when the screen closes; the
// caller's count stands when none is stored).
struct TSlipListSettings {
  bool ShowDeleted = false;
  bool StoreGridColumnWidths = true;
  int ColumnCount = 0;
};
TSlipListSettings ReadSlipListSettings(const TCustomIniFile& AIni, int AColumnCount);
void WriteSlipListOptions(TCustomIniFile& AIni, const TSlipListSettings& AValue);
void WriteSlipListColumnCount(TCustomIniFile& AIni, const TSlipListSettings& AValue);
// SlipList/SlipGrid.ColumnWidths: where the slip list keeps its grid's widths.
TSettingPlace SlipListColumnWidthsPlace();

// SlipList/…: the text colours of a slip with a claim and of one paid by credit card, in the
// front screen's and the slip list's rows (both screens' options write them).
inline constexpr TColor DefaultClaimTextColor = 0x6868FF;
inline constexpr TColor DefaultCreditTextColor = 0xFE6C4E;
TColor ReadClaimTextColor(const TCustomIniFile& AIni);
TColor ReadCreditTextColor(const TCustomIniFile& AIni);
void WriteSlipListColors(TCustomIniFile& AIni, TColor AClaim, TColor ACredit);

}  // namespace pelok
