#pragma once
// How a report is put on paper: page size, orientation, margins, font, the clock that today()
// reads, and what happens to a cross tab wider than the paper.
#include "report/page_model.h"
#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <optional>

namespace rt {

enum class WideCrossTab {
    SplitPages, // more pages across, each repeating the row headings
    FitToWidth, // one page across, drawn smaller
};

struct ReportOptions
{
    QPageSize pageSize{QPageSize::Letter};
    // Unset: the definition's orientation; a cross tab too wide for portrait turns landscape.
    std::optional<QPageLayout::Orientation> orientation;
    QMarginsF marginsMm{10, 10, 10, 10};
    FontSpec font{QStringLiteral("DejaVu Sans"), 8.0, false};
    QDateTime now; // what today() and now() read; invalid: the clock
    WideCrossTab wideCrossTab = WideCrossTab::SplitPages;
};

// The paper and its printable area in layout units for one orientation.
struct PageFrame
{
    QSize paper;
    QRect content; // inside the margins

    static PageFrame make(const ReportOptions &options, QPageLayout::Orientation orientation);
};

} // namespace rt
