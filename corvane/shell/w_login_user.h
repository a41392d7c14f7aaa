#pragma once
// The sign-in window, the first window of the program: a frameless pop-up that centres itself,
// carries out a restore asked for in the previous run, connects sqlca from app.ini, offers the
// sign-in form ("Admin", and the default password while the administrator still has it) and
// signs the user in through corvane::SignIn. A successful sign-in starts the timer: the first
// tick swaps the form for "Thank you. please wait....", the next five fill the progress bar,
// and every later tick asks for the frame w_mdi, which closes this window once it is up.
#include "core/events.h"
#include "corvane/shell/sign_in.h"
#include "gridex/control/uo_dw.h"
#include "ui/window.h"

#include <QPointer>
#include <memory>

class QThread;

namespace rt {
class Picture;
class ProgressBar;
class RoundRectangle;
class StaticText;
} // namespace rt
class uo_picture_button;

// The sign-in form's field grid: Enter in the password field signs in (after uo_dw's own key
// handling has queued the move to the next field), and leaving the last field never asks for
// a new row.
class uo_dw_login_user : public uo_dw
{
    Q_OBJECT

public:
    using uo_dw::uo_dw;

    long ue_key_down(long key, long keyflags) override;
    void ue_check_new_row() override;
};

class w_login_user : public rt::Window
{
    Q_OBJECT

public:
    w_login_user();

    long open() override;
    long timer() override;

    Q_INVOKABLE long ue_open();
    // The sign-in check of the typed user name and password; starts the timer on success.
    Q_INVOKABLE long ue_login();
    void uf_center_from_screen();

    // Progress counter of the timer: 0 until the first tick.
    int i_i_ctr = 0;
    QString i_s_server_name;
    QString i_s_last_user_name;

    rt::StaticText *st_1;
    rt::RoundRectangle *rr_2;
    rt::RoundRectangle *rr_3;
    uo_picture_button *p_3;
    uo_picture_button *p_1;
    rt::StaticText *st_please_wait;
    rt::ProgressBar *hpb_1;
    rt::Picture *p_4;
    uo_dw_login_user *dw_1;
    rt::RoundRectangle *rr_1;

    // Whether the password offered may still come in: the database is opened, and the ADMIN
    // account's password hash checked, once the window has been drawn on the screen. Until it
    // is in place the keys typed wait for it, and signing in waits for it too.
    bool passwordCheckRunning() const;
    // The window has not been drawn yet: sqlca is still to be connected.
    bool passwordCheckWaiting() const { return m_connectWaiting; }
    // A key or an edit in the form: a password offered later would land amid the user's work.
    void userActed() { m_userActed = true; }

protected:
    bool event(QEvent *event) override;

private:
    // Connects sqlca, once: when the window has been drawn, or sooner when signing in needs it.
    void connectDatabase();
    void offerPassword(const corvane::SignIn::PasswordOffer &offer);
    // The checked offer, once: from the worker's end, or from a sign-in that waited for it.
    void takeCheckedOffer();
    void fillPassword(const QString &password);
    long dw_1_clicked(const QString &dwo);
    long dw_1_rowfocuschanging(long currentrow);

    bool m_userActed = false;
    bool m_connectWaiting = false; // for the window to be drawn
    QPointer<QThread> m_passwordCheck;
    // What the worker checked, until it is taken.
    std::shared_ptr<QString> m_checkedOffer;
    // Held from the opening until the password offered is in place (or none comes).
    std::unique_ptr<rt::AwaitedWork> m_passwordComing;
};
