/*
 * Drives the item form through the application frame against a test database and checks what is
 * stored, asked and logged. The fixture opens a sheet on a new item for each test; tests fill row
 * 1 of its data control, queue answers to the questions they expect, then fire the frame's save,
 * browse, delete or close event. Results are read back with SQL, from the numbering row for "ITM"
 * and from the recorded questions. The tutorial test swaps in another frame with two stub sheets
 * that write to a shared log.
 */
#include "maintenance/masters/w_m_item_master.h"

#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "ui/class_registry.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by both stubs, so the order of entries across sheets is kept; each entry starts with the
// title of the sheet that got the event.
QStringList g_tutorialLog;

// Stand-ins for the tutorial sheet and the Form Explorer, known to the item form by title.
class t_tutorial_stub : public rt::Window
{
    Q_OBJECT
public:
    Q_INVOKABLE long ue_refresh_tutorial()
    {
        g_tutorialLog << Title() + u": ue_refresh_tutorial"_s;
        return 0;
    }
    Q_INVOKABLE long ue_go_right()
    {
        g_tutorialLog << Title() + u": ue_go_right"_s;
        return 0;
    }
    // Logged as well because the frame can activate a stub by itself when another sheet closes,
    // which is why some checks below look for one entry instead of comparing the whole log.
    long activate() override
    {
        g_tutorialLog << Title() + u": activate"_s;
        return 0;
    }
};
RT_REGISTER_WINDOW(t_tutorial_stub)

const QString kInsertItem = u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code, "
                            u"s_class_code, s_unit) VALUES (?, 'Other', 'T1', 'C1', 'pc')"_s;

class ItemForm : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        // The base must set up the database first; the type T1 and class C1 that the test items
        // refer to are then stored before the form opens.
        MasterSheetTest::SetUp();
        exec({u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s, u"INSERT INTO class VALUES ('C1', 'Hardware')"_s});
        form = openSheet<w_m_item_master>(u"w_m_item_master"_s);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
        // form.
        ASSERT_NE(form, nullptr);
        rt::Yield();
    }
    void TearDown() override
    {
        // These are globals that outlive a test; left set, they would start the tutorial steps in
        // the next one.
        gb_tutorial_on = false;
        gs_tutorial_index_file.clear();
        g_tutorialLog.clear();
        MasterSheetTest::TearDown();
    }
    uo_dw &dw() { return *form->dw_1; }
    QString shown(const QString &column) { return dw().GetItemString(1, column).toString(); }
    void fill(const QString &name, const QString &type, const QString &cls, const QString &unit)
    {
        const auto set = [this](const QString &column, const QString &value) {
            // A null QString becomes a database null, while blanks go in as text, so a test can
            // tell a field never filled from one holding only spaces.
            dw().SetItem(1, column, value.isNull() ? rt::Value::null(rt::ValueType::String) : rt::Value(value));
        };
        set(u"s_item_name"_s, name);
        set(u"s_type_code"_s, type);
        set(u"s_class_code"_s, cls);
        set(u"s_unit"_s, unit);
    }
    void fillAll() { fill(u"Hammer"_s, u"T1"_s, u"C1"_s, u"pc"_s); }
    QString items()
    {
        return joined(u"SELECT s_item_code || '=' || s_item_name FROM item_master "
                      u"ORDER BY s_item_code"_s);
    }
    // The QPointer turns null once the window is deleted, so a sheet that is closed but not yet
    // deleted and one already gone both count.
    bool closed() { return form.isNull() || form->isClosed(); }

    QPointer<w_m_item_master> form;
};

// One case of the required-field test: the four values to fill in, where {} stands for null, and
// the label the message must carry.
struct ItemBlank
{
    const char *name;
    QString itemName, type, cls, unit;
    const char16_t *label;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const ItemBlank &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const ItemBlank kItemBlanks[] = {
    {"EverythingBlank", {}, {}, {}, {}, u"Item name"},
    {"NameOnly", u"Hammer"_s, {}, {}, {}, u"Type code"},
    {"NoClass", u"Hammer"_s, u"T1"_s, {}, u"pc"_s, u"Class code"},
    {"UnitOfBlanks", u"Hammer"_s, u"T1"_s, u"C1"_s, u"   "_s, u"Unit"},
};
// clang-format on

class ItemRequiredField : public ItemForm, public ::testing::WithParamInterface<ItemBlank>
{
};

// Several fields may be missing, but a single message names the first in the order of the form's
// required list. NameOnly lacks type, class and unit and reports "Type code"; UnitOfBlanks shows
// that three spaces count as missing.
TEST_P(ItemRequiredField, IsNamedInOrderAndNothingIsWritten)
{
    const ItemBlank &c = GetParam();
    fill(c.itemName, c.type, c.cls, c.unit);
    frame->ue_update();
    // Stops the test here if no question was asked, since extrasOf(0) below reads the first one.
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(extrasOf(0), QStringList{QString::fromUtf16(c.label)});
    EXPECT_EQ(items(), QString());
    EXPECT_FALSE(sqlca.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemRequiredField, ::testing::ValuesIn(kItemBlanks),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(ItemForm, ANewItemIsSavedWithItsDrawnCodeAndZeroAmounts)
{
    EXPECT_EQ(form->Title(), u"Item Master File"_s);
    EXPECT_EQ(shown(u"s_item_code"_s), u"ITM0000001"_s);
    fillAll();
    // The code is not in the form's required list, so a null passes the check. The save draws the
    // code again and arrives at ITM0000001, because nobody else has saved an item.
    dw().SetItem(1, u"s_item_code"_s, rt::Value::null(rt::ValueType::String));
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty()) << "the code is not tested: it is drawn again";
    EXPECT_EQ(items(), u"ITM0000001=Hammer"_s);
    EXPECT_EQ(scalar(u"SELECT d_current_unit_cost || '/' || d_stock_on_hand || '/' || "
                     u"d_current_selling_price FROM item_master"_s),
              u"0/0/0"_s);
    EXPECT_EQ(numbering(u"ITM"_s, u"s_last_tran_no"_s), u"ITM0000001"_s);
    EXPECT_EQ(numbering(u"ITM"_s, u"c_locked"_s), u"N"_s);

    // Saving the stored item again writes no code.
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y' WHERE s_form_name = 'ITM'"_s});
    // The lock set by hand above serves as a marker: the first save left it at N, so a second draw
    // would show up as N again. Y after this save shows the numbering row was left alone.
    dw().SetItem(1, u"s_unit"_s, rt::Value(u"box"_s));
    frame->ue_update();
    EXPECT_EQ(scalar(u"SELECT s_unit FROM item_master"_s), u"box"_s);
    EXPECT_EQ(numbering(u"ITM"_s, u"c_locked"_s), u"Y"_s);
}

TEST_F(ItemForm, OpeningAndClosingAtOnceAsksAndStoresNothingOnNo)
{
    // Answers are queued before the event that asks: 1 is Yes, 2 is No. A new item counts as
    // unsaved even with nothing typed, so the question comes.
    user.prompter().answer(2);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_TRUE(closed());
    EXPECT_EQ(items(), QString());
    EXPECT_EQ(numbering(u"ITM"_s, u"c_locked"_s), u"N"_s) << "the closed sheet frees its lock";
}

// Yes to the close question saves as Save does: the fields are checked and the code that is
// stored is drawn again, so another user's item saved meanwhile keeps its code.
TEST_F(ItemForm, SavingThroughTheCloseQuestionNumbersAsSaveDoes)
{
    ASSERT_EQ(shown(u"s_item_code"_s), u"ITM0000001"_s);
    // The number on the screen is not reserved: the other user's save gets ITM0000001 too, so
    // Hammer has to end up as ITM0000002.
    EXPECT_EQ(otherUserSaves(u"ITM"_s, kInsertItem), u"ITM0000001"_s);
    fillAll();
    user.prompter().answer(1);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_TRUE(closed());
    EXPECT_EQ(items(), u"ITM0000001=Other,ITM0000002=Hammer"_s);
    EXPECT_EQ(numbering(u"ITM"_s, u"s_last_tran_no"_s), u"ITM0000002"_s);
}

TEST_F(ItemForm, ACloseQuestionSaveThatIsRefusedKeepsTheSheetOpen)
{
    fill(u"Hammer"_s, u"T1"_s, {}, u"pc"_s);
    // Two answers for two questions in a row: Yes to saving, then OK to the message about the
    // missing class. The refused save cancels the closing.
    user.prompter().answer(1);
    user.prompter().answer(1);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000003"_s}));
    EXPECT_EQ(extrasOf(1), QStringList{u"Class code"_s});
    EXPECT_FALSE(closed());
    EXPECT_EQ(shown(u"s_item_name"_s), u"Hammer"_s) << "the input stays";
    EXPECT_EQ(items(), QString());
}

TEST_F(ItemForm, AStoredItemNothingNamesIsDeletedWhateverItsStock)
{
    // Stored directly, past the numbering, so the last number drawn does not move and the new item
    // after the delete is offered ITM0000001, not ITM0000006.
    exec({u"INSERT INTO item_master VALUES ('ITM0000005', 'Saw', 'T1', 'C1', 'pc', 4, 9, 5)"_s});
    // Registered before ue_browse, since the browse window is modal and the handler has to pick
    // the row while it is open.
    user.modal().on(u"w_browse"_s, [](rt::Window &w) { masters::testing::pick(w, u"ITM0000005"_s); });
    frame->ue_browse();
    ASSERT_EQ(shown(u"s_item_name"_s), u"Saw"_s);
    EXPECT_EQ(shown(u"d_stock_on_hand"_s), u"9"_s);
    user.prompter().answer(1);
    frame->ue_delete_row();
    // The list holds every question of the test, so it also shows that leaving the untouched new
    // item for the browsed one asked nothing.
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000008"_s});
    EXPECT_EQ(extrasOf(0), QStringList{u"this recod."_s});
    EXPECT_EQ(items(), QString());
    EXPECT_EQ(shown(u"s_item_code"_s), u"ITM0000001"_s) << "a new item follows";
}

TEST_F(ItemForm, AmountsAreOutOfReachAndTheCodeIsProtectedOnceFilled)
{
    // A tab sequence of 0 takes a column out of the cursor's path, so the user cannot type into
    // it.
    for (const QString &amount : {u"d_current_unit_cost"_s, u"d_stock_on_hand"_s, u"d_current_selling_price"_s})
        EXPECT_EQ(dw().Describe(amount + u".tabsequence"_s), u"0"_s);
    // Read for row 1, which is still a new item: here a filled code is enough to protect it,
    // unlike on the supplier form.
    EXPECT_EQ(dw().store().propertyValue(1, u"s_item_code"_s, u"protect"_s).toString(), u"1"_s);
}

TEST_F(ItemForm, TutorialStepsRunOnlyAtTheirIndexFiles)
{
    // The tutorial reaches other sheets through the application's frame. The Form Explorer
    // opens first, so closing a form activates the tutorial sheet, never the Form Explorer.
    form->closeWithoutQuery();
    delete frame;
    frame = rt::ClassRegistry::createAs<a_w_mdi>(u"w_mdi"_s);
    ASSERT_NE(frame, nullptr);
    frame->show();
    // The titles are set once the stubs are open, and must match the form's literals exactly, as
    // the title is all it knows them by.
    for (const QString &title : {u"Form Explorer"_s, u"Tutorial - tutorial-index-part2.txt"_s}) {
        rt::Window *stub = rt::OpenSheet(u"t_tutorial_stub"_s, frame);
        ASSERT_NE(stub, nullptr);
        stub->setTitle(title);
    }
    const QString explorerActivated = u"Form Explorer: activate"_s;
    gb_tutorial_on = true;

    // An index file the form does not react to: neither opening nor closing may send a tutorial
    // event or move the file.
    gs_tutorial_index_file = u"tutorial-index-part4.txt"_s;
    g_tutorialLog.clear();
    form = openSheet<w_m_item_master>(u"w_m_item_master"_s);
    ASSERT_NE(form, nullptr);
    user.prompter().answer(2);
    form->ue_close();
    rt::Yield();
    EXPECT_FALSE(g_tutorialLog.contains(u"Tutorial - tutorial-index-part2.txt: ue_go_right"_s));
    EXPECT_FALSE(g_tutorialLog.contains(explorerActivated));
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part4.txt"_s);

    gs_tutorial_index_file = u"tutorial-index-part5.txt"_s;
    // Emptied just before opening, so the exact comparison below covers this opening alone:
    // refresh first, then the step right, and nothing else.
    g_tutorialLog.clear();
    form = openSheet<w_m_item_master>(u"w_m_item_master"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part6.txt"_s);
    EXPECT_EQ(g_tutorialLog, (QStringList{u"Tutorial - tutorial-index-part2.txt: ue_refresh_tutorial"_s,
                                          u"Tutorial - tutorial-index-part2.txt: ue_go_right"_s}));
    // Emptied again so that a Form Explorer entry can only come from the closing.
    g_tutorialLog.clear();
    user.prompter().answer(2);
    form->ue_close();
    rt::Yield();
    EXPECT_TRUE(g_tutorialLog.contains(explorerActivated)) << qPrintable(g_tutorialLog.join(u'\n'));
    // Closing reads the index file without advancing it.
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part6.txt"_s);
}

} // namespace

#include "w_m_item_master_test.moc"
