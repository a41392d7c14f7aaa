// A window that goes off the screen with the keyboard, or before the window system gave it the
// keyboard it was shown to take, hands the keyboard to the window activated before it, before
// it is hidden: the keys typed meanwhile have a window to go to. What the handover gives the
// window system is recorded, not sent.
#include "ui/keyboard_handover.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records the events a window receives that the test follows.
class HideLog : public QObject
{
public:
    explicit HideLog(QStringList &log) : m_log(log) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_log << QStringLiteral("hidden %1").arg(watched->objectName());
        return false;
    }

private:
    QStringList &m_log;
};

class KeyboardHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.setObjectName(QStringLiteral("frame"));
        m_frame.resize(300, 200);
        m_frame.installEventFilter(&m_hideLog);
        show(m_frame);
        activate(m_frame);
    }

    static void show(QWidget &window)
    {
        window.show();
        QApplication::processEvents();
    }

    static void activate(QWidget &window)
    {
        QApplication::setActiveWindow(&window);
        window.windowHandle()->requestActivate();
        QApplication::processEvents();
    }

    // A window over the frame, as a preview or a message box comes up.
    std::unique_ptr<QWidget> window(const QString &name, Qt::WindowType type = Qt::Window)
    {
        auto w = std::make_unique<QWidget>(nullptr, type);
        w->setObjectName(name);
        w->resize(100, 100);
        w->installEventFilter(&m_hideLog);
        return w;
    }

    QWidget m_frame;
    // The keyboard given to a window, and the windows hidden, in their order.
    QStringList m_log;
    HideLog m_hideLog{m_log};
    rt::KeyboardHandover m_handover{[this](QWindow &to) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == &to)
                m_log << QStringLiteral("keyboard to %1").arg(top->objectName());
        }
    }};
};

// Closed by a key while it has the keyboard, or before the window system has activated it
// (the key closing it was typed ahead), the preview gives the keyboard back to the frame
// before it goes.
TEST_F(KeyboardHandoverTest, AWindowClosingWithTheKeyboardHandsItToTheWindowActiveBeforeIt)
{
    for (const bool activated : {true, false}) {
        SCOPED_TRACE(activated ? "activated" : "not activated yet");
        m_log.clear();
        const auto preview = window(QStringLiteral("preview"));
        show(*preview);
        if (activated)
            activate(*preview);
        preview->close();
        QApplication::processEvents();
        EXPECT_EQ(m_log, (QStringList{QStringLiteral("keyboard to frame"), QStringLiteral("hidden preview")}));
        activate(m_frame);
    }
}

// A message box answered: the keyboard goes back to the window under it, the last one active
// before the box, not to one that was active earlier.
TEST_F(KeyboardHandoverTest, ABoxAnsweredHandsTheKeyboardToTheWindowUnderIt)
{
    const auto sheet = window(QStringLiteral("sheet"));
    show(*sheet);
    activate(*sheet);
    QDialog box(sheet.get());
    box.setObjectName(QStringLiteral("box"));
    box.installEventFilter(&m_hideLog);
    box.setWindowModality(Qt::ApplicationModal);
    show(box);
    activate(box);
    box.accept();
    QApplication::processEvents();
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("keyboard to sheet"), QStringLiteral("hidden box")}));
}

// Windows that never had the keyboard nor were coming to take it leave it where it is: one in
// the background, a pop-up, and the last window of the program, which has none to give it to.
TEST_F(KeyboardHandoverTest, WindowsWithoutTheKeyboardLeaveItWhereItIs)
{
    const auto background = window(QStringLiteral("background"));
    show(*background);
    activate(*background);
    activate(m_frame);
    const auto popup = window(QStringLiteral("popup"), Qt::Popup);
    show(*popup);
    m_log.clear();

    popup->hide();
    background->hide();
    QApplication::processEvents();
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("hidden popup"), QStringLiteral("hidden background")}));

    m_log.clear();
    m_frame.hide();
    QApplication::processEvents();
    EXPECT_EQ(m_log, QStringList{QStringLiteral("hidden frame")});
}

} // namespace
