#include "report/report_preview.h"
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace rt;
using namespace rt::testing;

namespace {

// The pages of a PDF file, as its page objects count them; -1 when there is no such file.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(u"/Type\\s*/Page(?!s)"_s)));
}

// A progress window of the preview's that is up on the screen.
bool progressWindowShown(const ReportPreview &preview)
{
    for (QProgressDialog *window : preview.findChildren<QProgressDialog *>()) {
        if (window->isVisible())
            return true;
    }
    return false;
}

// The user's Stop in the print's or save's progress window, pressed as soon as there is one.
class StopPresser
{
public:
    explicit StopPresser(ReportPreview &preview)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &preview, [&preview] {
            if (auto *window = preview.findChild<QProgressDialog *>(u"preview_output_progress"_s))
                window->cancel();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The way out a test takes: print to a PDF file, or save one.
enum class Output { Print, Save };

// Prints `preview` to a PDF printer writing `path`, or saves it there, through a chooser that
// runs `answering` while the user looks at its dialog.
bool output(ReportPreview &preview, Output way, const QString &path, const std::function<void()> &answering = {})
{
    if (way == Output::Print) {
        preview.setPrinterChooser([&](QPrinter &printer, QWidget *) {
            if (answering)
                answering();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        return preview.print();
    }
    preview.setFileChooser([&](const QString &, QWidget *) {
        if (answering)
            answering();
        return path;
    });
    return preview.saveAsPdf();
}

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

// The page opens as wide as the room the preview gives it (less the room of its scroll bar and a
// margin), however small the preview was before it was shown, and follows the room as it grows.
TEST(PreviewZoom, ThePageOpensFittedToTheWidthOfTheRoomShown)
{
    struct Case
    {
        const char *what;
        std::function<void(ReportPreview &)> fill;
    };
    const std::unique_ptr<DataStore> store = longSalesStore(3000);
    const std::vector<Case> cases = {
        {"a short report", [](ReportPreview &p) { p.setPageModel(ReportLayout::layout(*salesStore()), u"r"_s); }},
        {"a long report laid out as it is shown",
         [&](ReportPreview &p) { p.setLayout(std::make_unique<LayoutRun>(*store), u"r"_s); }},
    };
    for (const Case &c : cases) {
        // A window of the size the print preview window opens at, filled before it is shown.
        QWidget window;
        window.resize(930, 670);
        auto *preview = new ReportPreview(&window);
        c.fill(*preview);
        preview->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.what;
        auto *scroll = preview->findChild<QScrollArea *>(u"preview_pages"_s);
        const int room = scroll->viewport()->width();
        ASSERT_GT(room, 700) << c.what;
        EXPECT_GE(scroll->widget()->width(), room - 60)
            << c.what << ": the page is " << scroll->widget()->width() << " pixels wide in " << room;
        EXPECT_LE(scroll->widget()->width(), room) << c.what << ": no scrolling sideways";

        window.resize(1200, 800);
        preview->setGeometry(window.rect());
        QTest::qWait(50);
        EXPECT_GE(scroll->widget()->width(), scroll->viewport()->width() - 60) << c.what;
        EXPECT_GT(scroll->widget()->width(), room) << c.what;
    }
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

TEST_F(Preview, SavesAsPdfUnderTheChosenNameAsItIs)
{
    QString suggested;
    preview.setFileChooser([&](const QString &offered, QWidget *) {
        suggested = offered;
        return dir.filePath(u"saved.pdf"_s);
    });
    EXPECT_TRUE(preview.saveAsPdf()) << str(preview.lastError());
    EXPECT_TRUE(suggested.endsWith(u"r_test_sales.pdf"_s)) << str(suggested);
    EXPECT_GT(QFileInfo(dir.filePath(u"saved.pdf"_s)).size(), 0);

    preview.setFileChooser([](const QString &, QWidget *) { return QString(); });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(preview.lastError().contains(u"cancelled"_s)) << str(preview.lastError());
}

// The user at the save dialog, each time the program waits for it: types `name` in its file
// name box and saves; a question over it is kept and answered `reply`; the dialog still up
// after that is cancelled. With `look`, the user only looks at the dialog, each time, and
// cancels it once `look` says it has seen enough.
class SaveDialogUser
{
public:
    SaveDialogUser(const QString &name, QMessageBox::StandardButton reply, std::function<bool(QFileDialog &)> look = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, name, reply, look] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                questions << box->text();
                box->button(reply)->click();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                if (look) {
                    if (look(*dialog))
                        dialog->reject();
                    return;
                }
                if (m_saved) {
                    dialog->reject();
                    return;
                }
                m_saved = true;
                titles << dialog->windowTitle();
                dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(name);
                // Its Save button, pressed once this look is over: the question it may ask waits
                // for the next look.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        m_timer.start();
    }

    QStringList titles;
    QStringList questions;

private:
    QTimer m_timer;
    bool m_saved = false;
};

// A name typed without ".pdf" is the name of the file the dialog asks about before replacing
// it, and the file written; a No leaves the file as it was.
TEST_F(Preview, TheSaveDialogAsksAboutTheFileItWritesWithTheSuffixItAdds)
{
    preview.setFileChooser({});
    const QString kept = dir.filePath(u"inv_keys.pdf"_s);
    {
        QFile invoice(kept);
        ASSERT_TRUE(invoice.open(QIODevice::WriteOnly));
        invoice.write("an invoice");
    }
    const QString question = u"inv_keys.pdf already exists.\nDo you want to replace it?"_s;
    {
        SaveDialogUser user(dir.filePath(u"inv_keys"_s), QMessageBox::No);
        EXPECT_FALSE(preview.saveAsPdf());
        EXPECT_EQ(user.titles, QStringList{u"Save as PDF"_s});
        EXPECT_EQ(user.questions, QStringList{question});
    }
    EXPECT_TRUE(preview.lastError().contains(u"cancelled"_s)) << str(preview.lastError());
    QFile invoice(kept);
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly));
    EXPECT_EQ(invoice.readAll(), QByteArray("an invoice"));
    invoice.close();
    {
        SaveDialogUser user(dir.filePath(u"inv_keys"_s), QMessageBox::Yes);
        EXPECT_TRUE(preview.saveAsPdf()) << str(preview.lastError());
        EXPECT_EQ(user.questions, QStringList{question});
    }
    EXPECT_EQ(pdfPages(kept), preview.pageCount());
    {
        SaveDialogUser user(dir.filePath(u"fresh"_s), QMessageBox::No);
        EXPECT_TRUE(preview.saveAsPdf()) << str(preview.lastError());
        EXPECT_EQ(user.questions, QStringList()) << "no file of that name yet";
    }
    EXPECT_EQ(pdfPages(dir.filePath(u"fresh.pdf"_s)), preview.pageCount());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"fresh"_s)));
}

// The dialog tells a file's kind by its name and never reads the file: a file whose reading
// never ends (/proc/kmsg) would otherwise hold the whole program as the dialog shows it.
TEST_F(Preview, TheSaveDialogTellsAFilesKindByItsNameWithoutReadingIt)
{
    const QString notes = dir.filePath(u"notes"_s);
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    }
    const QString byContent = QMimeDatabase().mimeTypeForFile(notes, QMimeDatabase::MatchContent).comment();
    ASSERT_NE(byContent, QMimeDatabase().mimeTypeForFile(notes, QMimeDatabase::MatchExtension).comment());
    QString shown;
    SaveDialogUser user(u"unused"_s, QMessageBox::No, [&](QFileDialog &dialog) {
        // The kind the dialog's files tell, of every file of a folder it shows (those its filter
        // leaves out too) and of every name typed: the Type column, on the program's thread.
        if (auto *files = dialog.findChild<QFileSystemModel *>())
            shown = files->iconProvider()->type(QFileInfo(notes));
        return true;
    });
    EXPECT_EQ(ReportPreview::askPdfFile(dir.filePath(u"report.pdf"_s), &preview), QString());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, byContent);
}

// The next save starts in the folder a file was last saved in: a folder a save failed in is
// not kept.
TEST_F(Preview, TheNextSaveStartsWhereAFileWasLastSaved)
{
    QString offered;
    const auto saveTo = [&](const QString &path) {
        preview.setFileChooser([&offered, path](const QString &suggested, QWidget *) {
            offered = QFileInfo(suggested).absolutePath();
            return path;
        });
        return preview.saveAsPdf();
    };
    ASSERT_TRUE(saveTo(dir.filePath(u"first.pdf"_s))) << str(preview.lastError());
    EXPECT_FALSE(saveTo(dir.filePath(u"no such folder/second.pdf"_s)));
    EXPECT_FALSE(saveTo(u"/proc/third.pdf"_s));
    EXPECT_EQ(offered, QFileInfo(dir.filePath(u"first.pdf"_s)).absolutePath()) << "not the folder of a failed save";
    ASSERT_TRUE(saveTo(dir.filePath(u"fourth.pdf"_s)));
    EXPECT_EQ(offered, QFileInfo(dir.filePath(u"first.pdf"_s)).absolutePath());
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
    EXPECT_FALSE(preview.isPartial());
    EXPECT_FALSE(preview.findChild<QLabel *>(u"preview_partial_note"_s)->isVisible());
    const PageModel whole = ReportLayout::layout(*store);
    ASSERT_EQ(preview.pageCount(), int(whole.pages.size()));
    EXPECT_EQ(label(), u"Page 1 of %1"_s.arg(whole.pages.size()));
    EXPECT_EQ(allTexts(preview.pageModel()), allTexts(whole));
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_GT(inkedPixels(), 0);
}

// Counts the times a widget is painted.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The page shown while the pages were planned, drawn then without its count, is drawn again
// once the count is known, while the rest is still laid out.
TEST_F(LongPreview, ThePageShownIsDrawnAgainOnceItsCountIsKnown)
{
    static const QRegularExpression planned(u"^Laid out \\d+ of \\d+ pages$"_s);
    PaintCounter counter(preview.findChild<QScrollArea *>(u"preview_pages"_s)->widget());
    // A piece of the layout at a time, looked at after each.
    preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    for (int piece = 0; piece < 100000 && preview.isLayingOut() && !planned.match(progress()->text()).hasMatch();
         ++piece)
        QCoreApplication::processEvents();
    ASSERT_TRUE(preview.isLayingOut());
    ASSERT_TRUE(planned.match(progress()->text()).hasMatch()) << str(progress()->text());
    const int before = counter.paints;
    for (int piece = 0; piece < 100 && preview.isLayingOut() && counter.paints == before; ++piece)
        QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, before);
    EXPECT_TRUE(preview.isLayingOut()) << "drawn again before the layout was over";
}

// While the pages are counted the tool bar says that the count is so far; Last Page pressed
// then goes to the last page once the count is over (unless another page is chosen after it),
// and the count shown from then on is the whole report's.
TEST_F(LongPreview, LastPageWhileCountingGoesToTheLastPageOnceCountedAndNoCountIsShownAsFinalBefore)
{
    static const QRegularExpression counting(u"^Page (\\d+) of (\\d+) so far, counting\\.\\.\\.$"_s);
    const int whole = int(ReportLayout::layout(*store).pages.size());
    struct Case
    {
        const char *what;
        bool thenFirst; // First Page chosen after Last Page, while still counting
        int lands;      // 0: the last page
    };
    const Case cases[] = {{"Last Page", false, 0}, {"Last Page, then First Page", true, 1}};
    for (const Case &c : cases) {
        preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        preview.setLayout(std::make_unique<LayoutRun>(*store), u"r_test_sales"_s);
        for (int piece = 0; piece < 5; ++piece)
            QCoreApplication::processEvents();
        ASSERT_TRUE(preview.isCounting()) << c.what;
        ASSERT_LT(preview.pageCount(), whole) << c.what;
        EXPECT_TRUE(counting.match(label()).hasMatch()) << c.what << ": " << str(label());
        auto *last = preview.findChild<QAction *>(u"preview_last"_s);
        EXPECT_TRUE(last->isEnabled()) << c.what << ": more pages are coming";
        last->trigger();
        EXPECT_EQ(preview.currentPage(), preview.pageCount()) << c.what << ": the last page known so far meanwhile";
        if (c.thenFirst)
            preview.firstPage();
        for (int piece = 0; piece < 100000 && preview.isCounting(); ++piece) {
            QCoreApplication::processEvents();
            if (preview.isCounting()) {
                const QRegularExpressionMatch seen = counting.match(label());
                ASSERT_TRUE(seen.hasMatch()) << c.what << ": " << str(label());
                ASSERT_EQ(seen.captured(2).toInt(), preview.pageCount()) << c.what;
            }
        }
        ASSERT_FALSE(preview.isCounting()) << c.what;
        const int lands = c.lands == 0 ? whole : c.lands;
        EXPECT_EQ(preview.pageCount(), whole) << c.what;
        EXPECT_EQ(preview.currentPage(), lands) << c.what;
        EXPECT_EQ(str(label()), str(u"Page %1 of %2"_s.arg(lands).arg(whole))) << c.what;
        EXPECT_GT(inkedPixels(), 0) << c.what;
        QSignalSpy finished(&preview, &ReportPreview::layoutFinished);
        ASSERT_TRUE(preview.isLayingOut() ? finished.wait(60000) : true) << c.what;
        EXPECT_EQ(preview.currentPage(), lands) << c.what << ": stays there once laid out";
    }
}

// The tool bar's buttons keep their place as the page label changes ("so far, counting..." while
// the pages are counted, the plain count after): a click aimed at Last Page lands on it.
TEST_F(LongPreview, TheToolBarsButtonsStayStillAsThePageLabelChanges)
{
    const auto places = [this] {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList seen;
        for (const QToolButton *button : preview.findChildren<QToolButton *>()) {
            if (button->isVisible() && button->defaultAction() && qobject_cast<QToolBar *>(button->parentWidget()))
                seen << u"%1 at %2,%3"_s.arg(button->defaultAction()->objectName())
                            .arg(button->mapTo(&preview, QPoint()).x())
                            .arg(button->mapTo(&preview, QPoint()).y());
        }
        return seen;
    };
    ASSERT_TRUE(preview.isCounting());
    const QString counting = label();
    const QStringList whileCounting = places();
    ASSERT_TRUE(whileCounting.join(u' ').contains(u"preview_last"_s)) << str(whileCounting.join(u", "_s));
    QSignalSpy finished(&preview, &ReportPreview::layoutFinished);
    ASSERT_TRUE(finished.wait(60000));
    preview.lastPage();
    EXPECT_EQ(str(places().join(u", "_s)), str(whileCounting.join(u", "_s)))
        << str(counting) << " then " << str(label());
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
    EXPECT_TRUE(preview.isPartial());
    EXPECT_EQ(preview.partialNote(), u"Stopped: this preview holds only the first %1 pages of the report, and prints "
                                     "and saves only those; the rest was not laid out."_s.arg(kept));
    EXPECT_TRUE(preview.findChild<QLabel *>(u"preview_partial_note"_s)->isVisible());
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

// The printer or the file is chosen first: while the user looks at the dialog, no progress
// window is there to come up over it and the layout waits; once it is answered, the rest of the
// report is laid out and every page goes out.
class OutputOrder : public ::testing::TestWithParam<std::tuple<Output, bool>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        preview.resize(800, 600);
        if (longReport()) {
            preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(1));
            preview.setLayout(std::make_unique<LayoutRun>(*store), u"r_test_sales"_s);
            ASSERT_TRUE(preview.isLayingOut());
        } else {
            preview.setPageModel(ReportLayout::layout(*store), u"r_test_sales"_s);
        }
        preview.show();
    }
    Output way() const { return std::get<0>(GetParam()); }
    bool longReport() const { return std::get<1>(GetParam()); }
    QProgressBar *progress() { return preview.findChild<QProgressBar *>(u"preview_progress"_s); }

    const std::unique_ptr<DataStore> store = longReport() ? longSalesStore(3000) : salesStore();
    QTemporaryDir dir;
    ReportPreview preview;
};

TEST_P(OutputOrder, TheDialogIsAnsweredBeforeTheLayoutGoesOnOrItsProgressShows)
{
    const QString path = dir.filePath(u"Quarterly sales ledger for the Riverside branch.pdf"_s);
    bool asked = false;
    const bool done = output(preview, way(), path, [&] {
        asked = true;
        EXPECT_TRUE(preview.findChildren<QProgressDialog *>().isEmpty()) << "no progress window waits to come up";
        EXPECT_EQ(preview.isLayingOut(), longReport());
        const int before = progress()->value();
        // A person reads the dialog for longer than a progress window waits before it comes up.
        QTest::qWait(900);
        EXPECT_FALSE(progressWindowShown(preview)) << "nothing opens over the dialog";
        EXPECT_EQ(preview.isLayingOut(), longReport()) << "the layout waits for the answer";
        EXPECT_EQ(progress()->value(), before) << "the layout waits for the answer";
    });
    EXPECT_TRUE(done) << str(preview.lastError());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(preview.isLayingOut());
    EXPECT_FALSE(preview.isPartial());
    EXPECT_EQ(allTexts(preview.pageModel()), allTexts(ReportLayout::layout(*store)));
    EXPECT_EQ(pdfPages(path), preview.pageCount());
    EXPECT_FALSE(progressWindowShown(preview)) << "the progress window goes with the work";
}

INSTANTIATE_TEST_SUITE_P(PrintAndSave, OutputOrder,
                         ::testing::Combine(::testing::Values(Output::Print, Output::Save), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Output, bool>> &c) {
                             return std::string(std::get<0>(c.param) == Output::Print ? "Print" : "Save")
                                    + (std::get<1>(c.param) ? "LongReport" : "ShortReport");
                         });

// Stop in the progress window of a print or save: the output ends there, and what was written
// is said (announced by stopped(), not as a failure): a save replaces its file only with the
// whole report, so nothing; a printer takes the pages painted before Stop.
TEST(OutputStop, SaysWhatWasWritten)
{
    struct Case
    {
        const char *what;
        Output way;
        bool longReport; // stopped while laid out; else while painted, after its first page
        bool fileBefore;
        QString says;
        int pagesAfter; // in the file; -1: no file
    };
    const std::vector<Case> cases = {
        {"save, laying out", Output::Save, true, false,
         u"Saving as PDF was stopped while the report was laid out: no file %1 was written."_s, -1},
        {"save, painting", Output::Save, false, false,
         u"Saving as PDF was stopped after page 1 of 3: no file %1 was written."_s, -1},
        {"save over a file, painting", Output::Save, false, true,
         u"Saving as PDF was stopped after page 1 of 3: the file %1 is as it was."_s, 0},
        {"print, laying out", Output::Print, true, false,
         u"Printing was stopped while the report was laid out: nothing was printed."_s, -1},
        {"print, painting", Output::Print, false, false,
         u"Printing was stopped after page 1 of 3: only page 1 went to the file %1."_s, 1},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Sales invoice SAL0000417 for Hargreaves Building Supplies.pdf"_s);
        if (c.fileBefore) {
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("kept");
        }
        const std::unique_ptr<DataStore> store = longSalesStore(3000);
        ReportPreview preview;
        preview.resize(800, 600);
        if (c.longReport) {
            preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(1));
            preview.setLayout(std::make_unique<LayoutRun>(*store), u"r_test_sales"_s);
            ASSERT_TRUE(preview.isLayingOut());
        } else {
            preview.setPageModel(ReportLayout::layout(*salesStore()), u"r_test_sales"_s);
        }
        preview.show();
        QSignalSpy stopped(&preview, &ReportPreview::stopped);
        QSignalSpy failed(&preview, &ReportPreview::failed);
        {
            StopPresser user(preview);
            EXPECT_FALSE(output(preview, c.way, path)) << c.what;
        }
        const QString says = c.says.contains(u"%1"_s) ? c.says.arg(path) : c.says;
        EXPECT_EQ(preview.lastError(), says) << c.what;
        ASSERT_EQ(stopped.count(), 1) << c.what;
        EXPECT_EQ(stopped.first().first().toString(), says) << c.what;
        EXPECT_EQ(failed.count(), 0) << c.what;
        EXPECT_FALSE(progressWindowShown(preview)) << c.what;
        if (c.pagesAfter < 0)
            EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        else if (c.fileBefore)
            EXPECT_EQ(QFileInfo(path).size(), 4) << c.what;
        else
            EXPECT_EQ(pdfPages(path), c.pagesAfter) << c.what;
        // Stopping the output left the preview's own layout going, and the next output whole.
        EXPECT_FALSE(preview.isPartial()) << c.what;
        EXPECT_TRUE(output(preview, c.way, path)) << c.what << ": " << str(preview.lastError());
        EXPECT_EQ(pdfPages(path), preview.pageCount()) << c.what;
        EXPECT_FALSE(preview.isLayingOut()) << c.what;
    }
}

// Stop under the pages ends the layout, and the preview says it holds only the pages laid out:
// of how many, once the report's pages are all known.
TEST_F(LongPreview, StoppedOncePlannedSaysItHoldsOnlyTheFirstPagesOfAll)
{
    static const QRegularExpression planned(u"^Laid out (\\d+) of (\\d+) pages$"_s);
    QRegularExpressionMatch seen;
    const auto printing = [&] {
        seen = planned.match(progress()->text());
        return seen.hasMatch() && seen.captured(1).toInt() > 2;
    };
    // A piece of the layout at a time (a page, once planned), looked at after each.
    preview.setLayoutPace(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    for (int piece = 0; piece < 100000 && preview.isLayingOut() && !printing(); ++piece)
        QCoreApplication::processEvents();
    ASSERT_TRUE(printing()) << str(progress()->text());
    const int whole = seen.captured(2).toInt();
    preview.findChild<QAction *>(u"preview_stop"_s)->trigger();
    ASSERT_FALSE(preview.isLayingOut());
    const int kept = preview.pageCount();
    ASSERT_GE(kept, 3);
    ASSERT_LT(kept, whole);
    EXPECT_TRUE(preview.isPartial());
    EXPECT_EQ(preview.partialNote(),
              u"Stopped: this preview holds only the first %1 of the report's %2 pages, and prints and saves only "
              "those."_s.arg(kept)
                  .arg(whole));
    auto *note = preview.findChild<QLabel *>(u"preview_partial_note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), preview.partialNote());
    EXPECT_FALSE(progress()->isVisible());
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), kept) << "no page past those laid out";
    EXPECT_EQ(label(), u"Page %1 of %1"_s.arg(kept));
    // Printed as laid out: the pages keep the numbers they have in the whole report.
    EXPECT_TRUE(preview.pageModel().texts(kept - 1).contains(u"Page %1 of %2"_s.arg(kept).arg(whole)));
    const QString path = dir.filePath(u"first pages.pdf"_s);
    EXPECT_TRUE(output(preview, Output::Save, path)) << str(preview.lastError());
    EXPECT_EQ(pdfPages(path), kept);

    // A report shown afresh is whole again.
    preview.setPageModel(ReportLayout::layout(*salesStore()), u"r_test_sales"_s);
    EXPECT_FALSE(preview.isPartial());
    EXPECT_FALSE(note->isVisible());
}

} // namespace
