#include "corvane/shell/w_login_user.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/key_codes.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/shell_windows.h"
#include "corvane/shell/sign_in.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/pointer.h"
#include "ui/prompter.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/uo_picture_button.h"
#include "window/base/window_base.h"

#include <QEvent>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_login_user)

namespace {

const long long kNavy = rt::rgbLong(0, 0, 128);
constexpr int kCornerWidth = 46;
constexpr int kCornerHeight = 40;

rt::RoundRectangle *panel(const QString &name, QWidget *parent, long long fill)
{
    auto *shape = new rt::RoundRectangle(name, parent);
    shape->setFillColor(fill);
    shape->setLineColor(kNavy);
    shape->setLineThickness(1);
    shape->setCorner(kCornerWidth, kCornerHeight);
    return shape;
}

QString itemText(const uo_dw &dw, int row, const char *column)
{
    const rt::Value value = dw.GetItemString(row, column);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

long uo_dw_login_user::ue_key_down(long key, long keyflags)
{
    // uo_dw queues the move to the next field, so it happens after the check has ended; its
    // answer still decides whether the runtime handles the key too (typing, Enter's row move).
    const long handled = uo_dw::ue_key_down(key, keyflags);
    if (auto *window = qobject_cast<w_login_user *>(parentWindow()))
        window->userActed();
    // With Shift or Ctrl held, Enter signs in all the same.
    if (key == rt::key::Enter && GetColumnName() == u"s_password")
        rt::triggerEvent(parentWindow(), "ue_login");
    return handled;
}

void uo_dw_login_user::ue_check_new_row() {}

w_login_user::w_login_user()
    : st_1(new rt::StaticText(u"st_1"_s, this)),
      rr_2(panel(u"rr_2"_s, this, rt::rgbLong(49, 106, 197))),
      rr_3(panel(u"rr_3"_s, this, rt::rgbLong(255, 148, 60))),
      p_3(new uo_picture_button(u"p_3"_s, this)),
      p_1(new uo_picture_button(u"p_1"_s, this)),
      st_please_wait(new rt::StaticText(u"st_please_wait"_s, this)),
      hpb_1(new rt::ProgressBar(u"hpb_1"_s, this)),
      p_4(new rt::Picture(u"p_4"_s, this)),
      dw_1(new uo_dw_login_user(u"dw_1"_s, this)),
      rr_1(panel(u"rr_1"_s, this, rt::rgbLong(196, 218, 250)))
{
    setKind(rt::WindowKind::Popup);
    setWindowFlag(Qt::FramelessWindowHint);
    // No title bar shows it, but window lists and tools name the window by it.
    setTitle(u"Ludmox - Sign In"_s);
    Resize(2034, 612);
    setBackColor(rt::ColorWhite);
    setIcon(u"graph9.ico"_s);

    st_1->place(421, 516, 1088, 56);
    st_1->setText(u"Ludmox  -  accounting and inventory"_s);
    st_1->setFontFace(u"Small Fonts"_s, 7);
    st_1->setTextColor(rt::rgbLong(128, 128, 128));
    st_1->setBackColor(rt::rgbLong(192, 216, 255));
    st_1->setAlignment(Qt::AlignCenter);

    rr_2->place(0, 0, 2034, 604);
    rr_3->place(1509, 12, 507, 568);

    p_3->place(1582, 36, 407, 180);
    p_3->setPictureName(u"pics\\login.gif"_s);
    p_1->place(1582, 236, 407, 180);
    p_1->setPictureName(u"pics\\cancel.gif"_s);

    st_please_wait->place(411, 244, 681, 68);
    st_please_wait->setText(u"Thank you. please wait...."_s);
    st_please_wait->setFontFace(u"Arial"_s, 8, true);
    st_please_wait->setTextColor(kNavy);
    st_please_wait->setBackColor(rt::rgbLong(196, 218, 250));
    st_please_wait->setAlignment(Qt::AlignCenter);
    st_please_wait->hide();

    hpb_1->place(430, 404, 1001, 76);
    hpb_1->setTextVisible(false);

    p_4->place(73, 40, 910, 76);
    p_4->setOriginalSize(true);
    p_4->setPictureName(u"pics\\pleaselogin.gif"_s);
    p_4->setFrameShape(QFrame::Box);

    dw_1->place(78, 132, 1390, 276);
    dw_1->setDataObject(u"dw_login_user"_s);

    rr_1->place(18, 12, 1527, 568);

    // The panels are drawn behind everything else, the blue one at the very back.
    rr_1->lower();
    rr_3->lower();
    rr_2->lower();

    rt::setScript(p_3, "ue_clicked", [this](const rt::EventArgs &) -> long {
        p_3->uo_picture_button::ue_clicked();
        p_3->setBorder(true);
        rt::triggerEvent(this, "ue_login");
        return 0;
    });
    rt::setScript(p_1, "ue_clicked", [this](const rt::EventArgs &) -> long {
        p_1->uo_picture_button::ue_clicked();
        Close();
        return 0;
    });
    rt::setScript(dw_1, "clicked",
                  [this](const rt::EventArgs &args) { return dw_1_clicked(args.value(3).toString()); });
    rt::setScript(dw_1, "editchanged", [this](const rt::EventArgs &args) -> long {
        userActed();
        return dw_1->uo_dw::editchanged(args.value(0).toLongLong(), args.value(1).toString(), args.value(2).toString());
    });
    rt::setScript(dw_1, "rowfocuschanging",
                  [this](const rt::EventArgs &args) { return dw_1_rowfocuschanging(args.value(0).toLongLong()); });
}

long w_login_user::open()
{
    rt::triggerEvent(this, "ue_open");
    return 0;
}

void w_login_user::uf_center_from_screen()
{
    window::centreOnScreen(*this);
}

long w_login_user::ue_open()
{
    uf_center_from_screen();
    if (!gnv_misc)
        return 0;
    corvane::SignIn signIn(sqlca, *gnv_misc);
    // Reading the two values writes them back, so missing keys appear with their defaults.
    i_s_server_name = signIn.rememberIniValues();
    i_s_last_user_name = corvane::settings::lastUserName();

    const int row = dw_1->InsertRow(0);
    dw_1->SetItem(row, "s_company_code", corvane::SignIn::defaultCompanyCode());
    dw_1->SetItem(row, "s_user_name", corvane::SignIn::adminUserName());
    dw_1->SetItem(row, "s_server_name", i_s_server_name);
    dw_1->SetFocus();
    dw_1->SetColumn(u"s_password"_s);

    // A restore is made and told over this window, shown for it with the caret in the
    // password: the password typed while the restore runs is kept for that field, and goes
    // into it once the message is answered. A message that closes while no window of the
    // program is on the screen would leave the keyboard nowhere until the next one comes up.
    if (corvane::settings::restoreRequested())
        show();
    signIn.restoreIfRequested();

    // Opening the database (on a server, a round trip or more) and reading the password to
    // offer wait until the window has been drawn, so as not to slow its coming up. A window
    // the system never draws connects all the same. The keys typed meanwhile wait for the
    // password: Return would sign in without it, and a password typed over it must replace it.
    m_passwordComing = std::make_unique<rt::AwaitedWork>();
    m_connectWaiting = true;
    constexpr int latestConnectMs = 500;
    QTimer::singleShot(latestConnectMs, this, &w_login_user::connectDatabase);
    return 0;
}

void w_login_user::connectDatabase()
{
    if (!std::exchange(m_connectWaiting, false) || !gnv_misc)
        return;
    corvane::SignIn signIn(sqlca, *gnv_misc);
    // The reason names the server and the database (never the password), and what to do
    // follows it; signing in would only meet "There was a database error".
    if (!signIn.connect()) {
        fillPassword({});
        rt::MessageBox(u"Ludmox"_s,
                       QString::fromUtf16(corvane::sign_in_text::connectFailed)
                           .arg(corvane::settings::refusedConnectionText(sqlca.SQLErrText())),
                       rt::MessageIcon::StopSign);
        return;
    }
    offerPassword(signIn.passwordOffer());
}

bool w_login_user::event(QEvent *event)
{
    const bool handled = rt::Window::event(event);
    if (event->type() == QEvent::Paint && m_connectWaiting)
        QTimer::singleShot(0, this, &w_login_user::connectDatabase);
    return handled;
}

// The hash check takes a good part of a second of a processor and much memory: it runs on a
// worker, and the password comes in once it is done, unless the user has begun to type or
// move about the form by then.
void w_login_user::offerPassword(const corvane::SignIn::PasswordOffer &offer)
{
    if (!offer.checked) {
        fillPassword(offer.password);
        return;
    }
    auto result = std::make_shared<QString>();
    QThread *check = QThread::create([offer, result] { *result = corvane::SignIn::offered(offer); });
    connect(check, &QThread::finished, this, &w_login_user::takeCheckedOffer);
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    m_passwordCheck = check;
    m_checkedOffer = result;
    check->start();
}

void w_login_user::takeCheckedOffer()
{
    if (m_passwordCheck)
        m_passwordCheck->wait();
    if (const std::shared_ptr<QString> offered = std::exchange(m_checkedOffer, nullptr))
        fillPassword(*offered);
}

void w_login_user::fillPassword(const QString &password)
{
    if (!password.isEmpty() && !m_userActed)
        dw_1->SetItem(dw_1->GetRow(), "s_password", password);
    // In place: the keys typed meanwhile go on, typed over it.
    m_passwordComing.reset();
}

bool w_login_user::passwordCheckRunning() const
{
    return m_passwordComing != nullptr;
}

long w_login_user::ue_login()
{
    const rt::Pointer previous = rt::SetPointer(rt::Pointer::HourGlass);
    connectDatabase();  // a window not drawn yet has not connected; a failure was told then
    takeCheckedOffer(); // the button clicked before the password offered is in place
    dw_1->AcceptText();
    const int row = dw_1->GetRow();
    const QString userName = itemText(*dw_1, row, "s_user_name");
    const QString password = itemText(*dw_1, row, "s_password");
    const QString companyCode = itemText(*dw_1, row, "s_company_code");

    corvane::SignInResult result;
    if (gnv_misc)
        result = corvane::SignIn(sqlca, *gnv_misc).login(userName, password, companyCode);
    switch (result.focus) {
    case corvane::SignInFocus::UserName:
        dw_1->SetFocus();
        dw_1->SetColumn(u"s_user_name"_s);
        break;
    case corvane::SignInFocus::Password:
        dw_1->SetFocus();
        dw_1->SetColumn(u"s_password"_s);
        break;
    case corvane::SignInFocus::CurrentColumn: dw_1->SetFocus(); break;
    case corvane::SignInFocus::Unchanged: break;
    }
    if (result.signedIn)
        Timer(0.001);
    rt::SetPointer(previous);
    return 0;
}

long w_login_user::timer()
{
    if (i_i_ctr == 0) {
        i_i_ctr = 1;
        dw_1->hide();
        st_please_wait->show();
        return 0;
    }
    if (i_i_ctr > 0 && i_i_ctr < hpb_1->maximum()) {
        i_i_ctr += 20;
        hpb_1->setPosition(i_i_ctr);
        return 0;
    }
    // Asked at every tick until the frame closes this window; an open frame is only raised.
    rt::Open(corvane::frameWindow(), u"w_mdi"_s);
    return 0;
}

long w_login_user::dw_1_clicked(const QString &dwo)
{
    if (dwo != u"p_search_s_default_servername")
        return 0;
    i_s_server_name = corvane::settings::defaultServerName();
    dw_1->SetItem(dw_1->GetRow(), "s_server_name", i_s_server_name);
    return 0;
}

long w_login_user::dw_1_rowfocuschanging(long currentrow)
{
    // The only move allowed is onto the row inserted when the window opens.
    return currentrow == 0 ? 0 : 1;
}
