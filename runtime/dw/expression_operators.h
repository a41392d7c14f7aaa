#pragma once
// Operator rules of the expression engine, shared by the tree and the function set.
#include "core/value.h"
#include "dw/expression_node.h"
#include <optional>

namespace rt::expr {

// Condition value: a boolean as is, a number when not zero; null and anything else are false.
bool truth(const Value &v);

// + - * / ^ with the null rule (null operand -> null). Numbers stay exact: long arithmetic
// widens to decimal on overflow, / always gives a decimal, division by zero gives null.
// + with a text operand joins the texts (the other operand in its general display form).
Value arithmetic(BinaryOp op, const Value &a, const Value &b);
Value negate(const Value &v);

// nullopt when either side is null or the two cannot be compared. Text compared with a date,
// time or datetime is read as one; a boolean compared with a number counts as 1 or 0.
std::optional<int> compare(const Value &a, const Value &b);

} // namespace rt::expr
