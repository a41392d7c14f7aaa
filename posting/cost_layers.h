#pragma once
// Allocation of an outgoing quantity over an item's open cost layers: oldest date first, then
// system number, then line, every location taking part. The layers are read under the write
// lock of the posting's transaction, so another posting cannot take the same quantity before
// this one is saved. There is no limit on the number of layers one line may take.
#include "core/decimal.h"
#include "core/value.h"

#include <QString>
#include <vector>

namespace rt {
class DataStore;
}

namespace posting {

// One layer taken from, in the columns the posting steps read.
struct AllocationRow
{
    QString s_system_tran_no; // the layer's system number
    long long i_no = 0;       // the layer's line number
    QString s_item_code;      // the item asked for
    rt::Decimal d_qty;        // taken from this layer
    rt::Value d_unit_cost;    // the caller's unit cost, passed through unchanged
    QString s_ref_rcv_no;     // the layer's system number again (the O row's reference)
};
using AllocationRows = std::vector<AllocationRow>;

// What an allocation ends in: 0 covered (rows replaced by the allocation); 1 stock is short
// ("SYS0000017" and the item code); -1 refused or failed ("SYS0000011" and "Qty" for a null,
// zero or negative quantity; "SYS0000001" and the database's text when the layers could not
// be read). On anything but 0, rows stay as the caller passed them.
struct AllocationResult
{
    int code = 0;
    QString message;
    QString arg;
};

// `layers` carries dw_check_inv. The layers are read in the posting's transaction, so what
// this posting has already taken from them (running_figures.h lowers a layer at once) is gone
// from what they hold: two lines of one item never take the same units twice.
AllocationResult allocateLayers(rt::DataStore &layers, const QString &itemCode, const rt::Value &unitCost,
                                const rt::Value &qty, AllocationRows &rows);

} // namespace posting
