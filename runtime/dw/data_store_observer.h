#pragma once
// Told of the changes a view of a DataStore's primary buffer must follow (the item model of the
// visual control, a drop-down's list). Rows and columns are 1-based. Every change comes after
// its "about to" notice; a whole-buffer change (retrieve, filter, sort, reset, a new
// definition) comes as one reset however many steps it takes inside.
namespace rt {

class DataStore;

class DataStoreObserver
{
public:
    virtual ~DataStoreObserver() = default;

    virtual void rowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void rowsInserted(int /*first*/, int /*last*/) {}
    virtual void rowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void rowsRemoved(int /*first*/, int /*last*/) {}
    // One item changed (SetItem); computed fields that read it may have changed too.
    virtual void itemChanged(int /*row*/, int /*column*/) {}
    virtual void aboutToReset() {}
    virtual void resetDone() {}
    // Properties of the definition changed (Modify); the rows did not.
    virtual void definitionChanged() {}
    // The store is going away; the observer must not touch it afterwards.
    virtual void storeDestroyed(DataStore * /*store*/) {}
};

} // namespace rt
