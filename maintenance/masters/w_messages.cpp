#include "maintenance/masters/w_messages.h"

#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_messages)

w_messages::w_messages()
    : CodeTableGrid({u"Messages"_s, u"dw_messages"_s, u"s_message_code"_s, u"s_message"_s, u"Message code"_s,
                     u"Message"_s, QString()})
{
    // Wide enough for a message and what to do about it side by side.
    Resize(3900, 1500);
    gb_1->place(27, 0, 3800, 1180);
    dw_1->place(55, 48, 3746, 1110);
}
