/*
 * Checks the numbering of key presses through the lifetime of scoped delivery objects: a number
 * holds while its delivery is open, and is gone once the scope closes.
 */
#include "core/key_press_delivery.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

TEST(KeyPressDelivery, EachDeliveryOfTheSameEventObjectGetsANewNumber)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    quint64 first = 0;
    {
        const rt::KeyPressDelivery delivery(&press);
        first = rt::KeyPressDelivery::numberOf(&press);
        EXPECT_NE(first, 0u);
        {
            // Passed on to a child while its delivery is under way: still the same press.
            const rt::KeyPressDelivery again(&press);
            // The second object opened nothing, so its end must leave the outer entry on the
            // stack; the check after this block shows that.
            EXPECT_EQ(rt::KeyPressDelivery::numberOf(&press), first);
        }
        EXPECT_EQ(rt::KeyPressDelivery::numberOf(&press), first);
    }
    EXPECT_EQ(rt::KeyPressDelivery::numberOf(&press), 0u) << "no delivery under way";
    // The same address delivered again is a new press.
    const rt::KeyPressDelivery later(&press);
    // Needed beside the next check, since 0 would also differ from the first number.
    EXPECT_NE(rt::KeyPressDelivery::numberOf(&press), 0u);
    EXPECT_NE(rt::KeyPressDelivery::numberOf(&press), first);
}

TEST(KeyPressDelivery, NestedPressesAndOtherEventsKeepTheirOwn)
{
    QKeyEvent outer(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent inner(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    const rt::KeyPressDelivery outerDelivery(&outer);
    const quint64 outerNumber = rt::KeyPressDelivery::numberOf(&outer);
    {
        const rt::KeyPressDelivery innerDelivery(&inner);
        EXPECT_NE(rt::KeyPressDelivery::numberOf(&inner), outerNumber);
        // The outer press is now below the top of the stack, so this passes only if the lookup
        // searches further down.
        EXPECT_EQ(rt::KeyPressDelivery::numberOf(&outer), outerNumber);
    }
    const rt::KeyPressDelivery releaseDelivery(&release);
    EXPECT_EQ(rt::KeyPressDelivery::numberOf(&release), 0u) << "only presses are numbered";
    EXPECT_EQ(rt::KeyPressDelivery::numberOf(&outer), outerNumber);
}

} // namespace
