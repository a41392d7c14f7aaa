/*
 * Defines the node classes of an expression tree, which the parser builds from the operands up and
 * evaluate walks from the root down. Inner nodes own their operands through NodePtr, so destroying
 * the root frees the whole tree. Context and row are passed in on evaluation, so one tree serves
 * many rows. forEachChild opens the structure to walkTree, and position ties a node to its place
 * in the text for messages.
 */
#pragma once
// The parsed form of an expression: an immutable tree (aggregates keep a cache of their own).
#include "core/value.h"
#include "dw/like_pattern.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class ExpressionContext;

class ExpressionNode
{
public:
    explicit ExpressionNode(int position) : m_position(position) {}
    // Virtual because NodePtr deletes derived nodes through the base type.
    virtual ~ExpressionNode() = default;
    ExpressionNode(const ExpressionNode &) = delete;
    ExpressionNode &operator=(const ExpressionNode &) = delete;

    virtual Value evaluate(const ExpressionContext &ctx, int row) const = 0;
    // The empty default suits leaves. A node with operands must override it, or walkTree skips
    // that subtree and checks built on it, such as the parser's search for nested aggregates, miss
    // what lies below.
    virtual void forEachChild(const std::function<void(const ExpressionNode &)> &) const {}
    virtual bool isAggregate() const { return false; }

    int position() const { return m_position; } // 0-based offset in the expression text

private:
    int m_position;
};

using NodePtr = std::unique_ptr<ExpressionNode>;

// Calls f on `node` and every node below it, parents first.
void walkTree(const ExpressionNode &node, const std::function<void(const ExpressionNode &)> &f);

// A value fixed at parse time: a number, a string, true or false. Context and row play no part,
// which lets LikeNode compile such a pattern in advance.
class LiteralNode final : public ExpressionNode
{
public:
    LiteralNode(int position, Value value) : ExpressionNode(position), m_value(std::move(value)) {}
    Value evaluate(const ExpressionContext &, int) const override { return m_value; }
    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// A column, computed field or (when the row has no such item) retrieval argument.
class NameNode final : public ExpressionNode
{
public:
    NameNode(int position, QString name) : ExpressionNode(position), m_name(std::move(name)) {}
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

// A column addressed by number, as in #3. The lexer accepts numbers from 1 up; one the context
// cannot resolve evaluates to an empty Value.
class ColumnNumberNode final : public ExpressionNode
{
public:
    ColumnNumberNode(int position, int number) : ExpressionNode(position), m_number(number) {}
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    int number() const { return m_number; }

private:
    int m_number;
};

enum class UnaryOp { Negate, Not };

// Minus or not in front of one operand. Unary plus has no operator here because the parser drops
// it.
class UnaryNode final : public ExpressionNode
{
public:
    UnaryNode(int position, UnaryOp op, NodePtr operand)
        : ExpressionNode(position), m_op(op), m_operand(std::move(operand))
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override { f(*m_operand); }

private:
    UnaryOp m_op;
    NodePtr m_operand;
};

// The values fall into three groups that BinaryNode::evaluate treats apart: And and Or may skip
// the right side, Add to Power go to expr::arithmetic, and Equal to GreaterEqual read the sign
// from expr::compare. A new value must be added to the matching switch, or evaluate compares the
// operands and returns false.
enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or
};

// The parser passes the operator's position, not that of the left operand.
class BinaryNode final : public ExpressionNode
{
public:
    BinaryNode(int position, BinaryOp op, NodePtr left, NodePtr right)
        : ExpressionNode(position), m_op(op), m_left(std::move(left)), m_right(std::move(right))
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override
    {
        f(*m_left);
        f(*m_right);
    }

private:
    BinaryOp m_op;
    NodePtr m_left;
    NodePtr m_right;
};

// Matches a value against a like pattern, with both sides taken as text in their general display
// form.
class LikeNode final : public ExpressionNode
{
public:
    LikeNode(int position, NodePtr value, NodePtr pattern, bool negated);
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override
    {
        f(*m_value);
        f(*m_pattern);
    }
    const ExpressionNode &value() const { return *m_value; }
    const ExpressionNode &pattern() const { return *m_pattern; }
    // The pattern when it is a literal; nullptr otherwise.
    const LikePattern *constantPattern() const { return m_constantPattern ? &*m_constantPattern : nullptr; }
    bool negated() const { return m_negated; }

private:
    NodePtr m_value;
    // Kept even when compiled, for forEachChild and for a null literal.
    NodePtr m_pattern;
    bool m_negated;
    std::optional<LikePattern> m_constantPattern; // compiled once when the pattern is a literal
};

// Membership in a list. Items may be any expression and are evaluated in order until one equals
// the value.
class InNode final : public ExpressionNode
{
public:
    InNode(int position, NodePtr value, std::vector<NodePtr> list, bool negated)
        : ExpressionNode(position), m_value(std::move(value)), m_list(std::move(list)), m_negated(negated)
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override;

private:
    NodePtr m_value;
    std::vector<NodePtr> m_list;
    // Flips the outcome only for a non-null value; null gives false either way.
    bool m_negated;
};

// Range test with both bounds included. The bounds are not swapped when low is the greater, so 5
// between 9 and 1 is false.
class BetweenNode final : public ExpressionNode
{
public:
    BetweenNode(int position, NodePtr value, NodePtr low, NodePtr high, bool negated)
        : ExpressionNode(position),
          m_value(std::move(value)),
          m_low(std::move(low)),
          m_high(std::move(high)),
          m_negated(negated)
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override
    {
        f(*m_value);
        f(*m_low);
        f(*m_high);
    }

private:
    NodePtr m_value;
    NodePtr m_low;
    NodePtr m_high;
    bool m_negated;
};

// if(condition, then, else): only the chosen branch is evaluated.
class IfNode final : public ExpressionNode
{
public:
    IfNode(int position, NodePtr condition, NodePtr whenTrue, NodePtr whenFalse)
        : ExpressionNode(position),
          m_condition(std::move(condition)),
          m_whenTrue(std::move(whenTrue)),
          m_whenFalse(std::move(whenFalse))
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override
    {
        f(*m_condition);
        f(*m_whenTrue);
        f(*m_whenFalse);
    }

private:
    NodePtr m_condition;
    NodePtr m_whenTrue;
    NodePtr m_whenFalse;
};

struct FunctionSpec;

class CallNode final : public ExpressionNode
{
public:
    CallNode(int position, const FunctionSpec *function, std::vector<NodePtr> args)
        : ExpressionNode(position), m_function(function), m_args(std::move(args))
    {
    }
    Value evaluate(const ExpressionContext &ctx, int row) const override;
    void forEachChild(const std::function<void(const ExpressionNode &)> &f) const override;
    const FunctionSpec &function() const { return *m_function; }

private:
    // Borrowed, not owned: the spec must outlive the tree and must not be null, as function()
    // dereferences it.
    const FunctionSpec *m_function;
    std::vector<NodePtr> m_args;
};

} // namespace rt
