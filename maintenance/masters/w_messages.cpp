#include "maintenance/masters/w_messages.h"

#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_messages)

w_messages::w_messages()
    : CodeTableGrid({u"Messages"_s, u"dw_messages"_s, u"s_message_code"_s, u"s_message"_s,
                     u"Message code"_s, u"Message"_s, QString()})
{
}
