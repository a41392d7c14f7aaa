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

class PasswordRoad : public roads::RoadFixture, public ::testing::WithParamInterface<PasswordOk>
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
