#pragma once
// Turns a master-type word into a new master row of the class that belongs to the word:
// the database layer makes objects of stored rows with it, the master screens new rows
// of a chosen kind.

#include <QString>
#include <memory>

#include "lib/masteritems.h"

namespace pelok {

// A new row of the class of AMasterType (the word compared exactly, so "menu" is no
// menu), its word set through SetMasterType (ASCII letters upper-cased). Any other word
// gives a plain TMasterItem. The caller owns the row.
std::unique_ptr<TMasterItem> CreateMasterItem(const QString& AMasterType);

}  // namespace pelok
