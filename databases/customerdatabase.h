#pragma once
// The database class of customers: their memos, payments, shop figures, relationships,
// direct mails and saved searches.

#include <QStringList>
#include <functional>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/money.h"
#include "lib/objectlist.h"

namespace pelok {

class TCustomer;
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
  // one of the customer's codes at its shop; the shop's code lock is held until the save ends.
  void CheckCustomerCodes(const TCustomer& ACustomer);
  // A caller's list screen hears of each customer loaded (the object is always null).
  using TCustomerLoadingProc = std::function<void(TObject*, int)>;
  // Customers of a statement that returns whole customer rows, each with its contacts and
  // shop entries, in the statement's order. The number loaded.
  int GetCustomerList(const QString& ASql, TObjectList<TCustomer>& AList,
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

 private:
  // The keys of live customers of the company whose full name contains AName: those of the
  // account's shop returned, the others added to AOtherShops.
  QStringList FindCustomerKeys(const QString& AName, QStringList* AOtherShops);
};

}  // namespace pelok
