/*
 * Implements the staff member on top of the person: captions, employment state, copy, comparison
 * and JSON. The state is never stored as such: Status derives it from the suspended flag and the
 * leave date, and SetStatus turns a state back into those two fields. Copying and reading fill the
 * two fields directly. Each of Assign, Equals, SaveToJson and LoadFromJson handles the staff
 * fields itself and leaves the rest to TPerson, so a new stored field has to be added to all four.
 */
#include "lib/staffs.h"

#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/json.h"

namespace pelok {

bool StaffStatusSuffixEnabled = true;

namespace {

// Both tables are indexed by the enum's ordinal, so their order must follow the declarations in
// the header.
constexpr const char16_t* EmploymentKindCaptions[EmploymentKindCount] = {
    u"雇用主", u"正社員", u"パート/アルバイト", u"外注/派遣"};
constexpr const char16_t* EmploymentStatusCaptions[EmploymentStatusCount] = {u"在籍中", u"休職中",
                                                                             u"退職"};

// Must set the same value as the initializer above, or a reset would differ from a fresh start.
void ResetStaffDefaults() {
  StaffStatusSuffixEnabled = true;
}

// The constant exists only for its initializer, which registers the reset function during static
// initialization, without a call from elsewhere.
[[maybe_unused]] const bool staffDefaultsRegistered = RegisterProgramDefault(&ResetStaffDefaults);

}  // namespace

QString GetEmploymentKindCaption(TEmploymentKind AValue) {
  // The enum has int as its underlying type and can hold any int, so the range is tested before
  // the table is read: 4 gives an empty text.
  if (AValue < 0 || AValue >= EmploymentKindCount) return QString();
  return QString::fromUtf16(EmploymentKindCaptions[AValue]);
}

QString GetEmploymentStatusCaption(TEmploymentStatus AValue) {
  if (AValue < 0 || AValue >= EmploymentStatusCount) return QString();
  return QString::fromUtf16(EmploymentStatusCaptions[AValue]);
}

int AttachEmploymentKinds(TStringList* AList, TEmploymentKinds AKinds) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < EmploymentKindCount; ++i) {
    if (AKinds.Contains(TEmploymentKind(i))) {
      AList->AddInteger(GetEmploymentKindCaption(TEmploymentKind(i)), i);
    }
  }
  return AList->Count();
}

// --- TStaff ------------------------------------------------------------------------

TStaff::TStaff()
    : FServiceKeys(std::make_unique<TStringList>()),
      FEntranceDate(pelok::Date()),
      FDisplayShopKeys(std::make_unique<TStringList>()) {
  // Set in the body because an inherited field can't stand in this class's initializer list.
  FMasterType = QStringLiteral("STAFF");
}

TStaff::~TStaff() = default;

QString TStaff::GetName() const {
  const QString name = TPerson::GetName();
  if (!StaffStatusSuffixEnabled) return name;
  switch (Status()) {
    case esSuspended:
      return name + QStringLiteral(" [休職]");
    case esLeaved:
      return name + QStringLiteral(" [退職]");
    default:
      return name;
  }
}

bool TStaff::CheckEnrolled(TDateTime ADate) const {
  // Only the leave date counts here, not the suspended flag: a suspended member without a leave
  // date passes for every date. With a leave date of 10 June, 10 June at 18:00 still passes and 11
  // June does not.
  return Enrolled() || DateOf(ADate) <= DateOf(FLeaveDate);
}

TDate TStaff::FirstWorkDay() const {
  // The cast drops the time of day, so a value under one whole day counts as no hire date.
  if (int(FEntranceDate) > 0) return DateOf(FEntranceDate);
  return DateOf(RegisterTime());
}

TEmploymentStatus TStaff::Status() const {
  // Suspension is tested first and hides a leave date that is also set. Otherwise any leave date
  // above 0 reads as esLeaved, even one still to come, while CheckEnrolled goes on passing the
  // days up to it.
  if (FSuspended) return esSuspended;
  return Enrolled() ? esExists : esLeaved;
}

void TStaff::SetStatus(TEmploymentStatus AValue) {
  switch (AValue) {
    case esExists:
      FSuspended = false;
      // A leave date left in place would make Status return esLeaved again.
      FLeaveDate = 0;
      break;
    case esSuspended:
      FSuspended = true;
      FLeaveDate = 0;
      break;
    case esLeaved:
      // Status tests this flag first, so left on it would hide the leaving.
      FSuspended = false;
      // Setting esLeaved a second time therefore doesn't move the date.
      if (FLeaveDate <= 0) FLeaveDate = pelok::Date();
      break;
  }
}

int TStaff::Experience() const {
  if (FEnterYear < 1) return 0;
  // Calendar years only, months ignored: entry year 2015 gives 9 throughout 2024.
  return YearOf(Now()) - FEnterYear;
}

void TStaff::Assign(const TObject* Source) {
  if (Source == this) return;
  // A source that is no TStaff leaves the staff fields as they are, and only the person's part is
  // handed on below.
  if (const auto* src = dynamic_cast<const TStaff*>(Source)) {
    FStaffKind = src->FStaffKind;
    FEmploymentKind = src->FEmploymentKind;
    FLeaveDate = src->FLeaveDate;
    FEntranceDate = src->FEntranceDate;
    FEnterYear = src->FEnterYear;
    FIsFree = src->FIsFree;
    FIsStylist = src->FIsStylist;
    FRankKey = src->FRankKey;
    FHomeStateKey = src->FHomeStateKey;
    // Copied through the pointers, since each member owns its two lists and must not share them.
    FServiceKeys->Assign(src->FServiceKeys.get());
    FDisplayShopKeys->Assign(src->FDisplayShopKeys.get());
    FShopKey = src->FShopKey;
    FPrimaryServiceKey = src->FPrimaryServiceKey;
    FPost = src->FPost;
    FSubsidiaryKey = src->FSubsidiaryKey;
    // As stored, not through SetStatus: the state rules would drop the leave date of a
    // suspended member that the reader keeps, and the copy would differ from its source.
    FSuspended = src->FSuspended;
    FAttendanceCheckMode = src->FAttendanceCheckMode;
    FDefaultCapacity = src->FDefaultCapacity;
    FComment = src->FComment;
    FEmploymentInsuranceCode = src->FEmploymentInsuranceCode;
    FEmploymentInsuranceRate = src->FEmploymentInsuranceRate;
    FLicenseDate = src->FLicenseDate;
    FManagementDate = src->FManagementDate;
  }
  TPerson::Assign(Source);
}

bool TStaff::Equals(const TObject* Obj) const {
  // The cast also yields null for a null Obj, so that compares as unequal.
  const auto* other = dynamic_cast<const TStaff*>(Obj);
  if (!other) return false;
  // The person's part comes last and is compared only when the staff fields match.
  return FStaffKind == other->FStaffKind && FEmploymentKind == other->FEmploymentKind &&
         SameDate(FLeaveDate, other->FLeaveDate) && SameDate(FEntranceDate, other->FEntranceDate) &&
         FEnterYear == other->FEnterYear && FIsFree == other->FIsFree &&
         FIsStylist == other->FIsStylist && FRankKey == other->FRankKey &&
         FHomeStateKey == other->FHomeStateKey && FShopKey == other->FShopKey &&
         FPrimaryServiceKey == other->FPrimaryServiceKey &&
         FSubsidiaryKey == other->FSubsidiaryKey &&
         FServiceKeys->Equals(other->FServiceKeys.get()) &&
         FDisplayShopKeys->Equals(other->FDisplayShopKeys.get()) &&
         FSuspended == other->FSuspended && Status() == other->Status() &&
         FAttendanceCheckMode == other->FAttendanceCheckMode &&
         FDefaultCapacity == other->FDefaultCapacity && FComment == other->FComment &&
         FPost == other->FPost && FEmploymentInsuranceCode == other->FEmploymentInsuranceCode &&
         FEmploymentInsuranceRate == other->FEmploymentInsuranceRate &&
         SameDate(FLicenseDate, other->FLicenseDate) &&
         SameDate(FManagementDate, other->FManagementDate) && TPerson::Equals(Obj);
}

QString TStaff::JsonHomeStateKey() const {
  return FHomeStateKey;
}

void TStaff::LoadJsonHomeStateKey() {
  // The person's field stays as it was. Texts written before the member had one
  // "HomeStateKey" carry two: the person's (empty) first, the member's own last. The last
  // one is the member's in both forms.
  if (const TJsonValue* value = GetLastJsonValue("HomeStateKey")) {
    // Without the key the member's present value stays.
    FHomeStateKey = JsonValueText(*value);
  }
}

void TStaff::SaveToJson() const {
  // The person's writer puts "HomeStateKey" among the person's keys. A second member of
  // that name from the staff part would be lost to readers that take the first one, so
  // the one member there carries the staff member's own value (JsonHomeStateKey).
  TPerson::SaveToJson();
  WriteJsonString("RankKey", FRankKey);
  WriteJsonInteger("StaffKind", FStaffKind);
  WriteJsonStrings("ServiceKeys", *FServiceKeys, false);
  WriteJsonDateTime("LeaveDate", FLeaveDate);
  WriteJsonDateTime("EntranceDate", FEntranceDate);
  WriteJsonInteger("EmploymentKind", FEmploymentKind);
  WriteJsonStrings("DisplayShopKeys", *FDisplayShopKeys, false);
  WriteJsonInteger("EnterYear", FEnterYear);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonBool("IsFree", FIsFree);
  WriteJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  WriteJsonBool("IsStylist", FIsStylist);
  WriteJsonString("Post", FPost);
  WriteJsonString("SubsidiaryKey", FSubsidiaryKey);
  // Written next to LeaveDate as it stands. Status has no key of its own, as it follows from these
  // two.
  WriteJsonBool("Suspended", FSuspended);
  WriteJsonInteger("AttendanceCheckMode", FAttendanceCheckMode);
  WriteJsonInteger("DefaultCapacity", FDefaultCapacity);
  WriteJsonString("Comment", FComment);
  WriteJsonString("EmploymentInsuranceCode", FEmploymentInsuranceCode);
  WriteJsonDouble("EmploymentInsuranceRate", FEmploymentInsuranceRate);
  WriteJsonDateTime("LicenseDate", FLicenseDate);
  WriteJsonDateTime("ManagementDate", FManagementDate);
}

void TStaff::LoadFromJson() {
  // HomeStateKey has no line below, since LoadJsonHomeStateKey reads it.
  TPerson::LoadFromJson();
  FRankKey = ReadJsonString("RankKey", FRankKey);
  FStaffKind = ReadJsonEnum("StaffKind", FStaffKind, StaffKindCount);
  // The list is filled in place, so references handed out by ServiceKeys() stay valid.
  ReadJsonStrings("ServiceKeys", *FServiceKeys, false);
  FLeaveDate = ReadJsonDateTime("LeaveDate", FLeaveDate);
  FEntranceDate = ReadJsonDateTime("EntranceDate", FEntranceDate);
  // The count is passed along with the value. It also sizes the caption table, so a new kind needs
  // the enum, the count and a caption together.
  FEmploymentKind = ReadJsonEnum("EmploymentKind", FEmploymentKind, EmploymentKindCount);
  ReadJsonStrings("DisplayShopKeys", *FDisplayShopKeys, false);
  FEnterYear = ReadJsonInteger("EnterYear", FEnterYear);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FIsFree = ReadJsonBool("IsFree", FIsFree);
  FPrimaryServiceKey = ReadJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  FIsStylist = ReadJsonBool("IsStylist", FIsStylist);
  FPost = ReadJsonString("Post", FPost);
  FSubsidiaryKey = ReadJsonString("SubsidiaryKey", FSubsidiaryKey);
  // Assigned directly: SetStatus(esSuspended) would clear the leave date read above.
  FSuspended = ReadJsonBool("Suspended", FSuspended);
  FAttendanceCheckMode =
      ReadJsonEnum("AttendanceCheckMode", FAttendanceCheckMode, AttendanceCheckModeCount);
  FDefaultCapacity = ReadJsonInteger("DefaultCapacity", FDefaultCapacity);
  FComment = ReadJsonString("Comment", FComment);
  FEmploymentInsuranceCode = ReadJsonString("EmploymentInsuranceCode", FEmploymentInsuranceCode);
  FEmploymentInsuranceRate = ReadJsonDouble("EmploymentInsuranceRate", FEmploymentInsuranceRate);
  FLicenseDate = ReadJsonDateTime("LicenseDate", FLicenseDate);
  FManagementDate = ReadJsonDateTime("ManagementDate", FManagementDate);
}

}  // namespace pelok
