#include "roads/x_desk.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace roads {

namespace {

void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

XDesk::XDesk()
{
    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || QStandardPaths::findExecutable(u"openbox"_s).isEmpty()
        || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) {
        m_error = u"Xvfb, openbox and xdotool are needed (./setup installs them)"_s;
        return;
    }
    // -displayfd 1: the server takes the first free display number and writes it on stdout.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s,
                                u"tcp"_s, u"-noreset"_s});
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    while (!number.contains('\n') && !deadline.hasExpired() && m_server->state() != QProcess::NotRunning) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = u"Xvfb did not start: "_s + QString::fromLocal8Bit(m_server->readAllStandardError());
        return;
    }
    m_display = u":"_s + QString::fromLatin1(number.trimmed());

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager->start(u"openbox"_s, {});
    // The manager is up once it has claimed the screen.
    QString out;
    while (!deadline.hasExpired()) {
        if (run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}, &out, 3000) && out.contains(u"window id"_s))
            return;
        QThread::msleep(50);
    }
    m_error = u"openbox did not take the display"_s;
}

XDesk::~XDesk()
{
    stop(m_windowManager.get());
    stop(m_server.get());
}

QProcessEnvironment XDesk::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    return env;
}

bool XDesk::run(const QString &program, const QStringList &args, QString *out, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool finished = process.waitForFinished(timeoutMs);
    if (out)
        *out = QString::fromLocal8Bit(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool XDesk::xdotool(const QStringList &args, QString *out) const
{
    return run(u"xdotool"_s, args, out);
}

bool XDesk::screenshot(const QString &pngPath) const
{
    if (QStandardPaths::findExecutable(u"import"_s).isEmpty())
        return false;
    return run(u"import"_s, {u"-window"_s, u"root"_s, pngPath}, nullptr);
}

} // namespace roads
