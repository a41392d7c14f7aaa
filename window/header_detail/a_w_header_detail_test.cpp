/*
 * Exercises the header/detail window ancestor through a small form, w_hd_doc, whose header (dw_2)
 * and lines (dw_1) are stored in two test tables. A new document, a save or a posting starts as a
 * form event, passes through the ancestor's uf_ helpers and comes back to the form's overrides,
 * which log their names. Part of that work is queued, so the tests call rt::Yield() before they
 * look at its results. The fixture's documents() and lines() read the tables back, and
 * askedCodes() gives the message codes the user saw. Answers must be queued before the action that
 * asks for them.
 */
#include "window/header_detail/a_w_header_detail.h"

#include "core/events.h"
#include "db/unit_of_work.h"
#include "dw/data_row.h"
#include "gridex/control/unit_of_work.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/busy_write_lock.h"
#include "testing/data_window_driver.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QApplication>
#include <QTest>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using DocumentState = a_w_header_detail::DocumentState;

// clang-format off
const QByteArray kDocTables[] = {
    "CREATE TABLE hd_doc_hdr (s_tran_no TEXT COLLATE NOCASE PRIMARY KEY, dt_date TEXT,"
    " s_prepared_by TEXT COLLATE NOCASE, c_status TEXT COLLATE NOCASE, s_remarks TEXT COLLATE NOCASE)",
    "CREATE TABLE hd_doc_dtl (s_tran_no TEXT COLLATE NOCASE NOT NULL, i_line_no INTEGER NOT NULL,"
    " s_item TEXT COLLATE NOCASE, d_qty NUMERIC, PRIMARY KEY (s_tran_no, i_line_no))",
};
// clang-format on

const QByteArray kDocHeaderJson = R"json({
  "name": "d_hd_doc_hdr", "presentation": "freeForm",
  "sql": "SELECT s_tran_no, dt_date, s_prepared_by, c_status, s_remarks FROM hd_doc_hdr WHERE s_tran_no = :a_s_tran_no",
  "arguments": [ { "name": "a_s_tran_no", "type": "string" } ],
  "update": { "table": "hd_doc_hdr", "key": ["s_tran_no"],
              "updatable": ["s_tran_no", "dt_date", "s_prepared_by", "c_status", "s_remarks"] },
  "columns": [
    { "name": "s_tran_no", "dbName": "hd_doc_hdr.s_tran_no", "type": "char(20)", "x": 300, "y": 10, "width": 400, "height": 72 },
    { "name": "dt_date", "dbName": "hd_doc_hdr.dt_date", "type": "datetime", "x": 300, "y": 100, "width": 400, "height": 72 },
    { "name": "s_prepared_by", "dbName": "hd_doc_hdr.s_prepared_by", "type": "char(10)", "visible": false },
    { "name": "c_status", "dbName": "hd_doc_hdr.c_status", "type": "char(2)", "x": 800, "y": 10, "width": 100, "height": 72 },
    { "name": "s_remarks", "dbName": "hd_doc_hdr.s_remarks", "type": "char(40)", "tabOrder": 10,
      "x": 300, "y": 190, "width": 600, "height": 72, "backgroundColor": "16777215" }
  ],
  "texts": [
    { "name": "t_prepared_by", "text": "prepared by clerk", "x": 1000, "y": 10, "width": 400, "height": 64 },
    { "name": "t_closed_by", "text": "closed by clerk", "x": 1000, "y": 100, "width": 400, "height": 64 }
  ],
  "pictures": [ { "name": "p_search_s_remarks", "file": "search.png", "band": "detail", "x": 920, "y": 190, "width": 70, "height": 72 } ],
  "bands": { "detail": 300 }
})json";

// The lines share the header's argument, so one document number fills both controls. Both key
// columns are hidden and filled in by validate() at save time. d_qty starts at 0, which is why a
// line given nothing but the item NAIL is stored as HDT0000001/1/NAIL/0.
const QByteArray kDocLinesJson = R"json({
  "name": "d_hd_doc_dtl", "presentation": "grid",
  "sql": "SELECT s_tran_no, i_line_no, s_item, d_qty FROM hd_doc_dtl WHERE s_tran_no = :a_s_tran_no ORDER BY i_line_no",
  "arguments": [ { "name": "a_s_tran_no", "type": "string" } ],
  "update": { "table": "hd_doc_dtl", "key": ["s_tran_no", "i_line_no"],
              "updatable": ["s_tran_no", "i_line_no", "s_item", "d_qty"] },
  "columns": [
    { "name": "s_tran_no", "dbName": "hd_doc_dtl.s_tran_no", "type": "char(20)", "visible": false },
    { "name": "i_line_no", "dbName": "hd_doc_dtl.i_line_no", "type": "long", "visible": false },
    { "name": "s_item", "dbName": "hd_doc_dtl.s_item", "type": "char(10)", "tabOrder": 10, "tag": "Item",
      "heading": "Item", "x": 10, "width": 300, "backgroundColor": "16777215" },
    { "name": "d_qty", "dbName": "hd_doc_dtl.d_qty", "type": "decimal", "tabOrder": 20, "initial": "0",
      "heading": "Qty", "x": 400, "width": 200, "backgroundColor": "16777215" }
  ],
  "pictures": [ { "name": "p_search_s_item", "file": "search.png", "band": "detail", "x": 320, "width": 70 } ],
  "bands": { "header": 80, "detail": 80 }
})json";

// A small document form over the test tables, written as the document forms use the ancestor
// (form code "HDT"); it logs what reaches it.
class w_hd_doc : public a_w_header_detail
{
    Q_OBJECT

public:
    // The menu is a parameter so that w_hd_doc_tagged can run the same form over a menu of its
    // own.
    explicit w_hd_doc(const QString &menuName = QStringLiteral("a_main_menu_header_detail"))
        : a_w_header_detail(menuName)
    {
        // The data objects are bound by name, so the fixture must have defined both before a sheet
        // is constructed.
        dw_2->setDataObject(u"d_hd_doc_hdr"_s);
        dw_2->Resize(2000, 400);
        dw_1->setDataObject(u"d_hd_doc_dtl"_s);
        // Never shown: one stands for a posting control the save writes, one for a control the
        // posting only reads.
        dw_posted = new uo_dw(u"dw_posted"_s, this);
        // The posting control writes to the same table as the lines, so what a posting stores can
        // be read back with lines(), told apart by the number "P".
        dw_posted->setDataObject(u"d_hd_doc_dtl"_s);
        dw_posted->hide();
        dw_own = new uo_dw(u"dw_own"_s, this);
        dw_own->setDataObject(u"d_hd_doc_dtl"_s);
        dw_own->hide();
        // dw_posted is given without a use and is saved with the document, while PostingUse::Read
        // keeps dw_own out of the save. A stopped posting still has to empty both.
        uf_set_posting_controls({dw_posted, {dw_own, PostingUse::Read}});
        // Hooks validate() to dw_1's validation event, through which a save reaches the form's own
        // checks. validate() in turn calls the control's built-in part itself.
        uf_set_control_scripts<w_hd_doc>({{dw_1, "ue_validate", &w_hd_doc::validate}});
    }

    long ue_open() override
    {
        // The ancestor's part runs first here and in most overrides below, and the name is logged
        // before other events are triggered. That is why the log reads ue_open, then ue_new_form,
        // although the second runs inside the first.
        a_w_header_detail::ue_open();
        log << u"ue_open"_s;
        uf_link_document();
        rt::triggerEvent(this, "ue_new_form");
        // The level is read at this point of the opening, after the new document has been started,
        // so a test that wants basic mode must set gs_user_level before it opens the sheet.
        if (gs_user_level == u"basic")
            rt::triggerEvent(this, "ue_change_to_basic_mode");
        return 0;
    }
    long ue_new_form() override
    {
        a_w_header_detail::ue_new_form();
        log << u"ue_new_form"_s;
        // The settings come from a member, so a test can replace newDocument and call
        // ue_new_form() again to play another form. The opening itself uses the default settings.
        uf_new_document(newDocument);
        return 0;
    }
    // As the document forms add a line: the caret goes to its first column.
    long ue_insert() override
    {
        // Row 0 means "at the end": InsertRow appends and returns the new row's number, which the
        // caret calls below need.
        const int row = dw_1->InsertRow(0);
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->ScrollToRow(row);
        dw_1->SetColumn(u"s_item"_s);
        return 0;
    }
    long ue_retrieve(const QString &a_s_value) override
    {
        a_w_header_detail::ue_retrieve(a_s_value);
        log << u"ue_retrieve "_s + a_s_value;
        // Starting a new document also comes through here with an empty number, logged as
        // "ue_retrieve " with nothing behind it. Reading the tables then would replace the fresh
        // header row with an empty result, so the method stops first.
        if (a_s_value.trimmed().isEmpty())
            return 0;
        dw_2->Retrieve({rt::Value(a_s_value)});
        dw_1->Retrieve({rt::Value(a_s_value)});
        // Comes after both reads because the state follows the status just read: a document with
        // OP stays editable, one with CL becomes read-only.
        uf_set_state_from_status();
        return 0;
    }
    long ue_update() override
    {
        log << u"ue_update"_s;
        // The save triggers dw_1's validation, so validate() has fixed the document number before
        // the rows are written. If it refuses, nothing is read back and no posting follows.
        uf_save_document();
        return 0;
    }
    long ue_post_form() override
    {
        a_w_header_detail::ue_post_form();
        log << u"ue_post_form"_s;
        // The posting writes one row per line into dw_posted under the number "P" and the line's,
        // reading dw_own; failing, it gives up after filling both.
        uf_post_document({.fill = [this](gridex::PostingWork &work) {
            // One row in the read control is enough to show whether a stopped posting clears it as
            // well as dw_posted.
            dw_own->InsertRow(0);
            for (int line = 1; line <= dw_1->RowCount(); ++line) {
                const int row = dw_posted->InsertRow(0);
                dw_posted->SetItem(row, u"s_tran_no"_s, u"P"_s);
                dw_posted->SetItem(row, u"i_line_no"_s, line);
                // The quantity is not copied and keeps its initial 0, so D1's line NAIL with
                // quantity 10 is posted as P/1/NAIL/0.
                dw_posted->SetItem(row, u"s_item"_s, dw_1->GetItemString(line, u"s_item"_s));
            }
            if (!postingFails)
                return true;
            // The stopped posting undoes its database work before it reports false. Both controls
            // are filled by then, and emptying them is left to the ancestor.
            work.rollback();
            return false;
        }});
        return 0;
    }
    long ue_print() override
    {
        log << u"ue_print"_s;
        return 0;
    }
    long ue_after_retrieve() override
    {
        a_w_header_detail::ue_after_retrieve();
        log << u"ue_after_retrieve"_s;
        return 0;
    }
    long ue_button_clicked(const QString &a_s_button_name) override
    {
        log << u"search %1 dw_1 row %2"_s.arg(a_s_button_name).arg(dw_1->i_l_clicked_row);
        return 0;
    }
    // Records the state the ancestor asks for instead of locking fields, so a test can read from
    // editable whether the document was opened for editing.
    void uf_enable_form(bool a_b_value) override { editable = a_b_value; }

    QStringList log;
    bool editable = false;
    bool postingFails = false;
    uo_dw *dw_posted;
    uo_dw *dw_own;
    NewDocument newDocument{.formCode = u"HDT"_s, .caret = NewCaret::AfterLine};

private:
    // The form's part of the validation: at least one line, every line with an item, the
    // document's final number on the header and the lines.
    long validate()
    {
        // The qualified name calls the control's own validation directly and bypasses the script
        // hooked to the event, which is this very method. It has to come before the count below,
        // because it drops untouched lines: a new form with its one blank line then has 0 lines
        // and is refused.
        if (dw_1->::window::LinesControl::ue_validate() != 0)
            return 1;
        // Moves text still being typed in the header into its row, so that the save does not miss
        // it.
        dw_2->AcceptText();
        if (dw_1->RowCount() == 0) {
            gnv_misc->msgbox(u"SYS0000009"_s);
            return 1;
        }
        for (int row = 1; row <= dw_1->RowCount(); ++row) {
            // Trimming makes an item of blanks count as missing. A line where just the quantity
            // was entered also ends here, since it was touched and therefore not dropped.
            if (dw_1->GetItemString(row, u"s_item"_s).toString().trimmed().isEmpty()) {
                gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Item"_s);
                return 1;
            }
        }
        // A stored document keeps the number it shows, for example D1. The branch below replaces
        // it for a header that is not in the database yet.
        i_s_tran_no = dw_2->GetItemString(1, u"s_tran_no"_s).toString();
        // Column 0 asks for the status of the row as a whole. New is a header nobody has touched
        // and NewModified one with entries; neither is stored, so both draw their final number
        // now. The number shown until then was a preview.
        if (dw_2->store().getItemStatus(1, 0) == rt::RowStatus::New
            || dw_2->store().getItemStatus(1, 0) == rt::RowStatus::NewModified) {
            i_s_tran_no = gnv_misc->get_next_tran_no(u"HDT"_s);
            dw_2->SetItem(1, u"s_tran_no"_s, i_s_tran_no);
        }
        for (int row = 1; row <= dw_1->RowCount(); ++row) {
            dw_1->SetItem(row, u"s_tran_no"_s, i_s_tran_no);
            dw_1->SetItem(row, u"i_line_no"_s, row);
        }
        // Raised last, after the checks that can refuse. The control's own validation cleared it
        // at the start, so a refused save leaves it down.
        i_b_send_update_message = true;
        return 0;
    }
};

RT_REGISTER_WINDOW(w_hd_doc)

// Tags where the command switch must not look: on a bar item and on an entry of a cascading
// entry, beside one second-level entry it must switch.
class m_hd_tags : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override
    {
        // Builds three levels: m_bar (Print) holds m_entry (Save) and m_cascade, which holds
        // m_deep (Print). A switch of "Print" thus meets its tag one level too high and one level
        // too deep, and "Save" meets it on the right level.
        auto *bar = addItem(u"m_bar"_s);
        bar->setTag(u"Print"_s);
        auto *entry = bar->addItem(u"m_entry"_s);
        entry->setTag(u"Save"_s);
        // A toolbar item gives the switch a third state to change, beside the entry's visibility
        // and whether it is enabled.
        entry->setToolbarItemName(u"Save!"_s);
        auto *cascade = bar->addItem(u"m_cascade"_s);
        cascade->addItem(u"m_deep"_s)->setTag(u"Print"_s);
    }
};
RT_REGISTER_MENU(m_hd_tags)

class w_hd_doc_tagged : public w_hd_doc
{
    Q_OBJECT
public:
    w_hd_doc_tagged() : w_hd_doc(u"m_hd_tags"_s) {}
};
RT_REGISTER_WINDOW(w_hd_doc_tagged)

class HeaderDetailSheet : public window::testing::SheetFixture
{
protected:
    // Definitions and tables are in place before a test opens a sheet, whose constructor binds the
    // definitions by name and whose opening already starts a document.
    void SetUp() override
    {
        SheetFixture::SetUp();
        define(kDocHeaderJson);
        define(kDocLinesJson);
        QStringList tables;
        for (const QByteArray &sql : kDocTables)
            tables << QString::fromUtf8(sql);
        exec(tables);
    }
    // Yield() runs the queued part of the opening, so the first line is there when this returns. A
    // test that wants to see the form before that calls openSheet itself. The class named must be
    // w_hd_doc or one derived from it.
    w_hd_doc *open(const QString &className = u"w_hd_doc"_s)
    {
        sheet = openSheet<w_hd_doc>(className);
        rt::Yield();
        return sheet;
    }
    // A stored document D1 with two lines.
    void storeDocument(const QString &status)
    {
        // The status decides how the form opens the document: the tests pass OP for an open one
        // and CL for a posted one.
        exec({u"INSERT INTO hd_doc_hdr VALUES ('D1', '2024-05-01 10:00:00', 'ann', '%1', 'first')"_s.arg(status),
              u"INSERT INTO hd_doc_dtl VALUES ('D1', 1, 'NAIL', 10), ('D1', 2, 'BOLT', 5)"_s});
    }
    // Gives the headers as number:status:remarks, joined by commas. COALESCE is needed because in
    // SQL a null remark would make the whole concatenation null; with it, a document without
    // remarks reads "HDT0000001:OP:".
    QString documents()
    {
        return joined(u"SELECT s_tran_no || ':' || c_status || ':' || COALESCE(s_remarks, '')"
                      " FROM hd_doc_hdr ORDER BY s_tran_no"_s);
    }
    // Gives the stored lines as number/line/item/quantity in key order, for example
    // "D1/1/NAIL/10,D1/2/BOLT/5". Rows written by a posting appear here too, under "P".
    QString lines()
    {
        return joined(u"SELECT s_tran_no || '/' || i_line_no || '/' || s_item || '/' || d_qty"
                      " FROM hd_doc_dtl ORDER BY s_tran_no, i_line_no"_s);
    }
    // The null test must come first: closing may already have deleted the sheet, and the QPointer
    // is null then.
    bool closed() const { return sheet.isNull() || sheet->isClosed(); }

    QPointer<w_hd_doc> sheet;
};

// Opens without the helper's Yield() to look at the form twice. First ue_open and ue_new_form have
// run and there is no line; after Yield() the queued line, the retrieve with an empty number and
// ue_after_retrieve have followed.
TEST_F(HeaderDetailSheet, OpensInOrderWithAFirstLineAndTheHeaderTextsBlanked)
{
    sheet = openSheet<w_hd_doc>(u"w_hd_doc"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->log, (QStringList{u"ue_open"_s, u"ue_new_form"_s}));
    EXPECT_EQ(sheet->dw_1->RowCount(), 0) << "the first line is posted";
    rt::Yield();
    EXPECT_EQ(sheet->log, (QStringList{u"ue_open"_s, u"ue_new_form"_s, u"ue_retrieve "_s, u"ue_after_retrieve"_s}));
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_2->GetItemString(1, u"s_tran_no"_s).toString(), u"HDT0000001"_s);
    EXPECT_EQ(sheet->dw_2->Describe(u"t_prepared_by.text"_s), u"prepared by clerk"_s) << "a caption stays";
    // "?": the text holds no value.
    EXPECT_EQ(sheet->dw_2->Describe(u"t_closed_by.text"_s), u"?"_s)
        << "blanked although the definition has no t_reversed_by";
    EXPECT_EQ(sheet->dw_1->Describe(u"DataWindow.color"_s), u"14408667"_s);
    EXPECT_EQ(sheet->dw_2->Describe(u"DataWindow.color"_s), u"14408667"_s);
    EXPECT_EQ(sheet->gb_1->BackColor(), 14408667);
    EXPECT_TRUE(sheet->dw_2->i_b_column_focus_enabled);
    EXPECT_FALSE(sheet->dw_1->i_b_column_focus_enabled);
    EXPECT_FALSE(sheet->isTimerRunning()) << "gs_has_animate_window is false";
}

// What a new document differs in from form to form: how its first line comes and where the
// caret goes; the rest is alike on every form.
struct NewDocumentCase
{
    // Serves as the test's name suffix, so it must be unique in the table and hold just letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    a_w_header_detail::FirstLine firstLine;
    a_w_header_detail::NewCaret caret;
    // Decides the fate of dw_posted's row alone; dw_own is listed under alsoReset and is emptied
    // in either case.
    bool resetsPostingControls;
    int linesAtOnce;     // dw_1's rows as ue_new_form returns
    const char *caretAt; // where the caret is once the queued work has run: "control column"
};

// GoogleTest finds this function by argument lookup and prints the case's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const NewDocumentCase &c, std::ostream *os)
{
    *os << c.name;
}

class NewDocumentOnEveryForm : public HeaderDetailSheet, public ::testing::WithParamInterface<NewDocumentCase>
{
protected:
    // Names the control and column with the caret, such as "dw_2 s_remarks". The focus may be on
    // the control itself or on an edit field inside it, hence the two tests. The casts give the
    // list one element type, as the two members are declared with different ones.
    QString caret() const
    {
        for (uo_dw *control : {static_cast<uo_dw *>(sheet->dw_2), static_cast<uo_dw *>(sheet->dw_1)}) {
            if (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
                return control->objectName() + u' ' + control->GetColumnName();
        }
        return u"elsewhere"_s;
    }
};

using FirstLine = a_w_header_detail::FirstLine;
using NewCaret = a_w_header_detail::NewCaret;
// clang-format off
const NewDocumentCase kNewDocumentCases[] = {
    {"LineAtOnceCaretToTheHeader", FirstLine::Triggered, NewCaret::Now, true, 1, "dw_2 s_remarks"},
    {"LineQueuedTakesTheCaret", FirstLine::Posted, NewCaret::Now, true, 0, "dw_1 s_item"},
    {"LineQueuedCaretBackToTheHeader", FirstLine::Posted, NewCaret::NowAndAfterLine, true, 0, "dw_2 s_remarks"},
    {"RowAppendedCaretStays", FirstLine::Appended, NewCaret::Now, true, 0, "dw_2 s_remarks"},
    {"PostingControlsKept", FirstLine::Posted, NewCaret::AfterLine, false, 0, "dw_2 s_remarks"},
};
// clang-format on

TEST_P(NewDocumentOnEveryForm, StartsAlikeOnEveryFormWithTheFormsFirstLineAndCaret)
{
    const NewDocumentCase &c = GetParam();
    open();
    // What the document shown before left: a posted one, a line, rows in the other controls.
    storeDocument(u"CL"_s);
    // Reading a closed document makes the form read-only, so the later check that it is editable
    // proves the new document opened it again.
    sheet->ue_retrieve(u"D1"_s);
    rt::Yield();
    ASSERT_FALSE(sheet->editable);
    for (uo_dw *control : {sheet->dw_posted, sheet->dw_own})
        control->InsertRow(0);
    // With AfterLine no caret column is named. The caret is still expected on s_remarks, the one
    // header column that has a tab order.
    sheet->newDocument = {.formCode = u"HDT"_s,
                          .alsoReset = {sheet->dw_own},
                          .resetsPostingControls = c.resetsPostingControls,
                          .firstLine = c.firstLine,
                          .caretColumn = c.caret == NewCaret::AfterLine ? QString() : u"s_remarks"_s,
                          .caret = c.caret};

    sheet->ue_new_form();
    // Looked at before the queue runs: FirstLine::Triggered has its line already, while a posted
    // or appended one is still missing. After Yield() the count is 1 in each case.
    EXPECT_EQ(sheet->dw_1->RowCount(), c.linesAtOnce);
    rt::Yield();
    ASSERT_EQ(sheet->dw_2->RowCount(), 1);
    // The same number as at the opening, although this is the second new document. Showing a
    // number does not use it up; validate() draws it at the save.
    EXPECT_EQ(sheet->dw_2->GetItemString(1, u"s_tran_no"_s).toString(), u"HDT0000001"_s);
    EXPECT_EQ(sheet->dw_2->GetItemString(1, u"c_status"_s).toString(), u"OP"_s);
    EXPECT_EQ(sheet->dw_2->GetItemString(1, u"s_prepared_by"_s).toString(), gs_user_name);
    // The defaults above were filled in without marking the row as changed. Otherwise closing an
    // untouched form would ask whether to save it.
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "nothing to save yet";
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_TRUE(sheet->editable) << "the line and the caret come to an open form";
    EXPECT_EQ(caret(), QString::fromLatin1(c.caretAt));
    EXPECT_EQ(sheet->dw_own->RowCount(), 0);
    // Where the form keeps its posting controls, the row inserted above is still there: 1 instead
    // of 0.
    EXPECT_EQ(sheet->dw_posted->RowCount(), c.resetsPostingControls ? 0 : 1);
}

// The lambda appends the case's name to the test's, so a single form can be picked by filter, for
// example with LineQueuedTakesTheCaret.
INSTANTIATE_TEST_SUITE_P(Forms, NewDocumentOnEveryForm, ::testing::ValuesIn(kNewDocumentCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(HeaderDetailSheet, ANewDocumentUnderAnotherUsersLockKeepsWhatTheFormShows)
{
    open();
    storeDocument(u"OP"_s);
    sheet->ue_retrieve(u"D1"_s);
    rt::Yield();
    sheet->dw_posted->InsertRow(0);
    // The form's first new document took the lock; another user holds it now.
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'bob' WHERE s_form_name = 'HDT'"_s});
    // A triggered first line would be added at once, so the two lines found below show that the
    // refusal came before the form was touched. D1 was editable until here; after the refusal its
    // data stays on show but the form is read-only.
    EXPECT_EQ(sheet->uf_new_document({.formCode = u"HDT"_s, .firstLine = FirstLine::Triggered}), 0);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(sheet->dw_2->GetItemString(1, u"s_tran_no"_s).toString(), u"D1"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_posted->RowCount(), 1);
    EXPECT_FALSE(sheet->editable);
}

TEST_F(HeaderDetailSheet, TheWindowTimerRunsOnlyWithAnimation)
{
    // Set before the opening, which is when the window decides about its timer.
    gs_has_animate_window = true;
    open();
    EXPECT_TRUE(sheet->isTimerRunning());
}

// Declared ahead because StateCase takes the fixture as an argument while the fixture's base needs
// StateCase complete.
class HeaderDetailState;

// How the document came to the form, and the commands it must show.
struct StateCase
{
    const char *name;
    // Runs before the sheet opens, and act after it. That order lets a case put a lock in place
    // for the opening's own new document.
    void (*prepare)(HeaderDetailState &test);
    void (*act)(w_hd_doc &sheet);
    bool editable;
    // Lists the commands as "label:on" or "label:off", separated by commas, in the form
    // commandStates() returns. It is a plain literal pointer, converted with fromUtf16 for the
    // comparison.
    const char16_t *commands;
    QStringList questions;
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

void noPreparation(HeaderDetailState &) {}
void noAction(w_hd_doc &) {}
void readD1(w_hd_doc &s)
{
    s.ue_retrieve(u"D1"_s);
}

// The cases prepare the database through the fixture.
class HeaderDetailState : public HeaderDetailSheet, public ::testing::WithParamInterface<StateCase>
{
public:
    using HeaderDetailSheet::exec;
    using HeaderDetailSheet::storeDocument;
};

// clang-format off
const StateCase kStateCases[] = {
    {"NewForm", noPreparation, noAction, true,
     u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, "
     u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on",
     {}},
    {"RetrievedOpen", [](HeaderDetailState &t) { t.storeDocument(u"OP"_s); },
     readD1, true,
     u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, "
     u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on",
     {}},
    {"RetrievedClosed", [](HeaderDetailState &t) { t.storeDocument(u"CL"_s); },
     readD1, false,
     u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, "
     u"Browse:on, Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on",
     {}},
    {"LockedByAnotherUser",
     [](HeaderDetailState &t) {
         // The lock is inserted, not updated, since no document has been started yet to create the
         // row. It belongs to bob, so the opening's new document is refused.
         t.exec(
             {u"INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name)"
              " VALUES ('HDT', 'HDT0000007', 'Y', 'bob')"_s});
     },
     noAction, false,
     u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, "
     u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on",
     {u"SYS0000014"_s}},
    {"LockedByTheUserHimself",
     [](HeaderDetailState &t) {
         // The same lock under the user's own name is no obstacle: no question comes and the form
         // opens for editing.
         t.exec(
             {u"INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name)"
              " VALUES ('HDT', 'HDT0000007', 'Y', 'ADMIN')"_s});
     },
     noAction, true,
     u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, "
     u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on",
     {}},
};
// clang-format on

TEST_P(HeaderDetailState, CommandsFollowTheDocumentsState)
{
    const StateCase &c = GetParam();
    c.prepare(*this);
    // Queued for every case, though just the one locked by another user has a question to spend it
    // on.
    user.prompter().answer(1);
    open();
    c.act(*sheet);
    EXPECT_EQ(sheet->editable, c.editable);
    // Print goes with a posted document alone, and Delete Form and Post Form with a stored open
    // one: a new form has nothing stored that could be deleted or posted.
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(c.commands));
    EXPECT_EQ(askedCodes(), c.questions);
    if (!c.questions.isEmpty()) {
        // The message names the holder of the lock, so the user knows whom to ask.
        EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"bob"_s});
        EXPECT_EQ(sheet->dw_2->RowCount(), 0) << "a locked form starts no document";
    }
}

INSTANTIATE_TEST_SUITE_P(States, HeaderDetailState, ::testing::ValuesIn(kStateCases),
                         [](const auto &param) { return std::string(param.param.name); });

// What the user did before closing, the answers (0: the box closed without an answer) and how
// it ends.
struct CloseCase
{
    const char *name;
    bool stored; // work on the stored document D1 rather than a new form
    void (*edit)(w_hd_doc &sheet);
    // For the save question 1 is yes, 2 no and 3 cancel. AnswerYesRefusedByTheForm needs two
    // answers: yes to saving, then one for the refusal, because its line has quantity 3 but no
    // item.
    QList<int> answers;
    QStringList questions;
    bool staysOpen;
    // What documents() must return once the closing is over, as lines does for the other table;
    // both are empty where nothing was saved.
    const char16_t *documents;
    const char16_t *lines;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const CloseCase kCloseCases[] = {
    {"UntouchedNewForm", false, [](w_hd_doc &) {}, {}, {}, false, u"", u""},
    {"HeaderChangedOnlyAnswerNo", false,
     [](w_hd_doc &s) { s.dw_2->SetItem(1, u"s_remarks"_s, u"rush"_s); }, {2},
     {u"SYS0000002"_s}, false, u"", u""},
    {"LinesChangedOnlyAnswerCancel", false,
     [](w_hd_doc &s) { s.dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s); }, {3}, {u"SYS0000002"_s},
     true, u"", u""},
    {"LineDeletedAnswerNo", true, [](w_hd_doc &s) { s.ue_delete_row(); }, {2},
     {u"SYS0000002"_s}, false, u"D1:OP:first", u"D1/1/NAIL/10,D1/2/BOLT/5"},
    {"LinesChangedAnswerYes", false,
     [](w_hd_doc &s) { s.dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s); }, {1}, {u"SYS0000002"_s},
     false, u"HDT0000001:OP:", u"HDT0000001/1/NAIL/0"},
    {"AnswerYesRefusedByTheForm", false,
     [](w_hd_doc &s) { s.dw_1->SetItem(1, u"d_qty"_s, 3); }, {1, 1},
     {u"SYS0000002"_s, u"SYS0000003"_s}, true, u"", u""},
    {"BoxClosedWithoutAnswer", false,
     [](w_hd_doc &s) { s.dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s); }, {0}, {u"SYS0000002"_s},
     true, u"", u""},
};
// clang-format on

class HeaderDetailClose : public HeaderDetailSheet, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(HeaderDetailClose, AsksWhenEitherControlHasChangesAndLosesNothingUnasked)
{
    const CloseCase &c = GetParam();
    if (c.stored)
        storeDocument(u"OP"_s);
    open();
    if (c.stored)
        sheet->ue_retrieve(u"D1"_s);
    c.edit(*sheet);
    QStringList asked;
    // Closing the box without an answer needs the helper box in place of a queued answer. It must
    // live until ue_close returns and collects the codes itself, so the prompter's list stays
    // empty and the button check below is skipped.
    if (c.answers == QList<int>{0}) {
        window::testing::BoxClosedWithoutAnswer box;
        frame->ue_close();
        asked = box.codes;
    } else {
        for (const int answer : c.answers)
            user.prompter().answer(answer);
        frame->ue_close();
        asked = askedCodes();
    }
    rt::Yield();
    EXPECT_EQ(asked, c.questions);
    if (!user.prompter().asked().isEmpty()) {
        EXPECT_EQ(user.prompter().asked().at(0).buttons, rt::MessageButtons::YesNoCancel);
    }
    EXPECT_EQ(!closed(), c.staysOpen);
    EXPECT_EQ(documents(), QString::fromUtf16(c.documents));
    EXPECT_EQ(lines(), QString::fromUtf16(c.lines));
    // A question for which no answer had been queued would be left here, so this catches boxes
    // beyond the expected ones.
    EXPECT_TRUE(user.prompter().unanswered().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderDetailClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(HeaderDetailSheet, EscAsksTheThreeButtonQuestionOnce)
{
    open();
    // The change is in the header while Esc is pressed in the lines, so the question must take
    // both controls into account. Cancel, answer 3, keeps the sheet open.
    sheet->dw_2->SetItem(1, u"s_remarks"_s, u"rush"_s);
    user.prompter().answer(3);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Escape);
    rt::Yield();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(user.prompter().asked().at(0).buttons, rt::MessageButtons::YesNoCancel);
    EXPECT_FALSE(closed());
}

TEST_F(HeaderDetailSheet, ARefusedOrFailedSaveStopsBeforeTheStepsAfterIt)
{
    open();
    sheet->log.clear();
    user.prompter().answer(1);
    frame->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000009"_s}) << "the untouched line was dropped";
    EXPECT_EQ(sheet->log, QStringList{u"ue_update"_s}) << "no re-read, no posting";

    // The lines' write fails on a line already stored under the number the save fixes.
    exec({u"INSERT INTO hd_doc_dtl VALUES ('HDT0000001', 1, 'OLD', 1)"_s});
    sheet->ue_insert();
    sheet->dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s);
    sheet->log.clear();
    user.prompter().answer(1);
    frame->ue_update();
    rt::Yield();
    // The codes accumulate over the test: the first is from the refused save, the second from the
    // failed write.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000009"_s, u"SYS0000004"_s}));
    EXPECT_EQ(sheet->log, QStringList{u"ue_update"_s});
    EXPECT_FALSE(sheet->i_b_send_update_message);
    EXPECT_EQ(documents(), QString()) << "rolled back with the lines";
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 1) << "the line keeps its edit for a retry";
}

TEST_F(HeaderDetailSheet, ASavedDocumentIsReadBackThenPostedAndPrinted)
{
    open();
    sheet->dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s);
    sheet->log.clear();
    user.prompter().answer(1); // the number notice
    user.prompter().answer(1); // post it
    user.prompter().answer(1); // the posted document's notice
    user.prompter().answer(1); // print it
    frame->ue_update();
    // The save and the reading back run inside the call; what follows them, up to the print, is
    // queued and needs the Yield() below.
    EXPECT_EQ(sheet->log, (QStringList{u"ue_update"_s, u"ue_retrieve HDT0000001"_s}));
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000013"_s, u"SYS0000035"_s}));
    EXPECT_EQ(user.prompter().asked().at(0).extras, (QStringList{u"Transaction No."_s, u"HDT0000001"_s}));
    // The posting saves through ue_update as well, so update, retrieve and after-retrieve appear
    // twice, with ue_post_form between them. The header is stored by the second round and keeps
    // its number.
    EXPECT_EQ(sheet->log,
              (QStringList{u"ue_update"_s, u"ue_retrieve HDT0000001"_s, u"ue_after_retrieve"_s, u"ue_post_form"_s,
                           u"ue_update"_s, u"ue_retrieve HDT0000001"_s, u"ue_after_retrieve"_s, u"ue_print"_s}));
    EXPECT_EQ(documents(), u"HDT0000001:CL:"_s);
    EXPECT_EQ(lines(), u"HDT0000001/1/NAIL/0,P/1/NAIL/0"_s) << "the posting control is saved with the document";
    EXPECT_FALSE(sheet->editable) << "a posted document is read-only";
}

TEST_F(HeaderDetailSheet, PostingAnsweredNoLeavesTheDocumentOpen)
{
    open();
    sheet->dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s);
    user.prompter().answer(1);
    // Declining the posting ends the chain after the save: the document is stored with OP and has
    // no pending changes.
    user.prompter().answer(2);
    frame->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(documents(), u"HDT0000001:OP:"_s);
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0);
    EXPECT_TRUE(sheet->editable);
}

// A posting that stops after filling its controls, or whose save fails, leaves the document
// stored and open with every posting control empty, read-only ones included; posting again
// writes one set of rows. The save writes the saved controls only.
TEST_F(HeaderDetailSheet, AStoppedPostingLeavesTheDocumentOpenAndEveryPostingControlEmpty)
{
    storeDocument(u"OP"_s);
    open();
    sheet->ue_retrieve(u"D1"_s);
    for (const bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails ? "the save fails" : "the posting stops");
        // The first pass lets the fill give up by itself; the second lets it succeed and makes the
        // save fail on the key P/1. The two failures happen at different points but must leave the
        // same form behind.
        sheet->postingFails = !saveFails;
        // A row already stored under the posting's first key fails its save.
        if (saveFails)
            exec({u"INSERT INTO hd_doc_dtl VALUES ('P', 1, 'TAKEN', 1)"_s});
        user.prompter().answer(1); // post it
        user.prompter().answer(1); // the failure
        // Triggered directly, since D1 is already stored and unchanged and needs no save first.
        rt::triggerEvent(sheet, "ue_post_form");
        rt::Yield();
        EXPECT_EQ(documents(), u"D1:OP:first"_s);
        // TAKEN is the row this test inserted, not one from the posting, so it must survive the
        // rollback.
        EXPECT_EQ(lines(), saveFails ? u"D1/1/NAIL/10,D1/2/BOLT/5,P/1/TAKEN/1"_s : u"D1/1/NAIL/10,D1/2/BOLT/5"_s);
        EXPECT_EQ(sheet->dw_2->GetItemString(1, u"c_status"_s).toString(), u"OP"_s);
        EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0);
        EXPECT_EQ(sheet->dw_posted->RowCount(), 0);
        EXPECT_EQ(sheet->dw_own->RowCount(), 0);
    }
    exec({u"DELETE FROM hd_doc_dtl WHERE s_tran_no = 'P'"_s});
    sheet->postingFails = false;
    user.prompter().answer(1); // post it
    user.prompter().answer(1); // the posted document's notice
    user.prompter().answer(2); // no print
    rt::triggerEvent(sheet, "ue_post_form");
    rt::Yield();
    EXPECT_EQ(documents(), u"D1:CL:first"_s);
    // One P row for each of the two lines, with quantity 0 as the fill does not copy it. Rows left
    // over from the stopped attempts would have been saved again here.
    EXPECT_EQ(lines(), u"D1/1/NAIL/10,D1/2/BOLT/5,P/1/NAIL/0,P/2/BOLT/0"_s);
}

// Another program holds the database as the posting asks for its write lock: the program paints
// its windows while it waits, and they show the document as it is stored, open, never as posted
// before anything of the posting is; refused, it stays open, and posted once the database is free.
TEST_F(HeaderDetailSheet, WhileAPostingWaitsForTheDatabaseTheDocumentShowsOpen)
{
    storeDocument(u"OP"_s);
    open();
    sheet->ue_retrieve(u"D1"_s);
    // The held pass comes first, so the free one also shows that a refused posting can simply be
    // repeated.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held past the busy timeout" : "free");
        QStringList shownAsTheLockIsAsked;
        rt::testing::BusyWriteLock busy(db, sqlca, held ? 1 : 0);
        ASSERT_EQ(busy.error(), QString());
        // Notes the status on show whenever a lock request ends. The first note matters: by then
        // the header must not have been switched to CL in memory.
        busy.whenRequestEnds([&] {
            shownAsTheLockIsAsked << sheet->dw_2->GetItemString(1, u"c_status"_s).toString().trimmed();
        });
        user.prompter().answer(1); // post it
        user.prompter().answer(1); // the database is busy; the posted document's notice
        if (!held)
            user.prompter().answer(2); // no print
        rt::triggerEvent(sheet, "ue_post_form");
        rt::Yield();
        EXPECT_EQ(busy.fired(), held);
        ASSERT_FALSE(shownAsTheLockIsAsked.isEmpty());
        EXPECT_EQ(shownAsTheLockIsAsked.first().toStdString(), "OP") << "shown as posted while the posting waited";
        EXPECT_EQ(documents().toStdString(), held ? "D1:OP:first" : "D1:CL:first");
        if (held) {
            EXPECT_EQ(sheet->dw_2->GetItemString(1, u"c_status"_s).toString().trimmed().toStdString(), "OP");
        }
    }
    // The first pass asks to post and reports the busy database; the second asks to post, gives
    // the notice and offers the print.
    EXPECT_EQ(askedCodes().join(u' ').toStdString(), "SYS0000016 SYS0000001 SYS0000016 SYS0000013 SYS0000035");
}

TEST_F(HeaderDetailSheet, HideShowMoreFieldsTogglesTheMode)
{
    open();
    EXPECT_FALSE(sheet->i_b_basic);
    frame->ue_hide_show_more_fields();
    EXPECT_TRUE(sheet->i_b_basic);
    frame->ue_hide_show_more_fields();
    EXPECT_FALSE(sheet->i_b_basic);
}

TEST_F(HeaderDetailSheet, ABasicUserOpensInBasicMode)
{
    gs_user_level = u"basic"_s;
    open();
    EXPECT_TRUE(sheet->i_b_basic);
}

TEST_F(HeaderDetailSheet, TheCommandSwitchLooksAtDropDownEntriesOnly)
{
    open(u"w_hd_doc_tagged"_s);
    rt::Menu *menu = sheet->menu();
    // Both items tagged Print lie outside the level the switch searches, so nothing may change on
    // either.
    sheet->uf_enable_menu_item(u"Print"_s, false);
    EXPECT_TRUE(menu->findItem(u"m_bar")->isVisible());
    EXPECT_TRUE(menu->findItem(u"m_deep")->isVisible());
    EXPECT_TRUE(menu->findItem(u"m_deep")->isEnabled());

    sheet->uf_enable_menu_item(u"Save"_s, false);
    const rt::MenuItem *entry = menu->findItem(u"m_entry");
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(entry->isToolbarItemVisible());
    sheet->uf_enable_menu_item(u"Save"_s, true);
    EXPECT_TRUE(entry->isVisible() && entry->isEnabled() && entry->isToolbarItemVisible());
}

TEST_F(HeaderDetailSheet, TheLinesFollowTheSheetsSizeFromTheirDesignedSize)
{
    open();
    uo_dw &lines = *sheet->dw_1;
    // Being shown is the first fitting; the lines keep the size they were drawn with.
    EXPECT_NEAR(lines.Width(), 3182, 4);
    EXPECT_NEAR(lines.Height(), 552, 4);
    EXPECT_EQ(sheet->i_l_old_w_width, sheet->Width());
    EXPECT_EQ(sheet->i_l_old_w_height, sheet->Height());

    const QSize header(sheet->dw_2->Width(), sheet->dw_2->Height());
    const QSize start(lines.Width(), lines.Height());
    sheet->Resize(sheet->Width() + 330, sheet->Height() + 100);
    QCoreApplication::processEvents();
    EXPECT_NEAR(lines.Width() - start.width(), 330, 4);
    EXPECT_NEAR(lines.Height() - start.height(), 100, 4);
    // The change is kept as old size minus new size, so growing by 330 gives -330.
    EXPECT_NEAR(sheet->i_l_w_width_change, -330, 4);
    EXPECT_NEAR(sheet->i_l_w_height_change, -100, 4);
    // A fitting sets the box around the lines from their size, 50 wider and 80 higher, while the
    // header keeps its own size.
    EXPECT_NEAR(sheet->gb_1->Width(), lines.Width() + 50, 4);
    EXPECT_NEAR(sheet->gb_1->Height(), lines.Height() + 80, 4);
    EXPECT_EQ(QSize(sheet->dw_2->Width(), sheet->dw_2->Height()), header);

    // The fitting goes by the size the event reports, plus the sheet's frame.
    const QSize before(lines.Width(), lines.Height());
    // The event carries the size inside the frame, so the frame is taken off here to match what
    // the window adds back. With it, reporting 40 more and 60 less changes the lines by just that,
    // though the sheet itself was not resized.
    const long clientWidth = sheet->Width() - sheet->frameWidth();
    const long clientHeight = sheet->Height() - sheet->frameHeight();
    rt::triggerEvent(sheet, "resize", 0L, clientWidth + 40, clientHeight - 60);
    EXPECT_EQ(QSize(lines.Width(), lines.Height()), before + QSize(40, -60));
    // The first argument is the kind of resize, and 1 stands for minimised. The reported 900 extra
    // units must then be ignored.
    rt::triggerEvent(sheet, "resize", 1L, clientWidth + 900, clientHeight + 900);
    EXPECT_EQ(QSize(lines.Width(), lines.Height()), before + QSize(40, -60)) << "minimised: nothing";
}

// A form's bar below the lines stays clear of them when the sheet is maximised, and goes back
// to where it was drawn when the sheet is restored; what stands above the lines stays put.
TEST_F(HeaderDetailSheet, WhatStandsBelowTheLinesKeepsToTheSheetsBottomEdge)
{
    open();
    // Added after the opening, as a control the ancestor knows nothing of in advance.
    auto *bar = new rt::StaticText(u"st_bar"_s, sheet);
    bar->place(27, 1200, 1200, 110);
    bar->show();
    uo_dw &lines = *sheet->dw_1;
    const QRect header = sheet->dw_2->geometry();
    const int drawnHeight = lines.Height();

    sheet->setState(rt::WindowState::Maximized);
    QCoreApplication::processEvents();
    // Asserted because the checks below would prove little if the sheet had hardly grown. With
    // more than 100 units of growth, a bar that stayed at 1200 would no longer be clear of the
    // lines.
    ASSERT_GT(lines.Height(), drawnHeight + 100) << "the maximised sheet is taller";
    // The bar moves down by as much as the lines grow, which keeps the gap between them as drawn.
    EXPECT_NEAR(bar->Y() - 1200, lines.Height() - drawnHeight, 4);
    EXPECT_GT(bar->geometry().top(), lines.geometry().bottom()) << "the lines do not cover the bar";
    EXPECT_GT(bar->geometry().top(), sheet->gb_1->geometry().bottom());
    EXPECT_EQ(sheet->dw_2->geometry(), header);

    sheet->setState(rt::WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_NEAR(lines.Height(), drawnHeight, 4);
    EXPECT_NEAR(bar->Y(), 1200, 4);
}

TEST_F(HeaderDetailSheet, WhileTheFormSetsItsOwnSizeNothingFollowsNotEvenTheRememberedSize)
{
    open();
    uo_dw &lines = *sheet->dw_1;
    const QSize drawn(lines.Width(), lines.Height());
    const long rememberedWidth = sheet->i_l_old_w_width;
    const long rememberedHeight = sheet->i_l_old_w_height;

    // The resize event runs inside the assignment, while the flag is up.
    sheet->i_b_dont_resize = true;
    sheet->setHeight(sheet->Height() - 200);
    sheet->i_b_dont_resize = false;
    EXPECT_EQ(QSize(lines.Width(), lines.Height()), drawn);
    EXPECT_EQ(sheet->i_l_old_w_width, rememberedWidth);
    EXPECT_EQ(sheet->i_l_old_w_height, rememberedHeight);

    // With the flag down again the next fitting makes up the whole change since the last one:
    // the form's 200 units as well as the user's 110 across.
    sheet->setWidth(sheet->Width() + 110);
    QCoreApplication::processEvents();
    EXPECT_NEAR(lines.Width() - drawn.width(), 110, 4);
    EXPECT_NEAR(lines.Height() - drawn.height(), -200, 4);
    // The remembered height has caught up, so the form's 200 units are not taken off again at the
    // next fitting.
    EXPECT_EQ(sheet->i_l_old_w_height, sheet->Height());
}

// A document form whose display modes set the window's height with the flag up and move the
// line area, as the entry forms lay out their modes.
class w_hd_modes : public w_hd_doc
{
    Q_OBJECT
public:
    long ue_change_to_basic_mode() override
    {
        w_hd_doc::ue_change_to_basic_mode();
        // Height of the window, then the top of the box; the advanced mode is 216 units taller and
        // puts the box lower, at 748.
        layOut(1500, 456);
        return 0;
    }
    long ue_change_to_advanced_mode() override
    {
        w_hd_doc::ue_change_to_advanced_mode();
        layOut(1716, 748);
        return 0;
    }

private:
    void layOut(int height, int boxY)
    {
        // The flag is up for the height alone. Without it the switch from 1500 to 1716 would be
        // taken for a resize by the user and stretch the lines by 216.
        i_b_dont_resize = true;
        setHeight(height);
        i_b_dont_resize = false;
        gb_1->setY(boxY);
        // The lines sit 20 below the top of their box: at 476 in basic mode and 768 in advanced
        // mode.
        dw_1->setY(boxY + 20);
    }
};
RT_REGISTER_WINDOW(w_hd_modes)

TEST_F(HeaderDetailSheet, DisplayModesKeepTheLinesAsDrawnWhetherOpeningOrSwitching)
{
    gs_user_level = u"basic"_s;
    open(u"w_hd_modes"_s);
    uo_dw &lines = *sheet->dw_1;
    const auto drawn = [&] {
        EXPECT_NEAR(lines.Width(), 3182, 4);
        EXPECT_NEAR(lines.Height(), 552, 4);
        // The box as drawn. A fitting after a size change would make it the lines' height plus 80,
        // about 632, so 648 also shows that none took place.
        EXPECT_NEAR(sheet->gb_1->Height(), 648, 4);
    };
    // Opened in basic mode: the height was set before the sheet was first shown.
    ASSERT_TRUE(sheet->i_b_basic);
    EXPECT_NEAR(sheet->Height(), 1500, 4);
    EXPECT_EQ(lines.Y(), 476);
    drawn();
    const long remembered = sheet->i_l_old_w_height;
    EXPECT_EQ(remembered, sheet->Height());

    frame->ue_hide_show_more_fields();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_NEAR(sheet->Height(), 1716, 4);
    EXPECT_EQ(lines.Y(), 768);
    EXPECT_EQ(sheet->gb_1->Y(), 748);
    drawn();
    // The sheet is 1716 high now, yet the remembered height is still about 1500, because the
    // change was made with the flag up. Going back to basic mode therefore leaves nothing to make
    // up.
    EXPECT_EQ(sheet->i_l_old_w_height, remembered) << "the size of basic mode stays remembered";

    frame->ue_hide_show_more_fields();
    QCoreApplication::processEvents();
    EXPECT_NEAR(sheet->Height(), 1500, 4);
    EXPECT_EQ(lines.Y(), 476);
    drawn();
}

TEST_F(HeaderDetailSheet, SearchPicturesPassTheirNameAndRowToTheForm)
{
    open();
    // Two more lines beside the first one from the opening give the three rows clicked below.
    sheet->ue_insert();
    sheet->ue_insert();
    sheet->log.clear();
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item"_s, 3));
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item"_s, 1));
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"d_qty"_s, 2));
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_remarks"_s, 1));
    // Three entries for four clicks: d_qty is no search picture. The row logged is dw_1's in each
    // entry, so the header's picture shows row 1 left from the click before it, which also tells
    // that clicking d_qty in row 2 did not change it.
    EXPECT_EQ(sheet->log, (QStringList{u"search p_search_s_item dw_1 row 3"_s, u"search p_search_s_item dw_1 row 1"_s,
                                       u"search p_search_s_remarks dw_1 row 1"_s}));
    EXPECT_EQ(sheet->dw_2->i_l_clicked_row, 1) << qPrintable(sheet->log.join(u" | "_s));
}

TEST_F(HeaderDetailSheet, F3OnEitherControlAsksForANewForm)
{
    open();
    for (uo_dw *control : {static_cast<uo_dw *>(sheet->dw_2), static_cast<uo_dw *>(sheet->dw_1)}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            sheet->log.clear();
            rt::testing::pressKey(*control, Qt::Key_F3, modifiers);
            EXPECT_TRUE(sheet->log.isEmpty()) << "posted";
            rt::Yield();
            // Just the first entry is compared, as the new document's queued events follow it in
            // the log. value(0) gives an empty string instead of failing hard if nothing was
            // logged.
            EXPECT_EQ(sheet->log.value(0), u"ue_new_form"_s) << qPrintable(control->objectName()) << modifiers.toInt();
        }
    }
    sheet->log.clear();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F4);
    rt::Yield();
    EXPECT_TRUE(sheet->log.isEmpty());
}

TEST_F(HeaderDetailSheet, TabAddsALineFromTheLinesButNeverFromTheHeader)
{
    open();
    // s_remarks is the header's only column in the tab order, so Tab leaves the last field of the
    // last row, the very place where the lines add a row.
    sheet->dw_2->SetColumn(u"s_remarks"_s);
    rt::testing::typeText(*sheet->dw_2, u"rush"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);

    sheet->dw_1->SetItem(1, u"s_item"_s, u"NAIL"_s);
    // d_qty has the highest tab order, so Tab here leaves the end of the last line and appends the
    // second one.
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
}

TEST_F(HeaderDetailSheet, ValidationDropsUntouchedLinesAndClearsTheFlags)
{
    open();
    window::LinesControl &lines = *sheet->dw_1;
    // With the line from the opening there are four rows, and just the second is given an item.
    // Validation must drop the other three and leave BOLT as row 1.
    lines.InsertRow(0);
    lines.InsertRow(0);
    lines.InsertRow(0);
    lines.SetItem(2, u"s_item"_s, u"BOLT"_s);
    sheet->i_b_send_update_message = true;
    sheet->i_b_post_triggered = true;
    // The qualified call runs the control's own part without the form's script, so no item or
    // number is checked and the flag the form would raise stays down.
    EXPECT_EQ(lines.::window::LinesControl::ue_validate(), 0);
    ASSERT_EQ(lines.RowCount(), 1);
    EXPECT_EQ(lines.GetItemString(1, u"s_item"_s).toString(), u"BOLT"_s);
    EXPECT_FALSE(sheet->i_b_send_update_message);
    EXPECT_FALSE(sheet->i_b_post_triggered);

    // Without lines the control's part still clears the flags and returns 0; refusing an empty
    // document is left to the form.
    lines.Reset();
    sheet->i_b_post_triggered = true;
    EXPECT_EQ(lines.::window::LinesControl::ue_validate(), 0);
    EXPECT_FALSE(sheet->i_b_post_triggered);
}

TEST_F(HeaderDetailSheet, TheHeaderKeepsItsFirstColumnAsDefined)
{
    open();
    // "#1" addresses the first column by position, so the test does not depend on its name.
    EXPECT_EQ(sheet->dw_2->Describe(u"#1.protect"_s), u"0"_s) << "the header's construction only binds it to sqlca";
    EXPECT_NE(sheet->dw_1->Describe(u"#1.protect"_s), u"0"_s) << "the lines keep uo_dw's construction";
}

} // namespace

#include "a_w_header_detail_test.moc"
