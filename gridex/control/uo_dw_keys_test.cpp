// The application's keys on a grid: form commands posted once to the window, Enter as Tab,
// Shift+Enter back, and the new-line rule checked on the field the key leaves.
#include "gridex/control/testing/uo_dw_test_fixture.h"

#include "core/key_codes.h"
#include "testing/data_window_driver.h"
#include "ui/window.h"

#include <QApplication>
#include <QTest>

namespace uodwtest {
namespace {

// Records the commands its controls post; reacts to F1 on itself as the window base does.
class w_uo_dw_keys : public rt::Window
{
    Q_OBJECT

public:
    QStringList posted;

    Q_INVOKABLE long ue_browse() { return record(u"ue_browse"_s); }
    Q_INVOKABLE long ue_update() { return record(u"ue_update"_s); }
    Q_INVOKABLE long ue_post_form() { return record(u"ue_post_form"_s); }
    Q_INVOKABLE long ue_print() { return record(u"ue_print"_s); }
    Q_INVOKABLE long ue_insert() { return record(u"ue_insert"_s); }
    long key(long keycode, long) override
    {
        if (keycode == rt::key::F1)
            rt::postEvent(this, "ue_browse");
        return 0;
    }

private:
    long record(const QString &name)
    {
        posted << name;
        return 0;
    }
};

class UoDwKeys : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        if (HasFatalFailure())
            return;
        // Two stored lines: column 1 holds a value, so it is protected on both.
        ASSERT_EQ(db.transaction().executeImmediate(
                      u"INSERT INTO t_uo_dw_hdr (s_tran_no) VALUES ('T1');"
                      u"INSERT INTO t_uo_dw_line (s_tran_no, i_no, s_item, d_qty) VALUES ('T1', 1, 'A', 1);"
                      u"INSERT INTO t_uo_dw_line (s_tran_no, i_no, s_item, d_qty) VALUES ('T1', 2, 'B', 2)"_s),
                  0);
        ASSERT_EQ(db.transaction().commit(), 0);
        window.resize(1000, 500);
        dw = new uo_dw(u"dw_1"_s, &window);
        build(*dw, u"d_uo_dw_lines"_s);
        dw->place(0, 0, 3000, 1200);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(dw->Retrieve(), 2);
        dw->SetFocus();
        rt::Yield();
        window.posted.clear();
    }

    // Closed before it goes, as a window always is: a focus change inside a window that is
    // being destroyed would reach its controls half torn down.
    void TearDown() override
    {
        window.hide();
        UoDwTest::TearDown();
    }

    void moveTo(int row, const QString &column)
    {
        ASSERT_EQ(dw->SetRow(row), 1);
        ASSERT_EQ(dw->SetColumn(column), 1) << column.toStdString();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        rt::testing::pressKey(*dw, key, modifiers);
        rt::Yield();
    }

    std::string at() const { return std::to_string(dw->GetRow()) + ":" + dw->GetColumnName().toStdString(); }

    w_uo_dw_keys window;
    uo_dw *dw = nullptr;
};

struct CommandKey
{
    const char *label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *posted; // "" for none
};

void PrintTo(const CommandKey &c, std::ostream *os)
{
    *os << c.label;
}

class UoDwCommandKeys : public UoDwKeys, public ::testing::WithParamInterface<CommandKey>
{
};

TEST_P(UoDwCommandKeys, ArePostedToTheWindowOnceWhateverTheModifiers)
{
    moveTo(1, u"s_note"_s);
    press(GetParam().key, GetParam().modifiers);
    const QString expected = QString::fromLatin1(GetParam().posted);
    EXPECT_EQ(window.posted, expected.isEmpty() ? QStringList() : QStringList{expected});
    EXPECT_EQ(at(), "1:s_note") << "a command key does not move the cursor";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, UoDwCommandKeys,
    ::testing::Values(CommandKey{"F1", Qt::Key_F1, Qt::NoModifier, "ue_browse"},
                      CommandKey{"CtrlF1", Qt::Key_F1, Qt::ControlModifier, "ue_browse"},
                      CommandKey{"ShiftF2", Qt::Key_F2, Qt::ShiftModifier, "ue_update"},
                      CommandKey{"CtrlF5", Qt::Key_F5, Qt::ControlModifier, "ue_post_form"},
                      CommandKey{"F12", Qt::Key_F12, Qt::NoModifier, "ue_print"},
                      CommandKey{"F3IsNotOurs", Qt::Key_F3, Qt::NoModifier, ""}),
    [](const auto &param) { return std::string(param.param.label); });
// clang-format on

TEST_F(UoDwKeys, EnterMovesToTheNextFieldAndShiftEnterBackInsteadOfToTheNextRow)
{
    EXPECT_EQ(dw->ue_key_down(rt::key::Enter, 0), 1);
    EXPECT_EQ(dw->ue_key_down(rt::key::Enter, rt::keyflag::Shift), 1);
    EXPECT_EQ(dw->ue_key_down(rt::key::Tab, 0), 0) << "Tab keeps the control's own move";
    rt::Yield();

    moveTo(1, u"s_note"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(at(), "1:d_qty");
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(at(), "1:s_note");
    press(Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(at(), "1:d_qty") << "only Shift alone moves back";
    EXPECT_TRUE(window.posted.isEmpty());
}

// A check run by the key (a refusal that sends the user to another field) places the cursor
// before Enter's queued move runs: the move gives way, also for Shift+Enter; the next Enter
// moves again.
TEST_F(UoDwKeys, EntersQueuedMoveGivesWayToAScriptThatPlacedTheCursorMeanwhile)
{
    bool placing = true;
    rt::setScript(dw, "ue_key_down", [this, &placing](const rt::EventArgs &a) -> long {
        const long answer = dw->uo_dw::ue_key_down(a.value(0).toLongLong(), a.value(1).toLongLong());
        if (placing && a.value(0).toLongLong() == rt::key::Enter) {
            dw->SetRow(2);
            dw->SetColumn(u"s_note"_s);
        }
        return answer;
    });
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        moveTo(1, u"d_qty"_s);
        rt::Yield();
        press(Qt::Key_Return, modifiers);
        EXPECT_EQ(at(), "2:s_note") << modifiers;
    }
    placing = false;
    press(Qt::Key_Return);
    EXPECT_EQ(at(), "2:d_qty") << "a key no script answered moves as usual";
}

// Where the cursor starts, what is typed there, which key moves it on, whether the window is
// asked for a line and where the cursor then stands. The rule judges the field the key leaves,
// never the one the move arrives at.
struct NewLineCase
{
    const char *label;
    int extraRow; // 0 none, 1 a new untouched row, 2 a new row with a typed value
    int row;
    const char *column;
    const char16_t *typed; // typed into the field before the key, not yet accepted; or nullptr
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool asksForALine;
    const char *after;
};

void PrintTo(const NewLineCase &c, std::ostream *os)
{
    *os << c.label;
}

class UoDwNewLine : public UoDwKeys, public ::testing::WithParamInterface<NewLineCase>
{
};

TEST_P(UoDwNewLine, FollowsTheFieldTheKeyLeaves)
{
    const NewLineCase &c = GetParam();
    if (c.extraRow != 0) {
        const int row = dw->InsertRow(0);
        if (c.extraRow == 2) {
            moveTo(row, u"s_note"_s);
            rt::testing::typeText(*dw, u"typed"_s);
        }
    }
    moveTo(c.row, QString::fromLatin1(c.column));
    rt::Yield();
    window.posted.clear();
    if (c.typed)
        rt::testing::typeText(*dw, QString::fromUtf16(c.typed));

    press(c.key, c.modifiers);

    EXPECT_EQ(window.posted, c.asksForALine ? QStringList{u"ue_insert"_s} : QStringList());
    EXPECT_EQ(at(), c.after) << "the rule leaves the cursor where the move put it";
    if (c.typed) {
        EXPECT_EQ(dw->GetItemString(c.row, c.column).toString(), QString::fromUtf16(c.typed));
    }
}

// d_qty is the last editable column; nothing editable follows it, so Tab out of it stays.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, UoDwNewLine,
    ::testing::Values(
        NewLineCase{"TabOutOfTheLastEditableColumnOfTheLastRow", 0, 2, "d_qty", nullptr, Qt::Key_Tab, {}, true, "2:d_qty"},
        NewLineCase{"EnterOutOfIt", 0, 2, "d_qty", nullptr, Qt::Key_Return, {}, true, "2:d_qty"},
        NewLineCase{"CtrlEnterOutOfIt", 0, 2, "d_qty", nullptr, Qt::Key_Return, Qt::ControlModifier, true, "2:d_qty"},
        NewLineCase{"TabIntoItAsksForNothing", 0, 2, "s_note", nullptr, Qt::Key_Tab, {}, false, "2:d_qty"},
        NewLineCase{"EnterIntoItAsksForNothing", 0, 2, "s_note", u"note", Qt::Key_Return, {}, false, "2:d_qty"},
        NewLineCase{"AnEarlierRow", 0, 1, "d_qty", nullptr, Qt::Key_Tab, {}, false, "2:s_note"},
        NewLineCase{"ShiftEnterGoesBackAndNeverAdds", 0, 2, "d_qty", nullptr, Qt::Key_Return, Qt::ShiftModifier, false, "2:s_note"},
        NewLineCase{"ShiftTabGoesBackAndNeverAdds", 0, 2, "d_qty", nullptr, Qt::Key_Tab, Qt::ShiftModifier, false, "2:s_note"},
        NewLineCase{"ABlankLineIsAlreadyThere", 1, 3, "d_qty", nullptr, Qt::Key_Tab, {}, false, "3:d_qty"},
        NewLineCase{"ANewLineWithAValue", 2, 3, "d_qty", nullptr, Qt::Key_Tab, {}, true, "3:d_qty"},
        // The value typed into the last field is what makes the new line an edited one.
        NewLineCase{"ANewLineWhoseLastFieldIsTypedByTab", 1, 3, "d_qty", u"5", Qt::Key_Tab, {}, true, "3:d_qty"},
        NewLineCase{"ANewLineWhoseLastFieldIsTypedByEnter", 1, 3, "d_qty", u"5", Qt::Key_Return, {}, true, "3:d_qty"}),
    [](const auto &param) { return std::string(param.param.label); });
// clang-format on

// A value the control refuses in the last field keeps the cursor there, adds no line, and is
// refused once, not once by the rule and again by the move.
TEST_F(UoDwKeys, ARefusedValueInTheLastFieldAddsNoLineAndIsRefusedOnce)
{
    int refusals = 0;
    rt::setScript(dw, "itemchanged", [&refusals](const rt::EventArgs &) {
        ++refusals;
        return 1L;
    });
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        refusals = 0;
        moveTo(2, u"d_qty"_s);
        rt::testing::typeText(*dw, u"9"_s);
        press(key);
        EXPECT_EQ(refusals, 1) << key;
        EXPECT_TRUE(window.posted.isEmpty()) << key;
        EXPECT_EQ(at(), "2:d_qty");
        EXPECT_EQ(dw->GetItemString(2, "d_qty").toString(), u"2"_s) << "the stored value stays";
        EXPECT_EQ(dw->GetText(), u"9"_s) << "the typed text stays for the user to mend";
        dw->SetText(dw->GetItemString(2, "d_qty").toString());
        dw->AcceptText();
    }
}

TEST_F(UoDwKeys, AColumnWhoseColourIsAnExpressionIsNeverTheLastEditableOne)
{
    ASSERT_EQ(dw->Modify(u"d_qty.background.color=\"16777215~tif(d_qty > 100, 255, 16777215)\""_s), QString());
    // Column 1 carries the construction's expression as well, so s_note is the last one now.
    EXPECT_EQ(dw->Describe(u"#1.background.color"_s), u"14408667\tif(isnull(#1),16777215,14408667)"_s);
    moveTo(2, u"d_qty"_s);
    press(Qt::Key_Tab);
    EXPECT_TRUE(window.posted.isEmpty());
    // Nor does the white column before it ask for a line: Tab goes on from there to d_qty.
    moveTo(2, u"s_note"_s);
    rt::testing::typeText(*dw, u"x"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(at(), "2:d_qty");
    EXPECT_TRUE(window.posted.isEmpty());
}

TEST_F(UoDwKeys, ColumnOneTakesATypedValueOnceAndIsProtectedAfterwards)
{
    EXPECT_EQ(dw->Describe(u"#1.protect"_s), u"0\tif( isNull(#1), 0, 1 )"_s);
    EXPECT_EQ(dw->SetColumn(u"s_item"_s), -1) << "a stored code cannot be changed in place";
    const int row = dw->uf_insert_row(0);
    EXPECT_EQ(at(), std::to_string(row) + ":s_item");
    rt::testing::typeText(*dw, u"C"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(row, "s_item").toString(), u"C"_s);
    EXPECT_EQ(dw->store().propertyValue(row, u"s_item"_s, u"protect"_s).toString(), u"1"_s);
    EXPECT_EQ(dw->store().propertyValue(row, u"s_item"_s, u"background.color"_s).toString(), FrameColor);
    EXPECT_EQ(dw->SetColumn(u"s_item"_s), -1);
}

TEST_F(UoDwKeys, AControlOutsideAWindowIgnoresTheCommandKeys)
{
    uo_dw loose(u"dw_loose"_s);
    build(loose, u"d_uo_dw_lines"_s);
    EXPECT_EQ(loose.ue_key_down(rt::key::F1, 0), 0);
    EXPECT_EQ(loose.ue_key_down(rt::key::F12, 0), 0);
    rt::Yield();
    EXPECT_TRUE(window.posted.isEmpty());
}

} // namespace
} // namespace uodwtest

#include "uo_dw_keys_test.moc"
