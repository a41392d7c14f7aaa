/*
 * Turns menu clicks into frame events, help topics or the welcome window. The script factories
 * return closures that copy their string argument, and those that need the frame look it up from
 * the clicked item at click time, so a menu can be built before any window owns it. A missing
 * frame ends in a logged warning and -1, a result the click scripts discard.
 */
#include "pallisand/main_menu/menu_scripts.h"

#include "core/events.h"
#include "ui/help_viewer.h"
#include "ui/mdi_frame.h"
#include "ui/window_open.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace pallisand {

namespace {

Q_LOGGING_CATEGORY(lcMenu, "ludmox.menu")

// The welcome screen is a window of its own, kept like a global window reference so a second
// request brings the open one forward.
QPointer<rt::Window> &welcomeScreen()
{
    // One static pointer serves every call, and QPointer turns null when the window is destroyed,
    // so no stale address is kept.
    static QPointer<rt::Window> window;
    return window;
}

rt::Window *frameFor(const rt::MenuItem &item, const QString &what)
{
    rt::Window *frame = frameOf(item);
    if (!frame)
        qCWarning(lcMenu) << "menu item" << item.objectName() << "has no frame for" << what;
    return frame;
}

} // namespace

rt::Window *frameOf(const rt::MenuItem &item)
{
    auto *window = qobject_cast<rt::Window *>(item.parentWindow());
    if (!window)
        return nullptr;
    // A frame is itself a window, so this cast is tried first; otherwise the window is asked for
    // the frame holding it.
    if (auto *frame = qobject_cast<rt::MdiFrame *>(window))
        return frame;
    return window->frame();
}

long triggerOnFrame(const rt::MenuItem &item, const QString &name)
{
    rt::Window *frame = frameFor(item, name);
    return frame ? rt::triggerEvent(frame, name) : -1;
}

long openSheetFromMenu(const rt::MenuItem &item, const QString &className)
{
    rt::Window *frame = frameFor(item, className);
    return frame ? rt::triggerEvent(frame, "uf_open_window", className) : -1;
}

rt::MenuItem::ClickScript opensSheet(const QString &className)
{
    return [className](rt::MenuItem &self) { openSheetFromMenu(self, className); };
}

rt::MenuItem::ClickScript sendsToFrame(const QString &eventName)
{
    return [eventName](rt::MenuItem &self) { triggerOnFrame(self, eventName); };
}

rt::MenuItem::ClickScript showsHelp(const QString &keyword)
{
    return
        [keyword](rt::MenuItem &) { rt::ShowHelp(QString::fromUtf16(kHelpFile), rt::HelpCommand::Keyword, keyword); };
}

rt::MenuItem::ClickScript opensWelcomeScreen()
{
    return [](rt::MenuItem &) { rt::Open(welcomeScreen(), u"w_splash"_s); };
}

rt::MenuItem *addChild(rt::MenuItem &parent, const QString &name, const QString &text, const QString &tag,
                       const QString &microHelp)
{
    auto *child = parent.addItem(name);
    // An empty tag is not set at all, so the item keeps what addItem gave it.
    if (!tag.isEmpty())
        child->setTag(tag);
    child->setText(text);
    if (!microHelp.isEmpty())
        child->setMicroHelp(microHelp);
    return child;
}

} // namespace pallisand
