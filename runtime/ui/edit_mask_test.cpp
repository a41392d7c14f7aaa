// Edit masks: the text an editor shows, the value typed text stands for, and what a user can
// type into the Qt editor the mask sets up.
#include "ui/edit_mask.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

std::string show(const std::optional<Value> &v)
{
    if (!v)
        return "<error>";
    return v->isNull() ? "<null>" : v->toString().toStdString();
}

struct MaskCase
{
    const char *mask;
    ValueType type;
    const char *typed;    // what the editor holds
    const char *expected; // the value read, "<null>" or "<error>"
};

class EditMaskRead : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(EditMaskRead, TypedTextBecomesAValueOrAnError)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(show(EditMask(QString::fromLatin1(c.mask)).value(QString::fromUtf8(c.typed), c.type)), c.expected)
        << c.mask << " '" << c.typed << "'";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Masks, EditMaskRead,
    ::testing::Values(MaskCase{"mm/dd/yyyy", ValueType::Date, "01/31/2024", "2024-01-31"},
                      MaskCase{"mm/dd/yyyy", ValueType::DateTime, "01/31/2024", "2024-01-31 00:00:00"},
                      MaskCase{"mm/dd/yyyy", ValueType::Date, "  /  /    ", "<null>"},
                      MaskCase{"mm/dd/yyyy", ValueType::Date, "13/01/2024", "<error>"},
                      MaskCase{"mm/dd/yyyy", ValueType::Date, "02/30/2024", "<error>"},
                      MaskCase{"mm/dd/yyyy hh:mm:ss", ValueType::DateTime, "01/31/2024 13:05:09", "2024-01-31 13:05:09"},
                      MaskCase{"mm/dd/yyyy hh:mm AM/PM", ValueType::DateTime, "01/31/2024 01:05 PM", "2024-01-31 13:05:00"},
                      MaskCase{"mm/dd/yyyy hh:mm AM/PM", ValueType::DateTime, "01/31/2024 12:05 AM", "2024-01-31 00:05:00"},
                      MaskCase{"hh:mm", ValueType::Time, "07:45", "07:45:00"},
                      MaskCase{"hh:mm", ValueType::Time, "25:00", "<error>"},
                      MaskCase{"hh:mm", ValueType::DateTime, "21:05", "1900-01-01 21:05:00"},
                      MaskCase{"hh:mm", ValueType::DateTime, "  :  ", "<null>"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "1,234.5", "1234.5"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "-.50", "-0.5"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "", "<null>"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "1.234", "<error>"},
                      // A comma where no thousands begin would make another number of the text.
                      MaskCase{"##,###,###.00", ValueType::Decimal, "12,34", "<error>"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "1,2345", "<error>"},
                      MaskCase{"##,###,###.00", ValueType::Decimal, "-12,345,678.5", "-12345678.5"},
                      MaskCase{"###,###.00", ValueType::Decimal, "1234567", "<error>"},
                      MaskCase{"###,###.00", ValueType::Decimal, "12a", "<error>"},
                      MaskCase{"###,###.00", ValueType::Long, "12.50", "<error>"},
                      MaskCase{"###,###.00", ValueType::Long, "12.00", "12"}));
// clang-format on

// A number is shown as it is typed, whatever its value: "0.00", never the ".00" of the mask
// with nowhere for the caret to type a digit.
TEST(EditMaskText, ShowsDatesInTheMasksFormAndNumbersPlainly)
{
    EXPECT_EQ(EditMask(u"mm/dd/yyyy hh:mm AM/PM"_s).text(Value(QDateTime(QDate(2024, 1, 5), QTime(13, 7)))),
              u"01/05/2024 01:07 PM"_s);
    EXPECT_EQ(EditMask(u"##,###,###.00"_s).text(Value(Decimal(1234567))), u"1234567.00"_s);
    EXPECT_EQ(EditMask(u"##,###,###.00"_s).text(Value(Decimal(0))), u"0.00"_s);
    EXPECT_EQ(EditMask(u"###,###.00"_s).text(Value(Decimal::parse(u"-15.5"_s).value())), u"-15.50"_s);
    EXPECT_EQ(EditMask(u"#####"_s).text(Value(qint64(25000))), u"25000"_s);
    EXPECT_EQ(EditMask(u"hh:mm"_s).text(Value(QTime(9, 5))), u"09:05"_s);
    EXPECT_EQ(EditMask(u"mm/dd/yyyy"_s).text(Value::null(ValueType::Date)), QString());
}

// What the user can type is what the mask reads back.
TEST(EditMaskEditor, DateMasksTakeDigitsInPlace)
{
    const EditMask mask(u"mm/dd/yyyy hh:mm AM/PM"_s);
    ASSERT_EQ(mask.kind(), EditMask::Kind::DateTime);
    QLineEdit edit;
    edit.setInputMask(mask.inputMask());
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"013120240905pm"_s);
    EXPECT_EQ(edit.displayText(), u"01/31/2024 09:05 PM"_s);
    EXPECT_EQ(show(mask.value(edit.text(), ValueType::DateTime)), "2024-01-31 21:05:00");

    QLineEdit empty;
    empty.setInputMask(EditMask(u"mm/dd/yyyy"_s).inputMask());
    EXPECT_EQ(show(EditMask(u"mm/dd/yyyy"_s).value(empty.text(), ValueType::Date)), "<null>");
}

TEST(EditMaskEditor, TextMasksKeepLiteralsAndCase)
{
    const EditMask mask(u"!!-###"_s);
    ASSERT_EQ(mask.kind(), EditMask::Kind::Text);
    QLineEdit edit;
    edit.setInputMask(mask.inputMask());
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"ab123"_s);
    EXPECT_EQ(edit.text(), u"AB-123"_s);

    // A blank between the places is a separator typed, never a place left blank.
    const EditMask spaced(u"### ###"_s);
    QLineEdit typed;
    typed.setInputMask(spaced.inputMask());
    typed.setCursorPosition(0);
    QTest::keyClicks(&typed, u"123 456"_s);
    EXPECT_EQ(typed.displayText(), u"123 456"_s);
}

} // namespace
} // namespace rt
