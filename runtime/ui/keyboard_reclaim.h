#pragma once
// The keyboard taken back from the window system for the program, and kept from it when the
// user went elsewhere.
//
// As a window of the program goes, the window manager may leave the keyboard with no window (it
// may give it to the window that went, keep it in the frame of one, or keep it itself, at once
// or a while later), and the X server drops the keys typed meanwhile. So the keyboard is taken
// back for the program's window on its way to it, else the one activated last that is still
// shown:
// - only while one of the program's windows has just gone (for Tries looks, DelayMs apart), the
//   program having had the keyboard then, and no window has it, as it is looked for and as a key comes to a window of the
//   program meanwhile (with the keyboard in no window, X sends keys to the window under the
//   pointer);
// - never once the user moved on: to another program (a window of it had the keyboard) or to
//   another desktop (another one shown than the one a window of the program last had the
//   keyboard on), nor to a window not on the screen shown;
// - where the window system cannot tell where the keyboard is, never.
// A window of the program shown while the user is elsewhere (the keyboard in another program's
// window, or in none after it left the program with no window of it going, or another desktop
// shown) is shown for no event of the user: the window manager is told so, and leaves the keyboard
// where the user put it. Where the user is, is asked of the window system as the window is shown:
// Qt hears that the keyboard left a while later. As
// the program starts, its first window is for the user who started it.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
class QWindow;

namespace rt {

class SystemKeyboard;

class KeyboardReclaim : public QObject
{
public:
    // The window the keyboard is on its way to (shown to take it, not activated yet); null: none.
    using Coming = std::function<QWidget *()>;
    // The window of the program activated last that is still shown; null: none.
    using LastShown = std::function<QWidget *()>;
    // The keyboard was given to `to`.
    using Given = std::function<void(QWindow &to)>;

    // How long after a window went the keyboard is looked for first, and between looks.
    static constexpr int DelayMs = 150;
    // The looks in all while it is on its way (the window manager's frame of a window gone holds
    // it a moment before no window has it).
    static constexpr int Tries = 20;

    KeyboardReclaim(SystemKeyboard &keyboard, Coming coming, LastShown lastShown, Given given,
                    QObject *parent = nullptr);

    // A window of the program went: where the keyboard ends is looked at from DelayMs on.
    void windowGone();
    // A key came to a window of the program while Qt knows of no window of it with the keyboard.
    void keyCame();
    // Whether a window of the program shown or gone now is so while the user is elsewhere, as
    // the window system tells it.
    bool userElsewhere() const;
    // `window` is about to be shown to take the keyboard: while the user is elsewhere it is shown
    // aside, for no event of theirs, and the window manager leaves the keyboard where it is.
    // False: shown aside.
    bool showing(QWindow &window);
    // Whether the keyboard is still being looked for after a window went.
    bool looking() const { return m_tries > 0; }

private:
    // Looks where the keyboard is and takes it back if it is to be; `evenInOwnWindow`: anew too
    // where a window of the program has it that Qt knows nothing of. False while where it is may
    // still change by itself (on its way).
    bool look(bool evenInOwnWindow);
    void stop();
    // Another desktop is shown than the one a window of the program last had the keyboard on.
    bool desktopLeft() const;

    SystemKeyboard &m_keyboard;
    Coming m_coming;
    LastShown m_lastShown;
    Given m_given;
    QTimer m_timer;
    // The looks left; 0: not looking.
    int m_tries = 0;
    // The desktop shown when a window of the program last had the keyboard.
    int m_desktop = -1;
    // A window of the program has had the keyboard since it started.
    bool m_hadKeyboard = false;
    // The keyboard left the program with no window of it going, or was seen with another
    // program or on another desktop, since a window of the program last had it.
    bool m_left = false;
};

} // namespace rt
