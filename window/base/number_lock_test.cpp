// Every numbered form frees the numbering lock its user took once its sheet closes, however it
// closes, so that another user's form on the same code no longer opens read-only; a lock
// another user holds is left to them.
#include "window/base/number_lock.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <functional>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;

struct NumberedForm
{
    const char *sheet;
    const char16_t *formCode;
    bool asksOnClose; // a new record untouched by the user asks to be saved too
};

struct WayOfClosing
{
    const char *name;
    std::function<void(rt::Window &sheet, a_w_mdi &frame)> close;
};

// clang-format off
const NumberedForm kForms[] = {
    {"w_sales_entry", u"SAL", false},
    {"w_sales_services_entry", u"SAL", true},
    {"w_receiving_entry", u"REM", false},
    {"w_issuance_entry", u"ISS", false},
    {"w_supplier_po", u"PO", false},
    {"w_supplier_delivery", u"SDR", false},
    {"w_supplier_delivery_bak", u"SDR", false},
    {"w_misc_payables_entry", u"MPE", false},
    {"w_m_customer", u"CUS", false},
    {"w_m_supplier", u"SUP", true},
    {"w_m_item_master", u"ITM", true},
};

const WayOfClosing kWays[] = {
    {"CloseCommand", [](rt::Window &sheet, a_w_mdi &) { rt::triggerEvent(&sheet, "ue_close"); }},
    // What Esc posts, on the sheets whose keys give it that meaning.
    {"SystemClose", [](rt::Window &sheet, a_w_mdi &) { rt::triggerEvent(&sheet, "ue_system_close"); }},
    {"CloseBox", [](rt::Window &sheet, a_w_mdi &) { sheet.container()->close(); }},
    {"FrameClosing", [](rt::Window &, a_w_mdi &frame) { frame.uf_close_sheets(); }},
};
// clang-format on

using Case = std::tuple<NumberedForm, WayOfClosing>;

bool closed(const QPointer<rt::Window> &sheet)
{
    return sheet.isNull() || sheet->isClosed();
}

class NumberLockAtClose : public window::testing::SheetFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_user_name = u"U3"_s;
    }

    const NumberedForm &form() const { return std::get<0>(GetParam()); }
    QString lockRow()
    {
        return value(u"SELECT c_locked || '|' || COALESCE(s_user_name, '') FROM transaction_parameter "
                     u"WHERE s_form_name = '%1'"_s.arg(QString::fromUtf16(form().formCode)));
    }
    QPointer<rt::Window> open()
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(form().sheet), frame), 1);
        rt::Yield();
        return sheet;
    }
    void close(rt::Window &sheet)
    {
        if (form().asksOnClose)
            user.prompter().answer(2); // No: the proposed record goes
        std::get<1>(GetParam()).close(sheet, *frame);
        rt::Yield();
    }
};

TEST_P(NumberLockAtClose, TheClosedSheetFreesItsUsersLock)
{
    QPointer<rt::Window> sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(lockRow(), u"Y|U3"_s) << "the new document's proposed number took the lock";

    close(*sheet);
    EXPECT_TRUE(closed(sheet));
    EXPECT_EQ(lockRow(), u"N|"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_P(NumberLockAtClose, AnotherUsersLockStaysTheirs)
{
    QPointer<rt::Window> sheet = open();
    ASSERT_TRUE(sheet);
    // Another user took the code meanwhile (the lock was freed by Unlock Form elsewhere).
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'U7' WHERE s_form_name = '%1'"_s.arg(
        QString::fromUtf16(form().formCode))});

    close(*sheet);
    EXPECT_TRUE(closed(sheet));
    EXPECT_EQ(lockRow(), u"Y|U7"_s);
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(std::get<0>(info.param).sheet) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Forms, NumberLockAtClose,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kWays)), caseName);

// Two open sheets numbering on one code under the same user: the first one closed leaves the
// lock to the other, whose close frees it.
class NumberLockOfTwoSheets : public window::testing::SheetFixture
{
};

TEST_F(NumberLockOfTwoSheets, ALockStaysWhileAnotherOpenSheetNumbersOnTheCode)
{
    gs_user_name = u"U3"_s;
    QPointer<rt::Window> sales = openSheet<rt::Window>(u"w_sales_entry"_s);
    QPointer<rt::Window> service = openSheet<rt::Window>(u"w_sales_services_entry"_s);
    rt::Yield();
    ASSERT_TRUE(sales && service);
    const QString row = u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter WHERE s_form_name = 'SAL'"_s;

    user.prompter().answer(2); // No: its sale is not kept
    rt::triggerEvent(service, "ue_close");
    rt::Yield();
    ASSERT_TRUE(closed(service));
    EXPECT_EQ(value(row), u"Y|U3"_s);
    rt::triggerEvent(sales, "ue_close");
    rt::Yield();
    ASSERT_TRUE(closed(sales));
    EXPECT_EQ(value(row), u"N|"_s);
}

} // namespace
