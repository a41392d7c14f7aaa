#pragma once
// A window manager's manners for a program on the offscreen platform. That platform makes every
// window it shows the active one, but a tooltip; a window manager leaves a window that takes no
// focus (Qt::WindowDoesNotAcceptFocus, as a drop-down's list) inactive, and the window the user
// types in keeps the focus. Benchmarks that weigh what a key costs on a desk install this, so
// that the key does not pay for a focus the desk never moves.
#include <QObject>

namespace rt::testing {

class FocuslessWindows : public QObject
{
public:
    // Until it is destroyed, windows made from now on that take no focus are shown as the
    // platform shows a tooltip: without becoming active.
    FocuslessWindows();
    ~FocuslessWindows() override;
    FocuslessWindows(const FocuslessWindows &) = delete;
    FocuslessWindows &operator=(const FocuslessWindows &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rt::testing
