#pragma once
// Lays a report definition out into pages over a set of rows.
//
// Bands, top to bottom: the header on every page; for each row the headers of the groups that
// start there (outer first), the detail band, and the trailers of the groups that end there
// (inner first); the summary once after the last row; the footer at the foot of every page.
// A band that does not fit starts a new page; a group with newPage starts on a new page, and
// one with resetPage also restarts the page numbers. Pages are planned first, so page() and
// pageCount() are known to every band, including headers that print "Page 1 of 3".
//
// The row a band is printed for: the header takes the page's first row, the footer its last
// one; a group header the group's first row, a group trailer its last; the summary the last
// row. A cross tab definition prints its grid in place of the detail rows (see CrossTabLayout).
#include "dw/definition.h"
#include "dw/expression.h"
#include "report/page_model.h"
#include "report/report_options.h"

#include <chrono>
#include <memory>

namespace rt {

class DataStore;

// A layout done a piece at a time, so that a long report's first page can be shown while the
// rest is laid out. The rows are planned into pages first, then each page is printed with its
// final number and count. A page asked for before it is printed is printed on the spot; while
// the pages are planned, one whose count is not known yet prints none (pageCount() is null, so
// "'Page ' + page() + ' of ' + pageCount()" prints nothing) and is printed again with it once
// every page is planned. The definition and rows must outlive the run and stay unchanged while
// it runs.
class LayoutRun
{
public:
    LayoutRun(const Definition &def, const ExpressionContext &rows, ReportOptions options = {});
    explicit LayoutRun(const DataStore &store, const ReportOptions &options = {});
    ~LayoutRun();
    LayoutRun(const LayoutRun &) = delete;
    LayoutRun &operator=(const LayoutRun &) = delete;

    // Lays out further for about `budget`; false once the layout is complete.
    bool advance(std::chrono::milliseconds budget);
    void finish();
    // Ends the report at the pages laid out so far, numbered among themselves: while planning,
    // the pages whose bands are all placed (printed now); once printing, the pages printed.
    void stop();
    bool isComplete() const;
    bool isPlanned() const; // every page is known, with its number and count
    // Pages that can be shown: planned whole so far, or all of them once planned.
    int pagesKnown() const;
    int pagesLaidOut() const; // printed as they print at the end
    double progress() const;  // 0 to 1
    int rowCount() const;     // of the report
    // Page `index` (0-based) as it stands: for good once printed, else printed now with the
    // pages known so far; null when it is not known yet. Valid until the next call.
    const Page *page(int index);
    // The fonts and names the pages use; the pages themselves once complete.
    const PageModel &model() const;
    // The whole layout, finishing it first.
    PageModel takeModel();

private:
    struct State;
    std::unique_ptr<State> m;
};

class ReportLayout
{
public:
    // `rows` gives the columns by name and number and the retrieval arguments; the
    // definition's computed fields are evaluated by the layout itself.
    ReportLayout(const Definition &def, const ExpressionContext &rows, ReportOptions options = {});

    PageModel layout() const;

    // The normal path: a store's definition (as Modify left it) over its primary buffer.
    static PageModel layout(const DataStore &store, const ReportOptions &options = {});

private:
    const Definition &m_def;
    const ExpressionContext &m_rows;
    ReportOptions m_options;
};

} // namespace rt
