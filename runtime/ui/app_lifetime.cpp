/*
 * Filters the application's events for the hiding of a closing runtime window, then asks from the
 * event loop whether another is still open and quits when none is. The answer is read from the
 * widgets at that moment, so no count of windows has to be kept in step.
 */
#include "ui/app_lifetime.h"

#include "ui/window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace rt {

namespace {

class LastWindowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            auto *window = qobject_cast<rt::Window *>(watched);
            // Checked once the close has finished: the frame is up before the sign-in window
            // that opened it goes away.
            if (window && window->isWindow() && window->isClosing()) {
                // With the watch as its context, a check still pending is dropped when the watch
                // is deleted.
                QTimer::singleShot(0, this, [] {
                    if (!anyWindowOpen())
                        QCoreApplication::quit();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool anyWindowOpen()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *window = qobject_cast<rt::Window *>(w);
        if (window && window->isVisible() && !window->isClosing())
            return true;
    }
    return false;
}

QObject *endWithLastWindow(QCoreApplication &app)
{
    auto *watch = new LastWindowWatch(&app);
    app.installEventFilter(watch);
    return watch;
}

} // namespace rt
