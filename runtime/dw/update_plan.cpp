/*
 * Turns the rows of a store's buffers into SQL with bound values for one update table. Both entry
 * points make a Builder, which sorts the definition's columns into key, updatable and inserted
 * ones, then takes the rows one by one and collects statements by kind. A row that cannot be
 * stored leaves a message; that ends the loops and makes the whole result nullopt, so no partial
 * list gets out. At the end the collected lists are moved out of the Builder, which therefore
 * serves for one result.
 */
#include "dw/update_plan.h"

#include <QHash>
#include <QStringList>

namespace rt {

namespace {

// A column that takes part in the statements. Its index is also what a row's value(), original()
// and isModified() are asked with, so it must stay the position in the definition's full list, not
// in this shorter one.
struct TableColumn
{
    size_t index;     // in the definition's column list
    QString dbColumn; // name in the update table
    bool key;
    bool updatable;
    bool inserted; // written by an INSERT: updatable or insert-only
};

// The definition's columns that live in the update table; joined columns are left out.
std::vector<TableColumn> tableColumns(const Definition &def)
{
    std::vector<TableColumn> out;
    for (size_t i = 0; i < def.columns.size(); ++i) {
        const ColumnDef &c = def.columns[i];
        // A column without a database name of its own goes by its name in the definition.
        const QString dbName = c.dbName.isEmpty() ? c.name : c.dbName;
        const qsizetype dot = dbName.lastIndexOf(QLatin1Char('.'));
        // What stands before the last dot must be the update table, in any case of letters; a name
        // without a dot is taken to be in it. With the update table "item", "Item.code" becomes
        // "code" and "unit.name" is left out.
        if (dot >= 0 && dbName.left(dot).compare(def.updateTable, Qt::CaseInsensitive) != 0)
            continue;
        // Neither part of the key nor ever written: no statement has a use for it.
        if (!c.key && !c.updatable && !c.insertOnly)
            continue;
        out.push_back({i, dbName.mid(dot + 1), c.key, c.updatable, c.updatable || c.insertOnly});
    }
    return out;
}

// Identity of a key as the database compares it (text without case).
QString keyText(const std::vector<Value> &key)
{
    // Each part is its type number, its text and a closing \x02, so the keys ("a", "bc") and
    // ("ab", "c") stay different. A null is written as \x01, which keeps it apart from an empty
    // text.
    QString s;
    for (const Value &v : key) {
        s += QString::number(int(v.type()));
        s += v.isNull() ? QStringLiteral("\x01") : v.toString().toUpper();
        s += QLatin1Char('\x02');
    }
    return s;
}

// Collects the statements of one run. The key, updatable and inserted lists point into m_columns,
// so that list must not change after the constructor, and the definition must outlive the Builder.
class Builder
{
public:
    Builder(const Definition &def) : m_def(def), m_columns(tableColumns(def))
    {
        // One column may be in several lists: a key that is also updatable is set to its new value
        // and looked for by its original one.
        for (const TableColumn &c : m_columns) {
            if (c.key)
                m_keys.push_back(&c);
            if (c.updatable)
                m_updatable.push_back(&c);
            if (c.inserted)
                m_inserted.push_back(&c);
        }
    }

    bool addDelete(const ConstRow &r, int row, QString *error)
    {
        if (!requireKeys(error))
            return false;
        SqlStatement s{
            SqlStatement::Kind::Delete, QStringLiteral("DELETE FROM ") + m_def.updateTable, {}, Buffer::Delete, row};
        appendWhere(r, s);
        m_deletes.push_back(std::move(s));
        return true;
    }

    // Compares every updatable column whatever the definition's own updateWhere says, since the
    // question is whether the row is still as it was read.
    bool addCheck(const ConstRow &r, Buffer buffer, int row, QString *error)
    {
        if (!requireKeys(error))
            return false;
        SqlStatement s{
            SqlStatement::Kind::Check, QStringLiteral("SELECT COUNT(*) FROM ") + m_def.updateTable, {}, buffer, row};
        appendWhere(r, s, UpdateWhere::KeyAndUpdatable);
        m_checks.push_back(std::move(s));
        return true;
    }
    std::vector<SqlStatement> checks() { return std::move(m_checks); }

    // Adds an UPDATE of the modified updatable columns, together with the row's old and new key,
    // from which updateOrder() later finds its place.
    bool addUpdate(const ConstRow &r, Buffer buffer, int row, QString *error)
    {
        if (!requireKeys(error))
            return false;
        SqlStatement s{SqlStatement::Kind::Update,
                       QStringLiteral("UPDATE ") + m_def.updateTable + QStringLiteral(" SET "),
                       {},
                       buffer,
                       row};
        bool any = false;
        // The values are bound by position, so those of SET must be pushed before appendWhere()
        // adds its own: "SET qty = ? WHERE id = ?" goes with the new qty, then the original id.
        for (const TableColumn *c : m_updatable) {
            if (!r.isModified(c->index))
                continue;
            s.sql += (any ? QStringLiteral(", ") : QString()) + c->dbColumn + QStringLiteral(" = ?");
            s.values.push_back(r.value(c->index));
            any = true;
        }
        if (!any)
            return true; // only columns that are not stored changed
        appendWhere(r, s);
        Pending p{std::move(s), {}, {}, false};
        for (const TableColumn *k : m_keys) {
            p.oldKey.push_back(r.original(k->index));
            p.newKey.push_back(r.value(k->index));
            // One changed part is enough to change the whole key.
            if (!r.original(k->index).identical(r.value(k->index)))
                p.keyChanges = true;
        }
        m_updates.push_back(std::move(p));
        return true;
    }

    // Needs a table but no key, as an INSERT looks for no row. Every inserted column is written,
    // modified or not, so that one text serves all rows.
    bool addInsert(const ConstRow &r, Buffer buffer, int row, QString *error)
    {
        if (!requireTable(error))
            return false;
        if (m_inserted.empty()) {
            *error = QStringLiteral("%1: no updatable columns in %2").arg(m_def.name, m_def.updateTable);
            return false;
        }
        if (m_insertSql.isEmpty()) { // the same text for every row, built once
            QStringList names;
            QStringList marks;
            for (const TableColumn *c : m_inserted) {
                names << c->dbColumn;
                marks << QStringLiteral("?");
            }
            m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(m_def.updateTable, names.join(QStringLiteral(", ")),
                                   marks.join(QStringLiteral(", ")));
        }
        SqlStatement s{SqlStatement::Kind::Insert, m_insertSql, {}, buffer, row};
        s.values.reserve(m_inserted.size());
        // The same list in the same order as the names in m_insertSql, so each value meets its own
        // mark.
        for (const TableColumn *c : m_inserted)
            s.values.push_back(r.value(c->index));
        m_inserts.push_back(std::move(s));
        return true;
    }

    std::vector<SqlStatement> statements()
    {
        std::vector<SqlStatement> out = std::move(m_deletes);
        out.reserve(out.size() + m_updates.size() + m_inserts.size());
        for (size_t i : updateOrder())
            out.push_back(std::move(m_updates[i].statement));
        for (SqlStatement &s : m_inserts)
            out.push_back(std::move(s));
        return out;
    }

private:
    // An UPDATE held back until all of them are known, with the row's key before and after it.
    struct Pending
    {
        SqlStatement statement;
        std::vector<Value> oldKey;
        std::vector<Value> newKey;
        bool keyChanges;
    };

    // Row order, except that an update moving a row onto a key still held by another updated
    // row is sent after that row's own update. A cycle (two rows swapping keys) cannot be
    // ordered; its collision is reported by the database.
    std::vector<size_t> updateOrder() const
    {
        const size_t n = m_updates.size();
        QHash<QString, size_t> byOldKey;
        for (size_t i = 0; i < n; ++i) {
            // A row that keeps its key frees none, so waiting for it would help no one.
            if (m_updates[i].keyChanges)
                byOldKey.insert(keyText(m_updates[i].oldKey), i);
        }
        // For each update the one that must go before it, or -1. There is at most one, so the
        // waiting rows form simple chains.
        std::vector<qsizetype> blocker(n, -1);
        for (size_t i = 0; i < n; ++i) {
            if (!m_updates[i].keyChanges)
                continue;
            const auto it = byOldKey.constFind(keyText(m_updates[i].newKey));
            // A row can find itself here when its key changed in a way keyText() does not show,
            // such as letter case; it must not wait for itself.
            if (it != byOldKey.constEnd() && *it != i)
                blocker[i] = qsizetype(*it);
        }
        enum State : char { Waiting, Visiting, Done };
        std::vector<char> state(n, Waiting);
        std::vector<size_t> order;
        order.reserve(n);
        std::vector<size_t> chain;
        // Follows the blockers from row i, then sends the chain from its far end. With keys 1 to
        // 2, 2 to 3 and 3 to 4 the blockers are 1, 2 and -1, the chain is 0, 1, 2 and the order 2,
        // 1, 0.
        for (size_t i = 0; i < n; ++i) {
            chain.clear();
            // Stops at the end of the chain, at a row already sent, or at one of this same chain;
            // the last is what ends a cycle.
            for (qsizetype cur = qsizetype(i); cur >= 0 && state[size_t(cur)] == Waiting; cur = blocker[size_t(cur)]) {
                state[size_t(cur)] = Visiting;
                chain.push_back(size_t(cur));
            }
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                state[*it] = Done;
                order.push_back(*it);
            }
        }
        return order;
    }

    void appendWhere(const ConstRow &r, SqlStatement &s) const { appendWhere(r, s, m_def.updateWhere); }
    // Expects at least one key column, which requireKeys() has checked: without one the text could
    // end in a bare WHERE, or compare no key.
    void appendWhere(const ConstRow &r, SqlStatement &s, UpdateWhere where) const
    {
        s.sql += QStringLiteral(" WHERE ");
        bool first = true;
        const auto compare = [&](const TableColumn &c) {
            if (!first)
                s.sql += QStringLiteral(" AND ");
            first = false;
            // The original value, because that is what the database holds until this statement
            // runs.
            const Value &v = r.original(c.index);
            // In SQL a comparison "= NULL" is never true, so a null gets a test of its own and
            // binds no value.
            if (v.isNull()) {
                s.sql += c.dbColumn + QStringLiteral(" IS NULL");
            } else {
                s.sql += c.dbColumn + QStringLiteral(" = ?");
                s.values.push_back(v);
            }
        };
        for (const TableColumn *k : m_keys)
            compare(*k);
        if (where == UpdateWhere::Key)
            return;
        for (const TableColumn *c : m_updatable) {
            // Keys have been compared above.
            if (c->key)
                continue;
            // With KeyAndModified a column this row did not change is not compared, so another
            // user's change to it does not stop the update.
            if (where == UpdateWhere::KeyAndModified && !r.isModified(c->index))
                continue;
            compare(*c);
        }
    }

    // Writes to error without testing it, as do the functions above that call it: they must be
    // given a real string.
    bool requireTable(QString *error) const
    {
        if (!m_def.updateTable.isEmpty())
            return true;
        *error = QStringLiteral("%1: the data window is not updatable").arg(m_def.name);
        return false;
    }

    bool requireKeys(QString *error) const
    {
        if (!requireTable(error))
            return false;
        if (!m_keys.empty())
            return true;
        *error = QStringLiteral("%1: no key columns for %2").arg(m_def.name, m_def.updateTable);
        return false;
    }

    const Definition &m_def;
    std::vector<TableColumn> m_columns;
    std::vector<const TableColumn *> m_keys;
    std::vector<const TableColumn *> m_updatable;
    std::vector<const TableColumn *> m_inserted;
    std::vector<SqlStatement> m_deletes;
    std::vector<Pending> m_updates;
    std::vector<SqlStatement> m_inserts;
    std::vector<SqlStatement> m_checks;
    // Empty until the first INSERT is added.
    QString m_insertSql;
};

} // namespace

std::optional<std::vector<SqlStatement>> UpdatePlan::build(const Definition &def, const RowBuffer &primary,
                                                           const RowBuffer &filter, const RowBuffer &deleted,
                                                           QString *error)
{
    QString message;
    Builder b(def);
    for (size_t i = 0; i < deleted.size(); ++i) {
        // A deleted row that is not stored has nothing in the table to delete.
        if (deleted[i].isStored() && !b.addDelete(deleted[i], int(i) + 1, &message))
            break;
    }
    for (const auto &[rows, buffer] : {std::pair{&primary, Buffer::Primary}, std::pair{&filter, Buffer::Filter}}) {
        // The message also serves as the stop sign: once a row, here or in the delete buffer, has
        // failed, no further row is taken.
        for (size_t i = 0; i < rows->size() && message.isEmpty(); ++i) {
            const ConstRow r = (*rows)[i];
            // Rows of other statuses have nothing to store and are passed over.
            if (r.status() == RowStatus::NewModified)
                b.addInsert(r, buffer, int(i) + 1, &message);
            else if (r.status() == RowStatus::DataModified)
                b.addUpdate(r, buffer, int(i) + 1, &message);
        }
    }
    if (!message.isEmpty()) {
        // The caller may pass no error string.
        if (error)
            *error = message;
        return std::nullopt;
    }
    return b.statements();
}

std::optional<std::vector<SqlStatement>> UpdatePlan::storedChecks(const Definition &def, const RowBuffer &primary,
                                                                  const RowBuffer &filter, const RowBuffer &deleted,
                                                                  QString *error)
{
    // Rows of a definition that stores nothing are no one's to write over.
    if (def.updateTable.isEmpty())
        return std::vector<SqlStatement>{};
    QString message;
    Builder b(def);
    for (const auto &[rows, buffer] : {std::pair{&primary, Buffer::Primary}, std::pair{&filter, Buffer::Filter},
                                       std::pair{&deleted, Buffer::Delete}}) {
        for (size_t i = 0; i < rows->size() && message.isEmpty(); ++i) {
            // Changed or not, each stored row gets its check.
            if ((*rows)[i].isStored())
                b.addCheck((*rows)[i], buffer, int(i) + 1, &message);
        }
    }
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    return b.checks();
}

} // namespace rt
