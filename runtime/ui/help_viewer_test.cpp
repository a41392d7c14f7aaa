/*
 * Checks the help topics from keyword to window: how a keyword becomes a file name, which page is
 * found for it, and what the window shows. The tests that need pages write them into a temporary
 * program folder as they go, so the same call can be checked before and after a page exists. The
 * window is found as a user would see it, among the visible top-level widgets, since ShowHelp
 * returns only a number.
 */
#include "ui/help_viewer.h"

#include "core/program_folder.h"

#include "testing/temp_program_folder.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <utility>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pages are written under manual/ of the temporary folder, where the topic lookup searches.
class HelpTest : public rt::testing::TempProgramFolder
{
protected:
    void page(const QString &name, const QByteArray &html) { write(u"manual/"_s + name, html); }
};

// Dots and slashes are not kept, so "../../etc/passwd" has nothing before its first letter and
// becomes etc-passwd, a plain name without a path.
TEST(HelpTopicName, NormalisesKeywordsAndNeverLeavesTheManual)
{
    EXPECT_EQ(rt::helpTopicName(u"Sales Entry"_s), u"sales-entry"_s);
    EXPECT_EQ(rt::helpTopicName(u"  Stock   Setup / Items "_s), u"stock-setup-items"_s);
    EXPECT_EQ(rt::helpTopicName(u"user_rights"_s), u"user_rights"_s);
    EXPECT_EQ(rt::helpTopicName(u"../../etc/passwd"_s), u"etc-passwd"_s);
    EXPECT_EQ(rt::helpTopicName(u"  "_s), QString());
}

TEST_F(HelpTest, ResolvesTheTopicOrFallsBackToTheIndex)
{
    // Must come before the first page is written: with neither the topic's page nor the index
    // there, the path is empty.
    EXPECT_EQ(rt::helpTopicPath(u"Sales Entry"_s), QString()) << "no manual at all";
    page(u"index.html"_s, "<html><head><title>Manual</title></head><body>Index</body></html>");
    page(u"sales-entry.html"_s, "<html><head><title>Sales Entry</title></head><body>Sales</body></html>");
    EXPECT_EQ(rt::helpTopicPath(u"Sales Entry"_s), filePath(u"manual/sales-entry.html"_s));
    EXPECT_EQ(rt::helpTopicPath(u"No Such Topic"_s), filePath(u"manual/index.html"_s));
    EXPECT_EQ(rt::helpTopicPath(QString()), filePath(u"manual/index.html"_s));
}

TEST_F(HelpTest, ShowHelpReusesOneWindow)
{
    // No page exists yet, so even the fallback fails and the call reports -1.
    EXPECT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Keyword, u"anything"_s), -1);
    page(u"index.html"_s, "<html><head><title>Manual</title></head><body>Index</body></html>");
    page(u"sales-entry.html"_s, "<html><head><title>Sales Entry</title></head><body>Sales</body></html>");
    ASSERT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Keyword, u"sales entry"_s), 1);
    // Looks afresh at each call and counts visible windows only, because a closed one can live on
    // until its deferred deletion.
    auto browsers = [] {
        QList<QTextBrowser *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
                found << b;
        return found;
    };
    ASSERT_EQ(browsers().size(), 1);
    EXPECT_EQ(browsers()[0]->windowTitle(), u"Sales Entry"_s);
    // The same window must now show the index: still one browser, with its title changed from
    // Sales Entry to Manual.
    ASSERT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Index), 1);
    ASSERT_EQ(browsers().size(), 1);
    EXPECT_EQ(browsers()[0]->windowTitle(), u"Manual"_s);
    browsers()[0]->close();
}

// A page reached by a link names the window as one asked for does; Esc closes the window.
TEST_F(HelpTest, TheTitleFollowsThePageShownAndEscClosesTheWindow)
{
    page(u"index.html"_s, "<html><head><title>Manual</title></head><body>"
                          "<a href=\"sales-entry.html\">Sales</a> <a href=\"untitled.html\">Other</a></body></html>");
    page(u"sales-entry.html"_s, "<html><head><title>Sales Entry</title></head><body>Sales</body></html>");
    page(u"untitled.html"_s, "<html><body>No title</body></html>");
    ASSERT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Index), 1);
    // Esc may delete the window, and this pointer then becomes null instead of dangling, which the
    // last check relies on.
    QPointer<QTextBrowser> browser;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
            browser = b;
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->windowTitle(), u"Manual"_s);
    // The pages are reached without ShowHelp, so the title has to follow the browser's own change
    // of source. The untitled page falls back to its file name, and going back to the index shows
    // that the fallback does not stick.
    for (const auto &[link, title] :
         {std::pair{u"sales-entry.html"_s, u"Sales Entry"_s}, std::pair{u"untitled.html"_s, u"untitled"_s},
          std::pair{u"index.html"_s, u"Manual"_s}}) {
        browser->setSource(browser->source().resolved(QUrl(link))); // as a click on the link does
        EXPECT_EQ(browser->windowTitle(), title) << qPrintable(link);
    }
    browser->activateWindow();
    QTest::keyClick(browser.data(), Qt::Key_Escape);
    // Closing only schedules the deletion; this carries it out now, so the check below accepts a
    // window that is gone as well as one merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!browser || !browser->isVisible()) << "Esc closes the help window";
}

} // namespace
