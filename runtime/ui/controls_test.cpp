/*
 * Exercises the simple controls on a real window: geometry in layout units, colours, click and
 * modified events, radio grouping, progress limits and pictures read from a temporary program
 * folder. Each test creates its controls as children of the fixture's window or of a group box in
 * it, drives them by setters or simulated input, then reads back both the control's own getters
 * and the Qt widget state beneath.
 */
#include "core/events.h"
#include "core/program_folder.h"
#include "ui/button_controls.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "ui/window.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A control class with a script of its own, as a window's control declares it.
class cb_counting : public rt::CommandButton
{
    Q_OBJECT
public:
    using rt::CommandButton::CommandButton;
    int clicks = 0;
    // Invokable so that the event raised by name finds it through the meta-object; no script is
    // attached to this control.
    Q_INVOKABLE long clicked()
    {
        ++clicks;
        return 0;
    }
};

class ControlsTest : public ::testing::Test
{
protected:
    // Owns the controls the tests create with new, and deletes them when the fixture goes.
    rt::Window window;
};

TEST_F(ControlsTest, PlacedAndMeasuredInLayoutUnits)
{
    auto *text = new rt::StaticText(u"st_title"_s, &window);
    text->place(110, 40, 1100, 80);
    EXPECT_EQ(text->objectName(), u"st_title"_s);
    EXPECT_EQ(text->geometry(), QRect(rt::units::toPixelsX(110), rt::units::toPixelsY(40), rt::units::toPixelsX(1100),
                                      rt::units::toPixelsY(80)));
    // The getters convert the widget's pixels back to units, so equality needs values that survive
    // both conversions.
    EXPECT_EQ(text->X(), 110);
    EXPECT_EQ(text->Y(), 40);
    EXPECT_EQ(text->Width(), 1100);
    EXPECT_EQ(text->Height(), 80);
    text->setX(220);
    EXPECT_EQ(text->X(), 220);
    // setX moves the widget with its present pixel y, so the other coordinate must not drift.
    EXPECT_EQ(text->Y(), 40);
    text->setVisible(false);
    EXPECT_FALSE(text->Visible());
    text->setEnabled(false);
    EXPECT_FALSE(text->Enabled());
}

TEST_F(ControlsTest, ColoursAreTheScriptsLongsAndPaintTheWidget)
{
    auto *edit = new rt::SingleLineEdit(u"sle_code"_s, &window);
    edit->setBackColor(rt::rgbLong(255, 0, 0));
    edit->setTextColor(rt::rgbLong(0, 0, 255));
    // Red is the lowest byte of the long, so pure red is 255; pure blue is 255 * 65536 = 16711680.
    EXPECT_EQ(edit->BackColor(), 255);
    EXPECT_EQ(edit->TextColor(), 16711680);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 255));
    edit->setBackColor(rt::ColorTransparent);
    // Transparent turns the background fill off, yet the getter still returns the long that was
    // set.
    EXPECT_FALSE(edit->autoFillBackground());
    EXPECT_EQ(edit->BackColor(), rt::ColorTransparent);
}

TEST_F(ControlsTest, ClickedReachesTheControlsScriptOrItsClassMember)
{
    auto *ok = new rt::CommandButton(u"cb_ok"_s, &window);
    int scripted = 0;
    rt::setScript(ok, "clicked", [&](const rt::EventArgs &) -> long {
        ++scripted;
        return 0;
    });
    auto *own = new cb_counting(u"cb_own"_s, &window);
    auto *radio = new rt::RadioButton(u"rb_yes"_s, &window);
    QStringList radioClicks;
    rt::setScript(radio, "clicked", [&](const rt::EventArgs &) -> long {
        radioClicks << radio->objectName();
        return 0;
    });
    window.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(own, Qt::LeftButton);
    own->click();
    // Changes nothing and must raise nothing; the single entry expected below comes from click().
    radio->setChecked(false);
    radio->click();
    EXPECT_EQ(scripted, 1);
    // One click from the mouse and one from click(): both take the same path to the member.
    EXPECT_EQ(own->clicks, 2);
    EXPECT_EQ(radioClicks, QStringList{u"rb_yes"_s});
}

TEST_F(ControlsTest, RadioButtonsInAGroupBoxExcludeEachOther)
{
    auto *group = new rt::GroupBox(u"gb_1"_s, &window);
    group->setText(u"Level"_s);
    auto *yes = new rt::RadioButton(u"rb_yes"_s, group);
    auto *no = new rt::RadioButton(u"rb_no"_s, group);
    yes->setChecked(true);
    // Both buttons have the group box as parent, which makes them exclusive: checking this one
    // unchecks the other.
    no->setChecked(true);
    EXPECT_FALSE(yes->Checked());
    EXPECT_TRUE(no->Checked());
    EXPECT_EQ(group->Text(), u"Level"_s);
}

TEST_F(ControlsTest, ProgressBarClampsToZeroToHundred)
{
    auto *bar = new rt::ProgressBar(u"hpb_1"_s, &window);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    bar->setPosition(55);
    EXPECT_EQ(bar->Position(), 55);
    bar->setPosition(140);
    EXPECT_EQ(bar->Position(), 100);
    // The bar stands at 100 here, so reading 0 next shows that -3 was clamped and not ignored.
    bar->setPosition(-3);
    EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ControlsTest, PicturesComeFromTheProgramFolderAndMissingOnesAreReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath(u"pics"_s);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folder.filePath(u"pics/logo.png"_s)));
    // The folder is a setting of the whole program, so the test clears it at its end, before the
    // temporary directory is removed.
    rt::ProgramFolder::setPath(folder.path());

    auto *picture = new rt::Picture(u"p_logo"_s, &window);
    // Named with a backslash, though the file was saved under a forward slash: both must lead to
    // the same picture.
    EXPECT_TRUE(picture->setPictureName(u"pics\\logo.png"_s));
    EXPECT_EQ(picture->pixmap().size(), QSize(8, 6));
    picture->setOriginalSize(true);
    EXPECT_EQ(picture->size(), QSize(8, 6));
    EXPECT_FALSE(picture->setPictureName(u"pics\\missing.png"_s));
    // A failed load removes the earlier picture but keeps the name asked for.
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_EQ(picture->PictureName(), u"pics\\missing.png"_s);

    auto *button = new rt::PictureButton(u"pb_save"_s, &window);
    EXPECT_TRUE(button->setPictureName(u"pics/logo.png"_s));
    EXPECT_FALSE(button->icon().isNull());
    rt::ProgramFolder::setPath({});
}

TEST_F(ControlsTest, SingleLineEditReportsModifiedOnlyForAChange)
{
    auto *edit = new rt::SingleLineEdit(u"sle_name"_s, &window);
    edit->setLimit(5);
    int modified = 0;
    rt::setScript(edit, "modified", [&](const rt::EventArgs &) -> long {
        ++modified;
        return 0;
    });
    window.show();
    QTest::keyClicks(edit, u"abcdefg"_s);
    // The limit of 5 lets a to e in and refuses f and g.
    EXPECT_EQ(edit->Text(), u"abcde"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    // The text has not changed since the first Return, so this one must not raise modified again.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(modified, 1);
    edit->setDisplayOnly(true);
    QTest::keyClicks(edit, u"x"_s);
    EXPECT_EQ(edit->Text(), u"abcde"_s);
}

} // namespace

#include "controls_test.moc"
