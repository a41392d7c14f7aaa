#include "corvane/shell/w_mdi.h"

#include "core/events.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/shell_windows.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/window_open.h"

#include <QPointer>
#include <QStatusBar>
#include <QThread>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_mdi)

namespace {

constexpr unsigned long kSignInPauseMs = 500;

} // namespace

w_mdi::w_mdi()
{
    setIcon(u"graph9.ico"_s);
    statusBar()->hide();
    setState(rt::WindowState::Maximized);
}

long w_mdi::create()
{
    a_w_mdi::create();
    setMenu(rt::Menu::create(u"a_main_menu"_s, this));
    return 0;
}

long w_mdi::ue_open()
{
    a_w_mdi::ue_open();
    uf_open_window(u"w_form_explorer"_s);
    rt::postEvent(this, "ue_close_login");
    gs_user_level = corvane::settings::showBasic() == u"yes" ? u"basic"_s : u"adv"_s;
    return 0;
}

long w_mdi::closequery()
{
    if (gnv_misc && gnv_misc->msgbox(u"SYS0100001"_s, 2) != 1)
        return 1;
    // The runtime would close the sheets left behind a refusing one without asking them, so
    // the frame stays open with them.
    return uf_close_sheets() ? 0 : 1;
}

void w_mdi::uf_open_window(const QString &a_s_value)
{
    a_w_mdi::uf_open_window(a_s_value);
    rt::postEvent(this, "ue_minimize_form_explorer");
}

void w_mdi::uf_open_window_no_minimize(const QString &a_s_value)
{
    const rt::Pointer previous = rt::SetPointer(rt::Pointer::HourGlass);
    rt::OpenSheet(a_s_value, this);
    rt::SetPointer(previous);
}

void w_mdi::setFormExplorerState(rt::WindowState state)
{
    // The front sheet is never touched: a Form Explorer just opened stays as it is.
    const QList<rt::Window *> all = sheets();
    QList<QPointer<rt::Window>> behind;
    for (qsizetype i = 1; i < all.size(); ++i)
        behind << all.at(i);
    QPointer<rt::Window> active = GetActiveSheet();
    bool changed = false;
    for (const QPointer<rt::Window> &sheet : behind) {
        if (rt::IsValid(sheet) && sheet->Title() == formExplorerTitle() && sheet->state() != state) {
            sheet->setState(state);
            changed = true;
        }
    }
    // The MDI area activates a sheet whose state changes; the one in front stays active.
    if (changed && rt::IsValid(active))
        active->bringToTop();
}

long w_mdi::ue_minimize_form_explorer()
{
    setFormExplorerState(rt::WindowState::Minimized);
    return 0;
}

long w_mdi::ue_restore_form_explorer()
{
    setFormExplorerState(rt::WindowState::Normal);
    return 0;
}

long w_mdi::ue_close_login()
{
    QPointer<rt::Window> login = corvane::signInWindow();
    if (!rt::IsValid(login))
        return 0;
    login->bringToTop();
    login->repaint();
    // Nothing else runs meanwhile, the sign-in window's timer included.
    QThread::msleep(kSignInPauseMs);
    login->Close();
    return 0;
}

long w_mdi::ue_triggerevent_to_window(const QString &a_s_window_title, const QString &a_s_event_name)
{
    QList<QPointer<rt::Window>> matching;
    for (rt::Window *sheet : sheets()) {
        if (sheet->Title() == a_s_window_title)
            matching << sheet;
    }
    for (const QPointer<rt::Window> &sheet : matching) {
        if (rt::IsValid(sheet))
            rt::triggerOptionalEvent(sheet.data(), a_s_event_name); // a sheet may lack it
    }
    return 0;
}
