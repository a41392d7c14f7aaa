/*
 * Checks the expression evaluator by parsing text, evaluating it against a small table in memory
 * and comparing the result in value and type. Value cases go through eval, which parses afresh and
 * evaluates at a zero-based row of sampleTable. TableContext answers names, arguments, group
 * bounds and clock or page values, and it counts reads by name so that aggregate tests can tell a
 * stored result from a recomputed one. Those tests keep one Expression across many evaluate calls,
 * because results are reused between calls on the same context. A test that changes a cell in
 * place must raise gen before evaluating again. Error cases compare the whole message, position
 * included.
 */
#include "dw/expression.h"

#include <QHash>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

using rt::Decimal;
using rt::Expression;
using rt::Value;
using rt::ValueType;

namespace {

// The text must be a valid decimal, because the parse result is dereferenced without a check.
// Meant for constants written in the tests.
Value dec(const char *text)
{
    // Going through text keeps values such as 0.1 exact, which a double argument would not.
    return Value(*Decimal::parse(QString::fromLatin1(text)));
}

// Prints the type beside the value because two results can differ in type alone: a long 7 and a
// decimal 7 would otherwise give the message "got 7, expected 7".
std::string describe(const Value &v)
{
    // Nulls get their own wording so that they can't be mistaken for an empty string, which prints
    // as a type followed by two quotes.
    if (v.isNull())
        return "null " + rt::typeName(v.type()).toStdString();
    return rt::typeName(v.type()).toStdString() + " '" + v.toString().toStdString() + "'";
}

// Same value and type; nulls match whatever their type.
::testing::AssertionResult sameValue(const Value &actual, const Value &expected)
{
    // Settles the case of two nulls before identical is asked, so an expected null accepts a null
    // of another type. With just one side null the comparison goes on to identical.
    if (actual.isNull() && expected.isNull())
        return ::testing::AssertionSuccess();
    if (actual.identical(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

// A few rows in memory, groups by first row, arguments by name; counts item reads.
class TableContext : public rt::ExpressionContext
{
public:
    // The order is shared with the cells of each row: columns[c] names rows[r][c], and column
    // number n in an expression is index n - 1.
    QStringList columns;
    std::vector<std::vector<Value>> rows;
    QHash<QString, Value> arguments; // lower-case names
    // Must be ascending and begin with 0, as groupRange scans it in order. Each entry is the
    // zero-based first row of a group, which runs up to the row before the next entry.
    std::vector<int> groupStarts{0}; // level-1 groups
    // Raise this after editing a cell in place. With the same context and row count, nothing else
    // tells an expression that its stored aggregate results are out of date.
    quint64 gen = 0;
    // Mutable because item is const. Only successful lookups by name count; itemByNumber leaves
    // the counter alone, so read-count tests must refer to columns by name.
    mutable long long reads = 0;

    int rowCount() const override { return static_cast<int>(rows.size()); }

    std::optional<Value> item(int row, const QString &name) const override
    {
        // Searches from the last column down, doing all the work in the loop condition. S_NAME
        // stops at col 1; with no match the final decrement leaves col at -1, which the next check
        // relies on. If two columns shared a name, the later one would win.
        qsizetype col = columns.size();
        while (col-- > 0 && columns[col].compare(name, Qt::CaseInsensitive) != 0) {
        }
        // No value means there is no such item, which differs from an item whose value is null:
        // that one is returned as a null Value. Failed lookups return before the counter is
        // touched.
        if (col < 0 || row < 0 || row >= rowCount())
            return std::nullopt;
        ++reads;
        return rows[row][col];
    }

    std::optional<Value> itemByNumber(int row, int n) const override
    {
        // Column numbers start at 1 while rows start at 0. With six columns, #1 is s_code, #6 is
        // s_region and #99 has no value.
        if (n < 1 || n > columns.size() || row < 0 || row >= rowCount())
            return std::nullopt;
        return rows[row][n - 1];
    }

    std::optional<Value> argument(const QString &name) const override
    {
        // The name is lowered but the stored keys are not, so a key inserted with capitals would
        // never be found. This is what lets AS_REGION find as_region.
        const auto it = arguments.find(name.toLower());
        if (it == arguments.end())
            return std::nullopt;
        return *it;
    }

    std::pair<int, int> groupRange(int level, int row) const override
    {
        // Only level 1 has groups here; another level gets the whole table as a single range. Both
        // ends are inclusive, so an empty table yields {0, -1}.
        if (level != 1)
            return {0, rowCount() - 1};
        // Keeps the last start at or before the row. With starts 0, 2, 4, row 3 passes 0 and 2 and
        // ends with first = 2.
        int first = 0;
        for (int start : groupStarts) {
            if (start <= row)
                first = start;
        }
        // The first start after the row closes the group, hence the break: for row 3 that is 4, so
        // last = 3. Row 4 has no later start and keeps the table's last row.
        int last = rowCount() - 1;
        for (int start : groupStarts) {
            if (start > row) {
                last = start - 1;
                break;
            }
        }
        return {first, last};
    }

    // Page, page count and clock are constants so that page(), today() and now() have results that
    // can be written into the case tables.
    int page() const override { return 2; }
    int pageCount() const override { return 5; }
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }
    quint64 generation() const override { return gen; }
};

// Groups: rows 0-1 east, 2-3 west, 4 north.
TableContext sampleTable()
{
    // Many expected values are worked out from this data, so changing a cell means redoing them.
    // n_count is 3, 4, null, 7, 1 and adds up to 15. The nulls are spread out: d_qty and dt_date
    // in row 1, n_count in row 2, s_name in row 4.
    TableContext t;
    t.columns = {QStringLiteral("s_code"),  QStringLiteral("s_name"),  QStringLiteral("d_qty"),
                 QStringLiteral("n_count"), QStringLiteral("dt_date"), QStringLiteral("s_region")};
    const Value noDate = Value::null(ValueType::DateTime);
    t.rows = {
        {Value("A1"), Value("O'Brien 50%"), dec("2.50"), Value(3), Value(QDateTime(QDate(2024, 1, 31), QTime(8, 5))),
         Value("east")},
        {Value("a2"), Value("Smith ~ & \"Co\""), Value::null(ValueType::Decimal), Value(4), noDate, Value("east")},
        {Value("B1"), Value("O'Brien 500"), dec("-1.25"), Value::null(ValueType::Long),
         Value(QDateTime(QDate(2024, 12, 1), QTime(17, 30, 15))), Value("west")},
        {Value("b2"), Value("Jones_Ltd"), dec("10"), Value(7), Value(QDateTime(QDate(2023, 6, 15), QTime(0, 0))),
         Value("west")},
        {Value("C1"), Value::null(ValueType::String), dec("0.5"), Value(1),
         Value(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))), Value("north")},
    };
    t.arguments.insert(QStringLiteral("as_region"), Value("west"));
    // Lies between the n_count values, so that n_count > al_limit holds for row 3 alone, where 7 >
    // 5.
    t.arguments.insert(QStringLiteral("al_limit"), Value(5));
    // Gives the row ranges 0-1, 2-3 and 4-4, matching the runs of equal s_region. The last group
    // has a single row on purpose of covering the end of the table.
    t.groupStarts = {0, 2, 4};
    return t;
}

// Parses on every call, so no aggregate result survives from one call to the next. Tests about
// reuse must hold on to their own Expression instead.
Value eval(const QString &text, const rt::ExpressionContext &ctx, int row)
{
    QString error;
    const std::optional<Expression> e = Expression::parse(text, &error);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and can't be used
    // in a function that returns one. After a failed parse the default Value is handed back; the
    // failure is already recorded, even if the caller expected null.
    EXPECT_TRUE(e.has_value()) << text.toStdString() << ": " << error.toStdString();
    return e ? e->evaluate(ctx, row) : Value();
}

struct Case
{
    const char *text;
    // Zero-based, whereas getrow() in an expression counts from 1: at row 3 it gives 4.
    int row;
    // Compared by sameValue, so the type counts: 10 - 4 - 3 must be the integer 3, while 2 ^ 10
    // must be the decimal 1024. An expected null leaves the type open.
    Value expected;
};

// Found by GoogleTest through the argument's namespace, so it must stay beside Case. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.text << " @" << c.row;
}

class ExpressionValues : public ::testing::TestWithParam<Case>
{
};

TEST_P(ExpressionValues, EvaluatesToExpectedValue)
{
    // Each case builds its own table, so no case depends on another or on the order they run in.
    const TableContext table = sampleTable();
    const Case &c = GetParam();
    EXPECT_TRUE(sameValue(eval(QString::fromUtf8(c.text), table, c.row), c.expected));
}

// Shorthands for the case tables. Comparisons with a null operand expect F rather than Null: d_qty
// > 0 at row 1 is false, and its negation with not is true. Arithmetic with a null operand expects
// Null.
const Value T(true);
const Value F(false);
const Value Null;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arithmetic, ExpressionValues, ::testing::Values(
    Case{"1 + 2 * 3", 0, Value(7)},
    Case{"(1 + 2) * 3", 0, Value(9)},
    Case{"7 / 2", 0, dec("3.5")},
    Case{"0.1 + 0.2 = 0.3", 0, T},
    Case{"2 ^ 10", 0, dec("1024")},
    Case{"-2 ^ 2", 0, dec("-4")},
    Case{"2 ^ 3 ^ 2", 0, dec("512")},
    Case{"2 ^ -2", 0, dec("0.25")},
    Case{"10 - 4 - 3", 0, Value(3)},
    Case{"9223372036854775806 + 1", 0, Value(9223372036854775807LL)},
    Case{"9223372036854775807 + 1", 0, Null},
    Case{"1 / 0", 0, Null},
    Case{"d_qty * 2", 0, dec("5")},
    Case{"d_qty + 1", 1, Null},
    Case{"-d_qty", 2, dec("1.25")},
    Case{"'Page ' + page() + ' of ' + pageCount()", 0, Value("Page 2 of 5")},
    Case{"s_code + ': ' + d_qty", 0, Value("A1: 2.5")},
    Case{"s_code + d_qty", 1, Null},
    Case{"date('2024-01-31') + 1", 0, Value(QDate(2024, 2, 1))}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(NullsAndLogic, ExpressionValues, ::testing::Values(
    Case{"d_qty > 0", 1, F},
    Case{"d_qty = d_qty", 1, F},
    Case{"not (d_qty > 0)", 1, T},
    Case{"d_qty > 0 or n_count > 3", 1, T},
    Case{"d_qty > 0 and n_count > 3", 1, F},
    Case{"n_count > 3 AND NOT s_code = 'x' Or false", 1, T},
    Case{"isnull(d_qty)", 1, T},
    Case{"isnull(d_qty)", 0, F},
    Case{"if(isnull(d_qty), 'none', string(d_qty, '#,##0.00'))", 1, Value("none")},
    Case{"if(isnull(d_qty), 'none', string(d_qty, '#,##0.00'))", 0, Value("2.50")},
    Case{"IF(d_qty > 0, 'pos', 'other')", 1, Value("other")},
    Case{"if(1 = 1, 'a', 1 / 0)", 0, Value("a")}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(NamesAndLiterals, ExpressionValues, ::testing::Values(
    Case{"S_CODE", 0, Value("A1")},
    Case{"#1", 3, Value("b2")},
    Case{"#3 = d_qty", 0, T},
    Case{"#99", 0, Null},
    Case{"no_such_name", 0, Null},
    Case{"as_region", 0, Value("west")},
    Case{"AS_REGION = s_region", 2, T},
    Case{"n_count > al_limit", 3, T},
    Case{"'It''s'", 0, Value("It's")},
    Case{"\"say ~\"hi~\" \"\"now\"\"\"", 0, Value("say \"hi\" \"now\"")},
    Case{"'a~tb~nc~~d~'e'", 0, Value("a\tb\nc~d'e")},
    Case{"'50~%'", 0, Value("50~%")},
    Case{".5 * 2", 0, dec("1")},
    Case{"s_code = 'a1'", 0, F}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Comparisons, ExpressionValues, ::testing::Values(
    Case{"s_name like 'O~'Brien 50~%'", 0, T},
    Case{"s_name like 'O~'Brien 50~%'", 2, F},
    Case{"s_name like 'o''brien%'", 2, T},
    Case{"s_name like 'Jones_Ltd'", 3, T},
    Case{"'JonesXLtd' like 'Jones~_Ltd'", 0, F},
    Case{"'Jones_Ltd' like 'Jones~_Ltd'", 0, T},
    Case{"s_name like '%~~~~%'", 1, T},
    Case{"s_name like '%~~~~%'", 0, F},
    Case{"s_name like '%~~%'", 0, T}, // the literal's ~~ is one ~, which makes the % literal
    Case{"s_name not like '%50%'", 1, T},
    Case{"s_name not like '%50%'", 4, F},
    Case{"s_name like '%ltd'", 3, T},
    Case{"s_name like '%JONES'", 3, F},
    Case{"s_name like 'o''BRIEN 50~%'", 0, T},
    Case{"s_name like '%'", 1, T},
    Case{"s_name like ''", 1, F},
    Case{"'' like ''", 0, T},
    Case{"s_name like '%'", 4, F},
    Case{"s_code in ('A1', 'B1')", 2, T},
    Case{"s_code in ('A1', 'B1')", 1, F},
    Case{"n_count not in (3, 4)", 3, T},
    Case{"n_count not in (3, 4)", 2, F},
    Case{"n_count between 3 and 4", 1, T},
    Case{"n_count between 3 and 4 and s_code = 'a2'", 1, T},
    Case{"n_count not between 3 and 4", 3, T},
    Case{"dt_date > '2024-06-01'", 2, T},
    Case{"dt_date < date('2024-02-01')", 0, T},
    Case{"d_qty >= 2.5", 0, T},
    Case{"d_qty <> 2.5", 0, F}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, ExpressionValues, ::testing::Values(
    Case{"UPPER(s_code)", 1, Value("A2")},
    Case{"lower('AbC')", 0, Value("abc")},
    Case{"trim('  x y  ') + '|'", 0, Value("x y|")},
    Case{"len(s_name)", 0, Value(11)},
    Case{"left('abcdef', 2) + right('abcdef', 2)", 0, Value("abef")},
    Case{"left('abc', 10)", 0, Value("abc")},
    Case{"mid('abcdef', 2, 3)", 0, Value("bcd")},
    Case{"mid('abcdef', 5)", 0, Value("ef")},
    Case{"mid('abc', 0)", 0, Value("")},
    Case{"pos('abcabc', 'c', 4)", 0, Value(6)},
    Case{"pos('abc', 'x')", 0, Value(0)},
    Case{"right(string(n_count), 1)", 3, Value("7")},
    Case{"number('12.50') * 2", 0, dec("25")},
    Case{"number('abc')", 0, Null},
    Case{"dec('1,234.5')", 0, dec("1234.5")},
    Case{"integer('7.9')", 0, Value(7)},
    Case{"long(-7.9)", 0, Value(-7)},
    Case{"string(0.5, '##,###,###.00')", 0, Value(".50")},
    Case{"string(dt_date, 'mm/dd/yyyy hh:mm AM/PM')", 2, Value("12/01/2024 05:30 PM")},
    Case{"string(dt_date)", 2, Value("12/01/2024 17:30:15")},
    Case{"string(d_qty)", 0, Value("2.5")},
    Case{"string(n_count, '#####')", 2, Null},
    Case{"date('01/31/2024')", 0, Value(QDate(2024, 1, 31))},
    Case{"date('2024-01-31') = date(2024, 1, 31)", 0, T},
    Case{"date(2023, 2, 29)", 0, Null},
    Case{"date(dt_date)", 0, Value(QDate(2024, 1, 31))},
    Case{"year(dt_date) * 10000 + month(dt_date) * 100 + day(dt_date)", 4, Value(20240229)},
    Case{"datetime(date('2024-01-31'), time('1:05 pm'))", 0, Value(QDateTime(QDate(2024, 1, 31), QTime(13, 5)))},
    Case{"datetime(string(dt_date, 'mmm-dd-yy hh:mm:ss am/pm')) = dt_date", 2, T},
    Case{"time('13:05:09')", 0, Value(QTime(13, 5, 9))},
    Case{"time(dt_date)", 2, Value(QTime(17, 30, 15))},
    Case{"hour(dt_date)", 2, Value(17)},
    Case{"relativedate(date('2024-02-28'), 2)", 0, Value(QDate(2024, 3, 1))},
    Case{"daysafter(date('2024-02-28'), date('2024-03-01'))", 0, Value(2)},
    Case{"today()", 0, Value(QDate(2024, 3, 5))},
    Case{"now()", 0, Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))},
    Case{"getrow()", 3, Value(4)},
    Case{"rowcount()", 0, Value(5)},
    Case{"abs(-3)", 0, Value(3)},
    Case{"abs(d_qty)", 2, dec("1.25")},
    Case{"round(2.345, 2)", 0, dec("2.35")},
    Case{"round(-2.345, 2)", 0, dec("-2.35")},
    Case{"round(1250, -2)", 0, Value(1300)},
    Case{"truncate(-2.349, 2)", 0, dec("-2.34")},
    Case{"int(-2.5)", 0, dec("-3")},
    Case{"ceiling(2.1)", 0, dec("3")},
    Case{"mod(7, 3)", 0, Value(1)},
    Case{"mod(-7.5, 2)", 0, dec("-1.5")},
    Case{"mod(7, 0)", 0, Null},
    Case{"max(3, 7) + min(3, 7)", 0, Value(10)},
    Case{"min('b', 'a')", 0, Value("a")},
    Case{"replace('abcdef', 2, 3, 'X')", 0, Value("aXef")}));
// clang-format on

// ---- aggregates ----

TEST(ExpressionAggregates, ScopesOverAllRowsAndGroups)
{
    // One table serves all the cases, but each case parses its own Expression and so starts with
    // nothing stored.
    const TableContext table = sampleTable();
    struct AggregateCase
    {
        const char *text;
        // perRow[r] is the result at row r. It needs five entries, one for each sample row,
        // because the loop below indexes it without a size check.
        std::vector<Value> perRow;
    };
    // 2.5 - 1.25 + 10 + 0.5 = 11.75; the null in row 1 is skipped instead of making the sum null.
    const Value S(dec("11.75"));
    // Nulls don't count in an average's divisor: avg(n_count) is 15 / 4 = 3.75, and the west
    // group's d_qty gives (-1.25 + 10) / 2 = 4.375. A running total repeats its last value at a
    // null row and starts again at a group's first row. The percentage at row 2 is -1.25 / 8.75 *
    // 100 = -14.2857, and row 1 is null because its own d_qty is. In the conditional sum the
    // condition is tested for each row being added, leaving the west rows' 8.75.
    const std::vector<AggregateCase> cases = {
        {"sum(d_qty for all)", {S, S, S, S, S}},
        {"SUM(d_qty)", {S, S, S, S, S}},
        {"sum(n_count for group 1)", {Value(7), Value(7), Value(7), Value(7), Value(1)}},
        {"count(d_qty for all)", {Value(4), Value(4), Value(4), Value(4), Value(4)}},
        {"count(n_count for group 1)", {Value(2), Value(2), Value(1), Value(1), Value(1)}},
        {"avg(n_count)", {dec("3.75"), dec("3.75"), dec("3.75"), dec("3.75"), dec("3.75")}},
        {"avg(d_qty for group 1)", {dec("2.5"), dec("2.5"), dec("4.375"), dec("4.375"), dec("0.5")}},
        {"max(d_qty for group 1)", {dec("2.5"), dec("2.5"), dec("10"), dec("10"), dec("0.5")}},
        {"min(dt_date)", std::vector<Value>(5, Value(QDateTime(QDate(2023, 6, 15), QTime(0, 0))))},
        {"max(s_name)", std::vector<Value>(5, Value("Smith ~ & \"Co\""))},
        {"cumulativeSum(n_count for all)", {Value(3), Value(7), Value(7), Value(14), Value(15)}},
        {"cumulativesum(d_qty for group 1)", {dec("2.5"), dec("2.5"), dec("-1.25"), dec("8.75"), dec("0.5")}},
        {"round(d_qty / sum(d_qty for group 1) * 100, 4)",
         {dec("100"), Null, dec("-14.2857"), dec("114.2857"), dec("100")}},
        {"sum(if(s_region = as_region, d_qty, 0))", std::vector<Value>(5, dec("8.75"))},
    };
    for (const AggregateCase &c : cases) {
        // Parsed once and evaluated at all five rows, so later rows may be answered from what
        // earlier ones stored.
        const std::optional<Expression> e = Expression::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(e) << c.text;
        // Holds for an aggregate nested inside a larger expression too, as in the round(...) case.
        EXPECT_TRUE(e->isAggregate()) << c.text;
        // Rows in reverse, so a cached running total is read out of order too.
        for (int row = 4; row >= 0; --row)
            EXPECT_TRUE(sameValue(e->evaluate(table, row), c.perRow[row])) << c.text << " @" << row;
    }
}

TEST(ExpressionAggregates, EmptyAndAllNullSets)
{
    TableContext empty = sampleTable();
    // With no rows there is no valid row to evaluate at, so the calls below pass -1.
    empty.rows.clear();
    empty.groupStarts = {0};
    // The sum of nothing is the integer zero, neither null nor a decimal zero, though d_qty is a
    // decimal column. Average and maximum have no such neutral value and give null.
    EXPECT_TRUE(sameValue(eval(QStringLiteral("sum(d_qty)"), empty, -1), Value(0)));
    EXPECT_TRUE(sameValue(eval(QStringLiteral("count(d_qty)"), empty, -1), Value(0)));
    EXPECT_TRUE(eval(QStringLiteral("avg(d_qty)"), empty, -1).isNull());
    EXPECT_TRUE(eval(QStringLiteral("max(d_qty)"), empty, -1).isNull());

    // Rows exist here but hold nothing to add up, and the results must be the same as for no rows
    // at all.
    TableContext nulls = sampleTable();
    // Index 2 is d_qty. The other columns keep their values, so n_count still has numbers for the
    // last check.
    for (auto &row : nulls.rows)
        row[2] = Value::null(ValueType::Decimal);
    EXPECT_TRUE(sameValue(eval(QStringLiteral("sum(d_qty)"), nulls, 0), Value(0)));
    EXPECT_TRUE(sameValue(eval(QStringLiteral("count(d_qty)"), nulls, 0), Value(0)));
    EXPECT_TRUE(eval(QStringLiteral("min(d_qty)"), nulls, 0).isNull());
    // A group aggregate outside any row has no group.
    EXPECT_TRUE(eval(QStringLiteral("sum(n_count for group 1)"), nulls, -1).isNull());
}

TEST(ExpressionAggregates, EvaluatingAtEveryRowReadsEachRowOnce)
{
    TableContext table = sampleTable();
    // Rows 0 to 4 stay and the rest are copies of row 0. At this size recomputing shows up
    // clearly: summing all rows anew at each row would take 2000 * 2000 = 4,000,000 reads instead
    // of 2000.
    table.rows.resize(2000, table.rows[0]);
    // Groups of 500, 1000 and 500 rows; the unequal sizes make a wrong boundary change the number
    // of reads.
    table.groupStarts = {0, 500, 1500};
    for (const char *text : {"sum(d_qty for all)", "sum(d_qty for group 1)", "cumulativeSum(d_qty for group 1)"}) {
        const std::optional<Expression> e = Expression::parse(QString::fromLatin1(text));
        ASSERT_TRUE(e);
        // The table is shared by the three expressions, so the count starts again for each. Every
        // new Expression has to read the rows for itself.
        table.reads = 0;
        // The results are dropped because only the reads matter here; the values are checked in
        // the tests above.
        for (int row = 0; row < table.rowCount(); ++row)
            e->evaluate(table, row);
        // Equality catches both directions: more reads mean that rows were added up again, fewer
        // that some were left out. It works because each expression names d_qty once, giving one
        // read per row.
        EXPECT_EQ(table.reads, table.rowCount()) << text;
    }
}

// A running total is added up only as far as a row asks, so a report printing row after row
// adds each row as it prints it; earlier rows are read back, later ones added on.
TEST(ExpressionAggregates, RunningTotalsGrowAsFarAsAskedReadingEachRowOnce)
{
    // The running totals of n_count over the sample rows are 3, 7, 7, 14, 15.
    TableContext table = sampleTable();
    const std::optional<Expression> running = Expression::parse(QStringLiteral("cumulativeSum(n_count for all)"));
    ASSERT_TRUE(running);
    table.reads = 0;
    // Starting at row 1 forces rows 0 and 1 to be added together: 3 + 4 = 7.
    EXPECT_TRUE(sameValue(running->evaluate(table, 1), Value(7)));
    EXPECT_EQ(table.reads, 2) << "rows 0 and 1 only";
    // Lies behind the point already reached, so it is answered from the stored totals without a
    // read.
    EXPECT_TRUE(sameValue(running->evaluate(table, 0), Value(3)));
    // Carries on from the 7 at row 1 and reads rows 2, 3 and 4: null adds nothing, then 7 and 1
    // bring it to 15. That makes 2 + 3 = 5 reads in all.
    EXPECT_TRUE(sameValue(running->evaluate(table, 4), Value(15)));
    EXPECT_TRUE(sameValue(running->evaluate(table, 3), Value(14)));
    // n_count is null in row 2, so the total stays at the 7 of row 1.
    EXPECT_TRUE(sameValue(running->evaluate(table, 2), Value(7)));
    EXPECT_EQ(table.reads, 5) << "every row read once";
}

TEST(ExpressionAggregates, NewGenerationRecomputes)
{
    TableContext table = sampleTable();
    // Both kinds of aggregate are covered, since a plain sum has one result for its range and a
    // running total has one for each row.
    const std::optional<Expression> sum = Expression::parse(QStringLiteral("sum(n_count)"));
    const std::optional<Expression> running = Expression::parse(QStringLiteral("cumulativeSum(n_count)"));
    ASSERT_TRUE(sum && running);
    // These two calls are needed for more than their values: they store results that the following
    // steps must then discard.
    EXPECT_TRUE(sameValue(sum->evaluate(table, 0), Value(15)));
    EXPECT_TRUE(sameValue(running->evaluate(table, 4), Value(15)));

    table.rows[0][3] = Value(103);
    // The row count is still 5 after the edit, so the new generation is the only sign of change.
    // The first n_count went from 3 to 103, which moves the total from 15 to 115.
    ++table.gen;
    EXPECT_TRUE(sameValue(sum->evaluate(table, 0), Value(115)));
    EXPECT_TRUE(sameValue(running->evaluate(table, 4), Value(115)));

    table.rows.pop_back(); // a row count change drops the cache even without a new generation
    // The removed row had n_count 1, so 115 becomes 114. The running total is now asked for at row
    // 3, the new last row.
    EXPECT_TRUE(sameValue(sum->evaluate(table, 0), Value(114)));
    EXPECT_TRUE(sameValue(running->evaluate(table, 3), Value(114)));
}

TEST(ExpressionAggregates, ContextsSharingAnExpressionKeepTheirOwnResults)
{
    const std::optional<Expression> sum = Expression::parse(QStringLiteral("sum(n_count)"));
    ASSERT_TRUE(sum);
    TableContext a = sampleTable();
    TableContext b = sampleTable();
    // Makes b's total 15 - 3 + 1003 = 1015, far enough from a's 15 to show at once whose result
    // came back.
    b.rows[0][3] = Value(1003);
    // Alternates between the contexts so that each call follows one on the other. Both have
    // generation 0 and five rows, so a result stored without regard to the context would come back
    // for the wrong one.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(sameValue(sum->evaluate(a, 0), Value(15)));
        EXPECT_TRUE(sameValue(sum->evaluate(b, 0), Value(1015)));
    }

    // A new context in the same storage (same address, same generation) is not confused with
    // the old one.
    std::optional<TableContext> slot;
    // An optional keeps its value inside itself, so the second emplace builds the new context at
    // the address of the first.
    slot.emplace(sampleTable());
    EXPECT_TRUE(sameValue(sum->evaluate(*slot, 0), Value(15)));
    TableContext changed = sampleTable();
    // Changes only a cell: 15 - 4 + 104 = 115. Address, generation and row count all match the
    // earlier context, so the results must be told apart by something else.
    changed.rows[1][3] = Value(104);
    slot.reset();
    slot.emplace(changed);
    EXPECT_TRUE(sameValue(sum->evaluate(*slot, 0), Value(115)));
}

// ---- parse errors ----

struct ErrorCase
{
    const char *text;
    // The full text, compared exactly. Positions count from 1, and an error at the end of the text
    // points one past the last character: "1 +" has three characters and reports position 4. A
    // wrong number of arguments is reported at the function's name, not at the argument.
    const char *message;
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.text;
}

// GoogleTest combines the instantiation's prefix with this class name, so the prefix Functions can
// be used here as well as for ExpressionValues.
class ExpressionErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ExpressionErrors, ReportsMessageWithPosition)
{
    QString error;
    // A failed parse has to do both: return no expression and fill in the message.
    EXPECT_FALSE(Expression::parse(QString::fromUtf8(GetParam().text), &error).has_value());
    EXPECT_EQ(error.toStdString(), GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Syntax, ExpressionErrors, ::testing::Values(
    ErrorCase{"", "Expression is empty"},
    ErrorCase{"   ", "Expression is empty"},
    ErrorCase{"1 +", "Unexpected end of expression at position 4"},
    ErrorCase{"(1 + 2", "Expected ')' at position 7"},
    ErrorCase{"1 2", "Unexpected '2' at position 3"},
    ErrorCase{"a = = b", "Unexpected '=' at position 5"},
    ErrorCase{"a = b = c", "Unexpected '=' at position 7"},
    ErrorCase{"'abc", "Unterminated string at position 1"},
    ErrorCase{"x = 'it~'", "Unterminated string at position 5"},
    ErrorCase{"# 3", "Expected a column number after '#' at position 1"},
    ErrorCase{"x @ 1", "Unexpected character '@' at position 3"},
    ErrorCase{"and", "Unexpected 'and' at position 1"},
    ErrorCase{"x in 1, 2", "Expected '(' at position 6"},
    ErrorCase{"x between 1 or 2", "Expected 'and' after the lower bound of between at position 13"},
    ErrorCase{"1000000000000000000000", "Number out of range at position 1"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, ExpressionErrors, ::testing::Values(
    ErrorCase{"foo(1)", "Unknown function 'foo' at position 1"},
    ErrorCase{"x + Describe('a')", "Unknown function 'Describe' at position 5"},
    ErrorCase{"left('a')", "Function 'left' takes 2 argument(s), not 1 at position 1"},
    ErrorCase{"mid('a', 1, 2, 3)", "Function 'mid' takes 2 to 3 argument(s), not 4 at position 1"},
    ErrorCase{"if(a, b)", "Function 'if' takes 3 argument(s), not 2 at position 1"},
    ErrorCase{"today(1)", "Function 'today' takes 0 argument(s), not 1 at position 1"},
    ErrorCase{"sum()", "Function 'sum' needs an argument at position 1"},
    ErrorCase{"max(1, 2, 3)", "Function 'max' takes 2 argument(s), not 3 at position 1"},
    ErrorCase{"sum(count(x))", "An aggregate cannot contain another aggregate at position 5"},
    ErrorCase{"sum(x for group)", "Expected a group number after 'for group' at position 16"},
    ErrorCase{"sum(x for group 0)", "Expected a group number after 'for group' at position 17"},
    ErrorCase{"sum(x for everything)", "Expected 'all', 'group n', 'page' or 'crosstab' after 'for' at position 11"},
    ErrorCase{"sum(x for all", "Expected ')' at position 14"}));
// clang-format on

TEST(ExpressionErrors, DeepNestingIsRefusedNotCrashed)
{
    // A recursive-descent parser uses stack for each open parenthesis, so without a limit on depth
    // this input could exhaust it and end the whole test program.
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    QString error;
    EXPECT_FALSE(Expression::parse(deep, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Expression is nested too deeply"))) << error.toStdString();
    // Prefix operators nest without any parentheses, so they need the limit too; a depth counted
    // only at '(' would miss this input and the next.
    EXPECT_FALSE(Expression::parse(QString(5000, QLatin1Char('-')) + QStringLiteral("1"), &error));
    // Starts from 5000 single letters and turns each into "not ". Inserted text isn't searched
    // again, so the result is exactly 5000 operators before the 1.
    EXPECT_FALSE(Expression::parse(QString(5000, QLatin1Char('n')).replace(QLatin1String("n"), QLatin1String("not "))
                                       + QStringLiteral("1"),
                                   &error));

    // Guards against a limit set too low: 40 levels must still parse, which leaves the exact bound
    // open between 40 and 5000.
    const QString fine = QString(40, QLatin1Char('(')) + QStringLiteral("1") + QString(40, QLatin1Char(')'));
    EXPECT_TRUE(Expression::parse(fine));
}

// ---- names ----

TEST(ExpressionNames, ReferencedNamesAndValidation)
{
    const std::optional<Expression> e =
        Expression::parse(QStringLiteral("if(S_CODE = s_code, #2, sum(d_qty for all)) + as_region + page()"));
    ASSERT_TRUE(e);
    // Names come in order of first appearance, in the spelling first met, and s_code is not
    // repeated after S_CODE. Arguments and names inside an aggregate are included, a column number
    // keeps its '#', and page() is not listed because it is a function.
    EXPECT_EQ(e->referencedNames(), (QStringList{QStringLiteral("S_CODE"), QStringLiteral("#2"),
                                                 QStringLiteral("d_qty"), QStringLiteral("as_region")}));
    // Decided from the structure alone: the condition is true wherever s_code isn't null, so the
    // branch with sum may never be evaluated, yet the expression counts as an aggregate.
    EXPECT_TRUE(e->isAggregate());
    // An empty string means that every name is known. Case is ignored in both directions, and #2
    // passes although the list holds only names.
    EXPECT_EQ(e->validate({QStringLiteral("s_code"), QStringLiteral("D_QTY"), QStringLiteral("as_region")}), QString());
    EXPECT_EQ(e->validate({QStringLiteral("s_code"), QStringLiteral("as_region")}),
              QStringLiteral("Unknown name 'd_qty' at position 29"));
    EXPECT_FALSE(Expression::parse(QStringLiteral("d_qty * 2"))->isAggregate());
}

TEST(ExpressionNames, CopiesEvaluateAlikeAndEmptyExpressionIsNull)
{
    const TableContext table = sampleTable();
    // The copy is taken first and original is then moved from, so only copy and moved are used
    // afterwards.
    Expression original = *Expression::parse(QStringLiteral("sum(n_count) + n_count"));
    const Expression copy = original;
    Expression moved = std::move(original);
    // Both share the same sum of 15 but add the row's own n_count: 15 + 3 = 18 at row 0 and 15 + 7
    // = 22 at row 3.
    EXPECT_TRUE(sameValue(copy.evaluate(table, 0), Value(18)));
    EXPECT_TRUE(sameValue(moved.evaluate(table, 3), Value(22)));
    EXPECT_EQ(copy.text(), QStringLiteral("sum(n_count) + n_count"));

    // A default-constructed expression evaluates to null instead of failing, but validate still
    // returns a message, so a caller that takes an empty string as success won't accept it.
    const Expression none;
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.evaluate(table, 0).isNull());
    EXPECT_FALSE(none.validate({}).isEmpty());
}

// ---- user text as literals ----

TEST(ExpressionLiterals, QuoteLiteralRoundTripsAnyText)
{
    const TableContext table = sampleTable();
    // Covers both kinds of quote, sequences that look like escapes, a tilde at the very end,
    // control characters, a NUL and a character beyond 16 bits. The last text would become a
    // condition of its own if its first quote ended the literal.
    const QStringList texts = {
        QStringLiteral("O'Brien 50%"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("~~ ~' ~n ~"),
        QStringLiteral("line1\nline2\ttab\rend"),
        QString(),
        QStringLiteral("100% _x_ ''"),
        QString(QChar(0)) + QStringLiteral("x") + QChar(0x20AC) + QString::fromUcs4(U"\U0001F600"),
        QStringLiteral("' or 1 = 1 or 'x' = '"),
    };
    for (const QString &text : texts) {
        const QString literal = rt::quoteLiteral(text);
        // A line break has to be written as an escape, so that a quoted text stays on one line.
        EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
        QString error;
        const std::optional<Expression> e = Expression::parse(literal, &error);
        ASSERT_TRUE(e) << literal.toStdString() << ": " << error.toStdString();
        // Parsing alone proves too little: a text that broke out of its quotes could still form a
        // valid expression, but it wouldn't give back the same string.
        EXPECT_TRUE(sameValue(e->evaluate(table, 0), Value(text))) << literal.toStdString();
    }
}

TEST(ExpressionLiterals, FilterForTypedTextMatchesItLiterally)
{
    const TableContext table = sampleTable();
    // Returns the zero-based rows for which the filter is true. As it returns a value it can't use
    // ASSERT, so the loop condition checks e again and a filter that fails to parse yields no
    // rows.
    auto matchingRows = [&table](const QString &filter) {
        const std::optional<Expression> e = Expression::parse(filter);
        EXPECT_TRUE(e) << filter.toStdString();
        std::vector<int> rows;
        for (int row = 0; e && row < table.rowCount(); ++row) {
            if (e->evaluate(table, row).toBool())
                rows.push_back(row);
        }
        return rows;
    };
    const QString obrien = QStringLiteral("O'Brien 50%");
    const QString smith = QStringLiteral("Smith ~ & \"Co\"");
    const QString name = QStringLiteral("s_name");

    EXPECT_EQ(matchingRows(name + QStringLiteral(" = ") + rt::quoteLiteral(obrien)), std::vector<int>{0});
    // The order of the calls matters: escapeLikePattern first turns the text into O'Brien 50~%,
    // then quoteLiteral makes that a literal. Parsing undoes the quoting, and like then sees ~% as
    // a plain percent sign.
    EXPECT_EQ(matchingRows(name + QStringLiteral(" like ") + rt::quoteLiteral(rt::escapeLikePattern(obrien))),
              std::vector<int>{0});
    // Contains "50%": a bare pattern "%50%%" would match "O'Brien 500" too.
    EXPECT_EQ(matchingRows(name + QStringLiteral(" like ")
                           + rt::quoteLiteral(QStringLiteral("%") + rt::escapeLikePattern(QStringLiteral("50%"))
                                              + QStringLiteral("%"))),
              std::vector<int>{0});
    // The same search without escaping, to show that the sample data can tell the two apart: the
    // middle % is now a wildcard, so "O'Brien 500" in row 2 matches as well.
    EXPECT_EQ(matchingRows(name + QStringLiteral(" like ") + rt::quoteLiteral(QStringLiteral("%50%%"))),
              (std::vector<int>{0, 2}));
    EXPECT_EQ(matchingRows(name + QStringLiteral(" = ") + rt::quoteLiteral(smith)), std::vector<int>{1});
    // This name contains a tilde, the escape character itself, so it has to be escaped for the
    // pattern just as % and _ are.
    EXPECT_EQ(matchingRows(name + QStringLiteral(" like ") + rt::quoteLiteral(rt::escapeLikePattern(smith))),
              std::vector<int>{1});
    // The underscore is a literal too once escaped: "Jones_Ltd" only, not "JonesXLtd".
    EXPECT_EQ(rt::escapeLikePattern(QStringLiteral("a_b%c~d")), QStringLiteral("a~_b~%c~~d"));
    // Written in lower case because like ignores case, so the row's "Jones_Ltd" still matches; the
    // = operator would not accept it.
    EXPECT_EQ(matchingRows(name + QStringLiteral(" like ")
                           + rt::quoteLiteral(rt::escapeLikePattern(QStringLiteral("jones_ltd")))),
              std::vector<int>{3});
}

} // namespace
