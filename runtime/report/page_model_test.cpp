// A page keeps its items' texts in one block: every item must still read its own text after
// the block has grown many times, and a copy of the page must read the same.
#include "report/page_model.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace Qt::StringLiterals;

TEST(PageModelPage, EveryItemReadsItsOwnTextAfterTheBlockGrows)
{
    Page page;
    PageItem line;
    line.kind = PageItemKind::Line;
    page.add(line);
    for (int i = 0; i < 2000; ++i) {
        PageItem item;
        item.row = i;
        page.add(item, i % 3 == 0 ? QString() : QStringLiteral("row %1 ü").arg(i));
    }
    const Page copy = page;
    ASSERT_EQ(copy.items.size(), 2001u);
    EXPECT_TRUE(copy.text(copy.items.front()).isEmpty()) << "a line shows no text";
    for (size_t i = 1; i < copy.items.size(); ++i) {
        const int row = copy.items[i].row;
        const QString expected = row % 3 == 0 ? QString() : QStringLiteral("row %1 ü").arg(row);
        ASSERT_EQ(copy.text(copy.items[i]), expected) << "item " << i;
        ASSERT_EQ(page.text(page.items[i]), expected) << "item " << i;
    }
}

TEST(PageModelPage, TextsListsTheTextItemsOfAPageAndOfOneBand)
{
    PageModel model;
    Page &page = model.pages.emplace_back();
    PageItem header;
    header.band = BandKind::Header;
    page.add(header, u"Title"_s);
    PageItem picture;
    picture.kind = PageItemKind::Picture;
    page.add(picture, u"logo.png"_s);
    page.add(PageItem{}, u"A-1"_s);

    EXPECT_EQ(model.texts(0), (QStringList{u"Title"_s, u"A-1"_s})) << "pictures' file names are not texts";
    EXPECT_EQ(model.texts(0, BandKind::Detail), QStringList{u"A-1"_s});
    EXPECT_TRUE(model.texts(1).isEmpty());
    EXPECT_TRUE(model.texts(-1, BandKind::Header).isEmpty());
}

// A line is kept in its item's box corners: whichever way it runs, it reads back as given.
TEST(PageModelPage, ALineReadsBackItsEndsWhicheverWayItRuns)
{
    const QLine lines[] = {QLine(10, 20, 300, 20), QLine(300, 20, 10, 20), QLine(50, 400, 50, 100), QLine(7, 7, 7, 7),
                           QLine(-5, 90, 40, -3)};
    for (const QLine &line : lines) {
        PageItem item;
        item.kind = PageItemKind::Line;
        item.setLine(line);
        EXPECT_EQ(item.line(), line);
    }
}

TEST(PageModelPage, ItemsCarryTheirObjectsNamesOnceInTheModel)
{
    PageModel model;
    PageItem code;
    code.name = model.addName(u"s_code"_s);
    PageItem again;
    again.name = model.addName(u"s_code"_s);
    PageItem generated;
    EXPECT_EQ(code.name, again.name);
    EXPECT_EQ(model.names.size(), 1u);
    EXPECT_EQ(model.nameOf(again), u"s_code"_s);
    EXPECT_EQ(model.nameOf(generated), QString());
}
