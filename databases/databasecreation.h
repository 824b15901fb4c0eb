#pragma once
// A fresh installation has no database at all: before the program's shared connection
// selects the company database, this step creates the company database and the system
// database with every table and the system's seed rows, wherever they are missing.

#include <QString>

#include "databases/connection.h"
#include "databases/connectionparams.h"

namespace pelok {

// The system database (national holidays, postal codes, system masters): "pelok_sys".
// Program-wide, so that tests can give every run a system database of its own.
QString SystemDatabaseName();
void SetSystemDatabaseName(const QString& AName);

// Why ADatabase cannot be a company's database (it is named like the system database, in
// any letter case); empty when it can.
QString CompanyDatabaseProblem(const QString& ADatabase);

// The named server lock that serialises the creation and the upgrade of ADatabase among
// workstations; a start that finds it held waits up to CreationLockSeconds.
QString CreationLockName(const QString& ADatabase);
inline constexpr int CreationLockSeconds = 300;

// Connects with AParams but without a default database (a connection naming a missing
// database fails), then creates ACompanyDatabase and the system database with their
// tables when missing and seeds the system database when its seed rows are missing. On
// a company database that has tables already the tables of the in-place upgrade are left to
// the upgrade, which brings the older ones to the current layout. Before it reads anything
// it takes the creation locks of the system database and then of ACompanyDatabase, so
// that workstations starting together create each database once; a company database
// whose creation was cut short is completed. A company database named like the system
// database raises EApplicationError; other errors raise EDatabaseError.
// AHook: the test seam of the creation's connection (see TConnection::SetStatementHook).
void CreateDatabases(const TConnectionParams& AParams, const QString& ACompanyDatabase,
                     TStatementHook AHook = {});

}  // namespace pelok
