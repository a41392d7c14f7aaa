#pragma once
// The print preview of a laid-out report: a tool bar (first / previous / next / last page,
// "Page n of m", zoom in / out, fit width, fit page, print, save as PDF) over the pages.
// Printing asks for the printer and saving for the file through choosers: the program's
// default ones show the print dialog and the save dialog; a caller (or a test) may put in its
// own, so the preview works without a person at the screen. A print or save that fails (not
// one the user cancelled) is announced by failed(), for the window holding the preview to say;
// the save chooser starts in the folder last saved to.
#include "report/page_model.h"
#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace rt {

class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    // Sets up `printer` for printing; false when the user cancelled.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // The PDF file to write, starting from `suggested`; empty when the user cancelled.
    using FileChooser = std::function<QString(const QString &suggested, QWidget *parent)>;

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // `title` names the print job and the suggested PDF file.
    void setPageModel(PageModel model, const QString &title = {});
    const PageModel &pageModel() const { return m_model; }

    int pageCount() const;
    int currentPage() const;   // 1-based; 0 without pages
    QString pageLabel() const; // "Page 2 of 3"
    double zoomFactor() const;

    void setPrinterChooser(PrinterChooser chooser);
    void setFileChooser(FileChooser chooser);
    // Why the last print() or saveAsPdf() returned false ("" after a success).
    QString lastError() const { return m_lastError; }

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void setCurrentPage(int page);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    bool print();
    bool saveAsPdf();

signals:
    void currentPageChanged(int page);
    // A print or save failed; `message` says what and why.
    void failed(const QString &message);

private:
    void paintPages(QPrinter *printer);
    bool fail(const QString &message);
    void updateState();
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                        const std::function<void()> &run);

    PageModel m_model;
    QString m_title;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    PrinterChooser m_choosePrinter;
    FileChooser m_chooseFile;
    QString m_lastError;
    int m_shownPage = 0;
};

} // namespace rt
