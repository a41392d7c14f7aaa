/*
 * Draws stock icons at toolbar sizes and judges them by their pixels: a glyph must paint part of
 * its square and look unlike the generic icon and the other menu pictures. Where it only matters
 * that two names give the same icon, the tests compare cache keys instead. The helpers turn an
 * icon into an image that can be compared and counted.
 */
#include "ui/stock_icons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pictures the menus name.
const QStringList kMenuPictures = {
    u"ScriptYes!"_s,        u"Insert5!"_s,         u"DeleteRow!"_s,       u"Clear!"_s, u"Save!"_s,
    u"Update!"_s,           u"Layer!"_s,           u"Preview!"_s,         u"Print!"_s, u"Exit!"_s,
    u"CreateForeignKey!"_s, u"SingletonReturn!"_s, u"EditDataTabular!"_s, u"Help!"_s,  u"Custom072!"_s,
    u"Custom094!"_s,        u"Browse!"_s,
};

QImage image(const QIcon &icon, int size)
{
    // Images of different formats compare as unequal, so both sides of a comparison are brought to
    // one format first.
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int paintedPixels(const QImage &img)
{
    int painted = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            painted += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

TEST(StockIcons, EveryMenuPictureHasAGlyphOfItsOwn)
{
    const QImage generic = image(rt::stockIcon(u"NoSuchPicture!"_s), 24);
    QList<QImage> seen;
    for (const QString &name : kMenuPictures) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(rt::isStockIconName(name));
        const QImage img = image(rt::stockIcon(name), 24);
        ASSERT_EQ(img.size(), QSize(24, 24));
        // Something drawn, leaving some background: a glyph, not a filled square.
        const int painted = paintedPixels(img);
        // 24 * 24 / 10 is 57, so a glyph needs at least 58 painted pixels, and at most 575 to
        // leave one clear.
        EXPECT_GT(painted, 24 * 24 / 10);
        EXPECT_LT(painted, 24 * 24);
        EXPECT_NE(img, generic);
        for (const QImage &other : std::as_const(seen))
            EXPECT_NE(img, other);
        seen << img;
    }
    // A stock name added without an entry in kMenuPictures fails here, so no glyph escapes the
    // checks above.
    EXPECT_EQ(rt::stockIconNames().size(), kMenuPictures.size());
}

TEST(StockIcons, DrawnForEachToolbarSize)
{
    const QIcon save = rt::stockIcon(u"Save!"_s);
    for (int size : {16, 24, 32}) {
        const QImage img = image(save, size);
        EXPECT_EQ(img.size(), QSize(size, size));
        EXPECT_GT(paintedPixels(img), 0);
    }
}

TEST(StockIcons, NamesCompareWithoutCaseAndAreCached)
{
    EXPECT_TRUE(rt::isStockIconName(u"save!"_s));
    EXPECT_EQ(rt::stockIcon(u"SAVE!"_s).cacheKey(), rt::stockIcon(u"Save!"_s).cacheKey());
    // The exclamation mark is part of the name.
    EXPECT_FALSE(rt::isStockIconName(u"Save"_s));
}

TEST(StockIcons, UnknownNamesGetTheGenericIcon)
{
    const QIcon generic = rt::stockIcon(u"Nothing!"_s);
    EXPECT_FALSE(generic.isNull());
    EXPECT_FALSE(rt::isStockIconName(u"Nothing!"_s));
    EXPECT_EQ(rt::stockIcon(QString()).cacheKey(), generic.cacheKey());
    EXPECT_EQ(rt::stockIcon(u"Save"_s).cacheKey(), generic.cacheKey());
    EXPECT_NE(rt::stockIcon(u"Save!"_s).cacheKey(), generic.cacheKey());
}

} // namespace
