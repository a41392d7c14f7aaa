// Find, filter, sort, copyRows and drop-down children of a DataStore.
#include "dw/buffer_context.h"
#include "dw/data_store.h"
#include "dw/figure_sources.h"
#include "dw/like_filter_texts.h"
#include "dw/modify_parser.h"
#include "dw/unknown_items.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace rt {

namespace {

bool isTrue(const Value &v)
{
    return !v.isNull() && v.toBool();
}

// The primary rows, then the filtered-out ones, as one set of rows to test; for tests that
// read nothing but a row's own columns.
class JoinedRows : public ExpressionContext
{
public:
    JoinedRows(const BufferContext &first, const BufferContext &second)
        : m_first(first), m_second(second), m_split(first.rowCount())
    {
    }
    int rowCount() const override { return m_split + m_second.rowCount(); }
    std::optional<Value> item(int row, const QString &name) const override
    {
        return row < m_split ? m_first.item(row, name) : m_second.item(row - m_split, name);
    }
    std::optional<Value> itemByNumber(int row, int columnNumber) const override
    {
        return row < m_split ? m_first.itemByNumber(row, columnNumber)
                             : m_second.itemByNumber(row - m_split, columnNumber);
    }
    const Value *storedItem(int row, int columnNumber) const override
    {
        return row < m_split ? m_first.storedItem(row, columnNumber) : m_second.storedItem(row - m_split, columnNumber);
    }
    std::optional<Value> argument(const QString &name) const override { return m_first.argument(name); }
    bool isRowNew(int row) const override
    {
        return row < m_split ? m_first.isRowNew(row) : m_second.isRowNew(row - m_split);
    }
    quint64 generation() const override { return m_first.generation(); }

private:
    const BufferContext &m_first;
    const BufferContext &m_second;
    const int m_split;
};

} // namespace

QStringList DataStore::knownNames() const
{
    QStringList names;
    for (const ColumnDef &c : m_def.columns)
        names << c.name;
    for (const ComputeDef &c : m_def.computes)
        names << c.name;
    for (const ArgumentDef &a : m_def.arguments)
        names << a.name;
    return names;
}

std::shared_ptr<const Expression> DataStore::checkedExpression(const QString &text, QString *error) const
{
    auto e = expression(text, error);
    if (!e)
        return e;
    const QString unknown = e->validate(knownNames());
    if (!unknown.isEmpty()) {
        *error = unknown;
        return nullptr;
    }
    return e;
}

int DataStore::find(const QString &expressionText, int start, int end) const
{
    QString error;
    const auto e = checkedExpression(expressionText, &error);
    if (!e)
        return fail(QStringLiteral("Find: %1").arg(error));
    const int n = rowCount();
    if (n == 0)
        return 0;
    const int step = start <= end ? 1 : -1;
    start = std::clamp(start, 1, n);
    end = std::clamp(end, 1, n);
    if ((end - start) * step < 0)
        return 0;
    for (int r = start;; r += step) {
        if (isTrue(e->evaluate(*m_context, r - 1)))
            return r;
        if (r == end)
            return 0;
    }
}

int DataStore::findValue(const ColumnRef &column, const Value &value, int start, int end) const
{
    const ItemRef ref = resolve(column);
    if (!ref.valid())
        return fail(QStringLiteral("Find: %1 is not a column").arg(column.toString()));
    const int n = rowCount();
    if (n == 0 || value.isNull())
        return 0;
    std::optional<Value> wanted = value;
    if (ref.column >= 0) {
        wanted = value.convertTo(m_def.columns[size_t(ref.column)].type);
        if (!wanted)
            return 0; // no value of the column's type can equal it
    }
    const int step = start <= end ? 1 : -1;
    start = std::clamp(start, 1, n);
    end = std::clamp(end, 1, n);
    if ((end - start) * step < 0)
        return 0;
    // A computed field may read more than the row; a column's values change only with the rows.
    std::optional<LookupMemo::Search> search;
    if (ref.column >= 0) {
        search = LookupMemo::Search{ref.column, start, end, false, *wanted};
        if (const std::optional<int> row = m_lookups.found(m_generation, *search))
            return *row;
    }
    int found = 0;
    for (int r = start;; r += step) {
        // A column's values are compared where they are kept, without a copy of each.
        if (ref.column >= 0 ? m_primary[size_t(r - 1)].value(size_t(ref.column)).equals(*wanted)
                            : computeValue(*m_context, r - 1, ref.compute).equals(*wanted)) {
            found = r;
            break;
        }
        if (r == end)
            break;
    }
    if (search)
        m_lookups.keep(m_generation, std::move(*search), found);
    return found;
}

int DataStore::findText(const ColumnRef &column, const QString &text) const
{
    const ItemRef ref = resolve(column);
    if (!ref.valid())
        return fail(QStringLiteral("Find: %1 is not a column").arg(column.toString()));
    std::optional<LookupMemo::Search> search;
    if (ref.column >= 0) {
        search = LookupMemo::Search{ref.column, 1, rowCount(), true, Value(text)};
        if (const std::optional<int> row = m_lookups.found(m_generation, *search))
            return *row;
    }
    // A text column's values are compared where they are kept: making each row's text cost most
    // of a search through a long list.
    const bool kept = ref.column >= 0 && m_def.columns[size_t(ref.column)].type == ValueType::String;
    int found = 0;
    for (int r = 1; r <= rowCount() && found == 0; ++r) {
        if (kept) {
            const QStringView stored = m_primary[size_t(r - 1)].value(size_t(ref.column)).stringView();
            if (stored.size() == text.size() && stored.compare(text, Qt::CaseInsensitive) == 0)
                found = r;
        } else if (getItemString(r, column).toString().compare(text, Qt::CaseInsensitive) == 0) {
            found = r;
        }
    }
    if (search)
        m_lookups.keep(m_generation, std::move(*search), found);
    return found;
}

int DataStore::setFilter(const QString &expressionText)
{
    if (expressionText.trimmed().isEmpty()) {
        m_filterExpression.reset();
        m_def.filter.clear();
        return 1;
    }
    QString error;
    auto e = checkedExpression(expressionText, &error);
    if (!e)
        return fail(QStringLiteral("SetFilter: %1").arg(error));
    m_filterExpression = std::move(e);
    m_def.filter = expressionText;
    return 1;
}

// Rows keep their statuses in either buffer; rows that pass again are appended in the order
// they had in the filter buffer.
int DataStore::filter()
{
    const ResetNotice notice(*this);
    const quint64 before = m_generation;
    LikeFilterTexts &texts = likeFilterTextsOf(this);
    const size_t shownRows = m_primary.size();
    const size_t rows = shownRows + m_filter.size();
    // Over the primary rows, then the filtered-out ones.
    RowFlags keep;
    if (!m_filterExpression) {
        keep.assign(rows, true);
    } else {
        QStringList columns;
        for (const ColumnDef &c : m_def.columns)
            columns << c.name;
        if (const auto like = LikeFilterTexts::testOf(m_filterExpression->text(), columns)) {
            // A test of each row's own columns reads both buffers where they are.
            const BufferContext shown(*this, m_primary, BufferContext::freshGeneration());
            const BufferContext hidden(*this, m_filter, BufferContext::freshGeneration());
            texts.test(*like, JoinedRows(shown, hidden), before, keep);
        } else {
            // Any other expression sees every row as one set (an aggregate counts them all).
            m_primary.append(std::move(m_filter));
            m_filter.clear(m_primary.width());
            keep.assign(rows, false);
            const BufferContext ctx(*this, m_primary, BufferContext::freshGeneration());
            RowFlags wasHidden(rows);
            for (size_t i = 0; i < rows; ++i) {
                if (isTrue(m_filterExpression->evaluate(ctx, int(i))))
                    keep.set(i);
                if (i >= shownRows)
                    wasHidden.set(i);
            }
            m_primary.moveRowsTo(wasHidden, true, m_filter);
        }
    }
    // Nothing moves when the filter keeps what is shown and hides what is hidden.
    const bool still = keep.count(0, shownRows) == shownRows && keep.count(shownRows, rows) == 0;
    if (still) {
        rearranged();
        texts.stay(before, m_generation);
    } else {
        // While no row is hidden the primary buffer's order is the store's.
        const bool allShown = m_filter.empty();
        if (!allShown)
            ensureSides();
        const size_t keptRows = keep.count();
        RowBuffer::Regrouping regrouping(m_primary, m_filter, keptRows);
        LikeFilterTexts::Following following = texts.following(before, rows);
        const quint64 *keepWords = keep.words();
        RowFlags sides(allShown ? 0 : rows);
        // Every row once, in the store's order, dealt to its side with its text: the kept rows
        // to the front, the others after them. Kept and hidden rows alternate without a pattern
        // the processor could foresee, and a side chosen by a jump would be missed at every
        // other row: a row is written to both sides, and the side it does not go to writes its
        // next row over it.
        size_t toShown = 0, toHidden = 0;
        const auto dealAll = [&](auto withTexts) {
            // Row `from` of the shown rows or of the hidden ones, row i of both.
            const auto deal = [&](bool fromShown, size_t from, size_t i) {
                const size_t kept = (keepWords[i >> 6] >> (i & 63)) & 1;
                regrouping.put(fromShown, from, toShown, toHidden);
                if constexpr (decltype(withTexts)::value)
                    following.put(i, kept ? toShown : keptRows + toHidden);
                toShown += kept;
                toHidden += kept ^ 1;
                return kept;
            };
            if (allShown) {
                for (size_t i = 0; i < rows; ++i)
                    deal(true, i, i);
                return;
            }
            // The row at each place of the store's order is the next one of the buffer its bit
            // names; the bit it gets is its new side.
            const quint64 *bits = m_sides.words();
            size_t a = 0, b = 0;
            sides.writeEach([&](size_t at) {
                const bool shown = (bits[at >> 6] >> (at & 63)) & 1;
                const size_t kept = deal(shown, shown ? a : b, shown ? a : shownRows + b);
                a += shown;
                b += !shown;
                return kept;
            });
        };
        if (following.keeps())
            dealAll(std::true_type());
        else
            dealAll(std::false_type());
        regrouping.finish();
        if (m_filter.empty())
            m_sides.clear();
        else // from every row shown, the rows' new sides are what the filter kept
            m_sides.assign(allShown ? std::move(keep) : std::move(sides));
        rearranged();
        texts.follow(std::move(following), m_generation);
    }
    m_currentRow = rowCount() == 0 ? 0 : std::clamp(m_currentRow, 1, rowCount());
    return 1;
}

bool DataStore::parseSort(const QString &text, std::vector<SortKey> *keys, QString *error) const
{
    for (const QString &part : ModifyParser::splitArguments(text)) {
        QString item = part.trimmed();
        if (item.isEmpty()) {
            *error = QStringLiteral("empty sort item in '%1'").arg(text);
            return false;
        }
        SortKey key;
        const qsizetype blank = item.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            const QString dir = item.mid(blank + 1).toUpper();
            if (dir == QLatin1String("A") || dir == QLatin1String("ASC") || dir == QLatin1String("D")
                || dir == QLatin1String("DESC")) {
                key.descending = dir.startsWith(QLatin1Char('D'));
                item = item.left(blank).trimmed();
            }
        }
        key.expression = checkedExpression(item, error);
        if (!key.expression)
            return false;
        keys->push_back(std::move(key));
    }
    return true;
}

int DataStore::setSort(const QString &sortText)
{
    std::vector<SortKey> keys;
    QString error;
    if (!sortText.trimmed().isEmpty() && !parseSort(sortText, &keys, &error))
        return fail(QStringLiteral("SetSort: %1").arg(error));
    m_sortKeys = std::move(keys);
    m_def.sort = sortText;
    return 1;
}

// Stable: rows with equal keys keep their order. Nulls come first, text without case.
int DataStore::sort()
{
    if (m_sortKeys.empty())
        return 1;
    const ResetNotice notice(*this);
    const size_t n = m_primary.size();
    const size_t k = m_sortKeys.size();
    std::vector<Value> keys;
    keys.reserve(n * k);
    for (size_t r = 0; r < n; ++r) {
        for (const SortKey &s : m_sortKeys)
            keys.push_back(s.expression->evaluate(*m_context, int(r)));
    }
    const auto before = [&](size_t a, size_t b) {
        for (size_t i = 0; i < k; ++i) {
            const int c = Value::sortCompare(keys[a * k + i], keys[b * k + i]);
            if (c != 0)
                return m_sortKeys[i].descending ? c > 0 : c < 0;
        }
        return false;
    };
    // Rows read in their order already (a report whose statement orders them) stay where they
    // are, told so in one pass instead of a sort's many.
    bool inOrder = true;
    for (size_t r = 1; r < n && inOrder; ++r)
        inOrder = !before(r, r - 1);
    if (!inOrder) {
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), before);
        m_primary.reorder(order);
    }
    // The shown rows are placed in their new order, the hidden ones after them.
    m_sides.clear();
    if (!m_filter.empty())
        ensureSides();
    rearranged();
    return 1;
}

int DataStore::copyRows(int start, int end, Buffer buffer, DataStore &target, int beforeRow, Buffer targetBuffer)
{
    const RowBuffer &source = rows(buffer);
    if (start < 1 || end < start || start > int(source.size()))
        return fail(QStringLiteral("copyRows: rows %1 to %2 out of range").arg(start).arg(end));
    if (targetBuffer == Buffer::Delete)
        return fail(QStringLiteral("copyRows: rows are copied to the primary or filter buffer"));
    end = std::min(end, int(source.size()));
    const std::vector<ColumnDef> &columns = target.m_def.columns;
    RowBuffer copies(columns.size());
    for (int r = start; r <= end; ++r) {
        const ConstRow from = source[size_t(r - 1)];
        Value *to = copies.appendRow(RowStatus::NewModified);
        const Row copy = copies[copies.size() - 1];
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c >= from.width()) {
                to[c] = target.initialValue(columns[c]);
                continue;
            }
            std::optional<Value> v = from.value(c).convertTo(columns[c].type);
            if (!v)
                return fail(QStringLiteral("copyRows: row %1 column %2 does not convert to %3")
                                .arg(r)
                                .arg(c + 1)
                                .arg(typeName(columns[c].type)));
            to[c] = std::move(*v);
            copy.setModified(c, true);
        }
    }
    RowBuffer &dest = target.rows(targetBuffer);
    const size_t at = beforeRow < 1 || beforeRow > int(dest.size()) ? dest.size() : size_t(beforeRow - 1);
    const int first = int(at) + 1;
    const int last = int(at + copies.size());
    const bool primary = targetBuffer == Buffer::Primary;
    if (primary)
        target.notify([first, last](DataStoreObserver &o) { o.rowsAboutToBeInserted(first, last); });
    const size_t copied = copies.size();
    dest.insert(at, std::move(copies));
    target.placeRows(targetBuffer, at, copied);
    if (primary) {
        UnknownItems::rowsInserted(target, int(at), int(copied));
        FigureSources::rowsInserted(target, int(at), int(copied));
    }
    if (target.m_currentRow == 0 && target.rowCount() > 0)
        target.m_currentRow = 1;
    target.changed();
    if (primary)
        target.notify([first, last](DataStoreObserver &o) { o.rowsInserted(first, last); });
    return 1;
}

DataStore *DataStore::getChild(const ColumnRef &column, ChildRead read)
{
    const ItemRef ref = resolve(column);
    if (ref.column < 0) {
        fail(QStringLiteral("GetChild: %1 is not a column").arg(column.toString()));
        return nullptr;
    }
    const ColumnDef &c = m_def.columns[size_t(ref.column)];
    if (c.edit.kind != EditStyleKind::DropDownDataWindow || c.edit.ddName.isEmpty()) {
        fail(QStringLiteral("GetChild: %1 has no drop-down data window").arg(c.name));
        return nullptr;
    }
    const QString key = c.name.toLower();
    auto it = m_children.find(key);
    if (it != m_children.end()) {
        DataStore *child = it->second.get();
        if (read == ChildRead::Now && child->m_readPending)
            child->retrieveIfChanged();
        return child;
    }
    auto child = std::make_unique<DataStore>();
    if (!child->setDataObject(c.edit.ddName)) {
        fail(QStringLiteral("GetChild: %1: %2").arg(c.name, child->lastError()));
        return nullptr;
    }
    child->setTransaction(m_transaction);
    if (m_transaction && !child->definition().external && child->definition().arguments.empty()) {
        if (read == ChildRead::Now)
            child->retrieveIfChanged();
        else
            child->m_readPending = true;
    }
    return m_children.emplace(key, std::move(child)).first->second.get();
}

} // namespace rt
