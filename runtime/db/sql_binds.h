#pragma once
// Host variables of one statement: positional (for '?') or named (for ':name'). Values are
// always bound, never pasted into the statement text.
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <initializer_list>
#include <vector>

namespace rt {

namespace sql {
struct ParsedSql;
}

class SqlBinds
{
public:
    SqlBinds() = default;
    SqlBinds(std::initializer_list<QVariant> values) : m_values(values) {} // NOLINT
    SqlBinds(QVariantList values) : m_values(std::move(values)) {}         // NOLINT
    SqlBinds(const std::vector<QVariant> &values)                          // NOLINT
        : m_values(values.begin(), values.end())
    {
    }
    // Keys may be written with or without the leading colon.
    SqlBinds(QVariantMap named) : m_named(std::move(named)), m_isNamed(true) {} // NOLINT

    bool isNamed() const { return m_isNamed; }

    // The values in placeholder order. Fails with a message when a named host variable has no
    // value, the positional count differs from the statement's, or the forms do not match.
    // Named values the statement does not use are ignored (retrieval arguments may go unused).
    bool resolve(const sql::ParsedSql &statement, QVariantList *ordered, QString *error) const;

private:
    QVariantList m_values;
    QVariantMap m_named;
    bool m_isNamed = false;
};

} // namespace rt
