#pragma once
// The attributes the customer kind totals break paid slips down by: a master key stored on
// the slip, a master key stored on the customer, or a plain value of the customer.

#include <QString>

namespace pelok {

enum TCustomerTotalKind : int {
  ctkReason,
  ctkNewReason,
  ctkJob,
  ctkGeneration,
  ctkMemberType,
  ctkRank,
  ctkAccess,
  ctkArea,
  ctkSexuality,
  ctkBloodType
};
constexpr int CustomerTotalKindCount = 10;

enum TCustomerKindClass : int { ckcSlipMaster, ckcCustomerMaster, ckcCustomerValue };

struct TCustomerTotalKindInfo {
  const char16_t* Caption;
  const char* Image;
  const char* Field;  // a column of slip or customer
  TCustomerKindClass Class;
};

// The row of AKind (ctkReason for a value outside the enumeration).
const TCustomerTotalKindInfo& CustomerTotalKindInfo(TCustomerTotalKind AKind);
QString CustomerTotalKindCaption(TCustomerTotalKind AKind);
// Whether AValue names a kind.
bool IsCustomerTotalKind(int AValue);

}  // namespace pelok
