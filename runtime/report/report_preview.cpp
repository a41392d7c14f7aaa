#include "report/report_preview.h"

#include "report/page_painter.h"
#include "report/report_layout.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rt {

namespace {

constexpr double ZoomStep = 1.25;
// Rows a report may have to be laid out whole before it is shown.
constexpr int WholeUpToRows = 2000;
// Room around the page shown, in pixels.
constexpr int PageMargin = 12;
// How long a print or save may take before its progress window comes up.
constexpr int ProgressAfterMs = 500;

// Where the next save starts: the folder of the last file saved to, kept while the program runs.
QString &lastSaveFolder()
{
    static QString folder;
    return folder;
}

bool askPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Tells a file's kind and picture by its name alone. The file dialog's own way reads a file's
// first bytes to tell its kind, on the program's thread: a file whose reading never ends
// (/proc/kmsg) would hold the whole program for good, in a folder shown or in names typed.
class KindByName : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // a folder, a link, a device: told without reading it
        const QMimeType kind = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }
};

} // namespace

QString ReportPreview::askPdfFile(const QString &suggested, QWidget *parent)
{
    KindByName kinds; // outlives the dialog, which only borrows it
    QFileDialog dialog(parent, tr("Save as PDF"), QFileInfo(suggested).absolutePath(), tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("preview_save_dialog"));
    // The program's own dialog, so that it tells kinds as above and reads the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&kinds);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds ".pdf" to a name typed without a suffix itself, so that the file it asks
    // about before replacing one is the file that is written.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QFileInfo(suggested).fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The page shown, drawn at the preview's zoom on a white sheet.
class PreviewPage : public QWidget
{
public:
    explicit PreviewPage(ReportPreview *preview) : m_preview(preview) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const Page *page = m_preview->shownPage();
        if (!page)
            return;
        painter.fillRect(rect(), Qt::white);
        const double dpiX = logicalDpiX() * m_preview->m_zoom;
        const double dpiY = logicalDpiY() * m_preview->m_zoom;
        PagePainter::paint(painter, m_preview->m_run ? m_preview->m_run->model() : m_preview->m_model, *page, dpiX,
                           dpiY);
    }

private:
    ReportPreview *m_preview;
};

// The window over a print or save, made only once the printer or file is chosen, so that it
// never comes over a dialog the user is answering. It comes up when the work takes a while and
// then takes the keyboard and the mouse from the preview; until then the user's keys and clicks
// wait for it. Its Stop ends the work.
class OutputProgress
{
public:
    OutputProgress(QWidget *parent, const QString &title)
        : m_dialog(new QProgressDialog(ReportPreview::tr("Laying out the report..."), ReportPreview::tr("Stop"), 0,
                                       1000, parent))
    {
        m_dialog->setObjectName(QStringLiteral("preview_output_progress"));
        m_dialog->setWindowTitle(title);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(ProgressAfterMs);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_clock.start();
    }
    ~OutputProgress() { delete m_dialog.data(); }
    OutputProgress(const OutputProgress &) = delete;
    OutputProgress &operator=(const OutputProgress &) = delete;

    // Shows how far the work is; false once the user stopped it.
    bool step(const QString &text, int done, int whole)
    {
        if (!m_dialog)
            return !m_stopped;
        m_dialog->setLabelText(text);
        m_dialog->setMaximum(std::max(whole, 1));
        m_dialog->setValue(std::clamp(done, 0, std::max(whole, 1)));
        if (!m_dialog->isVisible() && !m_dialog->wasCanceled() && m_clock.elapsed() >= ProgressAfterMs)
            m_dialog->show();
        QCoreApplication::processEvents(m_dialog->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        return !stopped();
    }
    bool stopped() const { return m_stopped || (m_dialog && m_dialog->wasCanceled()); }
    // The work is over: the window goes before anything is said of it.
    void close()
    {
        m_stopped = stopped();
        delete m_dialog.data();
    }

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    bool m_stopped = false;
};

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent), m_choosePrinter(askPrinter), m_chooseFile(&ReportPreview::askPdfFile)
{
    auto *bar = new QToolBar(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("preview_pages"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPage(this);
    m_scroll->setWidget(m_view);
    // The page is fitted to the room the scroll area has, whenever that changes: the preview's
    // own size says nothing of it before the preview is shown.
    m_scroll->installEventFilter(this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("preview_page_label"));
    m_pageLabel->setAlignment(Qt::AlignCenter);

    m_first = makeAction(QStringLiteral("preview_first"), tr("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                         [this] { firstPage(); });
    m_previous = makeAction(QStringLiteral("preview_previous"), tr("Previous Page"), QKeySequence(Qt::Key_PageUp),
                            [this] { previousPage(); });
    m_next = makeAction(QStringLiteral("preview_next"), tr("Next Page"), QKeySequence(Qt::Key_PageDown),
                        [this] { nextPage(); });
    m_last = makeAction(QStringLiteral("preview_last"), tr("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End),
                        [this] { lastPage(); });
    bar->addActions({m_first, m_previous});
    bar->addWidget(m_pageLabel);
    bar->addActions({m_next, m_last});
    bar->addSeparator();
    bar->addAction(makeAction(QStringLiteral("preview_zoom_in"), tr("Zoom In"), QKeySequence::ZoomIn,
                              [this] { zoomIn(); }));
    bar->addAction(makeAction(QStringLiteral("preview_zoom_out"), tr("Zoom Out"), QKeySequence::ZoomOut,
                              [this] { zoomOut(); }));
    bar->addAction(makeAction(QStringLiteral("preview_fit_width"), tr("Fit Width"), {}, [this] { fitToWidth(); }));
    bar->addAction(makeAction(QStringLiteral("preview_fit_page"), tr("Fit Page"), {}, [this] { fitInView(); }));
    bar->addSeparator();
    bar->addAction(makeAction(QStringLiteral("preview_print"), tr("Print..."), QKeySequence::Print,
                              [this] { print(); }));
    bar->addAction(makeAction(QStringLiteral("preview_save_pdf"), tr("Save as PDF..."), QKeySequence::Save,
                              [this] { saveAsPdf(); }));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("preview_progress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(true);
    m_stop = makeAction(QStringLiteral("preview_stop"), tr("Stop"), {}, [this] { stopLayout(); });
    // Under the page, where a narrow window's tool bar does not hide it.
    m_progressRow = new QWidget(this);
    auto *stopButton = new QToolButton(m_progressRow);
    stopButton->setDefaultAction(m_stop);
    m_stopButton = stopButton;
    m_partialLabel = new QLabel(m_progressRow);
    m_partialLabel->setObjectName(QStringLiteral("preview_partial_note"));
    m_partialLabel->setWordWrap(true);
    auto *row = new QHBoxLayout(m_progressRow);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(m_progress, 1);
    row->addWidget(stopButton);
    row->addWidget(m_partialLabel, 1);
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, [this] { layOut(m_piece); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_progressRow);
    updateState();
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::makeAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                                   const std::function<void()> &run)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, run);
    QWidget::addAction(action);
    return action;
}

void ReportPreview::setPageModel(PageModel model, const QString &title)
{
    m_layoutTimer->stop();
    m_run.reset();
    m_lastAsked = false;
    m_partialNote.clear();
    m_model = std::move(model);
    startModel(title);
}

void ReportPreview::setLayout(std::unique_ptr<LayoutRun> run, const QString &title)
{
    m_layoutTimer->stop();
    m_lastAsked = false;
    m_partialNote.clear();
    m_model = PageModel();
    m_run = std::move(run);
    if (m_run) {
        m_model.pageSize = m_run->model().pageSize;
        m_model.orientation = m_run->model().orientation;
        m_model.size = m_run->model().size;
        // A short report is shown complete (it takes a fraction of a second); of a long one the
        // first page as soon as it is laid out, the rest between the user's events. Its first
        // page is sought a few rows at a time: a whole piece more would only keep it off the
        // screen longer.
        if (m_run->rowCount() <= WholeUpToRows)
            m_run->finish();
        else
            m_run->advance(m_firstPiece);
        while (m_run->pagesKnown() == 0 && m_run->advance(std::chrono::milliseconds(0))) {
        }
        if (m_run->isComplete()) {
            m_model = m_run->takeModel();
            m_run.reset();
        } else {
            m_layoutTimer->start();
        }
    }
    startModel(title);
}

void ReportPreview::startModel(const QString &title)
{
    m_title = title;
    m_current = pageCount() > 0 ? 1 : 0;
    applyZoom();
    m_scroll->verticalScrollBar()->setValue(0);
    m_view->update();
    updateState();
}

void ReportPreview::setLayoutPace(std::chrono::milliseconds first, std::chrono::milliseconds piece)
{
    m_firstPiece = first;
    m_piece = piece;
}

void ReportPreview::layOut(std::chrono::milliseconds budget)
{
    if (!m_run)
        return;
    const int known = m_run->pagesKnown();
    const bool planned = m_run->isPlanned();
    m_run->advance(budget);
    if (m_run->isComplete()) {
        adoptModel();
    } else if (known == 0 && m_run->pagesKnown() > 0) {
        startModel(m_title);
    } else {
        // Last Page asked for while the pages were counted goes there once they all are.
        if (m_lastAsked && m_run->isPlanned())
            goToLastPage();
        updateState();
    }
    // The page shown while the pages were planned is drawn again with its count, known now.
    if (!planned && m_run && m_run->isPlanned())
        m_view->update();
}

void ReportPreview::adoptModel()
{
    m_layoutTimer->stop();
    m_model = m_run->takeModel();
    m_run.reset();
    // The pages shown early are shown again with their final count.
    m_current = std::clamp(m_current, pageCount() > 0 ? 1 : 0, pageCount());
    if (m_lastAsked)
        goToLastPage();
    m_view->update();
    updateState();
    emit layoutFinished();
}

void ReportPreview::stopLayout()
{
    if (!m_run)
        return;
    // Once planned, the report's whole length is known; before, only that there is more.
    const int whole = m_run->isPlanned() ? m_run->pagesKnown() : 0;
    m_run->stop();
    const int kept = m_run->pagesLaidOut();
    if (whole > 0 && kept >= whole)
        m_partialNote.clear();
    else if (whole > 0)
        m_partialNote = tr("Stopped: this preview holds only the first %1 of the report's %2 pages, and prints and "
                           "saves only those.")
                            .arg(kept)
                            .arg(whole);
    else
        m_partialNote = tr("Stopped: this preview holds only the first %1 pages of the report, and prints and saves "
                           "only those; the rest was not laid out.")
                            .arg(kept);
    adoptModel();
}

const Page *ReportPreview::shownPage()
{
    if (m_current < 1)
        return nullptr;
    if (m_run)
        return m_run->page(m_current - 1);
    return m_current <= int(m_model.pages.size()) ? &m_model.pages[size_t(m_current - 1)] : nullptr;
}

int ReportPreview::pageCount() const
{
    return m_run ? m_run->pagesKnown() : int(m_model.pages.size());
}

int ReportPreview::currentPage() const
{
    return m_current;
}

bool ReportPreview::isCounting() const
{
    return m_run && !m_run->isPlanned();
}

QString ReportPreview::pageLabel() const
{
    if (isCounting())
        return tr("Page %1 of %2 so far, counting...").arg(currentPage()).arg(pageCount());
    return tr("Page %1 of %2").arg(currentPage()).arg(pageCount());
}

// The buttons after the label keep their place as its text changes, so that a click aimed at
// one never lands on its neighbour: the label is as wide as the longest text it shows, with
// page numbers of five digits, and widens only for a report of more pages than that.
void ReportPreview::keepPageLabelWide(int pageCount)
{
    const int digits = std::max(5, int(QString::number(pageCount).size()));
    if (digits <= m_pageLabelDigits)
        return;
    m_pageLabelDigits = digits;
    const QFontMetrics metrics = m_pageLabel->fontMetrics();
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString number(digits, QChar(digit));
        const QString longest = tr("Page %1 of %2 so far, counting...").arg(number, number);
        widest = std::max(widest, metrics.boundingRect(longest).width());
    }
    const QMargins margins = m_pageLabel->contentsMargins();
    constexpr int Room = 8; // on either side, between the label and the buttons
    m_pageLabel->setFixedWidth(widest + margins.left() + margins.right() + 2 * Room);
}

double ReportPreview::zoomFactor() const
{
    return m_zoom;
}

void ReportPreview::updateState()
{
    const int page = currentPage();
    const int count = pageCount();
    m_pageLabel->setText(pageLabel());
    keepPageLabelWide(count);
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    // While the pages are counted there is always more to come.
    m_last->setEnabled(page < count || isCounting());
    m_progressRow->setVisible(m_run != nullptr || isPartial());
    m_progress->setVisible(m_run != nullptr);
    m_stopButton->setVisible(m_run != nullptr);
    m_stop->setEnabled(m_run != nullptr);
    m_partialLabel->setVisible(m_run == nullptr && isPartial());
    m_partialLabel->setText(m_partialNote);
    if (m_run) {
        m_progress->setValue(int(m_run->progress() * 1000));
        m_progress->setFormat(m_run->isPlanned() ? tr("Laid out %1 of %2 pages").arg(m_run->pagesLaidOut()).arg(count)
                                                 : tr("Laid out %1 pages").arg(count));
    }
    if (page != m_shownPage) {
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPreview::showPage(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    m_scroll->verticalScrollBar()->setValue(0);
    m_view->update();
}

void ReportPreview::setCurrentPage(int page)
{
    // A page chosen after Last Page is where the user wants to be now.
    m_lastAsked = false;
    if (pageCount() == 0)
        return;
    showPage(std::clamp(page, 1, pageCount()));
    updateState();
}

void ReportPreview::goToLastPage()
{
    m_lastAsked = false;
    if (pageCount() > 0)
        showPage(pageCount());
}

void ReportPreview::firstPage()
{
    setCurrentPage(1);
}

void ReportPreview::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    // While counting, the last page is not known yet: the pages known so far are shown
    // meanwhile, and the last page once the count is over.
    setCurrentPage(pageCount());
    m_lastAsked = isCounting();
    updateState();
}

void ReportPreview::applyZoom()
{
    const QSize paper = m_model.size.isValid() ? m_model.size
                                               : PageModel::paperSize(m_model.pageSize, m_model.orientation);
    // The paper in inches, and the room the scroll area gives it in pixels: a page fitted to the
    // width is taller than the room, so the room leaves the vertical scroll bar its place.
    const double inchesW = paper.width() / unitsPerInchX();
    const double inchesH = paper.height() / unitsPerInchY();
    QSize room = m_scroll->contentsRect().size() - QSize(2 * PageMargin, 2 * PageMargin);
    if (m_zoomMode == ZoomMode::FitWidth)
        room.rwidth() -= m_scroll->verticalScrollBar()->sizeHint().width();
    const double byWidth = room.width() / (inchesW * m_view->logicalDpiX());
    const double byHeight = room.height() / (inchesH * m_view->logicalDpiY());
    if (m_zoomMode == ZoomMode::FitWidth)
        m_zoom = byWidth;
    else if (m_zoomMode == ZoomMode::FitPage)
        m_zoom = std::min(byWidth, byHeight);
    m_zoom = std::clamp(m_zoom, 0.05, 20.0);
    m_view->setFixedSize(int(inchesW * m_view->logicalDpiX() * m_zoom), int(inchesH * m_view->logicalDpiY() * m_zoom));
    m_view->update();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::zoomIn()
{
    m_zoomMode = ZoomMode::Custom;
    m_zoom *= ZoomStep;
    applyZoom();
}

void ReportPreview::zoomOut()
{
    m_zoomMode = ZoomMode::Custom;
    m_zoom /= ZoomStep;
    applyZoom();
}

void ReportPreview::fitToWidth()
{
    m_zoomMode = ZoomMode::FitWidth;
    applyZoom();
}

void ReportPreview::fitInView()
{
    m_zoomMode = ZoomMode::FitPage;
    applyZoom();
}

bool ReportPreview::waitForLayout(OutputProgress &progress)
{
    const QPointer<ReportPreview> alive(this);
    m_layoutTimer->stop();
    while (alive && m_run) {
        if (!progress.step(m_progress->text(), int(m_run->progress() * 1000), 1000))
            break;
        if (alive)
            layOut(m_piece);
    }
    if (!alive)
        return false;
    // Stopped: the preview goes on laying the report out behind the user's events.
    if (m_run)
        m_layoutTimer->start();
    return !m_run;
}

bool ReportPreview::whileChoosing(const std::function<bool()> &choose, bool *chosen)
{
    const QPointer<ReportPreview> alive(this);
    m_layoutTimer->stop();
    *chosen = choose();
    if (!alive)
        return false;
    if (m_run)
        m_layoutTimer->start();
    return true;
}

void ReportPreview::setPrinterChooser(PrinterChooser chooser)
{
    m_choosePrinter = chooser ? std::move(chooser) : PrinterChooser(askPrinter);
}

void ReportPreview::setFileChooser(FileChooser chooser)
{
    m_chooseFile = chooser ? std::move(chooser) : FileChooser(&ReportPreview::askPdfFile);
}

bool ReportPreview::fail(const QString &message)
{
    m_lastError = message;
    emit failed(message);
    return false;
}

bool ReportPreview::stop(const QString &message)
{
    m_lastError = message;
    emit stopped(message);
    return false;
}

bool ReportPreview::print()
{
    m_lastError.clear();
    if (pageCount() == 0)
        return fail(tr("There is nothing to print."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setPageLayout(QPageLayout(m_model.pageSize, m_model.orientation, QMarginsF(0, 0, 0, 0)));
    bool chosen = false;
    if (!whileChoosing([&] { return m_choosePrinter(printer, this); }, &chosen))
        return false;
    if (!chosen) {
        m_lastError = tr("Printing was cancelled.");
        return false;
    }
    const QPointer<ReportPreview> alive(this);
    OutputProgress progress(this, tr("Printing"));
    if (!waitForLayout(progress)) {
        progress.close();
        return alive && stop(tr("Printing was stopped while the report was laid out: nothing was printed."));
    }
    if (m_model.pages.empty()) {
        progress.close();
        return fail(tr("There is nothing to print."));
    }
    const int pages = int(m_model.pages.size());
    int painted = 0;
    QString problem;
    const bool printed = PagePainter::paintAll(m_model, printer, &problem, [&](int done) {
        painted = done;
        return progress.step(tr("Page %1 of %2").arg(done).arg(pages), done, pages);
    });
    if (!alive)
        return false;
    progress.close();
    if (printed)
        return true;
    if (!progress.stopped())
        return fail(tr("The report could not be printed: %1").arg(problem));
    // Most printers cannot take back the pages they were given: those went out when the
    // painting ended.
    const QString stoppedAt = tr("Printing was stopped after page %1 of %2").arg(painted).arg(pages);
    if (printer.printerState() == QPrinter::Aborted)
        return stop(tr("%1: nothing was printed.").arg(stoppedAt));
    const QString pagesOut = painted == 1 ? tr("page 1") : tr("pages 1 to %1").arg(painted);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return stop(tr("%1: only %2 went to the file %3.").arg(stoppedAt, pagesOut, printer.outputFileName()));
    return stop(tr("%1: only %2 went to the printer %3.").arg(stoppedAt, pagesOut, printer.printerName()));
}

bool ReportPreview::saveAsPdf()
{
    m_lastError.clear();
    if (pageCount() == 0)
        return fail(tr("There is nothing to save."));
    const QString base = m_title.isEmpty() ? QStringLiteral("report") : m_title;
    const QDir folder = lastSaveFolder().isEmpty() ? QDir::home() : QDir(lastSaveFolder());
    QString path;
    bool chosen = false;
    if (!whileChoosing(
            [&] {
                path = m_chooseFile(folder.filePath(base + QStringLiteral(".pdf")), this);
                return !path.isEmpty();
            },
            &chosen))
        return false;
    if (!chosen) {
        m_lastError = tr("Saving was cancelled.");
        return false;
    }
    // The file is replaced only by a whole report: a save stopped leaves what was there.
    const QString untouched = QFileInfo::exists(path) ? tr("the file %1 is as it was").arg(path)
                                                      : tr("no file %1 was written").arg(path);
    const QPointer<ReportPreview> alive(this);
    OutputProgress progress(this, tr("Saving as PDF"));
    if (!waitForLayout(progress)) {
        progress.close();
        return alive && stop(tr("Saving as PDF was stopped while the report was laid out: %1.").arg(untouched));
    }
    if (m_model.pages.empty()) {
        progress.close();
        return fail(tr("There is nothing to save."));
    }
    const int pages = int(m_model.pages.size());
    int painted = 0;
    QString problem;
    const bool written = writePdf(m_model, path, &problem, [&](int done) {
        painted = done;
        return progress.step(tr("Page %1 of %2").arg(done).arg(pages), done, pages);
    });
    if (!alive)
        return false;
    progress.close();
    if (written) {
        // Only a folder a file was saved in: one that cannot be written to (or, in /proc, not
        // even shown) would otherwise be where every later save starts.
        lastSaveFolder() = QFileInfo(path).absolutePath();
        return true;
    }
    if (progress.stopped())
        return stop(tr("Saving as PDF was stopped after page %1 of %2: %3.").arg(painted).arg(pages).arg(untouched));
    return fail(problem);
}

} // namespace rt
