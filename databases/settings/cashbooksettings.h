#pragma once
// The workstation's settings of the cash book screens, each key and its default written
// once: the coin count editor, the cash list's sales view and the proposed morning change.

#include <QString>

namespace pelok {

class TCustomIniFile;

// CoinCountEditor/…
struct TCoinCountEditorSettings {
  // The most valuable coin or note first when the editor opens.
  bool ExpensiveFirst = true;
  int TotalFontSize = 14;
};
TCoinCountEditorSettings ReadCoinCountEditorSettings(const TCustomIniFile& AIni);

// CashList/SalesViewType: how the cash list shows cash sales (0 one by one, 1 together,
// 2 not at all).
int ReadCashListSalesViewType(const TCustomIniFile& AIni);
void WriteCashListSalesViewType(TCustomIniFile& AIni, int AValue);

// Cash/Morning: the amount a new morning change proposes.
int ReadCashMorning(const TCustomIniFile& AIni);
void WriteCashMorning(TCustomIniFile& AIni, int AValue);

}  // namespace pelok
