#include "dw/expression_aggregate.h"

#include "dw/expression.h"
#include "dw/expression_operators.h"
#include "dw/unknown_items.h"

#include <algorithm>
#include <climits>

namespace rt {

namespace {

// Several data stores may share one parsed definition; a few slots keep them from evicting
// each other's results when their evaluations interleave.
constexpr size_t MaxSlots = 4;

class Accumulator
{
public:
    explicit Accumulator(AggregateKind kind) : m_kind(kind) {}

    void add(const Value &v)
    {
        if (v.isNull())
            return;
        switch (m_kind) {
        case AggregateKind::Count: ++m_count; break;
        case AggregateKind::Max:
        case AggregateKind::Min: {
            if (m_best.isNull()) {
                m_best = v;
                break;
            }
            const std::optional<int> order = expr::compare(v, m_best);
            if (order && (m_kind == AggregateKind::Max ? *order > 0 : *order < 0))
                m_best = v;
            break;
        }
        default: {
            std::optional<Decimal> d;
            if (v.isNumeric())
                d = v.toDecimal();
            else if (v.type() == ValueType::String)
                d = Decimal::parse(v.toString());
            if (!d)
                return;
            m_sum += *d;
            m_allLong = m_allLong && v.type() == ValueType::Long;
            ++m_count;
        }
        }
    }

    // A sum taken up where it stopped, and where it stopped.
    void resume(const Decimal &sum, long long count, bool allLong)
    {
        m_sum = sum;
        m_count = count;
        m_allLong = allLong;
    }
    void keep(Decimal &sum, long long &count, bool &allLong) const
    {
        sum = m_sum;
        count = m_count;
        allLong = m_allLong;
    }

    Value result() const
    {
        switch (m_kind) {
        case AggregateKind::Count: return Value(m_count);
        case AggregateKind::Max:
        case AggregateKind::Min: return m_best;
        case AggregateKind::Avg: {
            if (m_count == 0)
                return Value::null(ValueType::Decimal);
            const std::optional<Decimal> avg = m_sum.divide(Decimal(m_count));
            return avg && !avg->isOverflow() ? Value(*avg) : Value::null(ValueType::Decimal);
        }
        default:
            if (m_sum.isOverflow())
                return Value::null(ValueType::Decimal);
            if (m_allLong && m_sum >= Decimal(LLONG_MIN) && m_sum <= Decimal(LLONG_MAX))
                return Value(m_sum.toLongLong());
            return Value(m_sum);
        }
    }

private:
    AggregateKind m_kind;
    Decimal m_sum;
    long long m_count = 0;
    bool m_allLong = true;
    Value m_best;
};

} // namespace

AggregateNode::AggregateNode(int position, AggregateKind kind, NodePtr argument, AggregateScope scope, int groupLevel)
    : ExpressionNode(position), m_kind(kind), m_argument(std::move(argument)), m_scope(scope), m_groupLevel(groupLevel)
{
}

std::optional<AggregateNode::Range> AggregateNode::scopeRange(const ExpressionContext &ctx, int row) const
{
    const int count = ctx.rowCount();
    const bool rowValid = row >= 0 && row < count;
    Range range{0, count - 1};
    switch (m_scope) {
    case AggregateScope::All:
    case AggregateScope::CrossTab: break;
    case AggregateScope::Group:
        if (!rowValid)
            return std::nullopt;
        range = ctx.groupRange(m_groupLevel, row);
        break;
    case AggregateScope::Page:
        if (!rowValid)
            return std::nullopt;
        range = ctx.pageRange(row);
        break;
    }
    range.first = std::max(range.first, 0);
    range.second = std::min(range.second, count - 1);
    return range;
}

AggregateNode::Slot &AggregateNode::slotFor(const ExpressionContext &ctx) const
{
    const quint64 id = ctx.instanceId();
    Slot *slot = nullptr;
    for (Slot &s : m_slots) {
        if (s.contextId == id)
            slot = &s;
    }
    if (!slot) {
        if (m_slots.size() < MaxSlots) {
            m_slots.emplace_back();
            slot = &m_slots.back();
        } else {
            slot = &*std::min_element(m_slots.begin(), m_slots.end(),
                                      [](const Slot &a, const Slot &b) { return a.lastUse < b.lastUse; });
        }
        *slot = Slot();
        slot->contextId = id;
        slot->generation = ctx.generation();
        slot->rowCount = ctx.rowCount();
        slot->unknownEpoch = UnknownItems::epoch();
    } else if (slot->generation != ctx.generation() || slot->rowCount != ctx.rowCount()
               || slot->unknownEpoch != UnknownItems::epoch()) {
        slot->totals.clear();
        slot->unknown.clear();
        slot->running.clear();
        slot->generation = ctx.generation();
        slot->rowCount = ctx.rowCount();
        slot->unknownEpoch = UnknownItems::epoch();
    }
    slot->lastUse = ++m_uses;
    return *slot;
}

Value AggregateNode::total(const ExpressionContext &ctx, Range range) const
{
    Accumulator acc(m_kind);
    for (int r = range.first; r <= range.second; ++r)
        acc.add(m_argument->evaluate(ctx, r));
    return acc.result();
}

// Running totals grow only as far as they are asked for: a report asks row after row, so each
// row is added while it is at hand rather than in a pass over all of them before the first.
// The totals are taken out of the slot while the argument is evaluated (it may ask here again).
Value AggregateNode::runningTotal(const ExpressionContext &ctx, Range range, size_t at) const
{
    Running run;
    {
        Running &kept = slotFor(ctx).running[range];
        if (at < kept.totals.size())
            return kept.totals[at];
        run = std::move(kept);
        kept = Running();
    }
    if (run.totals.empty())
        run.totals.reserve(static_cast<size_t>(range.second - range.first + 1));
    Accumulator acc(AggregateKind::Sum);
    acc.resume(run.sum, run.count, run.allLong);
    for (size_t i = run.totals.size(); i <= at; ++i) {
        acc.add(m_argument->evaluate(ctx, range.first + static_cast<int>(i)));
        run.totals.push_back(acc.result());
    }
    acc.keep(run.sum, run.count, run.allLong);
    const Value result = run.totals[at];
    Running &kept = slotFor(ctx).running[range];
    if (kept.totals.size() < run.totals.size())
        kept = std::move(run);
    return result;
}

// The argument is evaluated before the slot is looked up again: it may evaluate other
// expressions against the same context, and nothing here holds a reference across that.
Value AggregateNode::evaluate(const ExpressionContext &ctx, int row) const
{
    const std::optional<Range> range = scopeRange(ctx, row);
    if (!range)
        return Value::null(m_kind == AggregateKind::Count ? ValueType::Long : ValueType::Decimal);
    if (m_kind == AggregateKind::CumulativeSum) {
        if (row < range->first || row > range->second)
            return Value::null(ValueType::Decimal);
        return runningTotal(ctx, *range, static_cast<size_t>(row - range->first));
    }
    {
        const Slot &slot = slotFor(ctx);
        if (auto it = slot.totals.find(*range); it != slot.totals.end()) {
            if (slot.unknown.contains(*range))
                UnknownItems::noteRead();
            return it->second;
        }
    }
    // A total over a figure not known is not known: null, and read so again from the cache.
    const quint64 unknownBefore = UnknownItems::reads();
    Value result = total(ctx, *range);
    const bool unknown = UnknownItems::reads() != unknownBefore;
    if (unknown)
        result = Value::null(result.type());
    Slot &slot = slotFor(ctx);
    slot.totals.insert_or_assign(*range, result);
    if (unknown)
        slot.unknown.insert(*range);
    return result;
}

} // namespace rt
