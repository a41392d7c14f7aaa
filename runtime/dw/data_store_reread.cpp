// A list brought up to date by reading again only the rows this connection's own writes changed:
// after a posting that changed a few items' stock, the item list of a big shop is not read whole.
#include "db/sql_text.h"
#include "db/sql_words.h"
#include "db/transaction.h"
#include "db/written_rows.h"
#include "dw/buffer_context.h"
#include "dw/data_store.h"
#include "dw/figure_sources.h"
#include "dw/like_filter_texts.h"
#include "dw/retrieved_lists.h"
#include "dw/unknown_items.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace rt {

namespace {

// More rows than this written since the list was read, and it is read whole.
constexpr size_t MostRowsReadAgain = 256;

// One write's rows as the list's columns hold them: the columns, and the values they hold.
struct WrittenInList
{
    std::vector<size_t> columns;
    std::vector<Value> values; // a null one: the column is null

    bool holds(const ConstRow &row) const
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            const Value &v = row.value(columns[i]);
            if (values[i].isNull() ? !v.isNull() : !values[i].equals(v))
                return false;
        }
        return true;
    }
    bool sameAs(const WrittenInList &o) const
    {
        if (columns != o.columns)
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (!values[i].identical(o.values[i]))
                return false;
        }
        return true;
    }
};

// Whether a statement's rows stand each for one row of its tables, each in its place whatever
// the others hold: no grouping, no distinct rows, no limit, no subquery.
bool rowsStandAlone(const QString &statement)
{
    const QStringList top = sql::topLevelWords(statement);
    if (top.value(0) != QLatin1String("SELECT"))
        return false;
    for (const char *word : {"GROUP", "HAVING", "DISTINCT", "UNION", "INTERSECT", "EXCEPT", "LIMIT", "OFFSET", "FETCH",
                             "WINDOW", "OVER"}) {
        if (top.contains(QLatin1String(word)))
            return false;
    }
    const std::optional<QStringList> all = sql::unquotedWords(statement);
    return all && all->count(QStringLiteral("SELECT")) == 1;
}

// The words the statement orders its rows by (those after its last ORDER BY).
QStringList orderWords(const QString &statement)
{
    const std::optional<QStringList> words = sql::unquotedWords(statement);
    if (!words)
        return {};
    for (qsizetype i = words->size() - 2; i >= 0; --i) {
        if (words->at(i) == QLatin1String("ORDER") && words->at(i + 1) == QLatin1String("BY"))
            return words->mid(i + 2);
    }
    return {};
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Which row of `rows` holds each write's row: none, or the one row; nullopt when one holds
// more (the list's rows are not told apart by what the write names).
std::optional<std::vector<std::optional<size_t>>> rowsHolding(const RowBuffer &rows,
                                                              const std::vector<WrittenInList> &writes)
{
    std::vector<std::optional<size_t>> held(writes.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const ConstRow row = rows[r];
        for (size_t w = 0; w < writes.size(); ++w) {
            if (!writes[w].holds(row))
                continue;
            if (held[w])
                return std::nullopt;
            held[w] = r;
        }
    }
    return held;
}

// The rows of `rows` the writes changed, as `again` reads them now (`fresh[w]` the row read
// again of write w, none when it has left the list); false, with nothing changed, when a
// write's row was not in `rows` before or stood in more than one.
bool takeRowsReadAgain(RowBuffer &rows, const std::vector<WrittenInList> &writes,
                       const std::vector<std::optional<size_t>> &fresh, const RowBuffer &again)
{
    const std::optional<std::vector<std::optional<size_t>>> held = rowsHolding(rows, writes);
    if (!held)
        return false;
    std::set<size_t> gone;
    for (size_t w = 0; w < writes.size(); ++w) {
        if (fresh[w] && !(*held)[w])
            return false;
        if (!fresh[w] && (*held)[w])
            gone.insert(*(*held)[w]);
    }
    for (size_t w = 0; w < writes.size(); ++w) {
        if (!fresh[w])
            continue;
        for (size_t c = 0; c < rows.width(); ++c)
            rows[*(*held)[w]].value(c) = again[*fresh[w]].value(c);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        rows.erase(*it);
    return true;
}

// The condition that picks the writes' rows out of the list's statement, by the fields its result
// gives them, with its values; nullopt when a field is not named plainly and once.
std::optional<std::pair<QString, QVariantList>> pickingWritten(const std::vector<WrittenInList> &writes,
                                                               const QStringList &fields)
{
    QString where;
    QVariantList binds;
    for (const WrittenInList &w : writes) {
        QStringList terms;
        for (size_t i = 0; i < w.columns.size(); ++i) {
            const QString &field = fields.at(qsizetype(w.columns[i]));
            if (!isPlainName(field) || fields.count(field) != 1)
                return std::nullopt;
            if (w.values[i].isNull()) {
                terms << field + QStringLiteral(" IS NULL");
            } else {
                terms << field + QStringLiteral(" = ?");
                binds << w.values[i].toVariant();
            }
        }
        where += (where.isEmpty() ? QString() : QStringLiteral(" OR ")) + u'(' + terms.join(QStringLiteral(" AND "))
                 + u')';
    }
    return std::pair{where, binds};
}

bool isTrue(const Value &v)
{
    return !v.isNull() && v.toBool();
}

} // namespace

std::optional<RowBuffer> DataStore::readRowsWhere(const QString &where, const QVariantList &binds) const
{
    // By the fields the statement's result gives them, as the whole list was read.
    const QString statement =
        QStringLiteral("SELECT * FROM (%1) written_rows WHERE %2").arg(m_def.sql.trimmed(), where);
    std::optional<QSqlQuery> query = m_transaction->query(statement, SqlBinds(binds));
    RowBuffer fresh(m_def.columns.size());
    QStringList fields;
    QString error;
    if (!query || !readRows(*query, &fresh, &fields, &error) || fields != m_fields)
        return std::nullopt;
    return fresh;
}

bool DataStore::rereadWrittenRows(const QString &mark, const QString &layout)
{
    // Only a list as read: no row changed or deleted, none sorted out of the order read; a
    // filter only one that tests each row by itself.
    if (!m_transaction || m_events || !m_readMark || m_def.external || !m_def.arguments.empty()
        || m_fields.size() != qsizetype(m_def.columns.size()) || !m_deleted.empty() || !m_sortKeys.empty()
        || modifiedCount() > 0 || !rowsStandAlone(m_def.sql))
        return false;
    if (m_filterExpression) {
        QStringList columns;
        for (const ColumnDef &c : m_def.columns)
            columns << c.name;
        if (!LikeFilterTexts::testOf(m_filterExpression->text(), columns))
            return false;
    }
    const std::optional<std::vector<sql::WrittenRows>> written =
        m_transaction->rowsWrittenSince(m_readChanges, *m_readMark, mark, m_def.sql);
    if (!written || written->size() > MostRowsReadAgain)
        return false;

    // Each write's rows by the list's columns; the same rows written twice are read once.
    std::vector<WrittenInList> writes;
    for (const sql::WrittenRows &w : *written) {
        WrittenInList in;
        for (qsizetype i = 0; i < w.columns.size(); ++i) {
            const QString dbName = w.table + QLatin1Char('.') + w.columns.at(i);
            size_t c = 0;
            while (c < m_def.columns.size() && m_def.columns[c].dbName.compare(dbName, Qt::CaseInsensitive) != 0)
                ++c;
            if (c == m_def.columns.size())
                return false;
            const std::optional<Value> v = Value::fromVariant(w.values.at(i), m_def.columns[c].type);
            if (!v)
                return false;
            in.columns.push_back(c);
            in.values.push_back(*v);
        }
        if (std::none_of(writes.begin(), writes.end(), [&](const WrittenInList &o) { return o.sameAs(in); }))
            writes.push_back(std::move(in));
    }
    if (writes.empty())
        return true;
    const std::optional<std::pair<QString, QVariantList>> picking = pickingWritten(writes, m_fields);
    const std::optional<RowBuffer> again = picking ? readRowsWhere(picking->first, picking->second) : std::nullopt;
    if (!again)
        return false;

    // Each write's row before (shown or filtered out) and read again: one at most of each, and
    // none that comes into the list, whose place only the whole list tells.
    const std::optional<std::vector<std::optional<size_t>>> shown = rowsHolding(m_primary, writes);
    const std::optional<std::vector<std::optional<size_t>>> hidden = rowsHolding(m_filter, writes);
    const std::optional<std::vector<std::optional<size_t>>> fresh = rowsHolding(*again, writes);
    if (!shown || !hidden || !fresh)
        return false;
    std::vector<bool> freshTaken(again->size(), false);
    struct Place
    {
        bool hidden;
        size_t row;
        bool operator<(const Place &o) const { return hidden != o.hidden ? o.hidden : row < o.row; }
    };
    std::map<Place, size_t> replaced; // a row held, by its row read again
    std::set<Place> removed;
    for (size_t w = 0; w < writes.size(); ++w) {
        const std::optional<size_t> s = (*shown)[w], h = (*hidden)[w], f = (*fresh)[w];
        if ((s && h) || (f && !s && !h))
            return false;
        if (!s && !h)
            continue;
        const Place held{bool(h), s ? *s : *h};
        if (f) {
            const auto [it, added] = replaced.emplace(held, *f);
            if (!added && it->second != *f)
                return false;
            freshTaken[*f] = true;
        } else {
            removed.insert(held);
        }
    }
    if (std::find(freshTaken.begin(), freshTaken.end(), false) != freshTaken.end())
        return false;
    for (const Place &p : removed) {
        if (replaced.count(p))
            return false;
    }

    // A change to what the rows are ordered by may move the row.
    const QStringList order = orderWords(m_def.sql);
    std::vector<std::pair<Place, std::vector<size_t>>> changes; // each row's columns changed
    for (const auto &[held, f] : replaced) {
        const ConstRow before = (held.hidden ? m_filter : m_primary)[held.row];
        std::vector<size_t> columns;
        for (size_t c = 0; c < m_def.columns.size(); ++c) {
            if (before.value(c).identical((*again)[f].value(c)))
                continue;
            const ColumnDef &def = m_def.columns[c];
            if (def.key || order.contains(def.name.toUpper())
                || order.contains(def.dbName.section(QLatin1Char('.'), -1).toUpper()))
                return false;
            columns.push_back(c);
        }
        if (!columns.empty())
            changes.emplace_back(held, std::move(columns));
    }

    // The rows changed in place; a row the filter now judges otherwise has the list filtered
    // again once it is done.
    const quint64 generationBefore = m_generation;
    m_generation = BufferContext::freshGeneration();
    m_changeGeneration = m_generation;
    // Read in part only while no row was changed (above), and rows read again keep their
    // statuses: none is changed after, and a big list is not counted again after every sale.
    m_modifiedCounted.emplace(m_changeGeneration, 0);
    bool refilter = false;
    for (const auto &[held, columns] : changes) {
        RowBuffer &rows = held.hidden ? m_filter : m_primary;
        for (const size_t c : columns) {
            rows[held.row].value(c) = (*again)[replaced.at(held)].value(c);
            const int row = int(held.row) + 1, column = int(c) + 1;
            if (!held.hidden)
                notify([row, column](DataStoreObserver &o) { o.itemChanged(row, column); });
        }
        if (m_filterExpression) {
            const BufferContext ctx(*this, rows, BufferContext::freshGeneration());
            refilter = refilter || isTrue(m_filterExpression->evaluate(ctx, int(held.row))) == held.hidden;
        }
    }
    const size_t shownBefore = m_primary.size();
    std::vector<quint32> gone;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const Place p = *it;
        gone.insert(gone.begin(), quint32(p.hidden ? shownBefore + p.row : p.row));
        if (p.hidden) {
            m_filter.erase(p.row);
            if (m_sides.fits(m_primary.size(), m_filter.size() + 1))
                m_sides.erase(false, p.row);
            continue;
        }
        const int row = int(p.row) + 1;
        notify([row](DataStoreObserver &o) { o.rowsAboutToBeRemoved(row, row); });
        m_primary.erase(p.row);
        UnknownItems::rowRemoved(*this, int(p.row));
        FigureSources::rowRemoved(*this, int(p.row));
        if (m_sides.fits(m_primary.size() + 1, m_filter.size()))
            m_sides.erase(true, p.row);
        if (m_currentRow > row)
            --m_currentRow;
        m_currentRow = std::min(m_currentRow, rowCount());
        notify([row](DataStoreObserver &o) { o.rowsRemoved(row, row); });
    }
    if (m_filter.empty())
        m_sides.clear();
    // The texts a filter tests follow: the changed rows' are worked out again.
    std::vector<quint32> stale;
    for (const auto &[held, columns] : changes) {
        const auto below = std::count_if(removed.begin(), removed.end(),
                                         [&](const Place &p) { return p.hidden == held.hidden && p.row < held.row; });
        stale.push_back(quint32((held.hidden ? m_primary.size() : 0) + held.row - size_t(below)));
    }
    likeFilterTextsOf(this).followEdit(stale, gone, generationBefore, m_generation);
    if (refilter)
        filter();

    // The list kept for other sheets follows, when it was kept as this one was read.
    const auto readAgain = std::make_shared<const RowBuffer>(again->copy());
    RetrievedLists::update(m_transaction->connectionSerial(), layout, *m_readMark, mark,
                           [writes, fresh = *fresh, readAgain](RowBuffer &kept) {
                               return takeRowsReadAgain(kept, writes, fresh, *readAgain);
                           });
    return true;
}

} // namespace rt
