#pragma once
// The database class of customers: their memos, payments, shop figures, relationships,
// direct mails and saved searches.
// Bodies by topic: customerstorage.cpp, customersearchstorage.cpp, paymentstorage.cpp
// (shop data, memos, payments), relationshipstorage.cpp, directmailstorage.cpp,
// savedsearchstorage.cpp.

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

#include "databases/customerlisting.h"
#include "databases/masterdatabase.h"
#include "lib/customers.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/persons.h"

namespace pelok {

class TCashItem;
class TCustomer;
class TCustomerSearchResult;
class TDirectMail;
class TPayment;
class TRowReader;
class TStringList;

class TCustomerDatabase : public TMasterDatabase {
 public:
  using TMasterDatabase::TMasterDatabase;

  // Customer shop data, memos and payments.
  // The soft delete and REPLACE of every shop entry of the customer, for its save batch.
  QString GetSaveCustomerShopParamSQL(const TCustomer& ACustomer, const QString& AShopKey) const;
  int SaveCustomerShopParam(const TCustomer& ACustomer, const QString& AShopKey);
  int LoadCustomerShopParams(TCustomer& ACustomer);
  // One shop entry from a row of customer_shop.
  static std::unique_ptr<TCustomerShopParam> ReadCustomerShopParamRow(const TRowReader& AReader);
  // The memo as CP932 holds it (what it cannot hold becomes "?"), with its byte size;
  // the memo number written.
  int SaveCustomerMemo(const TCustomer& ACustomer, const TStringList& AMemo,
                       const QString& ASourceType, const QString& ASourceKey);
  // The lines loaded; 0 without a memo (AMemo emptied), -1 when the text cannot be read.
  int LoadCustomerMemo(const TCustomer& ACustomer, TStringList& AMemo);
  // Payment numbers run per customer.
  TNumberDraw PaymentNumberDraw(const QString& ACustomerKey) const;
  // Gives the payment its number and key; 0 takes the number back.
  static void AssignPaymentID(const QString& ACustomerKey, TPayment& APayment, int AID);
  int GetNewPaymentID(const QString& ACustomerKey, TPayment& APayment);
  // Saves in its own transaction scope (joining an outer one); a new payment draws its
  // number there and gives it back when the save fails. The payment's ID.
  int SaveCustomerPayment(const QString& AKey, TPayment& APayment);
  std::unique_ptr<TPayment> LoadCustomerPayment(const QString& APaymentKey);
  // The open payments of the type up to the date, by date and number.
  int LoadCustomerPayments(const QString& ACustomerKey, TPaymentType AType, TDateTime AMaxDate,
                           TObjectList<TPayment>& APayments);
  // The slip's live balance record, else its newest one; null when it has none.
  std::unique_ptr<TPayment> LoadSlipPayment(const QString& ASlipKey);
  int UpdateCustomerPayment(const TPayment& APayment);
  // The payment and the cash entries recorded for it, in one transaction.
  int DeleteCustomerPayment(const QString& APaymentKey);
  // Completes the open payments of the period that it locked and summed; the total.
  int ApplyPaymentCompleted(const QString& ACustomerKey, TDateTime AStartDate, TDateTime AEndDate);
  int GetStockPayment(const QString& ACustomerKey, TDateTime AMaxDate);
  // The customer's open payments of every type (neither completed nor deleted), by date
  // and number. The number loaded.
  int LoadOpenPayments(const QString& ACustomerKey, TObjectList<TPayment>& APayments);
  // A deposit in one transaction: the ckReserve entry AItem, the ptBefore payment of its
  // amount under the customer (APayment, referring to the entry) and the entry again with
  // the payment's key as RelativeKey; the cash message goes out after the commit. A failure
  // writes nothing and leaves both objects without numbers. The payment's ID.
  int SaveDeposit(const QString& ACustomerKey, TCashItem& AItem, TPayment& APayment);
  // Settles a balance owed (a ptAfter payment) while it is open and not deleted (paid
  // today, completed) and only then books ASales (a ckSales entry of the caller's shop,
  // date and memo) with the payment's amount and reference, in one transaction; the cash
  // message after the commit. False when the payment was not an open balance owed
  // (nothing is written).
  bool SettleCustomerPayment(const QString& APaymentKey, TCashItem& ASales);
  int GetUnPaid(const QString& ACustomerKey);

  // Customers.
  // Customer numbers run per company and home shop; deleted customers count.
  TNumberDraw CustomerNumberDraw(int AShopID) const;
  // The key from the company, home shop and number; sets the home shop key and, when
  // empty, the managed shop key. The key.
  QString BuildCustomerKey(TCustomer& ACustomer) const;
  // Gives the customer its number, key and registration time; 0 takes number and key back.
  void AssignCustomerID(TCustomer& ACustomer, int AID) const;
  int GetNewCustomerID(TCustomer& ACustomer);
  // The row, contacts, shop entries and the slips' copies of sexuality, generation and age
  // in one transaction; a failure rolls back, gives a new customer's number back and
  // raises. Refuses a code another live customer holds at the same shop.
  int SaveCustomer(TCustomer& ACustomer);
  // Deleted customers load too; null when there is no row.
  std::unique_ptr<TCustomer> LoadCustomer(const QString& AKey);
  static void ReadCustomerRow(const TRowReader& ARow, TCustomer& ACustomer);
  // Raises "顧客ID：「…」は既に使われているため、使用できません" when another live customer holds
  // one of the customer's codes at its shop; the caller holds the shops' code locks.
  void CheckCustomerCodes(const TCustomer& ACustomer);
  // A caller's list screen hears of each customer loaded (the object is always null).
  using TCustomerLoadingProc = std::function<void(TObject*, int)>;
  // Customers of a statement that returns whole customer rows, each with its contacts and
  // shop entries, in the statement's order. The number loaded.
  int GetCustomerList(const QString& ASql, TObjectList<TCustomer>& AList,
                      const TCustomerLoadingProc& AProc = nullptr);
  // The customers of AKeys, each with its contacts and shop entries, as GetCustomerList
  // loads them; keys of no customer are left out.
  int GetCustomerListOfKeys(const QStringList& AKeys, TObjectList<TCustomer>& AList,
                            const TCustomerLoadingProc& AProc = nullptr);
  // The first ACount codes of the shop above AFrom that no live customer holds.
  int GetBlankCode(const QString& AShopKey, int AFrom, int ACount, TStringList& AList);
  QString GetKeyFromCode(const QString& AShopKey, int ACode);
  QString GetCodeFromKey(const QString& AShopKey, const QString& AKey);
  // Another customer than ASelfKey holds the code at the shop.
  bool ExistCode(const QString& AShopKey, int ACode, const QString& ASelfKey);
  // The smallest and largest positive code (both 0 without one); true when there is one.
  bool GetCodeRange(const QString& AShopKey, int& AMin, int& AMax);
  // A name without blanks, matched inside the full name of live customers of the company;
  // the own shop's matches come first. The number reported; one match is assigned into
  // ACustomer, otherwise ACustomer takes the name.
  int FindCustomer(const QString& AName, TCustomer& ACustomer, QString& AMsg);
  // The first live match of the own shop, else of another shop; null without one.
  std::unique_ptr<TCustomer> FindCustomer(const QString& AName);
  // The customer, its shop entries, payments, memos, summary and contacts, in one
  // transaction; relationships and slips stay. Always 1.
  int DeleteCustomer(const QString& AKey);
  // Restamps only customers whose rank differs; the rows changed (0 for an empty list).
  int ResetCustomerRank(const TStringList& AList, const QString& ARankKey);

  // Customer questions, lists and searches.
  // The live walk-in customers (of the shop, every shop when empty) as key=name lines.
  // Always 0.
  int GetFreeCustomerList(const QString& AShopKey, TStringList& AList);
  // A missing customer counts as a walk-in customer.
  bool IsFreeCustomer(const QString& AKey);
  // The quick search of the customer selector: a code, a telephone number, a kana reading
  // or a name (a typed word matches literally), live customers only, one row per shop entry
  // (of AShopKey when given), the own shop's rows first. ASort is taken only when it is one
  // of the selector's columns (displayShopKey, code, name, kana, sexuality, birthday,
  // lastDate, lastStaffKey), optionally followed by DESC; anything else is ignored. A blank
  // word gives an empty result without asking the server.
  TQueryResult SimpleSearch(const QString& AWord, const QString& AShopKey, const QString& ASort);

  // The customer card's reads (customerviewerstorage.cpp).
  // The open (not completed, live) payments of the customer summed per type: rows of
  // paymentType and price.
  TQueryResult LoadOpenPaymentTotals(const QString& ACustomerKey);
  // The customer's live summary row (every column), or no row.
  TQueryResult LoadCustomerSummaryRow(const QString& ACustomerKey);
  // The live direct mails dated ASince or later whose customer list holds the key, newest
  // first: dmKey, shopKey, date, name, status.
  TQueryResult LoadCustomerDirectMails(const QString& ACustomerKey, TDate ASince);
  // One page of the customer's visit history: the live paid slips and the future
  // reservations, newest first (date, visit time, then key, so pages never share or skip a
  // slip). The sales columns are read with or without tax (ATaxType 2 with, else without)
  // as techSales, itemSales and totalSales.
  TQueryResult LoadCustomerHistoryPage(const QString& ACustomerKey, int ATaxType, int AOffset,
                                       int ACount);
  // Runs the result's search (a saved fixed result reads its stored keys again) into its
  // found customers; the number found.
  int SearchCustomers(TCustomerSearchResult& AResult);
  // "[code] name" with the code at ACodeShopKey (the account's shop when empty); the name
  // alone without a code. Empty for an unknown customer.
  QString GetCustomerName(const QString& AKey, bool AWithCode,
                          const QString& ACodeShopKey = QString());
  // The balance of the enabled point row, or with a date (above 10) of the latest confirmed
  // row before it; 0 without one.
  int GetCustomerPoint(const QString& AKey, TDateTime At);
  // 4 and above read as ctLost; a missing customer is ctFree.
  TCustomerType GetCustomerType(const QString& AKey);
  // The staff of the customer's latest paid technical visit.
  QString GetCustomerLastStaff(const QString& AKey);
  QString GetCustomerMainStaff(const QString& AKey);
  // date, shopKey, staffKey, namedStaffKey and mainStaffKey of the latest paid technical
  // visit (before ALimit when above 10) as name=value lines; none without a visit. Always
  // false.
  bool GetLastParams(const QString& AKey, TStringList& AParams, TDateTime ALimit);
  QString GetLastStaffKey(const QString& AKey, TDateTime ALimit);

  // Relationships between persons, one row per direction.
  // 0 written; -2 without writing when a key is empty. The row is live, registered now.
  int SaveRelationShip(const QString& ASourceKey, const QString& ADestinationKey,
                       THumanRelation ARelation, const QString& AName, int AIntroducedType,
                       const QString& AMemo);
  // 0 written; -2 without writing when a person has no key.
  int SaveRelationShip(const THumanRelationShip& ARelationShip);
  // The relation and its reverse in one transaction: a reverse row that is missing or
  // deleted is written live with the reverse relation (a deleted one keeps its heading,
  // memo and registration); a live one keeps its relation unless AReverseRelation, which
  // sets it to the reverse of the relation. 0 written; -2 without writing when a person
  // has no key.
  int SaveRelationShipPair(const THumanRelationShip& ARelationShip, bool AReverseRelation);
  // Deleted rows load too; null without a row or a key.
  std::unique_ptr<THumanRelationShip> LoadRelationShip(const QString& ASourceKey,
                                                       const QString& ADestinationKey);
  // The relations whose source is the customer, deleted ones flagged. The number loaded.
  int LoadRelationShips(const QString& ACustomerKey, THumanRelationShipList& AList);
  int LoadRelationShips(TPerson& ACustomer);
  // A person whose customer row is missing becomes the unknown person "不明".
  void ReadRelationShipRow(const TRowReader& ARow, THumanRelationShip& ARelationShip);
  // Marks both directions deleted in one transaction; the rows of the reverse direction
  // newly marked.
  int DeleteRelationShip(const QString& ASourceKey, const QString& ADestinationKey);
  int DeleteRelationShip(const THumanRelationShip& ARelationShip);

  // Saved customer searches.
  // Search numbers run per company and shop; deleted searches count.
  TNumberDraw SearchNumberDraw(int AShopID) const;
  // Gives the result its number, shop key, key and registration time; 0 takes number and
  // key back.
  void AssignSearchID(TCustomerSearchResult& AResult, int AID) const;
  int GetNewSearchID(TCustomerSearchResult& AResult);
  // A new result draws its number in the save and gives it back when the save fails. The
  // result's ID.
  int SaveSearchResult(TCustomerSearchResult& AResult);
  // Always a result; without a row it is empty (ID 0).
  std::unique_ptr<TCustomerSearchResult> LoadSearchResult(const QString& AKey);
  // The rows newly marked deleted.
  int DeleteSearchResult(const QString& AKey);
  // The live saved results of the shop, newest first, without their conditions or keys.
  int LoadSavedSearches(const QString& AShopKey, TObjectList<TCustomerSearchResult>& AList);
  // The keys of the live saved results of the shop (of every shop when empty), newest first.
  QStringList LoadSavedSearchKeys(const QString& AShopKey);
  // Writes only the heading, the memo and the fixed flag of a saved result (its keys and
  // count stay as the search stored them); the rows changed.
  int UpdateSearchResultHeading(const QString& AKey, const QString& AName, const QString& AMemo,
                                bool AFixed);

  // The customer list: one page of the listing into ARows (c.*, code, lastDate,
  // lastStaffKey); the number of customers of the whole listing.
  int ListCustomers(const TCustomerListingQuery& AQuery, TQueryResult& ARows);

  // Direct-mail campaigns.
  // Campaign numbers run per company and shop; deleted campaigns count.
  TNumberDraw DirectMailNumberDraw(int AShopID) const;
  // Gives the campaign its number, shop key, key and registration time; 0 takes number and
  // key back.
  void AssignDirectMailID(TDirectMail& ADirectMail, int AID) const;
  int GetNewDirectMailID(TDirectMail& ADirectMail);
  // The row with the counts of its customers' states; the lock word travels bound, never in
  // a statement text. A new campaign gives its number back when the save fails. Always -1.
  int SaveDirectMail(TDirectMail& ADirectMail);
  // Retires the campaign's stored customer rows and writes one per customer, in one
  // transaction; the rows written.
  int SaveDirectMailContact(const TDirectMail& ADirectMail);
  // The customers in their stored order; null without a row.
  std::unique_ptr<TDirectMail> LoadDirectMail(const QString& AKey);
  // The live campaign rows of the shop dated from AFrom to ATo (days), by date, then
  // campaign number.
  TQueryResult GetDirectMailList(const QString& AShopKey, TDate AFrom, TDate ATo);

 protected:
  // The locks a save of the customer takes before anything else: its number's when it is
  // new, then the code locks of its shops sorted by name.
  QStringList CustomerSaveLocks(const TCustomer& ACustomer) const;
  // Numbers that run per company and shop: the draw of ATable's AColumn (also the business
  // records' draw).
  TNumberDraw ShopNumberDraw(const QString& ATable, const QString& AColumn, int AShopID) const;

 private:
  // The customers of whole customer rows appended to AList and AByKey, but for those
  // AListed holds already.
  static void AddCustomerListRows(const TQueryResult& ARows,
                                  const QHash<QString, TCustomer*>& AListed,
                                  TObjectList<TCustomer>& AList,
                                  QHash<QString, TCustomer*>& AByKey);
  // Contact rows and shop entry rows given to the customers of AByKey they belong to.
  static void AddCustomerListParts(const TQueryResult& AContacts, const TQueryResult& AShops,
                                   const QHash<QString, TCustomer*>& AByKey);

  // The keys of live customers of the company whose full name contains AName: those of the
  // account's shop returned, the others added to AOtherShops.
  QStringList FindCustomerKeys(const QString& AName, QStringList* AOtherShops);

  // Gives AObject the number AID, the key "<APrefix>_<company>_<AShopID>_<AID>" and now as
  // its registration time; AID 0 takes number and key back. The shop key of AShopID.
  QString AssignShopNumber(TBaseObject& AObject, const QString& APrefix, int AShopID,
                           int AID) const;

  // Relationships of the customer save: both directions of the customer and a former
  // introducer marked deleted, and the live pair with the introducer, composed for its batch.
  QString ComposeRelationShipDelete(const QString& ASourceKey,
                                    const QString& ADestinationKey) const;
  QString ComposeIntroducerRelationShips(const TCustomer& ACustomer);
  // The person of a customer key (loaded once per call through ACache), or the unknown person.
  void ReadRelationPerson(const QString& AKey, TPerson& APerson,
                          QHash<QString, std::shared_ptr<TCustomer>>* ACache);
  void ReadRelationShipRow(const TRowReader& ARow, THumanRelationShip& ARelationShip,
                           QHash<QString, std::shared_ptr<TCustomer>>* ACache);
};

}  // namespace pelok
