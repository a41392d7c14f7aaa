// The sales report over a shop's 100,000 sold lines: how soon its first page is on screen, from
// the request handed to the preview (as the report sheet hands it) to the first page painted,
// in time on the clock ("first_page_ms") and in processor time ("first_page_cpu_ms"), and that
// time over the whole report's, read and laid out to its last page ("vs_whole"). The goal is
// under a second. LUDMOX_BENCH_SMOKE=1 uses 2,000 lines.
#include "core/events.h"
#include "core/program_folder.h"
#include "report/report_preview.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool smoke()
{
    return qEnvironmentVariableIntValue("LUDMOX_BENCH_SMOKE") == 1;
}

int soldLines()
{
    return smoke() ? 2000 : 100000;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Sales of two items each, one every twenty minutes from the start of 2023, posted as the
// posting writes them: the sale's lines and one stock row a line; a service sold in one sale of
// fifty, with its receivable rows. The rows are written out here, a few hundred to a statement,
// so both databases take the same text.
bool fillSales(rt::Transaction &t, int lines)
{
    constexpr int items = 1000;
    QStringList values;
    for (int i = 1; i <= items; ++i)
        values << u"('I%1', 'Item %2 of the shop', 'pc')"_s.arg(i, 4, 10, QChar(u'0')).arg(i);
    if (t.execute(u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES "_s + values.join(u", "_s)) == -1)
        return false;
    if (t.execute(u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Delivery', 150)"_s)
        == -1)
        return false;
    const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC); // no clock change in between
    constexpr int perStatement = 250;                               // sales
    const int sales = lines / 2;
    for (int first = 1; first <= sales; first += perStatement) {
        QStringList detail, stock, receivable;
        for (int sale = first; sale < first + perStatement && sale <= sales; ++sale) {
            const QString number = u"SAL%1"_s.arg(sale, 7, 10, QChar(u'0'));
            const QString when = start.addSecs(qint64(sale) * 20 * 60).toString(u"yyyy-MM-dd hh:mm:ss"_s);
            for (int line = 1; line <= 2; ++line) {
                const QString item = u"I%1"_s.arg(1 + (sale * (line == 1 ? 7 : 13) + line) % items, 4, 10, QChar(u'0'));
                detail << u"('%1', '1', '%2', 'Item of the shop', 'pc', 6.25, 12.5, 25, 2)"_s.arg(number, item);
                stock << u"('SYS%1', %2, '%3', 'MAIN', '%4', '%5', 'SAL', 'O', 2, 0, 6.25, 12.5, 'RCV0000001')"_s
                             .arg(sale, 7, 10, QChar(u'0'))
                             .arg(line)
                             .arg(item, when, number);
            }
            if (sale % 50 == 0) {
                detail << u"('%1', '2', 'SV1', 'Delivery', '', 0, 150, 0, 1)"_s.arg(number);
                receivable << u"('SYR%1', 1, '%2', 'WALKIN', '%3', 'I', 'AR1', 150)"_s.arg(sale, 7, 10, QChar(u'0'))
                                  .arg(number, when);
            }
        }
        if (t.execute(u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, s_unit,"
                      u" d_unit_cost, d_selling_price, d_amount, d_qty) VALUES "_s
                      + detail.join(u", "_s))
                == -1
            || t.execute(u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
                         u" s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount,"
                         u" s_ref_rcv_no) VALUES "_s
                         + stock.join(u", "_s))
                   == -1
            || (!receivable.isEmpty()
                && t.execute(u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no,"
                             u" s_customer_code, dt_date, c_in_out, c_type, d_amount) VALUES "_s
                             + receivable.join(u", "_s))
                       == -1))
            return false;
    }
    if (t.commit() != 0)
        return false;
    // A shop's server keeps its tables' statistics (its autovacuum does); tables just filled have
    // none yet, and the server would plan the report for the few rows it assumes.
    return !t.isServer() || (t.execute(u"ANALYZE"_s) != -1 && t.commit() == 0);
}

// The report's page as it is painted in the preview: the widget its scroll area shows.
bool isPreviewPage(QObject *o)
{
    QObject *viewport = o->parent();
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parent()) : nullptr;
    if (!area || area->widget() != o)
        return false;
    for (QObject *up = area; up; up = up->parent()) {
        if (qobject_cast<rt::ReportPreview *>(up))
            return true;
    }
    return false;
}

// The clock and processor time at which the report's page is first painted.
class FirstPaint : public QObject
{
public:
    FirstPaint() { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    FirstPaint(const FirstPaint &) = delete;
    FirstPaint &operator=(const FirstPaint &) = delete;
    std::optional<std::chrono::steady_clock::time_point> at;
    double cpuAt = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!at && event->type() == QEvent::Paint && watched->isWidgetType() && isPreviewPage(watched)) {
            at = std::chrono::steady_clock::now();
            cpuAt = cpuSeconds();
        }
        return false;
    }
};

void settle()
{
    rt::Yield();
    QApplication::processEvents();
    rt::Yield();
}

void BM_SalesReportFirstPage(benchmark::State &state)
{
    rt::testing::TestDatabase db;
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    if (!fillSales(db.transaction(), soldLines())) {
        state.SkipWithError(qPrintable(db.transaction().SQLErrText()));
        return;
    }
    db.transaction().disconnect(); // the program's own connection reads the report
    rt::ProgramFolder::setPath(db.folder());
    rt::testing::pointAt(sqlca, db.path());
    if (sqlca.connect() != 0) {
        state.SkipWithError(qPrintable(sqlca.SQLErrText()));
        return;
    }
    gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
    gs_user_name = u"Admin"_s;
    rt::ScriptedAnswers user;
    const str_pass_rpt request{u"3"_s, QDateTime(QDate(2023, 1, 1), QTime(0, 0)),
                               QDateTime(QDate(2030, 12, 31), QTime(0, 0)), u"r_sales_tran_report"_s};
    using Clock = std::chrono::steady_clock;
    std::vector<double> firstMs, firstCpuMs, ratios;
    int rows = 0, pages = 0;
    for (auto _ : state) {
        const FirstPaint painted;
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuSeconds();
        QPointer<rt::Window> opened;
        rt::OpenWithParm(opened, QVariant::fromValue(request), u"w_print_preview"_s);
        QPointer<w_print_preview> preview = qobject_cast<w_print_preview *>(opened.data());
        for (int i = 0; preview && !painted.at && i < 1000; ++i)
            settle();
        if (!preview || !painted.at) {
            state.SkipWithError("the report's first page was not shown");
            break;
        }
        // The rest laid out, as the preview does between the user's events.
        while (preview->preview().isLayingOut())
            settle();
        const Clock::duration whole = Clock::now() - start;
        firstMs.push_back(std::chrono::duration<double, std::milli>(*painted.at - start).count());
        firstCpuMs.push_back(1000.0 * (painted.cpuAt - cpuStart));
        ratios.push_back(double((*painted.at - start).count()) / double(whole.count()));
        rows = preview->report().rowCount();
        pages = preview->preview().pageCount();
        state.PauseTiming();
        preview->closeWithoutQuery();
        settle();
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto quarter = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[size_t(q * double(v.size() - 1) + 0.5)];
    };
    state.counters["first_page_ms"] = median(firstMs);
    state.counters["first_page_ms_q1"] = quarter(firstMs, 0.25);
    state.counters["first_page_ms_q3"] = quarter(firstMs, 0.75);
    state.counters["first_page_cpu_ms"] = median(firstCpuMs);
    state.counters["vs_whole"] = median(ratios);
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    gnv_misc.reset();
    sqlca.disconnect();
    gs_user_name.clear();
}

// Seven openings on one connection: from a statement's sixth run a server may plan it once for
// all values, which the later openings show.
BENCHMARK(BM_SalesReportFirstPage)->Unit(benchmark::kMillisecond)->Iterations(smoke() ? 1 : 7);

} // namespace
