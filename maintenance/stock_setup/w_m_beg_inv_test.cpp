// The beginning inventory sheet: lines by typed code or from the search with their amounts,
// Post Form turning every open line into a cost layer of its own in one save, and the rules
// every posting keeps: nothing posted twice (also by two users), nothing left by a failed
// posting, no stock on hand changed.
#include "maintenance/stock_setup/w_m_beg_inv.h"

#include "maintenance/stock_setup/testing/stock_setup_test_fixture.h"
#include "posting/ledger_controls.h"
#include "testing/fault_injection.h"
#include "window/sheet/sheet_control.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;

// Drives the beginning inventory sheet through its keys and events and compares the grid, the
// stored lines and the cost layers after saving, posting, deleting and closing. A test types into
// cells or stores lines by SQL, then reads the tables back through lines() and layers(), which
// show what reached the database whatever the grid displays. Stored lines must exist before
// open(), because the sheet retrieves as it opens. Prepared answers are set before the step that
// asks, since the question comes up inside that step. The fixture's TearDown ends with the books
// check, so whatever a test leaves stored must pass it.
class BeginningInventory : public stock_setup::testing::StockSetupFixture
{
protected:
    w_m_beg_inv *open()
    {
        w_m_beg_inv *sheet = openSheet<w_m_beg_inv>(u"w_m_beg_inv"_s);
        // ue_open only posts ue_insert. Until the queue has run, the grid holds just the stored
        // lines and not the new one that the row counts below include.
        rt::Yield();
        return sheet;
    }
    // Open lines stored as another session left them.
    void storeLines()
    {
        // The amounts agree with cost times quantity (10 × 2.5 = 25, 4 × 5 = 20), so figuring the
        // lines again before a save or a posting changes no amount.
        exec({u"INSERT INTO beginning_inventory (s_tran_no, i_no, s_item_code, dt_date, d_qty, d_unit_cost,"
              " d_amount, c_status) VALUES ('BEGINV', 1, 'A', '2024-01-01 00:00:00', 10, 2.5, 25, 'OP'),"
              " ('BEGINV', 2, 'B', '2024-01-01 00:00:00', 4, 5, 20, 'OP')"_s});
    }
    QString lines()
    {
        return rows(u"SELECT i_no, s_item_code, d_qty, d_unit_cost, d_amount, c_status FROM beginning_inventory"
                    " ORDER BY i_no"_s);
    }
    QString layers()
    {
        // System numbers are drawn line by line down the grid, so ordering by them gives the
        // layers in line order.
        return rows(u"SELECT s_system_tran_no, i_no, s_item_code, s_location_code, c_type, c_in_out, d_qty,"
                    " d_remaining_qty, d_unit_cost, d_amount, s_ref_tran_no, s_ref_rcv_no, dt_expired_date"
                    " FROM inventory ORDER BY s_system_tran_no"_s);
    }
    static QString firstOfThisMonth()
    {
        // The same date ue_insert gives a new line, the first of the month at midnight, written as
        // the text the dt_date column is compared with.
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
    }
};

TEST_F(BeginningInventory, OpensOnOneUntouchedLineThatClosingNeverSaves)
{
    w_m_beg_inv *sheet = open();
    ASSERT_NE(sheet, nullptr);
    uo_dw &grid = *sheet->dw_1;
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(cell(grid, 1, "i_no"), u"1"_s);
    EXPECT_EQ(cell(grid, 1, "s_tran_no"), u"BEGINV"_s);
    EXPECT_EQ(cell(grid, 1, "c_status"), u"OP"_s);
    EXPECT_EQ(cell(grid, 1, "compute_1"), u"OPEN"_s);
    EXPECT_EQ(grid.GetItemDateTime(1, u"dt_date"_s).toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s),
              firstOfThisMonth());
    // Three texts joined, not a sum: "0.00" three times over. A figure left null would show up as
    // "<null>".
    EXPECT_EQ(decimal(grid, 1, "d_qty") + decimal(grid, 1, "d_unit_cost") + decimal(grid, 1, "d_amount"),
              u"0.000.000.00"_s);
    EXPECT_EQ(grid.GetColumnName(), u"s_item_code"_s);
    // ue_insert sets the row's status back to NotModified after filling in its defaults, so the
    // sheet finds nothing to ask about and nothing to save.
    sheet->Close();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM beginning_inventory"_s), u"0"_s);
}

TEST_F(BeginningInventory, PostFormTurnsEveryOpenLineIntoItsOwnLayer)
{
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    type(grid, 1, u"s_item_code"_s, u"A"_s);
    EXPECT_EQ(cell(grid, 1, "s_item_name"), u"Alpha bolt"_s);
    type(grid, 1, u"d_unit_cost"_s, u"2.50"_s);
    type(grid, 1, u"d_qty"_s, u"10"_s); // leaving the last line's quantity adds a line
    EXPECT_EQ(decimal(grid, 1, "d_amount"), u"25.00"_s) << "cost times quantity";
    type(grid, 2, u"s_item_code"_s, u"B"_s);
    type(grid, 2, u"d_unit_cost"_s, u"5"_s);
    type(grid, 2, u"d_qty"_s, u"4"_s);
    type(grid, 3, u"s_item_code"_s, u"C"_s);
    // The cost stays at the 0 a new line starts with. checkOpenLines refuses a null or negative
    // cost, not a zero one, so this line is posted at 0.
    type(grid, 3, u"d_qty"_s, u"1"_s); // at no cost; the line it adds is left blank: posting drops it
    ASSERT_EQ(grid.RowCount(), 4);

    rt::triggerEvent(frame, "ue_post_form");
    rt::Yield();

    EXPECT_TRUE(askedCodes().isEmpty()) << qPrintable(askedCodes().join(u','));
    // The blank fourth line is deleted before a system number is drawn for it, so it leaves
    // neither a stored line nor a gap in the numbers.
    EXPECT_EQ(lines(), u"1|A|10|2.5|25|CL, 2|B|4|5|20|CL, 3|C|1|0|0|CL"_s);
    // Each layer has its whole quantity remaining, MAIN from the fixture's app.ini as its
    // location, and BEGINV as both references.
    EXPECT_EQ(layers(), u"SYS0000001|1|A|MAIN|B|I|10|10|2.5|25|BEGINV|BEGINV|<null>, "
                        u"SYS0000002|2|B|MAIN|B|I|4|4|5|20|BEGINV|BEGINV|<null>, "
                        u"SYS0000003|3|C|MAIN|B|I|1|1|0|0|BEGINV|BEGINV|<null>"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory WHERE dt_date = '"_s + firstOfThisMonth() + u"'"_s), u"3"_s);
    // A keeps its 7 although a layer of 10 was laid, because layOpenLines posts with raisesStock
    // false.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s), u"A|7, B|0, C|0, D|0"_s)
        << "opening stock changes no stock on hand";
    ASSERT_EQ(grid.RowCount(), 3) << "read back, without a new line";
    EXPECT_EQ(cell(grid, 1, "compute_1"), u"CLOSED"_s);
    // Describe may return more after a tab; section() keeps the part before it, and that alone is
    // compared.
    EXPECT_EQ(grid.Describe(u"d_qty.protect"_s).section(u'\t', 0, 0), u"0"_s);
    // uf_save empties the layer control after a good save. Layers left in it would be offered
    // again to the next one.
    EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());

    // With no open line left, layOpenLines closes nothing and the posting returns before its save.
    // ue_delete_row leaves a line alone unless its status is OP.
    sheet->ue_post_form();
    sheet->ue_delete_row();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"3"_s) << "posted lines are never posted again";
    EXPECT_EQ(grid.RowCount(), 3) << "nor deleted";
}

// A line's date is its layer's: an open line without one is neither saved nor posted.
TEST_F(BeginningInventory, AnUndatedLineIsNamedAndNothingIsSavedOrPosted)
{
    storeLines();
    exec({u"UPDATE beginning_inventory SET dt_date = NULL WHERE i_no = 2"_s});
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    const QString before = lines();

    user.prompter().answer(1);
    rt::triggerEvent(frame, "ue_post_form");
    rt::Yield();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Date"_s});
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(lines(), before);
    // checkOpenLines runs before the unit of work begins, so at the refusal no layer has been laid
    // and no transaction is open.
    EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());

    type(grid, 1, u"d_qty"_s, u"12"_s);
    user.prompter().answer(1);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(lines(), before) << "a save is refused the same way";
}

// A line without a quantity above zero, or without a unit cost, is no opening stock: F2 and Post
// Form name the field, put the caret on it, and store and post nothing, on a line typed anew as
// on a line saved before.
struct LineFigureCase
{
    // Also the test's name suffix, so it must be unique and made of letters, digits or
    // underscores, as gtest requires.
    const char *name;
    const char *column; // the figure left in the line
    // An empty text clears the cell: type() then presses Backspace.
    const char *typed;
    // As decimal() shows it: two decimal places, or "<null>".
    const char *held; // what the line then holds
    const char *label;
    bool stored; // the line was saved before (line 1 of two stored lines)
    bool post;   // Post Form, else F2
};

// gtest finds this by argument-dependent lookup and prints the case's name in its messages instead
// of the struct's bytes.
void PrintTo(const LineFigureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Quantity is refused when null or zero, unit cost when null or below zero. A unit cost of 0 is
// not among the cases because it is accepted.
const LineFigureCase kLineFigureCases[] = {
    {"QtyClearedOnANewLineAtF2", "d_qty", "", "<null>", "Qty", false, false},
    {"QtyClearedOnANewLineAtPostForm", "d_qty", "", "<null>", "Qty", false, true},
    {"QtyZeroOnANewLineAtPostForm", "d_qty", "0", "0.00", "Qty", false, true},
    {"QtyClearedOnASavedLineAtF2", "d_qty", "", "<null>", "Qty", true, false},
    {"QtyClearedOnASavedLineAtPostForm", "d_qty", "", "<null>", "Qty", true, true},
    {"QtyZeroOnASavedLineAtF2", "d_qty", "0", "0.00", "Qty", true, false},
    {"UnitCostClearedOnANewLineAtF2", "d_unit_cost", "", "<null>", "Unit Cost", false, false},
    {"UnitCostClearedOnANewLineAtPostForm", "d_unit_cost", "", "<null>", "Unit Cost", false, true},
    {"UnitCostClearedOnASavedLineAtPostForm", "d_unit_cost", "", "<null>", "Unit Cost", true, true},
    {"UnitCostBelowZeroOnASavedLineAtF2", "d_unit_cost", "-1", "-1.00", "Unit Cost", true, false},
};

class BeginningLineFigure : public BeginningInventory, public ::testing::WithParamInterface<LineFigureCase>
{
};

TEST_P(BeginningLineFigure, IsRefusedNamingItAndNothingIsStoredOrPosted)
{
    const LineFigureCase &c = GetParam();
    const QString column = QString::fromLatin1(c.column);
    if (c.stored)
        storeLines();
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    const QString before = lines();
    if (!c.stored) {
        type(grid, 1, u"s_item_code"_s, u"A"_s);
        type(grid, 1, u"d_unit_cost"_s, u"2.50"_s);
        type(grid, 1, u"d_qty"_s, u"3"_s);
    }
    type(grid, 1, column, QString::fromLatin1(c.typed));
    // The field itself takes the value, even -1, so the refusal that follows comes from the check
    // of the open lines and not from the cell.
    ASSERT_EQ(decimal(grid, 1, c.column), QString::fromLatin1(c.held));

    user.prompter().answer(1);
    if (c.post) {
        rt::triggerEvent(frame, "ue_post_form");
        rt::Yield();
    } else {
        // F2 posts ue_update rather than running it; the yield in press() lets the save finish
        // before the checks.
        press(grid, Qt::Key_F2);
    }

    // Both figures are expected under the same message code, so the label in the extras is what
    // tells Qty from Unit Cost.
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000011"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{QString::fromLatin1(c.label)});
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetColumnName(), column);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(cell(grid, 1, "c_status"), u"OP"_s);
    EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Lines, BeginningLineFigure, ::testing::ValuesIn(kLineFigureCases),
                         [](const auto &param) { return std::string(param.param.name); });

// A unit cost is read with every digit typed or refused: one with more places than the field
// takes, however many, or larger than the largest amount, is told so as Tab leaves it, and F2
// stores nothing of it (never the 1 or 5 its first digits round to).
struct TypedCostCase
{
    const char *typed;
    const char *why;
};

// The last value has five decimal places but is also above 99,999,999,999.9999, and it is the size
// that is reported.
const TypedCostCase kTypedCosts[] = {
    {"1.00000000000000000001", "has more decimal places than Unit Cost takes (4)."},
    {"5.00000000000000000001", "has more decimal places than Unit Cost takes (4)."},
    {"0.00001", "has more decimal places than Unit Cost takes (4)."},
    {"12345678901234567890", "is larger than the largest amount Unit Cost takes, 99,999,999,999.9999."},
    {"99999999999.99995", "is larger than the largest amount Unit Cost takes, 99,999,999,999.9999."},
};

class BeginningTypedCost : public BeginningInventory, public ::testing::WithParamInterface<TypedCostCase>
{
};

TEST_P(BeginningTypedCost, IsReadWholeOrRefusedNamingWhy)
{
    const QString typed = QString::fromLatin1(GetParam().typed);
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    type(grid, 1, u"s_item_code"_s, u"A"_s);
    // The quantity goes in before the cost here, so that the refused cost is the last thing typed
    // and is still being edited when F2 is pressed.
    type(grid, 1, u"d_qty"_s, u"3"_s);
    user.prompter().answer(1);
    type(grid, 1, u"d_unit_cost"_s, typed);
    // One question in all: the item code and the quantity raised none.
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(user.prompter().asked().last().title, u"Invalid Value"_s);
    EXPECT_EQ(user.prompter().asked().last().text,
              u"\"%1\" %2 Correct Unit Cost or clear it: nothing is saved with this value."_s.arg(
                  typed, QString::fromLatin1(GetParam().why)));
    EXPECT_EQ(grid.GetColumnName(), u"d_unit_cost"_s);
    // The refused text stays in the field as typed, so it can be corrected and the save below
    // meets it again.
    EXPECT_EQ(grid.GetText(), typed);

    user.prompter().answer(1);
    press(grid, Qt::Key_F2);
    EXPECT_EQ(user.prompter().asked().last().title, u"Invalid Value"_s) << "told again, nothing saved";
    // Not even the item code and quantity, which were good, are stored.
    EXPECT_EQ(lines(), QString());
}

INSTANTIATE_TEST_SUITE_P(Costs, BeginningTypedCost, ::testing::ValuesIn(kTypedCosts));

TEST_F(BeginningInventory, TwoUsersCannotPostTheSameLinesTwice)
{
    storeLines();
    w_m_beg_inv *first = open();
    // Both sheets read the lines as open before either posts. The second therefore passes its own
    // check and lays layers, and the clash shows when its lines are saved against what it had
    // read.
    w_m_beg_inv *second = open();
    ASSERT_EQ(second->dw_1->RowCount(), 3);
    first->ue_post_form();
    ASSERT_EQ(lines(), u"1|A|10|2.5|25|CL, 2|B|4|5|20|CL"_s);

    // Starts as true so that the check below also fails if the question is never asked.
    bool askedUnderLock = true;
    user.prompter().answer([&](const rt::Question &) {
        askedUnderLock = sqlca.inTransaction();
        return 1;
    });
    second->ue_post_form();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s}) << "the second save is refused";
    EXPECT_FALSE(askedUnderLock) << "told once the write lock is released";
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"2"_s) << "one layer per line";
    // On a conflict uf_save reads the grid again, which is why row 1 shows CL, and ue_post_form
    // then drops the layers that were not stored.
    EXPECT_EQ(second->dw_inv->RowCount(), 0);
    EXPECT_EQ(cell(*second->dw_1, 1, "c_status"), u"CL"_s) << "the sheet shows the lines as stored";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(BeginningInventory, AFailureOfAnyStatementLeavesNothingAndARetryPostsOnce)
{
    storeLines();
    w_m_beg_inv *sheet = open();
    int statements = 0;
    {
        // With 0 no statement fails: this run posts normally and counts the statements, which
        // bounds the loop below.
        rt::testing::FaultInjection count(sqlca, 0);
        sheet->ue_post_form();
        statements = count.statementsSeen();
    }
    ASSERT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"2"_s) << "counting run";
    // Puts both tables back to the state before posting. The checks below count layers and do not
    // look at their system numbers.
    exec({u"DELETE FROM inventory"_s, u"UPDATE beginning_inventory SET c_status = 'OP'"_s});

    int k = 1;
    // Fails statement 1, then 2 and so on, one posting each, until a posting goes through although
    // one of its statements failed.
    for (;; ++k) {
        ASSERT_LE(k, statements);
        // The grid still shows the counting run's closed lines at first; without this there would
        // be nothing open to post.
        sheet->ue_retrieve();
        const qsizetype asked = askedCodes().size();
        QString failed;
        {
            // The scope ends the fault before the checks run their own queries on the same
            // connection.
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            ASSERT_TRUE(fault.fired()) << k;
            failed = fault.failedStatement();
        }
        // Both lines closed means the save was committed, so the failed statement must be a read.
        // A failed write that still ended here would mean a posting stored in part.
        if (scalar(u"SELECT count(*) FROM beginning_inventory WHERE c_status = 'CL'"_s) == u"2") {
            EXPECT_TRUE(failed.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive)) << qPrintable(failed);
            break;
        }
        EXPECT_EQ(lines(), u"1|A|10|2.5|25|OP, 2|B|4|5|20|OP"_s) << k;
        EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"0"_s) << k;
        EXPECT_EQ(cell(*sheet->dw_1, 1, "c_status"), u"OP"_s) << k;
        EXPECT_EQ(sheet->dw_inv->RowCount(), 0) << k;
        EXPECT_FALSE(sqlca.inTransaction()) << k;
        EXPECT_GT(askedCodes().size(), asked) << "the failure is told, statement " << k;
    }
    // The loop ends at statement 5 or later, so at least four failures were seen to leave nothing
    // behind.
    EXPECT_GT(k, 4);
    sheet->ue_retrieve();
    // The posting that ended the loop closed the lines, so this one finds none open and the count
    // stays at 2.
    sheet->ue_post_form();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"2"_s) << "posted once";
    EXPECT_EQ(books(), QStringList());
}

TEST_F(BeginningInventory, LinesTakeItemsByTypedCodeOrFromTheSearch)
{
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    // A exists, so A'% and "A B" would find it if the code were used as a pattern or cut at the
    // space.
    for (const QString &unknown : {u"Z9"_s, u"A'%"_s, u"A B"_s}) {
        const qsizetype asked = askedCodes().size();
        type(grid, 1, u"s_item_code"_s, unknown);
        EXPECT_EQ(askedCodes().mid(asked), QStringList{u"SYS0000007"_s}) << qPrintable(unknown);
        EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Item Code"_s, u"'%1'"_s.arg(unknown)}));
        EXPECT_EQ(cell(grid, 1, "s_item_code"), u"<null>"_s) << "the typed code is refused";
    }
    type(grid, 1, u"s_item_code"_s, u"B"_s);
    EXPECT_EQ(cell(grid, 1, "s_item_name"), u"Beta nut"_s);
    // Item B costs 15 in the fixture; the line takes the item's code and name and keeps its own
    // cost.
    EXPECT_EQ(decimal(grid, 1, "d_unit_cost"), u"0.00"_s) << "the lookup sets no cost";

    // F1 in the item code and the search picture open the search for their line.
    sheet->ue_insert();
    answerSearch(u"C"_s);
    grid.SetRow(2);
    grid.SetColumn(u"s_item_code"_s);
    // The key handler first takes the current row as the clicked one, and ue_button_clicked writes
    // the choice to that row.
    press(grid, Qt::Key_F1);
    EXPECT_EQ(cell(grid, 2, "s_item_code"), u"C"_s);
    EXPECT_EQ(cell(grid, 2, "s_item_name"), u"Gamma's 50%"_s);
    answerSearch(u"A"_s);
    ASSERT_TRUE(rt::testing::clickObject(grid, u"p_search_s_item_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(cell(grid, 1, "s_item_code"), u"A"_s);
    EXPECT_EQ(user.modal().opened().size(), 2);

    // F5 and F12 in the grid send nothing; F2 saves.
    type(grid, 1, u"d_qty"_s, u"1"_s);
    type(grid, 2, u"d_qty"_s, u"2"_s);
    press(grid, Qt::Key_F5);
    press(grid, Qt::Key_F12);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"0"_s);
    press(grid, Qt::Key_F2);
    EXPECT_EQ(lines(), u"1|A|1|0|0|OP, 2|C|2|0|0|OP"_s);
}

// Leaving the quantity, the last field of a line, by Tab or Enter adds a line once the last
// line has been typed into; the unit cost before it, an untouched last line or another line
// adds none, and Shift+Tab never does.
TEST_F(BeginningInventory, LeavingTheQuantityOfTheLastTypedLineAddsALine)
{
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    // Types nothing, so the count shows what leaving the field does by itself; press() yields, so
    // a line that was posted for is already counted.
    const auto leave = [&](int row, const QString &column, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        grid.SetRow(row);
        grid.SetColumn(column);
        press(grid, key, modifiers);
        return grid.RowCount();
    };
    EXPECT_EQ(leave(1, u"d_qty"_s, Qt::Key_Tab), 1) << "untouched";
    // Typing a code changes the line's status from New, which is what dw_1_ue_check_new_row looks
    // at before it adds another.
    type(grid, 1, u"s_item_code"_s, u"A"_s);
    EXPECT_EQ(leave(1, u"d_unit_cost"_s, Qt::Key_Tab), 1) << "the quantity is still to come";
    EXPECT_EQ(leave(1, u"d_unit_cost"_s, Qt::Key_Return), 1);
    EXPECT_EQ(leave(1, u"d_qty"_s, Qt::Key_Tab, Qt::ShiftModifier), 1) << "going back";
    EXPECT_EQ(leave(1, u"d_qty"_s, Qt::Key_Tab), 2);
    EXPECT_EQ(grid.GetRow(), 2) << "the new line takes the cursor";
    EXPECT_EQ(grid.GetColumnName(), u"s_item_code"_s);
    EXPECT_EQ(leave(1, u"d_qty"_s, Qt::Key_Return), 2) << "not the last line";
    type(grid, 2, u"s_item_code"_s, u"B"_s);
    EXPECT_EQ(leave(2, u"d_qty"_s, Qt::Key_Return), 3);
}

TEST_F(BeginningInventory, DeletingRenumbersTheLinesAndClosingSavesThemAsPostingDoes)
{
    exec(
        {u"INSERT INTO beginning_inventory (s_tran_no, i_no, s_item_code, dt_date, d_qty, d_unit_cost,"
         " d_amount, c_status) VALUES ('BEGINV', 1, 'A', '2024-01-01 00:00:00', 1, 1, 1, 'OP'),"
         " ('BEGINV', 2, 'B', '2024-01-01 00:00:00', 1, 1, 1, 'OP'), ('BEGINV', 3, 'C', '2024-01-01 00:00:00', 1, 1, 1,"
         " 'OP'), ('BEGINV', 4, 'D', NULL, 1, 1, 1, 'CL')"_s});
    w_m_beg_inv *sheet = open();
    uo_dw &grid = *sheet->dw_1;
    ASSERT_EQ(grid.RowCount(), 5);
    grid.SetRow(4);
    sheet->ue_delete_row();
    EXPECT_EQ(grid.RowCount(), 5) << "a posted line stays";
    grid.SetRow(2);
    sheet->ue_delete_row();
    ASSERT_EQ(grid.RowCount(), 4);
    // With B gone, C becomes 2 and D 3: renumbering takes in the closed line too.
    EXPECT_EQ(cell(grid, 3, "s_item_code") + cell(grid, 3, "i_no"), u"D3"_s);
    // A cost typed and not yet left counts, with its amount.
    type(grid, 1, u"d_qty"_s, u"3"_s);
    grid.SetRow(1);
    grid.SetColumn(u"d_unit_cost"_s);
    // No Tab follows, so the cost is still in the edit field when the sheet closes. The save
    // accepts it first and then figures the amount, 3 × 2.5 = 7.5.
    rt::testing::typeText(grid, u"2.5"_s);

    user.prompter().answer(1);
    sheet->Close();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_TRUE(sheet == nullptr || sheet->isClosed());
    EXPECT_EQ(rows(u"SELECT i_no, s_item_code, d_qty, d_unit_cost, d_amount, c_status FROM beginning_inventory"
                   " ORDER BY i_no"_s),
              u"1|A|3|2.5|7.5|OP, 2|C|1|1|1|OP, 3|D|1|1|1|CL"_s);
}

} // namespace
