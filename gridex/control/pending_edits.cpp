/*
 * Copies a store's unsaved rows out by value, sorted by row status into changed, deleted and added
 * ones, and replays them in that order on the store once it has been read again. The constructor
 * must therefore run before the new read and applyTo after it. Rows are found again by key, never
 * by their old number, since the new read may have moved them.
 */
#include "gridex/control/pending_edits.h"

#include "dw/data_store.h"

using namespace Qt::StringLiterals;

namespace gridex {

PendingEdits::PendingEdits(const rt::DataStore &store)
{
    const std::vector<rt::ColumnDef> &columns = store.definition().columns;
    for (int c = 1; c <= int(columns.size()); ++c) {
        if (columns[size_t(c - 1)].key)
            m_keyColumns.push_back(c);
        if (columns[size_t(c - 1)].updatable)
            m_compared.push_back(c);
    }
    // With nothing to compare, unchanged() would accept any row, so here all columns count.
    if (m_compared.empty()) {
        for (int c = 1; c <= int(columns.size()); ++c)
            m_compared.push_back(c);
    }

    const auto note = [&](rt::Buffer buffer, int row) {
        Row noted;
        // The last argument asks for the value as read: a key edited from T1 to T2 is still looked
        // up as T1.
        for (int c : m_keyColumns)
            noted.key.push_back(store.getItemValue(row, c, buffer, true));
        for (int c = 1; c <= int(columns.size()); ++c) {
            noted.read.push_back(store.getItemValue(row, c, buffer, true));
            noted.now.push_back(store.getItemValue(row, c, buffer));
            noted.changed.push_back(store.getItemStatus(row, c, buffer) == rt::RowStatus::DataModified);
        }
        return noted;
    };
    for (int row = 1; row <= store.rowCount(); ++row) {
        const auto status = store.getItemStatus(row, 0);
        if (status == rt::RowStatus::DataModified)
            m_changed.push_back(note(rt::Buffer::Primary, row));
        else if (status == rt::RowStatus::NewModified)
            m_added.push_back(note(rt::Buffer::Primary, row));
    }
    // The end of the delete buffer shows as a row without a status.
    for (int row = 1;; ++row) {
        const auto status = store.getItemStatus(row, 0, rt::Buffer::Delete);
        if (!status)
            break;
        // A row inserted and then deleted was never stored, so there is nothing to delete again.
        if (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified)
            m_deleted.push_back(note(rt::Buffer::Delete, row));
    }
    // Hidden rows are noted by key alone: applyTo reports them and does not put them back.
    for (int row = 1; row <= store.filteredCount(); ++row) {
        const auto status = store.getItemStatus(row, 0, rt::Buffer::Filter);
        if (status == rt::RowStatus::DataModified || status == rt::RowStatus::NewModified)
            m_hidden << keyText(note(rt::Buffer::Filter, row).key);
    }
}

QStringList PendingEdits::applyTo(rt::DataStore &store) const
{
    QStringList lost;
    for (const Row &noted : m_changed) {
        const int row = find(store, noted.key);
        if (row == 0 || !unchanged(store, row, noted)) {
            lost << keyText(noted.key);
            continue;
        }
        for (size_t c = 0; c < noted.now.size(); ++c) {
            // Columns the user left alone keep the value just read.
            if (noted.changed[c])
                store.setItem(row, int(c + 1), noted.now[c]);
        }
    }
    for (const Row &noted : m_deleted) {
        const int row = find(store, noted.key);
        if (row == 0)
            continue;
        if (!unchanged(store, row, noted)) {
            lost << keyText(noted.key);
            continue;
        }
        // Later rows move up, which does no harm because the next one is looked up afresh.
        store.deleteRow(row);
    }
    for (const Row &noted : m_added) {
        const int row = store.insertRow(0);
        for (size_t c = 0; c < noted.now.size(); ++c)
            store.setItem(row, int(c + 1), noted.now[c]);
    }
    return lost + m_hidden;
}

int PendingEdits::find(const rt::DataStore &store, const std::vector<rt::Value> &key) const
{
    // Without key columns the loop below would match row 1 for any key.
    if (m_keyColumns.empty())
        return 0;
    for (int row = 1; row <= store.rowCount(); ++row) {
        bool same = true;
        for (size_t i = 0; i < m_keyColumns.size() && same; ++i)
            same = store.getItemValue(row, m_keyColumns[i]).identical(key[i]);
        if (same)
            return row;
    }
    return 0;
}

bool PendingEdits::unchanged(const rt::DataStore &store, int row, const Row &noted) const
{
    for (int c : m_compared) {
        if (!store.getItemValue(row, c).identical(noted.read[size_t(c - 1)]))
            return false;
    }
    return true;
}

// A null part stays as an empty place: T1 and null give "T1/".
QString PendingEdits::keyText(const std::vector<rt::Value> &key)
{
    QStringList parts;
    for (const rt::Value &v : key)
        parts << (v.isNull() ? QString() : v.toString().trimmed());
    return parts.join(u'/');
}

} // namespace gridex
