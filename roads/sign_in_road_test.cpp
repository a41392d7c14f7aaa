// The sign-in window typed at on a real desk: after each refusal the caret is where the
// message sends the user, and what is typed next signs in.
#include "roads/other_program.h"
#include "roads/road_fixture.h"

#include "core/ini_file.h"
#include "corvane/shell/database_backup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

struct Refusal
{
    const char *name;
    const char16_t *user;     // typed over the user name
    const char16_t *password; // typed over the password
    const char16_t *retryIn;  // where the caret must be once the message is answered
};

class SignInRoad : public roads::RoadFixture, public ::testing::WithParamInterface<Refusal>
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        addUser(u"ADMIN"_s, adminPassword());
        addUser(u"CASHIER"_s, u"till-pass"_s);
    }
};

TEST_P(SignInRoad, AfterARefusalTheNextKeysLandWhereTheMessageSaysAndSignIn)
{
    const Refusal refusal = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_password"_s));
    retype(QString::fromUtf16(refusal.password));
    key(u"shift+Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_user_name"_s));
    retype(QString::fromUtf16(refusal.user));
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_password"_s));
    key(u"Return"_s);
    ASSERT_TRUE(answer());
    const QString retryIn = QString::fromUtf16(refusal.retryIn);
    ASSERT_TRUE(waitForField(u"dw_1"_s, retryIn));

    // The user types at once into the field the caret is in, then mends the other one, and
    // signs in as the cashier.
    if (retryIn == u"s_user_name"_s) {
        retype(u"CASHIER"_s);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_password"_s));
        retype(u"till-pass"_s);
    } else {
        retype(u"till-pass"_s);
        key(u"shift+Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_user_name"_s));
        retype(u"CASHIER"_s);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_password"_s));
    }
    key(u"Return"_s);
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty(); }, u"the frame"_s));
}

// clang-format off
const Refusal kRefusals[] = {
    {"BlankUserName", u"", u"till-pass", u"s_user_name"},
    {"BlankPassword", u"CASHIER", u"", u"s_password"},
    // The check leaves the caret where it was: Enter's move past the last field goes nowhere.
    {"UnknownUser", u"NOBODY", u"till-pass", u"s_password"},
    {"WrongPassword", u"CASHIER", u"wrong", u"s_password"},
};
// clang-format on

std::string refusalName(const ::testing::TestParamInfo<Refusal> &refusal)
{
    return refusal.param.name;
}

INSTANTIATE_TEST_SUITE_P(Refusals, SignInRoad, ::testing::ValuesIn(kRefusals), refusalName);

// A new database: the sign-in offers the first administrator password, selected, so the user
// who types it as told replaces it; Tab leaves the password for the user name, selected too.
class FirstSignInRoad : public roads::RoadFixture
{
protected:
    ::testing::AssertionResult passwordOffered()
    {
        if (auto up = start(); !up)
            return up;
        return waitFor(
            [](const roads::Desk &d) { return d[u"column"_s] == u"s_password"_s && d[u"text"_s] == adminPassword(); },
            u"the first administrator password offered"_s);
    }

    ::testing::AssertionResult signedIn()
    {
        if (auto in = waitFor([](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty(); }, u"the frame"_s); !in)
            return in;
        return waitForRows(u"SELECT s_user_name FROM user_master"_s, {u"ADMIN"_s});
    }
};

TEST_F(FirstSignInRoad, TheOfferedPasswordTypedAgainSignsIn)
{
    ASSERT_TRUE(passwordOffered());
    type(adminPassword());
    key(u"Return"_s);
    ASSERT_TRUE(signedIn());
}

TEST_F(FirstSignInRoad, TabLeavesThePasswordAndEachFieldTabbedIntoIsTypedOver)
{
    ASSERT_TRUE(passwordOffered());
    key(u"Tab"_s);
    type(u"Admin"_s);
    key(u"Tab"_s);
    type(adminPassword());
    key(u"Return"_s);
    ASSERT_TRUE(signedIn());
}

// A restore asked for at the last start is made as the program starts, over the sign-in window,
// and told. The administrator's password is not the first one, so the sign-in offers none: only
// the password typed, whole, signs in.
class RestoreSignInRoad : public roads::RoadFixture
{
protected:
    static QString password() { return u"kept-pass5"_s; }

    void SetUp() override
    {
        RoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser(u"ADMIN"_s, password());
    }

    // A backup of the road's database, made as Configure's Backup makes it, and the restore asked
    // for at the next start.
    void backUpAndAskForTheRestore()
    {
        // The road's program folder is this process's too: the backup reads its app.ini.
        ASSERT_TRUE(start());
        QString error;
        ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
        stop();
        // The database is put back only while no other program has it open, the road included.
        db().disconnect();
        systemSettings("restoredb=yes\n");
    }

    // The message that tells the restore, with the keyboard; a large database takes a while.
    ::testing::AssertionResult restoreTold()
    {
        auto told = waitFor(
            [](const roads::Desk &d) { return d[u"modal"_s] == u"Ludmox"_s && d[u"active"_s] == d[u"modal"_s]; },
            u"the restore told"_s, 60000);
        m_boxesByTheRestore = desk()[u"modals"_s].toInt();
        return told;
    }

    // `keys` (xdotool key names) typed a key every `keyMs`.
    ::testing::AssertionResult typeFast(QStringList keys, int keyMs = 5)
    {
        QString out;
        if (!xdesk().xdotool(QStringList{u"key"_s, u"--delay"_s, QString::number(keyMs)} + keys, &out))
            return ::testing::AssertionFailure() << "xdotool key: " << qPrintable(out);
        return ::testing::AssertionSuccess();
    }

    static QStringList keysOf(const QString &text)
    {
        QStringList keys;
        for (const QChar c : text)
            keys << (c == u'-' ? u"minus"_s : QString(c));
        return keys;
    }

    // The frame, or a message that came after the restore's: a program busy with the keys typed
    // at the restore's message shows that message a while after they were typed.
    ::testing::AssertionResult signedIn()
    {
        const int before = m_boxesByTheRestore;
        const auto refused = [before](const roads::Desk &d) {
            return !d[u"modal"_s].isEmpty() && d[u"modals"_s].toInt() > before;
        };
        if (auto in = waitFor([&](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty() || refused(d); },
                              u"the frame, or a message after the restore's"_s, 30000);
            !in)
            return in;
        const roads::Desk d = desk();
        if (refused(d) || d[u"sheet"_s].isEmpty())
            return ::testing::AssertionFailure() << "signing in was refused: " << qPrintable(d.line);
        const QString request = rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, {});
        if (request != u"no"_s)
            return ::testing::AssertionFailure() << "the restore was not made: restoredb=" << qPrintable(request);
        return ::testing::AssertionSuccess();
    }

    // The sign-in window has the keyboard, as the window system tells it: the program tells
    // nothing while it works.
    ::testing::AssertionResult signInHasTheKeyboard()
    {
        const QDeadlineTimer deadline(30000);
        QString title;
        do {
            QString out;
            title = xdesk().xdotool({u"getactivewindow"_s, u"getwindowname"_s}, &out) ? out.trimmed() : QString();
            if (title == u"Ludmox - Sign In"_s)
                return ::testing::AssertionSuccess();
            QThread::msleep(10);
        } while (!deadline.hasExpired());
        return ::testing::AssertionFailure() << "waited in vain for the sign-in window with the keyboard; the "
                                             << "window with it: " << qPrintable(title);
    }
    // The messages the program had shown when the restore was told, that one included.
    int m_boxesByTheRestore = 0;

    // A message box of the program on the screen, as the window system tells it.
    bool messageShown() { return xdesk().xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Ludmox$"_s}); }
};

// The user answers the message and types the password at once, a key every 5 ms.
TEST_F(RestoreSignInRoad, ThePasswordTypedAtOnceAfterTheRestoreIsToldSignsIn)
{
    ASSERT_NO_FATAL_FAILURE(backUpAndAskForTheRestore());
    ASSERT_TRUE(launch());
    ASSERT_TRUE(restoreTold());
    ASSERT_TRUE(typeFast(QStringList{u"Return"_s} + keysOf(password()) + QStringList{u"Return"_s}));
    EXPECT_TRUE(signedIn());
}

// The user types the password while the restore runs, in one stream (a key every 5 ms) or
// slowly: the message that tells the restore takes none of it. Once it is answered, the password
// is in its field, and Return signs in with it. The database is large enough that the restore
// takes a good while.
struct Pace
{
    const char *name;
    int keyMs;
};

void PrintTo(const Pace &pace, std::ostream *os)
{
    *os << pace.name;
}

class RestoreTypedAheadRoad : public RestoreSignInRoad, public ::testing::WithParamInterface<Pace>
{
};

TEST_P(RestoreTypedAheadRoad, ThePasswordTypedWhileTheRestoreRunsWaitsForTheMessageAndSignsIn)
{
    exec({u"INSERT INTO customer (s_customer_code, s_customer_name, s_address_1, s_address_2, s_tel_no, d_balance) "
          u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500000) "
          u"SELECT 'C' || i, 'Customer number ' || i, 'Street ' || i, 'Town of the road', '555-0100', i FROM n"_s});
    ASSERT_NO_FATAL_FAILURE(backUpAndAskForTheRestore());
    ASSERT_TRUE(launch());
    ASSERT_TRUE(signInHasTheKeyboard());
    ASSERT_FALSE(messageShown()) << "the restore was told before the sign-in window had the keyboard";
    ASSERT_TRUE(typeFast(keysOf(password()), GetParam().keyMs));
    ASSERT_FALSE(messageShown()) << "the restore was told before the password was typed: it took too short a while";
    ASSERT_TRUE(restoreTold());
    ASSERT_TRUE(answer());
    ASSERT_TRUE(
        waitFor([](const roads::Desk &d) { return d[u"column"_s] == u"s_password"_s && d[u"text"_s] == password(); },
                u"the password typed in its field"_s));
    key(u"Return"_s);
    EXPECT_TRUE(signedIn());
}

INSTANTIATE_TEST_SUITE_P(Paces, RestoreTypedAheadRoad, ::testing::Values(Pace{"InOneStream", 5}, Pace{"Slowly", 40}),
                         [](const ::testing::TestParamInfo<Pace> &pace) { return std::string(pace.param.name); });

// The user leaves the sign-in on purpose for an empty desktop, straight from it or through another
// program clicked first: the program leaves the keyboard there, asking the X server for it
// nowhere, and the keys typed on that desktop are not the program's. Back on the sign-in, it is
// as it was left, the caret in the password, and Return signs in.
struct Departure
{
    const char *name;
    bool throughAnotherProgram;
};

class DesktopSwitchRoad : public roads::RoadFixture, public ::testing::WithParamInterface<Departure>
{
};

TEST_P(DesktopSwitchRoad, TheOtherDesktopKeepsTheKeyboardAndTheSignInItsState)
{
    const roads::OtherProgram other(xdesk());
    const QString otherWindow = other.window();
    ASSERT_FALSE(otherWindow.isEmpty()) << qPrintable(other.problem());
    ASSERT_TRUE(start());
    ASSERT_TRUE(fillSignIn());
    const QString signIn = desk()[u"active"_s];
    const QString signInWindow = roads::OtherProgram::shownWindow(xdesk(),
                                                                  u"^"_s + QRegularExpression::escape(signIn) + u"$"_s);
    ASSERT_FALSE(signInWindow.isEmpty());
    // What the program tells of the keyboard from here on (rt.keys, which the roads turn on): the X
    // server refuses a window on another desktop the keyboard without a word.
    QFile output(QDir(folder()).filePath(u"program-output.txt"_s));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const qint64 said = output.size();

    if (GetParam().throughAnotherProgram) {
        ASSERT_TRUE(xdesk().xdotool({u"windowactivate"_s, u"--sync"_s, otherWindow}));
        ASSERT_EQ(roads::OtherProgram::keyboardWindow(xdesk()), otherWindow);
    }
    ASSERT_TRUE(xdesk().xdotool({u"set_desktop"_s, u"1"_s}));
    // The user looks at the empty desktop a moment, and types there.
    QThread::msleep(1000);
    key(u"z"_s);
    key(u"Return"_s);
    QThread::msleep(500);
    EXPECT_EQ(desk()[u"active"_s], QString()) << "a window of the program counts as active";
    EXPECT_TRUE(output.seek(said));
    EXPECT_FALSE(output.readAll().contains("the keyboard taken back"))
        << "the program asked the X server for the keyboard on another desktop";

    ASSERT_TRUE(xdesk().xdotool({u"set_desktop"_s, u"0"_s}));
    if (GetParam().throughAnotherProgram) {
        // The other program had the keyboard when the user left: it has it again, until the user
        // clicks the sign-in.
        ASSERT_TRUE(xdesk().xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Event Tester$"_s}));
        QThread::msleep(300);
        EXPECT_EQ(roads::OtherProgram::keyboardWindow(xdesk()), otherWindow);
        ASSERT_TRUE(xdesk().xdotool({u"windowactivate"_s, u"--sync"_s, signInWindow}));
    }
    ASSERT_TRUE(waitFor(
        [&](const roads::Desk &d) {
            return d[u"active"_s] == signIn && d[u"column"_s] == u"s_password"_s && d[u"text"_s] == adminPassword();
        },
        u"the sign-in as it was left, with the keyboard"_s));
    key(u"Return"_s);
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty(); }, u"the frame"_s));
}

INSTANTIATE_TEST_SUITE_P(Departures, DesktopSwitchRoad,
                         ::testing::Values(Departure{"FromTheSignIn", false}, Departure{"FromAnotherProgram", true}),
                         [](const ::testing::TestParamInfo<Departure> &departure) {
                             return std::string(departure.param.name);
                         });

// The user signs in and goes to an empty desktop before the frame is up: the frame opens without
// the keyboard, wherever the window manager puts it, and the keys typed on that desktop are not
// the program's.
class DesktopSwitchAfterSignInRoad : public roads::RoadFixture
{
};

TEST_F(DesktopSwitchAfterSignInRoad, TheFrameOpensWithoutTheKeyboardAndTheKeysTypedThereAreNotThePrograms)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(fillSignIn());
    QFile output(QDir(folder()).filePath(u"program-output.txt"_s));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const qint64 said = output.size();

    key(u"Return"_s);
    QThread::msleep(100);
    ASSERT_TRUE(xdesk().xdotool({u"set_desktop"_s, u"1"_s}));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty(); }, u"the frame"_s, 30000));
    // The user types on the empty desktop: the key of the sales sheet.
    QThread::msleep(500);
    key(u"ctrl+1"_s);
    QThread::msleep(1000);
    const roads::Desk d = desk();
    EXPECT_EQ(d[u"active"_s], QString()) << "a window of the program counts as active: " << qPrintable(d.line);
    EXPECT_FALSE(d[u"sheets"_s].contains(u"w_sales_entry"_s)) << "the key typed there reached the program";
    EXPECT_TRUE(output.seek(said));
    const QByteArray told = output.readAll();
    EXPECT_FALSE(told.contains("the keyboard taken back") || told.contains("the keyboard handed on"))
        << "the program gave the keyboard to a window of its own on the other desktop:\n"
        << told.constData();
}

} // namespace
