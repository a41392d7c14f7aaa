#pragma once
// A private X display for the keyboard roads: Xvfb on a display number the server picks itself
// (so roads run side by side and never touch a display they did not start) with openbox as its
// window manager, which moves the activation between windows as a user's desktop does. Keys are
// sent as real X key events through xdotool. Everything started is stopped on destruction.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace roads {

class XDesk
{
public:
    XDesk();
    ~XDesk();
    XDesk(const XDesk &) = delete;
    XDesk &operator=(const XDesk &) = delete;

    // Empty when the desk is up; otherwise why it is not.
    QString error() const { return m_error; }
    QString display() const { return m_display; }
    // The environment of a program shown on this desk.
    QProcessEnvironment environment() const;

    // Runs xdotool on this desk and waits for it; false when it fails (the reason in `out`).
    bool xdotool(const QStringList &args, QString *out = nullptr) const;
    // Saves a picture of the whole screen; false when no tool for it is installed.
    bool screenshot(const QString &pngPath) const;
    // What the screen shows in `area` (screen pixels), read from the X server as it is now;
    // a null image when it cannot be read.
    QImage grab(const QRect &area) const;

private:
    bool run(const QString &program, const QStringList &args, QString *out, int timeoutMs = 15000) const;

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QString m_error;
};

} // namespace roads
