#pragma once
// Test support for the shell, whose code finds its database through app.ini: app.ini naming
// the test's database (its file, or on the test server the schema made for it), and what a
// backup holds (an SQLite copy, or the server's pg_dump archive read back with pg_restore).
#include "core/ini_file.h"
#include "db/transaction.h"
#include "testing/test_server.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace corvane::testing {

// Sets app.ini's [database] keys to the test support's lines for the database made for
// `path`, so that the program's connections open it; false when app.ini cannot be written.
inline bool pointAppIniAt(const QString &path)
{
    const QString lines = rt::testing::databaseIniLines(path);
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (rt::setProfileString(QStringLiteral("app.ini"), QStringLiteral("database"), line.left(equals),
                                 line.mid(equals + 1))
            != 1)
            return false;
    }
    return true;
}

// The values of `column` in `table` of the backup file, in stored order; a message in the
// list's only entry when they cannot be read.
inline QStringList backupColumn(const QString &backupFile, const QString &table, const QString &column)
{
    if (!rt::testing::onServer()) {
        rt::Transaction copy;
        copy.Database = backupFile;
        if (copy.connect() != 0)
            return {QStringLiteral("<cannot connect: %1>").arg(copy.SQLErrText())};
        auto result = copy.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
        if (!result)
            return {QStringLiteral("<cannot read: %1>").arg(copy.SQLErrText())};
        QStringList values;
        while (result->next())
            values << result->value(0).toString();
        return values;
    }
    QProcess restore;
    restore.start(QStringLiteral("pg_restore"), {QStringLiteral("--data-only"), QStringLiteral("--table=") + table,
                                                 QStringLiteral("--file=-"), backupFile});
    if (!restore.waitForFinished(60000) || restore.exitCode() != 0)
        return {QStringLiteral("<pg_restore failed: %1>").arg(QString::fromLocal8Bit(restore.readAllStandardError()))};
    // COPY <schema>.<table> (<columns>) FROM stdin; then a row a line, tab-separated, to "\.".
    const QStringList lines = QString::fromUtf8(restore.readAllStandardOutput()).split(u'\n');
    static const QRegularExpression copy(QStringLiteral("^COPY \\S+ \\((.*)\\) FROM stdin;$"));
    QStringList values;
    qsizetype index = -1;
    for (const QString &line : lines) {
        if (index < 0) {
            const QRegularExpressionMatch match = copy.match(line);
            if (match.hasMatch())
                index = match.captured(1).split(QStringLiteral(", ")).indexOf(column);
            continue;
        }
        if (line == QStringLiteral("\\."))
            break;
        values << line.split(u'\t').value(index);
    }
    return values;
}

} // namespace corvane::testing
