/*
 * Keeps, for each data window and column, the items written when the last change of that column
 * was taken in, and uses them to mark figures as unknown while a value is refused. taken starts a
 * column's record and followLastChange adds what later work writes. markUnknown marks the refused
 * item and the figures that follow it, and clearUnknown takes the marks away again. The records
 * live in one static map keyed by the control's address, and an entry goes when its control is
 * destroyed.
 */
#include "ui/following_figures.h"

#include "dw/figure_sources.h"
#include "dw/unknown_items.h"
#include "ui/data_window.h"

#include <QPointer>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace rt {

namespace {

// What the last change taken in of each column wrote, and the row it was taken in on.
struct Followers
{
    int row = 0;
    std::vector<WrittenItem> items;
};

struct State
{
    std::map<int, Followers> followers;
    int lastTaken = 0;               // the column of the change last taken in
    std::vector<WrittenItem> marked; // the stores marked for the refusal standing
};

std::unordered_map<const DataWindow *, State> &states()
{
    static std::unordered_map<const DataWindow *, State> all;
    return all;
}

State &stateOf(DataWindow &dw)
{
    auto found = states().find(&dw);
    if (found == states().end()) {
        found = states().emplace(&dw, State()).first;
        // Without this a new control at the same address would inherit the records of the old one.
        QObject::connect(&dw, &QObject::destroyed, [key = &dw] { states().erase(key); });
    }
    return found->second;
}

void keepOnce(std::vector<WrittenItem> &items, const WrittenItem &item)
{
    const bool kept = std::any_of(items.begin(), items.end(), [&](const WrittenItem &w) {
        // A store is the same only when both its address and its serial agree.
        return w.store == item.store && w.storeSerial == item.storeSerial && w.row == item.row
               && w.column == item.column;
    });
    if (!kept)
        items.push_back(item);
}

// And every figure that was figured from one not known now, on whichever control, whatever
// work wrote it last (dw/figure_sources.h).
void markFollowers(State &state)
{
    FigureSources::markFollowers([&state](DataStore &store, int row, int column) {
        if (UnknownItems::mark(store, row, column, UnknownItems::Drawn::Anew) >= 0)
            keepOnce(state.marked, WriteTrail::itemOf(store, row, column));
    });
}

} // namespace

void FollowingFigures::taken(DataWindow &dw, int row, int column, std::vector<WrittenItem> written)
{
    State &state = stateOf(dw);
    // Replaces the column's earlier record whole, row included, rather than adding to it.
    state.followers[column] = {row, std::move(written)};
    state.lastTaken = column;
}

void FollowingFigures::followLastChange(DataWindow &dw, const std::function<void()> &work)
{
    const QPointer<DataWindow> alive(&dw);
    // Read before the work runs, since the work may itself take in a change of another column, or
    // destroy the control.
    const int column = stateOf(dw).lastTaken;
    std::vector<WrittenItem> written;
    {
        // The inner block ends the recording before the written items are read.
        const WriteTrail trail(written);
        work();
    }
    if (!alive)
        return;
    const auto found = stateOf(dw).followers.find(column);
    if (found == stateOf(dw).followers.end())
        return;
    for (const WrittenItem &w : written)
        keepOnce(found->second.items, w);
}

void FollowingFigures::markUnknown(DataWindow &dw, int row, int column)
{
    // The marks of an earlier refusal go first, so that only those of the one now standing remain.
    clearUnknown(dw);
    State &state = stateOf(dw);
    DataStore &own = dw.store();
    const auto mark = [&state](DataStore &store, int r, int c, UnknownItems::Drawn drawn) {
        if (UnknownItems::mark(store, r, c, drawn) >= 0)
            keepOnce(state.marked, WriteTrail::itemOf(store, r, c));
    };
    mark(own, row, column, UnknownItems::Drawn::UnderEditor);
    const auto found = state.followers.find(column);
    if (found == state.followers.end()) {
        // No change of this column is on record, but figures drawn from the refused item through
        // their sources are still marked.
        markFollowers(state);
        return;
    }
    // A line's own figures follow it on the line now refused; another control's (the
    // document's total) where they were written.
    const Followers &followers = found->second;
    for (const WrittenItem &w : followers.items) {
        DataStore *store = WriteTrail::storeOf(w);
        if (!store || !FigureSources::isFigure(*store, w.column))
            continue;
        const bool ownStore = store == &own;
        // In the control's own store only the recorded row counts, and not the refused column,
        // which is marked already. If a change on row 2 wrote column 7 and row 4 is now refused,
        // column 7 is marked on row 4.
        if (ownStore && (w.row != followers.row || w.column == column))
            continue;
        mark(*store, ownStore ? row : w.row, w.column, UnknownItems::Drawn::Anew);
    }
    markFollowers(state);
}

void FollowingFigures::clearUnknown(DataWindow &dw)
{
    const auto found = states().find(&dw);
    if (found == states().end() || found->second.marked.empty())
        return;
    // The exchange empties the list before any store is touched, and the old items live until the
    // loop ends. An item whose store is no longer found is skipped.
    for (const WrittenItem &w : std::exchange(found->second.marked, {})) {
        if (DataStore *store = WriteTrail::storeOf(w))
            UnknownItems::clear(*store);
    }
}

void FollowingFigures::forget(DataWindow &dw)
{
    clearUnknown(dw);
    // lastTaken stays as it was: followLastChange still runs its work, but finds no record to add
    // to until taken makes one.
    if (const auto found = states().find(&dw); found != states().end())
        found->second.followers.clear();
}

} // namespace rt
