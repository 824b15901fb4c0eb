#pragma once
// The fixture of the storage topic tests: the company tables of the schema in this test's
// database, an account of company 12, shop 3, and a database object of the most derived
// class (every topic's methods at hand, the type the screens' context holds) on a
// connection of its own.

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "lib/customers.h"
#include "tests/support/databasefixture.h"

// Failed comparisons of texts show the texts.
inline void PrintTo(const QString& AText, std::ostream* AOut) {
  *AOut << '"' << AText.toStdString() << '"';
}

namespace pelok::test {

class TStorageTest : public TDatabaseTest {
 protected:
  void SetUp() override {
    TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* file :
         {"all_master_calendar.sql", "company_common.sql", "company_masters.sql",
          "company_customers.sql", "company_slips.sql", "company_upgraded.sql"}) {
      CreateSchemaTables(file);
      if (HasFatalFailure()) return;
    }
    // The national holidays are read from this database's calendar.
    SetSystemDatabaseName(FDatabaseName);
    FAccount.SetCompanyID(12);
    FAccount.SetShopID(3);
    FAccount.SetUpdateKey("12_3");
    ServerParams(FAccount.DBParams(), FDatabaseName);
    FDb = NewDatabase();
  }
  std::unique_ptr<TPelokDatabase> NewDatabase() {
    return std::make_unique<TPelokDatabase>(&FAccount, false);
  }
  // The same company's database reached through a proxy on APort of this machine (a link
  // cutter, tests/support/linkcutter.h), signed in as AAccount, which it fills.
  std::unique_ptr<TPelokDatabase> NewDatabaseThrough(int APort, TAccount& AAccount) {
    AAccount.SetCompanyID(12);
    AAccount.SetShopID(3);
    AAccount.SetUpdateKey("12_3");
    ServerParams(AAccount.DBParams(), FDatabaseName);
    AAccount.DBParams().SetValues(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    AAccount.DBParams().SetValues(QStringLiteral("Port"), QString::number(APort));
    return std::make_unique<TPelokDatabase>(&AAccount, false);
  }
  // 山田 花子, a registered customer of shop 3, saved: whom the tests' visits are for.
  std::unique_ptr<TCustomer> SaveRegisteredCustomer() {
    auto customer = std::make_unique<TCustomer>();
    customer->SetShopID(3);
    customer->SetFamilyName("山田");
    customer->SetFirstName("花子");
    customer->SetCustomerType(ctFixed);
    FDb->SaveCustomer(*customer);
    return customer;
  }
  qint64 Int(const QString& ASQL) { return FDatabase->GetIntValue(ASQL); }
  QString Str(const QString& ASQL) { return FDatabase->GetStringValue(ASQL); }
  void AddHoliday(const QString& ADate, const QString& AName) {
    FDatabase->ExecSQL(
        "INSERT INTO calendar(calendarKey,itemID,name,date,deleted) VALUES "
        "('CALENDAR_0_0_10'," +
        QString::number(++FHolidays) + ",'" + AName + "','" + ADate + "',0)");
  }

  TAccount FAccount;
  std::unique_ptr<TPelokDatabase> FDb;
  int FHolidays = 0;
};

// The values of one column of ARows joined by ",", "-" for NULL.
inline QString ResultColumn(const TQueryResult& ARows, const QString& AName) {
  QStringList values;
  for (int row = 0; row < ARows.RecordCount(); ++row)
    values << (ARows.IsNull(row, ARows.FieldIndex(AName)) ? QStringLiteral("-")
                                                          : ARows.Value(row, AName).toString());
  return values.join(QLatin1Char(','));
}

}  // namespace pelok::test
