// Expression engine throughput over a large row set: an aggregate shown on every row must stay
// linear in the row count, and a filter predicate must be cheap per row.
#include "dw/display_format.h"
#include "dw/expression.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Setting the variable to whatever value picks the small set, since only its presence is tested.
int benchRows()
{
    return qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE") ? 5000 : 100000;
}

struct Row
{
    rt::Value code;
    rt::Value amount;
    rt::Value qty;
};

// Rows in memory; groups of 100 rows; the generation is bumped by the benchmark.
class BenchContext : public rt::ExpressionContext
{
public:
    // Builds the same rows on each run, so timings from different runs compare the same work.
    explicit BenchContext(int rows)
    {
        m_rows.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            // The letter cycles through A to Z and the row number follows: row 0 is "A0", row 27
            // is "B27". About one row in 26 can therefore match the pattern 'B%' of the filter
            // benchmark.
            const QString code = QStringLiteral("%1%2").arg(QChar(u'A' + i % 26)).arg(i);
            // Row 0 and each 17th row after it hold a null amount, so the aggregates and isnull()
            // meet nulls throughout the set.
            const rt::Value amount = i % 17 == 0 ? rt::Value::null(rt::ValueType::Decimal)
                                                 : rt::Value(rt::Decimal::fromParts(i * 37 % 100000, 2));
            m_rows.push_back({rt::Value(code), amount, rt::Value(i % 9)});
        }
    }

    int rowCount() const override { return static_cast<int>(m_rows.size()); }

    std::optional<rt::Value> item(int row, const QString &name) const override
    {
        // A row outside the set is answered like an unknown name, which also covers
        // itemByNumber(), as it passes its row on unchecked.
        if (row < 0 || row >= rowCount())
            return std::nullopt;
        const Row &r = m_rows[row];
        if (name.compare(QLatin1String("s_code"), Qt::CaseInsensitive) == 0)
            return r.code;
        if (name.compare(QLatin1String("d_amount"), Qt::CaseInsensitive) == 0)
            return r.amount;
        if (name.compare(QLatin1String("n_qty"), Qt::CaseInsensitive) == 0)
            return r.qty;
        return std::nullopt;
    }

    std::optional<rt::Value> itemByNumber(int row, int n) const override
    {
        static const QString names[] = {QStringLiteral("s_code"), QStringLiteral("d_amount"), QStringLiteral("n_qty")};
        return n >= 1 && n <= 3 ? item(row, names[n - 1]) : std::nullopt;
    }

    std::pair<int, int> groupRange(int, int row) const override
    {
        // Integer division drops the remainder: row 250 gives 200, hence the group 200 to 299. The
        // last group is cut at the final row, and the level is ignored.
        const int first = row / 100 * 100;
        return {first, std::min(first + 99, rowCount() - 1)};
    }

    quint64 generation() const override { return m_generation; }
    // AggregateNode::slotFor() compares the generation with the one it stored and clears its
    // totals when they differ. Without this call, later iterations would time cache lookups alone.
    void touch() { ++m_generation; }

private:
    std::vector<Row> m_rows;
    quint64 m_generation = 0;
};

// Every iteration starts from a new generation, so it pays for the full pass once.
void evaluateAtEveryRow(benchmark::State &state, const QString &text)
{
    // Building the rows and parsing happen before the timed loop, so the figures cover evaluation
    // only.
    BenchContext ctx(benchRows());
    const std::optional<rt::Expression> e = rt::Expression::parse(text);
    if (!e) {
        state.SkipWithError("parse failed");
        return;
    }
    for (auto _ : state) {
        ctx.touch();
        for (int row = 0; row < ctx.rowCount(); ++row)
            benchmark::DoNotOptimize(e->evaluate(ctx, row));
    }
    state.SetItemsProcessed(state.iterations() * ctx.rowCount());
}

void BM_SumForAllAtEveryRow(benchmark::State &state)
{
    evaluateAtEveryRow(state, QStringLiteral("d_amount / sum(d_amount for all) * 100"));
}
BENCHMARK(BM_SumForAllAtEveryRow)->Unit(benchmark::kMillisecond);

void BM_GroupSumAtEveryRow(benchmark::State &state)
{
    // With 100000 rows this makes 1000 separate ranges, each summed once per iteration and then
    // found in the slot's map by its 99 other rows.
    evaluateAtEveryRow(state, QStringLiteral("sum(d_amount for group 1)"));
}
BENCHMARK(BM_GroupSumAtEveryRow)->Unit(benchmark::kMillisecond);

void BM_CumulativeSumAtEveryRow(benchmark::State &state)
{
    // Takes the runningTotal() path instead: rows are asked for in ascending order, so each one
    // adds a single value to the totals kept so far.
    evaluateAtEveryRow(state, QStringLiteral("cumulativeSum(d_amount for all)"));
}
BENCHMARK(BM_CumulativeSumAtEveryRow)->Unit(benchmark::kMillisecond);

void BM_FilterPredicate(benchmark::State &state)
{
    BenchContext ctx(benchRows());
    const std::optional<rt::Expression> e = rt::Expression::parse(
        QStringLiteral("(d_amount > 500 and upper(s_code) like 'B%') or n_qty in (1, 2, 3) and not isnull(d_amount)"));
    if (!e) {
        state.SkipWithError("parse failed");
        return;
    }
    for (auto _ : state) {
        int kept = 0;
        // No touch() is needed here, because the predicate holds no aggregate and so no cached
        // total carries over between iterations.
        for (int row = 0; row < ctx.rowCount(); ++row)
            kept += e->evaluate(ctx, row).toBool() ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * ctx.rowCount());
}
BENCHMARK(BM_FilterPredicate)->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State &state)
{
    const QString text = QStringLiteral(
        "if(isnull(d_amount), 0, round(d_amount * n_qty, 2)) + sum(d_amount for group 1) - len(trim(s_code))");
    // The parsed expression is a temporary, so the time includes destroying it as well as building
    // it.
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Expression::parse(text));
}
BENCHMARK(BM_Parse);

void BM_FormatNumber(benchmark::State &state)
{
    const rt::Value v(rt::Decimal::fromParts(123456789, 2));
    const QString format = QStringLiteral("##,###,##0.00");
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::formatValue(v, format));
}
BENCHMARK(BM_FormatNumber);

} // namespace
