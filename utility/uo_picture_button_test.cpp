/*
 * Tests the button through p_login, a subclass that counts its ue_clicked calls, placed in a plain
 * widget. Real mouse events are sent, so the path from press and release to the overridden handler
 * is covered, along with the cases that must raise nothing.
 */
#include "utility/uo_picture_button.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The sign-in window's pattern: the host extends ue_clicked, the button's own part first.
class p_login : public uo_picture_button
{
    Q_OBJECT
public:
    using uo_picture_button::uo_picture_button;
    long ue_clicked() override
    {
        uo_picture_button::ue_clicked();
        setBorder(true);
        // Counting rather than setting a flag lets the tests tell one click from two.
        ++clicks;
        return 0;
    }
    int clicks = 0;
};

class PictureButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(200, 100);
        // The host owns the button as its parent and deletes it, so the fixture keeps just a plain
        // pointer.
        button = new p_login(u"p_3"_s, &host);
        button->setGeometry(10, 10, 80, 40);
        host.show();
    }
    QWidget host;
    p_login *button = nullptr;
};

TEST_F(PictureButtonTest, ClickRaisesUeClickedOnce)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->clicks, 1);
    EXPECT_TRUE(button->Border());
}

TEST_F(PictureButtonTest, OtherButtonsAndReleasesOutsideDoNotClick)
{
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The button is 80 by 40, so (500, 500) is well outside it and the press before it must not
    // become a click.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(button->clicks, 0);
}

TEST_F(PictureButtonTest, DisabledButtonRaisesNothing)
{
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->clicks, 0);
}

} // namespace

#include "uo_picture_button_test.moc"
