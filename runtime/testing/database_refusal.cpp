/*
 * Turns a refusal into the trigger statements of the database in use and runs them. onServer()
 * decides the branch: a short-lived connection to the SQLite file, or the server's admin
 * connection with schema-qualified names. Adding and dropping share this path and differ by a
 * flag, so a drop needs the name and table the add was given. Both branches stop at the first
 * statement that fails and pass its error text back.
 */
#include "testing/database_refusal.h"

#include "testing/test_server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace rt::testing {
namespace {

QString quotedText(QString text)
{
    // Doubling each quote keeps the text one SQL literal: it's becomes 'it''s'.
    return u'\'' + text.replace(u'\'', "''"_L1) + u'\'';
}

QString updateOf(const DatabaseRefusal &r)
{
    return r.column.isEmpty() ? u"UPDATE"_s : u"UPDATE OF "_s + r.column;
}

QStringList sqliteStatements(const DatabaseRefusal &r, bool add)
{
    if (!add)
        return {u"DROP TRIGGER %1"_s.arg(r.name)};
    const QString action = r.kind == DatabaseRefusal::Kind::Skip ? u"RAISE(IGNORE)"_s
                                                                 : u"RAISE(ABORT, %1)"_s.arg(quotedText(r.message));
    // The arguments go in with one arg() call, so a "%1" inside the condition or message is not
    // replaced in turn.
    return {u"CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN (%4) BEGIN SELECT %5; END"_s.arg(r.name, updateOf(r), r.table,
                                                                                      r.when, action)};
}

// The server's names are qualified by the test database's schema, since the plain connection
// does not search it.
QStringList serverStatements(const DatabaseRefusal &r, bool add, const QString &schema)
{
    const QString function = schema + u'.' + r.name;
    // The trigger goes first, since the server will not drop a function a trigger still depends
    // on.
    if (!add)
        return {u"DROP TRIGGER %1 ON %2.%3"_s.arg(r.name, schema, r.table), u"DROP FUNCTION %1()"_s.arg(function)};
    // A row-level BEFORE trigger that returns NULL makes the server pass over that row without an
    // error.
    const QString action = r.kind == DatabaseRefusal::Kind::Skip ? u"RETURN NULL;"_s
                                                                 : u"RAISE EXCEPTION %1;"_s.arg(quotedText(r.message));
    return {
        u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2 END $body$"_s.arg(function, action),
        u"CREATE TRIGGER %1 BEFORE %2 ON %3.%4 FOR EACH ROW WHEN (%5) EXECUTE FUNCTION %6()"_s.arg(
            r.name, updateOf(r), schema, r.table, r.when, function)};
}

bool runOnSqlite(const QString &path, const QStringList &statements, QString *error)
{
    const QString name = u"rt_testing_refusal"_s;
    bool ok = true;
    {
        // The handle and the queries live in this inner block so that they are gone before
        // removeDatabase(), which must not find the connection in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
            ok = false;
        }
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            if (ok && !query.exec(sql)) {
                *error = query.lastError().text();
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool change(const QString &path, const DatabaseRefusal &refusal, bool add, QString *error)
{
    if (!onServer())
        return runOnSqlite(path, sqliteStatements(refusal, add), error);
    detail::ServerAdmin admin;
    for (const QString &sql : serverStatements(refusal, add, serverSchemaFor(path)))
        if (!admin.run(sql, error))
            return false;
    return true;
}

} // namespace

bool addRefusal(const QString &databasePath, const DatabaseRefusal &refusal, QString *error)
{
    return change(databasePath, refusal, true, error);
}

bool dropRefusal(const QString &databasePath, const DatabaseRefusal &refusal, QString *error)
{
    return change(databasePath, refusal, false, error);
}

} // namespace rt::testing
