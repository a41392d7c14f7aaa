/*
 * Gives script windows their geometry, looks, timer, menu and life cycle, both for a window
 * standing alone and for a sheet inside a frame's sub-window. Geometry and window state go through
 * container(), which picks whichever of the two moves on screen, while script events are raised on
 * the window itself. Layout units are converted to pixels here, and changes to a maximised or
 * minimised sheet wait in a helper object until it is restored. Closing runs through m_closeState:
 * Open, Querying, Closing, Closed, with a way back to Open only when closequery refuses. Resize,
 * activation and opening events are held back once a close has begun.
 */
#include "ui/window.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/program_folder.h"
#include "core/units.h"
#include "ui/database_wait.h"
#include "ui/key_owner.h"
#include "ui/mdi_frame.h"
#include "ui/menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include <optional>
#include <utility>

namespace rt {

namespace {

// The result doubles as the resize event's sizetype and as the key state() switches on, so the
// numbers must stay as they are. Minimised is tested first: a window carrying both flags counts as
// 1.
long sizeTypeOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & Qt::WindowMaximized)
        return 2;
    return 0;
}

// What a maximised or minimised sheet was told about its place and size, kept on its
// sub-window and given to it once it is restored. A sub-window sized while maximised shrinks
// inside the frame under its maximised title, and the frame offers no size of its own to restore
// to, so the sheet keeps filling the frame and takes the size it was given afterwards.
class RestoreGeometry : public QObject
{
public:
    // The sub-window is the parent and so the owner, which keeps the raw m_subWindow pointer valid
    // for as long as this object lives.
    explicit RestoreGeometry(QWidget *subWindow) : QObject(subWindow), m_subWindow(subWindow)
    {
        setObjectName(QLatin1String(Name));
        subWindow->installEventFilter(this);
    }

    static RestoreGeometry *of(const QPointer<QWidget> &subWindow)
    {
        // The class has no Q_OBJECT, so it cannot be searched for by type; the object name
        // identifies it and makes the cast below valid. A window that is not a sheet has no
        // sub-window and gets null.
        QObject *kept = subWindow ? subWindow->findChild<QObject *>(QLatin1String(Name), Qt::FindDirectChildrenOnly)
                                  : nullptr;
        return static_cast<RestoreGeometry *>(kept);
    }

    // True when the sub-window is maximised or minimised: the change is kept for its restoring.
    bool keep(std::optional<int> x, std::optional<int> y, std::optional<int> width, std::optional<int> height)
    {
        if (sizeTypeOf(m_subWindow->windowState()) == 0)
            return false;
        for (auto [given, kept] :
             {std::pair{x, &m_x}, std::pair{y, &m_y}, std::pair{width, &m_width}, std::pair{height, &m_height}}) {
            // Values not given leave earlier ones alone, so setX followed by setWidth on a
            // maximised sheet keeps both; a second setX replaces the first.
            if (given)
                *kept = given;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued: the sub-window puts back its own place and size while the change is handled.
        if (event->type() == QEvent::WindowStateChange)
            QMetaObject::invokeMethod(
                this, [this] { apply(); }, Qt::QueuedConnection);
        // The event is only watched: false lets the sub-window handle it as usual.
        return false;
    }

private:
    void apply()
    {
        // The state is read again when the queued call runs, as the change may have been to
        // maximised or from minimised to maximised. The kept values then wait for the next change.
        if (sizeTypeOf(m_subWindow->windowState()) != 0)
            return;
        QWidget *c = m_subWindow;
        // The exchange empties each value as it is used, so it applies once and a later restore
        // does not move the sheet back. A missing coordinate is filled from the present one: with
        // only x kept as 40, a sub-window at (10, 25) goes to (40, 25).
        if (m_x || m_y)
            c->move(std::exchange(m_x, {}).value_or(c->x()), std::exchange(m_y, {}).value_or(c->y()));
        if (m_width || m_height)
            c->resize(std::exchange(m_width, {}).value_or(c->width()),
                      std::exchange(m_height, {}).value_or(c->height()));
    }

    static constexpr const char *Name = "rtRestoreGeometry";
    QWidget *m_subWindow;
    std::optional<int> m_x, m_y, m_width, m_height; // pixels
};

// Whether the change went to the restored place and size of a maximised or minimised sheet.
bool keptForRestore(const QPointer<QWidget> &subWindow, std::optional<int> x, std::optional<int> y,
                    std::optional<int> width, std::optional<int> height)
{
    RestoreGeometry *restore = RestoreGeometry::of(subWindow);
    // False also covers a window that is not a sheet, so the setters then move or size the
    // container at once.
    return restore && restore->keep(x, y, width, height);
}

} // namespace

Window::Window(QWidget *parent) : QWidget(parent), m_backColor(ColorWindowBackground)
{
    KeyOwner::ensureInstalled();
    showDatabaseWaits();
    connect(&m_timer, &QTimer::timeout, this, [this] { triggerEvent(this, "timer"); });
}

Window::~Window() = default;

QString Window::className() const
{
    return QString::fromLatin1(metaObject()->className());
}

QWidget *Window::container()
{
    // The guarded pointer turns null when the sub-window is deleted, and the window then answers
    // for itself.
    return m_subWindow ? m_subWindow.data() : this;
}

const QWidget *Window::container() const
{
    return m_subWindow ? m_subWindow.data() : this;
}

Menu *Window::menu() const
{
    // The cast holds because setMenu, the one place that fills m_menu, stores a Menu.
    return static_cast<Menu *>(m_menu.data());
}

MdiFrame *Window::frame() const
{
    return static_cast<MdiFrame *>(m_frame.data());
}

// clang-format off
int Window::X() const { return units::toUnitsX(container()->x()); }
int Window::Y() const { return units::toUnitsY(container()->y()); }
int Window::Width() const { return units::toUnitsX(container()->width()); }
int Window::Height() const { return units::toUnitsY(container()->height()); }
// clang-format on

int Window::frameWidth() const
{
    if (!m_subWindow)
        return 0;
    const QMargins frame = m_subWindow->contentsMargins();
    const int outer = m_subWindow->width();
    // Two converted sizes are subtracted instead of converting the margins, so that rounding
    // cannot make client size plus frame differ from Width(). If, say, units were pixels times 1.5
    // with the fraction dropped, an outer 100 with margins of 7 would give 150 - 139 = 11, and 139
    // + 11 is 150 again; the margins alone would give 10.
    return units::toUnitsX(outer) - units::toUnitsX(outer - frame.left() - frame.right());
}

int Window::frameHeight() const
{
    if (!m_subWindow)
        return 0;
    const QMargins frame = m_subWindow->contentsMargins();
    const int outer = m_subWindow->height();
    return units::toUnitsY(outer) - units::toUnitsY(outer - frame.top() - frame.bottom());
}

void Window::setX(int x)
{
    // The other coordinate is passed on in pixels as it stands; taking it through layout units and
    // back could shift it by rounding.
    if (!keptForRestore(m_subWindow, units::toPixelsX(x), {}, {}, {}))
        container()->move(units::toPixelsX(x), container()->y());
}

void Window::setY(int y)
{
    if (!keptForRestore(m_subWindow, {}, units::toPixelsY(y), {}, {}))
        container()->move(container()->x(), units::toPixelsY(y));
}

void Window::setWidth(int width)
{
    if (!keptForRestore(m_subWindow, {}, {}, units::toPixelsX(width), {}))
        container()->resize(units::toPixelsX(width), container()->height());
}

void Window::setHeight(int height)
{
    if (!keptForRestore(m_subWindow, {}, {}, {}, units::toPixelsY(height)))
        container()->resize(container()->width(), units::toPixelsY(height));
}

void Window::Move(int x, int y)
{
    if (!keptForRestore(m_subWindow, units::toPixelsX(x), units::toPixelsY(y), {}, {}))
        container()->move(units::toPixelsX(x), units::toPixelsY(y));
}

void Window::Resize(int width, int height)
{
    if (!keptForRestore(m_subWindow, {}, {}, units::toPixelsX(width), units::toPixelsY(height)))
        container()->resize(units::toPixelsX(width), units::toPixelsY(height));
}

void Window::setBackColor(long long color)
{
    // The number is kept as given even when it decodes to no colour, so BackColor() returns what
    // the script set.
    m_backColor = color;
    const auto colour = decodeColor(color);
    setAutoFillBackground(colour.has_value());
    QPalette p = palette();
    // Without a decoded colour the application's own window colour replaces one set earlier.
    p.setColor(QPalette::Window, colour.value_or(QApplication::palette().color(QPalette::Window)));
    setPalette(p);
}

namespace {

// The icon of a picture file of the program folder or a resource; null when there is none.
QIcon iconFromFile(const QString &fileName)
{
    // A leading colon marks a Qt resource path, which is used as it is; other names are looked up
    // through the program folder.
    const QString path = fileName.startsWith(u':') ? fileName : ProgramFolder::resolve(fileName);
    if (fileName.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QIcon icon(path);
    // A QIcon made from a file name is not null merely because the file holds no usable picture,
    // so an icon offering no sizes is turned into a null one for the caller to test.
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

} // namespace

bool setProgramIcon(const QString &fileName)
{
    const QIcon icon = iconFromFile(fileName);
    if (icon.isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

bool Window::setIcon(const QString &fileName)
{
    m_iconName = fileName;
    const QString path = fileName.startsWith(u':') ? fileName : ProgramFolder::resolve(fileName);
    if (fileName.isEmpty() || !QFileInfo::exists(path)) {
        setWindowIcon(QIcon());
        return false;
    }
    const QIcon icon(path);
    setWindowIcon(icon);
    // A sheet's sub-window has an icon of its own, which must be set along with the window's.
    if (m_subWindow)
        m_subWindow->setWindowIcon(icon);
    return !icon.isNull();
}

WindowState Window::state() const
{
    switch (sizeTypeOf(container()->windowState())) {
    case 1: return WindowState::Minimized;
    case 2: return WindowState::Maximized;
    default: return WindowState::Normal;
    }
}

void Window::setState(WindowState state)
{
    QWidget *c = container();
    // Flags other than these two, such as full screen, are carried over when the state is set on a
    // hidden window.
    const Qt::WindowStates keep = c->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    Qt::WindowStates wanted = keep;
    if (state == WindowState::Maximized)
        wanted |= Qt::WindowMaximized;
    else if (state == WindowState::Minimized)
        wanted |= Qt::WindowMinimized;
    // The show functions below would make a hidden window visible too early, for instance when its
    // open event sets the state. Setting the state alone lets the later show() bring it up that
    // way.
    if (!c->isVisible()) {
        c->setWindowState(wanted);
        return;
    }
    switch (state) {
    case WindowState::Maximized: c->showMaximized(); break;
    case WindowState::Minimized: c->showMinimized(); break;
    case WindowState::Normal: c->showNormal(); break;
    }
}

void Window::bringToTop()
{
    if (m_subWindow) {
        m_subWindow->raise();
        // attachToFrame stores nothing but a QMdiSubWindow here, so the cast is valid.
        auto *sub = static_cast<QMdiSubWindow *>(m_subWindow.data());
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return;
    }
    raise();
    activateWindow();
}

void Window::setMenu(Menu *menu)
{
    // Setting the same menu again must stop here, or the menu would be scheduled for deletion
    // while still in use.
    if (menu == this->menu())
        return;
    // Only a menu this window owns is deleted, and from the event loop, so that a menu replaced by
    // one of its own handlers outlives that handler.
    if (m_menu && m_menu->parent() == this)
        m_menu->deleteLater();
    m_menu = static_cast<QObject *>(menu);
    // A menu that already has a parent stays with it, and is then not deleted when replaced here.
    if (menu && !menu->parent())
        menu->setParent(this);
    emit menuChanged();
}

long Window::Timer(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative values.
    if (!(seconds >= 0.0))
        return -1;
    // Rounds to the nearest millisecond but never down to 0, which means stop: 0.25 gives 250,
    // while 0.0004 gives int(0.9) = 0 and is raised to 1.
    const int interval = seconds == 0.0 ? 0 : std::max(1, int(seconds * 1000.0 + 0.5));
    // A QTimer started with interval 0 would fire on every pass of the event loop, hence the
    // explicit stop.
    if (interval == 0)
        m_timer.stop();
    else
        m_timer.start(interval);
    if (KeyOwner *owner = KeyOwner::current())
        owner->timerSet(*this, interval);
    return 1;
}

long Window::Close()
{
    if (m_closeState != CloseState::Open)
        return 0;
    // Set before the event is raised, so that a Close() called from within closequery returns 0
    // instead of asking again.
    m_closeState = CloseState::Querying;
    // Only 1 refuses; the default event returns 0 and so lets the close go ahead.
    if (triggerEvent(this, "closequery") == 1) {
        m_closeState = CloseState::Open;
        return 0;
    }
    finishClose();
    return 1;
}

void Window::closeWithoutQuery()
{
    // A close already under way finishes by itself; starting another would raise close and destroy
    // twice.
    if (m_closeState == CloseState::Open)
        finishClose();
}

void Window::finishClose()
{
    // From here on a close request (a script closing again from the close event) is a no-op.
    m_closeState = CloseState::Closing;
    // Stopped before the close event, so a script that runs an event loop there gets no more timer
    // events from it.
    m_timer.stop();
    if (KeyOwner *owner = KeyOwner::current())
        owner->timerSet(*this, 0);
    triggerEvent(this, "close");
    closeOwnedWindows();
    // Every part gets its destructor event, the few that have one.
    for (const QPointer<QObject> &part : guardedParts()) {
        if (part)
            triggerOptionalEvent(part, "destructor");
    }
    triggerEvent(this, "destroy");
    // Set before hiding and before the signal, so whoever reacts to either already finds
    // isClosed() true.
    m_closeState = CloseState::Closed;
    container()->hide();
    emit closed();
    // Deletion waits for the event loop because the caller may be one of this window's own events.
    // For a sheet the sub-window goes, and the sheet inside it goes along.
    container()->deleteLater();
}

QList<QPointer<QObject>> Window::guardedParts() const
{
    QList<QPointer<QObject>> parts;
    // The search is recursive, so nested controls are included. The list is a snapshot: parts
    // created while the events run are not in it.
    for (QObject *part : findChildren<QObject *>())
        parts.append(part);
    return parts;
}

void Window::runOpenEvents()
{
    triggerEvent(this, "create");
    // A constructor may delete other parts (a control rebuilding its layout), so each part is
    // held by a guard and skipped once gone.
    for (const QPointer<QObject> &part : guardedParts()) {
        // The create event or any constructor may have closed the window; the remaining events,
        // open included, are then dropped.
        if (isClosing())
            return;
        if (part)
            triggerOptionalEvent(part, "constructor");
    }
    if (!isClosing())
        triggerEvent(this, "open");
}

void Window::attachToFrame(MdiFrame *frame, QMdiSubWindow *subWindow)
{
    m_frame = frame;
    m_subWindow = subWindow;
    // An icon set before the window became a sheet is handed on here; later ones are passed on by
    // setIcon.
    if (!windowIcon().isNull())
        subWindow->setWindowIcon(windowIcon());
    // No pointer is kept: the sub-window owns the object and RestoreGeometry::of finds it again.
    new RestoreGeometry(subWindow);
}

void Window::closeEvent(QCloseEvent *event)
{
    if (m_closeState == CloseState::Closed) {
        event->accept();
        return;
    }
    // Qt's own close requests, such as the title bar button, take the same path as a script's
    // Close(). During a query or a running close the request is ignored, as that close hides and
    // deletes the window itself.
    if (m_closeState != CloseState::Open || Close() != 1)
        event->ignore();
    else
        event->accept();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isClosing())
        return;
    // The size type comes from the container, since a sheet's sub-window is what gets maximised,
    // while width and height are the window's own client area.
    triggerEvent(this, "resize", sizeTypeOf(container()->windowState()), long(units::toUnitsX(width())),
                 long(units::toUnitsY(height())));
}

bool Window::event(QEvent *event)
{
    // A sheet is not a top-level window, so its activation is not reported from here.
    if (isWindow() && !isClosing()) {
        if (event->type() == QEvent::WindowActivate)
            activationChanged(true);
        else if (event->type() == QEvent::WindowDeactivate)
            activationChanged(false);
    }
    const bool handled = QWidget::event(event);
    // Done after the base class has handled the event. The title change matters because a script
    // may empty a title that was set before.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange)
        nameSystemWindow();
    return handled;
}

void Window::nameSystemWindow()
{
    // The system leaves a window it was given no title for without a name at all.
    QWindow *system = windowHandle();
    if (!isWindow() || !system || !windowTitle().isEmpty())
        return;
    // Written to the system window only, so the widget's title stays empty and Title() with it.
    system->setTitle(QGuiApplication::applicationDisplayName());
}

void Window::activationChanged(bool active)
{
    triggerEvent(this, active ? "activate" : "deactivate");
}

// clang-format off
long Window::create() { return 0; }
long Window::open() { return 0; }
long Window::closequery() { return 0; }
long Window::close_() { return 0; }
long Window::destroy_() { return 0; }
long Window::key(long, long) { return 0; }
long Window::resize(long, long, long) { return 0; }
long Window::activate() { return 0; }
long Window::deactivate() { return 0; }
long Window::timer() { return 0; }
// clang-format on

} // namespace rt
