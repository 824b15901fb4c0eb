#pragma once
// Helpers for tests of the stored JSON forms.

#include <QStringList>

#include "lib/json.h"

namespace pelok::test {

// The names of the top-level members of a JSON object text, in order (duplicates kept).
QStringList JsonMemberNames(const QString& AJson);

}  // namespace pelok::test
