#include "ui/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace rt {

namespace {

Qt::CursorShape shapeOf(Pointer p)
{
    switch (p) {
    case Pointer::HourGlass: return Qt::WaitCursor;
    case Pointer::Hand: return Qt::PointingHandCursor;
    case Pointer::Beam: return Qt::IBeamCursor;
    case Pointer::Cross: return Qt::CrossCursor;
    case Pointer::Arrow: return Qt::ArrowCursor;
    }
    return Qt::ArrowCursor;
}

Pointer g_current = Pointer::Arrow;

} // namespace

Pointer SetPointer(Pointer pointer)
{
    const Pointer previous = g_current;
    // One override at most, so no call sequence can leave a stale cursor on the stack.
    if (previous != Pointer::Arrow)
        QGuiApplication::restoreOverrideCursor();
    if (pointer != Pointer::Arrow)
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
    g_current = pointer;
    return previous;
}

} // namespace rt
