#pragma once
// One change of a customer's point balance: the balance before, the points used and
// gained, the balance after, and what the change rests on. Each sales slip carries one;
// a manual correction is a record of kind pkAdjustment.

#include "lib/baseobject.h"
#include "lib/datetime.h"

namespace pelok {

enum TPointKind : int { pkAdjustment, pkSlip };

class TPointHistory : public TBaseObject {
  PELOK_ENTITY(TPointHistory)

 public:
  // Today, not enabled, not confirmed, kind pkSlip, no expiry, all amounts 0.
  TPointHistory();

  // Sets the balances, the points and the yen amounts to 0; the date, the kind, the
  // flags and the expiry stay.
  void Clear();
  // AfterPoint = BeforePoint + GetPoint - UsePoint, without bound.
  void Calc();

  void Assign(const TObject* Source) override;
  // Own fields, Date and Expire by calendar day, then the base comparison; another class
  // is never equal.
  bool Equals(const TObject* Obj) const override;

  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  // The record counts for the customer's balance.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  int UsePoint() const { return FUsePoint; }
  void SetUsePoint(int AValue) { FUsePoint = AValue; }
  int BeforePoint() const { return FBeforePoint; }
  void SetBeforePoint(int AValue) { FBeforePoint = AValue; }
  int AfterPoint() const { return FAfterPoint; }
  void SetAfterPoint(int AValue) { FAfterPoint = AValue; }
  TPointKind Kind() const { return FKind; }
  void SetKind(TPointKind AValue) { FKind = AValue; }
  // The change is final.
  bool Confirmed() const { return FConfirmed; }
  void SetConfirmed(bool AValue) { FConfirmed = AValue; }
  int GetPoint() const { return FGetPoint; }
  void SetGetPoint(int AValue) { FGetPoint = AValue; }
  // The discount in yen that the used points gave on the slip.
  int UsedOff() const { return FUsedOff; }
  void SetUsedOff(int AValue) { FUsedOff = AValue; }
  // The sales amount in yen on which the gained points were computed.
  int BasisSales() const { return FBasisSales; }
  void SetBasisSales(int AValue) { FBasisSales = AValue; }
  // Expiry of the gained points; 0 for none.
  TDateTime Expire() const { return FExpire; }
  void SetExpire(TDateTime AValue) { FExpire = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TDate FDate = 0;
  bool FEnabled = false;
  qint32 FUsePoint = 0;
  qint32 FBeforePoint = 0;
  qint32 FAfterPoint = 0;
  TPointKind FKind = pkSlip;
  bool FConfirmed = false;
  qint32 FGetPoint = 0;
  qint32 FUsedOff = 0;
  qint32 FBasisSales = 0;
  TDateTime FExpire = 0;
};

}  // namespace pelok
