// Row and column functions: what counts as edited or new, inserting, deleting and numbering
// lines without turning blank lines into lines to save.
#include "gridex/control/testing/uo_dw_test_fixture.h"

#include "testing/data_window_driver.h"

namespace uodwtest {
namespace {

// Works on one unlinked grid whose rows live only in memory: tests of this class set up rows, call
// one of the control's functions and read the result back through row statuses, counts and the
// current row or column. No test of this class saves. The document tests after it use the base
// fixture instead, since they link several controls and go through sqlca.
class UoDwRows : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself before building on a setup that failed.
        if (HasFatalFailure())
            return;
        build(lines, u"d_uo_dw_lines"_s);
        rt::setScript(&lines, "ue_after_delete_row", [this](const rt::EventArgs &) -> long {
            ++afterDeletes;
            return 0;
        });
    }

    // Lines as retrieved: stored, nothing changed.
    void storedLines(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const int row = lines.InsertRow(0);
            lines.SetItem(row, "s_item", u"I%1"_s.arg(i));
            lines.SetItem(row, "i_no", i);
        }
        // InsertRow and SetItem leave the rows new and modified. Clearing that makes them pass for
        // retrieved ones; without it uf_is_edited would be true before a test had changed
        // anything.
        lines.store().resetUpdate();
    }

    std::optional<rt::RowStatus> status(int row) const
    {
        // Column 0 asks for the status of the row as a whole, not of one column.
        return lines.store().getItemStatus(row, 0, rt::Buffer::Primary);
    }

    uo_dw lines{u"dw_1"_s};
    int afterDeletes = 0;
};

TEST_F(UoDwRows, ColumnCountLeavesComputedFieldsOut)
{
    EXPECT_EQ(lines.uf_get_column_count(), 6);
}

TEST_F(UoDwRows, EditedAndNewSeeOnlyRowsSomebodyChanged)
{
    EXPECT_FALSE(lines.uf_is_edited());
    EXPECT_FALSE(lines.uf_is_new());

    lines.InsertRow(0);
    EXPECT_FALSE(lines.uf_is_edited()) << "a blank line is no change";
    EXPECT_TRUE(lines.uf_is_new());
    lines.SetItem(1, "s_note", u"x"_s);
    EXPECT_TRUE(lines.uf_is_edited());
    EXPECT_FALSE(lines.uf_is_new());

    lines.Reset();
    storedLines(2);
    EXPECT_FALSE(lines.uf_is_edited());
    // The line that remains is unchanged, so the deletion alone makes the grid count as edited.
    lines.DeleteRow(1);
    EXPECT_TRUE(lines.uf_is_edited());
    lines.DeleteRow(1);
    EXPECT_FALSE(lines.uf_is_edited()) << "an empty grid counts as unedited, whatever was deleted";
}

TEST_F(UoDwRows, InsertRowPlacesTheRowAndMakesColumnOneCurrent)
{
    storedLines(3);
    // Leaves column 1 first, so that the check below proves the insert moved the cursor back.
    ASSERT_EQ(lines.SetColumn(u"d_qty"_s), 1);
    EXPECT_EQ(lines.uf_insert_row(0), 4);
    EXPECT_EQ(lines.GetRow(), 4);
    EXPECT_EQ(lines.GetColumn(), 1);
    // A row number other than 0 inserts before that row: I2 moves from row 2 to row 3, and the
    // three stored lines have become five.
    EXPECT_EQ(lines.uf_insert_row(2), 2);
    EXPECT_EQ(lines.GetItemString(3, "s_item").toString(), u"I2"_s);
    EXPECT_EQ(lines.RowCount(), 5);
}

TEST_F(UoDwRows, DeleteRowReportsTheRowItWasGivenAndRaisesTheHook)
{
    // The hook is raised even when there was no row to delete, which is why the count is already 1
    // here and 2 after the real deletion.
    EXPECT_EQ(lines.uf_delete_row(), 0) << "no rows: row 0";
    EXPECT_EQ(afterDeletes, 1);
    storedLines(3);
    ASSERT_EQ(lines.SetRow(3), 1);
    EXPECT_EQ(lines.uf_delete_row(), 3);
    EXPECT_EQ(lines.RowCount(), 2);
    EXPECT_EQ(lines.store().deletedCount(), 1);
    EXPECT_EQ(afterDeletes, 2);
}

TEST_F(UoDwRows, NumberingRenumbersInOrderAndKeepsBlankLinesBlank)
{
    EXPECT_EQ(lines.uf_update_number_column(u"i_no"_s), 0);
    storedLines(3);
    // The remaining lines hold numbers 1 and 3. With the blank and the typed line added at the
    // end, renumbering has to give 1, 2, 3, 4.
    lines.DeleteRow(2);
    const int blank = lines.InsertRow(0);
    const int typed = lines.InsertRow(0);
    lines.SetItem(typed, "s_note", u"x"_s);
    ASSERT_EQ(lines.SetRow(2), 1);

    EXPECT_EQ(lines.uf_update_number_column(u"i_no"_s), 0);

    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(lines.GetItemNumber(row, "i_no").toLong(), row);
    EXPECT_EQ(status(2), rt::RowStatus::DataModified) << "3 became 2: saved with its new number";
    // The blank line now holds number 3 yet is still New, not NewModified, so numbering alone does
    // not make it a line to save.
    EXPECT_EQ(status(blank), rt::RowStatus::New);
    EXPECT_EQ(status(typed), rt::RowStatus::NewModified);
    EXPECT_EQ(lines.GetRow(), 2);
    // An unknown column gives the same 0 as a successful run, so the result does not tell the two
    // apart.
    EXPECT_EQ(lines.uf_update_number_column(u"no_such"_s), 0);
}

// A document's final number is drawn inside its save: a failed save gives it back, a stored
// document keeps the number it has.
TEST_F(UoDwTest, TheFinalNumberIsDrawnWithTheSaveAndKeptOnceStored)
{
    uo_dw header(u"dw_2"_s);
    uo_dw log(u"uo_log"_s);
    uo_dw lines(u"dw_1"_s);
    build(header, u"d_uo_dw_header"_s);
    build(log, u"d_uo_dw_log"_s);
    build(lines, u"d_uo_dw_lines"_s);
    lines.uf_link_to(header);
    lines.uf_link_to(log);
    QStringList numbers;
    // The validation runs inside each uf_update_all, so the list gets one entry per save, the
    // failed one included.
    rt::setScript(&lines, "ue_validate", [&](const rt::EventArgs &) -> long {
        numbers << gnv_misc->uf_update_last_transaction_no(header, lines, u"SAL"_s, u"s_tran_no"_s, true);
        return 0;
    });
    ASSERT_EQ(db.transaction().execute(u"INSERT INTO t_uo_dw_log (s_key) VALUES ('L1')"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);
    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"PROPOSED"_s);
    header.SetItem(1, "s_name", u"Bob"_s);
    // The lines get no document number here; finding both under SAL0000001 later shows that
    // drawing the number stamped them.
    for (int i = 1; i <= 2; ++i) {
        lines.InsertRow(0);
        lines.SetItem(i, "i_no", i);
    }
    log.InsertRow(0);
    log.SetItem(1, "s_key", u"L1"_s); // taken: the first save fails

    EXPECT_EQ(lines.uf_update_all(), -1);
    log.SetItem(1, "s_key", u"L2"_s);
    EXPECT_EQ(lines.uf_update_all(), 1);
    // Changes the stored header so that the third save has something to write while the number
    // must stay.
    header.SetItem(1, "s_name", u"Ann"_s);
    EXPECT_EQ(lines.uf_update_all(), 1);

    // The first number went back with the failed save, the second save drew the same one again,
    // and the third kept what was stored.
    EXPECT_EQ(numbers, (QStringList{u"SAL0000001"_s, u"SAL0000001"_s, u"SAL0000001"_s}));
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line WHERE s_tran_no = 'SAL0000001'"_s), 2);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr WHERE s_tran_no = 'SAL0000001'"_s), 1);
    QVariantList last;
    ASSERT_EQ(db.transaction().selectInto(
                  u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SAL'"_s, {}, last),
              0);
    EXPECT_EQ(last.value(0).toString().trimmed(), u"SAL0000001"_s);
    EXPECT_EQ(gnv_misc->accepttext(lines), 1);
}

// A form that locked its code when it proposed a number makes it final in its save: every row
// that lacks it gets it, and the number is stored with the lock given back when the save commits.
TEST_F(UoDwTest, AGivenFinalNumberStampsTheDocumentAndFreesTheLock)
{
    uo_dw header(u"dw_2"_s);
    uo_dw lines(u"dw_1"_s);
    build(header, u"d_uo_dw_header"_s);
    build(lines, u"d_uo_dw_lines"_s);
    gs_user_name = u"ANN"_s;
    ASSERT_EQ(gnv_misc->get_next_tran_no(u"REM"_s, true, false), u"REM0000001"_s);
    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"REM0000001"_s);
    for (int i = 1; i <= 2; ++i) {
        lines.InsertRow(0);
        lines.SetItem(i, "i_no", i);
    }
    lines.SetItem(1, "s_tran_no", u"REM0000001"_s); // line 2 was added without the number

    EXPECT_EQ(gnv_misc->uf_give_final_number(header, lines, u"REM"_s, u"s_tran_no"_s), u"REM0000001"_s);
    EXPECT_TRUE(sqlca.inTransaction()) << "the caller's save commits the number";
    EXPECT_EQ(lines.GetItemString(2, "s_tran_no").toString(), u"REM0000001"_s);
    // Stands for the commit of the caller's save. No control is updated in this test, so the
    // stamped line is checked in its buffer and only the number's own row in the database.
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(committed(u"SELECT count(*) FROM transaction_parameter "
                        u"WHERE s_form_name = 'REM' AND s_last_tran_no = 'REM0000001' AND c_locked = 'N'"_s),
              1);
    gs_user_name.clear();
}

} // namespace
} // namespace uodwtest
