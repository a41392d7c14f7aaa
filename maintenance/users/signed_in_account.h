#pragma once
// The user_master row of the signed-in user, found as the sign-in found it: "Admin" is the
// ADMIN account, looked up by its name alone; every other user by user name and company code.
// Password checks and changes work on this one row and no other.
#include <QString>

namespace rt {
class Transaction;
}

namespace users {

struct Account
{
    QString companyCode;
    QString userName;
    QString passwordHash;
};

// 0 with the row in `out`, 100 when there is none, -1 on a database error (or more than one
// row), with the transaction's SQLErrText.
int readSignedInAccount(rt::Transaction &transaction, const QString &userName, const QString &companyCode,
                        Account *out);

// Passwords are kept and checked without the blanks around them, as the sign-in reads a typed
// password.
inline QString passwordAsKept(const QString &typed)
{
    return typed.trimmed();
}

} // namespace users
