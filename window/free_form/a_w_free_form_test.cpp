/*
 * Exercises the one-record sheet through w_ff_item, which adds its record in ue_insert on top of
 * the base class. The fixture defines the form and its table, opens the sheet in a frame and lets
 * the posted events run, so each test starts with one record marked NewModified and one
 * "ue_insert" in the log. Commands go in through the frame or as key presses and clicks, and
 * results are read from the row status, the log, the messages asked and the table itself.
 */
#include "window/free_form/a_w_free_form.h"

#include "testing/data_window_driver.h"
#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only s_code is required and it has no initial value, while the other two columns have one. An
// untouched record thus fails on s_code alone, and the message names it by its tag, "Item Code".
// d_price has the highest tab order, which makes it the last column for the Tab test.
const QByteArray kItemJson = R"json({
  "name": "d_ff_item", "presentation": "freeForm",
  "sql": "SELECT s_code, s_name, d_price FROM ff_item WHERE s_code = :a_s_code",
  "arguments": [ { "name": "a_s_code", "type": "string" } ],
  "update": { "table": "ff_item", "key": ["s_code"], "updatable": ["s_code", "s_name", "d_price"] },
  "columns": [
    { "name": "s_code", "dbName": "ff_item.s_code", "type": "char(10)", "tabOrder": 10,
      "tag": "Item Code", "required": true, "x": 400, "y": 20, "width": 300, "height": 72,
      "backgroundColor": "16777215" },
    { "name": "s_name", "dbName": "ff_item.s_name", "type": "char(40)", "tabOrder": 20,
      "initial": "unnamed", "x": 400, "y": 120, "width": 300, "height": 72,
      "backgroundColor": "16777215" },
    { "name": "d_price", "dbName": "ff_item.d_price", "type": "decimal", "tabOrder": 30,
      "initial": "0", "x": 400, "y": 220, "width": 300, "height": 72,
      "backgroundColor": "16777215" }
  ],
  "pictures": [ { "name": "p_search_s_code", "file": "search.png", "band": "detail",
                  "x": 720, "y": 20, "width": 70, "height": 72 } ],
  "bands": { "detail": 400 }
})json";

// An item sheet that inserts its record on every new-record command, as the master sheets do,
// and logs the commands and searches that reach it.
class w_ff_item : public a_w_free_form
{
    Q_OBJECT
public:
    w_ff_item() { dw_1->setDataObject(u"d_ff_item"_s); }

    // The base class part only posts ue_after_insert, so it can come before the row exists: the
    // mark is set after this method has returned. Reset drops the old record first, and scrolling
    // to the inserted row makes it the current one, which ue_after_insert relies on.
    long ue_insert() override
    {
        a_w_free_form::ue_insert();
        log << u"ue_insert"_s;
        dw_1->Reset();
        dw_1->ScrollToRow(dw_1->InsertRow(0));
        return 0;
    }
    long ue_button_clicked(const QString &a_s_button_name) override
    {
        log << u"search %1 row %2"_s.arg(a_s_button_name).arg(dw_1->i_l_clicked_row);
        return 0;
    }

    QStringList log;
};
RT_REGISTER_WINDOW(w_ff_item)

class FreeFormSheet : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        // The definition and the table must be in place before the sheet opens, because its
        // constructor names d_ff_item and its opening inserts a record. The Yield then runs
        // ue_after_insert.
        SheetFixture::SetUp();
        define(kItemJson);
        exec({u"CREATE TABLE ff_item (s_code TEXT COLLATE NOCASE PRIMARY KEY,"
              " s_name TEXT COLLATE NOCASE, d_price NUMERIC)"_s});
        sheet = openSheet<w_ff_item>(u"w_ff_item"_s);
        ASSERT_NE(sheet, nullptr);
        rt::Yield();
    }
    // One text per row, for example "I-1/unnamed/0"; an empty string means the table has no rows.
    QString items()
    {
        return joined(u"SELECT s_code || '/' || s_name || '/' || d_price"
                      " FROM ff_item ORDER BY s_code"_s);
    }

    QPointer<w_ff_item> sheet;
};

TEST_F(FreeFormSheet, TheNewRecordIsSavedEvenWhenNothingWasTyped)
{
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::NewModified)
        << "the record inserted at opening is marked once the posted events have run";

    // The first save stops at the empty s_code. The list of messages is cumulative, so its size
    // still being 1 after the second save means that no further message came.
    frame->ue_update();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"Item Code"_s});
    EXPECT_EQ(items(), QString()) << "nothing written";

    sheet->dw_1->SetItem(1, u"s_code"_s, rt::Value(u"I-1"_s));
    frame->ue_update();
    EXPECT_EQ(askedCodes().size(), 1);
    EXPECT_EQ(items(), u"I-1/unnamed/0"_s) << "inserted with its initial values";
}

TEST_F(FreeFormSheet, NewFormMarksTheDescendantsFreshRecord)
{
    frame->ue_insert();
    // Before the Yield the inserted row is only New. It turns NewModified when the posted event
    // runs, and the log then holds the opening's insert and this one.
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New)
        << "marked only once ue_insert has finished";
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::NewModified);
    EXPECT_EQ(sheet->log, (QStringList{u"ue_insert"_s, u"ue_insert"_s}));
}

TEST_F(FreeFormSheet, F3AsksForANewRecordWithAnyModifier)
{
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        sheet->log.clear();
        rt::testing::pressKey(*sheet->dw_1, Qt::Key_F3, modifiers);
        EXPECT_TRUE(sheet->log.isEmpty()) << "posted, not triggered";
        rt::Yield();
        EXPECT_EQ(sheet->log, QStringList{u"ue_insert"_s}) << modifiers.toInt();
    }
    sheet->log.clear();
    // F4 serves as the counter-check that the form does not treat just any function key as a
    // request for a record.
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F4);
    rt::Yield();
    EXPECT_TRUE(sheet->log.isEmpty());
}

TEST_F(FreeFormSheet, TheFormKeepsToItsRecordAndNeverAddsOne)
{
    uo_dw &dw = *sheet->dw_1;
    // Two extra rows make three, so there is somewhere to go: SetRow(3) must still be refused and
    // the paging keys must leave row 1 current.
    dw.InsertRow(0);
    dw.InsertRow(0);
    ASSERT_EQ(dw.GetRow(), 1);
    EXPECT_EQ(dw.SetRow(3), -1);
    rt::testing::pressKey(dw, Qt::Key_PageDown);
    rt::testing::pressKey(dw, Qt::Key_Down);
    EXPECT_EQ(dw.GetRow(), 1);

    dw.SetColumn(u"d_price"_s);
    rt::testing::pressKey(dw, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(dw.RowCount(), 3) << "Tab in the last column adds no row";
    EXPECT_EQ(sheet->log, QStringList{u"ue_insert"_s}) << "only the opening's";
}

TEST_F(FreeFormSheet, ASearchPictureClickReachesTheSheetWithItsRow)
{
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_code"_s, 1));
    // A click on an ordinary column must log nothing, so the picture's entry stays the last one.
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"s_name"_s, 1));
    EXPECT_EQ(sheet->log, (QStringList{u"ue_insert"_s, u"search p_search_s_code row 1"_s}));
}

TEST_F(FreeFormSheet, ClosingWithUnsavedChangesAsksNothing)
{
    sheet->dw_1->SetItem(1, u"s_code"_s, rt::Value(u"I-9"_s));
    frame->ue_close();
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    // Closing may already have destroyed the sheet or merely marked it closed, so either state is
    // accepted.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(items(), QString());
}

TEST_F(FreeFormSheet, EscClosesTheSheet)
{
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Escape);
    rt::Yield();
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
}

TEST_F(FreeFormSheet, TheFormFollowsTheSheetsOuterSize)
{
    uo_dw &dw = *sheet->dw_1;
    const int width = dw.Width();
    const int height = dw.Height();
    const int x = dw.X();
    // The form should grow by the same 330 and 100 units and keep its left edge. The tolerance of
    // 4 absorbs the rounding between units and pixels. The recorded change is the remembered size
    // minus the new one, hence -330.
    sheet->Resize(sheet->Width() + 330, sheet->Height() + 100);
    QCoreApplication::processEvents();
    EXPECT_NEAR(dw.Width() - width, 330, 4);
    EXPECT_NEAR(dw.Height() - height, 100, 4);
    EXPECT_EQ(dw.X(), x);
    EXPECT_NEAR(sheet->gb_1->Width(), dw.Width() + 50, 4);
    EXPECT_NEAR(sheet->gb_1->Height(), dw.Height() + 80, 4);
    EXPECT_EQ(sheet->i_l_old_w_width, sheet->Width());
    EXPECT_NEAR(sheet->i_l_w_width_change, -330, 4);

    // Fitting adds size differences to the form, so a minimised size taken as a real one would
    // distort it; the size must come back exactly, without tolerance.
    const QSize before(dw.Width(), dw.Height());
    sheet->setState(rt::WindowState::Minimized);
    QCoreApplication::processEvents();
    sheet->setState(rt::WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(QSize(dw.Width(), dw.Height()), before) << "minimise and restore change nothing";
}

} // namespace

#include "a_w_free_form_test.moc"
