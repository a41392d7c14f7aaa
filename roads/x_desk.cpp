/*
 * Starts a private X server and a window manager as child processes, then runs tools or reads
 * pixels against that display. The constructor works in a fixed order: look for the programs,
 * start the server, read its display number, start the manager and wait until it answers. A failed
 * step sets m_error and returns early, so callers need to look at error() before using the desk.
 * Child programs find the display through environment(), while grab() opens its own connection to
 * m_display.
 */
#include "roads/x_desk.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <memory>

#if LUDMOX_X11
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace roads {

namespace {

// Gives the process 3 seconds to end by itself before killing it. A null pointer is accepted
// because a constructor that returned early leaves one or both processes unset.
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
    // One read may bring only part of the line, so chunks are gathered until the newline shows the
    // number is complete. The state check ends the wait at once when the server dies, instead of
    // using up the 20 seconds.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server->state() != QProcess::NotRunning) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = u"Xvfb did not start: "_s + QString::fromLocal8Bit(m_server->readAllStandardError());
        return;
    }
    // Output of "99\n" becomes ":99". This has to be set before environment() is called for the
    // window manager below.
    m_display = u":"_s + QString::fromLatin1(number.trimmed());

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager->start(u"openbox"_s, {});
    // The manager is up once it has claimed the screen.
    QString out;
    // The deadline was started before the server, so both start-ups share the same 20 seconds.
    while (!deadline.hasExpired()) {
        if (run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}, &out, 3000) && out.contains(u"window id"_s))
            return;
        QThread::msleep(50);
    }
    m_error = u"openbox did not take the display"_s;
}

XDesk::~XDesk()
{
    // The manager is a client of the server, so it goes first; otherwise it would lose its display
    // while still running.
    stop(m_windowManager.get());
    stop(m_server.get());
}

QProcessEnvironment XDesk::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    // Together with removing WAYLAND_DISPLAY, this keeps a Qt program from picking the user's
    // Wayland session over this desk.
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
    // The output is taken before the timeout check, so the caller also gets what a program printed
    // before it was killed.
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

QImage XDesk::grab(const QRect &area) const
{
#if LUDMOX_X11
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(
        xcb_connect(m_display.toLocal8Bit().constData(), &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // xcb_connect stored the default screen's index; a display name such as ":99" gives 0, so the
    // loop then takes no step.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return {};
    // The root window's picture holds every window shown on it, as drawn there by now.
    const xcb_get_image_cookie_t asked = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screens.data->root,
                                                       qint16(area.x()), qint16(area.y()), quint16(area.width()),
                                                       quint16(area.height()), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void *)> picture(
        xcb_get_image_reply(connection.get(), asked, nullptr), &free);
    // The desk's depth of 24 comes as 32 bits a pixel.
    const qsizetype bytes = qsizetype(area.width()) * area.height() * 4;
    // An area of 100 x 50 needs 20000 bytes. A shorter reply would let QImage read past its end.
    if (!picture || picture->depth != 24 || xcb_get_image_data_length(picture.get()) < bytes)
        return {};
    // This QImage only borrows the reply's memory, which is freed on return; copy() gives the
    // result its own pixels.
    return QImage(xcb_get_image_data(picture.get()), area.width(), area.height(), area.width() * 4,
                  QImage::Format_RGB32)
        .copy();
#else
    Q_UNUSED(area);
    return {};
#endif
}

} // namespace roads
