#pragma once
// The database class of slips and everything derived from them: detail rows, slip log,
// customer points and summaries, visit chains, rankings and scores.

#include "databases/businessdatabase.h"

namespace pelok {

class TPointHistory;
class TSlip;

class TSlipDatabase : public TBusinessDatabase {
 public:
  using TBusinessDatabase::TBusinessDatabase;

  // Customer points.
  // Point numbers run per customer.
  TNumberDraw PointNumberDraw(const QString& ACustomerKey) const;
  // Gives the slip's point record its number and key; 0 takes the number back.
  static void AssignPointID(TSlip& ASlip, int AID);
  int GetNewPointID(TSlip& ASlip);
  // Writes the slip's point row and recomputes which rows of the customer are enabled,
  // in its own transaction scope (joining an outer one). 0 for a walk-in customer, else
  // the point ID.
  int SaveCustomerPoint(TSlip& ASlip);
  // Over the customer's live rows: those before the latest confirmed date are disabled,
  // the confirmed ones of that date enabled. The slip delete and restore run it too.
  QString GetApplyPointEnabledSQL(const QString& ACustomerKey) const;
  void ApplyPointEnabled(const QString& ACustomerKey);
  bool LoadCustomerPoint(const QString& ASlipKey, TPointHistory& APoint);
  bool LoadCustomerPoint(TSlip& ASlip);
};

}  // namespace pelok
