// The sign-in window typed at on a real desk: after each refusal the caret is where the
// message sends the user, and what is typed next signs in.
#include "roads/road_fixture.h"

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

} // namespace
