#pragma once
// The shell's global window references: the sign-in window and the frame. Each holds at most
// one open window; opening through them (rt::Open by class name) brings an open one forward
// instead of making a second.
#include "ui/window.h"

#include <QPointer>

namespace corvane {

// The sign-in window w_login_user, opened by main() and closed by the frame once it is up.
QPointer<rt::Window> &signInWindow();
// The frame w_mdi, opened by the sign-in window's timer.
QPointer<rt::Window> &frameWindow();

} // namespace corvane
