/*
 * Builds the window for the display mode, the Admin password and the backup, restore and reset of
 * the database, around the company row that its base class w_company keeps in dw_1. Button scripts
 * set up in the constructor lead to small methods, and the work on the database goes to a
 * DatabaseMaintenance made anew for each action. Saving or resetting passes the company name on to
 * gs_company_name and the frame's title. Actions on the database need gnv_misc and do nothing
 * without it.
 */
#include "corvane/shell/w_configure.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/units.h"
#include "corvane/shell/database_maintenance.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/shell_windows.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/data_window.h"
#include "ui/mdi_frame.h"
#include "ui/menu.h"
#include "ui/text_controls.h"
#include "utility/uo_easy_bar.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_configure)

namespace {

const long long kGrey = rt::rgbLong(219, 219, 219);

// The parent passed in takes ownership, so the constructor keeps the returned pointer without
// deleting it. The same holds for the two helpers below.
rt::StaticText *label(const QString &name, const QString &text, QWidget *parent, int x, int y, int width, int height)
{
    auto *st = new rt::StaticText(name, parent);
    st->setText(text);
    st->place(x, y, width, height);
    st->setFontFace(u"Arial"_s, 8);
    st->setBackColor(kGrey);
    return st;
}

rt::CommandButton *button(const QString &name, const QString &text, QWidget *parent, int x, int y)
{
    auto *cb = new rt::CommandButton(name, parent);
    cb->setText(text);
    cb->place(x, y, 370, 100);
    cb->setFontFace(u"Arial"_s, 8);
    return cb;
}

// The height on the form is fixed, so radio buttons made here share one row and differ only in x:
// the first spans 823 to 1166, and the second starts at 1202.
rt::RadioButton *radio(const QString &name, const QString &text, QWidget *parent, int x)
{
    auto *rb = new rt::RadioButton(name, parent);
    rb->setText(text);
    rb->place(x, 628, 343, 72);
    rb->setFontFace(u"Arial"_s, 8);
    rb->setBackColor(kGrey);
    return rb;
}

} // namespace

// dw_1 is not created here but comes from w_company, which must have made it before the body
// places it.
w_configure::w_configure()
    : st_1(label(u"st_1"_s, u"Show only the basic fields?"_s, this, 155, 632, 622, 64)),
      rb_1(radio(u"rb_1"_s, u"Yes"_s, this, 823)),
      rb_2(radio(u"rb_2"_s, u"No"_s, this, 1202)),
      cb_1(button(u"cb_1"_s, u"Delete Now"_s, this, 1198, 984)),
      st_2(label(u"st_2"_s, u"Delete all records and start a new clean one."_s, this, 155, 1000, 1001, 68)),
      st_0(label(u"st_0"_s, u" I Want To.."_s, this, 128, 384, 1787, 64)),
      st_3(label(u"st_3"_s, u"Create a backup copy of the DB"_s, this, 155, 752, 814, 68)),
      cb_2(button(u"cb_2"_s, u"Backup"_s, this, 1198, 736)),
      st_4(label(u"st_4"_s, u"Restore the last backup"_s, this, 155, 876, 571, 68)),
      cb_3(button(u"cb_3"_s, u"Restore"_s, this, 1198, 860)),
      dw_2(new rt::DataWindow(u"dw_2"_s, this)),
      uo_1(new uo_easy_bar(u"uo_1"_s, this)),
      cb_change_password(button(u"cb_change_password"_s, u"Change it"_s, this, 1198, 496)),
      st_change_password(label(u"st_change_password"_s, u"Change the Admin Password"_s, this, 146, 512, 654, 64))
{
    setTitle(u"Configure"_s);
    Resize(2043, 1408);

    dw_1->setDataObject(u"dw_configure"_s);
    dw_1->place(64, 220, 1883, 268);

    st_0->setFontFace(u"Arial"_s, 8, true);
    st_0->setTextColor(rt::ColorWhite);
    st_0->setBackColor(rt::rgbLong(49, 106, 197));
    // The heading lies at 384 to 448, inside the area of dw_1, which spans 220 to 488; without
    // raising it the row could cover it.
    st_0->raise();

    rb_1->setChecked(true);

    dw_2->setDataObject(u"dw_configure_sql"_s);
    dw_2->place(18, 1020, 1952, 232);
    // Holds the log lines of a reset. Its area starts at 1020 and would overlap the Delete Now
    // button, which reaches down to 1084.
    dw_2->hide();

    uo_1->place(37, 16, 1938, 120);

    rt::setScript(rb_1, "clicked", [this](const rt::EventArgs &) {
        setDisplayMode(true);
        return 0L;
    });
    rt::setScript(rb_2, "clicked", [this](const rt::EventArgs &) {
        setDisplayMode(false);
        return 0L;
    });
    rt::setScript(cb_change_password, "clicked", [this](const rt::EventArgs &) {
        openPasswordChange();
        return 0L;
    });
    rt::setScript(cb_2, "clicked", [this](const rt::EventArgs &) {
        backup();
        return 0L;
    });
    rt::setScript(cb_3, "clicked", [this](const rt::EventArgs &) {
        requestRestore();
        return 0L;
    });
    // Goes through the event rather than a direct call, so a reset triggered by other means runs
    // the same code.
    rt::setScript(cb_1, "clicked", [this](const rt::EventArgs &) { return rt::triggerEvent(this, "ue_reset_db"); });
}

long w_configure::create()
{
    w_company::create();
    setMenu(rt::Menu::create(u"a_main_menu_save_only"_s, this));
    return 0;
}

// Brings the controls in line with the stored setting. Anything but exactly "yes" selects No, and
// gs_user_level is left as it is.
long w_configure::ue_open()
{
    w_company::ue_open();
    const bool basic = corvane::settings::showBasic() == u"yes";
    rb_1->setChecked(basic);
    rb_2->setChecked(!basic);
    // Only offered to those who may; the actions refuse anyone else themselves.
    const bool mayEmptyOrReplace = corvane::DatabaseMaintenance::mayEmptyOrReplace(gs_user_name);
    cb_1->setEnabled(mayEmptyOrReplace);
    cb_3->setEnabled(mayEmptyOrReplace);
    return 0;
}

long w_configure::ue_update()
{
    // The name becomes the system's only once it is stored for good.
    if (dw_1->uf_update() != 1) {
        // Another administrator saved first: their row is shown, as it is now stored.
        if (dw_1->store().updateConflicted())
            dw_1->Retrieve();
        // Still a failure after the conflicting row has been read again: the user's edits are gone
        // and nothing was stored. After other failures the typed values stay in place.
        return -1;
    }
    showCompanyName();
    return 1;
}

// Takes the name from the current row of dw_1, with null becoming an empty text. Without a frame
// only the global is set.
void w_configure::showCompanyName()
{
    const rt::Value name = dw_1->GetItemString(dw_1->GetRow(), "s_company_name");
    gs_company_name = name.isNull() ? QString() : name.toString();
    if (rt::Window *frame = mdiFrame())
        frame->setTitle(gs_company_name);
}

long w_configure::ue_reset_db()
{
    // maintenance() dereferences gnv_misc, so this has to come first.
    if (!gnv_misc)
        return -1;
    QStringList log;
    const bool reset = maintenance().resetDatabase(&log);
    // The lines are shown before the outcome is examined, so a failed reset also leaves its log.
    for (const QString &line : std::as_const(log)) {
        const int row = dw_2->InsertRow(0);
        dw_2->ScrollToRow(row);
        dw_2->SetItem(row, "s_sql", line);
    }
    if (!reset)
        return -1;
    showCompanyName();
    return 1;
}

long w_configure::dw_1_rbuttondown(long xpos, long ypos, long row, const QString &dwo)
{
    w_company::dw_1_rbuttondown(xpos, ypos, row, dwo);
    // Commands the frame forwards go to the active sheet, which must be this one.
    bringToTop();
    setFocus();
    rt::MenuItem *file = menu() ? menu()->item(2) : nullptr;
    if (!file)
        return 0;
    // The pop-up's position is relative to this sheet; its offset keeps it clear of the
    // pointer as the menu's own placement expects.
    const int x = dw_1->X() + rt::units::toUnitsX(int(xpos));
    const int y = dw_1->Y() + rt::units::toUnitsY(int(ypos));
    // With dw_1 at 64, 220 and the pointer at 100, 50 in it, after conversion to units, the menu
    // opens at 174, 470.
    file->popMenu(x + 10, y + 200);
    return 0;
}

// Returns 0 to allow a move and 1 to block it: from 0 to row 1 is allowed, from 1 to 2 is not. The
// base class's own result is not used.
long w_configure::dw_1_rowfocuschanging(long currentrow, long newrow)
{
    w_company::dw_1_rowfocuschanging(currentrow, newrow);
    // Once the company row is current, nothing moves dw_1 off it.
    return currentrow == 0 ? 0 : 1;
}

// Stores the choice and changes the running program together, so it takes effect without saving
// the window.
void w_configure::setDisplayMode(bool basic)
{
    corvane::settings::setShowBasic(basic ? u"yes"_s : u"no"_s);
    gs_user_level = basic ? u"basic"_s : u"adv"_s;
}

void w_configure::backup()
{
    if (gnv_misc)
        maintenance().backup();
}

void w_configure::requestRestore()
{
    // The order of the two tests matters, as maintenance() may only be called once gnv_misc is
    // known to exist. If the request is not made, the program stays open.
    if (!gnv_misc || !maintenance().requestRestore())
        return;
    // The frame asks its own exit question and may stay open.
    if (rt::Window *frame = mdiFrame())
        frame->Close();
}

// Requires gnv_misc. The user name is read at each call, so the object acts for whoever is signed
// in at that moment.
corvane::DatabaseMaintenance w_configure::maintenance() const
{
    return corvane::DatabaseMaintenance(sqlca, *gnv_misc, gs_user_name);
}

void w_configure::openPasswordChange()
{
    if (rt::Window *frame = mdiFrame())
        rt::triggerEvent(frame, "uf_open_window", u"w_change_password"_s);
}

// Prefers the frame this sheet belongs to and falls back to the shell's. The result can be null,
// so callers check it before use.
rt::Window *w_configure::mdiFrame() const
{
    if (rt::MdiFrame *own = frame())
        return own;
    return corvane::frameWindow().data();
}
