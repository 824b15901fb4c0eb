// Customers in the customer database: their number and key, the save of the row with its
// contacts and shop entries, and loading.

#include <algorithm>

#include "databases/accounts.h"
#include "databases/connection.h"
#include "databases/customerdatabase.h"
#include "databases/customerlistingstatements.h"
#include "databases/databaseerrors.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/masteritems.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// Stores customers with their contacts and shop entries and reads them back, singly or as lists. A
// save works out its lock names first, then takes the locks, reads the old row under a row lock,
// assigns number and key, checks the codes and composes one SQL batch that also refreshes the
// copies held in slips. The list loaders build the customers from their rows first and then attach
// contacts and shop entries through a hash by customer key. Code lookups and name searches skip
// rows marked deleted, and deleting a customer marks rows instead of removing them.
const QString CodeLockRefused = QStringLiteral(
    "他の端末が保存中のため顧客IDを確かめられませんでした。しばらくしてからもう一度保存してくださ"
    "い");

// The customer's shop entries whose code is checked.
bool CheckedCode(const TCustomerShopParam& AEntry) {
  // A code of blanks alone counts as no code. CustomerSaveLocks and CheckCustomerCodes both use
  // this test, so a code is checked only where its shop's lock was asked for; the two must keep
  // sharing it.
  return !AEntry.Deleted() && !AEntry.Code().trimmed().isEmpty();
}

// The column names must match those ReadCustomerRow reads: a column added on one side only is lost
// on the next load or save. Company and update key come from the caller because they belong to the
// account, not to the customer.
TRowValues CustomerRow(const TCustomer& ACustomer, int ACompanyID, const QString& AUpdateKey) {
  TRowValues row;
  row.Add(QStringLiteral("companyID"), ACompanyID);
  row.Add(QStringLiteral("shopID"), ACustomer.ShopID());
  row.Add(QStringLiteral("customerID"), ACustomer.ID());
  row.Add(QStringLiteral("shopKey"), ACustomer.ShopKey());
  row.Add(QStringLiteral("customerKey"), ACustomer.Key());
  row.Add(QStringLiteral("parentKey"), ACustomer.ParentKey());
  row.Add(QStringLiteral("managedShopKey"), ACustomer.ManagedShopKey());
  row.Add(QStringLiteral("familyName"), ACustomer.FamilyName());
  row.Add(QStringLiteral("firstName"), ACustomer.FirstName());
  row.Add(QStringLiteral("kanaFamilyName"), ACustomer.KanaFamilyName());
  row.Add(QStringLiteral("kanaFirstName"), ACustomer.KanaFirstName());
  // Enumerations are stored as their numbers, so renumbering an enumerator would change the
  // meaning of rows already saved.
  row.Add(QStringLiteral("customerType"), static_cast<int>(ACustomer.CustomerType()));
  row.Add(QStringLiteral("sexuality"), static_cast<int>(ACustomer.Sexuality()));
  row.Add(QStringLiteral("bloodType"), static_cast<int>(ACustomer.BloodType()));
  row.Add(QStringLiteral("marriageState"), static_cast<int>(ACustomer.MarriageState()));
  row.Add(QStringLiteral("birthday"), SqlDate(ACustomer.Birthday().Date()));
  row.AddAddress(ACustomer.Address());
  row.Add(QStringLiteral("addressBarcode"), ACustomer.Address().Code());
  row.Add(QStringLiteral("addressStatus"), static_cast<int>(ACustomer.Address().Status()));
  row.Add(QStringLiteral("addressPermission"), static_cast<int>(ACustomer.Address().Permission()));
  const TIntroduced& introduced = ACustomer.Introduced();
  row.Add(QStringLiteral("introducedKind"), static_cast<int>(introduced.Kind()));
  row.Add(QStringLiteral("introducedCustomerKey"), introduced.CustomerKey());
  row.Add(QStringLiteral("introducedStaffKey"), introduced.StaffKey());
  row.Add(QStringLiteral("introducedShopKey"), introduced.ShopKey());
  row.Add(QStringLiteral("introducedRelation"), static_cast<int>(introduced.Relation()));
  row.Add(QStringLiteral("mainStaffKey"), ACustomer.MainStaffKey());
  row.Add(QStringLiteral("rankKey"), ACustomer.RankKey());
  row.Add(QStringLiteral("jobKey"), ACustomer.JobKey());
  row.Add(QStringLiteral("reasonKey"), ACustomer.ReasonKey());
  row.Add(QStringLiteral("generationKey"), ACustomer.GenerationKey());
  row.Add(QStringLiteral("accessKey"), ACustomer.AccessKey());
  row.Add(QStringLiteral("areaKey"), ACustomer.AreaKey());
  row.Add(QStringLiteral("memberTypeKey"), ACustomer.MemberTypeKey());
  row.Add(QStringLiteral("homeStateKey"), ACustomer.HomeStateKey());
  // The keys share one column as comma text, which CommaTextToKeys takes apart again on loading.
  row.Add(QStringLiteral("hobbyKeys"), KeysToCommaText(ACustomer.HobbyKeys()));
  row.Add(QStringLiteral("memo"), ACustomer.Memo());
  row.Add(QStringLiteral("tags"), ACustomer.Tags().AsString());
  row.Add(QStringLiteral("barcode"), ACustomer.Barcode());
  row.Add(QStringLiteral("deleted"), ACustomer.Deleted());
  row.Add(QStringLiteral("updateKey"), AUpdateKey);
  row.Add(QStringLiteral("registerTime"), SqlDateTime(ACustomer.RegisterTime()));
  return row;
}

// What the save compares with to decide which slip copies it rewrites.
struct TOldCustomerValues {
  // A new customer has no old row to read, so -1 stays and any sexuality from 0 up counts as a
  // change.
  qint8 Sexuality = -1;
  // Zero means no earlier birthday: a save whose birthday has the date value 0 too composes no age
  // update.
  TDateTime Birthday = 0;
  // Empty means no former introducer, so there is no pair to retire.
  QString IntroducedKey;
};

}  // namespace

// Describes a number series that runs separately for each shop of the account's company. The last
// field joins both IDs with a point, which keeps company 1, shop 23 ("1.23") apart from company
// 12, shop 3 ("12.3").
TNumberDraw TCustomerDatabase::ShopNumberDraw(const QString& ATable, const QString& AColumn,
                                              int AShopID) const {
  return {
      ATable,
      AColumn,
      QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}, {QStringLiteral("SHOPID"), AShopID}},
      QStringLiteral("%1.%2").arg(Account()->CompanyID()).arg(AShopID)};
}

// Gives the object its number and key and returns the shop key, which the caller must store itself
// because this method does not set it. With prefix P, company 3, shop 12 and number 45 the key is
// "P_3_12_45" and the result "3_12". The shop key is returned for number 0 as well.
QString TCustomerDatabase::AssignShopNumber(TBaseObject& AObject, const QString& APrefix,
                                            int AShopID, int AID) const {
  const int company = Account()->CompanyID();
  AObject.SetID(AID);
  // Number 0 means no number, so the key is emptied too; the register time stays as it was.
  if (AID == 0) {
    AObject.SetKey(QString());
  } else {
    AObject.SetRegisterTime(Now());
    AObject.SetKey(QStringLiteral("%1_%2_%3_%4").arg(APrefix).arg(company).arg(AShopID).arg(AID));
  }
  return QStringLiteral("%1_%2").arg(company).arg(AShopID);
}

// The lock name in CustomerSaveLocks and the draws in SaveCustomer and GetNewCustomerID all start
// from this description. Were they to differ, a save would hold the lock of one series while
// drawing from another.
TNumberDraw TCustomerDatabase::CustomerNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("customer"), QStringLiteral("customerID"), AShopID);
}

// Shop ID and customer ID must be set before the call, since both go into the key. With company 3,
// shop 12 and number 45 the shop key becomes "3_12" and the key is the master type followed by
// "_3_12_45". A shop key set earlier is overwritten.
QString TCustomerDatabase::BuildCustomerKey(TCustomer& ACustomer) const {
  const int company = Account()->CompanyID();
  ACustomer.SetShopKey(QStringLiteral("%1_%2").arg(company).arg(ACustomer.ShopID()));
  ACustomer.SetKey(QStringLiteral("%1_%2_%3_%4")
                       .arg(ACustomer.MasterType())
                       .arg(company)
                       .arg(ACustomer.ShopID())
                       .arg(ACustomer.ID()));
  // Only an empty managing shop is filled in, so a customer managed by another shop keeps that
  // shop.
  if (ACustomer.ManagedShopKey().isEmpty()) ACustomer.SetManagedShopKey(ACustomer.ShopKey());
  return ACustomer.Key();
}

void TCustomerDatabase::AssignCustomerID(TCustomer& ACustomer, int AID) const {
  ACustomer.SetID(AID);
  // Zero takes the number back: the key is emptied, while the register time and the shop keys stay
  // as they were.
  if (AID == 0) {
    ACustomer.SetKey(QString());
    return;
  }
  ACustomer.SetRegisterTime(Now());
  BuildCustomerKey(ACustomer);
}

// The shop ID must be set before the call: it selects the number series and becomes part of the
// key.
int TCustomerDatabase::GetNewCustomerID(TCustomer& ACustomer) {
  AssignCustomerID(ACustomer, DrawNumber(CustomerNumberDraw(ACustomer.ShopID())));
  return ACustomer.ID();
}

// Names one lock per shop with a checked code, not one per code, so two saves giving different
// codes in the same shop still ask for the same lock. The names are only collected here;
// SaveCustomer takes them.
QStringList TCustomerDatabase::CustomerSaveLocks(const TCustomer& ACustomer) const {
  QStringList codeLocks;
  for (const TCustomerShopParam* entry : ACustomer.Shops())
    if (CheckedCode(*entry))
      codeLocks << NumberLockName(QStringLiteral("customer_shop"), entry->Key());
  // Two customers may list the same shops in different orders. Sorting gives both saves the same
  // order of locks, so neither holds one lock while waiting for another that is held the other way
  // round.
  codeLocks.sort();
  codeLocks.removeDuplicates();
  QStringList locks;
  // Only a customer without a number draws one, so only then is the series' lock needed.
  // SaveCustomer counts on this lock being at most one when it works out whether code locks
  // follow.
  if (ACustomer.ID() < 1) locks << NumberLockName(CustomerNumberDraw(ACustomer.ShopID()));
  return locks + codeLocks;
}

// Returns 0 whenever it returns at all; a code already in use leaves as a ClientError thrown from
// inside the save.
int TCustomerDatabase::SaveCustomer(TCustomer& ACustomer) {
  // Kept from before the draw, because AssignCustomerID changes the ID during the save and the
  // same test made later would take a new customer for an old one.
  const bool isNew = ACustomer.ID() < 1;
  // Every lock before the first row lock: a save that waited for a code lock while
  // holding row locks could wait on another that waits for those rows.
  const QStringList locks = CustomerSaveLocks(ACustomer);
  // Beyond the number's lock, the locks are the codes' ones.
  const bool codeLocks = locks.size() > (isNew ? 1 : 0);
  RunSave(isNew, [&] {
    // The refusal text speaks of customer codes, so it goes along only when a code lock is in the
    // list. A new customer with codes in two shops has three locks, more than the one for its
    // number; without codes it has one, and the text stays empty.
    TakeLocks(locks, codeLocks ? CodeLockRefused : QString());
    // The values the slips' copies are compared with, read locked inside the save: a
    // copy read before another workstation's save of the customer commits would leave
    // the slips with that save's values while the customer gets this one's.
    TOldCustomerValues old;
    if (!isNew) {
      const TQueryResult rows =
          Select(QStringLiteral("SELECT sexuality,birthday,introducedCustomerKey FROM customer "
                                "WHERE customerKey=:KEY FOR UPDATE"),
                 {{QStringLiteral("KEY"), ACustomer.Key()}});
      if (!rows.IsEmpty()) {
        const TRowReader row(rows);
        old.Sexuality = static_cast<qint8>(row.Int(QStringLiteral("sexuality")));
        // Only the date part is kept, as on the other side of the later comparison, so a time of
        // day cannot pass for a changed birthday.
        old.Birthday = DateOf(row.Time(QStringLiteral("birthday")));
        old.IntroducedKey = row.Str(QStringLiteral("introducedCustomerKey"));
      } else {
        // The customer has an ID but no row. With 0 in place of -1, a sexuality of 0 leaves the
        // slips alone and any other value is still written to them.
        old.Sexuality = 0;
      }
    }
    // The first callback gives the customer its number and key, the second composes the SQL. The
    // second puts the key into every statement, so it must not run before a new customer has been
    // given its number.
    SaveNumbered(
        CustomerNumberDraw(ACustomer.ShopID()), isNew,
        [&](int AID) { AssignCustomerID(ACustomer, AID); },
        [&] {
          // Runs once the key is set, because the query leaves out the customer's own entries by
          // that key, and before any SQL is composed, so a refused code ends the save without a
          // batch.
          CheckCustomerCodes(ACustomer);
          ACustomer.UpdateContactName();
          // Both values are ready for SQL from here on and stand in the statements without further
          // quotes. The helper methods below are given the plain key instead.
          const QString key = sql_param(ACustomer.Key());
          const QString updateKey = sql_param(Account()->UpdateKey());
          // The parts join into one batch, so each statement needs its closing separator. The
          // customer's row goes first because the age update at the end reads the birthday back
          // from the table.
          QString sql = CustomerRow(ACustomer, Account()->CompanyID(), Account()->UpdateKey())
                            .ComposedReplace(QStringLiteral("customer")) +
                        QStringLiteral(";\r\n") +
                        GetSaveContactsSQL(ACustomer.Key(), ACustomer.Contacts()) +
                        GetSaveCustomerShopParamSQL(ACustomer, Account()->ShopKey());
          // Entries the customer no longer holds still list it: their copies follow too.
          if (ACustomer.Shops().Count() == 0)
            sql += CopyCustomerToShopsSQL(ACustomer.Key(), Account()->UpdateKey());
          // A former introducer's pair is retired; the current introducer's pair is written
          // in both directions.
          if (!old.IntroducedKey.isEmpty() &&
              old.IntroducedKey != ACustomer.Introduced().CustomerKey())
            sql += ComposeRelationShipDelete(ACustomer.Key(), old.IntroducedKey);
          sql += ComposeIntroducerRelationShips(ACustomer);
          // Every slip with the customer's key takes the new value, whatever its date.
          if (ACustomer.Sexuality() != old.Sexuality)
            sql += QStringLiteral(
                       "UPDATE slip SET sexuality=%1,updateTime=NOW(),updateKey=%2 "
                       "WHERE customerKey=%3;\r\n")
                       .arg(static_cast<int>(ACustomer.Sexuality()))
                       .arg(updateKey, key);
          // Only slips still without a generation take the customer's; an empty one would
          // change nothing but the stamps.
          if (!ACustomer.GenerationKey().isEmpty())
            sql += QStringLiteral(
                       "UPDATE slip SET generationKey=%1,updateTime=NOW(),updateKey=%2 "
                       "WHERE customerKey=%3 AND ( ( generationKey IS NULL ) OR ( "
                       "generationKey='') );\r\n")
                       .arg(sql_param(ACustomer.GenerationKey()), updateKey, key);
          // The age is the full years at the slip's date: a birthday of 1990-05-10 gives 29 on a
          // slip of 2020-05-09 and 30 one day later. A missing birthday, one up to 1900-01-31, or
          // one not before the slip's date gives -1.
          if (DateOf(ACustomer.Birthday().Date()) != old.Birthday)
            sql += QStringLiteral(
                       "UPDATE slip, customer SET slip.age=IF((customer.birthday>'1900-01-31') AND "
                       "(customer.birthday<slip.date), "
                       "TIMESTAMPDIFF(YEAR,customer.birthday,slip.date),-1), "
                       "slip.updateTime=NOW(),slip.updateKey=%1 WHERE slip.customerKey=%2 AND "
                       "slip.customerKey=customer.customerKey;\r\n")
                       .arg(updateKey, key);
          return sql;
        });
  });
  return 0;
}

void TCustomerDatabase::CheckCustomerCodes(const TCustomer& ACustomer) {
  // Two workstations giving the same code at once would each see it free: the check runs
  // under the shop's code lock, which the save took first and holds until it commits.
  for (const TCustomerShopParam* entry : ACustomer.Shops()) {
    if (!CheckedCode(*entry)) continue;
    // An entry's Key() is the shop's key. The locking read sees the latest committed rows, where a
    // plain read could use a snapshot older than another save's commit and miss its code. Leaving
    // out the customer's own key lets it keep the code it already has.
    const TQueryResult others =
        Select(QStringLiteral("SELECT customerKey FROM customer_shop WHERE shopKey=:SHOPKEY AND "
                              "code=:CODE AND deleted=0 AND customerKey<>:SELF LOCK IN SHARE MODE"),
               {{QStringLiteral("SHOPKEY"), entry->Key()},
                {QStringLiteral("CODE"), entry->Code()},
                {QStringLiteral("SELF"), ACustomer.Key()}});
    if (!others.IsEmpty())
      throw ClientError(QStringLiteral("顧客ID：「") + entry->Code() +
                        QStringLiteral("」は既に使われているため、使用できません"));
  }
}

// Returns null when no row has the key; otherwise the caller owns the customer. Rows marked
// deleted are loaded too, since the query does not filter them. The row is read first because
// contacts and shop entries are looked up by the customer it fills.
std::unique_ptr<TCustomer> TCustomerDatabase::LoadCustomer(const QString& AKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT customer.* FROM customer WHERE customerKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto customer = std::make_unique<TCustomer>();
  ReadCustomerRow(TRowReader(rows), *customer);
  LoadContacts(customer.get());
  LoadCustomerShopParams(*customer);
  return customer;
}

// Reads back the columns CustomerRow writes, for single loads and lists alike, so a query whose
// rows end up here must supply all of them. Contacts and shop entries are not part of the row and
// are added by the callers.
void TCustomerDatabase::ReadCustomerRow(const TRowReader& ARow, TCustomer& ACustomer) {
  ACustomer.SetShopID(ARow.Int(QStringLiteral("shopID")));
  ACustomer.SetID(ARow.Int(QStringLiteral("customerID")));
  ACustomer.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  ACustomer.SetKey(ARow.Str(QStringLiteral("customerKey")));
  ACustomer.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  ACustomer.SetManagedShopKey(ARow.Str(QStringLiteral("managedShopKey")));
  ACustomer.SetFamilyName(ARow.Str(QStringLiteral("familyName")));
  ACustomer.SetFirstName(ARow.Str(QStringLiteral("firstName")));
  ACustomer.SetKanaFamilyName(ARow.Str(QStringLiteral("kanaFamilyName")));
  ACustomer.SetKanaFirstName(ARow.Str(QStringLiteral("kanaFirstName")));
  ACustomer.SetCustomerType(static_cast<TCustomerType>(ARow.Int(QStringLiteral("customerType"))));
  ACustomer.SetSexuality(static_cast<qint8>(ARow.Int(QStringLiteral("sexuality"))));
  ACustomer.SetBloodType(static_cast<TBloodType>(ARow.Int(QStringLiteral("bloodType"))));
  ACustomer.SetMarriageState(
      static_cast<TMarriageState>(ARow.Int(QStringLiteral("marriageState"))));
  ACustomer.Birthday().SetDate(ARow.Time(QStringLiteral("birthday")));
  // This and the introducer below are references into the customer, so their setters change it
  // directly and nothing has to be written back.
  TAddress& address = ACustomer.Address();
  ARow.ReadAddress(address);
  address.SetCode(ARow.Str(QStringLiteral("addressBarcode")));
  address.SetStatus(static_cast<TContactStatus>(ARow.Int(QStringLiteral("addressStatus"))));
  address.SetPermission(
      static_cast<TContactPermission>(ARow.Int(QStringLiteral("addressPermission"))));
  TIntroduced& introduced = ACustomer.Introduced();
  introduced.SetKind(static_cast<TIntroducedKind>(ARow.Int(QStringLiteral("introducedKind"))));
  introduced.SetCustomerKey(ARow.Str(QStringLiteral("introducedCustomerKey")));
  introduced.SetStaffKey(ARow.Str(QStringLiteral("introducedStaffKey")));
  introduced.SetShopKey(ARow.Str(QStringLiteral("introducedShopKey")));
  introduced.SetRelation(
      static_cast<THumanRelation>(ARow.Int(QStringLiteral("introducedRelation"))));
  ACustomer.SetMainStaffKey(ARow.Str(QStringLiteral("mainStaffKey")));
  ACustomer.SetRankKey(ARow.Str(QStringLiteral("rankKey")));
  ACustomer.SetJobKey(ARow.Str(QStringLiteral("jobKey")));
  ACustomer.SetReasonKey(ARow.Str(QStringLiteral("reasonKey")));
  ACustomer.SetGenerationKey(ARow.Str(QStringLiteral("generationKey")));
  ACustomer.SetAccessKey(ARow.Str(QStringLiteral("accessKey")));
  ACustomer.SetAreaKey(ARow.Str(QStringLiteral("areaKey")));
  ACustomer.SetMemberTypeKey(ARow.Str(QStringLiteral("memberTypeKey")));
  ACustomer.SetHomeStateKey(ARow.Str(QStringLiteral("homeStateKey")));
  CommaTextToKeys(ARow.Str(QStringLiteral("hobbyKeys")), ACustomer.HobbyKeys());
  ACustomer.SetMemo(ARow.Str(QStringLiteral("memo")));
  ACustomer.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ACustomer.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  ARow.ReadStamps(ACustomer);
}

namespace {

// Keys per statement of a customer list. The server takes a long list (a thousand keys or
// more) as a table it joins, quicker per key than looking each key up, and a batch of
// three statements of this many keys stays far inside the server's packet.
constexpr int ListKeysPerStatement = 10000;

// The keys, each through the escaping routine, joined by commas.
QString QuotedKeyList(const QStringList& AKeys, qsizetype AFrom, qsizetype ACount) {
  QString list;
  // The last slice is usually shorter: of 25000 keys, a slice from 20000 ends at 25000, not 30000.
  // An empty range would give an empty text and an invalid "IN ()", which the callers avoid by not
  // entering their loops without keys.
  const qsizetype to = std::min(AKeys.size(), AFrom + ACount);
  for (qsizetype i = AFrom; i < to; ++i) {
    // Compared with the start of the slice, not with 0; otherwise every later slice would begin
    // with a comma.
    if (i > AFrom) list += QLatin1Char(',');
    list += QuoteSqlText(AKeys[i]);
  }
  return list;
}

// Sorted by nobody, as the contacts of the list (see AddContactsOfOwners).
QString ShopsOfCustomersSql(const QString& AKeyList) {
  // Ends without a semicolon because it is the last statement in both batches that use it.
  return QStringLiteral("SELECT * FROM customer_shop WHERE customerKey IN (") + AKeyList +
         QStringLiteral(") AND deleted=0");
}

}  // namespace

// Appends a customer for each row whose key is not in AListed. The list owns the customers and
// AByKey only points to them, so the hash is usable only as long as they stay in the list.
void TCustomerDatabase::AddCustomerListRows(const TQueryResult& ARows,
                                            const QHash<QString, TCustomer*>& AListed,
                                            TObjectList<TCustomer>& AList,
                                            QHash<QString, TCustomer*>& AByKey) {
  TRowReader row(ARows);
  AByKey.reserve(AByKey.size() + ARows.RecordCount());
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    auto customer = std::make_unique<TCustomer>();
    ReadCustomerRow(row, *customer);
    // The repeated customer is freed here and stays out of AByKey, so AddCustomerListParts finds
    // no owner for its shop entries and does not add them a second time.
    if (AListed.contains(customer->Key())) continue;
    // The pointer has to be taken before the move, which leaves the unique_ptr empty. It stays
    // valid because only ownership passes to the list, not the object's place in memory.
    AByKey.insert(customer->Key(), customer.get());
    AList.Add(std::move(customer));
  }
}

// Rows are matched to customers by key, so the order of the customers in either result does not
// matter.
void TCustomerDatabase::AddCustomerListParts(const TQueryResult& AContacts,
                                             const TQueryResult& AShops,
                                             const QHash<QString, TCustomer*>& AByKey) {
  AddContactsOfOwners(AContacts,
                      [&AByKey](const QString& AKey) -> TPlace* { return AByKey.value(AKey); });
  // A customer's entries come in shop order along the primary key; a customer whose entries
  // came otherwise is sorted as the key column orders them (shop keys ignoring case).
  QList<TCustomer*> unsorted;
  TRowReader reader(AShops);
  for (int i = 0; i < AShops.RecordCount(); ++i) {
    reader.SetRow(i);
    TCustomer* customer = AByKey.value(reader.Str(QStringLiteral("customerKey")));
    // No customer for the key: it was already listed by an earlier slice and has its entries.
    if (!customer) continue;
    std::unique_ptr<TCustomerShopParam> entry = ReadCustomerShopParamRow(reader);
    TCustomerShopParamList& shops = customer->Shops();
    // Comparing with the last entry is enough, since any disorder shows between two neighbours:
    // after "3_1" and "3_3", a "3_2" marks the customer for sorting. Keys compare as text, so
    // "3_10" comes before "3_2". A customer noted twice is merely sorted twice.
    if (shops.Count() > 0 &&
        shops[shops.Count() - 1]->Key().compare(entry->Key(), Qt::CaseInsensitive) > 0)
      unsorted << customer;
    shops.Add(entry.release());
  }
  for (TCustomer* customer : unsorted)
    customer->Shops().Sort([](const TCustomerShopParam* A, const TCustomerShopParam* B) {
      return A->Key().compare(B->Key(), Qt::CaseInsensitive);
    });
}

// The customers come in the order the server returns them, not in the order of AKeys. Unknown keys
// are left out without an error and repeated ones count once, so the result can be smaller than
// the number of keys. Customers marked deleted are included.
int TCustomerDatabase::GetCustomerListOfKeys(const QStringList& AKeys,
                                             TObjectList<TCustomer>& AList,
                                             const TCustomerLoadingProc& AProc) {
  AList.Clear();
  // A key given again in a later slice finds its customer once, with its contacts and shop
  // entries once.
  QHash<QString, TCustomer*> listed;
  // The customers, their contacts and their shop entries in one batch: one round trip, and
  // the server runs the next statement while the rows of the one before are read.
  for (qsizetype from = 0; from < AKeys.size(); from += ListKeysPerStatement) {
    // Holds this slice's new customers only, so the contacts and shop entries read next cannot be
    // added to customers of earlier slices.
    QHash<QString, TCustomer*> byKey;
    const QString keys = QuotedKeyList(AKeys, from, ListKeysPerStatement);
    // The results are taken by position below: customers, contacts, shop entries. A change to the
    // order of the statements must be made there too.
    const QList<TQueryResult> results =
        SelectAll(QStringLiteral("SELECT * FROM customer WHERE customerKey IN (") + keys +
                  QStringLiteral(");\r\n") + ContactsOfOwnersSql(keys) + QStringLiteral(";\r\n") +
                  ShopsOfCustomersSql(keys));
    AddCustomerListRows(results.value(0), listed, AList, byKey);
    AddCustomerListParts(results.value(1), results.value(2), byKey);
    // Added only after the slice is complete. A key at positions 5 and 10005 is thus loaded with
    // the first slice and skipped in the second.
    listed.insert(byKey);
  }
  // The callback runs only after everything is loaded, once per customer, with a null first
  // argument and a count starting at 1.
  if (AProc)
    for (int i = 1; i <= AList.Count(); ++i) AProc(nullptr, i);
  return AList.Count();
}

// ASql must select whole customer rows, as ReadCustomerRow needs, and its order becomes the order
// of the list. The keys taken from the hash have no particular order, which does no harm because
// they only serve to find contacts and shop entries.
int TCustomerDatabase::GetCustomerList(const QString& ASql, TObjectList<TCustomer>& AList,
                                       const TCustomerLoadingProc& AProc) {
  AList.Clear();
  QHash<QString, TCustomer*> byKey;
  // The rows come from a single statement, so there are no earlier slices and the set of listed
  // keys is empty.
  AddCustomerListRows(Select(ASql), {}, AList, byKey);
  // Contacts and shop entries for the whole list, not two statements per customer: both in
  // one batch per slice of keys.
  const QStringList keys = byKey.keys();
  for (qsizetype from = 0; from < keys.size(); from += ListKeysPerStatement) {
    const QString list = QuotedKeyList(keys, from, ListKeysPerStatement);
    // Only two results here, so contacts are at 0 and shop entries at 1, one place earlier than in
    // GetCustomerListOfKeys. An empty list sends no batch at all.
    const QList<TQueryResult> results =
        SelectAll(ContactsOfOwnersSql(list) + QStringLiteral(";\r\n") + ShopsOfCustomersSql(list));
    AddCustomerListParts(results.value(0), results.value(1), byKey);
  }
  if (AProc)
    for (int i = 1; i <= AList.Count(); ++i) AProc(nullptr, i);
  return AList.Count();
}

// Lists the first ACount free codes above AFrom by walking the used ones in rising order. With
// AFrom 10, ACount 4 and codes 11, 12 and 15 in use, 11 and 12 move the count to 13, 15 brings out
// 13 and 14, and the rest is filled with 16 and 17.
int TCustomerDatabase::GetBlankCode(const QString& AShopKey, int AFrom, int ACount,
                                    TStringList& AList) {
  AList.Clear();
  // Adding 0 makes the server compare and sort the codes as numbers, so 9 comes before 10 and
  // "0012" counts as 12.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT (code+0 ) AS code FROM customer_shop WHERE shopKey=:SHOPKEY "
                            "AND code+0>:FROM AND deleted=0 ORDER BY code+0"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("FROM"), AFrom}});
  // Widened before adding, as the largest int plus one would overflow.
  qint64 next = static_cast<qint64>(AFrom) + 1;
  int listed = 0;
  for (int i = 0; i < rows.RecordCount() && listed < ACount; ++i) {
    const qint64 used = rows.Value(i, 0).toLongLong();
    for (; used > next && listed < ACount; ++next, ++listed) AList.Add(QString::number(next));
    // The same code held twice (or a fraction) must not move the count back.
    if (used >= next) next = used + 1;
  }
  // Above the highest used code every number is free, so the list is always filled up to ACount. A
  // count of 0 or less gives an empty list.
  for (; listed < ACount; ++next, ++listed) AList.Add(QString::number(next));
  return listed;
}

// The code is bound as text, the form a shop entry holds it in, so 12 does not find a stored
// "0012". An empty result means that no undeleted entry has the code.
QString TCustomerDatabase::GetKeyFromCode(const QString& AShopKey, int ACode) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT customerKey FROM customer_shop WHERE shopKey=:SHOPKEY AND "
                     "code=:CODE AND deleted=0"),
      {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("CODE"), QString::number(ACode)}});
  return rows.IsEmpty() ? QString() : rows.Value(0, 0).toString();
}

// An empty result can mean no entry in that shop or an entry without a code; callers cannot tell
// the two apart.
QString TCustomerDatabase::GetCodeFromKey(const QString& AShopKey, const QString& AKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT code FROM customer_shop WHERE shopKey=:SHOPKEY AND "
                            "customerKey=:KEY AND deleted=0"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("KEY"), AKey}});
  return rows.IsEmpty() ? QString() : rows.Value(0, 0).toString();
}

// A code held by ASelfKey itself does not count as taken; with an empty ASelfKey any holder does.
// No lock is held here, so the answer can be outdated by the time of saving, and
// CheckCustomerCodes makes the binding check.
bool TCustomerDatabase::ExistCode(const QString& AShopKey, int ACode, const QString& ASelfKey) {
  const QString key = GetKeyFromCode(AShopKey, ACode);
  return !key.isEmpty() && key != ASelfKey;
}

// Codes that do not begin with a positive number are left out by the condition. MIN and MAX return
// one row even when nothing matches, with NULL in both columns, which toInt turns into 0; both
// outputs are then 0 and the result is false.
bool TCustomerDatabase::GetCodeRange(const QString& AShopKey, int& AMin, int& AMax) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT MIN(CAST(customer_shop.code AS SIGNED)) AS minCode,"
                     "MAX(CAST(customer_shop.code AS SIGNED)) AS maxCode\r\nFROM customer_shop "
                     "\r\nWHERE customer_shop.shopKey=:SHOPKEY AND customer_shop.deleted=0 AND "
                     "CAST(customer_shop.code AS SIGNED)>0"),
      {{QStringLiteral("SHOPKEY"), AShopKey}});
  AMin = rows.IsEmpty() ? 0 : rows.Value(0, 0).toInt();
  AMax = rows.IsEmpty() ? 0 : rows.Value(0, 1).toInt();
  return AMax > 0;
}

namespace {

// Removes the ordinary and the full-width space, since the search compares with family and first
// name joined without any blank.
QString WithoutBlanks(const QString& AName) {
  QString name = AName;
  return name.remove(QLatin1Char(' ')).remove(QChar(0x3000));
}

}  // namespace

// Returns the matches of the account's own shop and appends the others to AOtherShops, which is
// not cleared first; with a null pointer they are dropped. The name may match anywhere within the
// joined names, so an empty one matches every undeleted customer of the company whose names are
// not NULL.
QStringList TCustomerDatabase::FindCustomerKeys(const QString& AName, QStringList* AOtherShops) {
  // A name from a received mail or typed in matches literally, "%" and "_" included.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT shopKey,customerKey FROM customer WHERE CONCAT(familyName,firstName) "
                     "LIKE '%") +
          EscapeSqlLikeText(AName) +
          QStringLiteral("%' AND companyID=:COMPANYID AND deleted=0 ORDER BY customerKey"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}});
  QStringList own;
  const QString shopKey = Account()->ShopKey();
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const QString key = rows.Value(i, 1).toString();
    // The shop the customer is registered under decides here, not the one that manages it.
    if (rows.Value(i, 0).toString() == shopKey)
      own << key;
    else if (AOtherShops)
      *AOtherShops << key;
  }
  return own;
}

// Returns the number of matches in the own shop or, only if there are none, in the other shops.
// ACustomer is filled from the database just for a single match; for none or several it only gets
// the name, without blanks. A result of 1 does not say which shop it came from, only AMsg does.
int TCustomerDatabase::FindCustomer(const QString& AName, TCustomer& ACustomer, QString& AMsg) {
  const QString name = WithoutBlanks(AName);
  QStringList others;
  const QStringList own = FindCustomerKeys(name, &others);
  QString found;
  int result = 0;
  if (own.size() == 1) {
    found = own.first();
    AMsg = QStringLiteral("見つかりました");
    result = 1;
  } else if (own.size() > 1) {
    AMsg = QStringLiteral("%1さんは%2人見つかりました").arg(name).arg(own.size());
    result = static_cast<int>(own.size());
  } else if (others.size() == 1) {
    found = others.first();
    AMsg = QStringLiteral("他店舗で見つかりました");
    result = 1;
  } else if (others.isEmpty()) {
    AMsg = name + QStringLiteral("さんは見つかりませんでした");
  } else {
    AMsg = QStringLiteral("%1さんは他店舗に%2人見つかりました").arg(name).arg(others.size());
    result = static_cast<int>(others.size());
  }
  std::unique_ptr<TCustomer> loaded = found.isEmpty() ? nullptr : LoadCustomer(found);
  if (loaded)
    ACustomer.Assign(loaded.get());
  else
    ACustomer.SetName(name);
  return result;
}

// Unlike the other overload, this one settles for the first match by customer key when there are
// several, the own shop's before any other. Null means that nobody matched.
std::unique_ptr<TCustomer> TCustomerDatabase::FindCustomer(const QString& AName) {
  QStringList others;
  const QStringList own = FindCustomerKeys(WithoutBlanks(AName), &others);
  if (!own.isEmpty()) return LoadCustomer(own.first());
  if (!others.isEmpty()) return LoadCustomer(others.first());
  return nullptr;
}

// Marks the customer and its dependent rows in one transaction, so no part stays undeleted alone.
// The result is 1 even if no row has the key.
int TCustomerDatabase::DeleteCustomer(const QString& AKey) {
  const QString updateKey = sql_param(Account()->UpdateKey());
  const QString key = sql_param(AKey);
  QString sql;
  // The table names come from this fixed list and can stand unquoted. One arg call replaces all
  // three places at once, so a percent sign and digit inside a key are not taken for a further
  // place.
  for (const char* table :
       {"customer_shop", "customer_payment", "customer_memo", "customer_summary"})
    sql += QStringLiteral(
               "UPDATE %1 SET deleted=1,updateKey=%2,updateTime=NOW() WHERE "
               "customerKey=%3;\r\n")
               .arg(QLatin1String(table), updateKey, key);
  // The contact table is told apart by source type, so the key alone would not be enough to pick
  // out customers' contacts. The copy into the shop entries goes last, after the customer's row
  // has been marked.
  sql += QStringLiteral(
             "UPDATE contact SET deleted=1,updateKey=%1,updateTime=NOW() WHERE "
             "sourceType='CUSTOMER' AND sourceKey=%2;\r\n"
             "UPDATE customer SET deleted=1,updateKey=%1,updateTime=NOW() WHERE "
             "customerKey=%2;\r\n")
             .arg(updateKey, key) +
         CopyCustomerToShopsSQL(AKey, Account()->UpdateKey());
  RunInTransaction([&](TTransactionScope& AScope) { AScope.ExecCommitting(sql); });
  return 1;
}

int TCustomerDatabase::ResetCustomerRank(const TStringList& AList, const QString& ARankKey) {
  // Without keys the list would hold just its closing 'END', so no statement is sent.
  if (AList.Count() == 0) return 0;
  QString keys;
  // Each key brings its own comma and the 'END' in the statement closes the list: two keys give
  // 'a','b','END'.
  for (int i = 0; i < AList.Count(); ++i) keys += QuoteSqlText(AList.Strings(i)) + QLatin1Char(',');
  const QString rank = QuoteSqlText(ARankKey);
  // NULL has to be asked for separately because a comparison with it is never true. Customers who
  // already have the rank are passed over, so they keep their update stamps and are not in the
  // returned count.
  return static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE customer SET rankKey=%1,updateTime=NOW(),updateKey=%2\r\nWHERE "
                     "deleted=0 AND ((rankKey IS NULL ) OR (rankKey<>%1)) AND customerKey IN (%3"
                     "'END')")
          .arg(rank, QuoteSqlText(Account()->UpdateKey()), keys)));
}

}  // namespace pelok
