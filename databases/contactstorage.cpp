// Contacts of customers, shops, staff and dealers, stand-alone contacts and the call log.

#include <QList>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Both the sourceType of stand-alone contacts and the prefix of their keys. SaveAnyContact writes
// it and LoadAnyContacts selects by it, so another value would leave the rows already stored out
// of that list.
const QString ContactWord = QStringLiteral("CONTACT");

// Shared by every contact read of these methods. Columns are found by name, so their order in a
// statement is free, but LoadContactsOfKind lists its columns one by one: a column newly read here
// has to be added there too.
void ReadContactRow(const TRowReader& ARow, TContact& AContact) {
  AContact.SetKey(ARow.Str(QStringLiteral("sourceKey")));
  AContact.SetID(ARow.Int(QStringLiteral("contactID")));
  AContact.SetKind(static_cast<TContactKind>(ARow.Int(QStringLiteral("kind"))));
  AContact.SetName(ARow.Str(QStringLiteral("name")));
  AContact.SetValue(ARow.Str(QStringLiteral("value")));
  AContact.SetCode(ARow.Str(QStringLiteral("contactCode")));
  AContact.SetStatus(static_cast<TContactStatus>(ARow.Int(QStringLiteral("status"))));
  AContact.SetPermission(static_cast<TContactPermission>(ARow.Int(QStringLiteral("permission"))));
  AContact.SetDeviceType(static_cast<TContactDeviceType>(ARow.Int(QStringLiteral("deviceType"))));
  ARow.ReadStamps(AContact);
  // Only the statement of LoadAnyContacts has this column, the time of the latest logged call. The
  // other reads pass over it and leave the memo unset.
  if (ARow.Has(QStringLiteral("lastTime"))) {
    const TDateTime last = ARow.Time(QStringLiteral("lastTime"));
    // A time of 10 or less counts as no call, and the memo stays unset.
    if (last > 10)
      AContact.SetMemo(FormatDateTime(QStringLiteral("yyyy年MM月dd日 HH時nn分"), last));
  }
}

// Refills the list from the rows and returns the number kept, not the number read. AAccept sees
// the contact fully read; one it refuses is freed at the end of its turn. Without AAccept every
// row is kept.
int ReadContacts(const TQueryResult& ARows, TContactList& AContacts,
                 const std::function<bool(const TContact&)>& AAccept = nullptr) {
  AContacts.Clear();
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    auto contact = std::make_unique<TContact>();
    ReadContactRow(row, *contact);
    if (!AAccept || AAccept(*contact)) AContacts.Add(std::move(contact));
  }
  return AContacts.Count();
}

// One contact row in the column order of the table.
TRowValues ContactRow(const QString& AKey, int APosition, const TContact& AContact,
                      const QString& ASourceType, int ACompanyID, const QString& AShopKey,
                      const QString& AUpdateKey) {
  // Key and position come from the caller, not from the contact's own Key() and ID(): the place in
  // the saved list decides the contactID.
  TRowValues row;
  row.Add(QStringLiteral("sourceKey"), AKey);
  row.Add(QStringLiteral("contactID"), APosition);
  row.Add(QStringLiteral("kind"), static_cast<int>(AContact.Kind()));
  row.Add(QStringLiteral("sourceType"), ASourceType);
  row.Add(QStringLiteral("companyID"), ACompanyID);
  row.Add(QStringLiteral("shopKey"), AShopKey);
  row.Add(QStringLiteral("name"), AContact.Name());
  row.Add(QStringLiteral("value"), AContact.Value());
  row.Add(QStringLiteral("contactCode"), AContact.Code());
  row.Add(QStringLiteral("status"), static_cast<int>(AContact.Status()));
  row.Add(QStringLiteral("permission"), static_cast<int>(AContact.Permission()));
  row.Add(QStringLiteral("deviceType"), static_cast<int>(AContact.DeviceType()));
  // Every save writes this column empty, since the row goes out as a REPLACE, which keeps nothing
  // of the row it displaces.
  row.Add(QStringLiteral("optionValue"), QString());
  row.Add(QStringLiteral("deleted"), AContact.Deleted());
  row.Add(QStringLiteral("updateKey"), AUpdateKey);
  // For the same reason the registration time has to travel in the object: one not loaded or set
  // beforehand is lost from the table with the save.
  row.Add(QStringLiteral("registerTime"), SqlDateTime(AContact.RegisterTime()));
  return row;
}

// Only rows still live are marked, so each removal is stamped once and synchronisation
// sees it.
const QString DeleteContactsSql = QStringLiteral(
    "UPDATE contact SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
    "WHERE contact.sourceKey=:KEY AND deleted=0");

}  // namespace

// The order by contactID matters beyond display: GetSaveContactsSQL numbers the contacts by their
// place in the list, so a list loaded and saved unchanged keeps its order.
int TCommonDatabase::LoadContacts(const QString& AKey, TContactList& AContacts) {
  return ReadContacts(
      Select(QStringLiteral("SELECT * FROM contact WHERE ( contact.sourceKey=:KEY ) "
                            "AND ( contact.deleted=0 ) ORDER BY contactID"),
             {{QStringLiteral("KEY"), AKey}}),
      AContacts);
}

int TCommonDatabase::LoadContacts(TPlace* APlace) {
  return LoadContacts(APlace->Key(), APlace->Contacts());
}

// AKeyList goes into the text as it stands, so it must be a finished SQL list of literals or
// markers. It must not be empty either, as the server rejects IN () as a syntax error.
QString TCommonDatabase::ContactsOfOwnersSql(const QString& AKeyList) {
  return QStringLiteral("SELECT * FROM contact WHERE contact.sourceKey IN (") + AKeyList +
         QStringLiteral(") AND contact.deleted=0");
}

// Hands the rows of ContactsOfOwnersSql to their owners, which AOwner finds by key. Contacts are
// appended and no list is emptied first, so an owner that already holds its contacts would get
// them twice. Returns the contacts added.
int TCommonDatabase::AddContactsOfOwners(const TQueryResult& ARows,
                                         const std::function<TPlace*(const QString&)>& AOwner) {
  // The statement sorts nothing: for a long list of owners the server would sort the whole
  // result, which costs it about as much as reading it. An owner's rows come in position
  // order along the primary key; an owner whose rows came otherwise is sorted here.
  QList<TPlace*> unsorted;
  int added = 0;
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    TPlace* owner = AOwner(row.Str(QStringLiteral("sourceKey")));
    // A row whose owner the caller does not know is skipped and not counted.
    if (!owner) continue;
    auto contact = std::make_unique<TContact>();
    ReadContactRow(row, *contact);
    TContactList& contacts = owner->Contacts();
    // Compared with the last contact before the new one joins it. With IDs 1, 3, 2 the third row
    // finds 3 > 2 and notes the owner. IDs 3, 2, 1 note it twice, which only repeats the sort.
    if (contacts.Count() > 0 && contacts[contacts.Count() - 1]->ID() > contact->ID())
      unsorted << owner;
    contacts.Add(std::move(contact));
    ++added;
  }
  // Sorted after the loop, when each owner has all its rows.
  for (TPlace* owner : unsorted)
    owner->Contacts().Sort([](const TContact* A, const TContact* B) {
      // Gives 1, 0 or -1: IDs 3 and 2 give 1 - 0 = 1. Unlike a subtraction of the IDs it cannot
      // overflow.
      return (A->ID() > B->ID()) - (A->ID() < B->ID());
    });
  return added;
}

// Composes a batch that first marks all live contacts of the key deleted and then replaces
// positions 1 to n. If three were stored and two remain, rows 1 and 2 come back live and row 3
// stays marked. The order is essential: the marking placed last would delete the rows just
// written.
QString TCommonDatabase::GetSaveContactsSQL(const QString& AKey, TContactList& AContacts) {
  QString sourceType;
  QString shopKey;
  int companyID = 0, shopID = 0, id = 0;
  // The shop key is taken from the owner's key, so company 3 and shop 12 give "3_12". For a key
  // that does not parse, type and shop key are both written empty; the type is cleared because the
  // parse may have filled it before failing.
  if (ParseKey(AKey, sourceType, companyID, shopID, id))
    shopKey = QStringLiteral("%1_%2").arg(companyID).arg(shopID);
  else
    sourceType.clear();
  QString sql = ComposeSql(DeleteContactsSql, {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
                                               {QStringLiteral("KEY"), AKey}}) +
                QLatin1Char(';');
  for (int i = 0; i < AContacts.Count(); ++i) {
    TContact* contact = AContacts[i];
    // The code must be built before ContactRow reads it, or the row would carry the code of an
    // earlier value.
    contact->BuildCode();
    sql += QStringLiteral("\r\n") +
           ContactRow(AKey, i + 1, *contact, sourceType, FAccount->CompanyID(), shopKey,
                      FAccount->UpdateKey())
               .ComposedReplace(QStringLiteral("contact")) +
           QLatin1Char(';');
  }
  return sql;
}

// Marking and rewriting go out as one batch, since the marking alone would leave the owner without
// live contacts. The result is always 0, not a count.
int TCommonDatabase::SaveContacts(const QString& AKey, TContactList& AContacts) {
  ExecTransaction(GetSaveContactsSQL(AKey, AContacts));
  return 0;
}

int TCommonDatabase::SaveContacts(TPlace* APlace) {
  return SaveContacts(APlace->Key(), APlace->Contacts());
}

// Marks every live contact of the key, not a single one. Rows already deleted keep their stamp.
int TCommonDatabase::DeleteContact(const QString& AKey) {
  return static_cast<int>(ExecSQL(
      DeleteContactsSql,
      {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()}, {QStringLiteral("KEY"), AKey}}));
}

// The code is built first because the key is made from it: code 0312345678 gives the key
// CONTACT_0312345678. The position is always 1, so contacts with the same code share one row and
// the later save replaces the earlier.
int TCommonDatabase::SaveAnyContact(TContact* AContact) {
  AContact->BuildCode();
  AContact->SetKey(ContactWord + QLatin1Char('_') + AContact->Code());
  const TRowValues row =
      ContactRow(AContact->Key(), 1, *AContact, ContactWord, FAccount->CompanyID(),
                 FAccount->ShopKey(), FAccount->UpdateKey());
  ExecSQL(row.ReplaceStatement(QStringLiteral("contact")), row.Params());
  return 0;
}

// The subquery yields one row per sourceKey with its latest call, so the join repeats no contact,
// and the outer join keeps contacts that were never called. The kinds are filtered here, not by
// the server; the result counts only the contacts kept.
int TCommonDatabase::LoadAnyContacts(TContactList& AContacts, TContactKinds AKinds) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT contact.*,log.lastTime\r\n"
                     "FROM contact LEFT OUTER JOIN (SELECT sourceKey, MAX(time) AS lastTime FROM "
                     "call_log GROUP BY sourceKey) log ON contact.sourceKey=log.sourceKey\r\n"
                     "WHERE ( contact.sourceType=:TYPE ) AND ( contact.deleted=0 )"),
      {{QStringLiteral("TYPE"), ContactWord}});
  return ReadContacts(rows, AContacts,
                      [&](const TContact& AContact) { return AKinds.Contains(AContact.Kind()); });
}

// Hands the contacts to AOnPage page by page, with ATypes parallel to the list: entry i is the
// sourceType of contact i. Both lists are refilled for the next page, so the handler must not keep
// references into them. Returning false ends the read.
int TCommonDatabase::LoadContactsOfKind(TContactKind AKind, const QStringList& ASourceTypes,
                                        int APageSize, const TContactPageEvent& AOnPage) {
  TSqlParams params{{QStringLiteral("KIND"), static_cast<int>(AKind)},
                    {QStringLiteral("COMPANY"), FAccount->CompanyID()}};
  // Read along the primary key, each page from where the last one ended: a page costs
  // the rows up to its own end, whatever the sort or index the optimizer might prefer.
  QString sql = QStringLiteral(
      "SELECT sourceKey,contactID,kind,sourceType,name,value,contactCode,status,permission,"
      "deviceType,deleted,updateKey,registerTime,updateTime\r\nFROM contact FORCE INDEX "
      "(PRIMARY)\r\nWHERE contact.kind=:KIND AND "
      "contact.deleted=0 AND contact.companyID=:COMPANY");
  // An empty list means every source type, not none.
  if (!ASourceTypes.isEmpty())
    sql += QStringLiteral(" AND contact.sourceType IN (") +
           KeyListMarkers(ASourceTypes, QStringLiteral("TYPE"), params) + QLatin1Char(')');
  // Each page starts after the last key of the one before.
  sql += QStringLiteral(
      " AND contact.sourceKey>=:LASTKEY AND (contact.sourceKey>:LASTKEY OR "
      "contact.contactID>:LASTID)\r\nORDER BY contact.sourceKey,contact.contactID LIMIT :ROWS");
  // A page size of 0 would never end the loop: LIMIT 0 brings no rows, and 0 < 0 is false at the
  // check for a short page.
  const int rowsPerPage = qMax(1, APageSize);
  // These three must stay last and in this order, because the loop updates the first two by index.
  params << qMakePair(QStringLiteral("LASTKEY"), QVariant(QString()))
         << qMakePair(QStringLiteral("LASTID"), QVariant(-1))
         << qMakePair(QStringLiteral("ROWS"), QVariant(rowsPerPage));
  // Counted from the end because the number of type parameters varies. With two of them the list
  // holds 2 + 2 + 3 = 7 entries, so LASTKEY is at 4 and LASTID at 5.
  const qsizetype lastKey = params.size() - 3;

  // The scope spans all pages and AOnPage runs while it is open, so a slow handler prolongs it.
  TTransactionScope scope(*this);
  TContactList contacts;
  QStringList types;
  int total = 0;
  for (;;) {
    const TQueryResult rows = Select(sql, params);
    contacts.Clear();
    types.clear();
    TRowReader row(rows);
    for (int i = 0; i < rows.RecordCount(); ++i) {
      row.SetRow(i);
      auto contact = std::make_unique<TContact>();
      ReadContactRow(row, *contact);
      types << row.Str(QStringLiteral("sourceType"));
      contacts.Add(std::move(contact));
    }
    // Counted before the handler is asked, so the total includes a page it refuses.
    total += rows.RecordCount();
    if (rows.RecordCount() > 0) {
      row.SetRow(rows.RecordCount() - 1);
      // The position is taken from the rows, not from the contacts, and before the handler runs,
      // so the handler may change the list. After a page ending at contact 2 of an owner, the next
      // one starts with that owner's contact 3, if there is one, and goes on to later keys.
      params[lastKey].second = row.Str(QStringLiteral("sourceKey"));
      params[lastKey + 1].second = row.Int(QStringLiteral("contactID"));
      if (!AOnPage(contacts, types)) break;
    }
    // A short page is the last. With 100 per page, 250 rows take three reads; 200 rows also take
    // three, the last one empty and not passed to the handler.
    if (rows.RecordCount() < rowsPerPage) break;
  }
  return total;
}

namespace {

// The owner of the first contact row (sourceType, sourceKey, name); all three empty
// when there is none.
bool ReadContactOwner(const TQueryResult& ARows, QString& AType, QString& AKey, QString& AName) {
  // Values are taken by position, so the SELECT lists of both callers must keep this order of
  // columns.
  const bool found = !ARows.IsEmpty();
  AType = found ? ARows.Value(0, 0).toString() : QString();
  AKey = found ? ARows.Value(0, 1).toString() : QString();
  AName = found ? ARows.Value(0, 2).toString() : QString();
  return found;
}

}  // namespace

// Compares with the stored contactCode, not the value as entered, so ATelNo must already have the
// form that BuildCode gives. The search is not limited to a company. With several matches, which
// one is returned is not defined, as the statement has no order.
bool TCommonDatabase::GetTelephoneInformation(const QString& ATelNo, QString& AType, QString& AKey,
                                              QString& AName) {
  return ReadContactOwner(
      Select(QStringLiteral("SELECT sourceType, sourceKey, name FROM contact WHERE kind=1 AND "
                            "contactCode=:CODE AND deleted=0 LIMIT 1"),
             {{QStringLiteral("CODE"), ATelNo}}),
      AType, AKey, AName);
}

// Unlike the telephone lookup, this compares the value itself and only within the account's
// company.
bool TCommonDatabase::GetMailAddressInformation(const QString& AAddress, QString& AType,
                                                QString& AKey, QString& AName) {
  return ReadContactOwner(
      Select(QStringLiteral("SELECT sourceType, sourceKey, name FROM contact WHERE kind=:KIND AND "
                            "deleted=0 AND companyID=:COMPANY AND value=:VALUE LIMIT 1"),
             {{QStringLiteral("KIND"), static_cast<int>(ckEmail)},
              {QStringLiteral("COMPANY"), FAccount->CompanyID()},
              {QStringLiteral("VALUE"), AAddress}}),
      AType, AKey, AName);
}

// The draw describes how log numbers run: per company and shop of the account. SaveNumbered gets
// it with two callbacks, one that puts a number into the log and one that composes its row.
int TCommonDatabase::SaveCallLog(TCallLog* ALog) {
  const int companyID = FAccount->CompanyID();
  const int shopID = FAccount->ShopID();
  const TNumberDraw draw{
      QStringLiteral("call_log"),
      QStringLiteral("logID"),
      QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID"),
      {{QStringLiteral("COMPANYID"), companyID}, {QStringLiteral("SHOPID"), shopID}},
      QStringLiteral("%1.%2").arg(companyID).arg(shopID)};
  // An ID below 1 marks a log that has no number yet.
  SaveNumbered(
      draw, ALog->ID() < 1,
      [&](int AID) {
        // A number also makes the key: shop key "3_12" and number 45 give "3_12_45". With 0 the
        // log loses number and key again, while its registration time is left as it is.
        ALog->SetID(AID);
        ALog->SetKey(AID == 0 ? QString()
                              : ALog->ShopKey() + QLatin1Char('_') + QString::number(AID));
        if (AID != 0) ALog->SetRegisterTime(Now());
      },
      [&] {
        // Composed in a callback, not beforehand, because logID, logKey and registerTime are read
        // from the log and are set by the callback above.
        TRowValues row;
        row.Add(QStringLiteral("companyID"), companyID);
        row.Add(QStringLiteral("shopID"), ALog->ShopID());
        row.Add(QStringLiteral("logID"), ALog->ID());
        row.Add(QStringLiteral("shopKey"), ALog->ShopKey());
        row.Add(QStringLiteral("logKey"), ALog->Key());
        row.Add(QStringLiteral("time"), SqlDateTime(ALog->Time()));
        row.Add(QStringLiteral("sourceKey"), ALog->SourceKey());
        row.Add(QStringLiteral("sourceType"), ALog->SourceType());
        row.Add(QStringLiteral("name"), ALog->Name());
        row.Add(QStringLiteral("telNo"), ALog->TelNo());
        row.Add(QStringLiteral("direction"), static_cast<int>(ALog->Direction()));
        row.Add(QStringLiteral("response"), static_cast<int>(ALog->Response()));
        row.Add(QStringLiteral("deleted"), ALog->Deleted());
        row.Add(QStringLiteral("updateKey"), FAccount->UpdateKey());
        row.Add(QStringLiteral("registerTime"), SqlDateTime(ALog->RegisterTime()));
        return row.ComposedReplace(QStringLiteral("call_log"));
      });
  return 0;
}

// Deleted logs load too, as the statement has no condition on them. Returns null when no row has
// the key; otherwise the caller owns the log.
std::unique_ptr<TCallLog> TCommonDatabase::LoadCallLog(const QString& ALogKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM call_log WHERE logKey=:KEY"),
                                   {{QStringLiteral("KEY"), ALogKey}});
  if (rows.IsEmpty()) return nullptr;
  TRowReader row(rows);
  auto log = std::make_unique<TCallLog>();
  log->SetShopID(row.Int(QStringLiteral("shopID")));
  log->SetID(row.Int(QStringLiteral("logID")));
  log->SetShopKey(row.Str(QStringLiteral("shopKey")));
  log->SetKey(row.Str(QStringLiteral("logKey")));
  log->SetTime(row.Time(QStringLiteral("time")));
  log->SetSourceKey(row.Str(QStringLiteral("sourceKey")));
  log->SetSourceType(row.Str(QStringLiteral("sourceType")));
  log->SetName(row.Str(QStringLiteral("name")));
  log->SetTelNo(row.Str(QStringLiteral("telNo")));
  log->SetDirection(static_cast<TCallDirection>(row.Int(QStringLiteral("direction"))));
  log->SetResponse(static_cast<TCallStatus>(row.Int(QStringLiteral("response"))));
  row.ReadStamps(*log);
  return log;
}

}  // namespace pelok
