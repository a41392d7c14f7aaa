#include "ui/database_wait.h"

#include "db/lock_wait.h"
#include "ui/mdi_frame.h"
#include "ui/pointer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <utility>

#if LUDMOX_X11
#include <xcb/xcb.h>
#endif

namespace rt {

namespace {

// How often the shown windows are painted again while the wait goes on.
constexpr int RepaintEveryMs = 100;

QList<QStatusBar *> shownStatusBars()
{
    QList<QStatusBar *> bars;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *frame = qobject_cast<MdiFrame *>(window); frame && frame->isVisible())
            bars << frame->statusBar();
    }
    return bars;
}

// Paints every shown window now, whole, and sends it to the display. While the program waits
// it handles no event: neither the window system's requests to paint what a message box that
// just went uncovered, nor the painting asked for since, would be done before the wait is over,
// and a picture painted (the pointer set) stays with the program until it is sent. No event is
// handled here either, so no key or click runs anything in the middle of the step that waits.
void paintNow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized())
            window->repaint();
    }
#if LUDMOX_X11
    // Qt's other platforms (offscreen) may answer as X too, without a connection.
    auto *x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x ? x->connection() : nullptr)
        xcb_flush(connection);
#endif
}

void told(LockWait wait)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    static bool shown = false;
    static Pointer before = Pointer::Arrow;
    static QElapsedTimer painted;
    static QList<QPointer<QStatusBar>> shownForTheWait;
    const QString text = QString::fromUtf16(DatabaseWaitText);
    switch (wait) {
    case LockWait::Begins:
        if (std::exchange(shown, true))
            return;
        before = SetPointer(Pointer::HourGlass);
        for (QStatusBar *bar : shownStatusBars()) {
            bar->showMessage(text);
            // A frame that keeps its status bar hidden shows it for the wait, laid out now: no
            // event that would lay it out is handled before the wait is over.
            if (bar->isHidden()) {
                bar->show();
                shownForTheWait << bar;
                if (QLayout *layout = bar->parentWidget() ? bar->parentWidget()->layout() : nullptr)
                    layout->activate();
            }
        }
        paintNow();
        painted.start();
        return;
    case LockWait::GoesOn:
        // A wait that looks for the lock a tenth of a second apart paints at every look.
        if (shown && painted.elapsed() >= RepaintEveryMs) {
            paintNow();
            painted.start();
        }
        return;
    case LockWait::Ends:
        if (!std::exchange(shown, false))
            return;
        SetPointer(before);
        for (QStatusBar *bar : shownStatusBars()) {
            if (bar->currentMessage() == text)
                bar->clearMessage();
        }
        for (const QPointer<QStatusBar> &bar : std::as_const(shownForTheWait)) {
            if (bar)
                bar->hide();
        }
        shownForTheWait.clear();
        return;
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
