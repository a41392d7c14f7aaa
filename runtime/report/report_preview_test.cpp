#include "report/report_preview.h"
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace rt;
using namespace rt::testing;

namespace {

class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        preview.resize(800, 600);
        preview.setPageModel(ReportLayout::layout(*salesStore()), u"r_test_sales"_s);
        preview.show();
    }
    QAction *action(const char *name) { return preview.findChild<QAction *>(QString::fromLatin1(name)); }
    QString label() { return preview.findChild<QLabel *>(u"preview_page_label"_s)->text(); }

    QTemporaryDir dir;
    ReportPreview preview;
};

TEST_F(Preview, ShowsEveryPageAndMovesBetweenThem)
{
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(label(), u"Page 1 of 3"_s);
    EXPECT_FALSE(action("preview_previous")->isEnabled());

    action("preview_next")->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(label(), u"Page 2 of 3"_s);
    EXPECT_TRUE(action("preview_previous")->isEnabled());

    action("preview_last")->trigger();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(action("preview_next")->isEnabled());
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 3) << "no page after the last";

    action("preview_first")->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.previousPage();
    EXPECT_EQ(preview.currentPage(), 1);
}

TEST_F(Preview, ZoomsInAndOut)
{
    action("preview_fit_page")->trigger();
    const double fitted = preview.zoomFactor();
    action("preview_zoom_in")->trigger();
    EXPECT_GT(preview.zoomFactor(), fitted);
    action("preview_zoom_out")->trigger();
    action("preview_zoom_out")->trigger();
    EXPECT_LT(preview.zoomFactor(), fitted);
    action("preview_fit_width")->trigger();
    EXPECT_GT(preview.zoomFactor(), 0.0);
}

TEST_F(Preview, PrintsEveryPageToThePrinterTheChooserSetsUp)
{
    const QString path = dir.filePath(u"printed.pdf"_s);
    int asked = 0;
    preview.setPrinterChooser([&](QPrinter &printer, QWidget *) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
    EXPECT_TRUE(preview.print()) << str(preview.lastError());
    EXPECT_EQ(asked, 1);
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST_F(Preview, CancelledPrintingPrintsNothingAndSaysSo)
{
    preview.setPrinterChooser([](QPrinter &, QWidget *) { return false; });
    EXPECT_FALSE(preview.print());
    EXPECT_TRUE(preview.lastError().contains(u"cancelled"_s)) << str(preview.lastError());
}

TEST_F(Preview, SavesAsPdfUnderTheChosenNameAddingTheSuffix)
{
    QString suggested;
    preview.setFileChooser([&](const QString &offered, QWidget *) {
        suggested = offered;
        return dir.filePath(u"saved"_s);
    });
    EXPECT_TRUE(preview.saveAsPdf()) << str(preview.lastError());
    EXPECT_TRUE(suggested.endsWith(u"r_test_sales.pdf"_s)) << str(suggested);
    EXPECT_GT(QFileInfo(dir.filePath(u"saved.pdf"_s)).size(), 0);

    preview.setFileChooser([](const QString &, QWidget *) { return QString(); });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(preview.lastError().contains(u"cancelled"_s)) << str(preview.lastError());
}

TEST(PreviewWithoutPages, RefusesToPrintOrSave)
{
    ReportPreview preview;
    int asked = 0;
    preview.setPrinterChooser([&](QPrinter &, QWidget *) { return ++asked, true; });
    preview.setFileChooser([&](const QString &, QWidget *) { return ++asked, QString(u"/tmp/x.pdf"_s); });
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_FALSE(preview.print());
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_FALSE(preview.lastError().isEmpty());
    EXPECT_EQ(asked, 0) << "nothing is asked when there is nothing to print";
}

} // namespace
