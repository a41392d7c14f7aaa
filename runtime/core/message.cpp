#include "core/message.h"

namespace rt {

void Message::setParm(const QString &s)
{
    clear();
    StringParm = s;
}

void Message::setParm(double d)
{
    clear();
    DoubleParm = d;
}

void Message::setParm(const QVariant &object)
{
    clear();
    PowerObjectParm = object;
}

void Message::clear()
{
    StringParm.clear();
    DoubleParm = 0.0;
    PowerObjectParm.clear();
}

Message &message()
{
    static Message m;
    return m;
}

} // namespace rt
