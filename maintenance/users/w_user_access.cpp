/*
 * Describes one code table to CodeTableGrid, by title, data object and columns, and registers the
 * class by name.
 */
#include "maintenance/users/w_user_access.h"

#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_user_access)

w_user_access::w_user_access()
    : CodeTableGrid({u"User Access Codes"_s, u"dw_user_access"_s, u"s_access_code"_s, u"s_short_description"_s,
                     QString(), QString(), QString()})
{
}
