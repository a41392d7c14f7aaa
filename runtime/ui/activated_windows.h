#pragma once
// What the key queue and the keyboard hand-over both go by: which windows the system activates
// when they are shown, and the program's windows in the order they were activated.
#include <QList>
#include <QPointer>

class QWidget;

namespace rt {

// A window the system activates when it is shown, so that the keys typed next are its (no
// pop-up, tool tip or window shown without activating).
bool takesKeyboard(const QWidget &window);

class ActivatedWindows
{
public:
    // On the window's WindowActivate.
    void activated(QWidget *window);
    // The window activated last that is still shown, passing over `leaving` and the windows
    // it holds; nullptr when none is.
    QWidget *lastShown(const QWidget *leaving = nullptr) const;

private:
    QList<QPointer<QWidget>> m_windows; // the last one last
};

} // namespace rt
