// Identifiers of the common database: cards, codes and the register codes of the
// customers' web service.

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/identifiers.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// How long a writer waits for another one drawing codes.
const int StorageLockSeconds = 30;
const int RegisterCodeKind = ikRegisterCode;

// Copies the reader's current row into AData for both loading methods. A new column has to be read
// here and also written in SaveIdentifier, or the next save loses it.
void ReadIdentifierFields(const TRowReader& reader, TIdentifierData& AData) {
  AData.SetIdentifier(reader.Str(QStringLiteral("identifier")));
  AData.SetKind(static_cast<TIdentifierKind>(reader.Int(QStringLiteral("kind"))));
  AData.SetName(reader.Str(QStringLiteral("name")));
  AData.SetEnabled(reader.Bool(QStringLiteral("enabled")));
  AData.SetUsages(IntToIdentifierUsages(reader.Int(QStringLiteral("usages"))));
  AData.SetReferenceKey(reader.Str(QStringLiteral("referenceKey")));
  AData.SetExpire(reader.Time(QStringLiteral("expire")));
  AData.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(AData);
}

}  // namespace

// Finds a row marked deleted as well, unlike LoadIdentifierList. The caller owns the returned
// object; null means that no row has this identifier.
std::unique_ptr<TIdentifierData> TCommonDatabase::LoadIdentifier(const QString& AIdentifier) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM identifier WHERE identifier=:ID"),
                                   {{QStringLiteral("ID"), AIdentifier}});
  if (rows.RecordCount() == 0) return nullptr;
  auto data = std::make_unique<TIdentifierData>();
  ReadIdentifierFields(TRowReader(rows), *data);
  return data;
}

// Fills AList anew with the rows not marked deleted and returns their number. The list is emptied
// before the query, so its old entries are gone even when the query finds nothing or fails.
int TCommonDatabase::LoadIdentifierList(TObjectList<TIdentifierData>& AList) {
  AList.Clear();
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM identifier WHERE deleted=0"));
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    auto data = std::make_unique<TIdentifierData>();
    ReadIdentifierFields(reader, *data);
    AList.Add(data.release());
  }
  return AList.Count();
}

// REPLACE removes a row with the same key and inserts a new one, so a column left out of the list
// would fall back to its default instead of keeping its value. The company and the update key come
// from the account, not from AData. The register time is written as AData holds it, while the
// update time is the server's current time.
int TCommonDatabase::SaveIdentifier(const TIdentifierData& AData) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("REPLACE INTO identifier(companyID,identifier,name,enabled,kind,usages,"
                     "referenceKey,expire,memo,deleted,updateKey,registerTime,updateTime)\r\n"
                     "VALUES(:COMPANYID,:ID,:NAME,:ENABLED,:KIND,:USAGES,:REFERENCE,:EXPIRE,:MEMO,"
                     ":DELETED,:UPDATEKEY,:REGISTERED,NOW())"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("ID"), AData.Identifier()},
       {QStringLiteral("NAME"), AData.Name()},
       {QStringLiteral("ENABLED"), AData.Enabled() ? 1 : 0},
       {QStringLiteral("KIND"), static_cast<int>(AData.Kind())},
       {QStringLiteral("USAGES"), IdentifierUsagesToInt(AData.Usages())},
       {QStringLiteral("REFERENCE"), AData.ReferenceKey()},
       {QStringLiteral("EXPIRE"), SqlDateTime(AData.Expire())},
       {QStringLiteral("MEMO"), AData.Memo()},
       {QStringLiteral("DELETED"), AData.Deleted() ? 1 : 0},
       {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
       {QStringLiteral("REGISTERED"), SqlDateTime(AData.RegisterTime())}}));
}

// Issues a new code for the customer: takes the company's lock, draws until a code is free,
// retires the customer's earlier codes and saves the new one. All of it runs in one transaction,
// so a failure while saving does not leave the customer with the old code retired and no new one.
QString TCommonDatabase::CreateVeskRegisterCode(const QString& ACustomerKey, TDateTime AExpire) {
  // Declared outside the lambda, because the code is returned after the transaction has ended.
  TIdentifierData data;
  RunInTransaction([&] {
    // Codes are unique per company: two customers drawing at once must not both see a
    // code as free.
    if (!GetLock(
            NumberLockName(QStringLiteral("identifier"), QString::number(FAccount->CompanyID())),
            StorageLockSeconds))
      throw EApplicationError(QStringLiteral("登録コードを発行できませんでした"));
    QString code;
    // Draws again while the company has a row with this code. Deleted rows count too, as the
    // condition does not mention the flag, so a retired code is not given out again while its row
    // exists. The locking read sees the latest committed rows instead of the transaction's
    // snapshot, and with them a code that another writer saved while this one waited for the lock.
    do {
      code = NewRegisterCode();
      // Saving a code another identifier has would replace that identifier's row.
    } while (
        Select(QStringLiteral("SELECT COUNT(*) FROM identifier WHERE companyID=:COMPANYID "
                              "AND identifier=:ID LOCK IN SHARE MODE"),
               {{QStringLiteral("COMPANYID"), FAccount->CompanyID()}, {QStringLiteral("ID"), code}})
            .Value(0, 0)
            .toLongLong() > 0);
    // Has to run before the new code is saved: afterwards it would match the new row too and mark
    // it deleted. It leaves the new code as the customer's one live code, which suits
    // GetVeskRegisterCode, as that reads just the first row it finds.
    ExecSQL(QStringLiteral("UPDATE identifier SET deleted=1, updateKey=:UPDATEKEY, "
                           "updateTime=NOW() WHERE companyID=:COMPANYID AND kind=:KIND AND "
                           "referenceKey=:REFERENCE AND deleted=0"),
            {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
             {QStringLiteral("COMPANYID"), FAccount->CompanyID()},
             {QStringLiteral("KIND"), RegisterCodeKind},
             {QStringLiteral("REFERENCE"), ACustomerKey}});
    data.SetIdentifier(code);
    data.SetKind(ikRegisterCode);
    TIdentifierUsages usages;
    usages.Include(iuVesk);
    data.SetUsages(usages);
    data.SetEnabled(true);
    data.SetReferenceKey(ACustomerKey);
    data.SetExpire(AExpire);
    data.SetName(QStringLiteral("VESK登録コード"));
    // SaveIdentifier does not fill in the register time itself, so a new row needs it set here.
    data.SetRegisterTime(Now());
    SaveIdentifier(data);
  });
  return data.Identifier();
}

// Both outputs are cleared first, so false comes with an empty code and a zero time. The query
// does not look at the expiry: a code past its time is returned with true, and the caller has to
// compare AExpire.
bool TCommonDatabase::GetVeskRegisterCode(const QString& ACustomerKey, QString& ACode,
                                          TDateTime& AExpire) {
  ACode.clear();
  AExpire = 0;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM identifier WHERE companyID=:COMPANYID AND kind=:KIND "
                            "AND referenceKey=:REFERENCE AND deleted=0"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("KIND"), RegisterCodeKind},
              {QStringLiteral("REFERENCE"), ACustomerKey}});
  if (rows.RecordCount() == 0) return false;
  const TRowReader reader(rows);
  ACode = reader.Str(QStringLiteral("identifier"));
  AExpire = reader.Time(QStringLiteral("expire"));
  return true;
}

}  // namespace pelok
