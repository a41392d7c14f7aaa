// Esc closes every sheet of the menu from wherever the caret stands once the sheet is up, as the
// system's keys have it; Sales Entry alone keeps Esc for its invoice preview and stays open.
#include "testing/data_window_driver.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

struct MenuSheet
{
    const char *sheet;
    bool closesOnEsc;
    bool asksOnClose; // an untouched new record asks to be saved too
};

void PrintTo(const MenuSheet &s, std::ostream *os)
{
    *os << s.sheet;
}

class SheetEscape : public window::testing::SheetFixture, public ::testing::WithParamInterface<MenuSheet>
{
};

// The data window control around the widget, or null.
rt::DataWindow *controlAround(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *control = qobject_cast<rt::DataWindow *>(w))
            return control;
    }
    return nullptr;
}

TEST_P(SheetEscape, EscWhereTheCaretStandsClosesTheSheet)
{
    const MenuSheet &s = GetParam();
    QPointer<rt::Window> sheet;
    ASSERT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(s.sheet), frame), 1);
    rt::Yield();
    ASSERT_TRUE(sheet);
    QApplication::setActiveWindow(frame);
    rt::Yield();
    QWidget *caret = QApplication::focusWidget();
    ASSERT_TRUE(caret && sheet->isAncestorOf(caret)) << "the keyboard is in the sheet";

    const std::string where = std::string(caret->metaObject()->className()) + " " + caret->objectName().toStdString();
    if (s.asksOnClose)
        user.prompter().answer(2); // No: the proposed record goes
    if (rt::DataWindow *control = controlAround(caret))
        rt::testing::pressKey(*control, Qt::Key_Escape);
    else
        QTest::keyClick(caret, Qt::Key_Escape);
    rt::Yield();
    EXPECT_EQ(sheet.isNull() || sheet->isClosed(), s.closesOnEsc) << "the caret was in " << where;
}

// clang-format off
const MenuSheet kSheets[] = {
    {"w_configure", true, false},
    {"w_form_explorer", true, false},
    {"w_change_password", true, false},
    {"w_sms_monitor", true, false},
    {"w_m_item_type", true, false},
    {"w_m_class", true, false},
    {"w_m_location", true, false},
    {"w_m_item_master", true, true},
    {"w_m_services", true, false},
    {"w_m_customer_type", true, false},
    {"w_m_supplier", true, true},
    {"w_auto_time_tracking", true, false},
    {"w_m_customer", true, false},
    {"w_messages", true, false},
    {"w_user_access", true, false},
    {"w_m_user_master", true, false},
    {"w_m_beg_inv", true, false},
    {"w_markup", true, false},
    {"w_receiving_entry", true, false},
    {"w_supplier_po", true, false},
    {"w_issuance_entry", true, false},
    {"w_supplier_delivery", true, false},
    {"w_time_tracking", true, false},
    {"w_sales_entry", false, false},
    {"w_sales_tran_report", true, false},
    {"w_receiving_summary", true, false},
    {"w_product_service_summary", true, false},
    {"w_monthly_summary", true, false},
    {"w_inv_ledger", true, false},
    {"w_inv_summary", true, false},
    {"w_m_accounts_master", true, false},
    {"w_m_misc_payables_master_file", true, false},
    {"w_misc_payables_entry", true, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Menu, SheetEscape, ::testing::ValuesIn(kSheets),
                         [](const auto &row) { return std::string(row.param.sheet); });

} // namespace
