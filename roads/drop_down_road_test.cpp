// A drop-down field that takes no editing (the customer's type) typed at on a real desk: what
// is typed without a pause picks the first entry whose name, else whose code, starts with it;
// typing that matches nothing stays and is refused; the list opened shows the
// types stored by then, also one added while the sheet was open.
#include "roads/road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

struct TypedPick
{
    const char *name;
    const char16_t *typed;
    const char16_t *stored; // the type code the customer is saved with
};

void PrintTo(const TypedPick &pick, std::ostream *out)
{
    *out << pick.name;
}

class DropDownRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser(u"ADMIN"_s, adminPassword());
        exec({u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES"
              " ('R', 'Retail'), ('W', 'Wholesale'), ('X1', 'Export')"_s});
    }

    // The customer sheet open, a name typed, the caret in the type field.
    void openAtTheType()
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(signIn());
        ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Customer Master File"_s));
        ASSERT_TRUE(waitForSheet(u"w_m_customer"_s));
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_name"_s));
        ASSERT_TRUE(typeThenMove(u"Ana Cruz"_s, u"Tab"_s, u"dw_1"_s, u"s_customer_type_code"_s));
    }

    // On to the address by `leave`, typed at once, then F2: the customer is stored as typed.
    void addressAndSave(const QString &code, const QString &leave = QStringLiteral("Tab"))
    {
        ASSERT_TRUE(typeThenMove({}, leave, u"dw_1"_s, u"s_address_1"_s));
        type(u"12 Main St"_s);
        key(u"F2"_s);
        EXPECT_TRUE(waitForRows(u"SELECT s_customer_name, s_customer_type_code, s_address_1 FROM customer"_s,
                                {u"Ana Cruz|%1|12 Main St"_s.arg(code)}));
    }
};

class TypedPickRoad : public DropDownRoad, public ::testing::WithParamInterface<TypedPick>
{
};

TEST_P(TypedPickRoad, TypingPicksTheEntryAndLosesNoKey)
{
    ASSERT_NO_FATAL_FAILURE(openAtTheType());
    type(QString::fromUtf16(GetParam().typed));
    ASSERT_NO_FATAL_FAILURE(addressAndSave(QString::fromUtf16(GetParam().stored)));
}

// clang-format off
const TypedPick kPicks[] = {
    {"ByName", u"Wh", u"W"},
    {"ByNameInAnyCase", u"ret", u"R"},
    {"ByCodeWhenNoNameMatches", u"x1", u"X1"},
};
// clang-format on

std::string pickName(const ::testing::TestParamInfo<TypedPick> &pick)
{
    return pick.param.name;
}

INSTANTIATE_TEST_SUITE_P(Picks, TypedPickRoad, ::testing::ValuesIn(kPicks), pickName);

// "Rq" names nothing: it stays in the field and is refused as the field is left, and what is
// typed after the refusal replaces it.
TEST_F(DropDownRoad, TypingThatNamesNothingIsRefusedWhereItWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(openAtTheType());
    type(u"Rq"_s);
    key(u"Tab"_s);
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000007"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_type_code"_s));
    type(u"R"_s);
    ASSERT_NO_FATAL_FAILURE(addressAndSave(u"R"_s));
}

TEST_F(DropDownRoad, TheListShowsATypeAddedWhileTheSheetWasOpen)
{
    ASSERT_NO_FATAL_FAILURE(openAtTheType());
    // Another sheet, or another user, stores a type now.
    exec({u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES ('Z9', 'Zone buyer')"_s});
    // Down through the list, entry by entry, to the last one.
    for (const char16_t *on : {u"R", u"W", u"X1", u"Z9"}) {
        key(u"Down"_s);
        ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"text"_s] == QString::fromUtf16(on); },
                            u"the list on "_s + QString::fromUtf16(on)));
    }
    // Enter takes the entry and moves on.
    ASSERT_NO_FATAL_FAILURE(addressAndSave(u"Z9"_s, u"Return"_s));
}

// Alt+Down opens the type's list and Escape closes it: the field is empty as before, and the
// sheet is not closing. The save then asks for the type; picked by typing, it is stored.
TEST_F(DropDownRoad, EscapeClosesTheOpenListOnlyAndLeavesTheFieldAsItWas)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Customer Master File"_s));
    ASSERT_TRUE(waitForSheet(u"w_m_customer"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_name"_s));
    type(u"Ana Cruz"_s);
    key(u"Tab"_s);
    key(u"alt+Down"_s);
    key(u"Escape"_s);
    key(u"Tab"_s);
    type(u"12 Main St"_s);
    key(u"F2"_s);
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000003"_s) << "the type is still empty, and no question about closing";
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_type_code"_s));
    type(u"Wh"_s);
    key(u"F2"_s);
    EXPECT_TRUE(waitForRows(u"SELECT s_customer_name, s_customer_type_code, s_address_1 FROM customer"_s,
                            {u"Ana Cruz|W|12 Main St"_s}));
}

} // namespace
