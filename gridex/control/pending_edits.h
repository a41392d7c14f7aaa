#pragma once
// The unsaved work of a data control, carried across a fresh read of its rows: after a save
// was refused because another user changed or deleted rows since they were read, the control
// shows the table as it is stored now without dropping what the user typed elsewhere.
//
//     const gridex::PendingEdits edits(dw.store());
//     if (dw.Retrieve() >= 0)
//         lost = edits.applyTo(dw.store());
//
// Rows are matched by the definition's key as it was read. A changed row takes the user's
// changes again, and a deleted row is deleted again, only while the stored row still holds
// every updatable value as the user read it; otherwise the stored row is shown as it is and
// named. A stored row someone else deleted stays gone (for a deleted row that is what the user
// asked for). New rows typed into are appended again; untouched new rows are nothing to keep.
#include "core/value.h"

#include <QStringList>
#include <vector>

namespace rt {
class DataStore;
}

namespace gridex {

class PendingEdits
{
public:
    explicit PendingEdits(const rt::DataStore &store);

    // Puts the noted work back over the rows of `store`, which has been read again. Returns the
    // keys ("value/value" per row) of the rows whose change or deletion was not kept, among
    // them rows with unsaved work that the control's filter hid.
    QStringList applyTo(rt::DataStore &store) const;

private:
    struct Row
    {
        std::vector<rt::Value> key;  // the key columns' values as read
        std::vector<rt::Value> read; // every column as read
        std::vector<rt::Value> now;  // every column as the user left it
        std::vector<bool> changed;   // by column
    };
    // The row of `store` whose key is `key`, 0 when there is none.
    int find(const rt::DataStore &store, const std::vector<rt::Value> &key) const;
    // Whether the stored row still holds every compared value as the user read it.
    bool unchanged(const rt::DataStore &store, int row, const Row &noted) const;
    static QString keyText(const std::vector<rt::Value> &key);

    std::vector<int> m_keyColumns; // 1-based
    std::vector<int> m_compared;   // 1-based: the updatable columns, or every column
    std::vector<Row> m_changed;
    std::vector<Row> m_deleted;
    std::vector<Row> m_added;
    QStringList m_hidden;
};

} // namespace gridex
