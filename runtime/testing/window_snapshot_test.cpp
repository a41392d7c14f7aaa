/*
 * Checks saveWindowPng by reading its PNG back, and by giving it a null widget, an empty one and a
 * path that cannot be made.
 */
#include "testing/window_snapshot.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WindowSnapshot, WritesWhatTheWidgetShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget form;
    form.resize(120, 40);
    QPalette p = form.palette();
    p.setColor(QPalette::Window, QColor(10, 200, 30));
    form.setPalette(p);
    form.setAutoFillBackground(true);
    // The shots folder does not exist yet, so its creation is covered too.
    const QString path = dir.filePath(u"shots/form.png"_s);
    ASSERT_TRUE(rt::saveWindowPng(&form, path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The grab is in device pixels: at a ratio of 2 the form gives 240 by 80.
    EXPECT_EQ(image.size(), form.size() * form.devicePixelRatio());
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(WindowSnapshot, RefusesWhatItCannotWrite)
{
    QTemporaryDir dir;
    QWidget empty;
    empty.resize(0, 0);
    EXPECT_FALSE(rt::saveWindowPng(nullptr, dir.filePath(u"a.png"_s)));
    EXPECT_FALSE(rt::saveWindowPng(&empty, dir.filePath(u"b.png"_s)));
    QWidget form;
    form.resize(10, 10);
    EXPECT_FALSE(rt::saveWindowPng(&form, u"/proc/no/such/place.png"_s));
}

} // namespace
