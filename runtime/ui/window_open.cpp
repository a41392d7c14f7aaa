#include "ui/window_open.h"

#include "core/events.h"
#include "ui/mdi_frame.h"
#include "ui/modal_driver.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <optional>

using namespace Qt::StringLiterals;

namespace rt {

namespace {

Q_LOGGING_CATEGORY(lcOpen, "rt.window.open")

// A name the program asks for but does not have (a form that is not part of this version, a
// misspelt menu tag): silence would leave the user waiting for a window that never comes.
void reportMissingClass(const QString &className)
{
    if (ClassRegistry::isRegistered(className))
        qCWarning(lcOpen, "the class %s is not a window; nothing was opened", qPrintable(className));
    else
        qCWarning(lcOpen, "no window class %s is registered; nothing was opened", qPrintable(className));
    MessageBox(QGuiApplication::applicationDisplayName(),
               u"The window %1 cannot be opened: this version of the program does not have "
               u"it."_s.arg(className),
               MessageIcon::Exclamation);
}

// The guard's refusal is its own answer and is not reported here.
Window *createByName(const QString &className)
{
    if (!ClassRegistry::mayOpen(className))
        return nullptr;
    Window *window = ClassRegistry::createAs<Window>(className);
    if (!window)
        reportMissingClass(className);
    return window;
}

// A pop-up or response window its open script did not place stands over the middle of the
// window it was opened from, inside the screen: left at the screen's corner it covered the
// frame's menu and title.
void centreOver(Window &window, const QWidget &parent)
{
    const QWidget &over = *parent.window();
    QRect box(QPoint(), window.frameGeometry().size());
    box.moveCenter(over.frameGeometry().center());
    if (const QScreen *screen = over.screen()) {
        const QRect room = screen->availableGeometry();
        box.moveRight(std::min(box.right(), room.right()));
        box.moveBottom(std::min(box.bottom(), room.bottom()));
        box.moveLeft(std::max(box.left(), room.left()));
        box.moveTop(std::max(box.top(), room.top()));
    }
    window.move(box.topLeft());
}

} // namespace

bool IsValid(const QObject *object)
{
    if (!object)
        return false;
    if (auto *window = qobject_cast<const Window *>(object))
        return !window->isClosed();
    return true;
}

namespace detail {

bool mayOpen(const QMetaObject &mo)
{
    return ClassRegistry::mayOpen(QString::fromLatin1(mo.className()));
}

long openWindow(Window *window, QWidget *parent)
{
    const WindowKind kind = window->kind();
    const bool modal = kind == WindowKind::Response;
    if (modal && !parent) {
        // The active window may be one that is closing and about to be deleted; a response
        // window parented to it would be deleted with it mid-open.
        QWidget *active = QApplication::activeWindow();
        const auto *activeWindow = qobject_cast<Window *>(active);
        if (active && active->isVisible() && !(activeWindow && activeWindow->isClosing()))
            parent = active;
    }
    if (kind == WindowKind::Child && parent) {
        window->setParent(parent);
    }
    const bool floating = parent && (kind == WindowKind::Popup || modal);
    if (floating) {
        const QPoint at = window->pos();
        window->setParent(parent, modal ? Qt::Dialog : Qt::Window);
        window->move(at);
    }
    const QPoint placed = window->pos();
    // A response window's own events, open included, run at its modal level, so what it
    // posts runs while it is open and what the opener posted waits.
    std::optional<ModalScope> scope;
    if (modal) {
        scope.emplace();
        window->setWindowModality(Qt::ApplicationModal);
    }
    QPointer<Window> guard(window);
    window->runOpenEvents();
    if (!IsValid(guard))
        return 1;
    if (floating && placed == QPoint() && window->pos() == placed)
        centreOver(*window, *parent);
    window->show();
    if (modal) {
        modalDriver().run(*window);
        // The driver returns once the window has closed; one that was left open is closed
        // here so the opener never continues under a window it cannot reach.
        if (IsValid(guard))
            guard->closeWithoutQuery();
    }
    return 1;
}

long openSheet(Window *sheet, MdiFrame *frame)
{
    frame->addSheet(sheet);
    QPointer<Window> guard(sheet);
    sheet->runOpenEvents();
    if (IsValid(guard))
        frame->showSheet(sheet);
    return 1;
}

} // namespace detail

long Open(QPointer<Window> &var, const QString &className, QWidget *parent)
{
    if (IsValid(var)) {
        var->bringToTop();
        return 1;
    }
    Window *window = createByName(className);
    if (!window)
        return -1;
    var = window;
    return detail::openWindow(window, parent);
}

Window *OpenSheet(const QString &className, MdiFrame *frame)
{
    if (!frame)
        return nullptr;
    Window *sheet = createByName(className);
    if (!sheet)
        return nullptr;
    QPointer<Window> guard(sheet);
    detail::openSheet(sheet, frame);
    return guard.data();
}

long OpenSheet(QPointer<Window> &var, const QString &className, MdiFrame *frame)
{
    Window *sheet = OpenSheet(className, frame);
    if (!sheet)
        return -1;
    var = sheet;
    return 1;
}

long Close(Window *window)
{
    return IsValid(window) ? window->Close() : -1;
}

} // namespace rt
