/*
 * Runs the preview window against a small sales table, with four report definitions registered for
 * the purpose: a period report, a document report and two that must fail. The fixture fills the
 * table by page capacity, so that tests can predict row and page counts, and its print() opens the
 * window as a form would. File and printer choosers are replaced by callbacks and message boxes by
 * scripted answers, so saving, printing and error reports run without a user. The last test checks
 * argument matching alone, with no window or database.
 */
#include "utility/w_print_preview.h"
#include "core/events.h"
#include "core/message.h"
#include "dw/definition_loader.h"
#include "dw/definition_registry.h"
#include "report/report_options.h"
#include "report/report_preview.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "testing/held_table_lock.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/window_open.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These repeat the band heights written in PeriodReportJson. rowsPerPage() counts with them, so a
// change in one place needs the same change in the other.
constexpr int HeaderHeight = 200;
constexpr int DetailHeight = 100;
constexpr int FooterHeight = 100;

// A period report with a selection, as the report sheets print: class, then the two dates.
const QByteArray PeriodReportJson = R"json({
  "name": "r_test_sales_period", "presentation": "report", "title": "Sales by Class",
  "arguments": [ { "name": "a_s_class", "type": "string" },
                 { "name": "a_dt_from", "type": "datetime" }, { "name": "a_dt_to", "type": "datetime" } ],
  "sql": "SELECT s_tran_no, s_class, dt_date, d_amount FROM t_preview_sale WHERE s_class = :a_s_class AND dt_date BETWEEN :a_dt_from AND :a_dt_to ORDER BY s_tran_no",
  "columns": [
    { "name": "s_tran_no", "type": "char(10)", "x": 10, "y": 10, "width": 300, "height": 60 },
    { "name": "s_class", "type": "char(10)", "x": 400, "y": 10, "width": 200, "height": 60 },
    { "name": "dt_date", "type": "datetime", "format": "mm/dd/yyyy", "x": 700, "y": 10, "width": 400, "height": 60 },
    { "name": "d_amount", "type": "decimal", "format": "#,##0.00", "x": 1200, "y": 10, "width": 400, "height": 60 }
  ],
  "computes": [ { "name": "page_1", "expression": "'Page ' + page() + ' of ' + pageCount()", "band": "footer",
                  "x": 10, "y": 10, "width": 800, "height": 60 } ],
  "texts": [ { "name": "t_title", "text": "Sales by Class", "band": "header", "x": 10, "y": 10, "width": 1000, "height": 60 } ],
  "bands": { "header": 200, "detail": 100, "footer": 100 }
})json";

// A document report, as the entry forms print: the document number alone.
const QByteArray DocumentReportJson = R"json({
  "name": "r_test_document", "presentation": "report",
  "arguments": [ { "name": "a_s_tran_no", "type": "string" } ],
  "sql": "SELECT s_tran_no, d_amount FROM t_preview_sale WHERE s_tran_no = :a_s_tran_no",
  "columns": [
    { "name": "s_tran_no", "type": "char(10)", "x": 10, "y": 10, "width": 300, "height": 60 },
    { "name": "d_amount", "type": "decimal", "format": "#,##0.00", "x": 400, "y": 10, "width": 400, "height": 60 }
  ],
  "computes": [ { "name": "f_doc", "expression": "'Document ' + a_s_tran_no", "band": "header",
                  "x": 10, "y": 10, "width": 1000, "height": 60 } ],
  "bands": { "header": 200, "detail": 100 }
})json";

// The definition itself is sound and registers; its table is not created by SetUp(), so the
// failure comes at the retrieve.
const QByteArray BrokenReportJson = R"json({
  "name": "r_test_broken", "presentation": "report",
  "sql": "SELECT s_tran_no FROM t_no_such_table",
  "columns": [ { "name": "s_tran_no", "type": "char(10)", "width": 300, "height": 60 } ],
  "bands": { "detail": 100 }
})json";

// Declares one date more than dt_from and dt_to can fill. It is refused before its query runs, so
// the query need not use the arguments.
const QByteArray ThreeDatesReportJson = R"json({
  "name": "r_test_three_dates", "presentation": "report",
  "arguments": [ { "name": "a_dt_1", "type": "date" }, { "name": "a_dt_2", "type": "date" },
                 { "name": "a_dt_3", "type": "date" } ],
  "sql": "SELECT s_tran_no FROM t_preview_sale",
  "columns": [ { "name": "s_tran_no", "type": "char(10)", "width": 300, "height": 60 } ],
  "bands": { "detail": 100 }
})json";

// Midnight on a day of one fixed month, used for both the stored rows and the periods asked for.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 3, d), QTime(0, 0));
}

// Detail rows that fit on one Letter page between the header and the footer.
int rowsPerPage()
{
    // Uses default options in portrait, so the expected page counts hold while the preview lays
    // out the same way. If the content were 1050 high, (1050 - 200 - 100) / 100 would give 7 rows,
    // the part row being dropped.
    const rt::PageFrame frame = rt::PageFrame::make(rt::ReportOptions{}, QPageLayout::Portrait);
    return (frame.content.height() - HeaderHeight - FooterHeight) / DetailHeight;
}

// Each test gets its own database object, but sqlca, the definition registry and the current
// preview are shared by the whole program. SetUp() therefore points and fills them, and TearDown()
// puts them back in reverse: window, connection, definitions.
class WPrintPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        ASSERT_TRUE(dir.isValid());
        rt::Transaction &t = db.transaction();
        ASSERT_EQ(t.executeImmediate(u"CREATE TABLE t_preview_sale (s_tran_no TEXT COLLATE NOCASE PRIMARY KEY,"
                                     " s_class TEXT COLLATE NOCASE, dt_date TEXT, d_amount NUMERIC)"_s),
                  0)
            << qPrintable(t.SQLErrText());
        // Class A in March 10..20 fills a page and a half; as many again of class A outside
        // the period and of class B inside it would make more pages if they were let in.
        const int perPage = rowsPerPage();
        // The sums below need a page of some size: with one row a page, perPage / 2 would be 0 and
        // the second page would not exist.
        ASSERT_GT(perPage, 4);
        // With 10 rows a page this is 15, one full page and a half.
        inPeriod = perPage + perPage / 2;
        int n = 0;
        // The counter n runs on through the calls, which keeps the primary key unique. The first
        // batch holds at least seven rows, so S0001 to S0004, which the document tests ask for,
        // are all class A rows of March 15.
        const auto add = [&](const QString &cls, int d, int count) {
            for (int i = 0; i < count; ++i) {
                const QString no = u"S%1"_s.arg(++n, 4, 10, QLatin1Char('0'));
                ASSERT_EQ(t.execute(u"INSERT INTO t_preview_sale VALUES (?, ?, ?, ?)"_s,
                                    {no, cls, day(d).toString(u"yyyy-MM-dd HH:mm:ss"_s), u"1.25"_s}),
                          0)
                    << qPrintable(t.SQLErrText());
            }
        };
        // Days 15, 5 and 25 put class A inside, before and after the period March 10 to 20. Class
        // B shares day 15, so that nothing but the class condition can keep it out.
        add(u"A"_s, 15, inPeriod);
        add(u"A"_s, 5, perPage);
        add(u"A"_s, 25, perPage);
        add(u"B"_s, 15, perPage * 2);
        // sqlca connects separately below, so the rows must be committed for it to see them.
        ASSERT_EQ(t.commit(), 0);
        for (const QByteArray *json :
             {&PeriodReportJson, &DocumentReportJson, &BrokenReportJson, &ThreeDatesReportJson}) {
            QString error;
            ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(*json, &error)) << qPrintable(error);
        }
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
    }
    void TearDown() override
    {
        // The window goes first, while its connection and its definition are still there.
        if (w_print_preview *open = w_print_preview::current())
            open->closeWithoutQuery();
        // Lets events left by the close run before sqlca is disconnected.
        rt::Yield();
        sqlca.disconnect();
        // Registered definitions are not tied to the fixture; without this they would still be
        // there when the next test registers the same names.
        for (const QString &name :
             {u"r_test_sales_period"_s, u"r_test_document"_s, u"r_test_broken"_s, u"r_test_three_dates"_s})
            rt::DefinitionRegistry::unregisterDefinition(name);
    }

    // Prints as a form does: the record as the message object's parameter, the window by name.
    QPointer<w_print_preview> print(const str_pass_rpt &parm)
    {
        // A preview whose report fails posts its own Close(); the Yield() lets that happen, so the
        // caller gets a pointer that is no longer valid. The QPointer also lets a test keep hold
        // of a window that a later print closes.
        QPointer<rt::Window> w;
        rt::OpenWithParm(w, QVariant::fromValue(parm), u"w_print_preview"_s);
        rt::Yield();
        return QPointer<w_print_preview>(qobject_cast<w_print_preview *>(w.data()));
    }
    // Actions are found by object name among the window's children, so a test triggers the same
    // action that a user would.
    static QAction *action(w_print_preview &w, const char *name)
    {
        return w.findChild<QAction *>(QString::fromLatin1(name));
    }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
    QTemporaryDir dir;
    // Number of class A rows inside March 10 to 20; known once SetUp() has worked out the page
    // capacity.
    int inPeriod = 0;
};

TEST_F(WPrintPreviewTest, PeriodReportIsRetrievedWithItsSelectionAndDates)
{
    struct Case
    {
        QString selection;
        QDateTime from, to;
        int rows;
        int pages;
    };
    const int perPage = rowsPerPage();
    // With 10 rows a page the cases expect 15 rows on 2 pages, 10 on 1, 35 on 4 and none on 1: an
    // empty report still has a page. The lower-case selection finds class A because the column is
    // declared COLLATE NOCASE.
    const std::vector<Case> cases = {
        {u"A"_s, day(10), day(20), inPeriod, 2},
        {u"A"_s, day(1), day(9), perPage, 1},
        {u"a"_s, day(1), day(31), inPeriod + 2 * perPage, 4},
        {u"C"_s, day(1), day(31), 0, 1},
    };
    for (const Case &c : cases) {
        // The record is filled in the order s_param1, dt_from, dt_to, s_dw. Each turn opens a new
        // preview, which closes the one from the turn before.
        const QPointer<w_print_preview> w = print({c.selection, c.from, c.to, u"r_test_sales_period"_s});
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(c.selection);
        EXPECT_EQ(w->report().rowCount(), c.rows) << qPrintable(c.selection);
        EXPECT_EQ(w->preview().pageCount(), c.pages) << qPrintable(c.selection);
        // Rows are numbered from 1. Upper case on both sides lets the selection "a" match rows
        // stored as "A", and both ends of the period count as inside.
        for (int row = 1; row <= w->report().rowCount(); ++row) {
            EXPECT_EQ(w->report().getItemString(row, u"s_class"_s).toString().toUpper(), c.selection.toUpper());
            const QDateTime date = w->report().getItemDateTime(row, u"dt_date"_s).toDateTime();
            EXPECT_TRUE(date >= c.from && date <= c.to) << qPrintable(date.toString());
        }
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WPrintPreviewTest, DocumentReportShowsTheNamedDocument)
{
    const QPointer<w_print_preview> w = print({u"S0002"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(w));
    ASSERT_EQ(w->report().rowCount(), 1);
    EXPECT_EQ(w->preview().pageCount(), 1);
    // Pages are numbered from 0, unlike rows. "Document S0002" is computed in the header from the
    // argument, while the plain S0002 comes from the retrieved row, so the two checks cover
    // different paths.
    const QStringList texts = w->preview().pageModel().texts(0);
    EXPECT_TRUE(texts.contains(u"Document S0002"_s)) << qPrintable(texts.join(u" | "_s));
    EXPECT_TRUE(texts.contains(u"S0002"_s));
    EXPECT_FALSE(texts.contains(u"S0001"_s));
    EXPECT_EQ(w->Title(), u"Print Preview - r_test_document S0002"_s) << "without a title, the name";
}

TEST_F(WPrintPreviewTest, PrintingTwiceLeavesOnePreviewShowingTheSecondReport)
{
    const QPointer<w_print_preview> first = print({u"S0001"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(first));
    EXPECT_EQ(w_print_preview::current(), first.data());

    // The test does not close the first window; open() of the second one does, after its report
    // has been shown.
    const QPointer<w_print_preview> second = print({u"S0003"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(second));
    EXPECT_FALSE(rt::IsValid(first));
    EXPECT_EQ(w_print_preview::current(), second.data());
    EXPECT_TRUE(second->preview().pageModel().texts(0).contains(u"S0003"_s));

    // The forms close the open one themselves first; that path ends the same way.
    w_print_preview::current()->Close();
    EXPECT_EQ(w_print_preview::current(), nullptr);
    const QPointer<w_print_preview> third = print({u"S0004"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(third));
    EXPECT_EQ(w_print_preview::current(), third.data());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WPrintPreviewTest, SavesAsPdfAndPrintsThroughTheChoosers)
{
    const QPointer<w_print_preview> w = print({u"A"_s, day(10), day(20), u"r_test_sales_period"_s});
    ASSERT_TRUE(rt::IsValid(w));
    const QString pdf = dir.filePath(u"sales.pdf"_s);
    QString suggested;
    // Takes the place of the file dialog: it notes the path offered and answers with the one to
    // write.
    w->preview().setFileChooser([&](const QString &s, QWidget *) {
        suggested = s;
        return pdf;
    });
    action(*w, "preview_save_pdf")->trigger();
    EXPECT_EQ(w->preview().lastError(), QString());
    // Named by the report's title; the selection is a code, no part of a name.
    EXPECT_TRUE(suggested.endsWith(u"/Sales by Class.pdf"_s)) << qPrintable(suggested);
    EXPECT_EQ(w->Title(), u"Print Preview - Sales by Class"_s);
    QFile saved(pdf);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Reads the first five bytes, enough to show that a PDF was written and not an empty or
    // foreign file.
    EXPECT_TRUE(saved.read(5) == "%PDF-");

    const QString printed = dir.filePath(u"printed.pdf"_s);
    // Returning true accepts the print, and sending the output to a file lets the whole print path
    // run without a printer.
    w->preview().setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    action(*w, "preview_print")->trigger();
    EXPECT_EQ(w->preview().lastError(), QString());
    EXPECT_GT(QFile(printed).size(), 0);

    // Returning false plays a user who cancels the printer dialog.
    w->preview().setPrinterChooser([](QPrinter &, QWidget *) { return false; });
    EXPECT_FALSE(w->preview().print()) << "a cancelled print is not a success";
    EXPECT_FALSE(w->preview().lastError().isEmpty());
}

// A save the file system refuses is said, with the file and the reason; the next save starts
// in the folder a file was last saved in, not the one refused.
TEST_F(WPrintPreviewTest, SaveThatCannotBeWrittenIsSaidAndTheNextSaveStartsWhereAFileWasSaved)
{
    const QPointer<w_print_preview> w = print({u"A"_s, day(10), day(20), u"r_test_sales_period"_s});
    ASSERT_TRUE(rt::IsValid(w));
    QString offered;
    const QString first = dir.filePath(u"first.pdf"_s);
    // This first save succeeds, so there is a good folder to come back to after the refused one.
    w->preview().setFileChooser([&](const QString &, QWidget *) { return first; });
    action(*w, "preview_save_pdf")->trigger();
    // The folder in this path is not created, so the file cannot be opened for writing.
    const QString unwritable = dir.filePath(u"no such folder/sales.pdf"_s);
    w->preview().setFileChooser([&](const QString &, QWidget *) { return unwritable; });
    // One answer is lined up for the one box expected. The count is checked again at the end, so a
    // box raised by a later save would show.
    user.prompter().answer(1);
    action(*w, "preview_save_pdf")->trigger();
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString said = user.prompter().asked().first().text;
    EXPECT_TRUE(said.contains(u"could not be written"_s) && said.contains(unwritable)) << qPrintable(said);
    EXPECT_TRUE(said.contains(u"No such file or directory"_s, Qt::CaseInsensitive)) << qPrintable(said);

    const QString kept = dir.filePath(u"kept.pdf"_s);
    w->preview().setFileChooser([&](const QString &suggested, QWidget *) {
        offered = suggested;
        return kept;
    });
    action(*w, "preview_save_pdf")->trigger();
    // The first and the kept file lie in the same folder, so both checks say the same thing: the
    // path offered does not follow the refused save into the missing folder.
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QFileInfo(first).absolutePath());
    action(*w, "preview_save_pdf")->trigger();
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QFileInfo(kept).absolutePath());
    EXPECT_EQ(user.prompter().asked().size(), 1) << "a save that worked says nothing";
    EXPECT_EQ(user.problems(), QString());
}

// Every preview opens with its page as wide as the window leaves it room, readable at once.
TEST_F(WPrintPreviewTest, OpensWithThePageAsWideAsTheWindow)
{
    const QPointer<w_print_preview> w = print({u"S0002"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(w));
    // The widths compared below are settled once the window is on screen, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    auto *pages = w->findChild<QScrollArea *>(u"preview_pages"_s);
    ASSERT_NE(pages, nullptr);
    // The viewport is what the page can use, without the scroll area's frame and scroll bar. With
    // a room of 900 the page may be 840 to 900 wide: nearly full, yet not so wide that it needs
    // scrolling sideways.
    const int room = pages->viewport()->width();
    EXPECT_GT(room, w->width() * 9 / 10) << "the page has the window's width to itself";
    EXPECT_GE(pages->widget()->width(), room - 60) << "the page is " << pages->widget()->width() << " of " << room;
    EXPECT_LE(pages->widget()->width(), room);
}

// A save stopped from its progress window says what became of the file.
TEST_F(WPrintPreviewTest, ASaveStoppedSaysWhatWasWritten)
{
    const QPointer<w_print_preview> w = print({u"A"_s, day(10), day(20), u"r_test_sales_period"_s});
    ASSERT_TRUE(rt::IsValid(w));
    const QString pdf = dir.filePath(u"Sales by class, second week of March.pdf"_s);
    w->preview().setFileChooser([&](const QString &, QWidget *) { return pdf; });
    QTimer stopper;
    // trigger() does not return until the save has ended, so the test cannot step in afterwards.
    // The timer, with interval 0, fires when events are processed during the save and cancels the
    // progress window as soon as it can be found.
    QObject::connect(&stopper, &QTimer::timeout, w.data(), [&] {
        if (auto *progress = w->findChild<QProgressDialog *>(u"preview_output_progress"_s))
            progress->cancel();
    });
    stopper.start(0);
    // Lined up before the trigger, because the box appears while trigger() is still running.
    user.prompter().answer(1);
    action(*w, "preview_save_pdf")->trigger();
    stopper.stop();
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &said = user.prompter().asked().first();
    // The report has a page and a half of rows, hence "of 2". The file's path must appear whole,
    // with its spaces and comma.
    EXPECT_EQ(said.text, u"Saving as PDF was stopped after page 1 of 2: no file %1 was written."_s.arg(pdf));
    EXPECT_EQ(said.icon, rt::MessageIcon::Information);
    // A stopped save must not leave a partial file behind.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WPrintPreviewTest, ReportThatCannotBeShownIsReportedAndTheOpenPreviewStays)
{
    const QPointer<w_print_preview> shown = print({u"S0001"_s, {}, {}, u"r_test_document"_s});
    ASSERT_TRUE(rt::IsValid(shown));
    struct Case
    {
        str_pass_rpt parm;
        QString mentions;
    };
    // The cases fail at different steps of showReport(): loading an unknown definition, the empty
    // name, the query, and the matching of arguments. Each names a piece of text that the message
    // must contain.
    const std::vector<Case> cases = {
        {{u"S0001"_s, {}, {}, u"r_no_such_report"_s}, u"r_no_such_report"_s},
        {{u"S0001"_s, {}, {}, {}}, u"No report"_s},
        {{{}, {}, {}, u"r_test_broken"_s}, u"t_no_such_table"_s},
        {{{}, day(1), day(2), u"r_test_three_dates"_s}, u"more than two dates"_s},
    };
    for (const Case &c : cases) {
        // A fresh set of answers for each case, so that the count of questions starts at zero and
        // the first question belongs to this case.
        rt::ScriptedAnswers answers;
        answers.prompter().answer(1);
        const QPointer<w_print_preview> failed = print(c.parm);
        EXPECT_FALSE(rt::IsValid(failed)) << qPrintable(c.mentions);
        ASSERT_EQ(answers.prompter().asked().size(), 1) << qPrintable(c.mentions);
        EXPECT_TRUE(answers.prompter().asked().first().text.contains(c.mentions))
            << qPrintable(answers.prompter().asked().first().text);
        // The earlier preview survives because open() returns on an error before it reaches the
        // code that closes the previous window.
        EXPECT_TRUE(rt::IsValid(shown)) << qPrintable(c.mentions);
        EXPECT_EQ(w_print_preview::current(), shown.data());
    }
}

// A report another program keeps from being read (on the server a client of its own locks its
// table against readers; SQLite keeps no reader waiting) is told as every busy database is: the
// cause first, the report by its title, what to do, and the database's words last; never the
// report's internal name.
TEST_F(WPrintPreviewTest, AReportKeptFromBeingReadTellsTheCauseAndItsTitle)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "SQLite keeps no reader waiting";
    rt::ScriptedAnswers answers;
    answers.prompter().answer(1);
    {
        // The lock lasts for this block, so the print is tried while it is held and the checks run
        // after it is gone.
        rt::testing::HeldTableLock held(db.path(), sqlca, u"t_preview_sale"_s, u"ACCESS EXCLUSIVE"_s);
        ASSERT_EQ(held.error(), QString());
        EXPECT_FALSE(rt::IsValid(print({u"A"_s, day(10), day(20), u"r_test_sales_period"_s})));
    }
    ASSERT_EQ(answers.prompter().asked().size(), 1);
    // Blank lines separate the parts: the cause with the line about the report, then the advice,
    // then the database's words. The last is counted but not compared, since its wording is the
    // server's.
    const QStringList parts = answers.prompter().asked().first().text.split(u"\n\n"_s);
    ASSERT_EQ(parts.size(), 3) << qPrintable(parts.join(u'|'));
    EXPECT_EQ(parts[0],
              nv_misc::failure_cause(rt::Transaction::BusyCode) + u"\nThe report Sales by Class was not shown."_s);
    EXPECT_EQ(parts[1], nv_misc::failure_advice(rt::Transaction::BusyCode));
    // The title stands in the message instead, because showReport() falls back to the name when a
    // definition has no title.
    EXPECT_FALSE(parts[0].contains(u"r_test_sales_period"_s));
}

TEST(WPrintPreviewArguments, DeclaredArgumentsTakeTheRecordsFieldsInOrder)
{
    // The two dates differ, so values filled in the wrong order would not match.
    const str_pass_rpt parm{u"CLS"_s, day(1), day(31), u"r_x"_s};
    const rt::Value from(day(1)), to(day(31)), selection(u"CLS"_s);
    const rt::Value noDate = rt::Value::null(rt::ValueType::DateTime);
    struct Case
    {
        const char *arguments;
        std::optional<std::vector<rt::Value>> expected;
        str_pass_rpt parm;
    };
    // The third case puts the string between the dates to show that each kind is counted
    // separately. In the fourth the unset dates become nulls and keep their places. In the last a
    // long counts as a selection just as a string does, so s_param1 would be needed twice and the
    // definition is refused.
    const std::vector<Case> cases = {
        {R"([{"name":"a_s_tran_no","type":"string"}])", std::vector<rt::Value>{selection}, parm},
        {R"([{"name":"a_dt_from","type":"datetime"},{"name":"a_dt_to","type":"datetime"}])",
         std::vector<rt::Value>{from, to}, parm},
        {R"([{"name":"a_dt_from","type":"date"},{"name":"a_s_item","type":"string"},{"name":"a_dt_to","type":"date"}])",
         std::vector<rt::Value>{from, selection, to}, parm},
        {R"([{"name":"a_dt_from","type":"datetime"},{"name":"a_dt_to","type":"datetime"}])",
         std::vector<rt::Value>{noDate, noDate}, str_pass_rpt{u"CLS"_s, {}, {}, u"r_x"_s}},
        {R"([])", std::vector<rt::Value>{}, parm},
        {R"([{"name":"a","type":"date"},{"name":"b","type":"date"},{"name":"c","type":"date"}])", std::nullopt, parm},
        {R"([{"name":"a","type":"string"},{"name":"b","type":"long"}])", std::nullopt, parm},
    };
    for (const Case &c : cases) {
        // Wraps the argument list in a small definition that is loaded but not registered or
        // retrieved, so this test needs no fixture.
        const QByteArray json = R"({"name":"r_x","presentation":"report","external":true,"arguments":)"
                                + QByteArray(c.arguments) + R"j(,"columns":[{"name":"s_a","type":"char(1)"}]})j";
        QString error;
        const std::optional<rt::Definition> def = rt::DefinitionLoader::load(json, u"r_x"_s, &error);
        ASSERT_TRUE(def) << qPrintable(error);
        QString refusal;
        const auto got = w_print_preview::retrievalArguments(*def, c.parm, &refusal);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.arguments;
        // A refusal has no values to compare; what counts is that its message names the report.
        if (!got) {
            EXPECT_TRUE(refusal.contains(u"r_x"_s)) << qPrintable(refusal);
            continue;
        }
        ASSERT_EQ(got->size(), c.expected->size()) << c.arguments;
        // Compared one at a time, so a failure tells which argument list and which position went
        // wrong.
        for (size_t i = 0; i < got->size(); ++i)
            EXPECT_TRUE((*got)[i].identical((*c.expected)[i])) << c.arguments << " #" << i;
    }
}

} // namespace
