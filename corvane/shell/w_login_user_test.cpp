#include "corvane/shell/w_login_user.h"

#include "core/ini_file.h"
#include "corvane/shell/database_backup.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/shell_windows.h"
#include "corvane/shell/testing/shell_window_test_fixture.h"
#include "corvane/shell/w_mdi.h"
#include "testing/data_window_driver.h"
#include "testing/test_server.h"
#include "testing/window_snapshot.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/uo_picture_button.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

class SignInWindowTest : public corvane::testing::ShellWindowTest
{
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"servername"_s, mainServer()), 1);
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"defaultservername"_s, u"backup-office"_s), 1);
    }

    // The server the sign-in shows: on the test server the one it connects to.
    static QString mainServer() { return rt::testing::onServer() ? rt::testing::testServer() : u"main-office"_s; }

    void addUser(const QString &name, const QString &password)
    {
        run(u"INSERT INTO user_master (s_company_code, s_user_name, s_password, c_activated) "
            u"VALUES ('LUDMOX', ?, ?, 'Y')"_s,
            {name, gnv_misc->encrypt(password)});
    }

    w_login_user *openSignIn()
    {
        EXPECT_EQ(rt::Open(corvane::signInWindow(), u"w_login_user"_s), 1);
        auto *login = qobject_cast<w_login_user *>(corvane::signInWindow().data());
        EXPECT_NE(login, nullptr);
        return login;
    }

    // The window connects once it has been drawn (or soon without), then offers a password.
    static void waitForTheDatabase(w_login_user &login)
    {
        ASSERT_TRUE(QTest::qWaitFor([&login] { return !login.passwordCheckRunning(); }, 60000));
        rt::Yield();
    }

    static QString item(const w_login_user &w, const char *column)
    {
        const rt::Value v = w.dw_1->GetItemString(1, column);
        return v.isNull() ? QString() : v.toString();
    }

    static void type(w_login_user &w, const QString &column, const QString &text)
    {
        ASSERT_EQ(w.dw_1->SetColumn(column), 1);
        rt::testing::typeText(*w.dw_1, text);
    }
};

TEST_F(SignInWindowTest, FirstRunOffersAdminWithTheDefaultPasswordAndConnectsSqlca)
{
    copyShippedPictures();
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->dw_1->RowCount(), 1);
    EXPECT_EQ(item(*login, "s_user_name"), u"Admin"_s);
    EXPECT_EQ(item(*login, "s_company_code"), u"LUDMOX"_s);
    EXPECT_EQ(item(*login, "s_server_name"), mainServer());
    // The database is opened once the window is on the screen, not before it comes up.
    EXPECT_TRUE(login->passwordCheckWaiting());
    EXPECT_FALSE(sqlca.isConnected());
    EXPECT_EQ(item(*login, "s_password"), QString());
    waitForTheDatabase(*login);
    EXPECT_EQ(item(*login, "s_password"), u"quilmo"_s);
    EXPECT_EQ(login->dw_1->GetColumnName(), u"s_password"_s);
    EXPECT_TRUE(sqlca.isConnected());
    EXPECT_FALSE(sqlca.AutoCommit());
    EXPECT_FALSE(login->isSheet());
    EXPECT_EQ(login->Title(), u"Ludmox - Sign In"_s) << "window lists and tools name it by it";
    EXPECT_FALSE(login->st_please_wait->isVisibleTo(login));
    EXPECT_EQ(login->hpb_1->Position(), 0);
    EXPECT_EQ(shownTexts(), QStringList());
    // The keys read are written back, so a missing one appears with its default (one blank,
    // which reads as none).
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"lastusername"_s, u"<none>"_s), QString());

    login->show();
    ASSERT_NE(login->windowHandle(), nullptr);
    EXPECT_EQ(login->windowHandle()->title(), u"Ludmox - Sign In"_s);
    EXPECT_TRUE(rt::saveWindowPng(login, snapshotPath(u"w_login_user.png"_s)));
}

TEST_F(SignInWindowTest, ChangedAdminPasswordIsNotOfferedAndAWrongOneIsRefused)
{
    addUser(u"ADMIN"_s, u"s3cret"_s);
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(item(*login, "s_password"), QString());

    user.prompter().answer(1);
    type(*login, u"s_password"_s, u"quilmo"_s);
    rt::testing::pressKey(*login->dw_1, Qt::Key_Return);
    rt::Yield();

    EXPECT_EQ(shownTexts(), QStringList{u"Sorry..: Password is incorrect"_s});
    EXPECT_FALSE(login->isTimerRunning());
    EXPECT_TRUE(login->dw_1->isVisibleTo(login));
    EXPECT_EQ(gs_user_name, QString());
    EXPECT_EQ(user.problems(), QString());
}

// The administrator's password is still the first one: the window is drawn before its hash is
// checked, and the password comes in once the check is done; what the user has typed by then
// is kept. A window that is never drawn gets the password all the same.
TEST_F(SignInWindowTest, FirstPasswordStillTheAdminsIsOfferedOnceItsHashIsChecked)
{
    addUser(u"ADMIN"_s, u"quilmo"_s);
    enum class Case { NothingTyped, TypedFirst, NeverDrawn };
    for (const Case c : {Case::NothingTyped, Case::TypedFirst, Case::NeverDrawn}) {
        SCOPED_TRACE(int(c));
        w_login_user *login = openSignIn();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->dw_1->GetColumnName(), u"s_password"_s);
        EXPECT_TRUE(login->passwordCheckWaiting()) << "the check waits for the window to be drawn";
        EXPECT_TRUE(login->passwordCheckRunning());
        if (c == Case::NeverDrawn)
            login->hide();
        const bool typesFirst = c == Case::TypedFirst;
        if (typesFirst)
            type(*login, u"s_password"_s, u"other"_s);
        ASSERT_TRUE(QTest::qWaitFor([login] { return !login->passwordCheckRunning(); }, 60000));
        QCoreApplication::processEvents();
        rt::Yield();
        login->dw_1->AcceptText();
        EXPECT_EQ(item(*login, "s_password"), typesFirst ? u"other"_s : u"quilmo"_s);
        login->closeWithoutQuery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Keys typed as soon as the window shows, before the password it offers is in place: they wait
// for it. Return alone signs in with it; a password typed first replaces it.
struct TypedAhead
{
    const char *name;
    const char16_t *keys; // typed before Return
    bool signsIn;
    const char16_t *refusal; // the message shown instead
};

class SignInTypedAheadTest : public SignInWindowTest, public ::testing::WithParamInterface<TypedAhead>
{
};

TEST_P(SignInTypedAheadTest, KeysTypedBeforeTheOfferedPasswordIsInPlaceWaitForIt)
{
    const TypedAhead typed = GetParam();
    const QString keys = QString::fromUtf16(typed.keys);
    addUser(u"ADMIN"_s, u"quilmo"_s);
    user.prompter().answer(1);
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->show();
    QApplication::setActiveWindow(login);
    ASSERT_NE(login->windowHandle(), nullptr);
    ASSERT_TRUE(login->passwordCheckRunning());
    // As the window system hands them over, with nothing run in between.
    for (const QChar c : keys) {
        qt_handleKeyEvent(login->windowHandle(), QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, c);
        qt_handleKeyEvent(login->windowHandle(), QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, c);
    }
    qt_handleKeyEvent(login->windowHandle(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    qt_handleKeyEvent(login->windowHandle(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(login->isTimerRunning());
    EXPECT_EQ(shownTexts(), QStringList()) << "nothing is checked before the password is in place";

    ASSERT_TRUE(QTest::qWaitFor([&] { return login->isTimerRunning() || !shownTexts().isEmpty(); }, 60000));
    EXPECT_EQ(login->isTimerRunning(), typed.signsIn);
    const QString refusal = QString::fromUtf16(typed.refusal);
    EXPECT_EQ(shownTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    login->dw_1->AcceptText();
    EXPECT_EQ(item(*login, "s_password"), keys.isEmpty() ? u"quilmo"_s : keys);
    login->Timer(0);
}

const TypedAhead kTypedAhead[] = {
    {"ReturnAlone", u"", true, u""},
    {"PasswordTypedOverIt", u"wrong", false, u"Sorry..: Password is incorrect"},
};

INSTANTIATE_TEST_SUITE_P(Keys, SignInTypedAheadTest, ::testing::ValuesIn(kTypedAhead),
                         [](const ::testing::TestParamInfo<TypedAhead> &typed) {
                             return std::string(typed.param.name);
                         });

// The sign-in button clicked before the password offered is in place takes it all the same.
TEST_F(SignInWindowTest, SigningInBeforeTheOfferedPasswordIsInPlaceWaitsForIt)
{
    addUser(u"ADMIN"_s, u"quilmo"_s);
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->show();
    ASSERT_TRUE(login->passwordCheckRunning());
    QTest::mouseClick(login->p_3, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_TRUE(login->isTimerRunning());
    EXPECT_EQ(gs_user_name, u"Admin"_s);
    EXPECT_FALSE(login->passwordCheckRunning());
    login->Timer(0);
}

TEST_F(SignInWindowTest, EnterInTheUserNameFieldMovesOnWithoutSigningIn)
{
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(login->dw_1->SetColumn(u"s_user_name"_s), 1);
    rt::testing::pressKey(*login->dw_1, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(login->dw_1->GetColumnName(), u"s_password"_s);
    EXPECT_EQ(login->dw_1->RowCount(), 1);
    EXPECT_FALSE(login->isTimerRunning());
    EXPECT_EQ(shownTexts(), QStringList());
}

// A restore asked for at the last start is made and told over the sign-in window, which shows
// its row with the caret in the password by then: the password typed while the restore runs
// has its field to go to once the message is answered.
TEST_F(SignInWindowTest, ARestoreIsToldOverTheFormWithTheCaretInThePassword)
{
    QString error;
    ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    // The database is put back only while no other program has it open.
    db.transaction().disconnect();
    struct Seen
    {
        bool shown = false;
        int rows = 0;
        QString column;
        bool focusInTheForm = false;
    } seen;
    user.prompter().answer([&seen](const rt::Question &) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *login = qobject_cast<w_login_user *>(w)) {
                QWidget *focus = login->focusWidget();
                seen = {login->isVisible(), login->dw_1->RowCount(), login->dw_1->GetColumnName(),
                        focus && (focus == login->dw_1 || login->dw_1->isAncestorOf(focus))};
            }
        }
        return 1;
    });
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_TRUE(user.prompter().asked()[0].text.contains(u"Restore Successful."_s))
        << qPrintable(user.prompter().asked()[0].text);
    EXPECT_EQ(corvane::settings::restoreDb(), u"no"_s) << "the restore was made";
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.rows, 1);
    EXPECT_EQ(seen.column, u"s_password"_s);
    EXPECT_TRUE(seen.focusInTheForm);
    EXPECT_EQ(login->dw_1->RowCount(), 1) << "one row, however the restore went";
}

TEST_F(SignInWindowTest, DatabaseThatCannotBeOpenedIsNamedWithTheReasonNeverThePassword)
{
    for (const auto &[key, value] :
         {std::pair{u"database"_s, u"no_such_ludmox_db"_s}, std::pair{u"logpassword"_s, u"Pw-never-shown-7"_s}})
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, key, value), 1);
    user.prompter().answer(1);
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(user.prompter().asked().empty()) << "told once the window is on the screen";
    waitForTheDatabase(*login);
    EXPECT_FALSE(sqlca.isConnected());
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString told = user.prompter().asked()[0].text;
    EXPECT_TRUE(told.startsWith(u"The database could not be opened:\n"_s)) << qPrintable(told);
    EXPECT_TRUE(told.contains(u"no_such_ludmox_db"_s)) << qPrintable(told);
    if (rt::testing::onServer()) {
        EXPECT_TRUE(told.contains(rt::testing::testServer())) << qPrintable(told);
        // What to do follows the reason, a sentence a line.
        const QStringList advice = told.section(u"\n\n"_s, 1).split(u'\n');
        EXPECT_TRUE(advice.value(0).startsWith(u"The connection was made with these settings of [database]"_s))
            << qPrintable(told);
        EXPECT_TRUE(advice.value(0).contains(u"database=no_such_ludmox_db"_s)) << qPrintable(told);
        EXPECT_TRUE(advice.value(2).startsWith(u"Set database to the name of the program's database"_s))
            << qPrintable(told);
        EXPECT_EQ(advice.value(3), u"Then start the program again."_s) << qPrintable(told);
    } else {
        EXPECT_FALSE(told.contains(u"[database]"_s)) << "the file's reason says it all: " << qPrintable(told);
    }
    EXPECT_FALSE(told.contains(u"Pw-never-shown-7"_s)) << qPrintable(told);
    EXPECT_EQ(item(*login, "s_password"), QString()) << "nothing is offered without a database";
}

TEST_F(SignInWindowTest, ServerPictureLoadsTheDefaultServerNameOnly)
{
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->show();
    const QString database = sqlca.Database;
    ASSERT_TRUE(rt::testing::clickObject(*login->dw_1, u"p_search_s_default_servername"_s, 1));
    rt::Yield();
    EXPECT_EQ(item(*login, "s_server_name"), u"backup-office"_s);
    EXPECT_EQ(login->i_s_server_name, u"backup-office"_s);
    EXPECT_EQ(sqlca.Database, database);
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"database"_s, u"servername"_s, {}), mainServer());
}

TEST_F(SignInWindowTest, CancelClosesTheWindowWithoutAFrame)
{
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->show();
    QTest::mouseClick(login->p_1, Qt::LeftButton);
    rt::Yield();
    EXPECT_FALSE(rt::IsValid(corvane::signInWindow()));
    EXPECT_FALSE(rt::IsValid(corvane::frameWindow()));
}

// A first run: "Admin" with the offered password is bootstrapped; the timer swaps the form for
// the please-wait text, fills the bar and then opens the one frame, which closes this window.
TEST_F(SignInWindowTest, SignInButtonStartsTheTimerWhoseTicksOpenTheFrame)
{
    copyShippedPictures();
    w_login_user *login = openSignIn();
    ASSERT_NE(login, nullptr);
    QPointer<w_login_user> guard(login);
    login->show();
    // Clicked before the window has been drawn: the click connects and takes the password
    // offered first.
    ASSERT_TRUE(login->passwordCheckWaiting());
    QTest::mouseClick(login->p_3, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList());
    ASSERT_TRUE(login->isTimerRunning());
    EXPECT_TRUE(login->p_3->Border());
    EXPECT_EQ(gs_user_name, u"Admin"_s);
    EXPECT_EQ(committed(u"SELECT count(*) FROM user_master WHERE s_user_name = 'ADMIN'"_s).value(0).toInt(), 1);

    // The ticks are driven here, one at a time.
    login->Timer(0);
    rt::triggerEvent(login, "timer");
    EXPECT_FALSE(login->dw_1->isVisibleTo(login));
    EXPECT_TRUE(login->st_please_wait->isVisibleTo(login));
    QList<int> positions;
    for (int tick = 2; tick <= 6; ++tick) {
        rt::triggerEvent(login, "timer");
        positions << login->hpb_1->Position();
    }
    EXPECT_EQ(positions, (QList<int>{21, 41, 61, 81, 100}));
    EXPECT_FALSE(rt::IsValid(corvane::frameWindow()));

    rt::triggerEvent(login, "timer");
    QPointer<rt::Window> frame = corvane::frameWindow();
    ASSERT_TRUE(rt::IsValid(frame));
    EXPECT_NE(qobject_cast<w_mdi *>(frame.data()), nullptr);
    rt::triggerEvent(login, "timer");
    EXPECT_EQ(corvane::frameWindow(), frame) << "a later tick only raises the open frame";

    rt::Yield();
    EXPECT_FALSE(rt::IsValid(guard)) << "the frame closes the sign-in window once it is up";
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_EQ(frame->Title(), u"Your Company Name"_s);
    EXPECT_EQ(user.problems(), QString());

    frame->resize(1200, 800);
    EXPECT_TRUE(rt::saveWindowPng(frame, snapshotPath(u"w_mdi.png"_s)));
}

} // namespace
