#pragma once
// The outermost clauses of a statement, for code that adds to a statement it did not write.
#include <QString>
#include <QStringList>

namespace rt::sql {

// The words of the statement that stand outside literals, comments and parentheses, in upper
// case and in their order: what the outermost statement itself says ("SELECT", "FROM", "ORDER").
QStringList topLevelWords(const QString &sql);

} // namespace rt::sql
