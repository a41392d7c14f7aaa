/*
 * Checks what nv_misc puts on the screen and which button it reports back. Scripted answers stand
 * in for the user: a test queues an answer where it needs one, calls nv_misc, and then reads the
 * recorded question for its title, text, icon, buttons and extras. The early tests cover the
 * button sets, the icons and the layout of a message. The later ones cover failures, where the
 * state of sqlca matters: a message must leave a failed statement's result readable, and may take
 * its cause from it.
 */
#include "services/nv_misc.h"

#include "db/transaction.h"
#include "testing/busy_write_lock.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NvMiscMsgbox : public ::testing::Test
{
protected:
    // The stored message ends in a colon and two blanks on purpose: the layout tests expect the
    // blanks gone, and the colon turned into a full stop when nothing follows it. The commit is
    // needed because messages are read on a connection of their own, which would not see a pending
    // row.
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        ASSERT_EQ(sqlca().execute(u"INSERT INTO messages (s_message_code, s_message, "
                                  u"s_what_to_do) VALUES ('SYS9000001', 'Stock is short:  ', "
                                  u"'Receive stock first.')"_s),
                  0);
        ASSERT_EQ(sqlca().commit(), 0);
    }

    rt::Transaction &sqlca() { return db.transaction(); }
    // The question recorded last, so it may be called only after a box has been shown; constLast
    // needs a list that is not empty. A test that shows several boxes has to check each one before
    // it shows the next.
    const rt::Question &asked() { return user.prompter().asked().constLast(); }

    rt::testing::TestDatabase db;
    // Nothing hands this object to misc, yet the boxes of misc end at its prompter, and so do
    // those of a second nv_misc made inside a test. It therefore has to live for as long as any
    // box may be shown.
    rt::ScriptedAnswers user;
    nv_misc misc{db.transaction(), nv_misc::PasswordCost::Minimum};
};

TEST_F(NvMiscMsgbox, ButtonSetsReturnTheButtonChosen)
{
    const QString code = u"SYS9000001"_s;
    struct Case
    {
        const char *what;
        std::function<int(nv_misc &)> call;
        int answer;
        rt::MessageButtons buttons;
        QStringList extras;
        // Rows that leave this out expect the first button as the default. Only msgbox_default_no
        // moves it to 2, the No button, and not for OK alone, where there is no second button and
        // it stays 1.
        int defaultButton = 1;
    };
    const std::vector<Case> cases = {
        {"code alone", [&](nv_misc &m) { return m.msgbox(code); }, 1, rt::MessageButtons::OK, {}},
        {"yes/no, no", [&](nv_misc &m) { return m.msgbox(code, 2); }, 2, rt::MessageButtons::YesNo, {}},
        {"yes/no/cancel, cancel",
         [&](nv_misc &m) { return m.msgbox(code, 3); },
         3,
         rt::MessageButtons::YesNoCancel,
         {}},
        {"yes/no/cancel, yes", [&](nv_misc &m) { return m.msgbox(code, 3); }, 1, rt::MessageButtons::YesNoCancel, {}},
        {"OK with a label",
         [&](nv_misc &m) { return m.msgbox(code, 0, u"Qty"_s); },
         1,
         rt::MessageButtons::OK,
         {u"Qty"_s}},
        {"yes/no with an extra, no",
         [&](nv_misc &m) { return m.msgbox(code, 2, u"this recod."_s); },
         2,
         rt::MessageButtons::YesNo,
         {u"this recod."_s}},
        {"two extras",
         [&](nv_misc &m) { return m.msgbox(code, 0, u"Date From"_s, u"Date To"_s); },
         1,
         rt::MessageButtons::OK,
         {u"Date From"_s, u"Date To"_s}},
        {"a set it does not know shows OK",
         [&](nv_misc &m) { return m.msgbox(code, 1); },
         1,
         rt::MessageButtons::OK,
         {}},
        {"yes/no defaulting to no, yes",
         [&](nv_misc &m) { return m.msgbox_default_no(code, 2); },
         1,
         rt::MessageButtons::YesNo,
         {},
         2},
        {"yes/no/cancel defaulting to no, cancel",
         [&](nv_misc &m) { return m.msgbox_default_no(code, 3); },
         3,
         rt::MessageButtons::YesNoCancel,
         {},
         2},
        {"OK alone has nothing else to default to",
         [&](nv_misc &m) { return m.msgbox_default_no(code, 0); },
         1,
         rt::MessageButtons::OK,
         {},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Queued before the call, because the box takes its answer while the call runs. The same
        // number is then expected as the result, which shows that the user's choice comes back
        // unchanged, also for a set that defaults to No but is answered with Yes.
        user.prompter().answer(c.answer);
        EXPECT_EQ(c.call(misc), c.answer);
        EXPECT_EQ(asked().buttons, c.buttons);
        EXPECT_EQ(asked().code, code);
        EXPECT_EQ(asked().extras, c.extras);
        EXPECT_EQ(asked().defaultButton, c.defaultButton);
    }
    EXPECT_EQ(user.problems(), QString());
}

// A box that refuses or tells of a failure shows the exclamation mark or the stop sign, and
// drops the keys typed ahead of it (ui/prompter.h); a question, or a notice of what was done,
// takes them.
TEST_F(NvMiscMsgbox, RefusalsAndFailuresAreToldFromQuestionsAndNotices)
{
    using Icon = rt::MessageIcon;
    struct Case
    {
        const char *what;
        std::function<int(nv_misc &)> call;
        Icon icon;
    };
    // The icon follows the code and not the buttons: boxes with OK alone appear here with the
    // exclamation mark, the stop sign and the information sign. A text without a code counts as a
    // notice when it goes through msgbox and as a refusal when it goes through msgbox_refusal, so
    // the caller's choice of method decides.
    const std::vector<Case> cases = {
        {"a code that names nothing", [](nv_misc &m) { return m.msgbox(u"SYS0000007"_s, 0, u"Item"_s); },
         Icon::Exclamation},
        {"stock short", [](nv_misc &m) { return m.msgbox(u"SYS0000017"_s, 0, u"NAIL"_s); }, Icon::Exclamation},
        {"a value refused", [](nv_misc &m) { return m.msgbox_zero_or_more(u"Cash"_s); }, Icon::Exclamation},
        {"a step the database did not complete", [](nv_misc &m) { return m.msgbox(u"SYS0000001"_s, 0, u"gone"_s); },
         Icon::StopSign},
        {"a save the database refused", [](nv_misc &m) { return m.msgbox(u"SYS0000010"_s, 0, u"no"_s); },
         Icon::StopSign},
        {"a lock held past the wait",
         [](nv_misc &m) {
             return m.msgbox_failure(u"SYS0000001"_s, rt::Transaction::BusyCode, u"database is locked"_s, {});
         },
         Icon::StopSign},
        {"a lost connection",
         [](nv_misc &m) { return m.msgbox_failure(u"SYS0000010"_s, rt::Transaction::ConnectionLostCode, {}, {}); },
         Icon::StopSign},
        {"a refusal in the caller's own words",
         [](nv_misc &m) { return m.msgbox_refusal(u"The backup was not made."_s, {u"disk full"_s}); },
         Icon::Exclamation},
        {"the question a posting asks", [](nv_misc &m) { return m.msgbox(u"SYS0000016"_s, 2); }, Icon::Question},
        {"the number a document was saved under",
         [](nv_misc &m) { return m.msgbox(u"SYS0000013"_s, 0, u"REM0000001"_s); }, Icon::Information},
        {"a form unlocked", [](nv_misc &m) { return m.msgbox(u"SYS0000015"_s); }, Icon::Information},
        {"a text of the caller's own", [](nv_misc &m) { return m.msgbox(u"The settings were saved."_s); },
         Icon::Information},
        {"a full delivery told", [](nv_misc &m) { return m.msgbox(u"SYS0000042"_s, 0, u"PO0000001"_s); },
         Icon::Information},
        {"a code whose kind is not declared", [](nv_misc &m) { return m.msgbox(u"SYS0999999"_s); }, Icon::Information},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 1 is a valid answer to every set in the table, as OK or as Yes. The result is not looked
        // at, since only the icon is under test.
        user.prompter().answer(1);
        c.call(misc);
        EXPECT_EQ(asked().icon, c.icon);
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(NvMiscMsgbox, LaysOutMessageExtrasAndWhatToDo)
{
    // The database error block starts with line breaks; each extra still takes one line.
    const QString block = u"\r\n\r\n\rUNIQUE constraint failed: item_master.s_item_code."_s;
    // The second extra is empty and must add no line. The expected text is the message without its
    // trailing blanks, the block without its leading breaks, an empty line, and the advice.
    misc.msgbox(u"SYS9000001"_s, 0, block, u""_s);
    EXPECT_EQ(asked().title, u"SYS9000001"_s);
    EXPECT_EQ(asked().text,
              u"Stock is short:\nUNIQUE constraint failed: item_master.s_item_code.\n\nReceive stock first."_s);
    EXPECT_EQ(asked().extras, QStringList({block, u""_s})) << "recorded as the caller passed them";
}

TEST_F(NvMiscMsgbox, ACallerMayGiveTheAdviceThatFitsTheCase)
{
    // Only the advice changes; title, code and extras stay those of the coded message. An empty
    // advice, as in the second call, counts as none given, so the text never ends without the
    // table's own advice.
    misc.msgbox_advice(u"SYS9000001"_s, 0, {u"Qty"_s}, u"Free some disk space."_s);
    EXPECT_EQ(asked().text, u"Stock is short:\nQty\n\nFree some disk space."_s);
    EXPECT_EQ(asked().code, u"SYS9000001"_s);
    EXPECT_EQ(asked().extras, QStringList{u"Qty"_s});
    misc.msgbox_advice(u"SYS9000001"_s, 0, {u"Qty"_s}, u""_s);
    EXPECT_EQ(asked().text, u"Stock is short:\nQty\n\nReceive stock first."_s) << "none given: the message's own";
}

TEST_F(NvMiscMsgbox, AMessageThatNamesNothingAfterItsColonEndsInAFullStop)
{
    // An empty extra counts as no extra, so "Stock is short:" becomes "Stock is short." because
    // nothing follows the colon. The rule holds for coded messages only, as the second call shows.
    misc.msgbox(u"SYS9000001"_s, 0, u""_s); // as a form passes an empty label
    EXPECT_EQ(asked().text, u"Stock is short.\n\nReceive stock first."_s);
    misc.msgbox(u"Enter the name:"_s);
    EXPECT_EQ(asked().text, u"Enter the name:"_s) << "a text of the caller's own is shown as given";
}

// Most quantities, costs and amounts must be above zero; some fields take zero, and say so.
TEST_F(NvMiscMsgbox, TheOutOfRangeMessageAdvisesWhatTheFieldTakes)
{
    // The fixture adds no row for this code, so its text comes with the test database; changing
    // that message or its advice there means changing it here too. Both calls show the same
    // message and differ only in the advice.
    misc.msgbox(u"SYS0000011"_s, 0, u"Qty"_s);
    EXPECT_EQ(asked().text,
              u"This value is missing or too small:\nQty\n\nEnter a value greater than zero, then save again."_s);
    misc.msgbox_zero_or_more(u"Quantity."_s);
    EXPECT_EQ(asked().text,
              u"This value is missing or too small:\nQuantity.\n\nEnter zero or more, then save again."_s);
    EXPECT_EQ(asked().code, u"SYS0000011"_s);
    EXPECT_EQ(asked().extras, QStringList{u"Quantity."_s});
}

TEST_F(NvMiscMsgbox, CodeWithoutRowShowsTheCode)
{
    // Without a row the code itself stands where the message would, and no advice follows. The
    // buttons must still work, since the caller acts on the answer: No is queued and 2 has to come
    // back.
    user.prompter().answer(2);
    EXPECT_EQ(misc.msgbox(u"SYS0000999"_s, 2, u"Widget"_s), 2);
    EXPECT_EQ(asked().code, u"SYS0000999"_s);
    EXPECT_EQ(asked().text, u"SYS0000999\nWidget"_s);
    EXPECT_EQ(asked().buttons, rt::MessageButtons::YesNo);
}

TEST_F(NvMiscMsgbox, TextThatIsNoCodeIsShownUnchanged)
{
    // Each text fails the form of a code in its own way: no SYS at the start, six digits in place
    // of seven, and a blank before the SYS. The last one would name the fixture's row if blanks
    // were cut first, so it shows that the text is tested and shown exactly as given.
    for (const QString &text : {u"Backup Successful!"_s, u"SYS000001"_s, u" SYS9000001"_s}) {
        SCOPED_TRACE(qPrintable(text));
        EXPECT_EQ(misc.msgbox(text), 1);
        EXPECT_EQ(asked().text, text);
        EXPECT_EQ(asked().code, QString());
    }
}

TEST_F(NvMiscMsgbox, ShowingAMessageKeepsTheFailedStatementsResult)
{
    // A save reports the database error by code and then reads SQLCode and SQLErrText again.
    ASSERT_EQ(sqlca().execute(u"INSERT INTO messages (s_message_code) VALUES ('SYS9000001')"_s), -1);
    // The insert repeats the code that SetUp committed, so the database refuses it as a duplicate
    // key. The error text is copied before the box is shown, to have something to compare with
    // afterwards.
    const QString errText = sqlca().SQLErrText();
    misc.msgbox(u"SYS9000001"_s, 0, errText);
    EXPECT_EQ(asked().text.section(u'\n', 0, 0), u"Stock is short:"_s)
        << "found even while the failed write's transaction is open";
    EXPECT_EQ(sqlca().SQLCode(), -1);
    EXPECT_EQ(sqlca().databaseCode(), rt::Transaction::DuplicateKeyCode);
    EXPECT_EQ(sqlca().SQLErrText(), errText);
    EXPECT_EQ(sqlca().rollback(), 0);
}

TEST_F(NvMiscMsgbox, WithoutConnectionTheCodeIsShown)
{
    // The row for this code exists in the test database, but this object works on a transaction
    // that was never connected and so cannot reach it. The box must still appear and return its
    // button, with the code in place of the message.
    rt::Transaction unconnected;
    nv_misc early(unconnected, nv_misc::PasswordCost::Minimum);
    EXPECT_EQ(early.msgbox(u"SYS9000001"_s, 0, u"Qty"_s), 1);
    EXPECT_EQ(asked().text, u"SYS9000001\nQty"_s);
}

// Once the database cannot be reached (the server stopped, the file gone), the messages that
// tell the user so must still read in full.
TEST_F(NvMiscMsgbox, TheTextsKeptAtSignInStillReadOnceTheDatabaseIsGone)
{
    // Has to come before the database name is changed, while the table can still be read.
    // SYS0000001 is shown for the first time only after the change, so its text proves that the
    // whole table was kept and not just the messages already shown.
    ASSERT_TRUE(misc.keep_message_texts());
    const QString reachable = sqlca().Database;
    sqlca().Database = reachable + u"-gone"_s; // where the messages' reader now looks in vain
    misc.msgbox(u"SYS9000001"_s, 0, u"Qty"_s);
    EXPECT_EQ(asked().text, u"Stock is short:\nQty\n\nReceive stock first."_s);
    misc.msgbox(u"SYS0000001"_s);
    EXPECT_EQ(asked().title, u"SYS0000001"_s);
    EXPECT_TRUE(asked().text.startsWith(u"The database could not complete this step."_s)) << qPrintable(asked().text);
    sqlca().Database = reachable;
}

// A step the database refused for a cause that is not the data's reads the same wherever it is
// told: the cause, what stays stored and what to do first, the database's own words last.
TEST_F(NvMiscMsgbox, ADatabaseFailureTellsItsCauseFirstAndTheDatabasesWordsLast)
{
    // The database's words read as a sentence, as the rest does, however the caller had them.
    for (const QString &words : {u"\r\n\r\n\rdatabase is locked."_s, u"database is locked"_s}) {
        // Both spellings must give the same last line: leading line breaks are cut, the first
        // letter becomes a capital, and a full stop is added only where there is none. The cause
        // replaces the message's own text, but the title remains the code.
        misc.msgbox_failure(u"SYS0000001"_s, rt::Transaction::BusyCode, words, u"Nothing was saved."_s);
        EXPECT_EQ(asked().title, u"SYS0000001"_s);
        EXPECT_EQ(asked().text, nv_misc::failure_cause(rt::Transaction::BusyCode) + u"\nNothing was saved.\n\n"_s
                                    + nv_misc::failure_advice(rt::Transaction::BusyCode)
                                    + u"\n\nDatabase is locked."_s);
    }
    misc.msgbox_failure(u"SYS0000001"_s, rt::Transaction::ConnectionLostCode,
                        u"the connection to the PostgreSQL server db1 (database shop) was lost and is not back yet: "
                        u"could not connect to server"_s,
                        u"Nothing was saved."_s);
    // Takes the part after the last empty line, which is the database's text. Only its first
    // letter is raised; the names and the words after the colon stay as they were.
    EXPECT_EQ(asked().text.section(u"\n\n"_s, -1),
              u"The connection to the PostgreSQL server db1 (database shop) was lost and is not back yet: could not "
              u"connect to server."_s);

    // A cause the data has a part in keeps the message's own text and advice; the database's
    // words still come last.
    misc.msgbox_failure(u"SYS9000001"_s, 2627, u"UNIQUE constraint failed: t.k"_s, u"Nothing was saved."_s);
    EXPECT_EQ(asked().text,
              u"Stock is short.\nNothing was saved.\n\nReceive stock first.\n\nUNIQUE constraint failed: t.k"_s);
}

// "SYS0000001" is the message of a failed statement: shown right after one that another program
// kept waiting, it tells that cause as every other message of it does, with no text of the
// caller's repeated; after a failure of any other cause it stays the table's message alone.
TEST_F(NvMiscMsgbox, TheFailedStatementsMessageTellsABusyDatabaseAsSuch)
{
    // Declared outside the block because the busy lock is held only inside it, while the words are
    // compared after it has been released.
    QString detail;
    {
        rt::testing::BusyWriteLock busy(db, sqlca(), 1);
        ASSERT_EQ(busy.error(), QString());
        ASSERT_EQ(sqlca().begin(), -1);
        ASSERT_EQ(sqlca().databaseCode(), rt::Transaction::BusyCode);
        detail = sqlca().SQLErrText().trimmed();
        // Shown while sqlca still holds the failed begin, since that is where the cause is taken
        // from. The caller passes the database's text as an extra, yet the expected text has it
        // once, as the last part.
        misc.msgbox(u"SYS0000001"_s, 0, sqlca().SQLErrText());
    }
    EXPECT_EQ(detail, rt::testing::busyWords()) << "the database's own words";
    QString words = rt::testing::busyWords() + u'.';
    words.front() = words.front().toUpper();
    const QStringList parts = asked().text.split(u"\n\n"_s);
    // Three parts divided by empty lines: the cause with what was kept, the advice, and the
    // database's words. The line about nothing being saved comes from msgbox itself, as the caller
    // gave no such text.
    EXPECT_EQ(parts,
              (QStringList{nv_misc::failure_cause(rt::Transaction::BusyCode) + u"\nNothing of this step was saved."_s,
                           nv_misc::failure_advice(rt::Transaction::BusyCode), words}))
        << qPrintable(asked().text);

    // This failure replaces the busy one on sqlca, so the earlier cause must not show up again. An
    // unknown table is no cause that failure_cause names, and with no extra passed the box holds
    // just the table's message and advice.
    ASSERT_EQ(sqlca().execute(u"UPDATE no_such_table SET k = 1"_s), -1);
    misc.msgbox(u"SYS0000001"_s);
    EXPECT_EQ(asked().text, u"The database could not complete this step.\n\n"
                            u"Try again. If it happens again, call your system administrator."_s);
}

} // namespace
