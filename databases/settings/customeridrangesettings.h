#pragma once
// The "CustomerList" section of the company's shared settings, each key and its default
// written once: the code ranges the customer list offers as buttons (the customer list page
// of the settings writes them).

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TCustomerIDRangeSettings {
  // Ranges made by themselves: IDButtonCount ranges of IDRangeUnit codes each.
  int IDButtonCount = 7;
  int IDRangeUnit = 1000;
  // Ranges of the user's own as comma text of "first-last" (an empty last: open ended);
  // empty when the ranges are made by themselves.
  QString IDRangeList;
};
TCustomerIDRangeSettings ReadCustomerIDRangeSettings(const TCustomIniFile& AIni);
void WriteCustomerIDRangeSettings(TCustomIniFile& AIni, const TCustomerIDRangeSettings& AValue);

}  // namespace pelok
