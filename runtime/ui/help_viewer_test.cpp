#include "ui/help_viewer.h"

#include "core/program_folder.h"

#include "testing/temp_program_folder.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class HelpTest : public rt::testing::TempProgramFolder
{
protected:
    void page(const QString &name, const QByteArray &html) { write(u"manual/"_s + name, html); }
};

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
    EXPECT_EQ(rt::helpTopicPath(u"Sales Entry"_s), QString()) << "no manual at all";
    page(u"index.html"_s, "<html><head><title>Manual</title></head><body>Index</body></html>");
    page(u"sales-entry.html"_s, "<html><head><title>Sales Entry</title></head><body>Sales</body></html>");
    EXPECT_EQ(rt::helpTopicPath(u"Sales Entry"_s), filePath(u"manual/sales-entry.html"_s));
    EXPECT_EQ(rt::helpTopicPath(u"No Such Topic"_s), filePath(u"manual/index.html"_s));
    EXPECT_EQ(rt::helpTopicPath(QString()), filePath(u"manual/index.html"_s));
}

TEST_F(HelpTest, ShowHelpReusesOneWindow)
{
    EXPECT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Keyword, u"anything"_s), -1);
    page(u"index.html"_s, "<html><head><title>Manual</title></head><body>Index</body></html>");
    page(u"sales-entry.html"_s, "<html><head><title>Sales Entry</title></head><body>Sales</body></html>");
    ASSERT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Keyword, u"sales entry"_s), 1);
    auto browsers = [] {
        QList<QTextBrowser *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
                found << b;
        return found;
    };
    ASSERT_EQ(browsers().size(), 1);
    EXPECT_EQ(browsers()[0]->windowTitle(), u"Sales Entry"_s);
    ASSERT_EQ(rt::ShowHelp(u"manual.hlp"_s, rt::HelpCommand::Index), 1);
    ASSERT_EQ(browsers().size(), 1);
    EXPECT_EQ(browsers()[0]->windowTitle(), u"Manual"_s);
    browsers()[0]->close();
}

} // namespace
