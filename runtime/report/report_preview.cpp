#include "report/report_preview.h"

#include "report/page_painter.h"
#include "report/report_layout.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QResizeEvent>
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

QString askPdfFile(const QString &suggested, QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, ReportPreview::tr("Save as PDF"), suggested,
                                        ReportPreview::tr("PDF files (*.pdf)"));
}

} // namespace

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

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent), m_choosePrinter(askPrinter), m_chooseFile(askPdfFile)
{
    auto *bar = new QToolBar(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("preview_pages"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPage(this);
    m_scroll->setWidget(m_view);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("preview_page_label"));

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
    auto *row = new QHBoxLayout(m_progressRow);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(m_progress, 1);
    row->addWidget(stopButton);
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
    m_model = std::move(model);
    startModel(title);
}

void ReportPreview::setLayout(std::unique_ptr<LayoutRun> run, const QString &title)
{
    m_layoutTimer->stop();
    m_model = PageModel();
    m_run = std::move(run);
    if (m_run) {
        m_model.pageSize = m_run->model().pageSize;
        m_model.orientation = m_run->model().orientation;
        m_model.size = m_run->model().size;
        // A short report is shown complete (it takes a fraction of a second); of a long one the
        // first page at once, the rest between the user's events.
        if (m_run->rowCount() <= WholeUpToRows)
            m_run->finish();
        else
            m_run->advance(m_firstPiece);
        while (m_run->pagesKnown() == 0 && m_run->advance(m_piece)) {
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
    m_run->advance(budget);
    if (m_run->isComplete())
        adoptModel();
    else if (known == 0 && m_run->pagesKnown() > 0)
        startModel(m_title);
    else
        updateState();
}

void ReportPreview::adoptModel()
{
    m_layoutTimer->stop();
    m_model = m_run->takeModel();
    m_run.reset();
    // The pages shown early are shown again with their final count.
    m_current = std::clamp(m_current, pageCount() > 0 ? 1 : 0, pageCount());
    m_view->update();
    updateState();
    emit layoutFinished();
}

void ReportPreview::stopLayout()
{
    if (!m_run)
        return;
    m_run->stop();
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

QString ReportPreview::pageLabel() const
{
    return tr("Page %1 of %2").arg(currentPage()).arg(pageCount());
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
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
    m_progressRow->setVisible(m_run != nullptr);
    m_stop->setEnabled(m_run != nullptr);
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
    if (pageCount() == 0)
        return;
    showPage(std::clamp(page, 1, pageCount()));
    updateState();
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
    setCurrentPage(pageCount());
}

void ReportPreview::applyZoom()
{
    const QSize paper = m_model.size.isValid() ? m_model.size
                                               : PageModel::paperSize(m_model.pageSize, m_model.orientation);
    // The paper in inches, and the room the view gives it in pixels.
    const double inchesW = paper.width() / unitsPerInchX();
    const double inchesH = paper.height() / unitsPerInchY();
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageMargin, 2 * PageMargin);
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

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyZoom();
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

bool ReportPreview::waitForLayout(QProgressDialog &progress)
{
    const QPointer<ReportPreview> alive(this);
    progress.setRange(0, 1000);
    while (alive && m_run && !progress.wasCanceled()) {
        layOut(m_piece);
        if (m_run)
            progress.setLabelText(m_progress->text());
        progress.setValue(m_run ? int(m_run->progress() * 1000) : 1000);
    }
    return alive && !m_run;
}

std::function<bool(int)> ReportPreview::paintProgress(QProgressDialog &progress, bool &stopped)
{
    const int pages = pageCount();
    progress.setRange(0, pages);
    progress.setValue(0);
    return [&progress, &stopped, pages, this](int painted) {
        progress.setLabelText(tr("Page %1 of %2").arg(painted).arg(pages));
        progress.setValue(painted);
        stopped = progress.wasCanceled();
        return !stopped;
    };
}

void ReportPreview::setPrinterChooser(PrinterChooser chooser)
{
    m_choosePrinter = chooser ? std::move(chooser) : PrinterChooser(askPrinter);
}

void ReportPreview::setFileChooser(FileChooser chooser)
{
    m_chooseFile = chooser ? std::move(chooser) : FileChooser(askPdfFile);
}

// The window over a print or save: shown only when it takes a while, stopped by its button.
static void setUpProgress(QProgressDialog &progress)
{
    progress.setObjectName(QStringLiteral("preview_output_progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
}

bool ReportPreview::print()
{
    m_lastError.clear();
    if (pageCount() == 0)
        return fail(tr("There is nothing to print."));
    QProgressDialog progress(tr("Laying out the report..."), tr("Stop"), 0, 0, this);
    setUpProgress(progress);
    progress.setWindowTitle(tr("Printing"));
    if (!waitForLayout(progress)) {
        m_lastError = tr("Printing was stopped.");
        return false;
    }
    if (m_model.pages.empty())
        return fail(tr("There is nothing to print."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setPageLayout(QPageLayout(m_model.pageSize, m_model.orientation, QMarginsF(0, 0, 0, 0)));
    if (!m_choosePrinter(printer, this)) {
        m_lastError = tr("Printing was cancelled.");
        return false;
    }
    bool stopped = false;
    QString problem;
    if (!PagePainter::paintAll(m_model, printer, &problem, paintProgress(progress, stopped))) {
        if (stopped) {
            m_lastError = tr("Printing was stopped.");
            return false;
        }
        return fail(tr("The report could not be printed: %1").arg(problem));
    }
    return true;
}

bool ReportPreview::fail(const QString &message)
{
    m_lastError = message;
    emit failed(message);
    return false;
}

bool ReportPreview::saveAsPdf()
{
    m_lastError.clear();
    if (pageCount() == 0)
        return fail(tr("There is nothing to save."));
    QProgressDialog progress(tr("Laying out the report..."), tr("Stop"), 0, 0, this);
    setUpProgress(progress);
    progress.setWindowTitle(tr("Saving as PDF"));
    if (!waitForLayout(progress)) {
        m_lastError = tr("Saving was stopped.");
        return false;
    }
    if (m_model.pages.empty())
        return fail(tr("There is nothing to save."));
    const QString base = m_title.isEmpty() ? QStringLiteral("report") : m_title;
    const QDir folder = lastSaveFolder().isEmpty() ? QDir::home() : QDir(lastSaveFolder());
    QString path = m_chooseFile(folder.filePath(base + QStringLiteral(".pdf")), this);
    if (path.isEmpty()) {
        m_lastError = tr("Saving was cancelled.");
        return false;
    }
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    lastSaveFolder() = QFileInfo(path).absolutePath();
    bool stopped = false;
    QString problem;
    if (!writePdf(m_model, path, &problem, paintProgress(progress, stopped))) {
        if (stopped) {
            m_lastError = tr("Saving was stopped.");
            return false;
        }
        return fail(problem);
    }
    return true;
}

} // namespace rt
