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

// The remaining quantity of a layer as this posting sees it: what it already holds for the
// layer, or what was just read.
rt::Decimal remainingOf(const rt::DataStore &layers, int row, const rt::DataStore *pending)
{
    const rt::Value system = layers.getItemString(row, u"s_system_tran_no"_s);
    const rt::Value line = layers.getItemNumber(row, u"i_no"_s);
    const rt::Value item = layers.getItemString(row, u"s_item_code"_s);
    if (pending) {
        for (int p = 1; p <= pending->rowCount(); ++p) {
            if (pending->getItemString(p, u"s_system_tran_no"_s)
                        .toString()
                        .compare(system.toString(), Qt::CaseInsensitive)
                    == 0
                && pending->getItemNumber(p, u"i_no"_s).equals(line)
                && pending->getItemString(p, u"s_item_code"_s).toString().compare(item.toString(), Qt::CaseInsensitive)
                       == 0) {
                const rt::Value held = pending->getItemDecimal(p, u"d_remaining_qty"_s);
                return held.isNull() ? rt::Decimal() : held.toDecimal();
            }
        }
    }
    const rt::Value stored = layers.getItemDecimal(row, u"d_remaining_qty"_s);
    return stored.isNull() ? rt::Decimal() : stored.toDecimal();
}

} // namespace

AllocationResult allocateLayers(rt::DataStore &layers, const QString &itemCode, const rt::Value &unitCost,
                                const rt::Value &qty, AllocationRows &rows, const rt::DataStore *pending)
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
        const rt::Decimal remaining = remainingOf(layers, row, pending);
        if (remaining <= rt::Decimal())
            continue;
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
