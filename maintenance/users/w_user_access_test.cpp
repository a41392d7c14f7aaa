#include "maintenance/users/w_user_access.h"

#include "maintenance/users/testing/users_test_fixture.h"
#include "maintenance/users/w_m_user_master.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using AccessCodeSheet = userstest::UsersFixture;

TEST_F(AccessCodeSheet, KeepsTheCodesTheUserSheetHandsOut)
{
    auto *codes = openSheet<w_user_access>(u"w_user_access"_s);
    ASSERT_NE(codes, nullptr);
    rt::Yield();
    EXPECT_EQ(codes->Title(), u"User Access Codes"_s);
    EXPECT_EQ(codes->dw_1->RowCount(), 3);

    rt::triggerEvent(frame, "ue_insert");
    ASSERT_EQ(codes->dw_1->RowCount(), 4);
    type(*codes->dw_1, 4, u"s_access_code"_s, u"ISSUE"_s);
    type(*codes->dw_1, 4, u"s_short_description"_s, u"Issuance"_s);
    type(*codes->dw_1, 4, u"s_menu_code"_s, u"w_issuance_entry"_s);
    rt::triggerEvent(frame, "ue_update");
    EXPECT_EQ(askedCodes(), QStringList());
    EXPECT_EQ(rows(u"SELECT s_short_description, s_menu_code FROM user_access WHERE s_access_code = 'ISSUE'"_s),
              QStringList{u"Issuance|w_issuance_entry"_s});

    auto *users = openSheet<w_m_user_master>(u"w_m_user_master"_s);
    ASSERT_NE(users, nullptr);
    rt::Yield();
    EXPECT_EQ(users->dw_1->GetChild(u"s_access_code"_s)->rowCount(), 4);
}

} // namespace
