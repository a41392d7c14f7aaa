#include "maintenance/users/w_user_access.h"

#include "ui/class_registry.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_user_access)

w_user_access::w_user_access()
{
    setTitle(u"User Access Codes"_s);
    dw_1->setDataObject(u"dw_user_access"_s);
}
