#include "ui/database_wait.h"

#include "db/lock_wait.h"
#include "ui/mdi_frame.h"
#include "ui/pointer.h"

#include <QApplication>
#include <QStatusBar>
#include <QThread>
#include <utility>

namespace rt {

namespace {

QList<QStatusBar *> shownStatusBars()
{
    QList<QStatusBar *> bars;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *frame = qobject_cast<MdiFrame *>(window); frame && frame->isVisible())
            bars << frame->statusBar();
    }
    return bars;
}

void told(bool waiting)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    static bool shown = false;
    static Pointer before = Pointer::Arrow;
    const QString text = QString::fromUtf16(DatabaseWaitText);
    if (waiting && !shown) {
        shown = true;
        before = SetPointer(Pointer::HourGlass);
        for (QStatusBar *bar : shownStatusBars()) {
            bar->showMessage(text);
            bar->repaint(); // now: no paint event is handled before the wait is over
        }
    } else if (!waiting && shown) {
        shown = false;
        SetPointer(before);
        for (QStatusBar *bar : shownStatusBars()) {
            if (bar->currentMessage() == text)
                bar->clearMessage();
        }
    }
}

} // namespace

void showDatabaseWaits()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    setLockWaitNotice(&told);
}

} // namespace rt
