// Database errors of a control's operations become coded messages with the error laid out in
// the extra text; the runtime adds no message of its own.
#include "gridex/control/testing/uo_dw_test_fixture.h"

namespace uodwtest {
namespace {

struct DbErrorCase
{
    long code;
    const char *text;           // the database's text
    const char *message;        // "" when nothing is shown
    const char *advice;         // the last paragraph of what is shown
    const char *shownText;      // the database's text as the message shows it
    bool statementShown = true; // false where the statement is not the cause
};

class DbErrorMessages : public UoDwTest, public ::testing::WithParamInterface<DbErrorCase>
{
};

TEST_P(DbErrorMessages, ShowTheCodedMessageWithTheErrorLaidOutAndAdviceForItsCause)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    const QString text = QString::fromLatin1(GetParam().text);
    const QString sql = u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES (?, ?)"_s;

    EXPECT_EQ(dw.dberror(GetParam().code, text, sql, 0, 1), 1);

    const QString expected = QString::fromLatin1(GetParam().message);
    if (expected.isEmpty()) {
        EXPECT_TRUE(codesShown().isEmpty());
        return;
    }
    ASSERT_EQ(codesShown(), QStringList{expected});
    const QString layout = u"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r"_s
                           + QString::fromLatin1(GetParam().shownText)
                           + (GetParam().statementShown ? u" The SQL Code is "_s + sql : QString());
    const rt::Question &asked = user.prompter().asked().first();
    EXPECT_EQ(asked.extras, QStringList{layout});
    // What happened and what to do first; the database's own words last.
    const QString cause = nv_misc::failure_cause(GetParam().code);
    if (!cause.isEmpty()) {
        EXPECT_EQ(asked.text.section(u"\n\n"_s, 0, 0), cause);
    }
    EXPECT_EQ(asked.text.section(u"\n\n"_s, 1, 1), QString::fromLatin1(GetParam().advice));
    EXPECT_EQ(asked.text.section(u"\n\n"_s, -1), layout.trimmed());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, DbErrorMessages,
    ::testing::Values(
        DbErrorCase{2627, "UNIQUE constraint failed: t_uo_dw_log.s_key", "SYS0000004",
                    "Change the code or number to one not yet used, then save again.",
                    "UNIQUE constraint failed: t_uo_dw_log.s_key."},
        DbErrorCase{1, "no such table: t_uo_dw_x", "SYS0000010",
                    "Correct the data the details below point to, then save again.", "no such table: t_uo_dw_x."},
        DbErrorCase{-1, "disk I/O error.", "SYS0000010", "Correct the data the details below point to, then save again.",
                    "disk I/O error."},
        // The data is not at fault when the disk is full.
        DbErrorCase{13, "database or disk is full", "SYS0000010",
                    "Free some space on the disk that holds the database, then try again.",
                    "database or disk is full."},
        // Another program kept the database busy: the data is fine, the step can be tried again.
        DbErrorCase{5, "database is locked", "SYS0000001", "Wait a moment, then try again.",
                    "database is locked.", false},
        // no error at all; code 0 with a text is the row changed meanwhile, reported below
        DbErrorCase{0, "", "", "", ""}));
// clang-format on

TEST_F(UoDwTest, AFailedRetrievalShowsOneCodedMessageAndNoneOfTheRuntimes)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    ASSERT_EQ(db.transaction().execute(u"DROP TABLE t_uo_dw_log"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);

    EXPECT_EQ(dw.Retrieve(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000010"_s}) << "exactly one box, the coded one";
    EXPECT_TRUE(user.prompter().asked().first().extras.join(QString()).contains(u"t_uo_dw_log"_s));
}

TEST_F(UoDwTest, ARowChangedByAnotherProgramIsReportedNotSwallowed)
{
    ASSERT_EQ(db.transaction().execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('K1', 'A')"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    ASSERT_EQ(dw.Retrieve(), 1);
    ASSERT_EQ(db.transaction().execute(u"DELETE FROM t_uo_dw_log"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);
    dw.SetItem(1, "s_tran_no", u"B"_s);

    EXPECT_EQ(dw.uf_update(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000010"_s});
    const QString shown = user.prompter().asked().first().text;
    EXPECT_TRUE(shown.contains(u"\nAnother user changed or deleted this row after it was read; it was not saved. "
                               u"The SQL Code is UPDATE"_s))
        << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u"[0]"_s)) << "the database gave the case no number";
    EXPECT_EQ(shown.section(u"\n\n"_s, 1, 1),
              u"Read the record again to see the other user's change, then make yours again and save."_s)
        << qPrintable(shown);
}

TEST_F(UoDwTest, ASaveWithoutAConnectionSaysSo)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    dw.InsertRow(0);
    dw.SetItem(1, "s_key", u"K1"_s);
    sqlca.disconnect();

    EXPECT_EQ(dw.uf_update(), -1);

    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_EQ(user.prompter().asked().last().title, u"Connect Failed"_s);
    EXPECT_TRUE(user.prompter().asked().last().text.startsWith(u"Cannot connect to database "_s));
    EXPECT_EQ(dw.store().modifiedCount(), 1);
}

} // namespace
} // namespace uodwtest
