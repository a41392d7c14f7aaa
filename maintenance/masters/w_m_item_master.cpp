/*
 * Describes items to the shared numbered master form and ties the form's opening and closing to
 * the tutorial. The constructor only supplies settings, so loading, saving and numbering stay with
 * the base class. Both event overrides let the base do its work first and then look at the global
 * tutorial index file: opening may advance it, closing only reads it.
 */
#include "maintenance/masters/w_m_item_master.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "ui/class_registry.h"
#include "window/base/window_base.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_item_master)

namespace {

// The frame receives the title and event name and passes the event on; when the window has no
// frame, the call does nothing.
void triggerOnSheetsTitled(rt::Window &from, const QString &title, const QString &event)
{
    if (rt::Window *frame = window::frameFor(from))
        rt::triggerEvent(frame, "ue_triggerevent_to_window", title, event);
}

} // namespace

w_m_item_master::w_m_item_master()
    : masters::NumberedMasterForm({
        .title = u"Item Master File"_s,
        .formCode = u"ITM"_s,
        .dataObject = u"dw_m_item_master"_s,
        .keyColumn = u"s_item_code"_s,
        .required = {{u"s_item_name"_s, u"Item name"_s},
                     {u"s_type_code"_s, u"Type code"_s},
                     {u"s_class_code"_s, u"Class code"_s},
                     {u"s_unit"_s, u"Unit"_s}},
        .zeroOnNew = {u"d_current_unit_cost"_s, u"d_stock_on_hand"_s},
        .browseList = u"dw_browse_item"_s,
        .browseStepFirst = true,
        .deleteText = u"this recod."_s,
        .asksOnClose = true,
        .barName = u"uo_1"_s,
    }),
      uo_1(bar())
{
}

long w_m_item_master::ue_open()
{
    masters::NumberedMasterForm::ue_open();
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part5.txt") {
        // Moved on before the events go out, so their handlers already see part6, the value
        // ue_close tests for later.
        gs_tutorial_index_file = u"tutorial-index-part6.txt"_s;
        bringToTop();
        const QString tutorial = u"Tutorial - tutorial-index-part2.txt"_s;
        triggerOnSheetsTitled(*this, tutorial, u"ue_refresh_tutorial"_s);
        triggerOnSheetsTitled(*this, tutorial, u"ue_go_right"_s);
    }
    return 0;
}

long w_m_item_master::ue_close()
{
    masters::NumberedMasterForm::ue_close();
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part6.txt")
        triggerOnSheetsTitled(*this, u"Form Explorer"_s, u"activate"_s);
    return 0;
}
