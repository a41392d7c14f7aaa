#include "maintenance/masters/w_messages.h"

#include "ui/class_registry.h"
#include "ui/data_store_model.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"

#include <QHeaderView>
#include <QTableView>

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
    // The texts are up to 80 characters long: the two share whatever room the grid has beside
    // the code, so a larger sheet shows more of them instead of leaving the room empty.
    if (auto *grid = qobject_cast<QTableView *>(dw_1->presentation())) {
        for (const QString &column : {u"s_message"_s, u"s_what_to_do"_s})
            grid->horizontalHeader()->setSectionResizeMode(dw_1->model().columnOf(column), QHeaderView::Stretch);
    }
}
