/*
 * Drives the lookup window w_browse with simulated keys, clicks and typing against a small party
 * table. The fixture fills the table, registers a grid definition for it and connects sqlca to the
 * same database. Each test passes a callback that plays the user while the lookup is open, and the
 * choice comes back through the StringParm of the shared message object. What the list shows can
 * therefore be read only inside the callback, and what the caller receives only after it.
 */
#include "utility/w_browse.h"
#include "core/events.h"
#include "core/message.h"
#include "dw/definition_registry.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/str_pass.h"
#include "testing/data_window_driver.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include "ui/button_controls.h"
#include "ui/window_open.h"
#include <QApplication>

#include <QMap>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name column comes second in the definition but lies leftmost (x 10 against 700), so a test
// can tell screen order from definition order. The padded headings show that the lookup trims
// them, and the code's heading comes from the separate text s_party_code_t.
const QByteArray PartyBrowseJson = R"json({
  "name": "dw_browse_test_party", "presentation": "grid",
  "sql": "SELECT s_party_code, s_party_name, d_balance FROM t_browse_party ORDER BY s_party_code",
  "columns": [
    { "name": "s_party_code", "type": "char(10)", "x": 700, "width": 300, "tabOrder": 10 },
    { "name": "s_party_name", "type": "char(40)", "x": 10, "width": 600, "heading": " Name ", "tabOrder": 20 },
    { "name": "d_balance", "type": "decimal", "x": 1100, "width": 400, "format": "#,##0.00", "heading": "Balance" }
  ],
  "texts": [ { "name": "s_party_code_t", "text": " Party Code ", "band": "header", "x": 700, "width": 300 } ],
  "bands": { "header": 80, "detail": 80 }
})json";

// Rows in code order; the names put quotes, % and _ where a spliced filter would misread them.
const QList<QStringList> Parties = {
    {u"C001"_s, u"Acme Trading"_s, u"1250.5"_s},   {u"C002"_s, u"O'Brien 50% Ltd"_s, u"10"_s},
    {u"C003"_s, u"O'Brien 500"_s, u"20"_s},        {u"C004"_s, u"OBrien 50 Ltd"_s, u"30"_s},
    {u"C005"_s, u"Jones_Ltd"_s, u"40"_s},          {u"C006"_s, u"JonesXLtd"_s, u"50"_s},
    {u"C007"_s, u"o'brien 50% stores"_s, u"60"_s},
};

// Each test gets a fresh database, but sqlca, the definition registry and the message object are
// shared by the whole process. SetUp and TearDown must stay paired for the first two, and browse()
// resets the message itself.
class WBrowseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::Transaction &t = db.transaction();
        ASSERT_EQ(t.executeImmediate(u"CREATE TABLE t_browse_party (s_party_code TEXT COLLATE NOCASE PRIMARY KEY,"
                                     " s_party_name TEXT COLLATE NOCASE, d_balance NUMERIC)"_s),
                  0)
            << qPrintable(t.SQLErrText());
        for (const QStringList &p : Parties) {
            ASSERT_EQ(t.execute(u"INSERT INTO t_browse_party VALUES (?, ?, ?)"_s, {p[0], p[1], p[2]}), 0)
                << qPrintable(t.SQLErrText());
        }
        // sqlca is a second connection to this database, so the rows have to be committed before
        // the lookup can read them.
        ASSERT_EQ(t.commit(), 0);
        QString error;
        ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(PartyBrowseJson, &error)) << qPrintable(error);
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        form.show();
    }
    void TearDown() override
    {
        sqlca.disconnect();
        // The registry is reached through static functions, so the definition would outlive the
        // fixture if it were not removed here.
        rt::DefinitionRegistry::unregisterDefinition(u"dw_browse_test_party"_s);
    }

    // Opens the lookup as the forms do and lets `act` play the user; returns what the caller
    // reads afterwards.
    template <class P>
    QString browse(const P &parm, const std::function<void(w_browse &)> &act)
    {
        // The handler has to be in place before OpenWithParm, because that call returns only once
        // the lookup is closed. An ASSERT inside it leaves just the lambda, not the test.
        user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
            auto *lookup = qobject_cast<w_browse *>(&w);
            ASSERT_NE(lookup, nullptr);
            act(*lookup);
        });
        // A lookup that closed without writing an answer would hand back "stale", which no test
        // expects.
        rt::message().setParm(u"stale"_s);
        QPointer<rt::Window> w;
        // EXPECT is needed here: ASSERT returns without a value, which does not compile in a
        // function that returns a QString.
        EXPECT_EQ(rt::OpenWithParm(w, parm, u"w_browse"_s, &form), 1);
        return rt::message().StringParm;
    }
    QString browse(const std::function<void(w_browse &)> &act)
    {
        // The first field names the list and the second the column whose value is returned, so
        // these tests get a party code back whatever column was searched.
        return browse(QVariant::fromValue(str_pass{u"dw_browse_test_party"_s, u"s_party_code"_s, {}, {}}), act);
    }

    static QStringList listed(w_browse &lookup)
    {
        // Rows count from 1, so the loop includes RowCount itself, and an empty list gives an
        // empty result.
        QStringList codes;
        for (int row = 1; row <= lookup.dw_1->RowCount(); ++row)
            codes << lookup.dw_1->GetItemString(row, u"s_party_code"_s).toString();
        return codes;
    }
    // Text typed this way replaces what the search field held, and the tests rely on it; a single
    // key sent with keyClick adds to the text instead.
    static void type(w_browse &lookup, const QString &text) { rt::testing::typeText(*lookup.dw_2, text); }

    // Members are destroyed in reverse order, so the form goes first and the database last.
    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
    // The form that opens the lookup, as the forms pass themselves.
    rt::Window form;
};

// The item list's stock column was cut at the edge of a window of one size for every list.
TEST_F(WBrowseTest, TheWindowWidensToShowEveryColumnOfItsList)
{
    // The last column ends at 2130 + 500 = 2630, beyond the window's own width of 2600, so this
    // list fits only if the window grows.
    const QByteArray wideJson = R"json({
      "name": "dw_browse_test_wide_party", "presentation": "grid",
      "sql": "SELECT s_party_code, s_party_name, d_balance FROM t_browse_party ORDER BY s_party_code",
      "columns": [
        { "name": "s_party_name", "type": "char(40)", "x": 10, "width": 1100, "heading": "Name" },
        { "name": "s_party_code", "type": "char(10)", "x": 1120, "width": 1000, "heading": "Code" },
        { "name": "d_balance", "type": "decimal", "x": 2130, "width": 500, "format": "#,##0.00", "heading": "Stock On Hand" }
      ],
      "bands": { "header": 80, "detail": 80 }
    })json";
    QString error;
    ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(wideJson, &error)) << qPrintable(error);
    // The measurements are kept per list and checked after the loop, since the window no longer
    // exists once browse() returns.
    QMap<QString, bool> whole;
    QMap<QString, int> width;
    for (const QString &list : {u"dw_browse_test_wide_party"_s, u"dw_browse_test_party"_s}) {
        browse(QVariant::fromValue(str_pass{list, u"s_party_code"_s, {}, {}}), [&](w_browse &b) {
            b.show();
            // The pending show and layout events must run first, or the rectangle below would be
            // read before the grid has its final geometry.
            QCoreApplication::processEvents();
            const QRect last = b.dw_1->objectRect(u"d_balance"_s, 1);
            // An empty rectangle means the cell was not laid out at all, which counts as not
            // shown.
            whole[list] = !last.isEmpty() && b.dw_1->rect().contains(last);
            width[list] = b.Width();
            b.Close();
        });
    }
    rt::DefinitionRegistry::unregisterDefinition(u"dw_browse_test_wide_party"_s);
    EXPECT_TRUE(whole[u"dw_browse_test_wide_party"_s]);
    EXPECT_GT(width[u"dw_browse_test_wide_party"_s], 2630);
    EXPECT_TRUE(whole[u"dw_browse_test_party"_s]);
    // This list ends at 1100 + 400 = 1500, so it gives no reason to widen.
    EXPECT_EQ(width[u"dw_browse_test_party"_s], 2600) << "a narrow list keeps the window's own size";
}

TEST_F(WBrowseTest, ChosenRowComesBackAsItsKey)
{
    struct Case
    {
        const char *how;
        std::function<void(w_browse &)> act;
        QString expected;
    };
    // Every case opens a new lookup, so none inherits a row or search text from the one before.
    // The expected values are codes, although the search runs in the name column.
    const std::vector<Case> cases = {
        {"Enter in the search strip takes the first match",
         [](w_browse &b) {
             type(b, u"trading"_s);
             rt::testing::pressKey(*b.dw_2, Qt::Key_Return);
         },
         u"C001"_s},
        {"Down in the strip moves through the list",
         [](w_browse &b) {
             // The list opens on row 1, so Down, Down, Up goes 2, 3, 2 and Enter returns C002.
             rt::testing::pressKey(*b.dw_2, Qt::Key_Down);
             rt::testing::pressKey(*b.dw_2, Qt::Key_Down);
             rt::testing::pressKey(*b.dw_2, Qt::Key_Up);
             rt::testing::pressKey(*b.dw_2, Qt::Key_Enter);
         },
         u"C002"_s},
        {"double click on a row",
         [](w_browse &b) { ASSERT_TRUE(rt::testing::doubleClickObject(*b.dw_1, u"s_party_name"_s, 4)); }, u"C004"_s},
        {"Enter in the list",
         [](w_browse &b) {
             // Rows are in code order, so row 6 is C006. The list needs the focus because this
             // Enter goes to it and not to the search strip.
             b.dw_1->SetRow(6);
             b.dw_1->SetFocus();
             rt::testing::pressKey(*b.dw_1, Qt::Key_Return);
         },
         u"C006"_s},
        {"the Select button",
         [](w_browse &b) {
             b.dw_1->SetRow(3);
             b.cb_select->click();
         },
         u"C003"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(browse(c.act), c.expected) << c.how;
        EXPECT_EQ(user.problems(), QString()) << c.how << qPrintable(user.problems());
    }
}

TEST_F(WBrowseTest, ClosedWithoutAChoiceReturnsEmptyText)
{
    struct Case
    {
        const char *how;
        std::function<void(w_browse &)> act;
    };
    const std::vector<Case> cases = {
        {"Esc", [](w_browse &b) { QTest::keyClick(rt::testing::keyTarget(*b.dw_2), Qt::Key_Escape); }},
        {"Cancel", [](w_browse &b) { b.cb_cancel->click(); }},
        {"the close box", [](w_browse &b) { b.Close(); }},
        {"Enter with no row left to choose, then Esc",
         [](w_browse &b) {
             type(b, u"no such party"_s);
             ASSERT_EQ(b.dw_1->RowCount(), 0);
             rt::testing::pressKey(*b.dw_2, Qt::Key_Return);
             // IsValid tells whether the window still exists; Enter on an empty list must not have
             // closed it.
             EXPECT_TRUE(rt::IsValid(&b)) << "nothing to choose, so the lookup stays open";
             b.Close();
         }},
    };
    for (const Case &c : cases) {
        const QString answer = browse([&](w_browse &b) {
            // As if another window had returned a value meanwhile.
            rt::message().setParm(u"C001"_s);
            // The act runs after the foreign value was set, so a lookup that merely left the
            // message alone on closing would answer C001.
            c.act(b);
        });
        EXPECT_EQ(answer, QString()) << c.how;
        // QString compares null and empty as equal, so the check above cannot tell them apart and
        // this one is needed.
        EXPECT_FALSE(answer.isNull()) << c.how << ": the lookup answers with empty text";
        EXPECT_EQ(user.problems(), QString()) << c.how << qPrintable(user.problems());
    }
}

TEST_F(WBrowseTest, TypedTextIsMatchedLiterallyAnywhereInTheColumnWithoutCase)
{
    struct Case
    {
        QString typed;
        QStringList codes;
    };
    // Each text would give another result if it were read as a pattern or spliced into an
    // expression. "50%" must skip C003 (500) and C004 (50 without the sign), "Jones_" must skip
    // JonesXLtd, and "%" finds the two names that contain the sign instead of all seven. The
    // quoted condition must be searched for as plain text, and so finds nothing.
    const std::vector<Case> cases = {
        {u"O'Brien 50%"_s, {u"C002"_s, u"C007"_s}},
        {u"50%"_s, {u"C002"_s, u"C007"_s}},
        {u"Jones_"_s, {u"C005"_s}},
        {u"ACME"_s, {u"C001"_s}},
        {u"' or 1 = 1 or 'x' = '"_s, {}},
        {u"%"_s, {u"C002"_s, u"C007"_s}},
        {u"~"_s, {}},
    };
    for (const Case &c : cases) {
        QStringList shown;
        QString chosen = browse([&](w_browse &b) {
            type(b, c.typed);
            shown = listed(b);
            // Enter closes the lookup when a row is left and does nothing on an empty list. The
            // validity check keeps Close from being called on a window that is already gone.
            rt::testing::pressKey(*b.dw_2, Qt::Key_Return);
            if (rt::IsValid(&b))
                b.Close();
        });
        EXPECT_EQ(shown, c.codes) << qPrintable(c.typed);
        // For an empty list value(0) is an empty string, which is also what a lookup closed
        // without a choice returns.
        EXPECT_EQ(chosen, c.codes.value(0)) << qPrintable(c.typed);
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WBrowseTest, ListKeepsItsOrderWhileTheSearchNarrowsAndWidens)
{
    browse([&](w_browse &b) {
        type(b, u"O'Brien 50"_s);
        // C004 is left out because its name has no apostrophe; C007 is found although it is in
        // lower case.
        EXPECT_EQ(listed(b), (QStringList{u"C002"_s, u"C003"_s, u"C007"_s}));
        // The added 0 makes the text "O'Brien 500", which only C003 contains. Backspace then has
        // to bring the other two back in their old places, not at the end.
        QTest::keyClick(rt::testing::keyTarget(*b.dw_2), Qt::Key_0);
        EXPECT_EQ(listed(b), QStringList{u"C003"_s});
        rt::testing::pressKey(*b.dw_2, Qt::Key_Backspace);
        EXPECT_EQ(listed(b), (QStringList{u"C002"_s, u"C003"_s, u"C007"_s}));
        // The "x" replaces the earlier text, so Backspace leaves the field empty and all the rows
        // return.
        type(b, u"x"_s);
        rt::testing::pressKey(*b.dw_2, Qt::Key_Backspace);
        EXPECT_EQ(listed(b).size(), Parties.size());
        EXPECT_EQ(listed(b).first(), u"C001"_s);
        EXPECT_EQ(listed(b).last(), u"C007"_s);
        b.Close();
    });
}

TEST_F(WBrowseTest, ClickingAHeadingSearchesThatColumnAsTheListShowsIt)
{
    const QString chosen = browse([&](w_browse &b) {
        EXPECT_EQ(b.searchColumn(), u"s_party_name"_s) << "the leftmost column comes first";
        EXPECT_EQ(b.dw_2->GetItemString(1, u"s_column_text"_s).toString(), u"Name"_s);
        type(b, u"5"_s);
        // The digit 5 occurs in the 50 or 500 of these four names; the codes are not searched yet,
        // or C005 would be listed too.
        EXPECT_EQ(listed(b), (QStringList{u"C002"_s, u"C003"_s, u"C004"_s, u"C007"_s}));

        // Row 0 addresses the header band, where the headings lie.
        ASSERT_TRUE(rt::testing::clickObject(*b.dw_1, u"s_party_code_t"_s, 0));
        EXPECT_EQ(b.searchColumn(), u"s_party_code"_s);
        EXPECT_EQ(b.dw_2->GetItemString(1, u"s_column"_s).toString(), u"s_party_code"_s);
        EXPECT_EQ(b.dw_2->GetItemString(1, u"s_column_text"_s).toString(), u"Party Code"_s);
        EXPECT_EQ(listed(b), QStringList{u"C005"_s}) << "the typed text applies to the new column";

        // The definition declares no text for this heading; its object is named after the column
        // with "_t" added.
        ASSERT_TRUE(rt::testing::clickObject(*b.dw_1, u"d_balance_t"_s, 0));
        rt::Yield();
        // The focus sits in an editor inside dw_2 rather than on dw_2 itself, hence the ancestor
        // check.
        EXPECT_TRUE(b.dw_2->isAncestorOf(QApplication::focusWidget())) << "typing goes on in the search field";
        // The stored value is 1250.5, and the format "#,##0.00" shows it as 1,250.50. The match
        // therefore has to run on the displayed text.
        type(b, u"1,250.50"_s);
        EXPECT_EQ(listed(b), QStringList{u"C001"_s});
        rt::testing::pressKey(*b.dw_2, Qt::Key_Return);
    });
    EXPECT_EQ(chosen, u"C001"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WBrowseTest, NamedListAloneReturnsItsLeftmostColumn)
{
    // The base window's uf_open_browse passes the definition's name as a plain string.
    const QString chosen = browse(u"dw_browse_test_party"_s, [](w_browse &b) {
        // Row 2 is C002, but without a named return column the answer comes from the name column,
        // which lies leftmost at x 10.
        b.dw_1->SetRow(2);
        b.cb_select->click();
    });
    EXPECT_EQ(chosen, u"O'Brien 50% Ltd"_s);
}

TEST_F(WBrowseTest, ListThatCannotBeShownIsReportedAndNothingIsChosen)
{
    const QByteArray brokenJson = R"json({
      "name": "dw_browse_test_broken", "presentation": "grid",
      "sql": "SELECT s_code FROM t_no_such_table",
      "columns": [ { "name": "s_code", "type": "char(10)", "width": 200 } ]
    })json";
    ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(brokenJson));
    struct Case
    {
        str_pass pass;
        QString mentions;
    };
    // The cases are an unregistered list, a column the list does not have, SQL that fails on a
    // missing table, and no list name at all. The message must contain the second member, so that
    // the user learns which part was wrong.
    const std::vector<Case> cases = {
        {{u"dw_browse_no_such_list"_s, u"s_code"_s, {}, {}}, u"dw_browse_no_such_list"_s},
        {{u"dw_browse_test_party"_s, u"s_no_such_column"_s, {}, {}}, u"s_no_such_column"_s},
        {{u"dw_browse_test_broken"_s, u"s_code"_s, {}, {}}, u"t_no_such_table"_s},
        {{{}, u"s_code"_s, {}, {}}, u"No list"_s},
    };
    for (const Case &c : cases) {
        // Every case has its own script, so the count of questions asked starts from zero each
        // time.
        rt::ScriptedAnswers answers;
        answers.prompter().answer(1);
        bool acted = false;
        // This handler closes nothing; it only records whether the lookup ever waited for the
        // user.
        answers.modal().on(u"w_browse"_s, [&](rt::Window &) { acted = true; });
        rt::message().setParm(u"stale"_s);
        QPointer<rt::Window> w;
        rt::OpenWithParm(w, QVariant::fromValue(c.pass), u"w_browse"_s, &form);
        const QString mentions = c.mentions;
        EXPECT_EQ(rt::message().StringParm, QString()) << qPrintable(mentions);
        EXPECT_FALSE(acted) << "the lookup closed before the user could choose";
        // Exactly one message is required, and the first() below needs the list not to be empty.
        ASSERT_EQ(answers.prompter().asked().size(), 1) << qPrintable(mentions);
        EXPECT_TRUE(answers.prompter().asked().first().text.contains(mentions))
            << qPrintable(answers.prompter().asked().first().text);
        EXPECT_EQ(answers.problems(), QString());
    }
    rt::DefinitionRegistry::unregisterDefinition(u"dw_browse_test_broken"_s);
}

} // namespace
