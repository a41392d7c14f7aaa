/*
 * Keeps a list, per thread, of the items marked as unknown, and tells the watchers when a mark is
 * made or cleared. mark, contains and the watchers count rows and columns from 1, while the list,
 * rowsInserted and rowRemoved count from 0. A store must report its row changes here, or marks
 * would end up on other rows.
 */
#include "dw/unknown_items.h"

#include "dw/data_store.h"

#include <QObject>
#include <algorithm>
#include <map>
#include <vector>

namespace rt {

namespace {

struct Marked
{
    // Not owned, and compared by address only, so a store's marks must be dropped by forget before
    // another store can take its address.
    const DataStore *store;
    int row; // 0-based
    int column;
    UnknownItems::Drawn drawn;
};

// Each thread's stores are its own: marks, reads and watchers are kept per thread.
std::vector<Marked> &marks()
{
    thread_local std::vector<Marked> all;
    return all;
}

std::map<QObject *, UnknownItems::Watcher> &watchers()
{
    thread_local std::map<QObject *, UnknownItems::Watcher> all;
    return all;
}

void tell(const DataStore &store, int row, int column, UnknownItems::Drawn drawn)
{
    // A watcher may go while others are told.
    const auto told = watchers();
    for (const auto &[owner, watcher] : told) {
        // Looked up in the live map, since the copy still holds watchers whose owner has gone
        // meanwhile.
        if (watchers().contains(owner))
            watcher(store, row, column, drawn);
    }
}

} // namespace

int UnknownItems::mark(DataStore &store, int row, int column, Drawn drawn)
{
    if (row < 1 || row > store.rowCount() || column < 1 || column > store.columnCount())
        return -1;
    if (contains(store, row, column))
        return 0;
    marks().push_back({&store, row - 1, column - 1, drawn});
    ++s_epoch;
    tell(store, row, column, drawn);
    return 1;
}

void UnknownItems::clear(DataStore &store)
{
    // The marks are gone before anyone is told, so a watcher that calls contains finds the item
    // unmarked, and one that marks anew does not disturb this loop.
    std::vector<Marked> gone;
    std::erase_if(marks(), [&](const Marked &m) {
        if (m.store != &store)
            return false;
        gone.push_back(m);
        return true;
    });
    if (gone.empty())
        return;
    ++s_epoch;
    for (const Marked &m : gone)
        tell(store, m.row + 1, m.column + 1, m.drawn);
}

bool UnknownItems::contains(const DataStore &store, int row, int column)
{
    const std::vector<Marked> &all = marks();
    return !all.empty() && std::any_of(all.begin(), all.end(), [&](const Marked &m) {
        return m.store == &store && m.row == row - 1 && m.column == column - 1;
    });
}

void UnknownItems::watch(QObject *owner, Watcher watcher)
{
    // An owner has one watcher: a second call replaces the first.
    watchers()[owner] = std::move(watcher);
    QObject::connect(owner, &QObject::destroyed, [owner] { watchers().erase(owner); });
}

void UnknownItems::rowsInserted(const DataStore &store, int row, int count)
{
    // Two rows put in at row 3 move a mark on row 3 to row 5, while one on row 2 stays.
    for (Marked &m : marks()) {
        if (m.store == &store && m.row >= row)
            m.row += count;
    }
}

void UnknownItems::rowRemoved(const DataStore &store, int row)
{
    // Must come before the shift, which would bring the next row's mark onto this row and have it
    // erased too.
    std::erase_if(marks(), [&](const Marked &m) { return m.store == &store && m.row == row; });
    for (Marked &m : marks()) {
        if (m.store == &store && m.row > row)
            --m.row;
    }
}

// Unlike clear, this tells no watcher.
void UnknownItems::forget(const DataStore &store)
{
    if (std::erase_if(marks(), [&](const Marked &m) { return m.store == &store; }) > 0)
        ++s_epoch;
}

} // namespace rt
