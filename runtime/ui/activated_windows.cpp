/*
 * Keeps windows in the order of their activation, so that the one to return to is found by walking
 * back from the end.
 */
#include "ui/activated_windows.h"

#include <QWidget>

namespace rt {

bool takesKeyboard(const QWidget &window)
{
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    if (window.testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    return !(window.windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
}

void ActivatedWindows::activated(QWidget *window)
{
    // Removed before it is appended, a window stands in the list once: A, B, then A again leaves
    // B, A.
    m_windows.removeAll(window);
    m_windows.removeAll(nullptr);
    m_windows.append(window);
}

QWidget *ActivatedWindows::lastShown(const QWidget *leaving) const
{
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it) {
        QWidget *window = *it;
        if (window && window != leaving && window->isVisible() && !(leaving && leaving->isAncestorOf(window)))
            return window;
    }
    return nullptr;
}

} // namespace rt
