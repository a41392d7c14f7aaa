// The sign-in window typed at on a real desk: after each refusal the caret is where the
// message sends the user, and what is typed next signs in.
#include "roads/road_fixture.h"

#include "core/ini_file.h"
#include "corvane/shell/database_backup.h"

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

// A restore asked for at the last start is made as the program starts, and told. The user who
// answers the message and types the password at once, a key every 5 ms, signs in with it whole.
class RestoreSignInRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser(u"ADMIN"_s, adminPassword());
    }
};

TEST_F(RestoreSignInRoad, ThePasswordTypedAtOnceAfterTheRestoreIsToldSignsIn)
{
    // The backup, made of the road's database as Configure's Backup makes it.
    // (The road's program folder is this process's too: the backup reads its app.ini.)
    ASSERT_TRUE(start());
    QString error;
    ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
    stop();

    // The database is put back only while no other program has it open, the road included.
    db().disconnect();
    systemSettings("restoredb=yes\n");
    ASSERT_TRUE(launch());
    ASSERT_TRUE(
        waitFor([](const roads::Desk &d) { return d[u"modal"_s] == u"Ludmox"_s && d[u"active"_s] == d[u"modal"_s]; },
                u"the restore told"_s, 30000));
    QString out;
    QStringList keys{u"Return"_s};
    for (const QChar c : adminPassword())
        keys << (c == u'-' ? u"minus"_s : QString(c));
    keys << u"Return"_s;
    ASSERT_TRUE(xdesk().xdotool(QStringList{u"key"_s, u"--delay"_s, u"5"_s} + keys, &out)) << qPrintable(out);
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return !d[u"sheet"_s].isEmpty() || !d[u"modal"_s].isEmpty(); },
                        u"the frame, or a refusal"_s, 30000));
    const roads::Desk d = desk();
    EXPECT_EQ(d[u"modal"_s].toStdString(), "") << "signing in was refused: " << qPrintable(d.line);
    EXPECT_FALSE(d[u"sheet"_s].isEmpty()) << qPrintable(d.line);
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, {}).toStdString(), "no")
        << "the restore was made, not refused";
}

} // namespace
