/*
 * Checks the painted output from two sides. The PdfOutput tests write real files with writePdf()
 * and read the text back through the external tool pdftotext, or look at the message and the file
 * after a failed write. The PagePainter tests paint hand-built pages onto a small image and look
 * at single pixels. Where pdftotext is not installed, the tests that need it are skipped only
 * after the writing itself has been checked.
 */
#include "report/page_painter.h"
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include "core/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace rt;
using namespace rt::testing;

namespace {

// The text of a PDF as pdftotext reads it; null when the tool is missing.
std::optional<QString> pdfText(const QString &path)
{
    // A missing tool gives nullopt, which skips the test. A tool that fails or runs over 30
    // seconds gives its error output as the text instead, so the comparisons fail and show the
    // reason.
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    // The final "-" sends the text to standard output, where it is read back; -layout keeps values
    // of one row on one line.
    process.start(tool, {u"-layout"_s, path, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString(u"pdftotext failed: "_s + QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One report to print and what must be found in it. `layout` is a function, so the model is built
// when the test runs and not while the table is being initialised.
struct PdfCase
{
    const char *label;
    std::function<PageModel()> layout;
    int pages;
    QStringList expected; // texts that must be read back from the file
};

// GoogleTest finds this by its argument type and shows the label in test names and failures
// instead of the raw bytes of the struct.
void PrintTo(const PdfCase &c, std::ostream *os)
{
    *os << c.label;
}

// A fixed time keeps printed dates the same on every run; the expected "06/15/2024" comes from
// here.
ReportOptions fixedClock()
{
    ReportOptions options;
    options.now = QDateTime(QDate(2024, 6, 15), QTime(10, 30));
    return options;
}

const PdfCase pdfCases[] = {
    {"grouped sales",
     [] { return ReportLayout::layout(*salesStore(), fixedClock()); },
     3,
     {u"Page 1 of 3"_s, u"Page 3 of 3"_s, u"Sales Transaction Report"_s, u"Covered Period: 05/01/2024-05/31/2024"_s,
      u"50.00"_s, u"38,019.00"_s, u"Total Amount :"_s, u"38,069.50"_s, u"06/15/2024"_s}},
    {"cross tab",
     [] {
         return ReportLayout::layout(*makeStore(crossTabJson("sum(d_amount for crosstab)"), "r_test_crosstab.json",
                                                crossTabRows()));
     },
     1,
     {u"05/04"_s, u"Daily Total"_s, u"114.25"_s, u"All Total"_s, u"118.00"_s, u"103.75"_s}},
    {"running balance",
     [] { return ReportLayout::layout(*ledgerStore()); },
     1,
     {u"BEG"_s, u"60.00"_s, u"45.00"_s, u"40.00"_s}},
};

// Each test gets a fresh temporary folder, removed together with the fixture.
class PdfOutput : public ::testing::TestWithParam<PdfCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(PdfOutput, WritesEveryPageWithReadableText)
{
    const PdfCase &c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const PageModel model = c.layout();
    // Stops here when the layout itself gives another number of pages, so that a wrong count in
    // the file further down points to the writing.
    ASSERT_EQ(int(model.pages.size()), c.pages);
    const QString path = dir.filePath(u"report.pdf"_s);
    QString error;
    ASSERT_TRUE(writePdf(model, path, &error)) << str(error);
    ASSERT_GT(QFileInfo(path).size(), 0);

    const std::optional<QString> text = pdfText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &expected : c.expected)
        EXPECT_TRUE(text->contains(expected)) << "missing " << str(expected) << " in:\n" << str(*text);
    // pdftotext ends each page with a form feed, so counting them counts the pages in the file.
    EXPECT_EQ(text->count(u'\f'), c.pages) << "one form feed per page";
}

// These run under the name Reports/PdfOutput. The plain TESTs called PdfOutput below form a
// separate suite and do not use the fixture, which is why they make their own temporary folder.
INSTANTIATE_TEST_SUITE_P(Reports, PdfOutput, ::testing::ValuesIn(pdfCases));

// Zero quantities are hidden and repeated values left out on paper as well as in the model.
TEST(PdfOutput, HiddenAndSuppressedValuesAreNotPrinted)
{
    // The `visible` expression gives 0 for a quantity of zero. The format has no digit that must
    // appear before the point, so 0.5 prints as ".50" and a zero that was not hidden would show up
    // as ".00".
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "s_type", "type": "char(12)", "x": 10, "y": 0, "width": 500, "height": 60 },
    { "name": "d_qty", "type": "decimal", "format": "##,###,###.00", "visible": "1\tif(d_qty = 0, 0, 1)",
      "alignment": "right", "x": 600, "y": 0, "width": 400, "height": 60 }
  ],
  "suppressRepeating": [ "s_type" ],
  "bands": { "detail": 70 }
})j";
    // The second row repeats the type and has a zero quantity, so nothing of it should reach the
    // paper; the third row brings a new type.
    const auto store = makeStore(json, "r_test_hidden.json",
                                 {{"REPEATED", dec("7.5")}, {"REPEATED", dec("0")}, {"OTHER", dec("0.5")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"hidden.pdf"_s);
    QString error;
    ASSERT_TRUE(writePdf(ReportLayout::layout(*store), path, &error)) << str(error);
    const std::optional<QString> text = pdfText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(text->count(u"REPEATED"_s), 1) << str(*text);
    EXPECT_TRUE(text->contains(u"OTHER"_s)) << str(*text);
    // The search text ".50" is found once inside "7.50" and once as the whole of ".50", which
    // makes two.
    EXPECT_EQ(text->count(u".50"_s), 2) << "7.50 and .50:\n" << str(*text);
    EXPECT_FALSE(text->contains(u".00"_s)) << "the zero quantity is hidden:\n" << str(*text);
}

// A figure too wide for its box prints whole, narrowed into it, never with its leading digits
// cut (which would read as a smaller amount) nor as "####"; one that fits prints beside it.
TEST(PdfOutput, AFigureTooWideForItsBoxPrintsWholeNarrowed)
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "d_amount", "type": "decimal", "format": "#,##0.00", "alignment": "right",
      "x": 10, "y": 0, "width": 300, "height": 60 }
  ],
  "bands": { "detail": 70 }
})j";
    // With two decimals 99999999999.9999 rounds up to 100,000,000,000.00, eighteen characters for
    // a box 300 units wide. The second row, 1,234.50, is the ordinary case.
    const auto store = makeStore(json, "r_test_wide.json", {{dec("99999999999.9999")}, {dec("1234.5")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wide.pdf"_s);
    QString error;
    ASSERT_TRUE(writePdf(ReportLayout::layout(*store), path, &error)) << str(error);
    const std::optional<QString> text = pdfText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text->contains(u"100,000,000,000.00"_s)) << str(*text);
    EXPECT_FALSE(text->contains(u"#"_s)) << str(*text);
    EXPECT_TRUE(text->contains(u"1,234.50"_s)) << str(*text);
}

TEST(PdfOutput, FailureLeavesAnExistingFileAsItWas)
{
    // An empty model is turned down at the top of writePdf(), before the file is opened, so the
    // old contents must still be there byte for byte.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kept.pdf"_s);
    {
        // The block closes the file, and so flushes it, before writePdf() is given the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("previous contents");
    }
    QString error;
    EXPECT_FALSE(writePdf(PageModel(), path, &error));
    EXPECT_TRUE(error.contains(u"no pages"_s)) << str(error);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("previous contents"));
}

TEST(PdfOutput, UnwritablePathIsReportedWithThePath)
{
    // The folders in the path do not exist, so opening fails before any page is painted; the
    // message must carry the path and no file may appear.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no/such/folder/report.pdf"_s);
    QString error;
    EXPECT_FALSE(writePdf(ReportLayout::layout(*ledgerStore()), path, &error));
    EXPECT_TRUE(error.contains(path) && error.contains(u"could not be written"_s)) << str(error);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A PDF aimed at a pipe (a save dialog lets one be picked) is refused with the path, and the
// pipe stays; nothing is written in its place.
TEST(PdfOutput, APathThatNamesAPipeIsRefusedAndLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    // Nobody reads from this pipe, so a plain blocking open for writing would hang the test
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(writePdf(ReportLayout::layout(*ledgerStore()), path, &error));
    // The words after the colon come from the file's errorString(); the part before it is
    // writePdf()'s own.
    EXPECT_EQ(error,
              u"The file %1 could not be written: the path names a pipe, not a file; it is left as it is"_s.arg(path));
    // The type is asked for again because a save that replaced the path would leave a regular file
    // there.
    EXPECT_EQ(std::filesystem::status(QFile::encodeName(path).toStdString()).type(), std::filesystem::file_type::fifo);
}

// Positions scale with the device: a line across the model lands at the same fraction of the
// paper on a small image.
TEST(PagePainter, MapsLayoutUnitsThroughTheDeviceResolution)
{
    PageModel model;
    // The line below takes its length from this size, so it runs across the whole width of the
    // paper.
    model.size = PageModel::paperSize(model.pageSize, model.orientation);
    model.fonts.push_back(FontSpec{u"DejaVu Sans"_s, 8.0, false});
    Page page;
    PageItem line;
    line.kind = PageItemKind::Line;
    const int y = int(unitsPerInchY()); // one inch down
    line.setLine(QLine(0, y, model.size.width(), y));
    page.add(line);
    model.pages.push_back(page);

    const double dpi = 50.0; // Letter at 50 dpi: 425 x 550
    QImage image(425, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter must end before the image is read, hence the block.
        QPainter painter(&image);
        PagePainter::paint(painter, model, 0, dpi, dpi);
    }
    // Only "not white" is asked for, since antialiasing may spread the line over two rows of
    // pixels in shades of grey. The rows 5 dots above and 50 dots below must stay untouched.
    EXPECT_NE(image.pixelColor(200, 50), QColor(Qt::white)) << "the line is one inch (50 dots) down";
    EXPECT_EQ(image.pixelColor(200, 45), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::white));
}

// Pictures are named as the definitions name them: files of the program folder's pics/.
TEST(PagePainter, DrawsPicturesFromTheProgramFoldersPicsAndSkipsMissingOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"pics"_s));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath(u"pics/find.png"_s)));
    // The program folder is shared by the whole process, so it is set back after painting, before
    // the temporary folder goes.
    ProgramFolder::setPath(folder.path());

    PageModel model;
    model.size = PageModel::paperSize(model.pageSize, model.orientation);
    Page page;
    // Both pictures get the same box and the missing one comes second, so anything painted in its
    // place would cover the red.
    for (const char *file : {"find.png", "missing.png"}) {
        PageItem picture;
        picture.kind = PageItemKind::Picture;
        picture.box = QRect(int(unitsPerInchX()), int(unitsPerInchY()), int(unitsPerInchX()), int(unitsPerInchY()));
        page.add(picture, QString::fromLatin1(file));
    }
    model.pages.push_back(page);
    QImage image(425, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PagePainter::paint(painter, model, 0, 50.0, 50.0);
    }
    ProgramFolder::setPath({});
    // At 50 dots per inch the box covers 50 to 100 both ways: 75 is its middle, while 25 and 125
    // lie outside on either side.
    EXPECT_EQ(image.pixelColor(75, 75), QColor(Qt::red)) << "one inch in, one inch wide";
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(125, 125), QColor(Qt::white));
}

} // namespace
