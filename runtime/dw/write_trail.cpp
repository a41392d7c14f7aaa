/*
 * Keeps a list of the store items written while a trail is open in the current thread. A
 * WriteTrail puts its list among the thread's open ones and takes it off when destroyed; wrote()
 * adds the item to each of them unless a Pause exists in that thread. Apart from this, a table
 * shared by all threads under a mutex gives each living store a serial, so that an item kept
 * longer than its store is not taken for one of a new store at the same address.
 */
#include "dw/write_trail.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

// A trail follows the work of the thread it is opened in; the stores of every thread are told.
std::vector<std::vector<WrittenItem> *> &openTrails()
{
    thread_local std::vector<std::vector<WrittenItem> *> trails;
    return trails;
}

// A count, not a flag, so that pauses may be nested.
thread_local int paused = 0;

struct LiveStores
{
    std::mutex lock;
    std::unordered_map<const DataStore *, quint64> serials;
    quint64 next = 0;
};

LiveStores &liveStores()
{
    static LiveStores stores;
    return stores;
}

} // namespace

WriteTrail::Pause::Pause()
{
    ++paused;
}

WriteTrail::Pause::~Pause()
{
    --paused;
}

bool WriteTrail::Pause::active()
{
    return paused > 0;
}

WriteTrail::WriteTrail(std::vector<WrittenItem> &into) : m_into(into)
{
    openTrails().push_back(&m_into);
}

WriteTrail::~WriteTrail()
{
    auto &trails = openTrails();
    trails.erase(std::find(trails.begin(), trails.end(), &m_into));
}

void WriteTrail::wrote(DataStore &store, int row, int column)
{
    if (paused > 0 || openTrails().empty())
        return;
    const WrittenItem item = itemOf(store, row, column);
    for (std::vector<WrittenItem> *trail : openTrails()) {
        const bool kept = std::any_of(trail->begin(), trail->end(), [&](const WrittenItem &w) {
            return w.store == &store && w.storeSerial == item.storeSerial && w.row == row && w.column == column;
        });
        if (!kept)
            trail->push_back(item);
    }
}

WrittenItem WriteTrail::itemOf(DataStore &store, int row, int column)
{
    LiveStores &live = liveStores();
    const std::lock_guard held(live.lock);
    const auto found = live.serials.find(&store);
    // Serials start at 1, so 0 stands for a store not in the table, and storeOf() gives nullptr
    // for such an item.
    return {&store, found != live.serials.end() ? found->second : 0, row, column};
}

DataStore *WriteTrail::storeOf(const WrittenItem &item)
{
    LiveStores &live = liveStores();
    const std::lock_guard held(live.lock);
    const auto found = live.serials.find(item.store);
    return found != live.serials.end() && found->second == item.storeSerial ? item.store : nullptr;
}

void WriteTrail::storeMade(const DataStore &store)
{
    LiveStores &live = liveStores();
    const std::lock_guard held(live.lock);
    live.serials[&store] = ++live.next;
}

void WriteTrail::storeGone(const DataStore &store)
{
    LiveStores &live = liveStores();
    const std::lock_guard held(live.lock);
    live.serials.erase(&store);
}

} // namespace rt
