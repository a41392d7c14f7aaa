#include "ui/mdi_frame.h"

#include "core/events.h"
#include "ui/data_window.h"
#include "ui/menu.h"
#include "ui/menu_presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

namespace rt {

namespace {

// The frame's menu bar, which tells when it leaves its keyboard mode with the keyboard still on it:
// the field it took the keyboard from went meanwhile (a grid's editor closes as it loses the
// keyboard), and the keys typed next would reach a bar with nothing highlighted.
class FrameMenuBar : public QMenuBar
{
public:
    FrameMenuBar(QWidget *parent, std::function<void()> keyboardLeft)
        : QMenuBar(parent), m_keyboardLeft(std::move(keyboardLeft))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QMenuBar::keyPressEvent(event);
        lookWhetherLeft();
    }
    // Alt pressed and let go alone takes the bar in and out of its keyboard mode here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool filtered = QMenuBar::eventFilter(watched, event);
        if (event->type() == QEvent::KeyRelease)
            lookWhetherLeft();
        return filtered;
    }

private:
    void lookWhetherLeft()
    {
        if (hasFocus() && !activeAction() && !QApplication::activePopupWidget())
            m_keyboardLeft();
    }

    std::function<void()> m_keyboardLeft;
};

} // namespace

MdiFrame::MdiFrame(QWidget *parent)
    : Window(parent),
      m_menuBar(new FrameMenuBar(this, [this] { returnFromMenu(); })),
      m_toolBar(new QToolBar(this)),
      m_area(new QMdiArea(this)),
      m_statusBar(new QStatusBar(this)),
      m_presenter(new MenuPresenter(m_menuBar, m_toolBar, this))
{
    setKind(WindowKind::MdiFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_statusBar);
    connect(m_area, &QMdiArea::subWindowActivated, this, &MdiFrame::syncActiveSheet);
    connect(this, &Window::menuChanged, this, &MdiFrame::syncActiveSheet);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { noteFocus(now); });
    connect(m_menuBar, &QMenuBar::triggered, this, &MdiFrame::returnFromMenu);
}

MdiFrame::~MdiFrame()
{
    // The sheets and the area go with the widget tree, after this object has stopped being a
    // frame; nothing they report may reach it any more.
    disconnect(m_area, nullptr, this, nullptr);
    disconnect(m_menuBar, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (Window *sheet = sheetOf(sub))
            disconnect(sheet, nullptr, this, nullptr);
    }
}

Window *MdiFrame::sheetOf(QMdiSubWindow *subWindow)
{
    return subWindow ? qobject_cast<Window *>(subWindow->widget()) : nullptr;
}

QList<Window *> MdiFrame::sheets() const
{
    QList<Window *> result;
    const QList<QMdiSubWindow *> backToFront = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = backToFront.crbegin(); it != backToFront.crend(); ++it) {
        Window *sheet = sheetOf(*it);
        if (sheet && !sheet->isShuttingDown())
            result << sheet;
    }
    return result;
}

Window *MdiFrame::GetFirstSheet() const
{
    const QList<Window *> all = sheets();
    return all.isEmpty() ? nullptr : all.first();
}

Window *MdiFrame::GetNextSheet(const Window *sheet) const
{
    const QList<Window *> all = sheets();
    const qsizetype i = all.indexOf(sheet);
    return i < 0 || i + 1 >= all.size() ? nullptr : all.at(i + 1);
}

int MdiFrame::cascadeStep() const
{
    return std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

QPoint MdiFrame::cascadePosition() const
{
    const Window *front = GetFirstSheet();
    if (!front)
        return {0, 0};
    const int step = cascadeStep();
    const QPoint next = front->container()->pos() + QPoint(step, step);
    const QSize area = m_area->viewport()->size();
    // Start again at the top left once the title bar would leave the client area.
    if (next.x() + step > area.width() || next.y() + step > area.height())
        return {0, 0};
    return next;
}

void MdiFrame::addSheet(Window *sheet)
{
    const QSize outer = sheet->size(); // the class's own Width and Height
    const QPoint at = cascadePosition();
    QMdiSubWindow *sub = m_area->addSubWindow(sheet);
    sub->hide();
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(outer);
    sub->move(at);
    sheet->attachToFrame(this, sub);
    sub->installEventFilter(this);
    // Before the sheet that is active now is told to give up the focus: what it holds then is
    // the field it has to get back.
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
        noteFocus(QApplication::focusWidget());
        m_switching = true;
    });
    connect(sheet, &Window::closed, this, &MdiFrame::syncActiveSheet);
    connect(sheet, &QObject::destroyed, this, [this, sheet] { m_fields.remove(sheet); });
    connect(sheet, &Window::menuChanged, this, &MdiFrame::syncActiveSheet);
}

QPoint MdiFrame::freePosition(const Window *sheet) const
{
    QList<QPoint> taken;
    for (const Window *other : sheets()) {
        const QWidget *sub = other->container();
        if (other != sheet && sub->isVisible() && !sub->isMaximized() && !sub->isMinimized())
            taken << sub->pos();
    }
    const int step = cascadeStep();
    QPoint at = sheet->container()->pos();
    // Each step leaves one spot behind, so as many steps as there are sheets always end free.
    for (qsizetype i = 0; i < taken.size() && taken.contains(at); ++i)
        at += QPoint(step, step);
    return at;
}

void MdiFrame::showSheet(Window *sheet)
{
    QWidget *sub = sheet->container();
    sub->move(freePosition(sheet));
    sub->show();
    sheet->show();
    sheet->bringToTop();
    syncActiveSheet();
    m_resumeSheet = sheet;
}

void MdiFrame::syncActiveSheet()
{
    // Choosing a sheet here activates its sub-window, which comes back here; the focus settles
    // once the outer call is done.
    ++m_syncing;
    Window *wanted = sheetOf(m_area->currentSubWindow());
    if (!wanted || wanted->isShuttingDown() || wanted->container()->isHidden())
        wanted = GetFirstSheet();
    if (wanted && wanted->container()->isHidden())
        wanted = nullptr;
    if (wanted != m_activeSheet) {
        QPointer<Window> previous = m_activeSheet;
        m_activeSheet = wanted;
        if (wanted && m_area->currentSubWindow() != wanted->container())
            m_area->setActiveSubWindow(static_cast<QMdiSubWindow *>(wanted->container()));
        if (previous && !previous->isShuttingDown())
            triggerEvent(previous, "deactivate");
        if (wanted && m_activeSheet == wanted) {
            const quint64 placements = scriptPlacements();
            triggerEvent(wanted, "activate");
            if (m_activeSheet == wanted && scriptPlacements() == placements)
                resumeField(wanted, false);
        }
    }
    Menu *own = menu();
    presentMenu(m_activeSheet && m_activeSheet->menu() ? m_activeSheet->menu() : own);
    if (--m_syncing == 0) {
        m_switching = false;
        // A sheet just opened has its first field by now.
        noteFocus(QApplication::focusWidget());
    }
}

// After a message box or another program, the area may hand the activation to a minimized
// sheet (the Form Explorer, typically): its menu would replace that of the sheet the user was
// typing in. The user goes on in the sheet they left instead.
void MdiFrame::resumeSheet()
{
    const QPointer<Window> sheet = std::exchange(m_resumeSheet, nullptr);
    if (!isActiveWindow() || !sheet || sheet->isShuttingDown())
        return;
    auto *wanted = qobject_cast<QMdiSubWindow *>(sheet->container());
    QMdiSubWindow *current = m_area->currentSubWindow();
    if (!wanted || wanted == current || !wanted->isVisible() || wanted->isMinimized())
        return;
    if (current && !current->isMinimized())
        return; // a sheet the user chose on the way back
    m_area->setActiveSubWindow(wanted);
}

// Only while the sheet is active and the control shown, and not while the active sheet changes:
// the focus passes through other controls while sheets open, close and go behind others.
void MdiFrame::noteFocus(QWidget *now)
{
    Window *sheet = m_activeSheet;
    if (m_switching || !now || !sheet || sheet->isClosing() || !sheet->isAncestorOf(now) || !now->isVisible())
        return;
    // A field of a data window control is kept as the control, which puts the caret back on its
    // current item.
    QWidget *control = now;
    for (QWidget *w = now; w && w != sheet; w = w->parentWidget()) {
        if (qobject_cast<DataWindow *>(w))
            control = w;
    }
    m_fields.insert(sheet, control);
}

void MdiFrame::resumeField(Window *sheet, bool orAnyField)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *field = m_fields.value(sheet);
    if (field && field->isVisible() && field->isEnabled() && sheet->isAncestorOf(field)) {
        if (!focus || (focus != field && !field->isAncestorOf(focus)))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The field is gone (hidden by the command): the keys go to a field the sheet shows.
    if (!orAnyField || (focus && focus->isVisible() && sheet->isAncestorOf(focus)))
        return;
    for (QWidget *w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
        if (sheet->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The command has run: a command that put the caret somewhere (a field, another window) keeps
// it there; one that left it on the bar, or nowhere, gives it back to the active sheet's field.
void MdiFrame::returnFromMenu()
{
    Window *sheet = m_activeSheet;
    if (!sheet || sheet->isClosing())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != m_menuBar && focus->isVisible())
        return;
    resumeField(sheet, true);
}

// A sheet's title bar acts on the button it last saw the pointer over, and forgets that button
// when a message box comes over the sheet: answered by a key, the box leaves the pointer on the
// close box, and a press with no move before it would find no button. And the bar takes a
// second click on the same spot soon after the first for a double click, which its buttons
// ignore: the close box clicked again at once after its question was answered did nothing. So
// before every press the bar is told where the pointer is, and a double click presses too.
bool MdiFrame::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if ((press || doubleClick) && qobject_cast<QMdiSubWindow *>(watched)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent hover(QEvent::MouseMove, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                          Qt::NoButton, Qt::NoButton, mouse->modifiers(), mouse->pointingDevice());
        QCoreApplication::sendEvent(watched, &hover);
        if (doubleClick) {
            QMouseEvent again(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                              mouse->pointingDevice());
            QCoreApplication::sendEvent(watched, &again);
        }
    }
    return Window::eventFilter(watched, event);
}

void MdiFrame::presentMenu(Menu *menu)
{
    m_presented = menu;
    m_presenter->present(menu);
}

void MdiFrame::activationChanged(bool active)
{
    if (active) {
        // The area chooses a sheet of its own when the frame is activated again, after this
        // has run; the choice is looked at once the activation has settled.
        QTimer::singleShot(0, this, &MdiFrame::resumeSheet);
        Window::activationChanged(true);
        if (m_activeSheet)
            triggerEvent(m_activeSheet, "activate");
    } else {
        m_resumeSheet = m_activeSheet;
        if (m_activeSheet)
            triggerEvent(m_activeSheet, "deactivate");
        Window::activationChanged(false);
    }
}

void MdiFrame::closeOwnedWindows()
{
    for (Window *sheet : sheets())
        sheet->closeWithoutQuery();
}

} // namespace rt
