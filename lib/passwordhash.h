#pragma once
// Passwords the program stores to check them later (the direct-mail lock): never the
// text itself but "sha256$<salt>$<hex>", the SHA-256 of the salt and the UTF-8 password.

#include <QString>

namespace pelok {

// A new salted hash of APassword.
QString HashPassword(const QString& APassword);
// Whether ATyped is the password AStored holds. A stored value without the "sha256$"
// prefix was written before hashing and compares as plain text.
bool PasswordMatches(const QString& AStored, const QString& ATyped);

}  // namespace pelok
