#include "core/recent_texts.h"

#include <gtest/gtest.h>

namespace {

// A hit only for the very characters remembered: a miss costs a slower lookup, a false hit
// would give another text's answer.
TEST(RecentTexts, RecognisesOnlyTheRememberedCharacters)
{
    rt::RecentTexts<int, 2> recent;
    const QString name = QStringLiteral("d_qty_total");
    recent.remember(name, 1);
    const QString copy = name; // shares the characters
    ASSERT_NE(recent.find(copy), nullptr);
    EXPECT_EQ(*recent.find(copy), 1);
    EXPECT_EQ(recent.find(QString(name.constData(), name.size())), nullptr);
    EXPECT_EQ(recent.find(QString::fromRawData(name.constData(), 5)), nullptr);

    const QString second = QStringLiteral("second");
    const QString third = QStringLiteral("third");
    recent.remember(second, 2);
    recent.remember(third, 3);
    EXPECT_EQ(recent.find(name), nullptr); // the oldest made room
    EXPECT_EQ(*recent.find(second), 2);
    EXPECT_EQ(*recent.find(third), 3);
}

} // namespace
