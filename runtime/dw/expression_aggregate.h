#pragma once
// sum / count / avg / max / min / cumulativeSum over a scope of rows. Results are cached per
// context (by instance id, generation and row count) and per scope range, so evaluating an
// aggregate at every row of a set costs one pass over each scope, not one per row.
// The cache is shared by the copies of an Expression and is not guarded for use by several
// threads at once.
#include "dw/expression_node.h"
#include <QtGlobal>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace rt {

enum class AggregateKind { Sum, Count, Avg, Max, Min, CumulativeSum };
enum class AggregateScope { All, Group, Page, CrossTab };

class AggregateNode final : public ExpressionNode
{
public:
    AggregateNode(int position, AggregateKind kind, NodePtr argument, AggregateScope scope, int groupLevel);
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override { f(*m_argument); }
    bool isAggregate() const override { return true; }

private:
    using Range = std::pair<int, int>; // first and last row, inclusive

    // A range's running totals as far as they were asked for, and the sum they reached.
    struct Running
    {
        std::vector<Value> totals; // of the range's first rows
        Decimal sum;
        long long count = 0;
        bool allLong = true;
    };

    struct Slot
    {
        quint64 contextId = 0;
        quint64 generation = 0;
        int rowCount = 0;
        quint64 lastUse = 0;
        std::map<Range, Value> totals;
        std::set<Range> unknown; // totals over a figure not known
        quint64 unknownEpoch = 0;
        std::map<Range, Running> running;
    };

    std::optional<Range> scopeRange(const ExpressionContext &ctx, int row) const;
    Value total(const ExpressionContext &ctx, Range range) const;
    Value runningTotal(const ExpressionContext &ctx, Range range, size_t at) const;
    Slot &slotFor(const ExpressionContext &ctx) const;

    AggregateKind m_kind;
    NodePtr m_argument;
    AggregateScope m_scope;
    int m_groupLevel;
    mutable std::vector<Slot> m_slots;
    mutable quint64 m_uses = 0;
};

} // namespace rt
