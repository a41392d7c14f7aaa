// The password sheet and the access-code list typed at on a real desk: Enter in Retype
// Password presses OK, and Tab reaches it; Tab from the last field of the access codes' last
// row adds the next row, so each code's texts are stored in their own fields.
#include "roads/road_fixture.h"
#include "services/nv_misc.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

struct PasswordOk
{
    const char *name;
    const char16_t *keys; // pressed in Retype Password once it is typed
    bool tabsToOk;        // the first key takes the caret to OK, the next presses it
};

void PrintTo(const PasswordOk &ok, std::ostream *out)
{
    *out << ok.name;
}

class PasswordSheetRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser(u"ADMIN"_s, adminPassword());
    }

    bool stored(const QString &password)
    {
        const QStringList hash = rows(u"SELECT s_password FROM user_master WHERE s_user_name = 'ADMIN'"_s);
        nv_misc misc(db(), nv_misc::PasswordCost::Minimum);
        return hash.size() == 1 && misc.verify_password(password, hash.first());
    }
};

class PasswordRoad : public PasswordSheetRoad, public ::testing::WithParamInterface<PasswordOk>
{
};

TEST_P(PasswordRoad, OkIsReachedFromRetypePassword)
{
    ASSERT_TRUE(start(u"w_change_password"_s));
    ASSERT_TRUE(signIn());
    // The first administrator password is still the account's: the notice says to change it.
    ASSERT_TRUE(answer());
    ASSERT_TRUE(waitForSheet(u"w_change_password"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_old_password"_s));
    ASSERT_TRUE(typeThenMove(adminPassword(), u"Return"_s, u"dw_1"_s, u"s_new_password"_s));
    ASSERT_TRUE(typeThenMove(u"new-pass7"_s, u"Return"_s, u"dw_1"_s, u"s_retype_password"_s));
    type(u"new-pass7"_s);
    const QStringList keys = QString::fromUtf16(GetParam().keys).split(u' ');
    key(keys.first());
    if (GetParam().tabsToOk) {
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"focus"_s].endsWith(u":cb_ok"_s); },
                            u"the caret on OK"_s));
        key(keys.last());
    }
    QString said;
    ASSERT_TRUE(answer(u"Return"_s, &said));
    EXPECT_EQ(said.toStdString(), "Password Alert");
    EXPECT_TRUE(stored(u"new-pass7"_s));
}

// clang-format off
const PasswordOk kOks[] = {
    {"EnterInRetypePassword", u"Return", false},
    {"TabThenSpace", u"Tab space", true},
    {"TabThenEnter", u"Tab Return", true},
};
// clang-format on

std::string okName(const ::testing::TestParamInfo<PasswordOk> &ok)
{
    return ok.param.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, PasswordRoad, ::testing::ValuesIn(kOks), okName);

// A password of every length the password sheet takes signs in: the sign-in's field holds as
// many characters as the sheet stores.
struct PasswordLength
{
    const char *name;
    int length;
};

void PrintTo(const PasswordLength &length, std::ostream *out)
{
    *out << length.name;
}

class PasswordLengthRoad : public PasswordSheetRoad, public ::testing::WithParamInterface<PasswordLength>
{
};

TEST_P(PasswordLengthRoad, TheNewPasswordSignsInByKeyboard)
{
    const int length = GetParam().length;
    // Letters and digits in turn, so a dropped or doubled key shows.
    QString password;
    for (int i = 0; i < length; ++i)
        password += i % 2 ? QChar(u'0' + i % 10) : QChar(u'a' + i % 26);
    ASSERT_TRUE(start(u"w_change_password"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(answer());
    ASSERT_TRUE(waitForSheet(u"w_change_password"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_old_password"_s));
    ASSERT_TRUE(typeThenMove(adminPassword(), u"Return"_s, u"dw_1"_s, u"s_new_password"_s));
    ASSERT_TRUE(typeThenMove(password, u"Return"_s, u"dw_1"_s, u"s_retype_password"_s));
    type(password);
    key(u"Return"_s);
    QString said;
    ASSERT_TRUE(answer(u"Return"_s, &said));
    EXPECT_EQ(said.toStdString(), "Password Alert");
    ASSERT_TRUE(stored(password)) << "the whole password of " << length << " characters is stored";

    // The program started again, the new password typed at the sign-in; the sheet opens
    // without the notice that the first administrator password is still in use.
    ASSERT_TRUE(restart(u"w_change_password"_s));
    ASSERT_TRUE(signIn(u"Admin"_s, password));
    ASSERT_TRUE(waitForSheet(u"w_change_password"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_old_password"_s));
    EXPECT_TRUE(desk()[u"modal"_s].isEmpty()) << qPrintable(desk().line);
}

// clang-format off
const PasswordLength kLengths[] = {
    {"Ten", 10},
    {"Eleven", 11},
    {"Longest", 40},
};
// clang-format on

std::string lengthName(const ::testing::TestParamInfo<PasswordLength> &length)
{
    return length.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lengths, PasswordLengthRoad, ::testing::ValuesIn(kLengths), lengthName);

class AccessCodesRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser(u"ADMIN"_s, adminPassword());
        exec({u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code)"
              " VALUES ('CLASS', 'Class', 'w_m_clas')"_s});
    }
};

TEST_F(AccessCodesRoad, TabFromTheLastFieldOfTheLastRowAddsARow)
{
    ASSERT_TRUE(start(u"w_user_access"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_user_access"_s));
    // The stored code is locked: the caret opens on its description.
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_short_description"_s, 1));
    ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"s_menu_code"_s, 1));
    retype(u"w_m_class"_s);
    for (const auto &[row, code, description, menu] :
         {std::tuple{2, u"SUPP"_s, u"Supplier master"_s, u"w_m_supplier"_s},
          std::tuple{3, u"ITEM"_s, u"Item master"_s, u"w_m_item_master"_s}}) {
        ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"s_access_code"_s, row));
        ASSERT_TRUE(typeThenMove(code, u"Tab"_s, u"dw_1"_s, u"s_short_description"_s, row));
        ASSERT_TRUE(typeThenMove(description, u"Tab"_s, u"dw_1"_s, u"s_menu_code"_s, row));
        type(menu);
    }
    key(u"F2"_s);
    EXPECT_TRUE(waitForRows(u"SELECT s_access_code, s_short_description, s_menu_code FROM user_access ORDER BY 1"_s,
                            {u"CLASS|Class|w_m_class"_s, u"ITEM|Item master|w_m_item_master"_s,
                             u"SUPP|Supplier master|w_m_supplier"_s}));
}

} // namespace
