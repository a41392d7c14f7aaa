#pragma once
// The print preview of a laid-out report: a tool bar (first / previous / next / last page,
// "Page n of m", zoom in / out, fit width, fit page, print, save as PDF) over the page shown,
// which opens fitted to the width of the room it is given.
// A long report is shown while it is laid out: its first page as soon as it is known, the rest
// a piece at a time between the user's events, with a progress bar of the pages laid out so far
// and Stop, which ends the report at those pages; the preview then says that it holds only them.
// Until every page is counted the tool bar says the count is so far, and Last Page goes to the
// last page once it is known.
// Printing asks for the printer and saving for the file first, through choosers: the program's
// default ones show the print dialog and the save dialog; a caller (or a test) may put in its
// own, so the preview works without a person at the screen. While a chooser is open the layout
// waits and nothing opens over it; once it is answered the rest of the report is laid out and
// the pages painted under a progress window that comes up when that takes a while. Its Stop
// ends the work and is answered by stopped(), saying what was written: nothing, or the pages
// printed so far. A print or save that fails (not one the user cancelled or stopped) is
// announced by failed(), for the window holding the preview to say; the save chooser starts in
// the folder a file was last saved in.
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
class QScrollArea;
class QTimer;

namespace rt {

class LayoutRun;
class OutputProgress;
class PreviewPage;

class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    // Sets up `printer` for printing; false when the user cancelled.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // The PDF file to write, starting from `suggested`; empty when the user cancelled. The file
    // returned is the one written, as it is.
    using FileChooser = std::function<QString(const QString &suggested, QWidget *parent)>;

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // `title` names the print job and the suggested PDF file.
    void setPageModel(PageModel model, const QString &title = {});
    // Shows the report `run` lays out, laying out the rest after the first page is shown (a
    // short report, of up to 2,000 rows, is laid out whole first).
    void setLayout(std::unique_ptr<LayoutRun> run, const QString &title = {});
    // The laid-out pages; complete once isLayingOut() is false (the report's first pages only,
    // when its layout was stopped).
    const PageModel &pageModel() const { return m_model; }
    bool isLayingOut() const { return m_run != nullptr; }
    // The layout was stopped: the preview holds only the report's first pages, and says so.
    bool isPartial() const { return !m_partialNote.isEmpty(); }
    // What the preview says of its pages once the layout was stopped ("" when it holds them all).
    QString partialNote() const { return m_partialNote; }
    // How long a long report's layout may run before its first page is shown (one laid out
    // whole by then shows complete; by default no longer than it takes to lay out that page),
    // and in each piece between the user's events.
    void setLayoutPace(std::chrono::milliseconds first, std::chrono::milliseconds piece);

    // While laying out: the pages known so far.
    int pageCount() const;
    // The report's pages are still being counted: pageCount() is not its length yet.
    bool isCounting() const;
    int currentPage() const; // 1-based; 0 without pages
    // "Page 2 of 3"; while counting, "Page 2 of 3 so far, counting...".
    QString pageLabel() const;
    double zoomFactor() const;

    void setPrinterChooser(PrinterChooser chooser);
    void setFileChooser(FileChooser chooser);
    // The default file chooser: the save dialog ("Save as PDF"), in the folder of `suggested`.
    // It adds ".pdf" to a name typed without a suffix and asks before replacing the file so
    // named; it tells a file's kind by its name, never reading the file.
    static QString askPdfFile(const QString &suggested, QWidget *parent);
    // Why the last print() or saveAsPdf() returned false ("" after a success): cancelled,
    // stopped (saying what was written) or failed.
    QString lastError() const { return m_lastError; }

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    // Goes to the last page; asked for while the pages are counted, once they all are (unless
    // another page is chosen meanwhile).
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
    // A print or save the user stopped; `message` says what was written.
    void stopped(const QString &message);

private:
    friend class PreviewPage;
    bool fail(const QString &message);
    bool stop(const QString &message);
    // Runs `choose` (a chooser the user answers) with the layout held still, and goes on with
    // the layout after; false when the preview went meanwhile.
    bool whileChoosing(const std::function<bool()> &choose, bool *chosen);
    void updateState();
    void keepPageLabelWide(int pageCount);
    void startModel(const QString &title);
    // Lays out for about `budget` more; adopts the pages once the run is complete.
    void layOut(std::chrono::milliseconds budget);
    void adoptModel();
    // The page shown, null when there is none.
    const Page *shownPage();
    void showPage(int page);
    void goToLastPage();
    void applyZoom();
    // Completes the layout under `progress`; false when the user stopped it (or the preview went).
    bool waitForLayout(OutputProgress &progress);
    bool eventFilter(QObject *watched, QEvent *event) override;
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                        const std::function<void()> &run);

    enum class ZoomMode { FitWidth, FitPage, Custom };

    PageModel m_model;
    std::unique_ptr<LayoutRun> m_run;
    QString m_title;
    QScrollArea *m_scroll = nullptr;
    PreviewPage *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    int m_pageLabelDigits = 0; // the page numbers of the longest text the label is sized for
    QProgressBar *m_progress = nullptr;
    QWidget *m_progressRow = nullptr; // the bar and Stop while laying out, the note once stopped
    QWidget *m_stopButton = nullptr;
    QLabel *m_partialLabel = nullptr;
    QString m_partialNote;
    QAction *m_stop = nullptr;
    QTimer *m_layoutTimer = nullptr;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_zoom = 1.0;
    int m_current = 0;        // 1-based; 0 without pages
    bool m_lastAsked = false; // Last Page was asked for while the pages were counted
    std::chrono::milliseconds m_firstPiece{0};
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
