/*
 * Starts xev on a road's desk and finds windows there by asking xdotool. The constructor blocks
 * until a window titled Event Tester is shown or 30 s pass, and leaves either a window number or a
 * problem text, so window() is tested before use. The two static lookups need no xev and keep no
 * state.
 */
#include "roads/other_program.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace roads {

OtherProgram::OtherProgram(const XDesk &desk) : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(desk.environment());
    // xev prints the events it gets; with no event loop to drain a pipe, a full one would stall
    // it.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(u"xev"_s, {u"-geometry"_s, u"160x120+1080+860"_s});
    if (!m_process->waitForStarted(10000)) {
        m_problem = u"xev did not start: "_s + m_process->errorString();
        return;
    }
    // A loaded machine may take its time to show a new program's window.
    m_window = shownWindow(desk, u"^Event Tester$"_s, 30000);
    if (!m_window.isEmpty())
        return;
    QString shown;
    desk.xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s}, &shown);
    // Its end is known once asked for: the road runs no event loop meanwhile.
    const bool ended = m_process->waitForFinished(0) || m_process->state() != QProcess::Running;
    m_problem = (!ended ? u"xev runs, its window not shown in 30 s"_s
                        : u"xev ended with exit code "_s + QString::number(m_process->exitCode()))
                + u"; the windows shown: "_s + shown.trimmed().replace(u'\n', u", "_s);
}

OtherProgram::~OtherProgram()
{
    // The wait lets the killed process end before its QProcess is destroyed.
    m_process->kill();
    m_process->waitForFinished(3000);
}

QString OtherProgram::shownWindow(const XDesk &desk, const QString &name, int waitMs)
{
    QString out;
    const QDeadlineTimer deadline(waitMs);
    // A waitMs of 0 gives up without asking once; -1 never expires.
    while (!deadline.hasExpired()) {
        if (desk.xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, name}, &out))
            return out.section(u'\n', 0, 0).trimmed();
        QThread::msleep(50);
    }
    return {};
}

QString OtherProgram::keyboardWindow(const XDesk &desk)
{
    QString out;
    return desk.xdotool({u"getwindowfocus"_s}, &out) ? out.trimmed() : QString();
}

} // namespace roads
