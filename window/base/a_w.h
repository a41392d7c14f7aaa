#pragma once
// The ancestor of the frame and of every sheet. It fixes the opening sequence (colour, title,
// icon, a posted ue_retrieve, ue_open, then the menu filter by access rights), declares the
// form command events that menus, keys and the frame send by name, closes on Esc, browses on
// F1, and passes every close through ue_close, after which it frees the numbering lock the
// sheet took (window/base/number_lock.h).
//
// Descendants extend an event by calling a_w's member first, or replace it by not calling it.
// A close request that arrives while a close is under way (the sheets close themselves from
// ue_close, which the close event triggers again) does nothing.
#include "ui/window.h"

#include <QString>

class a_w : public rt::Window
{
    Q_OBJECT

public:
    a_w();

    // True from ue_browse until the ue_post_browse it posts has run.
    bool i_b_is_browsing = false;
    // Cleared by ue_open; nothing acts on it.
    bool i_b_is_rmb_enabled = false;
    // While true the header/detail sheets do not fit their controls to a new size.
    bool i_b_dont_resize = false;

    // Window events.
    long open() override;
    long close_() override;
    long key(long keycode, long keyflags) override;

    // Form command events, in the order the menus and the frame know them. Those without a
    // behaviour here do nothing until a descendant gives them one.
    Q_INVOKABLE virtual long ue_close();
    Q_INVOKABLE virtual long ue_open();
    Q_INVOKABLE virtual long ue_insert();
    Q_INVOKABLE virtual long ue_update();
    Q_INVOKABLE virtual long ue_delete_row();
    // Posted once by open without a value: a null a_s_value means "no value given".
    Q_INVOKABLE virtual long ue_retrieve(const QString &a_s_value = QString());
    Q_INVOKABLE virtual long ue_configure_menu();
    Q_INVOKABLE virtual long ue_browse();
    Q_INVOKABLE virtual long ue_new_form();
    Q_INVOKABLE virtual long ue_system_close();
    Q_INVOKABLE virtual long ue_print();
    Q_INVOKABLE virtual long ue_print_preview();
    Q_INVOKABLE virtual long ue_post_form();
    Q_INVOKABLE virtual long ue_post_browse();
    Q_INVOKABLE virtual long ue_open_transaction();
    // Opens w_msg with the utility object's i_str_pass, parented to this window; returns the
    // button chosen (the reply's string parameter as a number, 0 for none).
    Q_INVOKABLE virtual long ue_msgbox();
    Q_INVOKABLE virtual long ue_help();

    // Menu configuration hooks: the two shorter forms call the full one, which does nothing
    // here.
    virtual void uf_configure_menu();
    virtual void uf_configure_menu(const QString &a_s_value);
    virtual void uf_configure_menu(const QString &a_s_value, bool a_s_enabled);
    // Opens the lookup window with the definition name as its string parameter; 1 whatever
    // the opening did.
    virtual long uf_open_browse(const QString &a_s_dw);
    // Places the window in the middle of its screen (window::centredPosition).
    void uf_center_from_screen();
    // The menu filter by access rights, applied to this window's menu (see
    // window/access/menu_access_filter.h). Called by open.
    void uf_enable_access_list();
};
