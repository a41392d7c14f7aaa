#pragma once
// Root reads and writes every file whatever its permissions, so a test of what a user sees
// who may not read or write a file runs its checks in a child process that has given root
// up: there permissions hold as they do for anyone else. The child is a copy of the test at
// the moment of the call (its folders, files, globals and connections) and ends when the check
// returns; nothing it changes in memory comes back.
#include <QString>
#include <functional>

namespace rt::testing {

// Runs `check` in such a child, as the user "nobody" (uid and gid 65534) when the test runs as
// root and as the test's own user otherwise, and returns what it returned: "" when all was
// well, otherwise what went wrong. A child that cannot give up root, or that ends without an
// answer, is reported as such. The files the child must reach need permissions for it.
QString runWithoutRootRights(const std::function<QString()> &check);

} // namespace rt::testing
