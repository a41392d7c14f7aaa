/*
 * Forks a copy of the process, lets the child give up root and run the check, and carries the
 * resulting text back over a pipe. The parent reads until the pipe closes and then reaps the
 * child, so the call blocks until the check is done.
 */
#include "testing/without_root.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rt::testing {

namespace {

constexpr uid_t kNobody = 65534;

bool giveUpRoot()
{
    if (geteuid() != 0)
        return true;
    // Groups go first: once setuid has given up root, the other two would be refused.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() != 0;
}

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QString runWithoutRootRights(const std::function<QString()> &check)
{
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("no pipe to the child");
    const pid_t child = fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return QStringLiteral("the child could not be started");
    }
    if (child == 0) {
        ::close(channel[0]);
        // The answer's first byte says that it is one, so an empty answer still arrives.
        const QByteArray answer = giveUpRoot() ? QByteArray("=") + check().toUtf8()
                                               : QByteArray("=the child could not give up root");
        writeAll(channel[1], answer);
        ::close(channel[1]);
        // No destructor of the test's copy may run here (temporary folders, connections).
        _exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        answer.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    // Waiting before reading could hang: a child whose answer overfills the pipe blocks in its
    // write.
    waitpid(child, &status, 0);
    if (!answer.startsWith('='))
        return QStringLiteral("the child ended without an answer (status %1)").arg(status);
    return QString::fromUtf8(answer.mid(1));
}

} // namespace rt::testing
