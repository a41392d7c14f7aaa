/*
 * Implements the frame as a relay: a form command arriving here is triggered by name on the active
 * sheet through forwardToActiveSheet, whose result goes back to the caller. Opening runs the
 * shared sequence, which triggers ue_open to publish company name and colour. Sheets are opened
 * through openSheet, after which the "in frame" variants look the new sheet up again as the active
 * one and move it. Closing has two stages: closequery empties the sheets, then close_ gives the
 * active sheet a last ue_close before the utility object goes.
 */
#include "window/frame/a_w_mdi.h"

#include "core/events.h"
#include "core/message.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/class_registry.h"
#include "ui/pointer.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "window/base/window_base.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// One slot shared by all frames, overwritten by each constructor. Being a QPointer it turns null
// when that frame is destroyed, so applicationFrame() cannot return a dangling pointer.
QPointer<a_w_mdi> &lastFrame()
{
    static QPointer<a_w_mdi> frame;
    return frame;
}

} // namespace

a_w_mdi::a_w_mdi()
{
    Resize(2016, 948);
    setTitle(QString());
    setIcon(u"graph9.ico"_s);
    lastFrame() = this;
}

a_w_mdi::~a_w_mdi() = default;

a_w_mdi *a_w_mdi::applicationFrame()
{
    return lastFrame().data();
}

long a_w_mdi::open()
{
    // The sequence posts ue_retrieve but triggers ue_open, so the retrieve runs after ue_open has
    // returned and can reach a sheet that a descendant's ue_open opened.
    window::runOpenSequence(*this);
    return 0;
}

long a_w_mdi::closequery()
{
    // The runtime closes whatever sheets are left after the frame's close event without asking
    // them, so a sheet that refused (unsaved changes) must keep the frame open too.
    return uf_close_sheets() ? 0 : 1;
}

long a_w_mdi::close_()
{
    // ue_close is forwarded to the active sheet, whose handler may still use gnv_misc, so the
    // reset has to come second. Sheets the runtime closes after this event find gnv_misc null.
    rt::triggerEvent(this, "ue_close");
    gnv_misc.reset();
    return 0;
}

long a_w_mdi::key(long, long)
{
    return 0;
}

long a_w_mdi::forwardToActiveSheet(const char *name)
{
    rt::Window *sheet = GetActiveSheet();
    if (!sheet)
        return -1;
    // The form without arguments is tried first. A sheet whose ue_retrieve takes one value fails
    // this check and is caught by the next one.
    if (rt::hasEvent(sheet, name, 0))
        return rt::triggerEvent(sheet, name);
    // An event that takes a value (ue_retrieve) is triggered without one: a null argument.
    if (rt::hasEvent(sheet, name, 1))
        return rt::triggerEvent(sheet, name, rt::EventArgs{QVariant()});
    return -1;
}

// clang-format off
long a_w_mdi::ue_new_form() { return forwardToActiveSheet("ue_new_form"); }
long a_w_mdi::ue_delete_form() { return forwardToActiveSheet("ue_delete_form"); }
long a_w_mdi::ue_action_1() { return forwardToActiveSheet("ue_action_1"); }
long a_w_mdi::ue_unlock_form() { return forwardToActiveSheet("ue_unlock_form"); }
long a_w_mdi::ue_post_form() { return forwardToActiveSheet("ue_post_form"); }
long a_w_mdi::ue_print() { return forwardToActiveSheet("ue_print"); }
long a_w_mdi::ue_action_2() { return forwardToActiveSheet("ue_action_2"); }
// clang-format on
long a_w_mdi::ue_hide_show_more_fields()
{
    return forwardToActiveSheet("ue_hide_show_more_fields");
}
// clang-format off
long a_w_mdi::ue_insert() { return forwardToActiveSheet("ue_insert"); }
long a_w_mdi::ue_update() { return forwardToActiveSheet("ue_update"); }
long a_w_mdi::ue_delete() { return forwardToActiveSheet("ue_delete"); }
long a_w_mdi::ue_delete_row() { return forwardToActiveSheet("ue_delete_row"); }
long a_w_mdi::ue_close() { return forwardToActiveSheet("ue_close"); }
// clang-format on

long a_w_mdi::ue_browse()
{
    // The lowering of the flag is queued before the forward, so it happens whatever the sheet
    // returns, even -1 for no sheet. The flag is raised before the forward so that it is already
    // up when the sheet's ue_browse starts.
    rt::postEvent(this, "ue_post_browse");
    i_b_is_browsing = true;
    return forwardToActiveSheet("ue_browse");
}

long a_w_mdi::ue_print_preview()
{
    return forwardToActiveSheet("ue_print_preview");
}

long a_w_mdi::ue_retrieve(const QString &)
{
    return forwardToActiveSheet("ue_retrieve");
}

long a_w_mdi::ue_open()
{
    // Without the utility object the name already in gs_company_name is kept and still becomes the
    // title.
    if (gnv_misc)
        gs_company_name = gnv_misc->get_company_name(gs_company_code);
    setTitle(gs_company_name);
    // Published as decimal text, for example "14408667". The opening sequence sets the window
    // colour before it triggers ue_open, so this reads the final colour.
    gs_back_color = QString::number(BackColor());
    return 0;
}

long a_w_mdi::ue_post_browse()
{
    i_b_is_browsing = false;
    return 0;
}

long a_w_mdi::ue_system_close()
{
    return Close();
}

// clang-format off
long a_w_mdi::ue_configure_menu() { return 0; }
long a_w_mdi::ue_open_transaction() { return 0; }
long a_w_mdi::ue_help() { return 0; }
// clang-format on

long a_w_mdi::ue_msgbox()
{
    return window::openMessageWindow(*this);
}

void a_w_mdi::uf_disable_file_menu() {}

void a_w_mdi::openSheet(const QString &className, const QVariant *parm)
{
    // Stored before the attempt, so the name stays recorded even when the class cannot be opened.
    i_s_curr_window_name = className;
    const rt::Pointer previous = rt::SetPointer(rt::Pointer::HourGlass);
    QPointer<rt::Window> sheet;
    if (parm)
        rt::OpenSheetWithParm(sheet, *parm, className, this);
    else
        rt::OpenSheet(sheet, className, this);
    rt::SetPointer(previous);
}

void a_w_mdi::uf_open_window(const QString &a_s_value)
{
    openSheet(a_s_value, nullptr);
}

void a_w_mdi::uf_open_window_in_frame(const QString &a_s_value, rt::StaticText *a_gb)
{
    openSheet(a_s_value, nullptr);
    if (a_gb)
        placeActiveSheetOver(*a_gb, 100, 100);
}

void a_w_mdi::uf_open_window_in_frame_withparm(const QString &a_s_value, rt::StaticText *a_gb,
                                               const str_pass &a_str_pass)
{
    const QVariant parm = QVariant::fromValue(a_str_pass);
    openSheet(a_s_value, &parm);
    if (a_gb)
        placeActiveSheetOver(*a_gb, 0, 0);
}

// With an area at Y 20 and height 400, an offset and cut of 100 put the sheet at Y 120 with height
// 300: its bottom stays at 420, the area's own. The container is hidden meanwhile so that the
// separate moves and size changes are not seen one by one.
void a_w_mdi::placeActiveSheetOver(const rt::StaticText &area, int topOffset, int heightCut)
{
    QPointer<rt::Window> sheet = GetActiveSheet();
    if (!sheet)
        return;
    sheet->container()->hide();
    sheet->Move(area.X(), area.Y() + topOffset);
    sheet->setWidth(area.Width());
    sheet->setHeight(area.Height() - heightCut);
    sheet->container()->show();
    sheet->bringToTop();
    sheet->setFocus();
}

bool a_w_mdi::uf_close_sheets()
{
    // The first sheet is fetched afresh on each pass, because closing one changes the list and may
    // destroy the object. Close() gives 1 for a closed sheet; any other result ends the loop with
    // the rest untouched.
    while (rt::Window *sheet = GetFirstSheet()) {
        if (sheet->Close() != 1)
            return false;
    }
    return true;
}
