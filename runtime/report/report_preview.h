#pragma once
// The print preview of a laid-out report: a tool bar (first / previous / next / last page,
// "Page n of m", zoom in / out, fit width, fit page, print, save as PDF) over the page shown.
// A long report is shown while it is laid out: its first page as soon as it is known, the rest
// a piece at a time between the user's events, with a progress bar of the pages laid out so far
// and Stop, which ends the report at those pages. Printing and saving wait for the layout, then
// paint page after page under a progress window whose Stop throws the output away.
// Printing asks for the printer and saving for the file through choosers: the program's
// default ones show the print dialog and the save dialog; a caller (or a test) may put in its
// own, so the preview works without a person at the screen. A print or save that fails (not
// one the user cancelled) is announced by failed(), for the window holding the preview to say;
// the save chooser starts in the folder last saved to.
#include "report/page_model.h"
#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QProgressBar;
class QProgressDialog;
class QScrollArea;
class QTimer;

namespace rt {

class LayoutRun;
class PreviewPage;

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
    // Shows the report `run` lays out, laying out the rest after the first page is shown (a
    // short report, of up to 2,000 rows, is laid out whole first).
    void setLayout(std::unique_ptr<LayoutRun> run, const QString &title = {});
    // The laid-out pages; complete once isLayingOut() is false.
    const PageModel &pageModel() const { return m_model; }
    bool isLayingOut() const { return m_run != nullptr; }
    // How long a long report's layout may run before its first page is shown (one laid out
    // whole by then shows complete), and in each piece between the user's events.
    void setLayoutPace(std::chrono::milliseconds first, std::chrono::milliseconds piece);

    // While laying out: the pages known so far.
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
    // Ends the layout at the pages laid out so far.
    void stopLayout();

signals:
    // The layout is complete (or stopped): pageModel() holds every page.
    void layoutFinished();
    void currentPageChanged(int page);
    // A print or save failed; `message` says what and why.
    void failed(const QString &message);

private:
    friend class PreviewPage;
    bool fail(const QString &message);
    void updateState();
    void startModel(const QString &title);
    // Lays out for about `budget` more; adopts the pages once the run is complete.
    void layOut(std::chrono::milliseconds budget);
    void adoptModel();
    // The page shown, null when there is none.
    const Page *shownPage();
    void showPage(int page);
    void applyZoom();
    // Completes the layout under `progress`; false when the user stopped waiting.
    bool waitForLayout(QProgressDialog &progress);
    // A progress window over painting the pages; `stopped` is set when the user stops it.
    std::function<bool(int)> paintProgress(QProgressDialog &progress, bool &stopped);
    void resizeEvent(QResizeEvent *event) override;
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                        const std::function<void()> &run);

    enum class ZoomMode { FitWidth, FitPage, Custom };

    PageModel m_model;
    std::unique_ptr<LayoutRun> m_run;
    QString m_title;
    QScrollArea *m_scroll = nullptr;
    PreviewPage *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_progressRow = nullptr; // the bar and Stop, shown while laying out
    QAction *m_stop = nullptr;
    QTimer *m_layoutTimer = nullptr;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_zoom = 1.0;
    int m_current = 0; // 1-based; 0 without pages
    std::chrono::milliseconds m_firstPiece{150};
    std::chrono::milliseconds m_piece{40};
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    PrinterChooser m_choosePrinter;
    FileChooser m_chooseFile;
    QString m_lastError;
    int m_shownPage = 0; // as last announced by currentPageChanged()
};

} // namespace rt
