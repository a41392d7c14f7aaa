#pragma once
// The scalar function set of the expression language (aggregates live in expression_aggregate).
#include "core/value.h"
#include <QString>
#include <vector>

namespace rt {

class ExpressionContext;

struct FunctionSpec
{
    const char *name; // lower case; calls match without case
    int minArgs;
    int maxArgs;
    bool nullGivesNull; // a null argument makes the result null without calling
    ValueType resultType;
    Value (*call)(const std::vector<Value> &args, const ExpressionContext &ctx, int row);
};

// nullptr when there is no such function.
const FunctionSpec *findFunction(const QString &name);

} // namespace rt
