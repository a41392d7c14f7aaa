#include "db/statement_cache.h"

#include <gtest/gtest.h>

using rt::StatementCache;

namespace {

StatementCache::Entry entryFor(const QString &keyword)
{
    StatementCache::Entry e;
    e.keyword = keyword;
    return e;
}

// The same text finds its statement whether or not it is the very QString of the last lookup;
// other text never does, even text that starts with the same characters.
TEST(StatementCache, FindsByTextNotByWhereTheTextLives)
{
    StatementCache cache;
    const QString insert = QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)");
    cache.insert(insert, entryFor(QStringLiteral("INSERT")));
    cache.insert(QStringLiteral("SELECT a FROM t"), entryFor(QStringLiteral("SELECT")));

    const QString sameText = QString(insert.constData(), insert.size()); // other characters, same text
    ASSERT_NE(cache.find(sameText), nullptr);
    EXPECT_EQ(cache.find(sameText)->keyword, QStringLiteral("INSERT"));
    EXPECT_EQ(cache.find(insert)->keyword, QStringLiteral("INSERT"));

    const QString prefix = QString::fromRawData(insert.constData(), 6); // "INSERT", same address
    EXPECT_EQ(cache.find(prefix), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("SELECT a FROM t"))->keyword, QStringLiteral("SELECT"));
    EXPECT_EQ(cache.find(QStringLiteral("SELECT b FROM t")), nullptr);
    EXPECT_EQ(cache.find(insert)->keyword, QStringLiteral("INSERT"));
}

TEST(StatementCache, DropsTheLeastRecentlyUsedBeyondItsCapacity)
{
    StatementCache cache(2);
    const QString a = QStringLiteral("SELECT 1");
    const QString b = QStringLiteral("SELECT 2");
    cache.insert(a, entryFor(QStringLiteral("a")));
    cache.insert(b, entryFor(QStringLiteral("b")));
    ASSERT_NE(cache.find(a), nullptr); // a is now the most recent
    std::vector<StatementCache::Entry> dropped;
    cache.insert(QStringLiteral("SELECT 3"), entryFor(QStringLiteral("c")), &dropped);
    ASSERT_EQ(dropped.size(), 1u); // handed back, so that the server's statement can be let go
    EXPECT_EQ(dropped.front().keyword, QStringLiteral("b"));
    EXPECT_EQ(cache.size(), 2);
    EXPECT_NE(cache.find(a), nullptr);
    EXPECT_EQ(cache.find(b), nullptr);
}

} // namespace
