/*
 * Keeps one process-wide table of named jobs and runs them on demand, blocking until the job
 * returns. Registrations are shared by all n_runandwait objects, while the last error belongs to
 * the object that ran the job. A job must be registered before of_run can find it.
 */
#include "utility/n_runandwait.h"

#include <QHash>
#include <QtDebug>
#include <algorithm>

namespace {

struct Entry
{
    QString name;
    n_runandwait::Job job;
};

QHash<QString, Entry> &jobs()
{
    // Built on first use, so a job may be registered even during static initialization.
    static QHash<QString, Entry> table;
    return table;
}

QString keyOf(const QString &name)
{
    // " GoBackup.BAT " and "gobackup.bat" give the same key.
    return name.trimmed().toLower();
}

} // namespace

bool n_runandwait::registerJob(const QString &name, Job job)
{
    const QString key = keyOf(name);
    // The taken name is checked here because QHash::insert would replace the earlier job.
    if (key.isEmpty() || !job || jobs().contains(key))
        return false;
    jobs().insert(key, Entry{name.trimmed(), std::move(job)});
    return true;
}

bool n_runandwait::unregisterJob(const QString &name)
{
    return jobs().remove(keyOf(name)) > 0;
}

bool n_runandwait::hasJob(const QString &name)
{
    return jobs().contains(keyOf(name));
}

long n_runandwait::of_run(const QString &command, long windowState)
{
    Q_UNUSED(windowState);
    const auto it = jobs().constFind(keyOf(command));
    if (it == jobs().cend()) {
        m_lastError = QStringLiteral("There is no job named \"%1\" to run.").arg(command);
        qWarning("n_runandwait: %s", qPrintable(m_lastError));
        return -1;
    }
    // A copy, so a job that unregisters itself (or registers others) does not pull the
    // function out from under its own call.
    const Job job = it->job;
    QString error;
    if (!job(error)) {
        m_lastError = error.isEmpty() ? QStringLiteral("The job \"%1\" failed.").arg(command)
                                      : QStringLiteral("The job \"%1\" failed: %2").arg(command, error);
        qWarning("n_runandwait: %s", qPrintable(m_lastError));
        return -1;
    }
    m_lastError.clear();
    return 1;
}
