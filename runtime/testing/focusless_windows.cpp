#include "testing/focusless_windows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace rt::testing {

FocuslessWindows::FocuslessWindows()
{
    qApp->installEventFilter(this);
}

FocuslessWindows::~FocuslessWindows()
{
    qApp->removeEventFilter(this);
}

bool FocuslessWindows::eventFilter(QObject *watched, QEvent *event)
{
    // A widget is polished before its window is first made and shown: its kind of window can
    // still change without a window made again.
    if (event->type() != QEvent::Polish)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow() || !widget->testAttribute(Qt::WA_ShowWithoutActivating)
        || !(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus) || widget->windowType() == Qt::ToolTip)
        return false;
    widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    return false;
}

} // namespace rt::testing
