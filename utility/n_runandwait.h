#pragma once
// Runs a named job and returns when it has ended. The program's backup and restore were once
// batch files ("gobackup.bat", "gorestore.bat"); here they are in-process jobs that the
// application shell registers under those names at start-up. of_run looks the name up
// without regard to case and runs the job on the calling (user-interface) thread.
#include <QString>
#include <QStringList>
#include <functional>

class n_runandwait
{
public:
    // A job returns true when every step succeeded; otherwise false with a message in `error`.
    using Job = std::function<bool(QString &error)>;

    // False (and the first registration stays) for an empty name, an empty job or a name that
    // is taken.
    static bool registerJob(const QString &name, Job job);
    static bool unregisterJob(const QString &name);
    static bool hasJob(const QString &name);

    // 1 when the job ran and succeeded; -1 when no job has that name or the job failed, with
    // the reason in lastError(). The window state is accepted for the callers' sake and
    // ignored: nothing is shown.
    long of_run(const QString &command, long windowState = 0);

    // The message of the last of_run that failed; empty after one that succeeded.
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};
