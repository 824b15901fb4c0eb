// Dealers: suppliers, makers and the other business partners with their contacts.

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/companies.h"

namespace pelok {

namespace {

// Fills a dealer from the row ARow stands on, for LoadDealer and LoadDealers alike. Contacts are
// not part of the row, so both callers load them afterwards. A new column has to be added here and
// in SaveDealer, or its value is lost between loading and saving.
void ReadDealerRow(const TRowReader& ARow, TDealer& ADealer) {
  ADealer.SetID(ARow.Int(QStringLiteral("dealerID")));
  ADealer.SetKey(ARow.Str(QStringLiteral("dealerKey")));
  ADealer.SetKind(ARow.Str(QStringLiteral("kind")));
  ADealer.SetKindPos(static_cast<TCompanyKindPos>(ARow.Int(QStringLiteral("kindPos"))));
  ADealer.SetDealerKind(static_cast<TDealerKind>(ARow.Int(QStringLiteral("dealerKind"))));
  ADealer.SetName(ARow.Str(QStringLiteral("name")));
  ADealer.SetShortName(ARow.Str(QStringLiteral("shortName")));
  ADealer.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  ADealer.SetVisible(ARow.Bool(QStringLiteral("visible")));
  ADealer.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  ARow.ReadAddress(ADealer.Address());
  ADealer.SetContactPost(ARow.Str(QStringLiteral("contactPost")));
  ADealer.SetContactName(ARow.Str(QStringLiteral("contactName")));
  ADealer.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  ADealer.SetInvoiceNo(ARow.Str(QStringLiteral("invoiceNo")));
  ADealer.SetMemo(ARow.Str(QStringLiteral("memo")));
  ADealer.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(ADealer);
}

// The kind is read ahead of the other columns because CreateDealer needs it to choose the object
// that ReadDealerRow then fills.
std::unique_ptr<TDealer> CreateDealerOfRow(const TRowReader& ARow) {
  return CreateDealer(static_cast<TDealerKind>(ARow.Int(QStringLiteral("dealerKind"))));
}

}  // namespace

// GetNewDealerID and SaveDealer both take the draw from here, so the two use the same table and
// number column.
TNumberDraw TMasterDatabase::DealerNumberDraw() const {
  return CompanyNumberDraw(QStringLiteral("dealer"), QStringLiteral("dealerID"));
}

int TMasterDatabase::GetNewDealerID() {
  return DrawNumber(DealerNumberDraw());
}

int TMasterDatabase::SaveDealer(TDealer* ADealer) {
  // An ID below 1 marks a dealer that still needs a number. The last callback reads ID and Key
  // from the dealer when it is called, not before, so the row carries the number that
  // AssignMasterNumber put in.
  SaveNumbered(
      DealerNumberDraw(), ADealer->ID() < 1, [&](int AID) { AssignMasterNumber(ADealer, AID); },
      [&] {
        TRowValues row;
        row.Add(QStringLiteral("companyID"), Account()->CompanyID());
        row.Add(QStringLiteral("dealerID"), ADealer->ID());
        row.Add(QStringLiteral("dealerKey"), ADealer->Key());
        row.Add(QStringLiteral("kind"), ADealer->Kind());
        row.Add(QStringLiteral("kindPos"), static_cast<int>(ADealer->KindPos()));
        row.Add(QStringLiteral("dealerKind"), static_cast<int>(ADealer->DealerKind()));
        row.Add(QStringLiteral("name"), ADealer->Name());
        row.Add(QStringLiteral("shortName"), ADealer->ShortName());
        row.Add(QStringLiteral("parentKey"), ADealer->ParentKey());
        row.Add(QStringLiteral("visible"), ADealer->Visible());
        row.Add(QStringLiteral("sortIndex"), ADealer->SortIndex());
        row.AddAddress(ADealer->Address());
        row.Add(QStringLiteral("contactPost"), ADealer->ContactPost());
        row.Add(QStringLiteral("contactName"), ADealer->ContactName());
        row.Add(QStringLiteral("barcode"), ADealer->Barcode());
        row.Add(QStringLiteral("invoiceNo"), ADealer->InvoiceNo());
        row.Add(QStringLiteral("memo"), ADealer->Memo());
        row.Add(QStringLiteral("tags"), ADealer->Tags().AsString());
        // The flag is written as the object holds it, so saving a dealer marked as deleted does
        // not bring it back.
        row.Add(QStringLiteral("deleted"), ADealer->Deleted());
        // The update key is the account's, not one kept in the dealer.
        row.Add(QStringLiteral("updateKey"), Account()->UpdateKey());
        row.Add(QStringLiteral("registerTime"), SqlDateTime(ADealer->RegisterTime()));
        ADealer->UpdateContactName();
        // The dealer's row and its contacts leave as one text, so SaveNumbered handles them
        // together. The contacts are tied to the dealer by its Key, which must be set by then.
        return row.ComposedReplace(QStringLiteral("dealer")) + QStringLiteral(";\r\n") +
               GetSaveContactsSQL(ADealer->Key(), ADealer->Contacts());
      });
  return ADealer->ID();
}

// The key alone selects the row: there is no condition on the company or the deleted flag, so a
// deleted dealer can be loaded too. An unknown key gives nullptr.
std::unique_ptr<TDealer> TMasterDatabase::LoadDealer(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM dealer WHERE dealerKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  TRowReader row(rows);
  std::unique_ptr<TDealer> dealer = CreateDealerOfRow(row);
  ReadDealerRow(row, *dealer);
  LoadContacts(dealer.get());
  return dealer;
}

// An empty set of kinds means no limit on the kind, and a negative ADeleted no limit on the flag.
// With ADeleted 0 the list holds the dealers in use, with 1 the deleted ones.
int TMasterDatabase::LoadDealers(TDealerKinds ADealerKinds, TDealerList& AList, int ADeleted) {
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()}};
  QString filter;
  // The ordinals come from the set, never from data.
  if (!ADealerKinds.Empty())
    filter = QStringLiteral(" AND dealer.dealerKind in (") +
             DealerKindsToString(ADealerKinds, false) + QLatin1Char(')');
  if (ADeleted >= 0) {
    filter += QStringLiteral(" AND  (dealer.deleted=:DELETED)");
    params << qMakePair(QStringLiteral("DELETED"), QVariant(ADeleted));
  }
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM dealer WHERE ( dealer.companyID=:COMPANYID ) %1 ORDER "
                            "BY sortIndex,dealerID")
                 .arg(filter),
             params);
  // Objects are made through CreateDealerOfRow, so one list can mix dealers of different kinds.
  // The contacts are loaded within the row callback, once the dealer has its key.
  return RefreshList<TDealer>(
      rows, QStringLiteral("dealerKey"), AList, CreateDealerOfRow,
      [&](const TRowReader& ARow, TDealer& ADealer) {
        ReadDealerRow(ARow, ADealer);
        LoadContacts(&ADealer);
      },
      false);
}

// Deleted dealers are found as well, so a record that still refers to one can show its name.
QString TMasterDatabase::GetDealerName(const QString& AKey, bool AShortNameFirst) {
  return RowName(QStringLiteral("SELECT name, shortName FROM dealer WHERE dealerKey=:KEY"), AKey,
                 AShortNameFirst);
}

// The row stays in the table and is only marked, which lets RestoreDealer undo the step by the
// same key.
int TMasterDatabase::DeleteDealer(const QString& AKey) {
  return SetDeleted(QStringLiteral("dealer"), QStringLiteral("dealerKey"), AKey, true);
}

int TMasterDatabase::RestoreDealer(const QString& AKey) {
  return SetDeleted(QStringLiteral("dealer"), QStringLiteral("dealerKey"), AKey, false);
}

}  // namespace pelok
