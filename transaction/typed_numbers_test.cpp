// Every number field of the entry forms reads what was typed one way, masked or not: a text that
// is no number (a letter typed for a zero, an exponent, a stray letter, a sign or a point alone)
// stays in the field as typed and is refused naming the field, as it is left; the item keeps
// what it held and F2 saves nothing. Never are the digits alone kept as another figure ("1e3" as
// 13, "1O" as 1), nor a lone sign as nothing. A field emptied is left without a word.
#include "testing/data_window_driver.h"
#include "window/sheet/testing/sheet_test_fixture.h"

namespace {

using namespace Qt::StringLiterals;

struct NumberField
{
    const char *sheet;
    const char *control;
    const char *column;
    const char16_t *label; // the field as its refusal names it
    const char *table;     // where a save would store it
    // A form that takes each key typed into the field as it comes keeps in the item what read
    // so far ("1" of "1e3"); the figure summed from it shows nothing while the text is refused.
    const char *total = nullptr;
};

void PrintTo(const NumberField &f, std::ostream *os)
{
    *os << f.sheet << "." << f.column;
}

class TypedNumbers : public window::testing::SheetFixture, public ::testing::WithParamInterface<NumberField>
{
};

TEST_P(TypedNumbers, ATextThatIsNoNumberStaysAndIsRefusedNamingTheField)
{
    const NumberField &field = GetParam();
    QPointer<rt::Window> sheet;
    ASSERT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(field.sheet), frame), 1);
    rt::Yield();
    ASSERT_TRUE(sheet);
    auto *control = sheet->findChild<uo_dw *>(QString::fromLatin1(field.control));
    ASSERT_NE(control, nullptr);
    if (control->RowCount() == 0)
        control->InsertRow(0);
    const QString column = QString::fromLatin1(field.column);
    control->SetFocus();
    ASSERT_EQ(control->SetRow(1), 1);
    ASSERT_EQ(control->SetColumn(column), 1) << "the field takes no typing";
    const rt::Value held = control->GetItemDecimal(1, column);

    for (const QString &typed : {u"1e3"_s, u"2x5"_s, u"1O"_s, u"-"_s, u"."_s, u"-."_s, u"2O.5"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const qsizetype before = user.prompter().asked().size();
        user.prompter().answer(1);
        rt::testing::typeText(*control, typed);
        rt::testing::pressKey(*control, Qt::Key_Tab);
        rt::Yield();
        ASSERT_EQ(user.prompter().asked().size(), before + 1);
        EXPECT_EQ(user.prompter().asked().last().text,
                  u"\"%1\" is not a valid number for %2. Correct %2 or clear it: nothing is saved with this value."_s
                      .arg(typed, QString::fromUtf16(field.label)));
        EXPECT_EQ(control->GetColumnName(), column) << "the Tab that left it is spent";
        EXPECT_EQ(control->GetText(), typed);
        if (field.total)
            EXPECT_TRUE(control->GetItemDecimal(1, QString::fromLatin1(field.total)).isNull());
        else
            EXPECT_TRUE(control->GetItemDecimal(1, column).identical(held))
                << control->GetItemDecimal(1, column).toString().toStdString();
    }

    user.prompter().answer(1);
    frame->ue_update();
    rt::Yield();
    EXPECT_EQ(control->GetText(), u"2O.5"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(field.table))), u"0"_s);

    // Emptied, the field is left without a word and holds nothing.
    const qsizetype before = user.prompter().asked().size();
    control->SetFocus();
    control->SetColumn(column);
    control->SetText(QString());
    rt::testing::pressKey(*control, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(user.prompter().asked().size(), before) << user.prompter().asked().last().text.toStdString();
    EXPECT_TRUE(control->GetItemDecimal(1, column).isNull());
}

// clang-format off
const NumberField kFields[] = {
    {"w_issuance_entry", "dw_1", "d_qty", u"Qty", "issuance_dtl"},
    {"w_issuance_entry", "dw_1", "d_issued_cost", u"Issue Cost", "issuance_dtl"},
    {"w_sales_entry", "dw_1", "d_qty", u"Qty", "sales_entry_dtl"},
    {"w_sales_entry", "dw_2", "d_cash_payment", u"Cash", "sales_entry_hdr"},
    {"w_misc_payables_entry", "dw_1", "d_amount", u"Amount", "misc_payables_dtl"},
    {"w_supplier_po", "dw_1", "d_unit_cost", u"Unit Cost", "supplier_po_entry_dtl"},
    {"w_time_tracking", "dw_1", "d_amount", u"Amount", "service_time_tracking_entry", "d_total_amount"},
    {"w_receiving_entry", "dw_1", "d_qty", u"Quantity", "receiving_dtl"},
    {"w_sales_services_entry", "dw_2", "d_cash_payment", u"Cash", "sales_entry_hdr"},
    {"w_m_beg_inv", "dw_1", "d_qty", u"Qty", "beginning_inventory"},
};
// clang-format on

std::string fieldName(const ::testing::TestParamInfo<NumberField> &info)
{
    return std::string(info.param.sheet) + "_" + info.param.column;
}

INSTANTIATE_TEST_SUITE_P(Forms, TypedNumbers, ::testing::ValuesIn(kFields), fieldName);

} // namespace
