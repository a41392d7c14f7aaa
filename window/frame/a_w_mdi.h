#pragma once
// The ancestor of the application's frame. It opens, closes and shows messages as every
// window of the a_w family does (window/base/window_base.h), and is the one switch between
// the command surface and the forms: the sheet menus send each form command by name to the
// frame, and the frame triggers the same event, synchronously and without arguments, on its
// active sheet. With no active sheet, or a sheet without that event, a command does nothing
// and reports nothing.
//
// Opening the frame also fetches the company name into gs_company_name and the title, and
// publishes the frame's background colour in gs_back_color; closing it closes the sheets one
// by one (a sheet that refuses keeps itself, the sheets behind it and the frame open, since
// the runtime would close what is left without asking) and then destroys the utility object
// gnv_misc.
#include "ui/mdi_frame.h"

#include <QString>

struct str_pass;

namespace rt {
class StaticText;
}

class a_w_mdi : public rt::MdiFrame
{
    Q_OBJECT

public:
    a_w_mdi();
    ~a_w_mdi() override;

    // The application's frame: the a_w_mdi created last that still exists; null before one
    // exists.
    static a_w_mdi *applicationFrame();

    // The a_w family's instance variables.
    bool i_b_is_browsing = false;
    bool i_b_is_rmb_enabled = false;
    bool i_b_dont_resize = false;
    // The class name passed to the last open-window call.
    QString i_s_curr_window_name;

    // Window events.
    long open() override;
    long closequery() override;
    long close_() override;
    // Keys pressed while the frame itself has the focus do nothing (no Esc, no F1).
    long key(long keycode, long keyflags) override;

    // Forwarded form commands.
    Q_INVOKABLE virtual long ue_new_form();
    Q_INVOKABLE virtual long ue_delete_form();
    Q_INVOKABLE virtual long ue_action_1();
    Q_INVOKABLE virtual long ue_unlock_form();
    Q_INVOKABLE virtual long ue_post_form();
    Q_INVOKABLE virtual long ue_print();
    Q_INVOKABLE virtual long ue_action_2();
    Q_INVOKABLE virtual long ue_hide_show_more_fields();
    Q_INVOKABLE virtual long ue_insert();
    Q_INVOKABLE virtual long ue_update();
    Q_INVOKABLE virtual long ue_delete();
    Q_INVOKABLE virtual long ue_delete_row();
    Q_INVOKABLE virtual long ue_close();
    // Raises the browsing flag (lowered by the posted ue_post_browse), then forwards.
    Q_INVOKABLE virtual long ue_browse();
    Q_INVOKABLE virtual long ue_print_preview();
    // The sheet's ue_retrieve is triggered without the value.
    Q_INVOKABLE virtual long ue_retrieve(const QString &a_s_value = QString());

    // Not forwarded.
    Q_INVOKABLE virtual long ue_open();
    Q_INVOKABLE virtual long ue_post_browse();
    Q_INVOKABLE virtual long ue_system_close();
    Q_INVOKABLE virtual long ue_configure_menu();
    Q_INVOKABLE virtual long ue_open_transaction();
    Q_INVOKABLE virtual long ue_help();
    // Opens w_msg with the utility object's i_str_pass, parented to the frame; returns the
    // button chosen (0 for none).
    Q_INVOKABLE virtual long ue_msgbox();

    // Called by the sheets when they lose the activation; nothing to do.
    Q_INVOKABLE virtual void uf_disable_file_menu();
    // Opens a new sheet of the class (whatever is already open). A class the program does not
    // have is reported by the runtime (rt::OpenSheet); one the user may not open is not.
    Q_INVOKABLE virtual void uf_open_window(const QString &a_s_value);
    // The same, then lays the active sheet over the static text a_gb (100 units below its top,
    // 100 units shorter).
    virtual void uf_open_window_in_frame(const QString &a_s_value, rt::StaticText *a_gb);
    // Opens the sheet with the structure as its parameter, then lays it exactly over a_gb.
    virtual void uf_open_window_in_frame_withparm(const QString &a_s_value, rt::StaticText *a_gb,
                                                  const str_pass &a_str_pass);

    // Closes the sheets one at a time, front first, until none is left (true) or one refuses
    // to close (false: it and the sheets behind it stay open).
    bool uf_close_sheets();

    // Triggers `name` on the active sheet without a value (an event that takes one gets a null
    // argument); -1 when there is no active sheet or it has no such event.
    long forwardToActiveSheet(const char *name);

private:
    void placeActiveSheetOver(const rt::StaticText &area, int topOffset, int heightCut);
    void openSheet(const QString &className, const QVariant *parm);
};
