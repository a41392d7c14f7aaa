#include "ui/mdi_frame.h"
#include "core/events.h"
#include "testing/title_bar.h"
#include "ui/menu.h"
#include "ui/window_open.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList g_events;

class w_frame_sheet : public rt::Window
{
    Q_OBJECT
public:
    w_frame_sheet() { Resize(1100, 800); }
    long open() override
    {
        setTitle(rt::message().StringParm);
        return 0;
    }
    long activate() override
    {
        g_events << u"activate "_s + windowTitle();
        return 0;
    }
    long deactivate() override
    {
        g_events << u"deactivate "_s + windowTitle();
        return 0;
    }
    long close_() override
    {
        g_events << u"close "_s + windowTitle();
        return 0;
    }
};

RT_REGISTER_WINDOW(w_frame_sheet)

// Opens at one spot, as the sales form places itself.
class w_placed_sheet : public rt::Window
{
    Q_OBJECT
public:
    w_placed_sheet() { Resize(1100, 800); }
    long open() override
    {
        setX(100);
        setY(50);
        return 0;
    }
};

RT_REGISTER_WINDOW(w_placed_sheet)

class m_test : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override { addItem(u"m_file"_s)->setText(u"&File"_s); }
};

// A bar entry with a drop-down, opened by Alt+F.
class m_drop_down : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override
    {
        rt::MenuItem *file = addItem(u"m_file"_s);
        file->setText(u"&File"_s);
        file->addItem(u"m_close"_s)->setText(u"&Close"_s);
    }
};

// A field that goes when it loses the keyboard, as a grid's editor does.
class GoingEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        deleteLater();
    }
};

class MdiFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        frame = new rt::MdiFrame;
        frame->setMenu(rt::Menu::create<m_test>(frame));
        frame->resize(1400, 1000);
        frame->show();
    }
    void TearDown() override
    {
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    w_frame_sheet *open(const QString &title, bool withMenu = false)
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheetWithParm(sheet, title, u"w_frame_sheet"_s, frame), 1);
        if (withMenu)
            sheet->setMenu(rt::Menu::create<m_test>(sheet));
        return qobject_cast<w_frame_sheet *>(sheet.data());
    }
    static QStringList titles(const QList<rt::Window *> &windows)
    {
        QStringList t;
        for (const rt::Window *w : windows)
            t << w->Title();
        return t;
    }
    rt::MdiFrame *frame = nullptr;
};

TEST_F(MdiFrameTest, ActiveSheetAndFrontToBackOrder)
{
    EXPECT_EQ(frame->GetActiveSheet(), nullptr);
    EXPECT_EQ(frame->GetFirstSheet(), nullptr);
    w_frame_sheet *a = open(u"A"_s);
    w_frame_sheet *b = open(u"B"_s);
    w_frame_sheet *c = open(u"C"_s);
    EXPECT_EQ(frame->GetActiveSheet(), c);
    EXPECT_EQ(titles(frame->sheets()), (QStringList{u"C"_s, u"B"_s, u"A"_s}));

    a->bringToTop();
    EXPECT_EQ(frame->GetActiveSheet(), a);
    EXPECT_EQ(frame->GetFirstSheet(), a);
    EXPECT_EQ(frame->GetNextSheet(a), c);
    EXPECT_EQ(frame->GetNextSheet(c), b);
    EXPECT_EQ(frame->GetNextSheet(b), nullptr);

    ASSERT_EQ(a->Close(), 1);
    EXPECT_EQ(frame->GetActiveSheet(), c) << "the next sheet in front becomes active";
    EXPECT_EQ(titles(frame->sheets()), (QStringList{u"C"_s, u"B"_s}));
}

TEST_F(MdiFrameTest, ASheetPlacedOnAnotherMovesOnByTheCascadeStep)
{
    QList<QPoint> at;
    for (int i = 0; i < 3; ++i) {
        rt::Window *sheet = rt::OpenSheet(u"w_placed_sheet"_s, frame);
        ASSERT_NE(sheet, nullptr);
        at << sheet->container()->pos();
    }
    const QPoint step = at[1] - at[0];
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(at[2] - at[1], step);

    // Where the spot is free, the sheet stays where its script put it.
    frame->GetFirstSheet()->Close();
    frame->GetFirstSheet()->Close();
    rt::Window *again = rt::OpenSheet(u"w_placed_sheet"_s, frame);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->container()->pos(), at[1]);
}

TEST_F(MdiFrameTest, SheetsGetActivateAndDeactivateAsTheActiveSheetChanges)
{
    w_frame_sheet *a = open(u"A"_s);
    w_frame_sheet *b = open(u"B"_s);
    a->bringToTop();
    b->Close();
    EXPECT_EQ(g_events.join(u", "_s).toStdString(),
              "activate A, deactivate A, activate B, deactivate B, activate A, close B");
}

TEST_F(MdiFrameTest, ActiveSheetFollowsTheFramesOwnActivation)
{
    open(u"A"_s);
    rt::setScript(frame, "activate", [](const rt::EventArgs &) -> long {
        g_events << u"activate frame"_s;
        return 0;
    });
    rt::setScript(frame, "deactivate", [](const rt::EventArgs &) -> long {
        g_events << u"deactivate frame"_s;
        return 0;
    });
    QApplication::setActiveWindow(nullptr);
    g_events.clear();
    QApplication::setActiveWindow(frame);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(g_events.join(u", "_s).toStdString(), "activate frame, activate A, deactivate A, deactivate frame");
}

// A message box takes the activation from the frame; when it comes back, the area may offer a
// minimized sheet instead of the one the user was typing in. The user's sheet stays active,
// with its menu; a sheet the user brought up on the way back keeps its place.
TEST_F(MdiFrameTest, TheFrameComingBackGoesOnWithTheSheetTheUserLeft)
{
    w_frame_sheet *explorer = open(u"Explorer"_s);
    w_frame_sheet *a = open(u"A"_s, true);
    w_frame_sheet *b = open(u"B"_s, true);
    explorer->container()->showMinimized();
    a->bringToTop();
    QApplication::setActiveWindow(frame);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->GetActiveSheet(), a);

    QApplication::setActiveWindow(nullptr);
    frame->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(explorer->container()));
    QApplication::setActiveWindow(frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->GetActiveSheet(), a);
    EXPECT_EQ(frame->presentedMenu(), a->menu());

    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(frame);
    b->bringToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->GetActiveSheet(), b) << "the user's own choice is left alone";
}

// The menu bar took the keyboard from a field that went meanwhile (a grid's editor closes as it
// loses the keyboard): Escape leaving the bar gives the keyboard to the sheet's field, not to the
// bar with nothing highlighted, where the keys typed next would go nowhere.
TEST_F(MdiFrameTest, EscapeLeavingTheMenuBarGivesTheKeyboardBackToTheSheet)
{
    QPointer<rt::Window> sheet;
    ASSERT_EQ(rt::OpenSheetWithParm(sheet, u"S"_s, u"w_frame_sheet"_s, frame), 1);
    sheet->setMenu(rt::Menu::create<m_drop_down>(sheet));
    auto *field = new QLineEdit(sheet);
    auto *editor = new GoingEditor(sheet);
    field->show();
    editor->show();
    QApplication::setActiveWindow(frame);
    editor->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);

    QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
    QWidget *dropDown = QApplication::activePopupWidget();
    ASSERT_NE(dropDown, nullptr) << "Alt+F opens the drop-down";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(dropDown, Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), frame->menuBar());
    ASSERT_NE(frame->menuBar()->activeAction(), nullptr) << "the bar in its keyboard mode";

    QTest::keyClick(frame->menuBar(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), u"SV1"_s);
    EXPECT_EQ(field->text(), u"SV1"_s);
}

TEST_F(MdiFrameTest, MenuBarShowsTheActiveSheetsMenuOrTheFramesOwn)
{
    rt::Menu *own = frame->menu();
    EXPECT_EQ(frame->presentedMenu(), own);
    w_frame_sheet *plain = open(u"plain"_s);
    EXPECT_EQ(frame->presentedMenu(), own) << "a sheet without a menu shows the frame's";
    w_frame_sheet *withMenu = open(u"menu"_s, true);
    EXPECT_EQ(frame->presentedMenu(), withMenu->menu());
    EXPECT_EQ(frame->menuBar()->actions().size(), 1);
    plain->bringToTop();
    EXPECT_EQ(frame->presentedMenu(), own);
    withMenu->bringToTop();
    plain->Close();
    withMenu->Close();
    EXPECT_EQ(frame->presentedMenu(), own);
}

TEST_F(MdiFrameTest, WindowStateOfSheetsAndFrame)
{
    w_frame_sheet *a = open(u"A"_s);
    a->setState(rt::WindowState::Maximized);
    EXPECT_EQ(a->state(), rt::WindowState::Maximized);
    EXPECT_TRUE(a->container()->isMaximized());
    a->setState(rt::WindowState::Normal);
    EXPECT_EQ(a->state(), rt::WindowState::Normal);
    EXPECT_EQ(a->Width(), 1100) << "back to its own size";
    frame->setState(rt::WindowState::Minimized);
    EXPECT_EQ(frame->state(), rt::WindowState::Minimized);
    frame->setState(rt::WindowState::Normal);
    EXPECT_EQ(frame->state(), rt::WindowState::Normal);
}

// A form that sizes itself (a display mode) while maximised keeps filling the frame; the size
// it gave itself is the one it restores to.
TEST_F(MdiFrameTest, AMaximisedSheetSizedByItsScriptKeepsFillingTheFrame)
{
    w_frame_sheet *a = open(u"A"_s);
    a->setState(rt::WindowState::Maximized);
    const QRect filled = a->container()->geometry();
    ASSERT_EQ(filled.size(), frame->mdiArea()->viewport()->size());
    a->setHeight(1500);
    a->Resize(1000, 1200);
    a->setX(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->container()->geometry(), filled);
    EXPECT_EQ(a->state(), rt::WindowState::Maximized);
    a->setState(rt::WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->Width(), 1001) << "the last size given, as whole pixels make it";
    EXPECT_EQ(a->Height(), 1200);
    EXPECT_EQ(a->X(), 40);
    a->setHeight(1000);
    EXPECT_EQ(a->Height(), 1000) << "a restored sheet takes its size at once";
}

// A sheet's close box asks the sheet at every click: again once a message box that came over
// the sheet has gone with the pointer still on the box, and on both clicks of a double click.
TEST_F(MdiFrameTest, EveryClickOnASheetsCloseBoxAsksTheSheet)
{
    w_frame_sheet *a = open(u"A"_s);
    int asked = 0;
    rt::setScript(a, "closequery", [&asked](const rt::EventArgs &) -> long {
        ++asked;
        return 1;
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto *sub = static_cast<QMdiSubWindow *>(a->container());
    const std::optional<QPoint> box = rt::testing::titleBarPart(*sub, QStyle::SC_TitleBarCloseButton);
    ASSERT_TRUE(box);
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    QTest::mouseMove(sub, *box);
    QTest::mouseClick(sub, Qt::LeftButton, {}, *box);
    ASSERT_EQ(asked, 1);

    QEvent covered(QEvent::Leave);
    QCoreApplication::sendEvent(sub, &covered);
    QTest::mouseClick(sub, Qt::LeftButton, {}, *box, apart);
    EXPECT_EQ(asked, 2);

    // A double click comes as a click, then the double click and its release.
    QTest::mouseClick(sub, Qt::LeftButton, {}, *box, apart);
    QTest::mouseDClick(sub, Qt::LeftButton, {}, *box);
    QTest::mouseRelease(sub, Qt::LeftButton, {}, *box);
    EXPECT_EQ(asked, 4);
}

TEST_F(MdiFrameTest, ClosingTheFrameClosesItsSheets)
{
    QPointer<w_frame_sheet> a = open(u"A"_s);
    QPointer<w_frame_sheet> b = open(u"B"_s);
    g_events.clear();
    ASSERT_EQ(frame->Close(), 1);
    EXPECT_FALSE(rt::IsValid(a));
    EXPECT_FALSE(rt::IsValid(b));
    EXPECT_TRUE(g_events.contains(u"close A"_s));
    EXPECT_TRUE(g_events.contains(u"close B"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame = nullptr;
}

} // namespace

#include "mdi_frame_test.moc"
