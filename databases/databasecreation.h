#pragma once
// A fresh installation has no database at all: before the program's shared connection
// selects the company database, this step creates the company database and the system
// database with every table and the system's seed rows, wherever they are missing.

#include <QString>

#include "databases/connectionparams.h"

namespace pelok {

// The system database (national holidays, postal codes, system masters): "pelok_sys".
// Program-wide, so that tests can give every run a system database of its own.
QString SystemDatabaseName();
void SetSystemDatabaseName(const QString& AName);

// Connects with AParams but without a default database (a connection naming a missing
// database fails), then creates ACompanyDatabase and the system database with their
// tables when missing and seeds the system database when its seed rows are missing. On
// a company database that has tables already the tables of the in-place upgrade are left to
// the upgrade, which brings the older ones to the current layout.
// Errors raise EDatabaseError.
void CreateDatabases(const TConnectionParams& AParams, const QString& ACompanyDatabase);

}  // namespace pelok
