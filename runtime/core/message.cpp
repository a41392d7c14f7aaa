/*
 * Fills and empties the shared message, which is created on the first call of message() and lives
 * until the program ends.
 */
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
    numberParm = d;
}

void Message::setParm(const QVariant &object)
{
    clear();
    objectParm = object;
}

void Message::clear()
{
    StringParm.clear();
    numberParm = 0.0;
    objectParm.clear();
}

Message &message()
{
    static Message m;
    return m;
}

} // namespace rt
