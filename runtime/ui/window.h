#pragma once
// The base of every window class. Geometry is in layout units (core/units.h), colours are the
// scripts' BGR longs, and the window's events are Q_INVOKABLE members named as the scripts
// name them, raised through rt::triggerEvent so descendants extend or override them:
//
//   create, open        when an Open function opens the window (before it is shown); the
//                       controls' constructor events run between the two
//   closequery          1 keeps the window open
//   close, destroy      once, when the close goes ahead
//   key(code, flags)    every key press that reaches the window or one of its controls, before
//                       the control handles it (codes and flags from core/key_codes.h); not
//                       the keys of a data window control, which raises ue_key_down instead
//   resize(sizetype, newwidth, newheight)   the client area in layout units; sizetype 0
//                       normal, 1 minimised, 2 maximised
//   activate, deactivate, timer (see Timer)
//
// Opening and closing by the scripts' functions is in ui/window_open.h.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMdiSubWindow;

namespace rt {

class Menu;
class MdiFrame;

enum class WindowKind { Main, Child, Popup, Response, MdiFrame };
enum class WindowState { Normal, Maximized, Minimized };

class Window : public QWidget
{
    Q_OBJECT

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The kind decides how the Open functions show the window: Response windows are modal.
    WindowKind kind() const { return m_kind; }
    void setKind(WindowKind kind) { m_kind = kind; }
    QString className() const;

    // A sheet's X and Y are inside the frame's client area; Width and Height are the outer
    // size (a sheet's frame included).
    int X() const;
    int Y() const;
    int Width() const;
    int Height() const;
    // What the frame drawn around a sheet (title bar and borders) adds to its client size, in
    // layout units, so that the client size a resize event reports plus these is the sheet's
    // Width and Height. 0 for a window that is not a sheet. Known before the sheet is shown.
    int frameWidth() const;
    int frameHeight() const;
    void setX(int x);
    void setY(int y);
    void setWidth(int width);
    void setHeight(int height);
    void Move(int x, int y);
    void Resize(int width, int height);
    using QWidget::resize;

    // The scripts' title. A top-level window whose title is empty still carries the program's
    // name as its system title, so that window lists and tools can name it; Title() stays "".
    QString Title() const { return windowTitle(); }
    void setTitle(const QString &title) { setWindowTitle(title); }
    long long BackColor() const { return m_backColor; }
    void setBackColor(long long color);
    // A picture file of the program folder or a resource (":/..."). False when it cannot be
    // read; the name is kept either way.
    QString Icon() const { return m_iconName; }
    bool setIcon(const QString &fileName);

    WindowState state() const;
    void setState(WindowState state);
    // Brings the window (a sheet: within its frame) to the front and activates it.
    void bringToTop();

    // The window's menu, owned by the window; a frame shows its active sheet's menu.
    Menu *menu() const;
    void setMenu(Menu *menu);

    // The frame a sheet belongs to; null for any other window.
    MdiFrame *frame() const;
    bool isSheet() const { return !m_subWindow.isNull(); }
    // What moves and sizes on screen: the sheet's sub-window or the window itself.
    QWidget *container();
    const QWidget *container() const;

    // Raises the timer event every `seconds` (at least 1 ms); 0 stops it. -1 for a negative
    // interval.
    long Timer(double seconds);
    bool isTimerRunning() const { return m_timer.isActive(); }

    // Asks closequery (1 keeps the window open), then raises close and destroy, hides the
    // window and deletes it from the event loop. 1 when closed; 0 when closequery refused or
    // a close is already under way (a second request does nothing).
    long Close();
    bool isClosed() const { return m_closeState == CloseState::Closed; }
    // A close has been requested (closequery may still refuse it).
    bool isClosing() const { return m_closeState != CloseState::Open; }
    // closequery has let the close go ahead (the close event may still be running).
    bool isShuttingDown() const { return m_closeState == CloseState::Closing || m_closeState == CloseState::Closed; }

    // The events. The defaults do nothing and return 0. The close and destroy events are
    // close_ and destroy_ (see core/events.h), so that close() stays QWidget's: a C++ caller
    // that closes a window must not get a script event that closes nothing.
    Q_INVOKABLE virtual long create();
    Q_INVOKABLE virtual long open();
    Q_INVOKABLE virtual long closequery();
    Q_INVOKABLE virtual long close_();
    Q_INVOKABLE virtual long destroy_();
    Q_INVOKABLE virtual long key(long keycode, long keyflags);
    Q_INVOKABLE virtual long resize(long sizetype, long newwidth, long newheight);
    Q_INVOKABLE virtual long activate();
    Q_INVOKABLE virtual long deactivate();
    Q_INVOKABLE virtual long timer();

    // Used by the Open functions: create, the controls' constructors, open.
    void runOpenEvents();
    // Used by MdiFrame when it takes the window as a sheet.
    void attachToFrame(MdiFrame *frame, QMdiSubWindow *subWindow);
    // Closes without asking closequery, as when the frame that holds it goes away.
    void closeWithoutQuery();

signals:
    void closed();
    void menuChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    // The top-level window became active or inactive; raises activate or deactivate.
    virtual void activationChanged(bool active);
    // Between close and destroy: a frame closes its sheets here.
    virtual void closeOwnedWindows() {}

private:
    QList<QPointer<QObject>> guardedParts() const;
    void nameSystemWindow();
    enum class CloseState { Open, Querying, Closing, Closed };
    void finishClose();

    WindowKind m_kind = WindowKind::Main;
    CloseState m_closeState = CloseState::Open;
    long long m_backColor;
    QString m_iconName;
    QTimer m_timer;
    // Held as base types: Menu and MdiFrame are only declared here.
    QPointer<QObject> m_menu;
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_subWindow;
};

// The program's icon: every window and message box without an icon of its own shows it (a
// picture file of the program folder or a resource). False, and nothing changes, when the file
// cannot be read.
bool setProgramIcon(const QString &fileName);

} // namespace rt
