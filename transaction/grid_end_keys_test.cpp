// The keys typed at a grid's end are never lost or appended where the user did not mean them:
// Tab in the last field of a line grid's last line adds a line and takes the caret to its first
// field, whatever the form's own key map does with Tab, so the keys typed next begin that line;
// a code grid with no row yet takes the first key typed into a row it adds for it.
#include "testing/data_window_driver.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

struct LineGrid
{
    const char *sheet;
    const char *control;
    const char *last; // the last field of a line Tab reaches
    const char16_t *typed;
    // Where the new line's caret goes: its first field in tab order, or the form's own choice
    // (a sale's description, where the item is typed).
    const char *first = "";
    bool typedInto = true; // the new line's first field takes typing (not a list to pick from)
};

void PrintTo(const LineGrid &g, std::ostream *os)
{
    *os << g.sheet << "." << g.control;
}

class GridEndKeys : public window::testing::SheetFixture
{
protected:
    rt::Window *open(const char *name)
    {
        QPointer<rt::Window> sheet;
        if (rt::OpenSheet(sheet, QString::fromLatin1(name), frame) != 1)
            return nullptr;
        rt::Yield();
        return sheet;
    }
};

class LineGridEnd : public GridEndKeys, public ::testing::WithParamInterface<LineGrid>
{
};

TEST_P(LineGridEnd, TabInTheLastFieldOfTheLastLineBeginsANewLine)
{
    const LineGrid &grid = GetParam();
    rt::Window *sheet = open(grid.sheet);
    ASSERT_NE(sheet, nullptr);
    auto *control = sheet->findChild<uo_dw *>(QString::fromLatin1(grid.control));
    ASSERT_NE(control, nullptr);
    if (control->RowCount() == 0)
        control->InsertRow(0);
    const int row = control->RowCount();
    const QString last = QString::fromLatin1(grid.last);
    control->SetFocus();
    ASSERT_EQ(control->SetRow(row), 1);
    ASSERT_EQ(control->SetColumn(last), 1) << "the field takes no typing";
    rt::Yield();
    const QString typed = QString::fromUtf16(grid.typed);
    rt::testing::typeText(*control, typed);
    rt::testing::pressKey(*control, Qt::Key_Tab);
    rt::Yield();

    EXPECT_EQ(user.prompter().asked().size(), 0) << qPrintable(user.problems());
    EXPECT_EQ(control->GetItemString(row, last).toString().toDouble(), typed.toDouble()) << "the line keeps its value";
    const int at = row + 1;
    ASSERT_EQ(control->RowCount(), at) << "one new line";
    EXPECT_EQ(control->GetRow(), at);
    if (*grid.first)
        EXPECT_EQ(control->GetColumnName(), QString::fromLatin1(grid.first));
    else
        EXPECT_EQ(control->GetColumn(), control->FirstTypedColumn(at));
    // What is typed next begins the new line; nothing goes in after the value just left.
    if (!grid.typedInto)
        return;
    QTest::keyClicks(rt::testing::keyTarget(*control), u"5"_s);
    EXPECT_EQ(control->GetText(), u"5"_s);
    EXPECT_EQ(control->GetRow(), at);
}

// clang-format off
const LineGrid kLineGrids[] = {
    {"w_receiving_entry", "dw_1", "d_unit_cost", u"12"},
    {"w_misc_payables_entry", "dw_1", "d_amount", u"60"},
    {"w_misc_payables_entry", "dw_3", "d_amount", u"60", "", false},
    {"w_supplier_po", "dw_1", "d_qty", u"3"},
    {"w_sales_entry", "dw_1", "d_qty", u"2", "s_display_description"},
    {"w_issuance_entry", "dw_1", "d_issued_cost", u"12"},
    {"w_m_beg_inv", "dw_1", "d_qty", u"3"},
    {"w_markup", "dw_1", "d_selling_price", u"40"},
};
// clang-format on

std::string gridName(const ::testing::TestParamInfo<LineGrid> &info)
{
    return std::string(info.param.sheet) + "_" + info.param.control;
}

INSTANTIATE_TEST_SUITE_P(Forms, LineGridEnd, ::testing::ValuesIn(kLineGrids), gridName);

// Grids whose lines Tab never adds: the time log (Enter in the amount adds its next entry, and a
// save acts on the line the caret is in) and a delivery (its lines come from the order picked).
// Tab in a line's last fields keeps the line count; where Tab cannot move on, the value is
// selected, so the next key replaces it rather than go in after it.
struct FixedLines
{
    const char *sheet;
    const char *column; // where the key is pressed, on the last line
    const char *after;  // where the caret then stands
    Qt::Key key = Qt::Key_Tab;
};

void PrintTo(const FixedLines &g, std::ostream *os)
{
    *os << g.sheet << "." << g.column << (g.key == Qt::Key_Tab ? " Tab" : " Enter");
}

class FixedLineGridEnd : public GridEndKeys, public ::testing::WithParamInterface<FixedLines>
{
};

TEST_P(FixedLineGridEnd, TabAddsNoLineAndTheNextKeyIsNotAppended)
{
    const FixedLines &grid = GetParam();
    rt::Window *sheet = open(grid.sheet);
    ASSERT_NE(sheet, nullptr);
    auto *control = sheet->findChild<uo_dw *>(u"dw_1"_s);
    ASSERT_NE(control, nullptr);
    if (control->RowCount() == 0)
        control->InsertRow(0);
    const int rows = control->RowCount();
    control->SetFocus();
    ASSERT_EQ(control->SetRow(rows), 1);
    ASSERT_EQ(control->SetColumn(QString::fromLatin1(grid.column)), 1);
    rt::Yield();
    rt::testing::typeText(*control, u"12"_s);
    rt::testing::pressKey(*control, grid.key);
    rt::Yield();
    rt::Yield();

    EXPECT_EQ(user.prompter().asked().size(), 0) << qPrintable(user.problems());
    EXPECT_EQ(control->RowCount(), rows) << "no line added";
    EXPECT_EQ(control->GetRow(), rows);
    EXPECT_EQ(control->GetColumnName(), QString::fromLatin1(grid.after));
    QTest::keyClicks(rt::testing::keyTarget(*control), u"5"_s);
    EXPECT_EQ(control->GetText(), u"5"_s) << "the key replaces the value, never goes in after it";
}

// clang-format off
const FixedLines kFixedLines[] = {
    {"w_time_tracking", "d_amount", "d_amount"},
    {"w_supplier_delivery", "d_dr_qty", "d_unit_cost"},
    {"w_supplier_delivery", "d_unit_cost", "d_unit_cost"},
    {"w_supplier_delivery", "d_dr_qty", "d_unit_cost", Qt::Key_Return},
    {"w_supplier_delivery", "d_unit_cost", "d_unit_cost", Qt::Key_Return},
};
// clang-format on

std::string fixedLinesName(const ::testing::TestParamInfo<FixedLines> &info)
{
    return std::string(info.param.sheet) + "_" + info.param.column
           + (info.param.key == Qt::Key_Tab ? "_Tab" : "_Enter");
}

INSTANTIATE_TEST_SUITE_P(Forms, FixedLineGridEnd, ::testing::ValuesIn(kFixedLines), fixedLinesName);

class EmptyCodeGrid : public GridEndKeys, public ::testing::WithParamInterface<const char *>
{
};

// A new database's code table: the code and name typed into the empty grid are kept, and F2
// stores them.
TEST_P(EmptyCodeGrid, TheFirstKeyTypedGetsARowAndIsKept)
{
    rt::Window *sheet = open(GetParam());
    ASSERT_NE(sheet, nullptr);
    auto *grid = sheet->findChild<uo_dw *>(u"dw_1"_s);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->RowCount(), 0) << "the table is empty";
    grid->SetFocus();
    rt::Yield();

    for (const QChar key : u"IT1"_s) // each to where the keys before it left the keyboard
        QTest::keyClicks(rt::testing::keyTarget(*grid), QString(key));
    ASSERT_EQ(grid->RowCount(), 1) << "a row for the key";
    EXPECT_EQ(grid->GetText(), u"IT1"_s) << "no key lost";
    rt::testing::pressKey(*grid, Qt::Key_Tab);
    rt::Yield();
    const QString name = grid->GetColumnName();
    QTest::keyClicks(rt::testing::keyTarget(*grid), u"Hardware"_s);
    rt::testing::pressKey(*grid, Qt::Key_F2);
    rt::Yield();

    EXPECT_EQ(user.prompter().asked().size(), 0) << qPrintable(user.problems());
    const QString table = grid->store().definition().updateTable;
    const QString code = grid->store().definition().columns.front().name;
    EXPECT_EQ(value(u"SELECT %1 || '|' || %2 FROM %3"_s.arg(code, name, table)), u"IT1|Hardware"_s);
}

INSTANTIATE_TEST_SUITE_P(Sheets, EmptyCodeGrid,
                         ::testing::Values("w_m_class", "w_m_item_type", "w_m_customer_type", "w_m_location",
                                           "w_m_services", "w_m_accounts_master", "w_m_misc_payables_master_file"));

} // namespace
