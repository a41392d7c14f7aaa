// A code grid (Class) typed at on a real desk: Insert Row used while a name is still being
// typed keeps that name, whichever way the command is given, and Save stores every row.
#include "roads/road_fixture.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

struct InsertRowCommand
{
    const char *name;
    const char16_t *target; // the place clicked; null: File > Insert Row by keys
};

class CodeGridRoad : public roads::RoadFixture, public ::testing::WithParamInterface<InsertRowCommand>
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        exec({u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hardware')"_s});
    }
    ::testing::AssertionResult insertRow()
    {
        if (const char16_t *target = GetParam().target)
            return click(QString::fromUtf16(target));
        if (auto open = menuKey(u"alt+f"_s, u"File"_s, u"Insert Row"_s); !open)
            return open;
        key(u"Return"_s);
        return ::testing::AssertionSuccess();
    }
};

TEST_P(CodeGridRoad, InsertRowKeepsTheNameBeingTyped)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Class"_s));
    ASSERT_TRUE(waitForSheet(u"w_m_class"_s));

    // Each new row's code, then its name, and the command given while the name is in the edit.
    for (const auto &[row, code, name] : {std::tuple{2, u"C2"_s, u"Tools"_s}, std::tuple{3, u"C3"_s, u"Paint"_s}}) {
        ASSERT_TRUE(insertRow());
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_class_code"_s, row));
        ASSERT_TRUE(typeThenMove(code, u"Tab"_s, u"dw_1"_s, u"s_class_name"_s, row));
        type(name);
    }
    key(u"F2"_s);
    EXPECT_TRUE(waitForRows(u"SELECT s_class_code, s_class_name FROM class ORDER BY 1"_s,
                            {u"C1|Hardware"_s, u"C2|Tools"_s, u"C3|Paint"_s}));
}

// clang-format off
const InsertRowCommand kCommands[] = {
    {"MenuByKeys", nullptr},
    {"Toolbar", u"toolbar:Insert Row"},
    {"SheetBar", u"sheet:p_insertrow"},
};
// clang-format on

std::string commandName(const ::testing::TestParamInfo<InsertRowCommand> &command)
{
    return command.param.name;
}

INSTANTIATE_TEST_SUITE_P(Commands, CodeGridRoad, ::testing::ValuesIn(kCommands), commandName);

} // namespace
