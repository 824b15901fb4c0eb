#pragma once
// The workstation's account: as which company and shop it reads and writes, with which
// connection parameters, and with which update key it stamps the rows it writes.

#include <QString>

#include "databases/connectionparams.h"
#include "lib/baseobject.h"
#include "lib/stringlist.h"

namespace pelok {

class TAccount : public TBaseObject {
  PELOK_ENTITY(TAccount)

 public:
  TAccount() = default;

  void Assign(const TObject* Source) override;
  // Roles and parameters compare ignoring case.
  bool Equals(const TObject* Obj) const override;
  bool HasRole(const QString& ARole) const;

  int CompanyID() const { return FCompanyID; }
  void SetCompanyID(int AValue) { FCompanyID = AValue; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  // CompanyID "_" ShopID, for example 12_3.
  QString ShopKey() const;
  TStringList& Roles() { return FRoles; }
  const TStringList& Roles() const { return FRoles; }
  // name=value connection lines; the password among them is never shown or logged.
  TStringList& DBParams() { return FDBParams; }
  const TStringList& DBParams() const { return FDBParams; }
  // DBParams read as connection parameters, defaults filled in.
  TConnectionParams ConnectionParams() const { return TConnectionParams::FromList(FDBParams); }

 private:
  int FCompanyID = 0;
  int FShopID = 0;
  TStringList FRoles;
  TStringList FDBParams;
};

}  // namespace pelok
