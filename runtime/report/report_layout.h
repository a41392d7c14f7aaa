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

namespace rt {

class DataStore;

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
