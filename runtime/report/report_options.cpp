/*
 * Turns the page size and millimetre margins into layout units for the orientation the caller
 * passes; options.orientation is not read here.
 */
#include "report/report_options.h"

#include <cmath>

namespace rt {

PageFrame PageFrame::make(const ReportOptions &options, QPageLayout::Orientation orientation)
{
    PageFrame frame;
    frame.paper = PageModel::paperSize(options.pageSize, orientation);
    constexpr double MmPerInch = 25.4;
    // A negative margin counts as zero.
    const auto ux = [](double mm) { return int(std::lround(std::max(0.0, mm) / MmPerInch * unitsPerInchX())); };
    const auto uy = [](double mm) { return int(std::lround(std::max(0.0, mm) / MmPerInch * unitsPerInchY())); };
    const int left = ux(options.marginsMm.left());
    const int right = ux(options.marginsMm.right());
    const int top = uy(options.marginsMm.top());
    const int bottom = uy(options.marginsMm.bottom());
    // Margins that use up the paper still leave one unit: 100 wide less 60 each side gives 1, not
    // -20.
    frame.content = QRect(left, top, std::max(1, frame.paper.width() - left - right),
                          std::max(1, frame.paper.height() - top - bottom));
    return frame;
}

} // namespace rt
