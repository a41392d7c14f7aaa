/*
 * Retrieves a definition through a data store of its own on the caller's transaction and flattens
 * each row to a string.
 */
#include "testing/definition_rows.h"

#include "db/transaction.h"
#include "dw/data_store.h"

#include <gtest/gtest.h>

namespace rt::testing {

QStringList definitionRows(const QString &definition, Transaction &t, const std::vector<Value> &arguments,
                           const QStringList &columns)
{
    DataStore store;
    // A failed check is recorded and the function goes on, so the caller still gets a list.
    EXPECT_TRUE(store.setDataObject(definition)) << qPrintable(store.lastError());
    store.setTransaction(&t);
    EXPECT_GE(store.retrieve(arguments), 0) << qPrintable(store.lastError()) << " " << qPrintable(t.SQLErrText());
    QStringList out;
    // Rows are numbered from 1, so rowCount() itself is the last one.
    for (int row = 1; row <= store.rowCount(); ++row) {
        QStringList fields;
        for (const QString &column : columns) {
            const Value v = store.getItemString(row, column);
            fields << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        out << fields.join(u'|');
    }
    return out;
}

} // namespace rt::testing
