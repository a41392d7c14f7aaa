/*
 * Exercises the inventory ledger and its summary: the month they open on, the checks made before a
 * preview, and the ledger's item lookup and pick list. Tests put values in row 1 of dw_1 either
 * directly, with setDate and SetItem, or as keystrokes, with type(), when the reaction to typing
 * is what matters. They then read the row, the focused column, the messages asked and, through
 * shown(), the preview. The two sheets name their date columns differently, dt_from and dt_to on
 * the summary but dt_date_from and dt_date_to on the ledger, so the names are passed along with
 * the dates.
 */
#include "report/sheets/w_inv_ledger.h"
#include "report/sheets/w_inv_summary.h"
#include "report/testing/report_test_fixture.h"

#include "report/report_preview.h"
#include "testing/data_window_driver.h"
#include "utility/w_browse.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/testing/sheet_test_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Midnight in 2024, so the same day given twice makes two equal ends, which the range check
// accepts.
QDateTime day(int month, int d)
{
    return QDateTime(QDate(2024, month, d), QTime(0, 0));
}

// Holds two items, ITM1 Widget and ITM2 Gadget, so that a lookup which finds the wrong one shows
// in the name.
class InventorySheets : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // The item pick list lists only items whose type and class are on file.
        exec({u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T', 'Tools')"_s,
              u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C', 'General')"_s,
              u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code) VALUES "
              "('ITM1', 'Widget', 'T', 'C'), ('ITM2', 'Gadget', 'T', 'C')"_s});
        // The item pick list belongs to the master files; a plain list stands in where the
        // program has none yet.
        if (!rt::DefinitionRegistry::find(u"dw_browse_item"_s))
            define(R"json({
              "name": "dw_browse_item", "presentation": "grid",
              "sql": "SELECT s_item_code, s_item_name FROM item_master ORDER BY s_item_code",
              "columns": [ { "name": "s_item_code", "type": "char(10)", "width": 300 },
                           { "name": "s_item_name", "type": "char(80)", "width": 900 } ],
              "bands": { "header": 80, "detail": 80 }
            })json");
    }
    void TearDown() override
    {
        if (w_print_preview *open = w_print_preview::current())
            open->closeWithoutQuery();
        SheetFixture::TearDown();
    }

    // Spells a null as "null", which keeps a field never filled apart from one holding an empty
    // text.
    static QString item(report_sheet &s, const QString &column)
    {
        const rt::Value v = s.dw_1->GetItemString(1, column);
        return v.isNull() ? u"null"_s : v.toString();
    }
    // An invalid QDateTime, written {} in the case tables, empties the field by storing a typed
    // null.
    static void setDate(report_sheet &s, const QString &column, const QDateTime &value)
    {
        s.dw_1->SetItem(1, column, value.isValid() ? rt::Value(value) : rt::Value::null(rt::ValueType::DateTime));
    }
    // Goes through the keyboard so that the sheet reacts as it does to a user. The Tab at the end
    // leaves the field, and it is then that the typed text is taken and looked up; without it the
    // text would still be in the edit.
    void type(report_sheet &s, const QString &column, const QString &text)
    {
        s.dw_1->SetFocus();
        s.dw_1->SetColumn(column);
        rt::testing::typeText(*s.dw_1, text);
        rt::testing::pressKey(*s.dw_1, Qt::Key_Tab);
        rt::Yield();
    }
    // The preview's first page, or "<none>" when no preview is open.
    static QString shown()
    {
        w_print_preview *w = w_print_preview::current();
        return w ? w->request().s_dw + u' ' + w->request().s_param1 + u" | "_s
                       + w->preview().pageModel().texts(0).join(u" | "_s)
                 : u"<none>"_s;
    }
};

TEST_F(InventorySheets, BothOpenOnTheCurrentMonthFromTheMenu)
{
    const QDateTime now = gnv_misc->get_date_time();
    struct Case
    {
        QString className, title, from, to;
    };
    // Both classes go through the shared report_sheet type, so one loop body serves them and only
    // the column names vary.
    for (const Case &c : {Case{u"w_inv_summary"_s, u"Inventory Ledger Summary"_s, u"dt_from"_s, u"dt_to"_s},
                          Case{u"w_inv_ledger"_s, u"Inventory Ledger"_s, u"dt_date_from"_s, u"dt_date_to"_s}}) {
        auto *sheet = openSheet<report_sheet>(c.className);
        ASSERT_NE(sheet, nullptr) << qPrintable(c.className);
        rt::Yield();
        EXPECT_EQ(sheet->Title(), c.title);
        ASSERT_EQ(sheet->dw_1->RowCount(), 1);
        EXPECT_EQ(sheet->dw_1->GetItemDateTime(1, c.from).toDateTime(), gnv_misc->get_first_day_of_month(now));
        EXPECT_EQ(sheet->dw_1->GetItemDateTime(1, c.to).toDateTime(), gnv_misc->get_last_day_of_month(now));
        // The std::string on the right makes this compare characters rather than addresses. A
        // sheet without a menu gives "" and fails here instead of crashing.
        EXPECT_EQ(sheet->menu() ? sheet->menu()->metaObject()->className() : "", std::string("a_main_menu_report"));
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(InventorySheets, SummaryChecksTheRangeBeforeItPreviews)
{
    struct Case
    {
        const char *label;
        QDateTime from, to;
        QStringList extras; // of the one message; empty: the preview opens
        QString focus;
    };
    // "one day" stands last because it leaves a preview open, while the cases before it expect
    // none. In "both empty" only Date From is named, as the check ends at the first empty field.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, {u"Date From"_s}, u"dt_from"_s},
        {"to empty", day(3, 1), {}, {u"Date To"_s}, u"dt_to"_s},
        {"reversed", day(3, 2), day(3, 1), {u"Date From"_s, u"Date To"_s}, u"dt_to"_s},
        {"one day", day(3, 5), day(3, 5), {}, {}},
    };
    auto *sheet = openSheet<w_inv_summary>(u"w_inv_summary"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    for (const Case &c : cases) {
        // A new set of answers for each case keeps the count of messages below at one, not a
        // running total.
        rt::ScriptedAnswers answers;
        setDate(*sheet, u"dt_from"_s, c.from);
        setDate(*sheet, u"dt_to"_s, c.to);
        sheet->ue_print_preview();
        rt::Yield();
        if (c.extras.isEmpty()) {
            EXPECT_TRUE(answers.prompter().asked().isEmpty()) << c.label;
            EXPECT_TRUE(shown().contains(u"r_inv_ledger_summary"_s)) << c.label;
            EXPECT_TRUE(shown().contains(u"Covered Period: 03/05/2024-03/05/2024"_s)) << qPrintable(shown());
            continue;
        }
        ASSERT_EQ(answers.prompter().asked().size(), 1) << c.label;
        // The code follows from the number of labels: two, Date From and Date To, for a reversed
        // range, and one for an empty field.
        EXPECT_EQ(answers.prompter().asked()[0].code, c.extras.size() == 2 ? u"SYS0000022"_s : u"SYS0000003"_s);
        EXPECT_EQ(answers.prompter().asked()[0].extras, c.extras) << c.label;
        EXPECT_EQ(sheet->dw_1->GetColumnName(), c.focus) << c.label;
        EXPECT_EQ(shown(), u"<none>"_s) << c.label;
    }
}

TEST_F(InventorySheets, ASecondPreviewReplacesTheFirstAndTheSheetStays)
{
    auto *sheet = openSheet<w_inv_summary>(u"w_inv_summary"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    setDate(*sheet, u"dt_from"_s, day(3, 1));
    setDate(*sheet, u"dt_to"_s, day(3, 31));
    sheet->ue_print_preview();
    rt::Yield();
    // A guarded pointer, so that it can still be tested after the second preview has replaced the
    // window it points to.
    const QPointer<w_print_preview> first = w_print_preview::current();
    ASSERT_TRUE(rt::IsValid(first));
    // Only the end moves, from 31 March to 30 April, so the page must show the old start with the
    // new end. A first preview left in place would still print 03/31/2024.
    setDate(*sheet, u"dt_to"_s, day(4, 30));
    // Sent to the frame rather than to the sheet, so it also checks that the request finds its way
    // to the sheet while a preview is open.
    rt::triggerEvent(frame, "ue_print_preview");
    rt::Yield();
    EXPECT_FALSE(rt::IsValid(first));
    EXPECT_TRUE(shown().contains(u"Covered Period: 03/01/2024-04/30/2024"_s)) << qPrintable(shown());
    EXPECT_TRUE(rt::IsValid(QPointer<w_inv_summary>(sheet)));
    EXPECT_EQ(user.problems(), QString());
}

// A known code fills in the name; an unknown one is refused and the row keeps the pair it had, so
// code and name never disagree.
TEST_F(InventorySheets, LedgerLooksUpATypedItemCode)
{
    auto *sheet = openSheet<w_inv_ledger>(u"w_inv_ledger"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    type(*sheet, u"s_item_code"_s, u"ITM2"_s);
    EXPECT_EQ(item(*sheet, u"s_item_name"_s), u"Gadget"_s);
    // Nothing asked so far means that the single code expected after the second entry comes from
    // NOPE.
    EXPECT_TRUE(user.prompter().asked().isEmpty());

    type(*sheet, u"s_item_code"_s, u"NOPE"_s);
    ASSERT_EQ(user.prompter().askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked()[0].extras, (QStringList{u"Item Code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(item(*sheet, u"s_item_code"_s), u"ITM2"_s) << "the typed code is refused";
    EXPECT_EQ(item(*sheet, u"s_item_name"_s), u"Gadget"_s);
    // The Tab did not move on: the cursor stays in the code for another try.
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
}

TEST_F(InventorySheets, LedgerPicksAnItemFromTheListByPictureOrF1)
{
    auto *sheet = openSheet<w_inv_ledger>(u"w_inv_ledger"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    // An empty choice plays the user who closes the list without picking an item.
    chooseInBrowse(QString());
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item_code"_s, 1));
    // The entry holds the list opened and the column it was opened for, separated by a slash. It
    // shows that the list did open, so the null below comes from the empty choice and not from a
    // click that missed.
    EXPECT_EQ(browsed, QStringList{u"dw_browse_item/s_item_code"_s});
    EXPECT_EQ(item(*sheet, u"s_item_code"_s), u"null"_s) << "nothing chosen changes nothing";

    chooseInBrowse(u"ITM1"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"s_item_code"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    rt::Yield();
    // The name is checked with the code, since a picked item must fill both columns just as a
    // typed one does.
    EXPECT_EQ(item(*sheet, u"s_item_code"_s) + u'|' + item(*sheet, u"s_item_name"_s), u"ITM1|Widget"_s);

    // Forgets the lists opened by the picture and by the first F1, so that an entry found below
    // can only come from F1 in the date.
    browsed.clear();
    sheet->dw_1->SetColumn(u"dt_date_from"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    rt::Yield();
    EXPECT_TRUE(browsed.isEmpty()) << "F1 in a date opens no list";
    EXPECT_EQ(user.problems(), QString());
}

// The item is checked before the dates, and the first failure ends the check: with all three
// empty, only Item Code is reported.
TEST_F(InventorySheets, LedgerChecksTheItemFirstThenTheDatesAndPreviews)
{
    auto *sheet = openSheet<w_inv_ledger>(u"w_inv_ledger"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    struct Case
    {
        const char *label;
        QString code;
        QDateTime from, to;
        QString message;
        QStringList extras;
        QString focus;
    };
    // Three blanks count as an empty code, even with good dates. From "no from" on the code is
    // valid, so the dates are what fail. "good" must stay last, since its preview remains open and
    // the other cases expect none.
    const std::vector<Case> cases = {
        {"all empty", {}, {}, {}, u"SYS0000003"_s, {u"Item Code"_s}, u"s_item_code"_s},
        {"blank code", u"   "_s, day(3, 1), day(3, 31), u"SYS0000003"_s, {u"Item Code"_s}, u"s_item_code"_s},
        {"no from", u"ITM1"_s, {}, day(3, 31), u"SYS0000003"_s, {u"Date From"_s}, u"dt_date_from"_s},
        {"no to", u"ITM1"_s, day(3, 1), {}, u"SYS0000003"_s, {u"Date To"_s}, u"dt_date_to"_s},
        {"reversed", u"ITM1"_s, day(3, 2), day(3, 1), u"SYS0000022"_s, {u"Date From"_s, u"Date To"_s}, u"dt_date_to"_s},
        {"good", u"ITM1"_s, day(3, 1), day(3, 31), {}, {}, {}},
    };
    for (const Case &c : cases) {
        rt::ScriptedAnswers answers;
        // A code written {} is a null QString and is stored as a null; the three blanks are not
        // null and are stored as they are, so both kinds of empty are tried.
        sheet->dw_1->SetItem(1, u"s_item_code"_s,
                             c.code.isNull() ? rt::Value::null(rt::ValueType::String) : rt::Value(c.code));
        setDate(*sheet, u"dt_date_from"_s, c.from);
        setDate(*sheet, u"dt_date_to"_s, c.to);
        sheet->ue_print_preview();
        rt::Yield();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(answers.prompter().asked().isEmpty()) << c.label;
            EXPECT_TRUE(shown().contains(u"r_inv_ledger ITM1"_s)) << qPrintable(shown());
            EXPECT_TRUE(shown().contains(u"Covered Period: 03/01/2024-03/31/2024"_s)) << qPrintable(shown());
            continue;
        }
        // An assertion, because the lines below read the first message and need it to exist.
        ASSERT_EQ(answers.prompter().askedCodes(), QStringList{c.message}) << c.label;
        EXPECT_EQ(answers.prompter().asked()[0].extras, c.extras) << c.label;
        // Only the empty-field message carries this advice; the reversed range is reported with
        // its code and labels alone.
        if (c.message == u"SYS0000003"_s) {
            EXPECT_TRUE(answers.prompter().asked()[0].text.endsWith(
                u"\n\nFill in this field, then preview the report again."_s))
                << c.label << ": the sheet saves nothing";
        }
        EXPECT_EQ(sheet->dw_1->GetColumnName(), c.focus) << c.label;
        EXPECT_EQ(shown(), u"<none>"_s) << c.label;
    }
}

} // namespace
