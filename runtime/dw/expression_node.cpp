/*
 * Evaluates the expression tree recursively: a node asks its children for their values at the same
 * row and combines them with the rules in rt::expr. Name and column nodes fetch from the context,
 * and a missing item gives an empty Value instead of an error. Comparisons, like, in and between
 * give a boolean even when an operand is null.
 */
#include "dw/expression_node.h"

#include "dw/display_format.h"
#include "dw/expression.h"
#include "dw/expression_operators.h"

namespace rt {

void walkTree(const ExpressionNode &node, const std::function<void(const ExpressionNode &)> &f)
{
    f(node);
    node.forEachChild([&f](const ExpressionNode &child) { walkTree(child, f); });
}

Value NameNode::evaluate(const ExpressionContext &ctx, int row) const
{
    // The row's item hides an argument of the same name, even when the item's value is null,
    // because the test is whether the optional is filled.
    if (std::optional<Value> v = ctx.item(row, m_name))
        return std::move(*v);
    if (std::optional<Value> v = ctx.argument(m_name))
        return std::move(*v);
    return Value();
}

Value ColumnNumberNode::evaluate(const ExpressionContext &ctx, int row) const
{
    if (std::optional<Value> v = ctx.itemByNumber(row, m_number))
        return std::move(*v);
    return Value();
}

Value UnaryNode::evaluate(const ExpressionContext &ctx, int row) const
{
    const Value v = m_operand->evaluate(ctx, row);
    // Null counts as false in truth, so not null is true.
    if (m_op == UnaryOp::Not)
        return Value(!expr::truth(v));
    return expr::negate(v);
}

Value BinaryNode::evaluate(const ExpressionContext &ctx, int row) const
{
    // The right side is left unevaluated once the left decides the result.
    if (m_op == BinaryOp::And)
        return Value(expr::truth(m_left->evaluate(ctx, row)) && expr::truth(m_right->evaluate(ctx, row)));
    if (m_op == BinaryOp::Or)
        return Value(expr::truth(m_left->evaluate(ctx, row)) || expr::truth(m_right->evaluate(ctx, row)));

    const Value a = m_left->evaluate(ctx, row);
    const Value b = m_right->evaluate(ctx, row);
    switch (m_op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
    case BinaryOp::Power: return expr::arithmetic(m_op, a, b);
    default: break;
    }
    const std::optional<int> order = expr::compare(a, b);
    // No order means a null or incomparable operand, and each comparison is then false: null <> 1
    // is false just as null = 1 is.
    if (!order)
        return Value(false);
    switch (m_op) {
    case BinaryOp::Equal: return Value(*order == 0);
    case BinaryOp::NotEqual: return Value(*order != 0);
    case BinaryOp::Less: return Value(*order < 0);
    case BinaryOp::Greater: return Value(*order > 0);
    case BinaryOp::LessEqual: return Value(*order <= 0);
    case BinaryOp::GreaterEqual: return Value(*order >= 0);
    default: return Value(false);
    }
}

LikeNode::LikeNode(int position, NodePtr value, NodePtr pattern, bool negated)
    : ExpressionNode(position), m_value(std::move(value)), m_pattern(std::move(pattern)), m_negated(negated)
{
    // Tests the member because the parameter has been moved from. A null literal is left
    // uncompiled, so evaluate reaches its null check on the pattern.
    if (const auto *literal = dynamic_cast<const LiteralNode *>(m_pattern.get()); literal && !literal->value().isNull())
        m_constantPattern.emplace(formatGeneral(literal->value()));
}

// Null on either side is no match, whether or not the like is negated.
Value LikeNode::evaluate(const ExpressionContext &ctx, int row) const
{
    const Value v = m_value->evaluate(ctx, row);
    if (v.isNull())
        return Value(false);
    bool match = false;
    if (m_constantPattern) {
        match = m_constantPattern->matches(formatGeneral(v));
    } else {
        const Value p = m_pattern->evaluate(ctx, row);
        if (p.isNull())
            return Value(false);
        // A computed pattern can differ from row to row, so it is compiled on each evaluation.
        match = LikePattern(formatGeneral(p)).matches(formatGeneral(v));
    }
    return Value(match != m_negated);
}

void InNode::forEachChild(const std::function<void(const ExpressionNode &)> &f) const
{
    f(*m_value);
    for (const NodePtr &n : m_list)
        f(*n);
}

Value InNode::evaluate(const ExpressionContext &ctx, int row) const
{
    const Value v = m_value->evaluate(ctx, row);
    if (v.isNull())
        return Value(false);
    for (const NodePtr &n : m_list) {
        // A null or incomparable list item is passed over: 3 in (null, 3) is true, and so is 4 not
        // in (null, 3).
        const std::optional<int> order = expr::compare(v, n->evaluate(ctx, row));
        if (order && *order == 0)
            return Value(!m_negated);
    }
    return Value(m_negated);
}

Value BetweenNode::evaluate(const ExpressionContext &ctx, int row) const
{
    const Value v = m_value->evaluate(ctx, row);
    const std::optional<int> low = expr::compare(v, m_low->evaluate(ctx, row));
    const std::optional<int> high = expr::compare(v, m_high->evaluate(ctx, row));
    // Both bounds must be comparable, even when one alone would settle the answer; not between is
    // false here too.
    if (!low || !high)
        return Value(false);
    // For 5 between 1 and 5, low is 1 and high is 0, so a value equal to a bound is inside.
    const bool inside = *low >= 0 && *high <= 0;
    return Value(inside != m_negated);
}

Value IfNode::evaluate(const ExpressionContext &ctx, int row) const
{
    // A null condition picks the else branch.
    return expr::truth(m_condition->evaluate(ctx, row)) ? m_whenTrue->evaluate(ctx, row)
                                                        : m_whenFalse->evaluate(ctx, row);
}

} // namespace rt
