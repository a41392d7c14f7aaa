#pragma once
// Test fixture for the master file sheets: the sheet fixture (a database of the test's own on
// sqlca, gnv_misc, a frame, a scripted user) with the master tables, plus a second program on
// the same database file for the tests where two users work at once.
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/nv_misc.h"
#include "utility/w_browse.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <memory>

namespace masters::testing {

using namespace Qt::StringLiterals;

// Chooses the row whose returned column holds `code` in an open lookup window, as the user does
// with a double click or Enter.
inline void pick(rt::Window &browse, const QString &code)
{
    auto &list = dynamic_cast<w_browse &>(browse);
    const int row = list.dw_1->store().findValue(list.i_s_column, rt::Value(code), 1, list.dw_1->RowCount());
    ASSERT_GT(row, 0) << qPrintable(code) << " is not in the list";
    list.dw_1->SetRow(row);
    rt::triggerEvent(&list, "ue_select");
}

class MasterSheetTest : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        other = db.connectAnother(200);
        ASSERT_TRUE(other) << qPrintable(db.error());
    }
    void TearDown() override
    {
        other.reset();
        SheetFixture::TearDown();
    }

    // What another user's form does when it saves a new record of the form code: draws the
    // code under the write lock, stores it as the last number and writes the record, in one
    // transaction on the other program's connection. Returns the code it stored.
    QString otherUserSaves(const QString &formCode, const QString &insertSql)
    {
        const QString previousUser = gs_user_name;
        gs_user_name = u"BOB"_s;
        nv_misc bob(*other, nv_misc::PasswordCost::Minimum);
        EXPECT_EQ(other->begin(), 0);
        const QString code = bob.get_next_tran_no(formCode, true, false);
        EXPECT_EQ(other->execute(u"UPDATE transaction_parameter SET s_last_tran_no = ?, "
                                 u"c_locked = 'N' WHERE s_form_name = ?"_s,
                                 {code, formCode}),
                  0);
        EXPECT_EQ(other->execute(insertSql, {code}), 0) << qPrintable(other->SQLErrText());
        EXPECT_EQ(other->commit(), 0);
        gs_user_name = previousUser;
        return code;
    }
    // One column of the form code's numbering row, as stored.
    QString numbering(const QString &formCode, const QString &column)
    {
        return scalar(u"SELECT %1 FROM transaction_parameter WHERE s_form_name = '%2'"_s.arg(column, formCode));
    }
    // The answers given to the questions so far, with the message codes asked.
    QStringList extrasOf(int question) { return user.prompter().asked().value(question).extras; }

    std::unique_ptr<rt::Transaction> other;
};

} // namespace masters::testing
