// Printouts saved and printed from the print preview at a person's pace on a real desk: the
// dialog that asks for the file or the printer is looked at for a while and answered key by
// key, and only then is the report laid out and written. The file reads back with what the
// printout shows: a sale's invoice after F2, and a sales report of 20,000 lines.
#include "roads/sales_road_fixture.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The folder the printouts go to, inside the road's own folder.
const QString PrintoutsFolder = u"Printouts of the Riverside Hardware counter"_s;

class PrintRoad : public roads::SalesRoadFixture
{
protected:
    void SetUp() override
    {
        SalesRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *tool : {"pdftotext", "pdfinfo"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (./setup installs poppler-utils)";
        }
        ASSERT_TRUE(QDir(folder()).mkpath(PrintoutsFolder));
        systemSettings("walkincust=WALKIN\ndefaultloc=MAIN\n");
        exec({u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance)"
              " VALUES ('WALKIN', 'Walk-in customer at the Riverside counter', 0)"_s,
              u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Riverside main store')"_s});
    }

    // A file of the printouts folder.
    QString printout(const QString &name) const { return QDir(folder()).filePath(PrintoutsFolder + u'/' + name); }

    // The preview open with the keyboard in it.
    ::testing::AssertionResult waitForPreview()
    {
        return waitFor(
            [](const roads::Desk &d) {
                return d[u"window"_s] == u"w_print_preview"_s && d[u"modal"_s].isEmpty()
                       && d[u"active"_s].startsWith(u"Print Preview"_s);
            },
            u"the print preview with the keyboard"_s);
    }

    // The dialog titled `title` open and answering the keys; the user then looks at it for 3 s,
    // and it is still the one answering them: nothing opened over it meanwhile.
    void lookAtDialog(const QString &title)
    {
        ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"active"_s] == title && d[u"modal"_s] == title; },
                            u"the dialog "_s + title));
        QThread::sleep(3);
        const roads::Desk d = desk();
        ASSERT_EQ(d[u"active"_s], title) << qPrintable(d.line);
        ASSERT_EQ(d[u"modal"_s], title) << qPrintable(d.line);
    }

    // Types `text` over what the focused field holds, at 60 ms a key.
    void typeSlowly(const QString &text)
    {
        key(u"ctrl+a"_s);
        QString out;
        EXPECT_TRUE(xdesk().xdotool({u"type"_s, u"--delay"_s, u"60"_s, text}, &out)) << qPrintable(out);
    }

    // Ctrl+S in the preview, the file typed in the save dialog, Return: the file is written and
    // the preview has the keyboard again, with nothing said.
    void saveAs(const QString &path, int timeoutMs = 20000)
    {
        key(u"ctrl+s"_s);
        ASSERT_NO_FATAL_FAILURE(lookAtDialog(u"Save as PDF"_s));
        typeSlowly(path);
        key(u"Return"_s);
        ASSERT_NO_FATAL_FAILURE(expectWritten(path, timeoutMs));
    }

    // Ctrl+P in the preview; in the print dialog the printer that writes a PDF file (the last
    // of the printers: Alt+N, End), the file typed in its Output file (Alt+F), Return.
    void printToFile(const QString &path, int timeoutMs = 20000)
    {
        key(u"ctrl+p"_s);
        ASSERT_NO_FATAL_FAILURE(lookAtDialog(u"Print"_s));
        key(u"alt+n"_s);
        key(u"End"_s);
        key(u"alt+f"_s);
        typeSlowly(path);
        key(u"Return"_s);
        ASSERT_NO_FATAL_FAILURE(expectWritten(path, timeoutMs));
    }

    // The file written whole, and the preview with the keyboard again: the progress window, if
    // one came up, gone, and no message left to answer. A printer writes its file as it goes, so
    // the file is whole once it reads as a PDF and stays as it is.
    void expectWritten(const QString &path, int timeoutMs)
    {
        const auto previewReady = [this] {
            const roads::Desk d = desk();
            return d[u"window"_s] == u"w_print_preview"_s && d[u"modal"_s].isEmpty();
        };
        const QDeadlineTimer deadline(timeoutMs);
        bool whole = false;
        while (!whole && !deadline.hasExpired()) {
            const qint64 size = QFileInfo(path).size();
            const bool ready = size > 0 && previewReady() && pdfPages(path) > 0;
            QThread::msleep(500);
            whole = ready && QFileInfo(path).size() == size && previewReady();
        }
        ASSERT_TRUE(whole) << "no whole PDF at " << qPrintable(path) << "\n  the desk: " << qPrintable(desk().line);
        ASSERT_TRUE(waitForPreview());
    }

    static QString tool(const QString &name, const QStringList &args)
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(name), args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The text of the PDF, its columns kept on their lines.
    static QString pdfText(const QString &path) { return tool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}); }
    // Its pages as its reader counts them; 0 when it is no PDF (or not written whole yet).
    static int pdfPages(const QString &path)
    {
        static const QRegularExpression pages(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
        return pages.match(tool(u"pdfinfo"_s, {path})).captured(1).toInt();
    }
};

// A sale, F2: the invoice in the preview is saved as a PDF and printed to a PDF file, each
// through its dialog answered at a person's pace; both read back with the sale's number, its
// line and its total.
TEST_F(PrintRoad, ASalesInvoiceIsSavedAndPrintedThroughDialogsAnsweredAtAPersonsPace)
{
    exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
          " d_current_selling_price, d_stock_on_hand) VALUES ('GHB12150', 'Galvanised hex anchor bolt M12 x 150 mm',"
          " 'box', 300, 412.75, 10)"_s,
          u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no,"
          " c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) VALUES ('SYS0000900', 1,"
          " 'GHB12150', 'MAIN', '2024-01-02 00:00:00', 'REM0000001', 'RCV', 'I', 10, 10, 300, 3000, 'R1')"_s});
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    key(u"ctrl+1"_s);
    ASSERT_TRUE(waitForSheet(u"w_sales_entry"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_display_description"_s, 1));
    type(u"Galvanised"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, 1));
    type(u"3"_s);
    key(u"F8"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
    type(u"1500"_s);
    key(u"F2"_s);
    ASSERT_TRUE(waitForPreview());
    ASSERT_TRUE(waitForRows(u"SELECT s_tran_no, c_status, d_total_amount FROM sales_entry_hdr"_s,
                            {u"SAL0000001|CL|1238.25"_s}));

    const QString saved = printout(u"Sales invoice SAL0000001 - walk-in customer, Riverside counter.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(saveAs(saved));
    const QString printed = printout(u"Sales invoice SAL0000001 - printed copy for the Riverside file.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(printToFile(printed));

    for (const QString &path : {saved, printed}) {
        const QString text = pdfText(path);
        EXPECT_EQ(pdfPages(path), 1) << qPrintable(path);
        for (const QString &shown : {u"Sales Invoice"_s, u"SAL0000001"_s, u"Galvanised hex anchor bolt M12 x 150 mm"_s,
                                     u"412.75"_s, u"1,238.25"_s, u"1,500.00"_s, u"261.75"_s}) {
            EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << " in " << qPrintable(path) << ":\n"
                                              << qPrintable(text);
        }
    }
}

// A sales report of 20,000 service lines (4,000 sales of five this month), laid out while it is
// shown (opened by the Print of its sheet): saved as a PDF and printed to a PDF file, each through its dialog answered at a person's
// pace; the whole report is written, from the first sale to the last and its total.
TEST_F(PrintRoad, ASalesReportOf20000LinesIsSavedAndPrintedWhole)
{
    constexpr int Sales = 4000;
    constexpr int LinesEach = 5;
    const QStringList services = {
        u"Desktop computer rental, per hour, booth by the window"_s, u"Colour laser printing, A4 single-sided page"_s,
        u"Document scanning to PDF, per page, with e-mail delivery"_s,
        u"Lamination of identification cards and certificates"_s, u"Wireless internet access, half-day pass"_s};
    // Spread over the days of this month so far, as the report's sheet proposes the month.
    const QDate today = QDate::currentDate();
    QStringList statements;
    QStringList receivables, lines;
    const auto flush = [&] {
        if (!receivables.isEmpty())
            statements << u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, s_customer_code,"
                          " dt_date, c_in_out, c_type, d_amount, d_remaining_balance) VALUES "_s
                              + receivables.join(u", "_s);
        if (!lines.isEmpty())
            statements << u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, s_unit,"
                          " d_selling_price, d_amount, d_qty) VALUES "_s
                              + lines.join(u", "_s);
        receivables.clear();
        lines.clear();
    };
    for (int sale = 1; sale <= Sales; ++sale) {
        const QString number = u"SAL%1"_s.arg(sale, 7, 10, QLatin1Char('0'));
        const QDate day(today.year(), today.month(), 1 + (sale - 1) * today.day() / Sales);
        const QString when = day.toString(u"yyyy-MM-dd"_s) + u" 10:%1:00"_s.arg(sale % 60, 2, 10, QLatin1Char('0'));
        receivables << u"('SYS%1', 1, '%2', 'WALKIN', '%3', 'I', 'AR1', 62.5, 0)"_s.arg(sale, 7, 10, QLatin1Char('0'))
                           .arg(number, when);
        for (int line = 0; line < LinesEach; ++line)
            lines << u"('%1', '2', 'SRV%2', '%3', 'hr', 12.5, 12.5, 1)"_s.arg(number).arg(line + 1).arg(services[line]);
        if (sale % 200 == 0)
            flush();
    }
    flush();
    ASSERT_NO_FATAL_FAILURE(exec(statements));
    ASSERT_EQ(rows(u"SELECT count(*) FROM sales_entry_dtl"_s), QStringList{QString::number(Sales * LinesEach)});

    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, r Reports, Sales Report"_s));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_sales_tran_report"_s; },
                        u"the report's sheet with the keyboard"_s));
    // The sheet's Print shows the report in the preview (its menu has no File to reach by keys).
    ASSERT_TRUE(click(u"sheet:p_print"_s));
    ASSERT_TRUE(waitForPreview());

    const QString saved = printout(u"Sales transaction report of the Riverside counter, whole month.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(saveAs(saved, 150000));
    const QString printed = printout(u"Sales transaction report of the Riverside counter, printed copy.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(printToFile(printed, 150000));

    for (const QString &path : {saved, printed}) {
        const QString text = pdfText(path);
        const int pages = pdfPages(path);
        EXPECT_GT(pages, 300) << qPrintable(path);
        // Every line, with its sale's number (SAL0000001 to SAL0004000).
        EXPECT_EQ(text.count(u"SAL000"_s), Sales * LinesEach) << qPrintable(path);
        for (const QString &shown :
             {u"SAL0000001"_s, u"SAL0004000"_s, u"Page %1 of %1"_s.arg(pages), u"250,000.00"_s}) {
            EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << " in " << qPrintable(path);
        }
    }
}

} // namespace
