#pragma once
// The events a DataStore raises while it retrieves and updates. The defaults answer as if no
// script were written; the visual control and uo_dw forward them to their events by name.
#include "core/value.h"
#include "dw/data_row.h"
#include <QString>
#include <vector>

namespace rt {

class DataStoreEvents
{
public:
    virtual ~DataStoreEvents() = default;

    // 0 retrieve, 1 cancel (Retrieve returns -1), 2 keep the rows and append the new ones.
    virtual int retrieveStart() { return 0; }
    virtual int retrieveEnd(int /*rowCount*/) { return 0; }
    // Before every statement sent; `row` is 1-based in `buffer` (0 for a retrieve). An update's
    // statements are all previewed before any is sent.
    // 0 send it, 1 stop (the operation fails; an update sends only the statements before this
    // one and marks nothing stored), 2 skip this statement.
    virtual int sqlPreview(const QString & /*sql*/, const std::vector<Value> & /*values*/, Buffer /*buffer*/,
                           int /*row*/)
    {
        return 0;
    }
    // Asked by Update(accept = true) so the visual control can accept the pending edit first;
    // false fails the update.
    virtual bool acceptText() { return true; }
    // 0 update, 1 cancel (Update returns -1 and changes nothing).
    virtual int updateStart() { return 0; }
    virtual int updateEnd(int /*rowsInserted*/, int /*rowsUpdated*/, int /*rowsDeleted*/) { return 0; }
    // A statement failed. `sqlSyntax` is the statement text, `row` 1-based in `buffer`
    // (0 for a retrieve). The answer is the script's (1: it showed its own message).
    virtual int dbError(long /*sqlDbCode*/, const QString & /*sqlErrText*/, const QString & /*sqlSyntax*/,
                        Buffer /*buffer*/, int /*row*/)
    {
        return 0;
    }
};

} // namespace rt
