/*
 * Gives a test its own database in a temporary folder and reads query results back as text. The
 * constructor sets the program folder, creates the database, connects and installs the schema if
 * one is linked in; a failing step leaves its reason in m_error and ends the setup. Further
 * connections go to the same path.
 */
#include "testing/test_database.h"

#include "core/program_folder.h"
#include "db/schema_installer.h"
#include "testing/test_server.h"

#include <QDir>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace rt::testing {

TestDatabase::TestDatabase() : m_transaction(std::make_unique<Transaction>())
{
    if (!m_dir.isValid()) {
        m_error = u"cannot create a temporary folder: "_s + m_dir.errorString();
        return;
    }
    ProgramFolder::setPath(m_dir.path());
    QString error;
    if (!createTestDatabase(path(), &error)) {
        m_error = error;
        return;
    }
    pointAt(*m_transaction, path());
    if (m_transaction->connect() != 0) {
        m_error = m_transaction->SQLErrText();
        return;
    }
    // A binary that links none of the forms' folders carries no schema; its tests get an empty database.
    if (QDir(u":/schema"_s).exists()) {
        SchemaInstaller installer(*m_transaction);
        if (!installer.installFrom())
            m_error = installer.errorText();
    }
}

TestDatabase::~TestDatabase()
{
    // Released here because the members, the temporary folder among them, are destroyed only after
    // this body.
    m_transaction.reset();
    ProgramFolder::setPath({});
}

QString TestDatabase::folder() const
{
    return QDir::cleanPath(m_dir.path());
}

QString TestDatabase::path() const
{
    return QDir(folder()).filePath(u"ludmox.mdb"_s);
}

std::unique_ptr<Transaction> TestDatabase::connectAnother(int busyTimeoutMs)
{
    auto other = std::make_unique<Transaction>();
    pointAt(*other, path());
    other->busyTimeoutMs = busyTimeoutMs;
    if (other->connect() != 0) {
        m_error = other->SQLErrText();
        return nullptr;
    }
    return other;
}

namespace {

// A value as text, a decimal as SQLite shows it: the server's NUMERIC keeps its scale
// ("19.0000"), which says nothing of the value, so its trailing zeros are dropped.
QString shown(const QVariant &value, const QSqlField &field)
{
    QString text = value.toString();
    // Only a decimal that arrived as text is trimmed. Without a point, "100" would shrink to "1";
    // with an exponent, "1.5e10" would become "1.5e1".
    if (field.metaType().id() != QMetaType::Double || value.typeId() != QMetaType::QString || !text.contains(u'.')
        || text.contains(u'e', Qt::CaseInsensitive))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // "-0.00" has been cut to "-0" by now and is shown as plain zero.
    return text == "-0"_L1 ? u"0"_s : text;
}

} // namespace

std::optional<QStringList> queryRows(Transaction &t, const QString &sql, const QString &null)
{
    std::optional<QSqlQuery> q = t.query(sql);
    // A failed query gives nullopt, which a caller can tell from the empty list of a query without
    // rows.
    if (!q)
        return std::nullopt;
    QStringList out;
    while (q->next()) {
        const QSqlRecord record = q->record();
        QStringList fields;
        for (int i = 0; i < record.count(); ++i)
            fields << (q->value(i).isNull() ? null : shown(q->value(i), record.field(i)));
        out << fields.join(u'|');
    }
    return out;
}

} // namespace rt::testing
