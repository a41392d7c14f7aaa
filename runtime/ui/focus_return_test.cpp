// After a modal window or message box, the user goes on in the window and field they left.
#include "ui/modal_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown window with two fields, so that a test can tell a field given back from the one a window
// would focus first. The window is declared before the fields, because their initialisers take its
// address as parent; it also deletes them.
struct TopWindow
{
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    TopWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
    }
    void activate(QLineEdit *field)
    {
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // The focus change must be through before a test reads focusWidget.
        QApplication::processEvents();
    }
};

TEST(FocusReturn, GivesTheActivationAndTheFieldBackWhenTheModalWindowHasGone)
{
    TopWindow sheet;
    sheet.activate(sheet.second);
    ASSERT_EQ(QApplication::focusWidget(), sheet.second);
    {
        // Made while the second field has the focus, and alive until the block ends, after the
        // modal window has gone.
        const rt::FocusReturn focusReturn;
        auto modal = std::make_unique<TopWindow>();
        modal->activate(modal->first);
        ASSERT_EQ(QApplication::focusWidget(), modal->first);
        modal.reset(); // closed: the activation is left to chance
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &sheet.window);
    EXPECT_EQ(QApplication::focusWidget(), sheet.second);
}

TEST(FocusReturn, AWindowThatWentAwayMeanwhileIsLeftAlone)
{
    auto sheet = std::make_unique<TopWindow>();
    sheet->activate(sheet->first);
    TopWindow other;
    {
        const rt::FocusReturn focusReturn;
        other.activate(other.second);
        // The window left is destroyed while the guard still lives, so when the guard ends there
        // is nothing to go back to and the focus must stay in the other window.
        sheet.reset();
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other.second);
}

} // namespace
