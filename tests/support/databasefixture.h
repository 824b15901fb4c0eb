#pragma once
// Tests against the private MariaDB server that scripts/test starts (scripts/db). Each
// test gets a fresh database pelok_t_<pid>_<n>, dropped afterwards, so tests stay
// independent and can run in parallel. Without a reachable server the test fails.

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/database.h"
#include "lib/stringlist.h"

namespace pelok::test {

// Waits (up to about five seconds) until the server thread AWaiter runs a statement
// containing AText, as seen from AObserver; false when it never did.
bool WaitUntilRunning(TDatabase& AObserver, qulonglong AWaiter, const QString& AText);

class TDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connection parameters of the test server (PELOK_TEST_DB_* variables) for ADatabase.
  static void ServerParams(TStringList& AParams, const QString& ADatabase);
  static TConnectionParams ServerConnection(const QString& ADatabase);
  // A new connection to this test's database.
  std::unique_ptr<TDatabase> Connect() const;
  // Runs one of the schema's files (for example "company_common.sql") in this test's
  // database, so that tests use the tables exactly as the program creates them.
  void CreateSchemaTables(const char* AFileName);

  QString FDatabaseName;
  std::unique_ptr<TDatabase> FDatabase;  // connected to FDatabaseName
};

// A test database with the account of a workstation that signs in to it: the database
// objects of the program take the account rather than connection parameters.
class TAccountDatabaseTest : public TDatabaseTest {
 protected:
  // The account of company ACompanyID and shop AShopID, stamping rows with AUpdateKey, whose
  // parameters lead to this test's database.
  void SetUpAccount(int ACompanyID, int AShopID, const QString& AUpdateKey);
  // The common tables, the account of company 12, shop 3 (update key "12_3_ws") and the
  // program's common database object on them.
  std::unique_ptr<TCommonDatabase> OpenCommonDatabase();

  TAccount FAccount;
};

}  // namespace pelok::test
