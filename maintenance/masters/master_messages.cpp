/*
 * Passes coded messages and questions on to the message box of gnv_misc. The extra text is left
 * out only when it is null; an empty but non-null text is still handed on.
 */
#include "maintenance/masters/master_messages.h"

#include "services/nv_misc.h"

namespace masters {

bool isBlank(const rt::Value &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

void showCoded(const QString &code, const QString &extra)
{
    if (!gnv_misc)
        return;
    if (extra.isNull())
        gnv_misc->msgbox(code);
    else
        gnv_misc->msgbox(code, 0, extra);
}

int askCoded(const QString &code, int buttons, const QString &extra)
{
    if (!gnv_misc)
        return 0;
    if (extra.isNull())
        return gnv_misc->msgbox(code, buttons);
    return gnv_misc->msgbox(code, buttons, extra);
}

} // namespace masters
