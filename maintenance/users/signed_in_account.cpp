/*
 * Reads one user_master row through one of two queries and passes the database's result code back
 * unchanged.
 */
#include "maintenance/users/signed_in_account.h"

#include "db/transaction.h"
#include "window/access/menu_access_filter.h"

using namespace Qt::StringLiterals;

namespace users {

int readSignedInAccount(rt::Transaction &transaction, const QString &userName, const QString &companyCode, Account *out)
{
    QVariantList row;
    // This comparison heeds letter case, so a name that differs from kAdminUser only in case takes
    // the second query and needs its company code to match as well.
    const bool administrator = userName == window::kAdminUser;
    const int code = administrator
                         ? transaction.selectInto(u"SELECT s_company_code, s_user_name, s_password FROM user_master "
                                                  u"WHERE s_user_name = 'admin'"_s,
                                                  {}, row)
                         : transaction.selectInto(u"SELECT s_company_code, s_user_name, s_password FROM user_master "
                                                  u"WHERE s_user_name = ? AND s_company_code = ?"_s,
                                                  {userName, companyCode}, row);
    // `out` is written only on code 0, so after 100 or -1 the caller's Account keeps what it held.
    if (code == 0 && out)
        *out = Account{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    return code;
}

} // namespace users
