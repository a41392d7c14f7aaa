/*
 * Splits an outgoing quantity over an item's layers in the order the data store returns them. It
 * checks the quantity, locks, reads, and only then walks the layers, gathering rows in a local
 * list that replaces the caller's on full cover. Nothing is written to the layers here, so the
 * caller must lower them itself within the same transaction.
 */
#include "posting/cost_layers.h"

#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "dw/data_store.h"

using namespace Qt::StringLiterals;

namespace posting {

namespace {

AllocationResult refused(const QString &message, const QString &arg)
{
    return {-1, message, arg};
}

} // namespace

AllocationResult allocateLayers(rt::DataStore &layers, const QString &itemCode, const rt::Value &unitCost,
                                const rt::Value &qty, AllocationRows &rows)
{
    if (qty.isNull() || !qty.isNumeric() || qty.toDecimal() <= rt::Decimal())
        return refused(u"SYS0000011"_s, u"Qty"_s);
    rt::Transaction *transaction = layers.transaction();
    if (!transaction)
        return refused(u"SYS0000001"_s, u"no transaction"_s);
    if (!rt::UnitOfWork::lockOpenWork(*transaction))
        return refused(u"SYS0000001"_s, transaction->SQLErrText());
    if (layers.retrieve({rt::Value(itemCode)}) < 0)
        return refused(u"SYS0000001"_s, layers.lastError());

    AllocationRows taken;
    rt::Decimal needed = qty.toDecimal();
    for (int row = 1; row <= layers.rowCount() && needed > rt::Decimal(); ++row) {
        const rt::Value stored = layers.getItemDecimal(row, u"d_remaining_qty"_s);
        // A null remaining quantity counts as zero, so that layer is skipped.
        const rt::Decimal remaining = stored.isNull() ? rt::Decimal() : stored.toDecimal();
        if (remaining <= rt::Decimal())
            continue;
        // With 12 needed from layers of 4 and 10, the takes are 4 and 8.
        const rt::Decimal take = remaining < needed ? remaining : needed;
        const QString system = layers.getItemString(row, u"s_system_tran_no"_s).toString();
        taken.push_back({system, layers.getItemNumber(row, u"i_no"_s).toLong(), itemCode, take, unitCost, system});
        needed -= take;
    }
    if (needed > rt::Decimal())
        return {1, u"SYS0000017"_s, itemCode};
    rows = std::move(taken);
    return {};
}

} // namespace posting
