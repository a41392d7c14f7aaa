/*
 * Checks the title lookups against a real frame with sheets opened in a known order. The fixture's
 * open() passes the wanted title as the string parameter, and the sheet class makes it its own
 * title, so one class serves every case. The sheet opened last is expected in front, which the
 * order checks rely on.
 */
#include "utility/window_finder.h"
#include "ui/class_registry.h"
#include "ui/mdi_frame.h"
#include "ui/window_open.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class w_titled_sheet : public rt::Window
{
    Q_OBJECT
public:
    long open() override
    {
        // Taken from the global message at opening, where OpenSheetWithParm leaves its parameter.
        setTitle(rt::message().StringParm);
        return 0;
    }
};
RT_REGISTER_WINDOW(w_titled_sheet)

class WindowFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new rt::MdiFrame;
        frame->resize(900, 700);
        frame->show();
    }
    void TearDown() override
    {
        // The frame is deleted first, then any deletes still deferred are carried out, so no
        // window is left over for the next test.
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rt::Window *open(const QString &title)
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheetWithParm(sheet, title, u"w_titled_sheet"_s, frame), 1);
        return sheet;
    }
    rt::MdiFrame *frame = nullptr;
};

TEST_F(WindowFinderTest, FindsTheSheetWithExactlyThatTitle)
{
    rt::Window *explorer = open(u"Form Explorer"_s);
    // The near misses differ by case and by a trailing blank. Both are opened later and so lie in
    // front of the wanted sheet: a looser comparison would return one of them instead.
    open(u"form explorer"_s);
    open(u"Form Explorer "_s);
    EXPECT_EQ(utility::findSheetByTitle(frame, u"Form Explorer"_s), explorer);
    EXPECT_EQ(utility::findSheetByTitle(frame, u"Form"_s), nullptr);
    EXPECT_EQ(utility::findSheetByTitle(nullptr, u"Form Explorer"_s), nullptr);
}

TEST_F(WindowFinderTest, FrontMostOfTwoWithTheSameTitle)
{
    open(u"Ludmox Tutorial"_s);
    rt::Window *second = open(u"Ludmox Tutorial"_s);
    EXPECT_EQ(utility::findSheetByTitle(frame, u"Ludmox Tutorial"_s), second);
}

TEST_F(WindowFinderTest, ClosedSheetIsNotFound)
{
    rt::Window *sheet = open(u"Form Explorer"_s);
    // No events are processed between the close and the lookup, so the sheet has to drop out of
    // the search at once.
    ASSERT_EQ(sheet->Close(), 1);
    EXPECT_EQ(utility::findSheetByTitle(frame, u"Form Explorer"_s), nullptr);
}

TEST_F(WindowFinderTest, SheetsByTitlePrefixFrontToBack)
{
    rt::Window *part2 = open(u"Tutorial - tutorial-index-part2.txt"_s);
    open(u"Sales Entry"_s);
    rt::Window *overview = open(u"Tutorial - formoverview-index.txt"_s);
    // Opened as part2, Sales Entry, overview, so front to back the matches are overview, then
    // part2, with Sales Entry skipped.
    EXPECT_EQ(utility::findSheetsByTitlePrefix(frame, u"Tutorial - "_s), (QList<rt::Window *>{overview, part2}));
}

TEST_F(WindowFinderTest, TopLevelWindowByTitleButNotASheet)
{
    frame->setTitle(u"Ludmox Frame"_s);
    open(u"Sheet Only"_s);
    EXPECT_EQ(utility::findWindowByTitle(u"Ludmox Frame"_s), frame);
    EXPECT_EQ(utility::findWindowByTitle(u"Sheet Only"_s), nullptr);
}

} // namespace

#include "window_finder_test.moc"
