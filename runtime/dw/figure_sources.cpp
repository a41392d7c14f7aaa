/*
 * Remembers, for each thread, which items a script read before it wrote a numeric column, so that
 * the value written can be marked not known while one of those items is. Reads gather in one
 * pending list; the next numeric column written takes that list as its sources, and the figure
 * after it starts from an empty one. markFollowers walks the figures and marks those with an
 * unknown source, round after round. Row inserts, removals and resets have to be reported here as
 * they happen, since both the figures and the pending reads name their items by row number.
 */
#include "dw/figure_sources.h"

#include "core/script_run.h"
#include "dw/data_store.h"
#include "dw/unknown_items.h"
#include "dw/write_trail.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rt {

namespace {

// An item read: a column, or a computed field by its index (`computed`).
struct Source
{
    WrittenItem item;
    bool computed = false;
};

struct Figure
{
    WrittenItem item;
    std::vector<Source> sources;
};

// More items than these read for one figure (a script summing its lines itself) make it a
// figure of too many sources to follow: it follows none.
constexpr size_t MaxSources = 64;

// Each thread's stores are its own, as their marks are.
struct Reads
{
    quint64 run = 0;
    std::vector<Source> sources;
    bool tooMany = false;
};

Reads &pending()
{
    thread_local Reads reads;
    return reads;
}

std::vector<Figure> &figures()
{
    thread_local std::vector<Figure> all;
    return all;
}

// A count and not a flag, so that Unread objects can nest: with two alive, the end of the inner
// one leaves 1 and reads stay ignored.
thread_local int unread = 0;

bool sameItem(const WrittenItem &a, const WrittenItem &b)
{
    return a.store == b.store && a.storeSerial == b.storeSerial && a.row == b.row && a.column == b.column;
}

void note(const DataStore &store, int row, int column, bool computed)
{
    if (unread > 0)
        return;
    const quint64 run = scriptRun();
    if (run == 0)
        return;
    Reads &reads = pending();
    // Reads left by another run are dropped here, so one figure never mixes the sources of two
    // runs.
    if (reads.run != run)
        reads = Reads{run, {}, false};
    if (reads.tooMany)
        return;
    const Source source{WriteTrail::itemOf(const_cast<DataStore &>(store), row, column), computed};
    // An item read again takes no second place in the list. The computed flag is compared too,
    // since column 2 and the computed field of index 2 carry the same number.
    const bool kept = std::any_of(reads.sources.begin(), reads.sources.end(), [&](const Source &s) {
        return s.computed == computed && sameItem(s.item, source.item);
    });
    if (kept)
        return;
    // The 65th different item empties the list, and later reads are ignored until wrote() takes
    // the list or another run starts reading.
    if (reads.sources.size() >= MaxSources) {
        reads.tooMany = true;
        reads.sources.clear();
        return;
    }
    reads.sources.push_back(source);
}

bool notKnown(const Source &source)
{
    DataStore *store = WriteTrail::storeOf(source.item);
    if (!store || source.item.row > store->rowCount())
        return false;
    if (!source.computed)
        return UnknownItems::contains(*store, source.item.row, source.item.column);
    const auto &computes = store->definition().computes;
    if (source.item.column < 0 || source.item.column >= int(computes.size()))
        return false;
    // The computed field is not known when it reads an item that is not.
    const quint64 before = UnknownItems::reads();
    // The value itself is dropped: what counts is whether the counter moved during the call. The
    // index is 0-based here, unlike a column number.
    store->getItemValue(source.item.row, computes[size_t(source.item.column)].name);
    return UnknownItems::reads() != before;
}

template <class Item>
void moveRows(std::vector<Item> &items, const DataStore &store, int row, int by)
{
    for (Item &i : items) {
        // Item rows are 1-based and `row` is 0-based: with 3 rows inserted at row 2, the item on
        // row 3 moves to 6 and the one on row 2 stays.
        if (i.item.store == &store && i.item.row - 1 >= row)
            i.item.row += by;
    }
}

} // namespace

void FigureSources::read(const DataStore &store, int row, int column)
{
    note(store, row, column, false);
}

void FigureSources::readComputed(const DataStore &store, int row, int compute)
{
    note(store, row, compute, true);
}

void FigureSources::wrote(DataStore &store, int row, int column)
{
    // A write to a column of another type leaves the pending reads as they are, so they still
    // count for the next figure.
    if (!FigureSources::isFigure(store, column))
        return;
    const WrittenItem item = WriteTrail::itemOf(store, row, column);
    std::vector<Figure> &all = figures();
    auto found = std::find_if(all.begin(), all.end(), [&](const Figure &f) { return sameItem(f.item, item); });
    Reads &reads = pending();
    const bool read = !WriteTrail::Pause::active() && scriptRun() != 0 && reads.run == scriptRun();
    std::vector<Source> sources;
    if (read) {
        sources = std::exchange(reads.sources, {});
        reads.tooMany = false;
        // Adding to a figure reads its old value first; that item is taken out so that the figure
        // does not follow itself.
        std::erase_if(sources, [&](const Source &s) { return !s.computed && sameItem(s.item, item); });
    }
    // Typed, or set from no item read: it follows nothing now.
    if (sources.empty()) {
        if (found != all.end())
            all.erase(found);
        return;
    }
    if (found == all.end())
        all.push_back({item, std::move(sources)});
    else
        found->sources = std::move(sources);
}

void FigureSources::markFollowers(const Mark &mark)
{
    // notKnown evaluates computed fields, and what that reads must not join the pending sources of
    // the running script.
    const Unread reading;
    for (bool more = true; more;) {
        more = false;
        std::vector<WrittenItem> following;
        for (const Figure &f : figures()) {
            DataStore *store = WriteTrail::storeOf(f.item);
            if (!store || f.item.row > store->rowCount() || UnknownItems::contains(*store, f.item.row, f.item.column))
                continue;
            if (std::any_of(f.sources.begin(), f.sources.end(), notKnown))
                following.push_back(f.item);
        }
        // Marked after the walk, so the list of figures is not being iterated while `mark` runs.
        // With an unknown quantity, the first round marks the amount and the second the total
        // figured from it. Figures already unknown are skipped and a round that makes none unknown
        // is the last, so the loop ends.
        for (const WrittenItem &w : following) {
            if (DataStore *store = WriteTrail::storeOf(w)) {
                mark(*store, w.row, w.column);
                more = more || UnknownItems::contains(*store, w.row, w.column);
            }
        }
    }
}

FigureSources::Unread::Unread()
{
    ++unread;
}

FigureSources::Unread::~Unread()
{
    --unread;
}

void FigureSources::rowsInserted(const DataStore &store, int row, int count)
{
    for (Figure &f : figures()) {
        moveRows(f.sources, store, row, count);
        if (f.item.store == &store && f.item.row - 1 >= row)
            f.item.row += count;
    }
    moveRows(pending().sources, store, row, count);
}

void FigureSources::rowRemoved(const DataStore &store, int row)
{
    const auto onRow = [&](const WrittenItem &i) { return i.store == &store && i.row - 1 == row; };
    std::vector<Figure> &all = figures();
    std::erase_if(all, [&](const Figure &f) { return onRow(f.item); });
    for (Figure &f : all) {
        // Erased before the rows below move up: with row 1 removed, the item on row 2 goes and the
        // one on row 3 becomes 2. Moved first, that one would be erased as well.
        std::erase_if(f.sources, [&](const Source &s) { return onRow(s.item); });
        moveRows(f.sources, store, row + 1, -1);
        if (f.item.store == &store && f.item.row - 1 > row)
            --f.item.row;
    }
    std::erase_if(all, [](const Figure &f) { return f.sources.empty(); });
    std::erase_if(pending().sources, [&](const Source &s) { return onRow(s.item); });
    moveRows(pending().sources, store, row + 1, -1);
}

void FigureSources::forget(const DataStore &store)
{
    std::vector<Figure> &all = figures();
    std::erase_if(all, [&](const Figure &f) { return f.item.store == &store; });
    // Figures of other stores stay, less their sources in this one.
    for (Figure &f : all)
        std::erase_if(f.sources, [&](const Source &s) { return s.item.store == &store; });
    std::erase_if(all, [](const Figure &f) { return f.sources.empty(); });
    std::erase_if(pending().sources, [&](const Source &s) { return s.item.store == &store; });
}

bool FigureSources::isFigure(const DataStore &store, int column)
{
    const auto &columns = store.definition().columns;
    // Columns count from 1 and the definition's list from 0; a number outside the list is no
    // figure.
    if (column < 1 || column > int(columns.size()))
        return false;
    const ValueType type = columns[size_t(column - 1)].type;
    return type == ValueType::Decimal || type == ValueType::Long;
}

} // namespace rt
