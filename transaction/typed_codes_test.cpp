// Every code field of the forms (a column that names a master row) reads what was typed one way:
// a code that names nothing is refused as the field is left, with a box naming the field and the
// code, the text staying in the field; F2 tells it again and stores nothing. A code typed or
// pasted with blanks around it is the code itself, however full it fills its field.
#include "testing/data_window_driver.h"
#include "window/sheet/testing/sheet_test_fixture.h"

namespace {

using namespace Qt::StringLiterals;

// One field under test. The pointers refer to string literals, so copies of a row stay valid for
// the whole run.
struct CodeField
{
    const char *sheet;
    const char *control;
    const char *column;
    const char16_t *label; // the field as its refusal names it
    const char *table;     // where a save would store it
    const char16_t *known; // a code of a master row the test stores, as long as the field takes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodeField. A failing row then prints as "w_sales_entry.s_customer_code", not as raw bytes.
void PrintTo(const CodeField &f, std::ostream *os)
{
    *os << f.sheet << "." << f.column;
}

class EveryCodeField : public window::testing::SheetFixture, public ::testing::WithParamInterface<CodeField>
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // Each distinct known code in kFields needs its master row here, or the blanks test would
        // be refused for a missing row. "zzz" and "cus000000" must stay out, since the refusal
        // test relies on them naming nothing.
        exec({u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('cus0000001', 'Cora Reyes')"_s,
              u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES ('itm0000001', 'Bolts', 'PC')"_s,
              u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES ('sup0000001', 'Northwind')"_s,
              u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('map0000001', 'Rent')"_s,
              u"INSERT INTO services (s_service_code, s_description) VALUES ('srv0000001', 'Repair')"_s,
              u"INSERT INTO user_access (s_access_code, s_short_description) VALUES ('acc0000001', 'All')"_s,
              u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('act0000001', 'Rent expense')"_s,
              u"INSERT INTO bank (s_bank_code, s_bank_name) VALUES ('bnk0000001', 'First Bank')"_s});
    }

    // The field of the form, with the caret in it; null (and the test failed) when it takes no typing.
    uo_dw *open()
    {
        const CodeField &field = GetParam();
        QPointer<rt::Window> sheet;
        // EXPECT is used here because ASSERT returns void and cannot stand in a function that
        // returns a pointer. Failures are recorded and null is returned by hand, which the tests
        // then stop on.
        EXPECT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(field.sheet), frame), 1);
        rt::Yield();
        // The QPointer turns null if the window was destroyed while events ran. It does not own
        // the sheet, so the control returned stays usable after this function ends, as long as the
        // sheet is open.
        if (!sheet)
            return nullptr;
        auto *control = sheet->findChild<uo_dw *>(QString::fromLatin1(field.control));
        EXPECT_NE(control, nullptr);
        if (!control)
            return nullptr;
        // Rows count from 1, so a control that opened empty needs a row before SetRow(1) can
        // succeed.
        if (control->RowCount() == 0)
            control->InsertRow(0);
        control->SetFocus();
        EXPECT_EQ(control->SetRow(1), 1);
        const bool placed = control->SetColumn(column()) == 1;
        EXPECT_TRUE(placed) << "the field takes no typing";
        rt::Yield();
        return placed ? control : nullptr;
    }
    QString column() const { return QString::fromLatin1(GetParam().column); }
    // The details a refusal box must carry, in this order: for "zzz" in a customer field,
    // "Customer Code" and then "'zzz'" with its quotes.
    QStringList refusalOf(const QString &code) const
    {
        return {QString::fromUtf16(GetParam().label), u"'%1'"_s.arg(code)};
    }
};

TEST_P(EveryCodeField, ACodeThatNamesNothingIsToldWhereTypedAndAtF2)
{
    uo_dw *control = open();
    ASSERT_NE(control, nullptr);
    // Taken after the form has opened, so it includes whatever the form itself put in the row. A
    // refused code must leave exactly this value.
    const rt::Value held = control->GetItemString(1, column());

    // The second code is one character short of cus0000001, so a customer lookup that matched on a
    // prefix would be caught. It is typed while the refused "zzz" is still in the field, and the
    // GetText check shows that it replaced that text.
    for (const QString &typed : {u"zzz"_s, u"cus000000"_s}) {
        SCOPED_TRACE(typed.toStdString());
        // Boxes are counted from here, so one asked while the form opened does not matter. The
        // answer has to be set before the keys that raise the box.
        const qsizetype before = user.prompter().asked().size();
        user.prompter().answer(1);
        rt::testing::typeText(*control, typed);
        rt::testing::pressKey(*control, Qt::Key_Tab);
        rt::Yield();
        // Exactly one box per Tab: a second one for the same code fails too. The test stops here
        // because last() needs an entry to read.
        ASSERT_EQ(user.prompter().asked().size(), before + 1) << qPrintable(askedCodes().join(u' '));
        EXPECT_EQ(user.prompter().asked().last().code, u"SYS0000007"_s);
        EXPECT_EQ(user.prompter().asked().last().extras, refusalOf(typed));
        EXPECT_EQ(control->GetColumnName(), column()) << "the Tab that left it is spent";
        EXPECT_EQ(control->GetText(), typed) << "the text stays, to be corrected";
        EXPECT_TRUE(control->GetItemString(1, column()).identical(held));
    }

    const qsizetype before = user.prompter().asked().size();
    user.prompter().answer(1);
    rt::testing::pressKey(*control, Qt::Key_F2);
    rt::Yield();
    // F2 may ask more than one box, so only the first new one is checked. With 2 boxes asked
    // before, that is index 2, which exists only if this assertion held.
    ASSERT_GT(user.prompter().asked().size(), before) << "F2 tells it again";
    EXPECT_EQ(user.prompter().asked().at(before).code, u"SYS0000007"_s);
    EXPECT_EQ(user.prompter().asked().at(before).extras, refusalOf(u"cus000000"_s));
    EXPECT_EQ(control->GetText(), u"cus000000"_s);
    // SetUp fills master tables only, so a count above 0 means a row of the refused form was
    // stored.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(GetParam().table))), u"0"_s);
}

TEST_P(EveryCodeField, ACodeWithBlanksAroundItIsTheCodeItself)
{
    uo_dw *control = open();
    ASSERT_NE(control, nullptr);
    const QString known = QString::fromUtf16(GetParam().known);
    const qsizetype before = user.prompter().asked().size();
    user.prompter().answer(1);
    // Ten characters of code become twelve with the blanks. If the field cut the raw text at ten,
    // " cus000000" would remain, which trims to a code that names nothing.
    rt::testing::typeText(*control, u' ' + known + u' ');
    EXPECT_EQ(control->GetText(), u' ' + known + u' ') << "the blanks take no place of the code's";
    rt::testing::pressKey(*control, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(control->GetItemString(1, column()).toString(), known);
    // No box may appear for a known code. The answer set above does not hide one, as the count
    // still grows.
    EXPECT_EQ(user.prompter().asked().size(), before) << qPrintable(askedCodes().join(u' '));
}

// clang-format off
const CodeField kFields[] = {
    {"w_issuance_entry", "dw_2", "s_customer_code", u"Customer Code", "issuance_hdr", u"cus0000001"},
    {"w_issuance_entry", "dw_1", "s_item_code", u"Item Code", "issuance_dtl", u"itm0000001"},
    {"w_sales_entry", "dw_2", "s_customer_code", u"Customer Code", "sales_entry_hdr", u"cus0000001"},
    {"w_sales_services_entry", "dw_2", "s_customer_code", u"Customer Code", "sales_entry_hdr", u"cus0000001"},
    {"w_receiving_entry", "dw_2", "s_supplier_code", u"Supplier Code", "receiving_hdr", u"sup0000001"},
    {"w_receiving_entry", "dw_1", "s_item_code", u"Item code", "receiving_dtl", u"itm0000001"},
    {"w_supplier_po", "dw_2", "s_supplier_code", u"Supplier Code", "supplier_po_entry_hdr", u"sup0000001"},
    {"w_supplier_po", "dw_1", "s_item_code", u"Item Code", "supplier_po_entry_dtl", u"itm0000001"},
    {"w_misc_payables_entry", "dw_2", "s_misc_ap_code", u"Misc AP Code", "misc_payables_hdr", u"map0000001"},
    {"w_misc_payables_entry", "dw_1", "s_account_code", u"Account Code", "misc_payables_dtl", u"act0000001"},
    {"w_misc_payables_entry", "dw_3", "s_bank_code", u"Bank Code", "misc_payables_pay_dtl", u"bnk0000001"},
    {"w_time_tracking", "dw_1", "s_service_code", u"Service Code", "service_time_tracking_entry", u"srv0000001"},
    {"w_m_beg_inv", "dw_1", "s_item_code", u"Item Code", "beginning_inventory", u"itm0000001"},
    {"w_m_user_master", "dw_1", "s_access_code", u"Access Code", "user_detail", u"acc0000001"},
};
// clang-format on

std::string fieldName(const ::testing::TestParamInfo<CodeField> &info)
{
    // Test names must be unique and made of letters, digits and underscores, which the parts
    // already are: w_issuance_entry_dw_2_s_customer_code. The control keeps apart two controls of
    // a form that share a column name.
    return std::string(info.param.sheet) + "_" + info.param.control + "_" + info.param.column;
}

// Each row of kFields runs through both tests, so a new field needs only a row there and, for a
// new kind of code, a master row in SetUp.
INSTANTIATE_TEST_SUITE_P(Forms, EveryCodeField, ::testing::ValuesIn(kFields), fieldName);

} // namespace
