/*
 * Answers what expressions ask while a report is laid out and printed. The constructor builds the
 * name table, parses the computed fields and then walks all rows once to find where groups start;
 * afterwards items, group ranges and page ranges are looked up from that. Evaluating a computed
 * field comes back into item(), so fields may read one another. Page ranges and numbers depend on
 * setPageStarts() and setPage() being called first. Const methods fill caches, so one context must
 * not be used from two threads at once.
 */
#include "report/report_context.h"

#include <algorithm>

namespace rt {

namespace {

// A pass over many rows meets each row's texts scattered over the heap; asking for them some
// rows ahead lets the processor fetch them while it works on the rows before.
void prefetchText(const Value *v)
{
    if (!v)
        return;
    // Only a hint to the processor: it changes no result, whatever address it is given.
    if (const QStringView text = v->stringView(); !text.isEmpty())
        __builtin_prefetch(text.data());
}

// Finds the stretch of rows that holds `row`; `starts` must be ascending. With starts 0, 4, 9 and
// 12 rows, row 5 gives 4 to 8 and row 10 gives 9 to 11. Without starts, for a row outside the
// report or for one before the first start, the answer is all rows, which for an empty report is 0
// to -1.
std::pair<int, int> rangeAround(const std::vector<int> &starts, int row, int rowCount)
{
    if (starts.empty() || row < 0 || row >= rowCount)
        return {0, rowCount - 1};
    const auto next = std::upper_bound(starts.begin(), starts.end(), row);
    if (next == starts.begin())
        return {0, rowCount - 1};
    const int first = *(next - 1);
    const int last = next == starts.end() ? rowCount - 1 : *next - 1;
    return {first, last};
}

} // namespace

// The definition is kept by reference like the source, so it must outlive the context too. In the
// name table the column with index 2 is stored as -3, which leaves 0 and up for computed fields.
ReportContext::ReportContext(const Definition &def, const ExpressionContext &source, const QDateTime &now)
    : m_def(def), m_source(source), m_now(now.isValid() ? now : QDateTime::currentDateTime())
{
    // A computed field hides a column of the same name.
    for (size_t i = 0; i < def.columns.size(); ++i)
        m_byName.insert(def.columns[i].name.toLower(), -1 - int(i));
    for (size_t i = 0; i < def.computes.size(); ++i) {
        m_byName.insert(def.computes[i].name.toLower(), int(i));
        m_computes.push_back(expression(def.computes[i].expression));
    }
    // Must come last: group keys may name columns or computed fields, and looking those up needs
    // the finished name table and the parsed fields.
    findGroups();
}

// Entries are never removed and the table holds shared pointers, so a returned pointer stays good
// for the life of the context. A text that does not parse is stored as null, which reports its
// problem only once.
const Expression *ReportContext::expression(const QString &text) const
{
    auto it = m_expressions.constFind(text);
    if (it != m_expressions.constEnd())
        return it->get();
    QString error;
    std::optional<Expression> parsed = Expression::parse(text, &error);
    std::shared_ptr<Expression> stored;
    if (parsed)
        stored = std::make_shared<Expression>(std::move(*parsed));
    else
        m_problems << QStringLiteral("expression \"%1\" does not parse: %2").arg(text, error);
    m_expressions.insert(text, stored);
    return stored.get();
}

int ReportContext::rowCount() const
{
    return m_source.rowCount();
}

// Every item an expression reads comes here, for every row: the names of the parsed
// expressions are recognised without hashing them again.
std::optional<int> ReportContext::nameOf(const QString &name) const
{
    // The outer pointer tells "not remembered yet" from the inner nullopt, "known to be no such
    // name". Remembering is right only because the name table no longer changes once the first
    // lookup is made.
    if (const std::optional<int> *known = m_recentNames.find(name))
        return *known;
    auto it = m_byName.constFind(name);
    // The exact spelling is tried first, which spares names already in lower case the conversion.
    if (it == m_byName.constEnd())
        it = m_byName.constFind(name.toLower());
    const std::optional<int> slot = it == m_byName.constEnd() ? std::nullopt : std::optional<int>(*it);
    m_recentNames.remember(name, slot);
    return slot;
}

Value ReportContext::computeValue(int compute, int row) const
{
    if (compute < 0 || compute >= int(m_computes.size()) || !m_computes[size_t(compute)])
        return Value();
    const std::pair<int, int> key{row, compute};
    // A field that reaches itself again on the same row, directly or through others, reads as null
    // there instead of recursing without end. The row is part of the key, so a field may read its
    // own value on another row.
    if (std::find(m_evaluating.begin(), m_evaluating.end(), key) != m_evaluating.end())
        return Value();
    m_evaluating.push_back(key);
    Value v = m_computes[size_t(compute)]->evaluate(*this, row);
    m_evaluating.pop_back();
    return v;
}

// Computed fields are evaluated outside any row as well (a page header of an empty report
// still shows "Page 1 of 1"); columns outside the rows are null.
std::optional<Value> ReportContext::item(int row, const QString &name) const
{
    const std::optional<int> slot = nameOf(name);
    if (slot && *slot >= 0)
        return computeValue(*slot, row);
    if (slot) {
        const int column = -1 - *slot;
        if (row < 0 || row >= rowCount())
            return Value::null(m_def.columns[size_t(column)].type);
        // When the source has no answer by number, the lookup goes on by name below.
        if (std::optional<Value> v = m_source.itemByNumber(row, column + 1))
            return v;
    }
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_source.item(row, name);
}

// Numbers are 1-based and follow the definition's columns; a row outside the report gives a null
// of the column's type, as item() does.
std::optional<Value> ReportContext::itemByNumber(int row, int columnNumber) const
{
    if (columnNumber < 1 || columnNumber > int(m_def.columns.size()))
        return std::nullopt;
    if (row < 0 || row >= rowCount())
        return Value::null(m_def.columns[size_t(columnNumber - 1)].type);
    return m_source.itemByNumber(row, columnNumber);
}

// The row is handed on unchecked; the callers here ask only for rows that exist.
const Value *ReportContext::storedItem(int row, int columnNumber) const
{
    if (columnNumber < 1 || columnNumber > int(m_def.columns.size()))
        return nullptr;
    return m_source.storedItem(row, columnNumber);
}

std::optional<Value> ReportContext::argument(const QString &name) const
{
    return m_source.argument(name);
}

// A level breaks where a group-by value of that level or of an outer one changes.
void ReportContext::findGroups()
{
    const int levels = groupLevels();
    const int n = rowCount();
    // One more than the deepest level stands for "no group starts here".
    m_breakLevel.assign(size_t(n), levels + 1);
    m_groupStarts.assign(size_t(levels), {});
    if (levels == 0 || n == 0)
        return;
    // A key that is a plain column is compared where the rows keep it, without a copy.
    struct Key
    {
        const Expression *expression = nullptr;
        int column = 0; // 1-based; 0: evaluated
        Value previous; // an evaluated key's value on the row before
    };
    std::vector<std::vector<Key>> keys(static_cast<size_t>(levels));
    for (int l = 0; l < levels; ++l) {
        for (const QString &text : m_def.groups[size_t(l)].by) {
            Key key;
            key.expression = expression(text);
            const std::optional<int> slot = nameOf(text.trimmed());
            // Slot -3 is column number 3. Row 0 is taken as the test for whether the source keeps
            // this column's values in place; if so it must do that for every row, since the loop
            // below uses the pointers directly.
            if (slot && *slot < 0 && storedItem(0, -*slot))
                key.column = -*slot;
            keys[size_t(l)].push_back(std::move(key));
        }
    }
    for (int r = 0; r < n; ++r) {
        if (r + TextsAhead < n) {
            for (const std::vector<Key> &level : keys) {
                for (const Key &key : level) {
                    if (key.column > 0)
                        prefetchText(storedItem(r + TextsAhead, key.column));
                }
            }
        }
        // The first row starts a group on every level. With two levels, a later row gets 1 when an
        // outer key changes, 2 when only an inner one does, and 3 when none does.
        int level = r == 0 ? 1 : levels + 1;
        for (int l = 0; l < levels; ++l) {
            for (Key &key : keys[size_t(l)]) {
                if (key.column > 0) {
                    // Once a break is found the inner keys need no comparing. The same test keeps
                    // row 0 from looking at the row before it.
                    if (level > levels && !storedItem(r, key.column)->identical(*storedItem(r - 1, key.column)))
                        level = l + 1;
                    continue;
                }
                // Evaluated even after a break was found, because the next row is compared with
                // this value.
                Value current = key.expression ? key.expression->evaluate(*this, r) : Value();
                if (level > levels && !current.identical(key.previous))
                    level = l + 1;
                key.previous = std::move(current);
            }
        }
        m_breakLevel[size_t(r)] = level;
        // A break on one level starts a new group on all levels inside it. Rows are added in
        // order, which gives rangeAround() its ascending starts.
        for (int l = level; l <= levels; ++l)
            m_groupStarts[size_t(l - 1)].push_back(r);
    }
}

void ReportContext::prefetchTexts(int row) const
{
    // A pass over the rows may ask for row + TextsAhead without checking for the end.
    if (row < 0 || row >= rowCount())
        return;
    for (int column = 1; column <= int(m_def.columns.size()); ++column)
        prefetchText(storedItem(row, column));
}

int ReportContext::breakLevel(int row) const
{
    // A row outside the report starts no group.
    if (row < 0 || row >= int(m_breakLevel.size()))
        return groupLevels() + 1;
    return m_breakLevel[size_t(row)];
}

bool ReportContext::endsGroup(int level, int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    // If the next row breaks at level 2, this row ends the groups of level 2 and deeper but not
    // that of level 1. The last row ends them all.
    return row == rowCount() - 1 || breakLevel(row + 1) <= level;
}

std::pair<int, int> ReportContext::groupRange(int level, int row) const
{
    // A level the definition does not have means the whole report.
    if (level < 1 || level > groupLevels())
        return {0, rowCount() - 1};
    return rangeAround(m_groupStarts[size_t(level - 1)], row, rowCount());
}

std::pair<int, int> ReportContext::pageRange(int row) const
{
    // Until setPageStarts() is called the whole report counts as one page.
    return rangeAround(m_pageStarts, row, rowCount());
}

void ReportContext::setPage(int number, int count)
{
    m_page = number;
    m_pageCount = count;
}

void ReportContext::setPageStarts(std::vector<int> firstRows)
{
    m_pageStarts = std::move(firstRows);
}

} // namespace rt
