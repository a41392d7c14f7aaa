#include "report/report_layout.h"

#include "dw/data_store.h"
#include "report/band_renderer.h"
#include "report/crosstab_layout.h"
#include "report/report_context.h"

#include <numeric>

namespace rt {

namespace {

struct Slot
{
    BandKind band;
    int level;
    int row;
    int y;
};

struct PlannedPage
{
    std::vector<Slot> placed;
    int firstDetail = -1;
    int lastDetail = -1;
    bool restartsNumbers = false;
};

// Decides where every band goes: a band is as tall as its definition says, and taller where a
// text too wide for its box wraps, so the pages are known before a page number is printed.
class Planner
{
public:
    Planner(const ReportContext &ctx, const BandRenderer &renderer, int bodyTop, int bodyBottom)
        : m_ctx(ctx), m_renderer(renderer), m_def(ctx.definition()), m_top(bodyTop), m_bottom(bodyBottom)
    {
    }

    std::vector<PlannedPage> run()
    {
        m_pages.assign(1, {});
        m_pages.back().restartsNumbers = true;
        const int n = m_ctx.rowCount();
        m_pageTop = m_y = pageTop(n > 0 ? 0 : -1);
        const int levels = m_ctx.groupLevels();
        std::vector<int> headers;
        for (int r = 0; r < n; ++r) {
            const int first = m_ctx.breakLevel(r);
            if (r > 0) {
                bool newPage = false;
                bool resetPage = false;
                for (int l = first; l <= levels; ++l) {
                    newPage = newPage || m_def.groups[size_t(l - 1)].newPage;
                    resetPage = resetPage || m_def.groups[size_t(l - 1)].resetPage;
                }
                if (newPage || resetPage)
                    breakPage(resetPage, r);
            }
            // The headers of the groups starting here keep with the row's line: none stands alone
            // at the foot of a page.
            headers.clear();
            for (int l = first; l <= levels; ++l)
                headers.push_back(height(BandKind::GroupHeader, l, r, m_def.groups[size_t(l - 1)].headerHeight));
            const int detail = height(BandKind::Detail, 0, r, m_def.bands.detail);
            const int together = std::accumulate(headers.begin(), headers.end(), 0);
            if (together > 0 && m_y + together + detail > m_bottom && m_y > m_pageTop)
                breakPage(false, r);
            for (int l = first; l <= levels; ++l)
                place(BandKind::GroupHeader, l, r, headers[size_t(l - first)]);
            place(BandKind::Detail, 0, r, detail);
            PlannedPage &page = m_pages.back();
            if (page.firstDetail < 0)
                page.firstDetail = r;
            page.lastDetail = r;
            for (int l = levels; l >= 1; --l) {
                if (m_ctx.endsGroup(l, r))
                    place(BandKind::GroupTrailer, l, r,
                          height(BandKind::GroupTrailer, l, r, m_def.groups[size_t(l - 1)].trailerHeight));
            }
        }
        place(BandKind::Summary, 0, n - 1, height(BandKind::Summary, 0, n - 1, m_def.bands.summary));
        return std::move(m_pages);
    }

private:
    // A band without height prints nothing, however long its texts.
    int height(BandKind band, int level, int row, int defined) const
    {
        return defined > 0 ? defined + m_renderer.growth(band, level, row) : defined;
    }

    // A band goes to a new page when it does not fit below what the page already holds; one
    // taller than a whole page still gets a page of its own.
    void place(BandKind band, int level, int row, int height)
    {
        if (height > 0 && m_y + height > m_bottom && m_y > m_pageTop)
            breakPage(false, row);
        m_pages.back().placed.push_back({band, level, row, m_y});
        m_y += height;
    }

    // Where a page's body starts: below its header, grown as the header prints for `row`, the
    // row that opens the page.
    int pageTop(int row) const { return m_top + m_renderer.growth(BandKind::Header, 0, row); }

    void breakPage(bool restartNumbers, int row)
    {
        if (m_y == m_pageTop && m_pages.back().firstDetail < 0) {
            // Nothing printed yet: the page serves as the new one.
            m_pages.back().restartsNumbers = m_pages.back().restartsNumbers || restartNumbers;
            return;
        }
        m_pages.emplace_back();
        m_pages.back().restartsNumbers = restartNumbers;
        m_pageTop = m_y = pageTop(row);
    }

    const ReportContext &m_ctx;
    const BandRenderer &m_renderer;
    const Definition &m_def;
    int m_top;
    int m_bottom;
    int m_y = 0;
    int m_pageTop = 0; // of the page being planned
    std::vector<PlannedPage> m_pages;
};

} // namespace

ReportLayout::ReportLayout(const Definition &def, const ExpressionContext &rows, ReportOptions options)
    : m_def(def), m_rows(rows), m_options(std::move(options))
{
}

PageModel ReportLayout::layout(const DataStore &store, const ReportOptions &options)
{
    return ReportLayout(store.definition(), store.context(), options).layout();
}

PageModel ReportLayout::layout() const
{
    ReportContext ctx(m_def, m_rows, m_options.now);
    if (m_def.crossTab)
        return CrossTabLayout(ctx, m_options).layout();

    PageModel model;
    model.pageSize = m_options.pageSize;
    model.orientation = m_options.orientation.value_or(m_def.landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    model.size = PageModel::paperSize(model.pageSize, model.orientation);
    const PageFrame frame = PageFrame::make(m_options, model.orientation);
    const int bodyTop = frame.content.top() + m_def.bands.header;
    const int bodyBottom = frame.content.top() + frame.content.height() - m_def.bands.footer;
    if (bodyBottom <= bodyTop)
        model.problems << QStringLiteral("%1: the header and footer bands leave no room on the page").arg(m_def.name);

    BandRenderer renderer(ctx, model, m_options.font);
    const std::vector<PlannedPage> planned = Planner(ctx, renderer, bodyTop, bodyBottom).run();

    // Page numbers restart where a group asks for it; each run counts its own pages.
    std::vector<std::pair<int, int>> numbers(planned.size());
    for (size_t start = 0; start < planned.size();) {
        size_t end = start + 1;
        while (end < planned.size() && !planned[end].restartsNumbers)
            ++end;
        for (size_t p = start; p < end; ++p)
            numbers[p] = {int(p - start) + 1, int(end - start)};
        start = end;
    }
    std::vector<int> pageStarts;
    for (const PlannedPage &p : planned) {
        if (p.firstDetail >= 0)
            pageStarts.push_back(p.firstDetail);
    }
    ctx.setPageStarts(std::move(pageStarts));

    model.pages.resize(planned.size());
    const int left = frame.content.left();
    int previousRow = -1;
    for (size_t i = 0; i < planned.size(); ++i) {
        const PlannedPage &p = planned[i];
        Page &page = model.pages[i];
        // Room for every item the page's bands may add, so the items never move while it fills.
        size_t most = renderer.mostItems(BandKind::Header, 0) + renderer.mostItems(BandKind::Footer, 0);
        for (const Slot &slot : p.placed)
            most += renderer.mostItems(slot.band, slot.level);
        page.items.reserve(most);
        // Pages of one report hold about as much text each: room for a little more than the
        // last one's saves growing the block step by step and most of the room left over.
        if (i > 0)
            page.textBlock.reserve(model.pages[i - 1].textBlock.size() * 9 / 8 + 16);
        page.number = numbers[i].first;
        page.count = numbers[i].second;
        ctx.setPage(page.number, page.count);
        renderer.startPage();
        const int headerRow = p.firstDetail >= 0  ? p.firstDetail
                              : !p.placed.empty() ? p.placed.front().row
                                                  : previousRow;
        const int footerRow = p.lastDetail >= 0 ? p.lastDetail : !p.placed.empty() ? p.placed.back().row : headerRow;
        renderer.render(BandKind::Header, 0, headerRow, {left, frame.content.top()}, page);
        for (const Slot &slot : p.placed) {
            if (slot.band == BandKind::Detail)
                ctx.prefetchTexts(slot.row + ReportContext::TextsAhead);
            renderer.render(slot.band, slot.level, slot.row, {left, slot.y}, page);
        }
        renderer.render(BandKind::Footer, 0, footerRow, {left, bodyBottom}, page);
        page.textBlock.squeeze();
        previousRow = footerRow;
    }
    model.problems << ctx.problems();
    return model;
}

} // namespace rt
