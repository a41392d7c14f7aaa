/*
 * Checks the two button bars from outside: which pictures they hold, which event each click sends,
 * which pictures remain after hiding, and how they fit a low bar. w_bar_host stands for a sheet
 * and notes the events it receives, so a route is tested from the mouse click to the handler. The
 * other tests use a bar without a host or a plain window.
 */
#include "utility/uo_easy_bar.h"
#include "ui/picture.h"
#include "ui/window.h"
#include "utility/uo_easy_bar_print.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// A host sheet that records the form commands the bar sends it.
class w_bar_host : public rt::Window
{
    Q_OBJECT
public:
    // At 300 by 40 all five pictures have their full 28 pixels: with four gaps of 4 and side
    // margins of 4 they need 164 of the width.
    w_bar_host()
    {
        bar = new uo_easy_bar_print(u"uo_1"_s, this);
        bar->resize(300, 40);
    }
    // Q_INVOKABLE enters these handlers in the meta-object, where they can be found by the name
    // the bar sends.
    Q_INVOKABLE long ue_help() { return record(u"ue_help"_s); }
    Q_INVOKABLE long ue_insert() { return record(u"ue_insert"_s); }
    Q_INVOKABLE long ue_update() { return record(u"ue_update"_s); }
    Q_INVOKABLE long ue_close() { return record(u"ue_close"_s); }
    Q_INVOKABLE long ue_print() { return record(u"ue_print"_s); }

    uo_easy_bar_print *bar;
    QStringList received;

private:
    long record(const QString &name)
    {
        received << name;
        return 0;
    }
};

// The point (2, 2) lies inside even the smallest picture the bar draws, which is 8 pixels square.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
}

struct Route
{
    const char *picture;
    const char *event;
};

// GoogleTest finds this overload by its argument type and shows the picture's name for a failing
// parameter instead of the bytes of the struct.
void PrintTo(const Route &r, std::ostream *os)
{
    *os << r.picture;
}

class EasyBarRoute : public ::testing::TestWithParam<Route>
{
};

TEST_P(EasyBarRoute, PictureSendsItsCommandToTheHostWindow)
{
    w_bar_host host;
    host.show();
    rt::Picture *p = host.bar->picture(QString::fromLatin1(GetParam().picture));
    ASSERT_NE(p, nullptr);
    click(p);
    // Comparing the whole list also catches a click that sends its event twice or sends a second
    // one.
    EXPECT_EQ(host.received, QStringList{QString::fromLatin1(GetParam().event)});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pictures, EasyBarRoute,
                         ::testing::Values(Route{"p_help", "ue_help"},
                                           Route{"p_insertrow", "ue_insert"},
                                           Route{"p_save", "ue_update"},
                                           Route{"p_back", "ue_close"},
                                           Route{"p_print", "ue_print"}));
// clang-format on

TEST(EasyBar, HasThePicturesTheFormsName)
{
    uo_easy_bar bar;
    uo_easy_bar_print printBar;
    for (const QString &name : {u"p_help"_s, u"p_insertrow"_s, u"p_easybarpanel"_s, u"p_save"_s, u"p_back"_s}) {
        EXPECT_NE(bar.findChild<rt::Picture *>(name), nullptr) << name.toStdString();
        EXPECT_NE(printBar.findChild<rt::Picture *>(name), nullptr) << name.toStdString();
    }
    EXPECT_EQ(bar.findChild<rt::Picture *>(u"p_print"_s), nullptr);
    EXPECT_NE(printBar.findChild<rt::Picture *>(u"p_print"_s), nullptr);
}

TEST(EasyBar, SaveOnlyLeavesSaveAndBack)
{
    // Called before the bar is shown or its window opened, as a host's constructor does.
    uo_easy_bar bar;
    bar.uf_save_only();
    // isVisible() is false for a child of a window not yet shown, so the bar must be shown before
    // the checks. A picture hidden explicitly beforehand stays hidden.
    bar.show();
    EXPECT_FALSE(bar.picture(u"p_help"_s)->isVisible());
    EXPECT_FALSE(bar.picture(u"p_insertrow"_s)->isVisible());
    EXPECT_TRUE(bar.picture(u"p_save"_s)->isVisible());
    EXPECT_TRUE(bar.picture(u"p_back"_s)->isVisible());
}

TEST(EasyBarPrint, HideSaveThenHelpLeavesTheRest)
{
    uo_easy_bar_print bar;
    bar.uf_hide_save();
    bar.uf_hide_help();
    bar.show();
    EXPECT_FALSE(bar.picture(u"p_save"_s)->isVisible());
    EXPECT_FALSE(bar.picture(u"p_help"_s)->isVisible());
    EXPECT_TRUE(bar.picture(u"p_insertrow"_s)->isVisible());
    EXPECT_TRUE(bar.picture(u"p_back"_s)->isVisible());
    EXPECT_TRUE(bar.picture(u"p_print"_s)->isVisible());
}

// The receiving and issuance sheets place their bar 88 units high (22 pixels), lower than the
// pictures' full size: every picture still shows whole inside the bar.
class EasyBarHeight : public ::testing::TestWithParam<int>
{
};

// Heights 22, 30 and 40 leave room for 18, 26 and 36 pixels, so the first two shrink the pictures
// and the last reaches the limit of 28.
TEST_P(EasyBarHeight, EveryPictureShowsWholeInsideTheBar)
{
    rt::Window host;
    auto *bar = new uo_easy_bar(u"uo_1"_s, &host);
    bar->uf_save_only();
    bar->setGeometry(0, 0, 123, GetParam());
    host.resize(200, 100);
    host.show();
    // Pending layout and resize events have to be handled before the geometry is read.
    QCoreApplication::processEvents();
    for (const QString &name : {u"p_save"_s, u"p_back"_s}) {
        rt::Picture *picture = bar->picture(name);
        EXPECT_TRUE(bar->rect().contains(picture->geometry())) << name.toStdString() << " at bar height " << GetParam();
        // The pixmap is measured in device-independent pixels, the unit of the widget's height, so
        // the comparison also holds on a scaled screen.
        EXPECT_LE(picture->pixmap().deviceIndependentSize().height(), picture->height()) << name.toStdString();
        EXPECT_GE(picture->height(), 16) << "still a picture one can click";
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, EasyBarHeight, ::testing::Values(22, 30, 40));

TEST(EasyBar, BarWithoutAWindowIgnoresClicks)
{
    uo_easy_bar bar;
    bar.show();
    // With no parent the search for a host ends at once with null, and the click below passes that
    // null on as the event's target.
    EXPECT_EQ(bar.hostWindow(), nullptr);
    click(bar.picture(u"p_save"_s)); // must not crash
}

} // namespace

#include "uo_easy_bar_test.moc"
