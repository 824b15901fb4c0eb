#pragma once
// The options the front desk's lists keep in the workstation's settings file, each key and
// its default written once: what the front screen and the slip list show and whether they
// keep the column widths the user set.

namespace pelok {

class TCustomIniFile;

// Front/…: the front screen's totals panel, the visit reasons, and the stored widths.
struct TFrontSettings {
  bool ShowTotal = true;
  bool ShowReason = false;
  bool StoreGridColumnWidths = true;
};
TFrontSettings ReadFrontSettings(const TCustomIniFile& AIni);
void WriteFrontSettings(TCustomIniFile& AIni, const TFrontSettings& AValue);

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

}  // namespace pelok
