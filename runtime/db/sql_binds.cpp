/*
 * Lines up the caller's host values with the placeholders of a parsed statement, or says why they
 * do not fit. Named values are looked up once per placeholder, so a repeated name yields its value
 * again; positional ones are copied as they stand once their number agrees.
 */
#include "db/sql_binds.h"

#include "db/sql_text.h"

using namespace Qt::StringLiterals;

namespace rt {

bool SqlBinds::resolve(const sql::ParsedSql &statement, QVariantList *ordered, QString *error) const
{
    ordered->clear();
    if (statement.count == 0 && m_values.isEmpty())
        return true;
    if (statement.named) {
        if (!m_isNamed) {
            *error = u"the statement uses named host variables; pass their values by name"_s;
            return false;
        }
        ordered->reserve(statement.names.size());
        for (const QString &name : statement.names) {
            // The bare name is tried first, so it wins when a map holds both "a" and ":a".
            auto it = m_named.constFind(name);
            if (it == m_named.cend())
                it = m_named.constFind(u':' + name);
            if (it == m_named.cend()) {
                *error = u"no value given for host variable :%1"_s.arg(name);
                // The list may already hold values of earlier names here, so it is of use only
                // when the result is true.
                return false;
            }
            ordered->append(*it);
        }
        return true;
    }
    if (m_isNamed) {
        if (statement.count == 0)
            return true;
        *error = u"the statement uses '?' placeholders; pass their values in order"_s;
        return false;
    }
    if (m_values.size() != statement.count) {
        *error = u"the statement has %1 placeholder(s) but %2 value(s) were given"_s.arg(statement.count)
                     .arg(m_values.size());
        return false;
    }
    *ordered = m_values;
    return true;
}

} // namespace rt
