/*
 * Builds the sheet and decides which day its grid shows. Opening and Browse both go through
 * ue_retrieve_date_time, which keeps the start of the day in m_day, and uf_read_again turns that
 * into the retrieval. The new open row comes from ue_new_form, which opening posts so that it
 * follows the stored rows. The clock is separate: timer() joins i_dt_date to the current time, so
 * retrieving a day does not by itself change the date shown.
 */
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "core/message.h"
#include "dw/display_format.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/class_registry.h"
#include "ui/help_viewer.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/uo_easy_bar.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_time_tracking)

namespace {

constexpr long long SheetColor = 31185883;
constexpr long long WindowTextColor = 33554432;

} // namespace

w_time_tracking::w_time_tracking() : a_w_maintenance(u"a_m_time_tracking"_s)
{
    setTitle(u"Other Services/Computer Rentals"_s);
    Resize(3319, 1592);
    setBackColor(SheetColor);
    dw_1->setDataObject(u"dw_time_tracking"_s);
    dw_1->place(32, 228, 3186, 1124);
    gb_1->place(0, 180, 3259, 1196);

    st_time_display = new rt::StaticText(u"st_time_display"_s, this);
    // The text reaches from 148 to 212 and the group box starts at 180, so the two overlap;
    // raise() below keeps the clock in front.
    st_time_display->place(32, 148, 640, 64);
    st_time_display->setFontFace(u"Trebuchet MS"_s, 8, true);
    st_time_display->setTextColor(WindowTextColor);
    st_time_display->setBackColor(SheetColor);
    st_time_display->raise();

    uo_1 = new uo_easy_bar(u"uo_1"_s, this);
    uo_1->place(32, 12, 1200, 120);
    uo_1->uf_save_only();
    // The sheet offers its help topic from the bar, the only place it could be asked for.
    if (rt::Picture *help = uo_1->picture(u"p_help"_s))
        help->show();
    uo_1->raise();

    wireGridScripts();
}

// Rows count from 1. A row outside the grid gives the same empty string as a null status, so
// callers need no range check of their own.
QString w_time_tracking::statusOf(int row) const
{
    if (row < 1 || row > dw_1->RowCount())
        return {};
    const rt::Value status = dw_1->GetItemString(row, u"c_status"_s);
    return status.isNull() ? QString() : status.toString();
}

// ---- opening and the day ----

long w_time_tracking::ue_open()
{
    // Replaces the grid ancestor's opening: no placing, no retrieval without a day.
    const QDateTime now = gnv_misc ? gnv_misc->get_date_time() : QDateTime::currentDateTime();
    // Triggered, not posted: the stored rows must be in the grid before the posted new-form step
    // adds its row, as a later retrieval would replace that row.
    rt::triggerEvent(this, "ue_retrieve_date_time", now);
    rt::postEvent(this, "ue_new_form");
    i_dt_date = QDate::currentDate();
    Timer(1);
    return 0;
}

long w_time_tracking::ue_retrieve(const QString &)
{
    return 0;
}

long w_time_tracking::ue_retrieve_date_time(const QDateTime &a_dt_date_value)
{
    if (!a_dt_date_value.isValid()) {
        // Forgetting the day as well keeps a later uf_read_again from bringing the old rows back.
        m_day = QDateTime();
        dw_1->Reset();
        return 0;
    }
    m_day = QDateTime(a_dt_date_value.date(), QTime(0, 0));
    const long rows = uf_read_again();
    return rows > 0 ? rows : 0;
}

long w_time_tracking::uf_read_again()
{
    if (!m_day.isValid())
        return dw_1->Reset();
    // The two arguments are the start of the day and of the next, such as 5 March 00:00 and 6
    // March 00:00.
    return dw_1->Retrieve({rt::Value(m_day), rt::Value(m_day.addDays(1))});
}

long w_time_tracking::ue_new_form()
{
    a_w_maintenance::ue_new_form();
    // Set after the inherited step, so that what it does to the menu cannot undo these two.
    uf_enable_menu_item(u"Post Form"_s, false);
    uf_enable_menu_item(u"New Form"_s, false);
    // Before the row is added: the insertion reads it.
    g_i_post_all = 0;
    rt::triggerEvent(this, "ue_insert");
    return 0;
}

QString w_time_tracking::uf_clock_text(const QDate &day, const QTime &time)
{
    return rt::formatValue(rt::Value(day), u"mmm-dd-yy"_s) + u' '
           + rt::formatValue(rt::Value(time), u"hh:mm:ss am/pm"_s);
}

long w_time_tracking::timer()
{
    a_w_maintenance::timer();
    // Only the time is read afresh at each tick; the date stays as opening or Browse set it.
    st_time_display->setText(uf_clock_text(i_dt_date, QTime::currentTime()));
    return 0;
}

long w_time_tracking::ue_browse()
{
    const str_pass pass{u"dw_browse_time_tracking"_s, u"dt_date_hdr"_s, {}, {}};
    QPointer<rt::Window> chooser;
    rt::OpenWithParm(chooser, QVariant::fromValue(pass), u"w_browse_time_tracking"_s, this);
    const QString answer = rt::message().StringParm.trimmed();
    // An empty answer, or below one that is not a yyyy-MM-dd date, leaves both the grid and the
    // clock's day as they were.
    if (answer.isEmpty())
        return 0;
    const QDate day = QDate::fromString(answer, u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return 0;
    rt::triggerEvent(this, "ue_retrieve_date_time", QDateTime(day, QTime(0, 0)));
    // The clock follows the chosen day only here, since the retrieval sets m_day alone.
    i_dt_date = day;
    return 0;
}

long w_time_tracking::ue_help()
{
    a_w_maintenance::ue_help();
    rt::ShowHelp(u"manual/help.hlp"_s, rt::HelpCommand::Keyword, u"Other Services"_s);
    return 0;
}

// ---- the sheet's menu ----

void w_time_tracking::uf_enable_menu_item(const QString &a_s_tag, bool a_b_value)
{
    // An empty tag stops here, before the menu is searched.
    if (!a_s_tag.isEmpty())
        window::showMenuItems(*this, a_s_tag, a_b_value);
}
