#include "report/report_preview.h"

#include "report/page_painter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace rt {

namespace {

constexpr double ZoomStep = 1.25;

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

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent),
      m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_choosePrinter(askPrinter),
      m_chooseFile(askPdfFile)
{
    auto *bar = new QToolBar(this);
    m_view = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) { paintPages(printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, [this] { updateState(); });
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
    m_model = std::move(model);
    m_title = title;
    m_previewPrinter->setDocName(title);
    m_previewPrinter->setPageLayout(QPageLayout(m_model.pageSize, m_model.orientation, QMarginsF(0, 0, 0, 0)));
    m_view->updatePreview();
    m_view->setCurrentPage(1);
    updateState();
}

void ReportPreview::paintPages(QPrinter *printer)
{
    if (!m_model.pages.empty())
        PagePainter::paintAll(m_model, *printer);
}

int ReportPreview::pageCount() const
{
    return m_model.pages.empty() ? 0 : m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return pageCount() == 0 ? 0 : m_view->currentPage();
}

QString ReportPreview::pageLabel() const
{
    return tr("Page %1 of %2").arg(currentPage()).arg(pageCount());
}

double ReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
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
    if (page != m_shownPage) {
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    m_view->setCurrentPage(std::clamp(page, 1, pageCount()));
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

void ReportPreview::zoomIn()
{
    m_view->zoomIn(ZoomStep);
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut(ZoomStep);
}

void ReportPreview::fitToWidth()
{
    m_view->fitToWidth();
}

void ReportPreview::fitInView()
{
    m_view->fitInView();
}

void ReportPreview::setPrinterChooser(PrinterChooser chooser)
{
    m_choosePrinter = chooser ? std::move(chooser) : PrinterChooser(askPrinter);
}

void ReportPreview::setFileChooser(FileChooser chooser)
{
    m_chooseFile = chooser ? std::move(chooser) : FileChooser(askPdfFile);
}

bool ReportPreview::print()
{
    m_lastError.clear();
    if (m_model.pages.empty())
        return fail(tr("There is nothing to print."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setPageLayout(QPageLayout(m_model.pageSize, m_model.orientation, QMarginsF(0, 0, 0, 0)));
    if (!m_choosePrinter(printer, this)) {
        m_lastError = tr("Printing was cancelled.");
        return false;
    }
    QString problem;
    if (!PagePainter::paintAll(m_model, printer, &problem))
        return fail(tr("The report could not be printed: %1").arg(problem));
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
    QString problem;
    if (!writePdf(m_model, path, &problem))
        return fail(problem);
    return true;
}

} // namespace rt
