#include "ui/focus_chain.h"

#include "ui/data_window.h"
#include "ui/window.h"

#include <QPushButton>

namespace rt {

namespace {

// The window a control is placed in: a sheet, a response window, a top-level window.
QWidget *windowOf(QWidget &control)
{
    QWidget *w = control.parentWidget();
    while (w && !qobject_cast<Window *>(w) && !w->isWindow())
        w = w->parentWidget();
    return w;
}

// The outermost data window control `widget` is part of (itself, when it is one), inside `top`.
QWidget *controlOf(QWidget *widget, const QWidget *top)
{
    QWidget *found = widget;
    for (QWidget *w = widget; w && w != top; w = w->parentWidget()) {
        if (qobject_cast<DataWindow *>(w))
            found = w;
    }
    return found;
}

} // namespace

QWidget *nextControl(QWidget &control, bool forward)
{
    QWidget *top = windowOf(control);
    if (!top)
        return nullptr;
    // The chain runs round the whole top-level window, back to the control; once round is
    // enough.
    for (QWidget *w = forward ? control.nextInFocusChain() : control.previousInFocusChain(); w && w != &control;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!top->isAncestorOf(w) || control.isAncestorOf(w))
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        return controlOf(w, top);
    }
    return nullptr;
}

QPushButton *defaultButton(QWidget &control)
{
    QWidget *top = windowOf(control);
    if (!top)
        return nullptr;
    for (QPushButton *button : top->findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled() && button->window() == top->window())
            return button;
    }
    return nullptr;
}

} // namespace rt
