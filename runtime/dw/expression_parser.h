#pragma once
// Recursive-descent parser from expression text to the tree.
#include "dw/expression_node.h"
#include <QString>

namespace rt {

// nullptr and a message with the 1-based position on error.
NodePtr parseExpressionTree(const QString &text, QString *error);

} // namespace rt
