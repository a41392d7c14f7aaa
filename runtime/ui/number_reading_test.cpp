// Every number field reads its text one way, masked or plain: a text that is no number (a
// letter, an exponent, a blank between the digits, a sign or a point alone) is refused as it
// stands, never read as the number its digits alone would make, nor as nothing.
#include "ui/item_text.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

ColumnDef numberColumn(ValueType type, const QString &mask)
{
    ColumnDef c;
    c.name = u"d_figure"_s;
    c.type = type;
    if (!mask.isEmpty()) {
        c.edit.kind = EditStyleKind::EditMask;
        c.edit.mask = mask;
    }
    return c;
}

struct Field
{
    const char *name;
    ValueType type;
    const char16_t *mask; // empty: a plain edit
};

const Field kFields[] = {
    {"masked amount", ValueType::Decimal, u"##,###,###.00"},
    {"masked markup", ValueType::Decimal, u"###,###.00"},
    {"plain decimal", ValueType::Decimal, u""},
    {"plain long", ValueType::Long, u""},
};

struct Reading
{
    const char16_t *typed;
    const char16_t *read; // nullptr: refused
};

// The texts a tester typed into the forms' number fields, and the figures typed right.
const Reading kReadings[] = {
    {u"1e15", nullptr},
    {u"1e3", nullptr},
    {u"2x5", nullptr},
    {u"1e2", nullptr},
    {u"1O", nullptr},
    {u"2O0", nullptr},
    {u"2O.5", nullptr},
    {u"1 0", nullptr},
    {u"12a", nullptr},
    {u"10", u"10"},
    {u" 10 ", u"10"},
    {u"1,250", u"1250"},
    {u"-25", u"-25"},
    // Every digit typed is read: none past the 18th is rounded away.
    {u"1.00000000000000000001", nullptr},
    {u"5.00000000000000000001", nullptr},
    {u"12345678901234567890", nullptr},
    {u"-0.0000000000000000000001", nullptr},
    // A sign or a point alone is no number; a field left empty holds nothing.
    {u"-", nullptr},
    {u".", nullptr},
    {u"-.", nullptr},
    {u" - ", nullptr},
    {u"", u""},
};

class NumberReading : public ::testing::TestWithParam<Field>
{
};

TEST_P(NumberReading, ATextThatIsNoNumberIsRefusedAsItStands)
{
    const Field &field = GetParam();
    const ColumnDef column = numberColumn(field.type, QString::fromUtf16(field.mask));
    for (const Reading &r : kReadings) {
        const QString typed = QString::fromUtf16(r.typed);
        const std::optional<Value> value = valueFromText(column, typed);
        if (!r.read) {
            EXPECT_FALSE(value) << field.name << " '" << typed.toStdString() << "' read as "
                                << (value ? value->toString().toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(value) << field.name << " '" << typed.toStdString() << "' refused";
        EXPECT_EQ(value->isNull(), typed.isEmpty()) << field.name << " '" << typed.toStdString() << "'";
        EXPECT_EQ(value->toString(), QString::fromUtf16(r.read)) << field.name << " '" << typed.toStdString() << "'";
    }
}

std::string fieldName(const ::testing::TestParamInfo<Field> &info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fields, NumberReading, ::testing::ValuesIn(kFields), fieldName);

} // namespace
} // namespace rt
