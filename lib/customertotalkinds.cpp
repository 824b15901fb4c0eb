/*
 * Describes the customer total kinds from one constant table in which the enumeration value is the
 * row index.
 */
#include "lib/customertotalkinds.h"

namespace pelok {

namespace {

// The rows must keep the order of TCustomerTotalKind; ctkBloodType, ordinal 9, takes the last one.
// The first two kinds read the same column, reasonKey.
const TCustomerTotalKindInfo kCustomerTotalKindRows[CustomerTotalKindCount] = {
    {u"来店動機", "android-bulb", "reasonKey", ckcSlipMaster},
    {u"新規来店動機", "android-bulb", "reasonKey", ckcSlipMaster},
    {u"職業", "briefcase", "jobKey", ckcSlipMaster},
    {u"年代", "social-buffer", "generationKey", ckcSlipMaster},
    {u"会員種別", "ribbon-a", "memberTypeKey", ckcSlipMaster},
    {u"顧客ランク", "ribbon-b", "rankKey", ckcSlipMaster},
    {u"来店方法", "android-walk", "accessKey", ckcCustomerMaster},
    {u"エリア", "location", "areaKey", ckcCustomerMaster},
    {u"性別", "female", "sexuality", ckcCustomerValue},
    {u"血液型", "medkit", "bloodType", ckcCustomerValue},
};

}  // namespace

bool IsCustomerTotalKind(int AValue) {
  return AValue >= 0 && AValue < CustomerTotalKindCount;
}

const TCustomerTotalKindInfo& CustomerTotalKindInfo(TCustomerTotalKind AKind) {
  // The check keeps an integer cast to the enumeration from reading outside the table.
  return kCustomerTotalKindRows[IsCustomerTotalKind(AKind) ? AKind : ctkReason];
}

QString CustomerTotalKindCaption(TCustomerTotalKind AKind) {
  return QString::fromUtf16(CustomerTotalKindInfo(AKind).Caption);
}

}  // namespace pelok
