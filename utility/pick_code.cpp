#include "utility/pick_code.h"

#include "core/message.h"
#include "services/str_pass.h"
#include "ui/window_open.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace pick {

QString browse(rt::Window &parent, const QString &list, const QString &column)
{
    str_pass parm;
    parm.s_param1 = list;
    parm.s_param2 = column;
    // The message object may still hold an earlier window's answer.
    rt::message().clear();
    QPointer<rt::Window> lookup;
    if (rt::OpenWithParm(lookup, QVariant::fromValue(parm), u"w_browse"_s, &parent) == -1)
        return {};
    return rt::message().StringParm;
}

QString openForCode(rt::Window &parent, const QString &className)
{
    // The message object may still hold an earlier window's answer.
    rt::message().clear();
    QPointer<rt::Window> dialog;
    if (rt::Open(dialog, className, &parent) == -1)
        return {};
    return rt::message().StringParm;
}

} // namespace pick
