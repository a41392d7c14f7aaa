#pragma once
// The one owner of every key typed at the program. The rule it keeps: keys are handled in the
// order they were typed, each by the window and field that the keys before it made current,
// however soon it comes after them.
//
// A key the window system hands to a window of the program goes on at once only while the
// program has settled; otherwise it is held, with every key typed after it, and handed on once
// the program has settled, to the window that then has the keyboard and the field that then has
// the focus. The program has settled when
// - no call the current modal level may run is queued (core/events.h): the work an earlier key
//   or a script started is done (the field a Tab ends in is current, the window F2 opens is up);
// - no message box or response window has just closed while the script that opened it has not
//   gone on (it may ask the next question, which the answer typed ahead is for);
// - no window's timer ticks faster than keys follow one another (a window at work on a timer,
//   as the sign-in is while it opens the frame);
// - a window of the program has the keyboard (or a pop-up menu or list is open, which takes its
//   keys), no window shown to take the keyboard is waiting to be activated, and no window
//   holding the keyboard is on its way off the screen.
// A key handed on goes through Qt as the window system's own would: Qt's shortcut handling
// decides whether it is a shortcut (its contexts, QShortcut, the menu bar's mnemonics), and a
// menu opened by a key takes the keys after it; a button's shortcut (in a message box its letter
// alone too) clicks it at once, where Qt would show the click for a tenth of a second first and
// the next key would find the window the click closes. A mouse button pressed or released while
// keys are held waits behind them, so a field clicked after typing takes the keys typed after the
// click; so does the pop-up menu of the menu key, which the window system sends ahead of the key. A key handed on that opens a
// message box or dialog in its own handling hands the keys held after it to that box. Keys wait for work
// the program awaits (core/post_queue.h) however long it takes; otherwise they never wait for
// ever: once nothing has happened for five seconds while they wait, the next goes on whether
// the program has settled or not.
//
// On X, two things the window system would do otherwise are done here too. Keys Qt would drop
// before any filter sees them (typed at a window a modal one blocks, or at a window gone) are
// kept from the X connection and sent back once a window can take them (ui/blocked_key_relay.h).
// And a window that goes off the screen while it has the keyboard, or before the window system
// gave it the keyboard it was shown or handed to take, hands the keyboard straight to the window
// of the program activated last that is still shown: left to the window manager, the keyboard belongs
// to no window between the unmap and the next activation, and the X server drops the keys typed
// meanwhile. It does so only while the program is the application in use. Should the window
// manager still leave the keyboard with no window, it is taken back, and only then
// (ui/keyboard_reclaim.h): never from a user who went to another program or desktop, and a window
// shown while the user is elsewhere leaves the keyboard where it is. Where the window system has
// it in a window of the program while Qt knows of no shown window with it (Qt passes over that
// news while a modal window stands, and keeps a window that went as the one with the keyboard),
// the keyboard is given anew, so that Qt hears of it. The window system's news of the
// keyboard grab Qt takes for a pop-up is passed over: the window under the pop-up keeps the
// activation, also when a key handed on at once closed the pop-up before that news was read
// (ui/popup_grab_news.h).
//
// A refusal or a failure (a message box that refuses, ui/prompter.h, or a step that refused
// without a word) is no place for keys typed before it came: the typist could not know it would
// come, and a key meant for the window the step would have led to would answer it. The keys held
// then are dropped, and so is every key pressed until the keyboard has been quiet for a moment
// (QuietMs) since its box had the keyboard: a box comes up a few hundredths of a second after
// the key that caused it, and a typist in full flow goes on typing keys meant for what they
// expected; a person who has seen the box stops, and the keys pressed after that pause are its,
// at once. Each press dropped beeps, so a key lost is heard. A question the flow always asks,
// and a notice, take their answers typed ahead.
//
// Keys typed while the program works on its own, not for a key or a click (a restore made as it
// starts, a timer's work), are no answers to a notice or question that work shows: the typist
// was at the window they were typed at and could not know a box would come. A box comes from
// such work when no key or click has gone on since the program last waited for the user (its
// event loop about to sleep, settled, nothing held) or since it started. The keys typed before
// that box had the keyboard are kept past it for the window under it: the box takes only the
// keys typed at it, and as it goes the kept ones go on, ahead of any typed after them, to the
// window that then has the keyboard. A refusal's box drops them all the same.
//
// Every Window installs one on the application (the first one made); a test may make its own,
// which owns the keys while it lives.
#include "ui/system_keyboard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <variant>

class QAbstractButton;
class QContextMenuEvent;
class QKeyEvent;
class QMessageBox;
class QMouseEvent;
class QWidget;
class QWindow;

namespace rt {

class BlockedKeyRelay;
class PopupGrabNews;
class KeyboardReclaim;
class Window;

// A window the system activates when it is shown, so that the keys typed next are its (no
// pop-up, tool tip or window shown without activating).
bool takesKeyboard(const QWidget &window);

// Whether Qt drops the keys it hands to `window`: a modal window that is not `window` nor one of
// its own is shown and blocks it.
bool blockedByModal(const QWindow *window);

class KeyOwner : public QObject
{
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // How long the keyboard stays quiet, once a refusal's box has it, before the box takes a
    // key: a typist who goes on presses keys closer together than this; one who has seen the
    // box and stopped answers it later.
    static constexpr int QuietMs = 300;
    // What sounds for a key dropped.
    using Beep = std::function<void()>;

    // Owns the keys from now until it is destroyed (the owner before it then owns them again).
    // `keyboard` is the window system's, which it hands on as a window goes and takes back;
    // none: it does neither.
    explicit KeyOwner(std::unique_ptr<SystemKeyboard> keyboard = {}, QObject *parent = nullptr);
    ~KeyOwner() override;

    // The owner of the keys now; null before the first Window.
    static KeyOwner *current();
    // Makes one for the application, with the window system's keyboard focus and key relay
    // when it runs on X, unless there is one.
    static void ensureInstalled();

    // Whether a key typed now would go on at once (see above).
    bool settled() const;
    // Keys (presses and releases) and mouse buttons held, here and, on X, in the key relay.
    int heldKeys() const;

    // A message box is about to come up from within a step, the modal level raised for it
    // (ui/prompter.h): the keys and mouse buttons the window system has handed over that Qt has
    // not delivered yet are taken now and held, as those typed while a step works are, for the
    // box. Left to Qt, they would reach the window the box blocks once it is up, and be dropped:
    // the keys a user typed while the program was busy, when the key that opens the box (a menu
    // entry's) is handled straight away. When the program works on its own, the keys held and
    // those typed until `box` has the keyboard are kept past it for the window under it (see
    // above); none: the box is a refusal's, which drops them.
    void takeInputOnItsWay(QWidget *box = nullptr);
    // A refusal or a failure comes up in `box`, a message box about to be shown; none: a step
    // refused without a word (see above).
    void refused(QWidget *box = nullptr);
    // The modal windows shown so far: a step that refused and showed none refused without a word.
    int modalsShown() const { return m_modalsShown; }
    // Whether a key typed now is dropped for a refusal: its box is on its way, or has not had
    // the keyboard quiet for QuietMs (see above).
    bool refusalUnseen() const;
    // The clock the quiet is timed by (a test's own); the steady clock unless set.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // What a dropped key sounds (a test's own); the application's beep unless set.
    void setBeep(Beep beep) { m_beep = std::move(beep); }

    // A window's timer (Window::Timer) now ticks every `intervalMs`; 0: stopped.
    void timerSet(Window &window, int intervalMs);

    // The key relay that keeps the keys Qt would drop, when the owner has one (on X).
    BlockedKeyRelay *relay() const { return m_relay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the window system handed to `window` and waits: a key as typed, a mouse button
    // pressed or released behind keys, or the menu key's pop-up menu.
    struct Held
    {
        std::variant<std::unique_ptr<QKeyEvent>, std::unique_ptr<QMouseEvent>, std::unique_ptr<QContextMenuEvent>>
            input;
        QPointer<QWindow> window;
    };

    // Whether input the window system hands to `window` now goes on at once: nothing is held,
    // and it goes where the keys go.
    bool goesOnNow(const QWindow &window) const;
    bool typed(QWindow &window, QKeyEvent &event);
    bool contextMenu(QWindow &window, QContextMenuEvent &event);
    void dropped(const QKeyEvent *key);
    bool mouseButton(QWindow &window, QMouseEvent &event);
    void raiseKeyEvent(QWidget &receiver, const QKeyEvent &event);
    static bool clickAtOnce(QAbstractButton &button);
    // The button of a message box whose letter the key is, typed alone; null for none.
    static QAbstractButton *letterButton(const QMessageBox &box, const QKeyEvent &key);
    void shown(QWidget &window);
    void hiding(QWidget &window);
    void activated(QWidget &window);
    QWidget *keyboardWindow() const;
    QWidget *comingWindow() const;
    QWidget *lastShown(const QWidget *leaving = nullptr) const;
    bool busy() const;
    QWindow *receiverWhenUnsettled(const Held &held) const;
    void scheduleRelease();
    void release(bool whetherSettledOrNot = false);
    void handOn(Held &held, QWindow *to);
    // The keys held now were typed while the program worked on its own: kept past the box.
    void keepHeld();
    // The box they were kept past has gone: they go on first.
    void giveBackKept();

    QPointer<KeyOwner> m_previous;
    std::unique_ptr<SystemKeyboard> m_keyboard;
    // Takes the keyboard back from the window system; with the keyboard only.
    std::unique_ptr<KeyboardReclaim> m_reclaim;
    BlockedKeyRelay *m_relay = nullptr; // a child, on X
    // Reads the window system's news before the relay does, on X.
    std::unique_ptr<PopupGrabNews> m_popupGrabNews;
    std::deque<Held> m_held;
    // The windows activated, the last one last.
    QList<QPointer<QWidget>> m_activated;
    // Shown to take the keyboard and not activated yet.
    QPointer<QWidget> m_coming;
    // The window the keyboard was last handed to as another went, until a window is activated.
    QPointer<QWindow> m_handedTo;
    // Windows whose timer ticks faster than keys follow one another.
    QList<QPointer<Window>> m_busy;
    QList<QPointer<QWindow>> m_watched;
    // Mouse buttons handed on come back through the filter: they go on.
    int m_handingOn = 0;
    // A key is being handed on and has not come back through the filter yet: when it does, it
    // goes on.
    bool m_keyHandedOn = false;
    bool m_releasing = false;
    // In takeInputOnItsWay(): every key and mouse button is held.
    bool m_takingInput = false;
    // The event loop level keys were being handed on at: a key handed on may open a message box,
    // whose own loop hands it the keys held meanwhile.
    int m_releasingLoop = -1;
    bool m_releaseScheduled = false;
    // The delivery whose window key event was raised last (core/key_press_delivery.h).
    quint64 m_lastDelivery = 0;
    QTimer m_patience;
    // A refusal's box that has not taken a key yet: the keys pressed until the keyboard has
    // been quiet for QuietMs are dropped. When it had the keyboard first, and when a key was
    // pressed last since the refusal, by m_clock; -1: not yet.
    QPointer<QWidget> m_refusal;
    qint64 m_refusalShownAt = -1;
    qint64 m_lastPressAt = -1;
    Clock m_clock;
    Beep m_beep;
    int m_modalsShown = 0;
    // A key or a mouse button has gone on since the program last waited for the user: the work
    // going on is the input's, not the program's own.
    bool m_inputGoneOn = false;
    // Keys typed while the program worked on its own, kept past the box that work shows until
    // it goes; the box only compared, never reached through (it may be gone).
    std::deque<Held> m_kept;
    const QWidget *m_keptPast = nullptr;
    // That box has not had the keyboard yet: the keys held meanwhile are kept too.
    bool m_keptPastComing = false;
};

} // namespace rt
