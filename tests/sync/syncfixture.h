#pragma once
// Two company databases for the synchronisation tool's tests: the local one (L) on the test
// server and the central one (C) on the second test server (PELOK_TEST_SYNC_DB_*), both made
// from the schema files, and a settings file naming both.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "databases/database.h"
#include "databases/settings/localsettings.h"
#include "sync/syncstatus.h"
#include "tests/support/databasefixture.h"

namespace pelok {
class TSyncMainForm;
}

namespace pelok::test {

// The engine's progress code as the tests write reports down ("SYNC_START", …).
QString SyncStatusText(TSyncStatus AStatus);

class TSyncTest : public TDatabaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connection parameters of the second server for ADatabase.
  static void CentralParams(TStringList& AParams, const QString& ADatabase);
  // Creates every table of the schema in ADatabase.
  static void CreateSchema(TDatabase& ADatabase);
  // Creates the central database with every table of the schema.
  void CreateCentral();
  // Writes the settings: Database names L, SyncDatabase C (the central database's name
  // ACentralName, by default the one made), Account/UpdateKey "1_1".
  void WriteSettings(const QString& ATables, int AInterval = 3, int AActions = 3,
                     const QString& ACentralName = QString());
  // A customer row stamped with AKey at ATime (NULL without).
  static void AddCustomer(TDatabase& ADatabase, const QString& ACustomerKey, const QString& AKey,
                          const char* ATime);
  static int Count(TDatabase& ADatabase, const QString& ASQL);
  // The tool's window as the program "pelok_sync" of the folder makes it on the settings.
  std::unique_ptr<TSyncMainForm> OpenForm() const;
  // The tool's log so far (WriteSettings puts it in the folder).
  QString SyncLog() const;

  QTemporaryDir FFolder;
  QString FSettingFile;
  QString FCentralName;
  std::unique_ptr<TDatabase> FCentral;  // C; FDatabase is L
};

}  // namespace pelok::test
