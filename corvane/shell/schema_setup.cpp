/*
 * Installs the schemas embedded in the binary, tells whether a database has them, and recognises a
 * database that belongs to something else. Without a :/schema resource folder the first two report
 * success and leave the connection alone. ServerDatabase::prepare() calls foreignTablesProblem()
 * before installSchemas(), so nothing is written into another program's database.
 */
#include "corvane/shell/schema_setup.h"

#include "db/schema_installer.h"
#include "db/transaction.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

bool installSchemas(rt::Transaction &transaction, QString *error)
{
    if (!QDir(u":/schema"_s).exists())
        return true;
    rt::SchemaInstaller installer(transaction);
    if (installer.installFrom())
        return true;
    *error = installer.errorText();
    return false;
}

bool schemasCurrent(rt::Transaction &transaction)
{
    return !QDir(u":/schema"_s).exists() || rt::SchemaInstaller(transaction).isCurrent();
}

QString foreignTablesProblem(const QString &label, const QStringList &tables)
{
    QStringList named;
    for (const QString &table : tables) {
        // This one table marks the database as ours, whatever else it holds, so the names
        // collected so far no longer matter.
        if (table.compare(u"schema_version"_s, Qt::CaseInsensitive) == 0)
            return {};
        if (!table.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
            named << table;
    }
    if (named.isEmpty())
        return {};
    // Our tables among someone else's would be found by neither program's backup or reset.
    constexpr qsizetype shown = 3;
    // Five tables a to e read as "a, b, c and others"; exactly three are named in full.
    const QString some = named.size() > shown ? named.first(shown).join(u", "_s) + u" and others"_s
                                              : named.join(u", "_s);
    return u"%1 holds tables of another program (%2). Nothing in it was changed. Ludmox needs a "
           u"database of its own, empty at the first start."_s.arg(label, some);
}

} // namespace corvane
