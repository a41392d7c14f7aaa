#pragma once
// Another program on a road's desk, for the roads where the user goes elsewhere: a small X client
// (xev) with a window of its own, which a road activates as a click on it would; and where the
// keyboard is, as the X server tells it.
#include "roads/x_desk.h"

#include <QProcess>
#include <QString>
#include <memory>

namespace roads {

class OtherProgram
{
public:
    // Starts it in the lower right corner of the screen and waits for its window.
    explicit OtherProgram(const XDesk &desk);
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Its window, as xdotool numbers windows; empty when it did not come up, and then what was
    // seen instead.
    QString window() const { return m_window; }
    QString problem() const { return m_problem; }

    // The first window shown on `desk` whose name matches `name` (a regular expression), once
    // there is one; empty when none comes within `waitMs`.
    static QString shownWindow(const XDesk &desk, const QString &name, int waitMs = 15000);
    // The window with the keyboard on `desk` (X's input focus, or the program's window around
    // it); empty when no program's window has it.
    static QString keyboardWindow(const XDesk &desk);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_window;
    QString m_problem;
};

} // namespace roads
