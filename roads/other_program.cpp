#include "roads/other_program.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace roads {

OtherProgram::OtherProgram(const XDesk &desk) : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(desk.environment());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(u"xev"_s, {u"-geometry"_s, u"160x120+1080+860"_s});
    if (m_process->waitForStarted(10000))
        m_window = shownWindow(desk, u"^Event Tester$"_s);
}

OtherProgram::~OtherProgram()
{
    m_process->kill();
    m_process->waitForFinished(3000);
}

QString OtherProgram::shownWindow(const XDesk &desk, const QString &name)
{
    QString out;
    const QDeadlineTimer deadline(15000);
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
