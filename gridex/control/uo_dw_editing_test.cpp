// Visual help and editing rules: the focused-column highlight, the focus hook, the search
// pointer, the double-click hook, two-digit year completion and the refusal of a value the
// column cannot hold.
#include "gridex/control/testing/uo_dw_test_fixture.h"

#include "testing/data_window_driver.h"
#include "ui/window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace uodwtest {
namespace {

// Runs a uo_dw control inside a shown window and checks its effect on column colours, pointers,
// events and stored values. SetUp gives it two empty rows and two scripts that only count calls.
// The tests then either call an event method directly, to isolate one rule, or go through typing,
// mouse and focus, to prove the rule is wired up. Results are read back through Describe, the
// store or the counters. The date cases reuse the same fixture, so each one starts with fresh
// rows.
class UoDwEditing : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        window.resize(1000, 600);
        other = new QLineEdit(&window);
        other->setGeometry(900, 500, 80, 20);
        dw = new uo_dw(u"dw_2"_s, &window);
        build(*dw, u"d_uo_dw_header"_s);
        dw->place(0, 0, 3000, 1400);
        rt::setScript(dw, "ue_accepttext", [this](const rt::EventArgs &) -> long {
            ++accepts;
            return 0;
        });
        // Set on the window, not on the control: the counter proves that the double click reaches
        // the parent.
        rt::setScript(&window, "ue_open_transaction", [this](const rt::EventArgs &) -> long {
            ++openTransactions;
            return 0;
        });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Two rows, because the highlight test moves to row 2 while staying in the same column.
        dw->InsertRow(0);
        dw->InsertRow(0);
        dw->SetFocus();
        // Lets queued events run, so that a test starts with the focus settled.
        rt::Yield();
    }

    // Closed before it goes, as a window always is: a focus change inside a window that is
    // being destroyed would reach its controls half torn down.
    void TearDown() override
    {
        window.hide();
        UoDwTest::TearDown();
    }

    // Gives the property as Describe words it: a plain number, a default and an expression parted
    // by a tab, or "?" for a column without a colour.
    QString colour(const char *column) const
    {
        return dw->Describe(QString::fromLatin1(column) + u".background.color"_s);
    }

    // Destroyed after TearDown has hidden it and before the members of UoDwTest, since derived
    // members go first.
    rt::Window window;
    QLineEdit *other = nullptr;
    uo_dw *dw = nullptr;
    int accepts = 0;
    int openTransactions = 0;
};

TEST_F(UoDwEditing, TheHighlightFollowsTheColumnAndGivesBackExactlyItsColour)
{
    const QString firstColumn = colour("s_tran_no");
    // The start value must be an expression, or the later comparison could not tell a restored
    // expression from a restored number.
    ASSERT_EQ(firstColumn, u"14408667\tif(isnull(#1),16777215,14408667)"_s);
    dw->i_b_column_focus_enabled = true;

    dw->SetColumn(u"s_name"_s);
    EXPECT_EQ(colour("s_name"), u"14800298"_s);
    dw->SetColumn(u"dt_date"_s); // a column without a colour of its own
    EXPECT_EQ(colour("s_name"), u"16777215"_s);
    dw->SetColumn(u"s_tran_no"_s);
    EXPECT_EQ(colour("dt_date"), u"?"_s);
    EXPECT_EQ(colour("s_tran_no"), u"14800298"_s);
    // The row change must not save the colour again: the saved value would then be the highlight,
    // 14800298, and leaving the column would restore that instead of the expression.
    dw->SetRow(2); // the same column on another row stays painted
    EXPECT_EQ(colour("s_tran_no"), u"14800298"_s);
    EXPECT_EQ(dw->i_s_last_column_bcolor, firstColumn);
    dw->SetColumn(u"d_amount"_s);
    EXPECT_EQ(colour("s_tran_no"), firstColumn) << "an expression comes back as the expression";

    // Moves the real focus to the sibling. The column gets its own colour back, yet its name stays
    // remembered.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dw->i_b_focus);
    EXPECT_EQ(colour("d_amount"), u"12632256"_s);
    EXPECT_EQ(dw->i_s_last_column_name, u"d_amount"_s);
    dw->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dw->i_b_focus);
    EXPECT_EQ(colour("d_amount"), u"12632256"_s) << "regaining the focus paints nothing";
}

TEST_F(UoDwEditing, WithoutTheHighlightMovesChangeNoColour)
{
    dw->SetColumn(u"s_name"_s);
    dw->SetColumn(u"d_amount"_s);
    EXPECT_EQ(colour("s_name"), u"16777215"_s);
    EXPECT_EQ(colour("d_amount"), u"12632256"_s);
    // The empty name shows that nothing was even saved, not merely that nothing was painted.
    EXPECT_TRUE(dw->i_s_last_column_name.isEmpty());
}

TEST_F(UoDwEditing, LosingTheFocusHandsThePendingEditToTheHookUnlessAValueWasRejected)
{
    // Starts from zero whatever SetUp's own focus changes may have counted.
    accepts = 0;
    dw->losefocus();
    EXPECT_EQ(accepts, 1);
    // With 2 stored here the next losefocus skips the hook, so the count stays at 1.
    dw->i_i_ret_item_changed = 2; // as a descendant stores it when it rejects a value
    dw->losefocus();
    EXPECT_EQ(accepts, 1);
    dw->SetColumn(u"s_name"_s);
    rt::testing::typeText(*dw, u"Ann"_s);
    // A successful accept resets the stored result to 0, which lets the following losefocus reach
    // the hook again.
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->i_i_ret_item_changed, 0);
    dw->losefocus();
    EXPECT_EQ(accepts, 2);
}

TEST_F(UoDwEditing, SearchPicturesShowTheHandPointer)
{
    // Position and row are the same in all four calls, so only the name can make the difference;
    // p_arrow shows that being a picture is not enough.
    for (const char *name : {"p_search_s_name", "p_search_new_s_name", "p_arrow", "t_customer_code"})
        dw->ue_mouse_move(0, 0, 1, QString::fromLatin1(name));
    EXPECT_EQ(dw->Describe(u"p_search_s_name.pointer"_s).toLower(), u"hyperlink!"_s);
    EXPECT_EQ(dw->Describe(u"p_search_new_s_name.pointer"_s).toLower(), u"hyperlink!"_s);
    EXPECT_NE(dw->Describe(u"p_arrow.pointer"_s).toLower(), u"hyperlink!"_s);
    EXPECT_NE(dw->Describe(u"t_customer_code.pointer"_s).toLower(), u"hyperlink!"_s);
}

TEST_F(UoDwEditing, MovingOverASearchPictureShowsTheHandAtOnce)
{
    const QRect picture = dw->objectRect(u"p_search_s_name"_s, 1);
    ASSERT_FALSE(picture.isEmpty());
    QWidget *view = dw->presentation();
    // The rectangle is in the control's coordinates, while the mouse event goes to the inner view,
    // hence the mapping.
    QTest::mouseMove(view, view->mapFrom(dw, picture.center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(dw->Describe(u"p_search_s_name.pointer"_s).toLower(), u"hyperlink!"_s);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    const QRect text = dw->objectRect(u"t_customer_code"_s, 1);
    QTest::mouseMove(view, view->mapFrom(dw, text.center()));
    QCoreApplication::processEvents();
    EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(UoDwEditing, OnlyTheTransactionParameterPictureOpensTheTransaction)
{
    // The first name merely begins with the right one, so a prefix match would fail here.
    for (const char *name : {"p_open_transaction_parameter_2", "s_name", ""})
        dw->doubleclicked(0, 0, 1, QString::fromLatin1(name));
    EXPECT_EQ(openTransactions, 0);
    ASSERT_TRUE(rt::testing::doubleClickObject(*dw, u"p_open_transaction_parameter"_s, 1));
    EXPECT_EQ(openTransactions, 1);
}

struct DateCase
{
    const char *column;
    const char *text;
    const char *set; // ISO date or date-time; "" when nothing is set
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DateCase.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.column << " " << c.text;
}

class UoDwDates : public UoDwEditing, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(UoDwDates, TwoDigitYearsOneToNineAreCompletedWhileTyping)
{
    const QString column = QString::fromLatin1(GetParam().column);
    // Kept because an empty expectation means "left unchanged", not "cleared".
    const rt::Value before = dw->store().getItemValue(1, column);
    // Called directly, without typing, so a change in the store can only come from this event.
    // "12/25/05" stores 2005-12-25, while years 00 and 10 leave the value as it was.
    dw->editchanged(1, column, QString::fromLatin1(GetParam().text));
    const rt::Value after = dw->store().getItemValue(1, column);
    const QString expected = QString::fromLatin1(GetParam().set);
    if (expected.isEmpty())
        EXPECT_TRUE(after.identical(before)) << after.toString().toStdString();
    else
        EXPECT_EQ(after.toString(), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, UoDwDates,
    ::testing::Values(DateCase{"dt_date", "12/25/05", "2005-12-25"}, DateCase{"dt_date", "12/25/09", "2009-12-25"},
                      DateCase{"dt_date", "12/25/00", ""}, DateCase{"dt_date", "12/25/10", ""},
                      DateCase{"dt_date", "12/25/99", ""}, DateCase{"dt_date", "12/25/2005", ""},
                      DateCase{"dt_date", "12/25/1998", ""}, DateCase{"dt_date", "12/25/0", ""},
                      DateCase{"dt_date", "02/30/05", ""}, // no such day: nothing rather than a guess
                      DateCase{"dt_stamp", "12/25/05 10:30:00", "2005-12-25 00:00:00"},
                      DateCase{"s_name", "12/25/05", ""}, DateCase{"d_amount", "12/25/05", ""}));
// clang-format on

TEST_F(UoDwEditing, ATypedTwoDigitYearIsCompletedBeforeTheEditIsAccepted)
{
    ASSERT_EQ(dw->SetColumn(u"dt_date"_s), 1);
    // The first six digits, 122505, are typed. No AcceptText follows, so the date must reach the
    // store during typing.
    rt::testing::typeText(*dw, u"1225051"_s.left(6)); // "12/25/05" through the mask
    EXPECT_EQ(dw->store().getItemValue(1, u"dt_date"_s).toString(), u"2005-12-25"_s);
}

TEST_F(UoDwEditing, TextThatTheColumnCannotHoldIsRefusedWithAMessageAndTheOldValueStays)
{
    // Gives the refusal an old value to keep, and already marks row 1 as modified.
    dw->SetItem(1, "d_amount", rt::Value(*rt::Decimal::parse(u"12.5"_s)));
    int changes = 0;
    rt::setScript(dw, "ue_after_item_changed", [&](const rt::EventArgs &) -> long {
        ++changes;
        return 0;
    });
    ASSERT_EQ(dw->SetColumn(u"d_amount"_s), 1);
    rt::testing::typeText(*dw, u"abc"_s);

    dw->AcceptText();
    rt::Yield();

    // Must be fatal: first() below needs a non-empty list. The exact count also rules out a second
    // message for the same refusal.
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &q = user.prompter().asked().first();
    // The user must see both the rejected text and the readable label; the column name d_amount
    // would not match "Amount".
    EXPECT_TRUE(q.text.contains(u"abc"_s) && q.text.contains(u"Amount"_s)) << q.text.toStdString();
    EXPECT_EQ(dw->store().getItemValue(1, u"d_amount"_s).toString(), u"12.5"_s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dw->store().modifiedCount(), 1) << "only the row whose amount a script set";
}

} // namespace
} // namespace uodwtest
