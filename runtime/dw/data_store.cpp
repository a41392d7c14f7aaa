/*
 * Holds the rows of one definition in three buffers (shown, hidden by the filter, deleted) and
 * carries out row, item and status changes on them. Callers pass 1-based rows and a ColumnRef,
 * which rowAt and resolve turn into 0-based positions or an empty result. An insert, delete or
 * setItem checks its input first, then edits the buffers, brings the per-store records and the
 * generation numbers up to date, and tells observers of the outcome last. Cached results compare
 * generation numbers to learn whether they still hold. fail() keeps the error text and supplies
 * the -1 that the integer calls return.
 */
#include "dw/data_store.h"

#include "core/stored_figures.h"
#include "dw/buffer_context.h"
#include "dw/definition_registry.h"
#include "dw/figure_sources.h"
#include "dw/like_filter_texts.h"
#include "dw/unchanged_writes.h"
#include "dw/unknown_items.h"
#include "dw/write_trail.h"

namespace rt {

// Members declared after m_context, m_generation among them, are initialized only after it, so the
// BufferContext constructor must not read them through the store it is given.
DataStore::DataStore() : m_context(std::make_unique<BufferContext>(*this, m_primary))
{
    WriteTrail::storeMade(*this);
    changed();
}

DataStore::~DataStore()
{
    // Observers are told while the buffers still stand, since members are destroyed only after
    // this body. The calls below then drop what is recorded elsewhere under this store.
    notify([this](DataStoreObserver &o) { o.storeDestroyed(this); });
    dropLikeFilterTexts(this);
    UnknownItems::forget(*this);
    FigureSources::forget(*this);
    WriteTrail::storeGone(*this);
}

void DataStore::addObserver(DataStoreObserver *observer)
{
    // A null is ignored, and so is a second registration, which would tell the observer of each
    // change twice.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void DataStore::removeObserver(DataStoreObserver *observer)
{
    std::erase(m_observers, observer);
}

DataStore::ResetNotice::ResetNotice(DataStore &store) : m_store(store)
{
    UnknownItems::forget(m_store);
    FigureSources::forget(m_store);
    // Only the step from 0 to 1 announces the reset and only the step back to 0 ends it, so a
    // reset inside another is silent. The records above are forgotten at every level.
    if (m_store.m_resetDepth++ == 0)
        m_store.notify([](DataStoreObserver &o) { o.aboutToReset(); });
}

DataStore::ResetNotice::~ResetNotice()
{
    if (--m_store.m_resetDepth == 0)
        m_store.notify([](DataStoreObserver &o) { o.resetDone(); });
}

bool DataStore::setDataObject(const QString &name)
{
    QString error;
    const Definition *def = DefinitionRegistry::find(name, &error);
    if (!def) {
        // Nothing but the error text has changed by now, so the store keeps its former definition
        // and rows.
        fail(error.isEmpty() ? QStringLiteral("no data window definition %1").arg(name) : error);
        return false;
    }
    setDataObject(*def);
    return true;
}

void DataStore::setDataObject(const Definition &def)
{
    // Declared first so that its destructor runs last: resetDone goes out when the new definition,
    // empty buffers and new generation are all in place.
    const ResetNotice notice(*this);
    m_def = def;
    m_primary.clear(m_def.columns.size());
    m_filter.clear(m_def.columns.size());
    m_deleted.clear(m_def.columns.size());
    m_sides.clear();
    m_currentRow = 0;
    m_arguments.clear();
    m_children.clear();
    m_filterExpression.reset();
    m_sortKeys.clear();
    // A filter that is refused is removed from the store's own copy of the definition, so that the
    // copy does not name one that is not in force. The sort is handled the same way.
    if (!m_def.filter.isEmpty() && setFilter(m_def.filter) != 1)
        m_def.filter.clear();
    if (!m_def.sort.isEmpty() && setSort(m_def.sort) != 1)
        m_def.sort.clear();
    changed();
}

void DataStore::setTransaction(Transaction *transaction)
{
    m_transaction = transaction;
    // The mark was taken from the former transaction and says nothing about the new one.
    m_readMark.reset();
    for (auto &child : m_children)
        child.second->setTransaction(transaction);
}

const ExpressionContext &DataStore::context() const
{
    return *m_context;
}

void DataStore::changed()
{
    // Both numbers move together because values, statuses or the set of rows may differ now.
    // Dropping m_readMark records that the rows are no longer simply those that were read.
    m_generation = BufferContext::freshGeneration();
    m_changeGeneration = m_generation;
    m_readMark.reset();
}

void DataStore::ensureSides()
{
    // The hidden rows after the shown ones, as a filter used to leave them.
    if (!m_sides.fits(m_primary.size(), m_filter.size()))
        m_sides.assign(m_primary.size(), m_filter.size());
}

void DataStore::placeRows(Buffer buffer, size_t at, size_t count)
{
    // With no hidden row the order of the primary buffer is the whole order, so no sides are kept.
    if (m_filter.empty()) {
        m_sides.clear();
        return;
    }
    const bool shown = buffer != Buffer::Filter;
    // Checked against the buffers without the rows come in.
    if (!m_sides.fits(m_primary.size() - (shown ? count : 0), m_filter.size() - (shown ? 0 : count))) {
        ensureSides();
        return;
    }
    m_sides.insert(shown, at, count);
}

void DataStore::rearranged()
{
    // m_changeGeneration and m_readMark stay, so the cached modified count and the knowledge of
    // what was read survive a filter or sort.
    m_generation = BufferContext::freshGeneration();
}

int DataStore::fail(const QString &message) const
{
    m_lastError = message;
    return -1;
}

RowBuffer &DataStore::rows(Buffer b)
{
    switch (b) {
    case Buffer::Filter: return m_filter;
    case Buffer::Delete: return m_deleted;
    case Buffer::Primary: break;
    }
    return m_primary;
}

const RowBuffer &DataStore::rows(Buffer b) const
{
    return const_cast<DataStore *>(this)->rows(b);
}

// Both indexes stay -1 when nothing matches. A number, or a name such as "#3" (column index 2),
// reaches columns only; any other name is tried as a column first and as a computed field after
// that.
DataStore::ItemRef DataStore::resolve(const ColumnRef &column) const
{
    ItemRef ref;
    if (!column.byName()) {
        if (column.number() >= 1 && column.number() <= columnCount())
            ref.column = column.number() - 1;
        return ref;
    }
    const QString &name = column.name();
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= columnCount())
            ref.column = n - 1;
        return ref;
    }
    ref.column = m_def.columnIndex(name);
    if (ref.column < 0)
        ref.compute = m_def.computeIndex(name);
    return ref;
}

std::optional<ConstRow> DataStore::rowAt(int row, Buffer buffer) const
{
    const RowBuffer &r = rows(buffer);
    if (row < 1 || row > int(r.size()))
        return std::nullopt;
    return r[size_t(row - 1)];
}

// Text that does not parse is cached too, as a null pointer with its message beside it, so it is
// parsed once and reports the same error on later calls.
std::shared_ptr<const Expression> DataStore::expression(const QString &text, QString *error) const
{
    auto it = m_expressions.constFind(text);
    if (it == m_expressions.constEnd()) {
        // Both maps are emptied together, since a cached null needs its message. Expressions in
        // use outlive this because their holders share ownership.
        if (m_expressions.size() >= MaxCachedExpressions) { // finds built from typed text vary
            m_expressions.clear();
            m_expressionErrors.clear();
        }
        QString message;
        std::optional<Expression> parsed = Expression::parse(text, &message);
        std::shared_ptr<const Expression> e;
        if (parsed)
            e = std::make_shared<const Expression>(std::move(*parsed));
        else
            m_expressionErrors.insert(text, message);
        it = m_expressions.insert(text, e);
    }
    if (!*it && error)
        *error = m_expressionErrors.value(text);
    return *it;
}

// Here `row` is 0-based and `compute` indexes m_def.computes. A successful enter must be matched
// by leave; a refused one returns an empty value and needs none.
Value DataStore::computeValue(const BufferContext &ctx, int row, int compute) const
{
    const ComputeDef &c = m_def.computes[size_t(compute)];
    const auto e = expression(c.expression);
    if (!e || !ctx.enter(row, compute))
        return Value();
    // The counter is compared across the evaluation, so an unknown item read by a nested computed
    // field blanks the outer field as well.
    const quint64 unknownBefore = UnknownItems::reads();
    Value v = e->evaluate(ctx, row);
    ctx.leave();
    // A figure computed from one not known is not known: blank, never the old figure's result.
    if (UnknownItems::reads() != unknownBefore)
        return Value::null(v.type());
    return v;
}

Value DataStore::initialValue(const ColumnDef &column) const
{
    const QString text = column.initial.trimmed();
    if (text.isEmpty())
        return Value::null(column.type);
    if (text.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0 && column.type == ValueType::Date)
        return Value(QDate::currentDate());
    // "now" is recognised for DateTime and Time only; on a Date column it goes to the plain
    // conversion below, as other text does.
    if ((text.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0
         || text.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0)
        && (column.type == ValueType::DateTime || column.type == ValueType::Time)) {
        const QDateTime now = QDateTime::currentDateTime();
        // The time is cut to whole seconds, not rounded: 14:05:09.730 becomes 14:05:09.
        const QDateTime seconds(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        return column.type == ValueType::Time ? Value(seconds.time()) : Value(seconds);
    }
    // Text that does not convert gives a null of the column's type, so an unusable initial value
    // does not stop the insert.
    return Value(column.initial).convertTo(column.type).value_or(Value::null(column.type));
}

// ---- rows ----

int DataStore::insertRow(int beforeRow)
{
    if (beforeRow < 0 || beforeRow > rowCount())
        return fail(QStringLiteral("InsertRow: row %1 out of range").arg(beforeRow));
    // Insertion before row 3 gives index 2 and new row 3; with 5 rows, 0 gives index 5 and new row
    // 6.
    const size_t at = beforeRow == 0 ? m_primary.size() : size_t(beforeRow - 1);
    const int newRow = int(at) + 1;
    notify([newRow](DataStoreObserver &o) { o.rowsAboutToBeInserted(newRow, newRow); });
    RowBuffer r(m_def.columns.size());
    // When the row is appended directly, `r` stays empty and the insert below has no row to add.
    // `at` was worked out before the append and so still names the new row.
    RowBuffer &into = at == m_primary.size() ? m_primary : r; // the common case appends in place
    Value *values = into.appendRow(RowStatus::New);
    for (size_t c = 0; c < m_def.columns.size(); ++c)
        values[c] = initialValue(m_def.columns[c]);
    m_primary.insert(at, std::move(r));
    placeRows(Buffer::Primary, at, 1);
    UnknownItems::rowsInserted(*this, int(at), 1);
    FigureSources::rowsInserted(*this, int(at), 1);
    // Only a store without a current row gets one here; otherwise the current row number stays as
    // it was.
    if (m_currentRow == 0)
        m_currentRow = 1;
    changed();
    notify([newRow](DataStoreObserver &o) { o.rowsInserted(newRow, newRow); });
    return newRow;
}

int DataStore::deleteRow(int row)
{
    // If there is no current row either, the number stays 0 and the range check refuses it.
    if (row == 0)
        row = m_currentRow;
    if (row < 1 || row > rowCount())
        return fail(QStringLiteral("DeleteRow: row %1 out of range").arg(row));
    notify([row](DataStoreObserver &o) { o.rowsAboutToBeRemoved(row, row); });
    // A stored row is kept so that update can delete it in the database. Any other row is simply
    // dropped by the erase below.
    if (m_primary[size_t(row - 1)].isStored())
        m_deleted.takeRow(m_primary, size_t(row - 1));
    m_primary.erase(size_t(row - 1));
    UnknownItems::rowRemoved(*this, row - 1);
    FigureSources::rowRemoved(*this, row - 1);
    if (m_filter.empty())
        m_sides.clear();
    else if (m_sides.fits(m_primary.size() + 1, m_filter.size()))
        m_sides.erase(true, size_t(row - 1));
    // With row 5 of 5 current, deleting a row leaves row 4 current; deleting the only row leaves
    // 0, no current row.
    m_currentRow = std::min(m_currentRow, rowCount());
    changed();
    notify([row](DataStoreObserver &o) { o.rowsRemoved(row, row); });
    return 1;
}

int DataStore::deletedCount() const
{
    int n = 0;
    for (size_t r = 0; r < m_deleted.size(); ++r)
        n += m_deleted[r].isStored();
    return n;
}

int DataStore::modifiedCount() const
{
    // A drop-down asks at each key whether its list was changed by the script; a filter or a
    // sort changes no row's status.
    if (m_modifiedCounted && m_modifiedCounted->first == m_changeGeneration)
        return m_modifiedCounted->second;
    // Both buffers are counted, so a row that moves between shown and hidden leaves the sum as it
    // was.
    const int n = int(m_primary.countModified() + m_filter.countModified());
    m_modifiedCounted.emplace(m_changeGeneration, n);
    return n;
}

int DataStore::setRow(int row)
{
    if (row < 1 || row > rowCount())
        return fail(QStringLiteral("SetRow: row %1 out of range").arg(row));
    m_currentRow = row;
    return 1;
}

// Unlike setDataObject this keeps the definition, arguments, filter and sort. The delete buffer is
// emptied too, so deletions not yet sent are forgotten.
int DataStore::reset()
{
    const ResetNotice notice(*this);
    m_primary.clear();
    m_filter.clear();
    m_deleted.clear();
    m_sides.clear();
    m_currentRow = 0;
    changed();
    return 1;
}

// Rows that were inserted or changed now match the database; a New row, never sent, stays
// New so that deleting it later sends nothing.
int DataStore::resetUpdate()
{
    for (auto *buffer : {&m_primary, &m_filter}) {
        for (size_t i = 0; i < buffer->size(); ++i) {
            const Row r = (*buffer)[i];
            if (r.status() == RowStatus::New) {
                r.clearModified();
                continue;
            }
            r.markStored();
        }
    }
    m_deleted.clear();
    // Statuses changed but no value did, so only this number moves: the modified count is taken
    // again, while m_generation and m_readMark stand.
    m_changeGeneration = BufferContext::freshGeneration();
    return 1;
}

// ---- items ----

Value DataStore::getItemValue(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    const std::optional<ConstRow> r = rowAt(row, buffer);
    const ItemRef ref = resolve(column);
    if (!r || !ref.valid()) {
        fail(QStringLiteral("GetItem: %1 row %2 is not an item").arg(column.toString()).arg(row));
        return Value();
    }
    if (ref.column >= 0) {
        // Only a current value read from the primary buffer is reported, with its column 1-based.
        // A computed field is reported below by its 0-based index.
        if (buffer == Buffer::Primary && !original)
            FigureSources::read(*this, row, ref.column + 1);
        return original ? r->original(size_t(ref.column)) : r->value(size_t(ref.column));
    }
    if (buffer == Buffer::Primary) {
        FigureSources::readComputed(*this, row, ref.compute);
        return computeValue(*m_context, row - 1, ref.compute);
    }
    // The shared context is bound to the primary buffer, so a computed field of another buffer
    // gets a context of its own for this one call. `original` has no effect on computed fields.
    const BufferContext ctx(*this, rows(buffer), BufferContext::freshGeneration());
    return computeValue(ctx, row - 1, ref.compute);
}

Value DataStore::typedItem(int row, const ColumnRef &column, Buffer buffer, bool original, ValueType type) const
{
    const Value v = getItemValue(row, column, buffer, original);
    if (v.type() == type)
        return v;
    // A value that cannot be converted reads as a null of the requested type, and no error text is
    // set.
    return v.convertTo(type).value_or(Value::null(type));
}

Value DataStore::getItemString(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    return typedItem(row, column, buffer, original, ValueType::String);
}

Value DataStore::getItemDecimal(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    return typedItem(row, column, buffer, original, ValueType::Decimal);
}

Value DataStore::getItemNumber(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    // Numbers are read as Decimal, exactly as getItemDecimal does.
    return typedItem(row, column, buffer, original, ValueType::Decimal);
}

Value DataStore::getItemLong(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    return typedItem(row, column, buffer, original, ValueType::Long);
}

Value DataStore::getItemDate(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    return typedItem(row, column, buffer, original, ValueType::Date);
}

Value DataStore::getItemDateTime(int row, const ColumnRef &column, Buffer buffer, bool original) const
{
    return typedItem(row, column, buffer, original, ValueType::DateTime);
}

int DataStore::setItem(int row, const ColumnRef &column, const Value &value)
{
    if (row < 1 || row > rowCount())
        return fail(QStringLiteral("SetItem: row %1 out of range").arg(row));
    const ItemRef ref = resolve(column);
    // A computed field resolves with column -1 and is refused here, since it has no stored value
    // to set.
    if (ref.column < 0)
        return fail(QStringLiteral("SetItem: %1 is not a column").arg(column.toString()));
    const ColumnDef &c = m_def.columns[size_t(ref.column)];
    std::optional<Value> converted = value.convertTo(c.type);
    if (!converted)
        return fail(
            QStringLiteral("SetItem: '%1' is not a valid %2 for %3").arg(value.toString(), typeName(c.type), c.name));
    // A column holds a decimal as it is stored: a line amount set from an unrounded product is
    // rounded here, once, and every total summed from the column adds what the rows will hold.
    if (c.type == ValueType::Decimal && !converted->isNull() && converted->toDecimal().scale() > stored::Scale)
        converted = Value(converted->toDecimal().round(stored::Scale));
    const Row r = m_primary[size_t(row - 1)];
    const int columnNumber = ref.column + 1;
    // While UnchangedWrites is active, writing an identical value leaves status, modified flag and
    // generation alone and does not call observers, yet the write is still recorded. At other
    // times the same value marks the column modified.
    if (UnchangedWrites::active() && r.value(size_t(ref.column)).identical(*converted)) {
        WriteTrail::wrote(*this, row, columnNumber);
        FigureSources::wrote(*this, row, columnNumber);
        return 1;
    }
    // This must come before the assignment, or the value kept as original would already be the new
    // one.
    if (r.isStored())
        r.keepOriginals();
    r.value(size_t(ref.column)) = *converted;
    r.setModified(size_t(ref.column), true);
    // DataModified and NewModified rows keep their status, so a row that was inserted never turns
    // into one that counts as changed.
    if (r.status() == RowStatus::NotModified)
        r.setStatus(RowStatus::DataModified);
    else if (r.status() == RowStatus::New)
        r.setStatus(RowStatus::NewModified);
    // Comes before the notification, so an observer that reads items back already works under the
    // new generation.
    changed();
    WriteTrail::wrote(*this, row, columnNumber);
    FigureSources::wrote(*this, row, columnNumber);
    notify([row, columnNumber](DataStoreObserver &o) { o.itemChanged(row, columnNumber); });
    return 1;
}

std::optional<RowStatus> DataStore::getItemStatus(int row, const ColumnRef &column, Buffer buffer) const
{
    const std::optional<ConstRow> r = rowAt(row, buffer);
    if (!r)
        return std::nullopt;
    // Only the number 0 means the row. The name "#0" goes through resolve, matches no column and
    // gives nullopt.
    if (!column.byName() && column.number() == 0)
        return r->status();
    const ItemRef ref = resolve(column);
    if (ref.column < 0)
        return std::nullopt;
    return r->isModified(size_t(ref.column)) ? RowStatus::DataModified : RowStatus::NotModified;
}

int DataStore::setItemStatus(int row, const ColumnRef &column, Buffer buffer, RowStatus status)
{
    if (row < 1 || row > int(rows(buffer).size()))
        return fail(QStringLiteral("SetItemStatus: row %1 out of range").arg(row));
    const Row r = rows(buffer)[size_t(row - 1)];
    const bool wholeRow = !column.byName() && column.number() == 0;
    if (wholeRow) {
        switch (status) {
        case RowStatus::NotModified:
            // An inserted row goes back to New, not to NotModified, which would claim that the
            // database holds it. A row that is already New stays so.
            if (r.status() == RowStatus::NewModified)
                r.setStatus(RowStatus::New);
            else if (r.status() == RowStatus::DataModified)
                r.setStatus(RowStatus::NotModified);
            r.clearModified();
            break;
        // Only the row's status moves here; the column flags stay as they are.
        case RowStatus::DataModified:
            if (r.status() == RowStatus::NotModified)
                r.setStatus(RowStatus::DataModified);
            else if (r.status() == RowStatus::New)
                r.setStatus(RowStatus::NewModified);
            break;
        case RowStatus::New:
            r.setStatus(RowStatus::New);
            r.clearModified();
            break;
        case RowStatus::NewModified: r.setStatus(RowStatus::NewModified); break;
        }
        changed();
        return 1;
    }
    const ItemRef ref = resolve(column);
    if (ref.column < 0)
        return fail(QStringLiteral("SetItemStatus: %1 is not a column").arg(column.toString()));
    if (status == RowStatus::DataModified) {
        // The value itself stays, but originals are kept as in setItem before the column is
        // flagged.
        if (r.isStored())
            r.keepOriginals();
        r.setModified(size_t(ref.column), true);
        if (r.status() == RowStatus::NotModified)
            r.setStatus(RowStatus::DataModified);
        else if (r.status() == RowStatus::New)
            r.setStatus(RowStatus::NewModified);
    } else if (status == RowStatus::NotModified) {
        r.setModified(size_t(ref.column), false);
        // The row follows only when its last flag goes: with columns 2 and 3 modified, clearing 2
        // leaves it DataModified and clearing 3 then makes it NotModified. A NewModified row keeps
        // its status.
        if (r.status() == RowStatus::DataModified && !r.anyModified())
            r.setStatus(RowStatus::NotModified);
    } else {
        return fail(QStringLiteral("SetItemStatus: a column is NotModified or DataModified"));
    }
    // A status counts as a change of the rows, so the cached modified count and m_readMark lapse,
    // but observers are not called.
    changed();
    return 1;
}

} // namespace rt
