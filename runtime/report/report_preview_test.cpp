#include "report/report_preview.h"
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSignalSpy>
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

// ---- a long report, shown while it is laid out ----

class LongPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        preview.resize(800, 600);
        // Nothing laid out ahead of the first page, and small pieces after it, whatever the machine.
        preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(1));
        preview.setLayout(std::make_unique<LayoutRun>(*store), u"r_test_sales"_s);
        preview.show();
    }
    QString label() { return preview.findChild<QLabel *>(u"preview_page_label"_s)->text(); }
    QProgressBar *progress() { return preview.findChild<QProgressBar *>(u"preview_progress"_s); }
    // Pixels of the page shown that are not white: something is drawn on it.
    int inkedPixels()
    {
        const QImage shown = preview.findChild<QScrollArea *>(u"preview_pages"_s)->widget()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < shown.height(); y += 2) {
            for (int x = 0; x < shown.width(); x += 2)
                inked += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
        return inked;
    }

    const std::unique_ptr<DataStore> store = longSalesStore(3000);
    QTemporaryDir dir;
    ReportPreview preview;
};

TEST_F(LongPreview, ShowsTheFirstPageBeforeTheRestIsLaidOutThenAllAsLaidOutWhole)
{
    QSignalSpy finished(&preview, &ReportPreview::layoutFinished);
    ASSERT_TRUE(preview.isLayingOut());
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_GE(preview.pageCount(), 1);
    EXPECT_GT(inkedPixels(), 0) << "the first page is drawn";
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_TRUE(progress()->text().contains(u"pages"_s)) << str(progress()->text());

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(preview.isLayingOut());
    EXPECT_FALSE(progress()->isVisible());
    const PageModel whole = ReportLayout::layout(*store);
    ASSERT_EQ(preview.pageCount(), int(whole.pages.size()));
    EXPECT_EQ(label(), u"Page 1 of %1"_s.arg(whole.pages.size()));
    EXPECT_EQ(allTexts(preview.pageModel()), allTexts(whole));
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_GT(inkedPixels(), 0);
}

// Stop leaves the pages laid out so far: numbered among themselves, shown, printable.
TEST_F(LongPreview, StopKeepsThePagesLaidOutSoFar)
{
    QSignalSpy finished(&preview, &ReportPreview::layoutFinished);
    preview.findChild<QAction *>(u"preview_stop"_s)->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(preview.isLayingOut());
    EXPECT_FALSE(progress()->isVisible());
    const int kept = preview.pageCount();
    ASSERT_GE(kept, 1);
    ASSERT_EQ(int(preview.pageModel().pages.size()), kept);
    EXPECT_EQ(label(), u"Page 1 of %1"_s.arg(kept));
    EXPECT_TRUE(preview.pageModel().texts(kept - 1).contains(u"Page %1 of %1"_s.arg(kept)));
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), kept);
    EXPECT_GT(inkedPixels(), 0);
    preview.setFileChooser([&](const QString &, QWidget *) { return dir.filePath(u"kept.pdf"_s); });
    EXPECT_TRUE(preview.saveAsPdf()) << str(preview.lastError());
    EXPECT_GT(QFileInfo(dir.filePath(u"kept.pdf"_s)).size(), 0);
}

// Printing (and saving) while the report is laid out waits for the whole of it.
TEST_F(LongPreview, PrintingWaitsForTheWholeReport)
{
    const QString path = dir.filePath(u"printed.pdf"_s);
    preview.setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
    ASSERT_TRUE(preview.isLayingOut());
    EXPECT_TRUE(preview.print()) << str(preview.lastError());
    EXPECT_FALSE(preview.isLayingOut());
    EXPECT_EQ(allTexts(preview.pageModel()), allTexts(ReportLayout::layout(*store)));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// A save stopped from its progress window leaves no file and no error to announce.
TEST_F(Preview, StoppedSaveWritesNothing)
{
    QSignalSpy failed(&preview, &ReportPreview::failed);
    const QString path = dir.filePath(u"stopped.pdf"_s);
    preview.setFileChooser([&](const QString &, QWidget *) {
        // The user presses Stop as the first page is written.
        preview.findChild<QProgressDialog *>(u"preview_output_progress"_s)->cancel();
        return path;
    });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(preview.lastError().contains(u"stopped"_s)) << str(preview.lastError());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(failed.count(), 0);
    preview.setFileChooser([&](const QString &, QWidget *) { return path; });
    EXPECT_TRUE(preview.saveAsPdf()) << "the next save is not stopped";
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
