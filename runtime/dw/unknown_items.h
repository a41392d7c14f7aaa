#pragma once
// Figures not known: items of a store's shown rows marked while a text typed over an item
// stands refused, on that item and on the figures written from it (ui/following_figures.h).
// They keep their values and statuses; an expression that reads one (a computed field, an
// aggregate over its rows) is not known either and is null, and the views show a marked item
// blank. Rows and columns are 1-based; the marks move with their rows and go with a reset.
#include <QtGlobal>
#include <functional>

class QObject;

namespace rt {

class DataStore;

class UnknownItems
{
public:
    // 1 when marked, 0 when it was already, -1 for a bad row or column. An item an editor holds
    // (the refused one) is not drawn anew, only what reads it: the text typed there stays.
    enum class Drawn { Anew, UnderEditor };
    static int mark(DataStore &store, int row, int column, Drawn drawn = Drawn::Anew);
    // Every item of the store known again.
    static void clear(DataStore &store);
    static bool contains(const DataStore &store, int row, int column);

    // Told of each item marked or known again, and whether it is drawn anew or only what reads
    // it, until `owner` is destroyed.
    using Watcher = std::function<void(const DataStore &store, int row, int column, Drawn drawn)>;
    static void watch(QObject *owner, Watcher watcher);

    // Reads of marked items by expressions, counted as they are made: what read one since a
    // count was taken is not known either. The marks' epoch changes with every mark and clear,
    // so a total kept from before is taken again.
    static void noteRead() { ++s_reads; }
    static quint64 reads() { return s_reads; }
    static quint64 epoch() { return s_epoch; }

    // The store's rows moved (0-based), or went all at once.
    static void rowsInserted(const DataStore &store, int row, int count);
    static void rowRemoved(const DataStore &store, int row);
    static void forget(const DataStore &store);

private:
    static inline thread_local quint64 s_reads = 0;
    static inline thread_local quint64 s_epoch = 0;
};

} // namespace rt
