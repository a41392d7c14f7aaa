// Tab and Shift+Tab between the controls of a window: past a free form's last field that
// takes typing the focus goes on to the next control, and back from a grid's first field to
// the previous one; a control placed before its window is shown takes the keys once it is.
#include "ui/testing/data_window_test_fixture.h"

#include <QPushButton>

namespace rt::dwuitest {
namespace {

using testing::pressKey;

// Puts a second data window, a grid of two rows, in the same window as the fixture's form, which
// has one row. The tests press Tab in one control and read from focus() which control and column
// the keys go to next.
class TabBetweenControls : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s)) << dw->lastError().toStdString();
        dw->InsertRow(0);
        // Made after the form, which places it after the form in the tab order. The window is its
        // parent and deletes it.
        lines = new DataWindow(u"dw_lines"_s, &window);
        lines->place(0, 2100, 3600, 1000);
        lines->show();
        ASSERT_TRUE(lines->setDataObject(u"d_test_dw_lines"_s)) << lines->lastError().toStdString();
        lines->InsertRow(0);
        lines->InsertRow(0);
        // Lets pending show and layout events run, so that the tests start from settled controls.
        QApplication::processEvents();
    }

    // The control and column the keyboard focus is in.
    std::string focus() const
    {
        // The focus counts as a control's when it is on its editor or on a widget inside that
        // editor, as in an edit style built of several widgets. The result reads like
        // "dw_lines:s_code".
        for (DataWindow *control : {dw, lines}) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == control->editor() || (control->editor() && control->editor()->isAncestorOf(f))))
                return control->objectName().toStdString() + ":" + control->GetColumnName().toStdString();
        }
        QWidget *f = QApplication::focusWidget();
        return f ? "elsewhere:" + f->objectName().toStdString() : "nowhere";
    }

    DataWindow *lines = nullptr;
};

TEST_F(TabBetweenControls, TabFromTheFormsLastFieldGoesToTheLinesFirstField)
{
    // Leaves the grid on another column first, so that arriving at s_code shows that Tab chose the
    // first field rather than the one last used.
    lines->SetColumn(u"c_status"_s);
    dw->SetFocus();
    dw->SetColumn(u"d_price"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(focus(), "dw_1:dt_date") << "within the form, field by field";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(focus(), "dw_lines:s_code");
    EXPECT_EQ(lines->GetRow(), 1);
}

TEST_F(TabBetweenControls, DisplayOnlyFieldsAfterTheLastTypedOneArePassedOver)
{
    // Modify answers an empty string on success. With dt_date display-only, d_price is the last
    // field that takes typing, so a single Tab leaves the form.
    ASSERT_EQ(dw->Modify(u"dt_date.edit.displayonly=yes"_s), QString());
    dw->SetFocus();
    dw->SetColumn(u"d_price"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(focus(), "dw_lines:s_code");
}

TEST_F(TabBetweenControls, ShiftTabFromTheLinesFirstFieldGoesBackToTheFormsLastField)
{
    lines->SetFocus();
    lines->SetColumn(u"d_qty"_s);
    pressKey(*lines, Qt::Key_Tab, Qt::ShiftModifier);
    // The first Shift+Tab stays within the row, from d_qty to s_code; only the second one leaves
    // the grid.
    EXPECT_EQ(focus(), "dw_lines:s_code");
    pressKey(*lines, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), "dw_1:dt_date");
}

TEST_F(TabBetweenControls, TheGridsLastFieldOfItsLastRowKeepsTab)
{
    lines->SetFocus();
    // Rows count from 1, so this is the last of the two rows. Tab there neither leaves the grid
    // nor moves to another row.
    lines->SetRow(2);
    lines->SetColumn(u"c_status"_s);
    pressKey(*lines, Qt::Key_Tab);
    EXPECT_EQ(focus(), "dw_lines:c_status");
    EXPECT_EQ(lines->GetRow(), 2);
}

TEST_F(TabBetweenControls, ARefusedValueKeepsTheFocusInTheForm)
{
    // Has the itemchanged event answer 1, which refuses the typed value when Tab tries to accept
    // it.
    answers["itemchanged"] = 1;
    dw->SetFocus();
    dw->SetColumn(u"dt_date"_s);
    testing::typeText(*dw, u"01/02/2024"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(focus(), "dw_1:dt_date") << "a value the form refuses keeps the caret";
}

TEST_F(TabBetweenControls, AControlPlacedBeforeItsWindowIsShownTakesTheKeys)
{
    Window later;
    later.resize(800, 400);
    auto *form = new DataWindow(u"dw_later"_s, &later);
    form->place(0, 0, 3000, 1500);
    ASSERT_TRUE(form->setDataObject(u"d_test_dw_form"_s));
    form->InsertRow(0);
    // The focus is asked for while the window is still hidden; the checks below run only once it
    // is active.
    form->SetFocus();
    later.show();
    QApplication::setActiveWindow(&later);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&later));
    ASSERT_NE(form->editor(), nullptr);
    QWidget *f = QApplication::focusWidget();
    EXPECT_TRUE(f && (f == form->editor() || form->editor()->isAncestorOf(f)))
        << (f ? f->metaObject()->className() : "no focus");
}

} // namespace
} // namespace rt::dwuitest
