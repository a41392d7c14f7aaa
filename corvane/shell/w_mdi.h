#pragma once
// The application's frame: opens maximised with the main menu a_main_menu and the "Form
// Explorer" sheet, closes the sign-in window once it is up, takes the display mode from
// settings.ini, opens every form as a new sheet by class name (minimising the Form Explorer
// behind it) and asks "SYS0100001" before the user leaves. Leaving closes the sheets front to
// back; a sheet that refuses (unsaved changes kept) keeps the frame and the sheets behind it
// open. The form commands of the sheet menus reach the active sheet through a_w_mdi.
#include "window/frame/a_w_mdi.h"

class w_mdi : public a_w_mdi
{
    Q_OBJECT

public:
    w_mdi();

    // The title by which the frame finds its Form Explorer sheets.
    static QString formExplorerTitle() { return QStringLiteral("Form Explorer"); }

    long create() override;
    long ue_open() override;
    long closequery() override;

    // A new sheet of the class every time, then the Form Explorer behind it is minimised.
    void uf_open_window(const QString &a_s_value) override;
    // The same without minimising anything and without recording the name.
    void uf_open_window_no_minimize(const QString &a_s_value);

    // Minimises (restores) every sheet titled "Form Explorer" behind the front sheet.
    Q_INVOKABLE long ue_minimize_form_explorer();
    Q_INVOKABLE long ue_restore_form_explorer();
    // Brings the sign-in window forward for half a second and closes it.
    Q_INVOKABLE long ue_close_login();
    // Triggers the event on every sheet with exactly that title, front to back.
    Q_INVOKABLE long ue_triggerevent_to_window(const QString &a_s_window_title, const QString &a_s_event_name);

private:
    void setFormExplorerState(rt::WindowState state);
};
