#pragma once
// The staff member: a person with employment data (kind of work and employment, shop,
// visit kinds served, joining and leaving, leave of absence, insurance, licences). The
// employment state is kept in Suspended and LeaveDate and read as Status.

#include <QString>
#include <memory>

#include "lib/datetime.h"
#include "lib/masterkinds.h"
#include "lib/money.h"
#include "lib/persons.h"
#include "lib/stringlist.h"
#include "lib/timecards.h"

namespace pelok {

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TEmploymentKind : int { ekEmployer, ekRegular, ekPart, ekOutSourcing };
enum TEmploymentStatus : int { esExists, esSuspended, esLeaved };

constexpr int EmploymentKindCount = 4;
constexpr int EmploymentStatusCount = 3;

using TEmploymentKinds = TEnumSet<TEmploymentKind, EmploymentKindCount>;

// "雇用主", "正社員", "パート/アルバイト", "外注/派遣"; "在籍中", "休職中", "退職". Empty text
// for a value outside the enumeration.
QString GetEmploymentKindCaption(TEmploymentKind AValue);
QString GetEmploymentStatusCaption(TEmploymentStatus AValue);
// Clears AList and adds the caption of each kind of the set in ordinal order, the
// ordinal attached as the line's integer. The line count, -1 without a list.
int AttachEmploymentKinds(TStringList* AList, TEmploymentKinds AKinds);

// Whether a staff member's name shows " [休職]" or " [退職]" after it. On from program
// start; printed totals switch it off while they print. Back on with
// ResetProgramDefaults.
extern bool StaffStatusSuffixEnabled;

// A staff member, word "STAFF". HomeStateKey is the member's own field: the person's
// field of the same name stays empty for staff members, and everything about a staff
// member (copy, comparison, JSON, storage, the editor) uses this one.
class TStaff : public TPerson {
  PELOK_ENTITY(TStaff)

 public:
  // A technical regular employee who joined today, enrolled.
  TStaff();
  ~TStaff() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The person's name, with the state suffix while StaffStatusSuffixEnabled is on (the
  // suffix is never part of the stored name parts).
  QString GetName() const override;

  // No leave date (0 or less).
  bool Enrolled() const { return FLeaveDate <= 0; }
  // Enrolled, or ADate on or before the leave day (times of day ignored).
  bool CheckEnrolled(TDateTime ADate) const;
  // The first day of work: the hire date, else the day the record was made. No day before
  // it is an absence.
  TDate FirstWorkDay() const;
  // esSuspended when Suspended, else esExists while enrolled, else esLeaved.
  TEmploymentStatus Status() const;
  // esExists: not suspended, no leave date. esSuspended: suspended, no leave date.
  // esLeaved: not suspended, the leave date kept when set, else today. Any other value
  // changes nothing.
  void SetStatus(TEmploymentStatus AValue);
  // The years since the member entered the trade; 0 without an entry year.
  int Experience() const;

  const QString& HomeStateKey() const { return FHomeStateKey; }
  void SetHomeStateKey(const QString& AValue) { FHomeStateKey = AValue; }
  const QString& RankKey() const { return FRankKey; }
  void SetRankKey(const QString& AValue) { FRankKey = AValue; }
  TStaffKind StaffKind() const { return FStaffKind; }
  void SetStaffKind(TStaffKind AValue) { FStaffKind = AValue; }
  // The keys of the visit kinds the member serves (unsorted).
  TStringList& ServiceKeys() { return *FServiceKeys; }
  const TStringList& ServiceKeys() const { return *FServiceKeys; }
  TDate LeaveDate() const { return FLeaveDate; }
  void SetLeaveDate(TDate AValue) { FLeaveDate = AValue; }
  TDate EntranceDate() const { return FEntranceDate; }
  void SetEntranceDate(TDate AValue) { FEntranceDate = AValue; }
  TEmploymentKind EmploymentKind() const { return FEmploymentKind; }
  void SetEmploymentKind(TEmploymentKind AValue) { FEmploymentKind = AValue; }
  // The keys of further shops whose staff lists show the member.
  TStringList& DisplayShopKeys() { return *FDisplayShopKeys; }
  const TStringList& DisplayShopKeys() const { return *FDisplayShopKeys; }
  int EnterYear() const { return FEnterYear; }
  void SetEnterYear(int AValue) { FEnterYear = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  bool IsFree() const { return FIsFree; }
  void SetIsFree(bool AValue) { FIsFree = AValue; }
  const QString& PrimaryServiceKey() const { return FPrimaryServiceKey; }
  void SetPrimaryServiceKey(const QString& AValue) { FPrimaryServiceKey = AValue; }
  // The member can be a customer's main staff member.
  bool IsStylist() const { return FIsStylist; }
  void SetIsStylist(bool AValue) { FIsStylist = AValue; }
  const QString& Post() const { return FPost; }
  void SetPost(const QString& AValue) { FPost = AValue; }
  const QString& SubsidiaryKey() const { return FSubsidiaryKey; }
  void SetSubsidiaryKey(const QString& AValue) { FSubsidiaryKey = AValue; }
  bool Suspended() const { return FSuspended; }
  void SetSuspended(bool AValue) { FSuspended = AValue; }
  TAttendanceCheckMode AttendanceCheckMode() const { return FAttendanceCheckMode; }
  void SetAttendanceCheckMode(TAttendanceCheckMode AValue) { FAttendanceCheckMode = AValue; }
  int DefaultCapacity() const { return FDefaultCapacity; }
  void SetDefaultCapacity(int AValue) { FDefaultCapacity = AValue; }
  // The introduction text for reservations.
  const QString& Comment() const { return FComment; }
  void SetComment(const QString& AValue) { FComment = AValue; }
  const QString& EmploymentInsuranceCode() const { return FEmploymentInsuranceCode; }
  void SetEmploymentInsuranceCode(const QString& AValue) { FEmploymentInsuranceCode = AValue; }
  double EmploymentInsuranceRate() const { return FEmploymentInsuranceRate; }
  void SetEmploymentInsuranceRate(double AValue) { FEmploymentInsuranceRate = AValue; }
  TDateTime LicenseDate() const { return FLicenseDate; }
  void SetLicenseDate(TDateTime AValue) { FLicenseDate = AValue; }
  TDateTime ManagementDate() const { return FManagementDate; }
  void SetManagementDate(TDateTime AValue) { FManagementDate = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;
  QString JsonHomeStateKey() const override;
  void LoadJsonHomeStateKey() override;

 private:
  QString FHomeStateKey;
  QString FRankKey;
  TStaffKind FStaffKind = skTechnical;
  std::unique_ptr<TStringList> FServiceKeys;
  TDate FLeaveDate = 0;
  TDate FEntranceDate;
  TEmploymentKind FEmploymentKind = ekRegular;
  std::unique_ptr<TStringList> FDisplayShopKeys;
  qint32 FEnterYear = 0;
  QString FShopKey;
  bool FIsFree = false;
  QString FPrimaryServiceKey;
  bool FIsStylist = true;
  QString FPost;
  QString FSubsidiaryKey;
  bool FSuspended = false;
  TAttendanceCheckMode FAttendanceCheckMode = acmAuto;
  qint32 FDefaultCapacity = 0;
  QString FComment;
  QString FEmploymentInsuranceCode;
  double FEmploymentInsuranceRate = 0.003;
  TDateTime FLicenseDate = 0;
  TDateTime FManagementDate = 0;
};

}  // namespace pelok
