/*
 * Keeps two process-wide window pointers, each null until set and after its window is destroyed.
 */
#include "corvane/shell/shell_windows.h"

namespace corvane {

QPointer<rt::Window> &signInWindow()
{
    static QPointer<rt::Window> window;
    return window;
}

QPointer<rt::Window> &frameWindow()
{
    static QPointer<rt::Window> window;
    return window;
}

} // namespace corvane
