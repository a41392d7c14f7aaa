// The save check of a sale: cash against the total, empty lines, a customer, the quantities.
#include "transaction/sales/testing/sales_test_fixture.h"

#include "ui/text_controls.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;

// A sale as the case sets it up through the controls, then F2.
struct CheckCase
{
    const char *name;
    void (*prepare)(w_sales_entry &sale);
    QStringList questions;
    const char *extra; // the extra texts of the one question, one a line; "" for none
    bool stored;
    const char *focus; // "dw_2.<column>", "dw_1.<row>.<column>" or "" when not checked
    int linesAfter;    // lines on the form once the posted work has run
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

void setLine(w_sales_entry &s, int row, const char *type, const char *code, const char *qty, const char *amount)
{
    while (s.dw_1->RowCount() < row)
        s.dw_1->InsertRow(0);
    s.dw_1->SetItem(row, u"c_sale_type"_s, QString::fromLatin1(type));
    s.dw_1->SetItem(row, u"s_product_code"_s, code ? rt::Value(QString::fromLatin1(code)) : rt::Value());
    s.dw_1->SetItem(row, u"d_qty"_s, qty ? rt::Value(*rt::Decimal::parse(QString::fromLatin1(qty))) : rt::Value());
    s.dw_1->SetItem(row, u"d_amount"_s, rt::Value(*rt::Decimal::parse(QString::fromLatin1(amount))));
}

void cash(w_sales_entry &s, const char *amount)
{
    s.dw_2->SetItem(1, u"d_cash_payment"_s,
                    amount ? rt::Value(*rt::Decimal::parse(QString::fromLatin1(amount))) : rt::Value());
}

// clang-format off
const CheckCase kCases[] = {
    {"CashOneCentBelowTheTotal",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         s.dw_1->InsertRow(0);
         cash(s, "149.99");
     },
     {u"SYS0000011"_s}, "Cash", false, "dw_2.d_cash_payment", 2},
    {"CashEqualToTheTotal",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         s.dw_1->InsertRow(0);
         cash(s, "150");
     },
     {}, "", true, "", 1},
    {"CashNeverTyped", [](w_sales_entry &s) { setLine(s, 1, "2", "S1", "1", "150"); }, {u"SYS0000011"_s}, "Cash",
     false, "dw_2.d_cash_payment", 1},
    // Cash left blank is no cash: refused as 0 is, never taken for enough.
    {"CashEmptiedIsRefusedAsNoCash",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         cash(s, nullptr);
     },
     {u"SYS0000011"_s}, "Cash", false, "dw_2.d_cash_payment", 1},
    {"OnlyEmptyLines",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", nullptr, "1", "0");
         setLine(s, 2, "1", "  ", "1", "0");
     },
     {u"SYS0000009"_s}, "", false, "", 1},
    {"BlankCustomer",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         cash(s, "150");
         s.dw_2->SetItem(1, u"s_customer_code"_s, u"   "_s);
     },
     {u"SYS0000003"_s}, "Customer Code", false, "dw_2.s_customer_code", 1},
    // A code that names nothing is refused as a typed one is, naming the field and the code.
    {"CustomerOfNoCustomer",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         cash(s, "150");
         s.dw_2->SetItem(1, u"s_customer_code"_s, u"NOSUCH"_s);
     },
     {u"SYS0000007"_s}, "Customer Code\n'NOSUCH'", false, "dw_2.s_customer_code", 1},
    {"CustomerCodeAfterABlank",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         cash(s, "150");
         s.dw_2->SetItem(1, u"s_customer_code"_s, u" C1"_s);
     },
     {u"SYS0000007"_s}, "Customer Code\n' C1'", false, "dw_2.s_customer_code", 1},
    {"LocationOfNoLocation",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         cash(s, "150");
         s.dw_2->SetItem(1, u"s_location_code"_s, u"NOWHERE"_s);
     },
     {u"SYS0000007"_s}, "Location Code\n'NOWHERE'", false, "", 1},
    {"ItemOfNoItem",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         setLine(s, 2, "1", "ZZ", "1", "0");
         cash(s, "150");
     },
     {u"SYS0000007"_s}, "Product Code\n'ZZ' on line 2", false, "", 2},
    {"ServiceOfNoService",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S9", "1", "150");
         cash(s, "150");
     },
     {u"SYS0000007"_s}, "Product Code\n'S9' on line 1", false, "", 1},
    {"CodesFoundWithoutRegardToCase",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "s1", "1", "150");
         cash(s, "150");
         s.dw_2->SetItem(1, u"s_customer_code"_s, u"c1"_s);
     },
     {}, "", true, "", 1},
    {"ZeroQuantitiesOnLinesTwoAndFour",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         setLine(s, 2, "2", "S2", "0.0000", "80");
         setLine(s, 3, "1", "I3", "1", "1");
         setLine(s, 4, "1", "I1", "0", "0");
         cash(s, "500");
     },
     {u"SYS0000011"_s}, "Qty", false, "dw_1.2.d_qty", 4},
    {"NegativeQuantityOnAnItemLine",
     [](w_sales_entry &s) {
         setLine(s, 1, "1", "I3", "-1", "0");
         cash(s, "5");
     },
     {u"SYS0000011"_s}, "Qty", false, "dw_1.1.d_qty", 1},
    {"EmptyQuantityOnAnItemLine",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         setLine(s, 2, "1", "I3", nullptr, "0");
         cash(s, "150");
     },
     {u"SYS0000011"_s}, "Qty", false, "dw_1.2.d_qty", 2},
    {"NegativeQuantityOnAServiceLinePasses",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "-1", "150");
         setLine(s, 2, "2", "S2", "1", "80");
         cash(s, "230");
     },
     {}, "", true, "", 2},
    // A quantity left blank is none: refused as 0 is on a service line too.
    {"EmptyQuantityOnAServiceLine",
     [](w_sales_entry &s) {
         setLine(s, 1, "2", "S1", "1", "150");
         setLine(s, 2, "2", "S2", nullptr, "80");
         cash(s, "230");
     },
     {u"SYS0000011"_s}, "Qty", false, "dw_1.2.d_qty", 2},
};
// clang-format on

class SalesCheck : public SalesFixture, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(SalesCheck, RefusesWhatCannotBeSavedWithoutLosingTheInput)
{
    const CheckCase &c = GetParam();
    open();
    c.prepare(*sheet);
    for (int i = 0; i < c.questions.size(); ++i)
        user.prompter().answer(1);
    press(*sheet->dw_1, Qt::Key_F2);

    EXPECT_EQ(askedCodes(), c.questions);
    if (!c.questions.isEmpty()) {
        const QStringList extras = QString::fromLatin1(c.extra).isEmpty() ? QStringList{}
                                                                          : QString::fromLatin1(c.extra).split(u'\n');
        EXPECT_EQ(user.prompter().asked().at(0).extras, extras);
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), c.stored ? u"1"_s : u"0"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), c.linesAfter);
    const QString focus = QString::fromLatin1(c.focus);
    if (focus.startsWith(u"dw_2.")) {
        EXPECT_EQ(sheet->dw_2->GetColumnName(), focus.mid(5));
        EXPECT_TRUE(sheet->dw_2->hasFocus() || sheet->dw_2->isAncestorOf(QApplication::focusWidget()));
    } else if (focus.startsWith(u"dw_1.")) {
        EXPECT_EQ(QString::number(sheet->dw_1->GetRow()) + u'.' + sheet->dw_1->GetColumnName(), focus.mid(5));
    }
    if (!c.stored) {
        EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptCash) << "the prompt keeps its text";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SalesCheck, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

// A cash amount refused as it is typed (more digits than the Cash box has places for, a comma
// not where the thousands begin) is told naming Cash, with the largest amount it takes where
// that is why. The text stays with the cursor, and F2 tells it again and saves nothing: the sale
// is never posted with the cash the box held before.
TEST_F(SalesFixture, ARefusedCashIsToldAndStopsTheSale)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *told;
    } cases[] = {
        {u"123456789012", u"\"123456789012\" is larger than the largest amount Cash takes, 99,999,999.99. Correct "
                          u"Cash or clear it: nothing is saved with this value."},
        {u"100,5", u"\"100,5\" is not a valid number for Cash: a comma goes only where the thousands begin "
                   u"(1,234.50). Correct Cash or clear it: nothing is saved with this value."},
    };
    open();
    setLine(*sheet, 1, "2", "S1", "1", "150");
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        cash(*sheet, "200");
        user.prompter().answer(1);
        typeCash(typed);
        press(*sheet->dw_2, Qt::Key_Tab);
        ASSERT_FALSE(user.prompter().asked().isEmpty());
        EXPECT_EQ(user.prompter().asked().last().text, QString::fromUtf16(c.told));
        EXPECT_EQ(sheet->dw_2->GetColumnName(), u"d_cash_payment"_s) << "the Tab that left it is spent";
        EXPECT_EQ(sheet->dw_2->GetText(), typed);

        const qsizetype asked = user.prompter().asked().size();
        user.prompter().answer(1);
        press(*sheet->dw_2, Qt::Key_F2);
        ASSERT_EQ(user.prompter().asked().size(), asked + 1) << "told again, and nothing else asked";
        EXPECT_EQ(user.prompter().asked().last().text, QString::fromUtf16(c.told));
        EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
        EXPECT_EQ(headerDecimal("d_cash_payment"), u"200.00"_s);
        EXPECT_EQ(sheet->dw_2->GetText(), typed);
    }
}

TEST_F(SalesFixture, TheTotalIsRecomputedFromTheLinesAtTheSave)
{
    open();
    setLine(*sheet, 1, "2", "S1", "1", "150");
    setLine(*sheet, 2, "1", "I3", "4", "0");
    sheet->dw_1->SetItem(2, u"d_selling_price"_s, rt::Value(*rt::Decimal::parse(u"2.25"_s)));
    sheet->dw_2->SetItem(1, u"d_total_amount"_s, rt::Value(1));
    cash(*sheet, "159");
    press(*sheet->dw_1, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT d_total_amount FROM sales_entry_hdr"_s), u"159"_s);
    EXPECT_EQ(rows(u"SELECT c_sale_type, d_amount FROM sales_entry_dtl ORDER BY c_sale_type"_s), u"1|9, 2|150"_s);
}

// A walk-in customer or a location that app.ini gives a new sale and that names nothing is told
// as that setting's, with where to put it right: the cashier typed none of it, and the basic
// display does not even show the field.
struct SettingCase
{
    const char *name;
    const char *appIni;
    const char *told; // the message's first line
    const char *key;
};

void PrintTo(const SettingCase &c, std::ostream *os)
{
    *os << c.name;
}

class SalesCodeFromSetting : public SalesFixture, public ::testing::WithParamInterface<SettingCase>
{
};

TEST_P(SalesCodeFromSetting, IsToldAsTheSettingsNotAsTyped)
{
    const SettingCase &c = GetParam();
    writeFile(u"app.ini"_s, c.appIni);
    open();
    setLine(*sheet, 1, "2", "S1", "1", "150");
    cash(*sheet, "150");
    user.prompter().answer(1);
    press(*sheet->dw_1, Qt::Key_F2);

    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &told = user.prompter().asked().first();
    EXPECT_EQ(told.text, u"%1: it comes from the setting %2 in app.ini, not from this form.\n\nSet %2 in the "
                         u"[system] section of %3 to a code that exists, then start a new document."_s.arg(
                             QString::fromLatin1(c.told), QString::fromLatin1(c.key),
                             QDir::toNativeSeparators(QDir(db.folder()).filePath(u"app.ini"_s))));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SalesCodeFromSetting, ::testing::Values(
    SettingCase{"walk_in_customer", "[system]\nwalkincust=NOSUCH\ndefaultloc=MAIN\n",
                "Customer Code 'NOSUCH' was not found", "walkincust"},
    SettingCase{"default_location", "[system]\nwalkincust=WALKIN\ndefaultloc=NOWHERE\n",
                "Location Code 'NOWHERE' was not found", "defaultloc"}),
    [](const auto &param) { return std::string(param.param.name); });
// clang-format on

} // namespace
