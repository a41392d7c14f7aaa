#pragma once
// The check of a typed password against a stored Argon2id hash, on its own so that it can run
// on any thread: it reads nothing but its arguments.
#include <QString>

// Whether `password` is the one `stored` (as the database hands it back, perhaps padded with
// blanks) was made from.
bool passwordMatchesHash(const QString &password, const QString &stored);
