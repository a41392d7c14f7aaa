#include "testing/test_database.h"

#include "core/program_folder.h"
#include "db/schema_installer.h"
#include "testing/test_server.h"

#include <QDir>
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
    // A binary that links no subsystem carries no schema; its tests get an empty database.
    if (QDir(u":/schema"_s).exists()) {
        SchemaInstaller installer(*m_transaction);
        if (!installer.installFrom())
            m_error = installer.errorText();
    }
}

TestDatabase::~TestDatabase()
{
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

std::optional<QStringList> queryRows(Transaction &t, const QString &sql, const QString &null)
{
    std::optional<QSqlQuery> q = t.query(sql);
    if (!q)
        return std::nullopt;
    QStringList out;
    while (q->next()) {
        QStringList fields;
        for (int i = 0; i < q->record().count(); ++i)
            fields << (q->value(i).isNull() ? null : q->value(i).toString());
        out << fields.join(u'|');
    }
    return out;
}

} // namespace rt::testing
