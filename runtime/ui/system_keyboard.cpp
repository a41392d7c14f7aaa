#include "ui/system_keyboard.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#if LUDMOX_X11
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

namespace rt {

namespace {

// Qt tells the window manager, as it shows a window with this set, that it is shown for no
// event of the user (on X: _NET_WM_USER_TIME 0), so that it is not activated.
void showWithoutActivating(QWindow &window, bool without)
{
    window.setProperty("_q_showWithoutActivating", without);
}

// Through Qt alone: it activates a window, and cannot tell where the keyboard is.
class QtKeyboard final : public SystemKeyboard
{
public:
    In where() const override { return In::Unknown; }
    int desktop() const override { return -1; }
    bool onScreen(const QWindow &window) const override { return window.isVisible(); }
    void give(QWindow &to, bool) override { to.requestActivate(); }
    void showAside(QWindow &window, bool aside) override { showWithoutActivating(window, aside); }
};

#if LUDMOX_X11
// Straight through the X server, not through the window manager (which would act only after the
// unmap of a window going): the server moves the focus before it reads the unmap that follows.
class XKeyboard final : public SystemKeyboard
{
public:
    explicit XKeyboard(xcb_connection_t *connection)
        : m_connection(connection),
          m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
          m_underWayland(underWayland())
    {
    }

    In where() const override
    {
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                                                       nullptr);
        if (!reply)
            return In::Unknown;
        const xcb_window_t focus = reply->focus;
        free(reply);
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_root
            || focus == windowManagersOwn())
            return m_underWayland ? In::Unknown : In::NoWindow;
        const QWindowList own = QGuiApplication::allWindows();
        if (std::any_of(own.cbegin(), own.cend(),
                        [focus](const QWindow *w) { return w->handle() && xcb_window_t(w->winId()) == focus; }))
            return In::ThisProgram;
        return inProgramsWindow(focus) ? In::AnotherProgram : In::WindowManager;
    }

    int desktop() const override
    {
        const xcb_atom_t current = atom("_NET_CURRENT_DESKTOP");
        if (current == XCB_NONE)
            return -1;
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, current, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (!property)
            return -1;
        int desktop = -1;
        if (xcb_get_property_value_length(property) >= int(sizeof(quint32)))
            desktop = int(*static_cast<const quint32 *>(xcb_get_property_value(property)));
        free(property);
        return desktop;
    }

    bool onScreen(const QWindow &window) const override
    {
        if (!window.handle())
            return false;
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window.winId())), nullptr);
        if (!attributes)
            return false;
        const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return viewable;
    }

    void give(QWindow &to, bool anew) override
    {
        // Keys typed in between go to the window under the pointer.
        if (anew)
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                                XCB_CURRENT_TIME);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to.winId()), XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // Qt writes the time of the last event it read, the user's or not, unless told the window is
    // shown for none.
    void showAside(QWindow &window, bool aside) override { showWithoutActivating(window, aside); }

private:
    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, quint16(std::strlen(name)), name), nullptr);
        if (!reply)
            return XCB_NONE;
        const xcb_atom_t atom = reply->atom;
        free(reply);
        return atom;
    }

    // An X server of a Wayland session: it knows of no keyboard in the session's own programs.
    bool underWayland() const
    {
        static constexpr char name[] = "XWAYLAND";
        xcb_query_extension_reply_t *reply =
            xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, sizeof name - 1, name), nullptr);
        const bool present = reply && reply->present;
        free(reply);
        return present || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    }

    // The window the window manager names as its own (where it keeps the keyboard when it gives
    // it to no window); none without one.
    xcb_window_t windowManagersOwn() const
    {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        if (check == XCB_NONE)
            return XCB_NONE;
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (!property)
            return XCB_NONE;
        xcb_window_t own = XCB_NONE;
        if (xcb_get_property_value_length(property) >= int(sizeof(xcb_window_t)))
            own = *static_cast<const xcb_window_t *>(xcb_get_property_value(property));
        free(property);
        return own;
    }

    // Whether `window` is, or lies in, a program's window the window manager manages (it has
    // WM_STATE); otherwise it is the window manager's own, as the frame around one is.
    bool inProgramsWindow(xcb_window_t window) const
    {
        const xcb_atom_t state = atom("WM_STATE");
        for (int depth = 0; state != XCB_NONE && window != XCB_NONE && window != m_root && depth < 32; ++depth) {
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, state, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                nullptr);
            const bool managed = property && property->type != XCB_NONE;
            free(property);
            if (managed)
                return true;
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window),
                                                                nullptr);
            window = tree ? tree->parent : XCB_NONE;
            free(tree);
        }
        return false;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    bool m_underWayland;
};
#endif

} // namespace

std::unique_ptr<SystemKeyboard> makeSystemKeyboard()
{
#if LUDMOX_X11
    auto *x = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t *connection = x ? x->connection() : nullptr)
        return std::make_unique<XKeyboard>(connection);
#endif
    return std::make_unique<QtKeyboard>();
}

} // namespace rt
