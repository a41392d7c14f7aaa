/*
 * Drives the access code sheet through frame events, as a user would, and checks the saved tables
 * as well as the grid. One test adds a code and finds it offered in the user sheet. The other lets
 * a second connection grant a code between its row's removal and the save.
 */
#include "maintenance/users/w_user_access.h"

#include "maintenance/users/testing/users_test_fixture.h"
#include "maintenance/users/w_m_user_master.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

// Kept in the global namespace, QString's own, where GoogleTest finds it by argument-dependent
// lookup.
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

    // The new row comes last, so it is row 4 after the fixture's three.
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
    // 3 + 1 codes: the user sheet's drop-down includes the one just saved.
    EXPECT_EQ(users->dw_1->GetChild(u"s_access_code"_s)->rowCount(), 4);
}

// A code nobody held when its row left the grid, granted by another administrator before the
// save: the save looks again under its own write lock and keeps the code.
TEST_F(AccessCodeSheet, ACodeGrantedOnlyOnceItLeftTheGridIsKeptAtTheSave)
{
    const std::unique_ptr<rt::Transaction> other = db.connectAnother(200);
    ASSERT_TRUE(other) << qPrintable(db.error());
    auto *codes = openSheet<w_user_access>(u"w_user_access"_s);
    ASSERT_NE(codes, nullptr);
    rt::Yield();
    const rt::DataStore &grid = codes->dw_1->store();
    // Rows count from 1. SALES is made the current row because Delete Row acts on that one.
    codes->dw_1->SetRow(grid.findValue(u"s_access_code"_s, rt::Value(u"SALES"_s), 1, grid.rowCount()));
    rt::triggerEvent(frame, "ue_delete_row");
    ASSERT_EQ(codes->dw_1->RowCount(), 2);
    ASSERT_EQ(other->execute(u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code)"
                             " VALUES ('CASHIER', 'LUDMOX', 'SALES')"_s),
              0);
    // The grant has to be committed before the save, or the save has no holder to find.
    ASSERT_EQ(other->commit(), 0);

    rt::triggerEvent(frame, "ue_update");
    rt::Yield();

    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000020"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"'SALES'"_s, u"User CASHIER"_s}));
    // The refused save leaves all three codes in the table, SALES among them.
    EXPECT_EQ(rows(u"SELECT s_access_code FROM user_access ORDER BY s_access_code"_s),
              (QStringList{u"RECV"_s, u"SALES"_s, u"SALESRPT"_s}));
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
