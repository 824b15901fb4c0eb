#pragma once
// Helpers for tests of the stored JSON forms.

#include <QStringList>

#include "lib/json.h"

namespace pelok::test {

// The names of the top-level members of a JSON object text, in order (duplicates kept).
QStringList JsonMemberNames(const QString& AJson);

// The start of the JSON text of a new master row, up to its own keys (no closing brace):
// the base keys and the master keys, with the clock pinned at 2024/01/02 03:04:05.
QString MasterFrame(const char* AClass, const char* AKey, const char* AName,
                    const char* AMasterType);

}  // namespace pelok::test
