#include "report/sheets/date_range_sheets.h"
#include "report/testing/report_test_fixture.h"

#include "ui/picture.h"
#include "utility/uo_easy_bar_print.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QTest>
using namespace Qt::StringLiterals;

namespace {

// Midnight in 2024, so day(3, 5) used for both ends gives two equal values, not a range of some
// hours. A day that doesn't exist, such as day(2, 30), gives an invalid value, which range() would
// write as null.
QDateTime day(int month, int d)
{
    return QDateTime(QDate(2024, month, d), QTime(0, 0));
}

// Supplies the classes A and B, which the receiving test chooses between, and sees that no preview
// outlives its test.
class DateRangeSheets : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        exec({u"INSERT INTO class (s_class_code, s_class_name) VALUES ('A', 'Peripherals'), ('B', 'Accessories')"_s});
    }
    void TearDown() override
    {
        // The open preview is reached through a static function, not through a sheet, so it is
        // closed here before the base class takes the rest down. Otherwise the next test's shown()
        // could read a page it did not ask for.
        if (w_print_preview *open = w_print_preview::current())
            open->closeWithoutQuery();
        SheetFixture::TearDown();
    }
    static QString shown()
    {
        w_print_preview *w = w_print_preview::current();
        return w ? w->request().s_dw + u' ' + w->request().s_param1 + u" | "_s
                       + w->preview().pageModel().texts(0).join(u" | "_s)
                 : u"<none>"_s;
    }
    // Writes both dates of row 1, so the sheet must already have inserted its row. An invalid
    // QDateTime stands for an empty field and is stored as a null of the DateTime type.
    static void range(report_sheet &s, const QDateTime &from, const QDateTime &to)
    {
        s.dw_1->SetItem(1, u"dt_date_from"_s,
                        from.isValid() ? rt::Value(from) : rt::Value::null(rt::ValueType::DateTime));
        s.dw_1->SetItem(1, u"dt_date_to"_s, to.isValid() ? rt::Value(to) : rt::Value::null(rt::ValueType::DateTime));
    }
};

TEST_F(DateRangeSheets, TheMenuEntriesOpenTheirSheetsOnTheCurrentMonthWithTheDefaults)
{
    struct Case
    {
        // For the receiving sheet the column is c_all, because its default selection is All = "1"
        // whatever class code lies behind it.
        QString className, title, selectionColumn, selection;
    };
    const std::vector<Case> cases = {
        {u"w_sales_tran_report"_s, u"Sales Report"_s, u"s_sales_type"_s, u"3"_s},
        {u"w_receiving_summary"_s, u"Receiving Summary Report"_s, u"c_all"_s, u"1"_s},
        {u"w_product_service_summary"_s, u"Products and Sevices Summary"_s, u"s_product_service"_s, u"3"_s},
        {u"w_monthly_summary"_s, u"Monthly Product and Sevices Summary"_s, u"s_product_service"_s, u"3"_s},
    };
    // The expected dates come from the same two month functions that the sheet uses, so this
    // checks which month the sheet takes and which column gets which end, not the month
    // arithmetic.
    const QDateTime now = gnv_misc->get_date_time();
    for (const Case &c : cases) {
        auto *sheet = openSheet<date_range_sheet>(c.className);
        ASSERT_NE(sheet, nullptr) << qPrintable(c.className);
        rt::Yield();
        EXPECT_EQ(sheet->Title(), c.title);
        EXPECT_NE(sheet->uo_1, nullptr);
        // An assertion here because the checks below read row 1; a failure ends the whole test,
        // with the remaining classes unvisited.
        ASSERT_EQ(sheet->dw_1->RowCount(), 1);
        EXPECT_EQ(sheet->dw_1->GetItemString(1, c.selectionColumn).toString(), c.selection) << qPrintable(c.className);
        EXPECT_EQ(sheet->dw_1->GetItemDateTime(1, u"dt_date_from"_s).toDateTime(),
                  gnv_misc->get_first_day_of_month(now));
        EXPECT_EQ(sheet->dw_1->GetItemDateTime(1, u"dt_date_to"_s).toDateTime(), gnv_misc->get_last_day_of_month(now));
    }
    // The six report entries of the main menu name classes that exist.
    for (const QString &name : {u"w_sales_tran_report"_s, u"w_receiving_summary"_s, u"w_product_service_summary"_s,
                                u"w_monthly_summary"_s, u"w_inv_ledger"_s, u"w_inv_summary"_s})
        EXPECT_TRUE(rt::ClassRegistry::isRegistered(name)) << qPrintable(name);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(DateRangeSheets, PreviewChecksTheDatesAndSendsTheSelection)
{
    auto *sheet = openSheet<date_range_sheet>(u"w_sales_tran_report"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    struct Case
    {
        const char *label;
        QDateTime from, to;
        QString code;
        QStringList extras;
        QString focus;
    };
    const std::vector<Case> cases = {
        {"both empty", {}, {}, u"SYS0000003"_s, {u"Date From"_s}, u"dt_date_from"_s},
        {"to empty", day(3, 1), {}, u"SYS0000003"_s, {u"Date To"_s}, u"dt_date_to"_s},
        {"reversed by a day", day(3, 2), day(3, 1), u"SYS0000022"_s, {u"Date From"_s, u"Date To"_s}, u"dt_date_to"_s},
        {"one day", day(3, 5), day(3, 5), {}, {}, {}},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so the messages counted below belong to this case alone.
        rt::ScriptedAnswers answers;
        range(*sheet, c.from, c.to);
        sheet->ue_print_preview();
        rt::Yield();
        if (c.code.isEmpty()) {
            EXPECT_TRUE(answers.prompter().asked().isEmpty()) << c.label;
            EXPECT_TRUE(shown().contains(u"r_sales_tran_report 3 | "_s)) << qPrintable(shown());
            EXPECT_TRUE(shown().contains(u"Covered Period: 03/05/2024-03/05/2024"_s)) << qPrintable(shown());
            continue;
        }
        EXPECT_EQ(answers.prompter().askedCodes(), QStringList{c.code}) << c.label;
        // value(0) answers an empty entry when nothing was asked, so a missing message fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(answers.prompter().asked().value(0).extras, c.extras) << c.label;
        EXPECT_FALSE(answers.prompter().asked().value(0).text.contains(u"save"_s)) << "the sheet saves nothing";
        // A reversed range puts the cursor in Date To, though the message names both fields.
        EXPECT_EQ(sheet->dw_1->GetColumnName(), c.focus) << c.label;
        EXPECT_EQ(shown(), u"<none>"_s) << c.label;
    }
}

// The first argument is "1" while c_all is "1" and the class code otherwise, so {"2", "B"} must
// send "r_receiving_summary B".
TEST_F(DateRangeSheets, ReceivingSummarySendsAllOrTheChosenClass)
{
    auto *sheet = openSheet<date_range_sheet>(u"w_receiving_summary"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    range(*sheet, day(5, 1), day(5, 31));
    struct Case
    {
        QString all, cls;
    };
    // YES whatever the hidden list holds; NO with the class; YES again after choosing one.
    for (const Case &c : {Case{u"1"_s, u"B"_s}, Case{u"2"_s, u"A"_s}, Case{u"2"_s, u"B"_s}, Case{u"1"_s, u"B"_s}}) {
        sheet->dw_1->SetItem(1, u"c_all"_s, rt::Value(c.all));
        sheet->dw_1->SetItem(1, u"s_class_code"_s, rt::Value(c.cls));
        EXPECT_EQ(sheet->dw_1->store().propertyValue(1, u"s_class_code"_s, u"visible"_s).toString(),
                  c.all == u"1"_s ? u"0"_s : u"1"_s)
            << "the class list shows only while All is NO";
        sheet->ue_print_preview();
        rt::Yield();
        // The four expected arguments run 1, A, B, 1, each unlike the one before, so a preview
        // left over from the previous pass can't satisfy this check.
        EXPECT_TRUE(shown().startsWith(u"r_receiving_summary "_s + (c.all == u"1"_s ? u"1"_s : c.cls) + u" | "_s))
            << qPrintable(shown());
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(DateRangeSheets, TheTwoProductSheetsSendTheSameRequestToTheirOwnReports)
{
    QStringList requests;
    for (const QString &name : {u"w_product_service_summary"_s, u"w_monthly_summary"_s}) {
        auto *sheet = openSheet<date_range_sheet>(name);
        ASSERT_NE(sheet, nullptr);
        rt::Yield();
        range(*sheet, day(6, 1), day(6, 30));
        sheet->dw_1->SetItem(1, u"s_product_service"_s, rt::Value(u"2"_s));
        sheet->ue_print_preview();
        rt::Yield();
        const QString page = shown();
        EXPECT_TRUE(page.contains(u"Covered Period: 06/01/2024  -  06/30/2024"_s)) << qPrintable(page);
        EXPECT_TRUE(page.contains(u"SERVICES"_s)) << qPrintable(page);
        // Keeps only the text before the first separator, that is the report name and the
        // argument, for the comparison after the loop.
        requests << page.section(u" | "_s, 0, 0);
    }
    EXPECT_EQ(requests, (QStringList{u"r_product_service_summary 2"_s, u"r_monthly_product_services_report 2"_s}));
}

// The bar keeps what means something on a sheet that only prints: Print shows the report as
// Preview does, with the same checks, and Back closes the sheet.
TEST_F(DateRangeSheets, TheBarPrintsThroughThePreviewAndGoesBack)
{
    // A guarded pointer, because Back may destroy the sheet before the last line looks at it.
    QPointer<date_range_sheet> sheet = openSheet<date_range_sheet>(u"w_sales_tran_report"_s);
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    for (const QString &name : {u"p_help"_s, u"p_insertrow"_s, u"p_save"_s})
        EXPECT_FALSE(sheet->uo_1->picture(name)->isVisible()) << qPrintable(name);
    for (const QString &name : {u"p_print"_s, u"p_back"_s})
        EXPECT_TRUE(sheet->uo_1->picture(name)->isVisible()) << qPrintable(name);
    const auto click = [&](const QString &picture) {
        QTest::mouseClick(sheet->uo_1->picture(picture), Qt::LeftButton, {}, QPoint(2, 2));
        rt::Yield();
    };

    // Print calls the sheet's own preview, so a reversed range must be refused here just as it is
    // from the menu. This comes first, while no preview is open to hide a failure.
    range(*sheet, day(3, 2), day(3, 1));
    click(u"p_print"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000022"_s});
    EXPECT_EQ(shown(), u"<none>"_s);

    range(*sheet, day(3, 1), day(3, 31));
    click(u"p_print"_s);
    EXPECT_TRUE(shown().startsWith(u"r_sales_tran_report 3 | "_s)) << qPrintable(shown());

    click(u"p_back"_s);
    // Closing may already have deleted the sheet or only marked it closed; either counts. The null
    // test must stand first, as isClosed() needs a living object.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed()) << "the sheet closed";
}

} // namespace
