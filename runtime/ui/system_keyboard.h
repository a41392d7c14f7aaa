#pragma once
// The window system's keyboard as the program sees and moves it: where it is, which desktop is
// shown, how it is handed to a window of the program, and whether a window shown is to take it. On X this goes straight to the X server; elsewhere through Qt, which
// cannot tell where the keyboard is.
#include <QtGlobal>
#include <memory>

class QWindow;

namespace rt {

class SystemKeyboard
{
public:
    enum class In {
        // No window has it: none, the root, or the window manager's own (where it keeps the
        // keyboard when it gives it to no window).
        NoWindow,
        ThisProgram,
        // A window the window manager made, not a program's: the frame around a window that went
        // holds it a moment on its way.
        WindowManager,
        // A window another program shows: the user went there.
        AnotherProgram,
        // The window system cannot tell: no X, or an X server under a Wayland session, where no
        // X window has the keyboard while a program of the session's own has it.
        Unknown,
    };

    virtual ~SystemKeyboard() = default;

    virtual In where() const = 0;
    // The desktop shown now; -1 where the window system cannot tell.
    virtual int desktop() const = 0;
    // Whether `window` is on the screen shown (not on another desktop, not unmapped by the window
    // manager): only there can it take the keyboard.
    virtual bool onScreen(const QWindow &window) const = 0;
    // Gives the keyboard to `to` at once; `anew`: through no window first, so that the window
    // system tells Qt of it even where `to` has it already.
    virtual void give(QWindow &to, bool anew) = 0;
    // `window`, about to be shown, is shown `aside`: for no event of the user, so that the
    // window manager gives it no keyboard (on X its _NET_WM_USER_TIME is 0); otherwise for the
    // user's last event, as the window system reckons it.
    virtual void showAside(QWindow &window, bool aside) = 0;
};

// The X server's, when the program runs on X; else Qt's.
std::unique_ptr<SystemKeyboard> makeSystemKeyboard();

} // namespace rt
