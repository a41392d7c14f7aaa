// The time-tracking sheet: opening on the day's entries with one new open row, the day and its
// retrieval, Browse, the clock, the menu, the look of the rows and several sheets at once.
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"
#include "utility/uo_easy_bar.h"

#include "dw/display_format.h"
#include "ui/data_store_model.h"
#include "ui/picture.h"
#include "ui/text_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Each test starts from the fixture's seeded database and works through `sheet`, the sheet opened
// last, and `grid()`, its grid. The helpers here script the modal day chooser and flatten the menu
// into strings, so whole lists can be compared at once.
class TimeTrackingSheet : public time_tracking::testing::TimeTrackingFixture
{
protected:
    // The same clock that ue_insert writes into dt_date, so entries seeded from it share their day
    // with the new open row.
    QDateTime now() { return gnv_misc->get_date_time(); }
    // The day chooser answers with the day, or closes without one.
    void chooseDay(const QDate &day)
    {
        // The answer has to be registered before the command that opens the chooser, because the
        // chooser is modal and the test cannot act on it while it is open.
        user.modal().on(u"w_browse_time_tracking"_s, [day](rt::Window &w) {
            auto &list = dynamic_cast<w_browse &>(w);
            // The list holds its days as midnight values, so the day is searched as a date and
            // time at 00:00. An invalid day skips the search and gives row 0, which takes the
            // closing branch below.
            const int row = day.isValid()
                                ? list.dw_1->store().findValue(u"dt_date_hdr"_s, rt::Value(QDateTime(day, QTime(0, 0))),
                                                               1, list.dw_1->RowCount())
                                : 0;
            if (row < 1) {
                w.Close();
                return;
            }
            // The found row is made current first, so that ue_select acts on it and not on the row
            // the list opened with.
            list.dw_1->SetRow(row);
            rt::triggerEvent(&w, "ue_select");
        });
    }
    QStringList commands()
    {
        QStringList out;
        // One string per command: object name, text, toolbar picture, toolbar text and tag, as in
        // "m_2=Post Form/Layer!/Post Form/Post Form off". The " off" appears as soon as one of the
        // three flags is false, so its absence proves that the command is visible, enabled and on
        // the toolbar.
        for (rt::MenuItem *c : sheet->menu()->findItem(u"m_file")->items())
            out << c->objectName() + u'=' + c->text() + u'/' + c->toolbarItemName() + u'/' + c->toolbarItemText() + u'/'
                       + c->tag() + (c->isVisible() && c->isEnabled() && c->isToolbarItemVisible() ? u""_s : u" off"_s);
        return out;
    }
};

// Five entries are seeded and three belong to today: 2, 9 and 10. With the new row that makes
// four, sorted by number and not by time, since number 2 has the latest time of the three and
// still comes first.
TEST_F(TimeTrackingSheet, OpensOnTodaysEntriesWithOneNewOpenRowAtTheEnd)
{
    const QDateTime today(now().date(), QTime(0, 0));
    entry(u"TTE0000009"_s, today.addSecs(9 * 3600), u"SV1"_s, u"20"_s, u"CL"_s);
    entry(u"TTE0000010"_s, today.addSecs(10 * 3600), u"SV2"_s, u"15"_s, u"SV"_s);
    entry(u"TTE0000002"_s, today.addSecs(11 * 3600), u"GONE"_s, u"5"_s, u"OP"_s);
    // This entry, at 23:00 yesterday, and the next one, at 00:00 tomorrow, lie just outside the
    // day on either side; a retrieval with a loose bound would bring one of them in.
    entry(u"TTE0000003"_s, today.addDays(-1).addSecs(23 * 3600), u"SV1"_s, u"7"_s, u"SV"_s);
    entry(u"TTE0000004"_s, today.addDays(1), u"SV1"_s, u"8"_s, u"SV"_s);
    // The counter is put at the highest seeded number, so the new row gets TTE0000011 and cannot
    // collide with an entry already stored.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'TTE0000010' WHERE s_form_name = 'TTE'"_s});

    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Other Services/Computer Rentals"_s);
    ASSERT_EQ(grid().RowCount(), 4);
    EXPECT_EQ(item(1, "s_tran_no"), u"TTE0000002"_s) << "ordered by the number";
    EXPECT_EQ(item(1, "s_description"), u"<null>"_s) << "an entry whose service is gone still shows";
    EXPECT_EQ(item(2, "s_tran_no"), u"TTE0000009"_s);
    EXPECT_EQ(item(2, "s_description"), u"Computer rental"_s);
    EXPECT_EQ(item(3, "s_tran_no"), u"TTE0000010"_s);
    EXPECT_EQ(item(4, "s_tran_no"), u"TTE0000011"_s);
    EXPECT_EQ(item(4, "compute_1"), u"OPEN"_s);
    EXPECT_EQ(grid().GetItemDateTime(4, u"dt_date"_s).toDateTime().date(), today.date());
    EXPECT_EQ(item(4, "d_amount"), u"0"_s);
    EXPECT_EQ(grid().GetRow(), 4);
    EXPECT_EQ(grid().GetColumnName(), u"s_service_code"_s);
    // ue_insert does set the number, date and status, but then puts the row back to NotModified.
    // Without that step a save would pick up a row nobody typed into.
    EXPECT_EQ(grid().store().modifiedCount(), 0) << "the new row is untouched";
    EXPECT_EQ(item(2, "compute_1"), u"CLOSED"_s);
    EXPECT_EQ(item(3, "compute_1"), u"SAVED"_s);
    EXPECT_EQ(item(1, "compute_1"), u"OPEN"_s);
    EXPECT_EQ(sheet->i_dt_date, QDate::currentDate());
    EXPECT_TRUE(sheet->isTimerRunning());
    EXPECT_EQ(g_i_post_all, 0);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(TimeTrackingSheet, AClosedRowIsGreyAndReadOnlyOthersAreWhite)
{
    const QDateTime today(now().date(), QTime(8, 0));
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"CL"_s);
    entry(u"TTE0000002"_s, today, u"SV1"_s, u"20"_s, u"SV"_s);
    // A status outside OP, SV and CL, to show that the status text stays empty and the row is
    // still counted and totalled.
    entry(u"TTE0000003"_s, today, u"SV1"_s, u"20"_s, u"XX"_s);
    open();
    const rt::DataStore &store = grid().store();
    for (const char *column : {"s_service_code", "dt_time_in", "dt_time_out", "dt_total_time", "d_amount"}) {
        const QString name = QString::fromLatin1(column);
        // Colours are plain integers with one byte per channel: 12632256 is 192 in all three, the
        // grey, and 16777215 is 255 in all three, the white.
        EXPECT_EQ(store.propertyValue(1, name, u"background.color"_s).toString(), u"12632256"_s) << column;
        EXPECT_EQ(store.propertyValue(1, name, u"protect"_s).toString(), u"1"_s) << column;
        EXPECT_EQ(store.propertyValue(2, name, u"background.color"_s).toString(), u"16777215"_s) << column;
        EXPECT_EQ(store.propertyValue(2, name, u"protect"_s).toString(), u"0"_s) << column;
    }
    EXPECT_EQ(store.propertyValue(1, u"dt_date"_s, u"background.color"_s).toString(), u"31185883"_s);
    EXPECT_EQ(item(3, "compute_1"), QString()) << "an unknown status shows nothing";
    EXPECT_EQ(grid().Describe(u"dt_date.edit.displayonly"_s), u"yes"_s);
    EXPECT_EQ(grid().Describe(u"s_description.tabsequence"_s), u"0"_s);
    EXPECT_EQ(grid().Describe(u"dt_total_time.tabsequence"_s), u"0"_s);
    // The three seeded rows and the new open one make 4, as its amount is 0 and not null. The
    // total is 20 + 20 + 20 + 0 = 60.
    EXPECT_EQ(grid().GetItemString(1, u"compute_2"_s).toString(), u"Total no. of rows : 4 of"_s);
    EXPECT_EQ(grid().GetItemDecimal(1, u"d_total_amount"_s).toDecimal().toString(), u"60"_s);
}

// Below the rows, the band of totals: the rows that have an amount and the sum of the amounts,
// under the Amount column, kept current as rows are typed, added and deleted.
TEST_F(TimeTrackingSheet, TheBandBelowTheRowsShowsTheirCountAndTotalAmount)
{
    const QDateTime today(now().date(), QTime(8, 0));
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"CL"_s);
    entry(u"TTE0000002"_s, today, u"SV2"_s, u"1234.5"_s, u"SV"_s);
    open();
    auto *rows = qobject_cast<QTableView *>(grid().presentation());
    ASSERT_NE(rows, nullptr);
    // Reads the text as displayed, not the value behind it, so the number format is checked too:
    // 20 + 1234.5 + 0 has to read 1,254.50.
    const auto shown = [this](const char *name) { return rt::testing::shownText(grid(), QString::fromLatin1(name)); };
    EXPECT_EQ(shown("compute_2"), u"Total no. of rows : 3 of"_s) << "the new open row's amount is 0, not empty";
    EXPECT_EQ(shown("t_1"), u"Total Amount : "_s);
    EXPECT_EQ(shown("d_total_amount"), u"1,254.50"_s);

    type(2, "d_amount", u"30"_s);
    EXPECT_EQ(shown("d_total_amount"), u"50.00"_s);
    frame->ue_insert();
    EXPECT_EQ(shown("compute_2"), u"Total no. of rows : 4 of"_s);
    // Deleting works on the current row, and ue_delete_row refuses a closed one such as row 1, so
    // the row just added is made current first.
    grid().ScrollToRow(4);
    frame->ue_delete_row();
    EXPECT_EQ(shown("compute_2"), u"Total no. of rows : 3 of"_s);

    const int amount = grid().model().columnOf(u"d_amount"_s);
    // Both sides are brought to the table's own coordinates: the label's corner is mapped to the
    // table, and the section position, which counts from the viewport, has the viewport's offset
    // added.
    EXPECT_EQ(rows->findChild<QLabel *>(u"d_total_amount"_s)->mapTo(rows, QPoint(0, 0)).x(),
              rows->viewport()->x() + rows->horizontalHeader()->sectionViewportPosition(amount))
        << "under the Amount column";
    // Every line shows its entry number.
    const int number = grid().model().columnOf(u"s_tran_no"_s);
    EXPECT_FALSE(rows->isColumnHidden(number));
    // Model rows count from 0 and grid rows from 1, so index 0 here is grid row 1.
    EXPECT_EQ(grid().model().index(0, number).data().toString(), u"TTE0000001"_s);
}

// Every column, the status too, shows under its heading at the sheet's own size, also beside the
// scroll bar of many lines.
TEST_F(TimeTrackingSheet, EveryColumnShowsAtTheSheetsOwnSize)
{
    entry(u"TTE0000001"_s, QDateTime(now().date(), QTime(10, 30)), u"SV1"_s, u"1234567.5"_s, u"CL"_s);
    open();
    auto *rows = qobject_cast<QTableView *>(grid().presentation());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rt::testing::gridHeadings(grid()),
              (QStringList{u"Entry No."_s, u" Date"_s, u" Service Code"_s, QString(), u"Description"_s, u" In"_s,
                           u"Out"_s, u"Total"_s, u"Amount"_s, u" Status"_s}));
    // Pending layout work has to run before the scroll bar's range is read; a maximum of 0 means
    // there is nothing to scroll to.
    QApplication::processEvents();
    EXPECT_EQ(rows->horizontalScrollBar()->maximum(), 0) << "the lines fit their control";
    for (int more = 0; more < 30; ++more)
        grid().InsertRow(0);
    QApplication::processEvents();
    // Guards the next check: without a vertical scroll bar taking up width, a missing horizontal
    // one would prove nothing.
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(rows->horizontalScrollBar()->maximum(), 0) << "also beside the scroll bar of many lines";
    // The widest texts show whole in their cells, beside the cells' margins.
    const QFontMetrics metrics(rows->font());
    for (const char *column : {"dt_date", "d_amount", "compute_1"}) {
        const QModelIndex cell = rows->model()->index(0, grid().model().columnOf(QString::fromLatin1(column)));
        EXPECT_LE(metrics.horizontalAdvance(cell.data().toString()) + 8, rows->visualRect(cell).width())
            << column << " " << qPrintable(cell.data().toString());
    }
}

TEST_F(TimeTrackingSheet, RetrievesWholeCalendarDays)
{
    // The first three entries cover the day from its first second to its last, and the fourth, at
    // the next midnight, must stay out: three rows.
    const QDate day(2007, 3, 5);
    entry(u"TTE0000001"_s, QDateTime(day, QTime(0, 0)), u"SV1"_s, u"1"_s, u"SV"_s);
    entry(u"TTE0000002"_s, QDateTime(day, QTime(12, 0)), u"SV1"_s, u"1"_s, u"SV"_s);
    entry(u"TTE0000003"_s, QDateTime(day, QTime(23, 59, 59)), u"SV1"_s, u"1"_s, u"CL"_s);
    entry(u"TTE0000004"_s, QDateTime(day.addDays(1), QTime(0, 0)), u"SV1"_s, u"1"_s, u"SV"_s);
    open();
    // The entries at 00:00 and 12:00 lie before the 17:45 passed in, so a count of 3 shows that
    // the time part is dropped.
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_retrieve_date_time", QDateTime(day, QTime(17, 45))), 3)
        << "from 00:00:00 whatever the time given";
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_retrieve_date_time", QDateTime(day.addDays(-1), QTime(0, 0))), 0);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_retrieve_date_time", QDateTime()), 0);
    EXPECT_EQ(grid().RowCount(), 0);
    // The frame's retrieval without a day does nothing.
    rt::triggerEvent(sheet, "ue_retrieve_date_time", QDateTime(day, QTime(0, 0)));
    // The day's three rows are loaded beforehand, so a retrieval that cleared or reloaded the grid
    // without a day would show in the count.
    frame->ue_retrieve();
    EXPECT_EQ(grid().RowCount(), 3);
}

TEST_F(TimeTrackingSheet, BrowseShowsTheChosenDayOnlyAndNoChoiceChangesNothing)
{
    const QDate earlier(2006, 3, 5);
    entry(u"TTE0000001"_s, QDateTime(earlier, QTime(9, 0)), u"SV1"_s, u"10"_s, u"CL"_s);
    entry(u"TTE0000002"_s, QDateTime(earlier, QTime(17, 30)), u"SV2"_s, u"2.5"_s, u"SV"_s);
    open();
    type(1, "s_service_code", u"SV1"_s);

    chooseDay(QDate());
    frame->ue_browse();
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_EQ(item(1, "s_service_code"), u"SV1"_s);
    EXPECT_EQ(sheet->i_dt_date, QDate::currentDate());

    chooseDay(earlier);
    frame->ue_browse();
    EXPECT_EQ(statuses(), u"CL SV"_s) << "no new open row, the unsaved one is gone";
    EXPECT_EQ(sheet->i_dt_date, earlier);
    // The clock text is written by the timer event, so a tick is triggered by hand instead of
    // waiting for one.
    rt::triggerEvent(sheet, "timer");
    EXPECT_TRUE(sheet->st_time_display->Text().startsWith(u"Mar-05-06 "_s))
        << qPrintable(sheet->st_time_display->Text());

    // F1 outside the service column asks for a day as well.
    const QDate later(2006, 3, 6);
    entry(u"TTE0000003"_s, QDateTime(later, QTime(9, 0)), u"SV1"_s, u"1"_s, u"SV"_s);
    grid().ScrollToRow(2);
    // dw_1_ue_key_down sends F1 to the service search in the service column and to ue_browse
    // elsewhere, so the cursor has to leave that column. Row 2 is the saved entry; on the closed
    // row 1 the amount is protected.
    grid().SetColumn(u"d_amount"_s);
    chooseDay(later);
    press(Qt::Key_F1);
    EXPECT_EQ(sheet->i_dt_date, later);
    EXPECT_EQ(grid().RowCount(), 1);
    // Three openings, the one closed without a day included, which shows that the unchanged grid
    // above came from declining and not from a chooser that failed to open.
    EXPECT_EQ(user.modal().opened(),
              (QStringList{u"w_browse_time_tracking"_s, u"w_browse_time_tracking"_s, u"w_browse_time_tracking"_s}));
}

TEST_F(TimeTrackingSheet, TheClockShowsTheSheetsDayAndTheTimeOnATwelveHourClock)
{
    // Fixed times cover what the running clock cannot be relied on to show: 21:04:03 becomes
    // 09:04:03 pm, and the hour after midnight reads 12 and not 00.
    EXPECT_EQ(w_time_tracking::uf_clock_text(QDate(2007, 3, 5), QTime(21, 4, 3)), u"Mar-05-07 09:04:03 pm"_s);
    EXPECT_EQ(w_time_tracking::uf_clock_text(QDate(2007, 12, 31), QTime(0, 0, 1)), u"Dec-31-07 12:00:01 am"_s);
    open();
    EXPECT_EQ(sheet->st_time_display->Text(), QString()) << "empty until the first tick";
    rt::triggerEvent(sheet, "timer");
    static const QRegularExpression clock(u"^[A-Z][a-z]{2}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (am|pm)$"_s);
    EXPECT_TRUE(clock.match(sheet->st_time_display->Text()).hasMatch()) << qPrintable(sheet->st_time_display->Text());
    EXPECT_TRUE(sheet->st_time_display->Text().startsWith(rt::formatValue(rt::Value(QDate::currentDate()),
                                                                          u"mmm-dd-yy"_s)));
}

TEST_F(TimeTrackingSheet, TheMenuCarriesSevenCommandsUnderAHiddenFileAndPostFormIsOff)
{
    open();
    const rt::MenuItem *file = sheet->menu()->findItem(u"m_file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(sheet->menu()->text(), u"a_m_time_tracking"_s);
    EXPECT_EQ(sheet->menu()->item(2), file) << "File stays second for the pop-up";
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(file->isEnabled());
    EXPECT_EQ(commands(),
              (QStringList{u"m_3=Insert Row/Insert5!/Insert Row/"_s, u"m_4=Delete Row/DeleteRow!/Delete Row/"_s,
                           u"m_5=Save/Save!/Save/"_s, u"m_saveall=Save All/Update!//"_s,
                           u"m_7=Browse/Preview!/Browse/"_s, u"m_2=Post Form/Layer!/Post Form/Post Form off"_s,
                           u"m_6=Close/Exit!/Close/"_s}));
    sheet->uf_enable_menu_item(u"Post Form"_s, true);
    EXPECT_TRUE(commands().contains(u"m_2=Post Form/Layer!/Post Form/Post Form"_s));
    // Only second-level tags are compared, and every match changes.
    sheet->uf_enable_menu_item(u"m_file"_s, true);
    EXPECT_FALSE(file->isVisible());
    sheet->uf_enable_menu_item(u"w_time_tracking"_s, false);
    EXPECT_TRUE(sheet->menu()->findItem(u"m_internetcafe")->isVisible());
    sheet->uf_enable_menu_item(u"Maintenance"_s, false);
    int hidden = 0;
    // Each match adds 1 when it is hidden in both the menu and the toolbar, so a total of 3 shows
    // that the change does not stop at the first match.
    for (rt::MenuItem *dropDown : sheet->menu()->items())
        for (rt::MenuItem *entry : dropDown->items())
            hidden += entry->tag() == u"Maintenance" && !entry->isVisible() && !entry->isToolbarItemVisible();
    EXPECT_EQ(hidden, 3);
    // m_3 has an empty tag itself, so a plain comparison of tags would match it here and hide it.
    sheet->uf_enable_menu_item(QString(), false);
    EXPECT_TRUE(commands().contains(u"m_3=Insert Row/Insert5!/Insert Row/"_s)) << "an empty tag matches nothing";
}

TEST_F(TimeTrackingSheet, MenuCommandsReachTheActiveSheetThroughTheFrame)
{
    open();
    rt::triggerEvent(sheet->menu()->findItem(u"m_3"), "clicked");
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(statuses(), u"OP OP"_s) << "Insert Row adds a second new row";
    EXPECT_EQ(grid().GetRow(), 2);
    // The current row is the second new one, still open, so the refusal for sold entries does not
    // apply.
    rt::triggerEvent(sheet->menu()->findItem(u"m_4"), "clicked");
    EXPECT_EQ(grid().RowCount(), 1);
    // The answer is queued before closing because the typed service code leaves a change, and the
    // close then asks about it.
    user.prompter().answer(2);
    type(1, "s_service_code", u"SV1"_s);
    rt::triggerEvent(sheet->menu()->findItem(u"m_6"), "clicked");
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    // The sheet may already be destroyed or still be on its way out. The null test has to come
    // first, as isClosing cannot be called on a destroyed sheet.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosing());
}

TEST_F(TimeTrackingSheet, SeveralSheetsEachKeepTheirOwnGridMenuAndClock)
{
    open();
    // Kept apart because the next open() puts the new sheet in `sheet`.
    QPointer<w_time_tracking> first = sheet;
    type(1, "s_service_code", u"SV1"_s);
    // Stands for a Save All in progress; the flag is a global shared by the sheets, unlike the
    // grid, menu and clock compared below.
    g_i_post_all = 1;
    open();
    ASSERT_NE(sheet, first);
    EXPECT_EQ(g_i_post_all, 0) << "the second sheet's new form resets it for both";
    EXPECT_NE(sheet->menu(), first->menu());
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_EQ(item(1, "s_service_code"), u"<null>"_s);
    EXPECT_NE(item(1, "s_tran_no"), first->dw_1->GetItemString(1, u"s_tran_no"_s).toString())
        << "each row its own number";
    EXPECT_TRUE(sheet->isTimerRunning());
    EXPECT_TRUE(first->isTimerRunning());
    sheet->uf_enable_menu_item(u"Post Form"_s, true);
    EXPECT_FALSE(first->menu()->findItem(u"m_2")->isVisible());
}

TEST_F(TimeTrackingSheet, HelpShowsTheOtherServicesTopicFromTheBar)
{
    QDir(db.folder()).mkpath(u"manual"_s);
    QFile page(QDir(db.folder()).filePath(u"manual/other-services.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Other Services</title></head><body>Rentals</body></html>");
    // Closing flushes the page to disk, so the help window reads it whole.
    page.close();
    open();
    rt::Picture *help = sheet->uo_1->picture(u"p_help"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isHidden());
    EXPECT_TRUE(sheet->uo_1->picture(u"p_insertrow"_s)->isHidden()) << "the bar is a save-only bar";
    rt::triggerEvent(help, "clicked");
    QString shown;
    // The help window is not handed back to the caller, so it is looked for among the top-level
    // widgets. Its title, taken from the page, is read before it is closed.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible()) {
            shown = b->windowTitle();
            b->close();
        }
    }
    EXPECT_EQ(shown, u"Other Services"_s);
}

} // namespace
