// The unsaved work of a control carried across a fresh read of its rows: what no one else
// touched meanwhile is put back as unsaved work, what someone else changed or deleted is shown
// as stored and named.
#include "gridex/control/pending_edits.h"
#include "gridex/control/testing/uo_dw_test_fixture.h"

namespace uodwtest {
namespace {

class PendingEditsTest : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        if (HasFatalFailure())
            return;
        elsewhere({u"INSERT INTO t_uo_dw_hdr (s_tran_no, s_name) VALUES ('T1', 'Ann')"_s,
                   u"INSERT INTO t_uo_dw_line (s_tran_no, i_no, s_item, s_note) VALUES ('T1', 1, 'A', 'a'), "
                   "('T1', 2, 'B', 'b'), ('T1', 3, 'C', 'c'), ('T1', 4, 'D', 'd'), ('T1', 5, 'E', 'e')"_s});
        build(lines, u"d_uo_dw_lines"_s);
        ASSERT_EQ(lines.Retrieve(), 5);
    }
    // Another user's statements, committed on a connection of their own.
    void elsewhere(const QStringList &sql)
    {
        for (const QString &statement : sql)
            ASSERT_EQ(db.transaction().execute(statement), 0) << qPrintable(db.transaction().SQLErrText());
        ASSERT_EQ(db.transaction().commit(), 0);
    }
    int rowOf(int number) { return lines.store().findValue(u"i_no"_s, rt::Value(number), 1, lines.RowCount()); }
    // Each line as "i_no:item:note", and its row status where the line has unsaved work.
    QStringList shown()
    {
        QStringList out;
        for (int row = 1; row <= lines.RowCount(); ++row) {
            const auto status = lines.store().getItemStatus(row, 0);
            out << u"%1:%2:%3%4"_s.arg(lines.GetItemString(row, u"i_no"_s).toString(),
                                       lines.GetItemString(row, u"s_item"_s).toString(),
                                       lines.GetItemString(row, u"s_note"_s).toString(),
                                       status == rt::RowStatus::NotModified ? QString() : u" *"_s);
        }
        return out;
    }

    uo_dw lines{u"dw_1"_s};
};

TEST_F(PendingEditsTest, KeepsWhatNoOneElseTouchedAndNamesTheRest)
{
    lines.SetItem(rowOf(1), u"s_note"_s, u"mine"_s); // changed elsewhere too: not kept
    lines.SetItem(rowOf(2), u"s_note"_s, u"mine"_s); // kept
    lines.DeleteRow(rowOf(3));                       // changed elsewhere: not deleted, named
    lines.DeleteRow(rowOf(4));                       // deleted elsewhere too: gone, nothing to say
    lines.DeleteRow(rowOf(5));                       // deleted again
    const int added = lines.InsertRow(0);            // kept
    lines.SetItem(added, u"s_tran_no"_s, u"T1"_s);
    lines.SetItem(added, u"i_no"_s, 6);
    lines.SetItem(added, u"s_item"_s, u"F"_s);
    lines.InsertRow(0); // untouched: nothing to keep
    elsewhere({u"UPDATE t_uo_dw_line SET s_note = 'theirs' WHERE i_no IN (1, 3)"_s,
               u"DELETE FROM t_uo_dw_line WHERE i_no = 4"_s});

    const gridex::PendingEdits edits(lines.store());
    ASSERT_EQ(lines.Retrieve(), 4);
    EXPECT_EQ(edits.applyTo(lines.store()), (QStringList{u"T1/1"_s, u"T1/3"_s}));
    EXPECT_EQ(shown(), (QStringList{u"1:A:theirs"_s, u"2:B:mine *"_s, u"3:C:theirs"_s, u"6:F: *"_s}));

    // What was kept is what the next save writes.
    ASSERT_EQ(lines.uf_update(), 1);
    EXPECT_EQ(committed(u"SELECT COUNT(*) FROM t_uo_dw_line WHERE (i_no = 2 AND s_note = 'mine') OR i_no = 6"_s), 2);
    EXPECT_EQ(committed(u"SELECT COUNT(*) FROM t_uo_dw_line"_s), 4);
    EXPECT_TRUE(codesShown().isEmpty());
}

} // namespace
} // namespace uodwtest
