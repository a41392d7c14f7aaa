// The sales sheet of a shop with 1,000, 10,000 and 100,000 items: opening the sheet, and each
// key a cashier types into a line's item description, which narrows the item list of the
// line. Both are weighed in processor time (the machine's load does not count) and reported in
// milliseconds ("ms") and as a ratio to the smallest shop ("vs_smallest"); the goal is under
// 50 ms at 100,000 items and a cost near flat in the number of items. Opening is weighed again
// and again on one connection; its first time there, which reads the item list once the sheet
// is drawn, is reported apart ("first_ms" until drawn, "first_read_ms" until read; the goal
// for the first is under 100 ms at 100,000 items). The first key of the sale after one posted (F2, Escape on its invoice, F3)
// is weighed too: the posting changed the stock of the item sold.
#include "core/events.h"
#include "core/program_folder.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/data_window_driver.h"
#include "testing/focusless_windows.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "transaction/sales/w_sales_entry.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"
#include "window/frame/a_w_mdi.h"
#include "window/header_detail/header_detail_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool smoke()
{
    return qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE");
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Names a hardware shop might carry ("Screw Brass 4711"), made by the database itself: twenty
// kinds in eight finishes, each one item in 160 of the master file.
QString itemInsert(int items)
{
    return u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_current_selling_price,"
           u" d_stock_on_hand) "
           u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
           u"SELECT 'I' || CAST(i AS TEXT), "
           u"trim(substr('Anchor  Bolt    Bracket Cable   Chain   Clamp   Hinge   Hook    Nail    Nut     "
           u"Pipe    Plug    Rivet   Screw   Spring  Staple  Tape    Valve   Washer  Wire    ', 8 * (i % 20) + 1, 8))"
           u" || ' ' || trim(substr('Brass   Copper  Galv.   Nylon   Steel   Zinc    Black   White   ',"
           u" 8 * ((i / 20) % 8) + 1, 8)) || ' ' || CAST(i AS TEXT), 'pc', 1, 2, 10 FROM n"_s.arg(items);
}

// The item the sales of BM_FirstKeyAfterSale sell, typed in full: the first of the names it
// begins ("Anchor Copper 20", "Anchor Copper 200", ...), with stock for every run.
const QString SoldItem = u"Anchor Copper 20"_s;

// A shop's database, made once per size and kept for every run of that size.
struct Shop
{
    rt::testing::TestDatabase db;

    explicit Shop(int items)
    {
        if (!db.ok())
            qFatal("cannot make the benchmark database: %s", qPrintable(db.error()));
        rt::Transaction &t = db.transaction();
        if (t.execute(itemInsert(items)) == -1
            || t.execute(u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES"
                         u" ('S1', 'Delivery', 150), ('S2', 'Assembly', 80)"_s)
                   == -1
            || t.execute(u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES"
                         u" ('WALKIN', 'Walk-in', 0)"_s)
                   == -1
            || t.execute(u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s)
                   == -1
            || t.execute(u"UPDATE item_master SET d_stock_on_hand = 1000000 WHERE s_item_code = 'I20'"_s) == -1
            || t.execute(u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
                         u" s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount,"
                         u" s_ref_rcv_no) VALUES ('SYS0000900', 1, 'I20', 'MAIN', '2024-01-01 00:00:00',"
                         u" 'REM0000001', 'RCV', 'I', 1000000, 1000000, 1, 1000000, 'R1')"_s)
                   == -1
            || t.commit() != 0)
            qFatal("cannot fill the benchmark database: %s", qPrintable(t.SQLErrText()));
        QFile ini(QDir(db.folder()).filePath(u"app.ini"_s));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || ini.write("[system]\nwalkincust=WALKIN\ndefaultloc=MAIN\n") < 0)
            qFatal("cannot write the benchmark's settings");
        // The desk connects anew; this connection would only outlive the connections' registry.
        t.disconnect();
    }
};

std::map<int, std::unique_ptr<Shop>> g_shops;

Shop &shop(int items)
{
    // Gone with the application, while the program folder and the database drivers still are.
    [[maybe_unused]] static const bool dropped = (qAddPostRoutine([] { g_shops.clear(); }), true);
    auto &slot = g_shops[items];
    if (!slot)
        slot = std::make_unique<Shop>(items);
    return *slot;
}

// The program around the sheet: signed in on the shop's database, the frame shown, its lists
// shown beside the sheet without taking the focus from it, as on a desk.
class Desk
{
public:
    explicit Desk(Shop &s)
    {
        rt::ProgramFolder::setPath(s.db.folder());
        rt::testing::pointAt(sqlca, s.db.path());
        if (sqlca.connect() != 0)
            qFatal("cannot connect: %s", qPrintable(sqlca.SQLErrText()));
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
        gs_user_name = u"Admin"_s;
        frame = new a_w_mdi;
        frame->resize(1400, 1000);
        frame->show();
        // On screen before the cashier opens a sheet in it.
        if (!QTest::qWaitForWindowExposed(frame))
            qFatal("the frame did not come on screen");
        settle();
    }
    ~Desk()
    {
        closeSheet();
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        gnv_misc.reset();
        sqlca.disconnect();
        gs_user_name.clear();
    }
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    w_sales_entry *openSheet()
    {
        QPointer<rt::Window> opened;
        if (rt::OpenSheet(opened, u"w_sales_entry"_s, frame) != 1)
            qFatal("the sales sheet did not open");
        settle();
        sheet = qobject_cast<w_sales_entry *>(opened.data());
        return sheet;
    }
    void closeSheet()
    {
        if (sheet)
            sheet->closeWithoutQuery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
    }
    // The posted work and the painting a key sets off, as the user waits for them.
    static void settle()
    {
        rt::Yield();
        QApplication::processEvents();
        rt::Yield();
    }

    rt::testing::FocuslessWindows manners;
    rt::ScriptedAnswers user;
    QPointer<a_w_mdi> frame;
    QPointer<w_sales_entry> sheet;
};

std::map<std::string, std::map<int, double>> g_msByBenchmark;

void report(benchmark::State &state, const std::string &name, int items, double seconds, long long times)
{
    std::map<int, double> &timed = g_msByBenchmark[name];
    timed[items] = times ? 1000.0 * seconds / double(times) : 0;
    state.counters["ms"] = timed[items];
    state.counters["items"] = items;
    const int smallest = timed.begin()->first;
    if (smallest != items && timed[smallest] > 0)
        state.counters["vs_smallest"] = timed[items] / timed[smallest];
}

// Notes the processor time at which the sales sheet is first painted.
class FirstPaint : public QObject
{
public:
    FirstPaint() { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    FirstPaint(const FirstPaint &) = delete;
    FirstPaint &operator=(const FirstPaint &) = delete;
    std::optional<double> at;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!at && event->type() == QEvent::Paint) {
            for (QObject *o = watched; o; o = o->parent()) {
                if (qobject_cast<w_sales_entry *>(o)) {
                    at = cpuSeconds();
                    break;
                }
            }
        }
        return false;
    }
};

void BM_OpenSalesSheet(benchmark::State &state)
{
    const int items = int(state.range(0));
    Desk desk(shop(items));
    // The first opening on a connection reads the lists, after the sheet is drawn with its first
    // line and caret: "first_ms" is until it is drawn (keys typed from then on wait for the read
    // and reach the list), "first_read_ms" until the lists are read too. The sheet opened again
    // takes them as read while nothing they read from has changed.
    const double firstStart = cpuSeconds();
    {
        const FirstPaint painted;
        desk.openSheet();
        const double settled = cpuSeconds();
        state.counters["first_ms"] = 1000.0 * (painted.at.value_or(settled) - firstStart);
        state.counters["first_read_ms"] = 1000.0 * (settled - firstStart);
    }
    desk.closeSheet();
    double seconds = 0;
    long long times = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        desk.openSheet();
        seconds += cpuSeconds() - start;
        ++times;
        state.PauseTiming();
        desk.closeSheet();
        state.ResumeTiming();
    }
    report(state, "open", items, seconds, times);
}

// A cashier looking for a screw: "scr", on to "screw b", then back to the empty line, key by
// key; each key is weighed from its press to the list shown narrowed.
void BM_TypeInItemList(benchmark::State &state)
{
    const int items = int(state.range(0));
    Desk desk(shop(items));
    w_sales_entry *sheet = desk.openSheet();
    const QString word = u"screw b"_s;
    double seconds = 0, worst = 0;
    long long times = 0;
    int at = 0; // keys typed of `word`; past its length the keys take them back
    for (auto _ : state) {
        QWidget *target = rt::testing::keyTarget(*sheet->dw_1);
        const double start = cpuSeconds();
        if (at < word.size())
            QTest::keyClick(target, word.at(at).toLatin1());
        else
            QTest::keyClick(target, Qt::Key_Backspace);
        Desk::settle();
        const double took = cpuSeconds() - start;
        seconds += took;
        worst = std::max(worst, took);
        ++times;
        at = (at + 1) % (2 * word.size());
        // The line keeps the keys: its text is what was typed, as the next key expects.
        if (auto *line = qobject_cast<QLineEdit *>(target);
            line && line->text() != word.left(at < word.size() ? at : 2 * word.size() - at))
            qFatal("the line holds \"%s\" after the keys", qPrintable(line->text()));
    }
    report(state, "type", items, seconds, times);
    state.counters["worst_ms"] = 1000.0 * worst;
}

// A cashier's sale after sale: the item, one piece, the cash, F2 posts it and previews the invoice,
// Escape closes the preview, F3 starts the next sale; weighed is the first key typed into its
// first line's item, from the press to the list shown narrowed.
void BM_FirstKeyAfterSale(benchmark::State &state)
{
    const int items = int(state.range(0));
    Desk desk(shop(items));
    w_sales_entry *sheet = desk.openSheet();
    double seconds = 0, worst = 0;
    long long times = 0;
    for (auto _ : state) {
        state.PauseTiming();
        uo_dw &lines = *sheet->dw_1;
        rt::testing::typeText(lines, SoldItem);
        rt::testing::pressKey(lines, Qt::Key_Tab);
        Desk::settle();
        rt::testing::typeText(lines, u"1"_s);
        rt::testing::pressKey(lines, Qt::Key_Tab);
        rt::testing::pressKey(lines, Qt::Key_F8);
        Desk::settle();
        rt::testing::typeText(*sheet->dw_2, u"1000"_s);
        rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
        Desk::settle();
        w_print_preview *preview = w_print_preview::current();
        if (!preview)
            qFatal("the sale was not posted: %s", qPrintable(sheet->st_1->Text()));
        QTest::keyClick(preview, Qt::Key_Escape);
        Desk::settle();
        if (w_print_preview::current())
            w_print_preview::current()->Close();
        rt::testing::pressKey(lines, Qt::Key_F3);
        Desk::settle();
        QWidget *target = rt::testing::keyTarget(lines);
        state.ResumeTiming();
        const double start = cpuSeconds();
        QTest::keyClick(target, 'a');
        Desk::settle();
        const double took = cpuSeconds() - start;
        seconds += took;
        worst = std::max(worst, took);
        ++times;
        state.PauseTiming();
        rt::testing::typeText(lines, QString());
        Desk::settle();
        state.ResumeTiming();
    }
    report(state, "after_sale", items, seconds, times);
    state.counters["worst_ms"] = 1000.0 * worst;
}

[[maybe_unused]] const bool registered = [] {
    const std::vector<int> sizes = smoke() ? std::vector<int>{1'000, 10'000} : std::vector<int>{1'000, 10'000, 100'000};
    for (const int items : sizes) {
        benchmark::RegisterBenchmark("BM_OpenSalesSheet", BM_OpenSalesSheet)->Arg(items)->Unit(benchmark::kMillisecond);
        // Twice the word typed and taken back, the first key after opening among them.
        benchmark::RegisterBenchmark("BM_TypeInItemList", BM_TypeInItemList)
            ->Arg(items)
            ->Iterations(28)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FirstKeyAfterSale", BM_FirstKeyAfterSale)
            ->Arg(items)
            ->Iterations(smoke() ? 1 : 5)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
