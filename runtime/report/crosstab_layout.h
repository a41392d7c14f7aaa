#pragma once
// Prints a cross tab definition: its header and footer bands on every page as in any report,
// and between them the table of CrossTabResult as a grid: a heading line on every page, one
// line per table row, a total line after each group (when there is more than one row
// expression) and an overall total line; the summary band after the grid.
//
// Headings come from the definition's texts by name, so a definition says them as data: the
// text "<row expression>_t" heads a row column (else the column's heading, else the expression),
// "crosstab_total_t" heads the row totals ("Total"), "crosstab_group_total_t" labels the group
// totals ("Total") and "crosstab_grand_total_t" the overall total ("Grand Total"). These texts
// are not printed on their own. Column values show in the cross tab's column format, cells and
// totals in its value format; repeated row values of the suppressed columns are left out.
//
// A grid wider than the paper turns the page to landscape (unless the options fix the
// orientation); still too wide, it is split into several pages across that repeat the row
// headings, or drawn smaller to fit the width (ReportOptions::wideCrossTab).
#include "report/page_model.h"
#include "report/report_options.h"

namespace rt {

class ReportContext;

class CrossTabLayout
{
public:
    CrossTabLayout(ReportContext &ctx, const ReportOptions &options);
    PageModel layout() const;

private:
    ReportContext &m_ctx;
    const ReportOptions &m_options;
};

} // namespace rt
