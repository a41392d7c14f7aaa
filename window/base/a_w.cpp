/*
 * Supplies the default behaviour of the window events, handing the larger jobs to the free
 * functions of the window namespace. A key press only posts an event by name, so the command runs
 * after the key handler has returned and reaches a descendant's override. The events that just
 * return 0 are there to be overridden.
 */
#include "window/base/a_w.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/base/number_lock.h"
#include "window/base/window_base.h"

using namespace Qt::StringLiterals;

a_w::a_w()
{
    Resize(1989, 1032);
    // runOpenSequence takes this exact text to mean that no title was chosen, and replaces it with
    // the company name.
    setTitle(u"Untitled"_s);
}

long a_w::open()
{
    window::runOpenSequence(*this);
    return 0;
}

long a_w::close_()
{
    // Triggered before the lock is freed, so a descendant's ue_close still runs while its number
    // is held.
    rt::triggerEvent(this, "ue_close");
    window::freeNumberLock(*this);
    return 0;
}

long a_w::key(long keycode, long)
{
    if (keycode == rt::key::Escape)
        rt::postEvent(this, "ue_system_close");
    else if (keycode == rt::key::F1)
        rt::postEvent(this, "ue_browse");
    return 0;
}

long a_w::ue_close()
{
    return 0;
}

long a_w::ue_open()
{
    i_b_is_rmb_enabled = false;
    window::placeBelowFrame(*this);
    return 0;
}

// clang-format off
long a_w::ue_insert() { return 0; }
long a_w::ue_update() { return 0; }
long a_w::ue_delete_row() { return 0; }
long a_w::ue_retrieve(const QString &) { return 0; }
long a_w::ue_configure_menu() { return 0; }
// clang-format on

long a_w::ue_browse()
{
    // Being posted, the lowering runs after this call has returned, so an override that calls this
    // first still sees the flag raised.
    rt::postEvent(this, "ue_post_browse");
    i_b_is_browsing = true;
    return 0;
}

long a_w::ue_new_form()
{
    return 0;
}

long a_w::ue_system_close()
{
    // Close asks closequery first; a refusal gives 0 and the window stays open.
    return Close();
}

// clang-format off
long a_w::ue_print() { return 0; }
long a_w::ue_print_preview() { return 0; }
long a_w::ue_post_form() { return 0; }
// clang-format on

long a_w::ue_post_browse()
{
    i_b_is_browsing = false;
    return 0;
}

long a_w::ue_open_transaction()
{
    return 0;
}

long a_w::ue_msgbox()
{
    return window::openMessageWindow(*this);
}

long a_w::ue_help()
{
    return 0;
}

void a_w::uf_configure_menu()
{
    uf_configure_menu(QString());
}

void a_w::uf_configure_menu(const QString &a_s_value)
{
    uf_configure_menu(a_s_value, true);
}

void a_w::uf_configure_menu(const QString &, bool) {}

long a_w::uf_open_browse(const QString &a_s_dw)
{
    QPointer<rt::Window> browse;
    rt::OpenWithParm(browse, a_s_dw, u"w_browse"_s, this);
    return 1;
}

void a_w::uf_center_from_screen()
{
    window::centreOnScreen(*this);
}

void a_w::uf_enable_access_list()
{
    window::applyMenuAccess(menu());
}
