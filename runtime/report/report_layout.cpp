#include "report/report_layout.h"

#include "dw/data_store.h"
#include "report/band_renderer.h"
#include "report/crosstab_layout.h"
#include "report/report_context.h"

#include <algorithm>
#include <numeric>
#include <optional>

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

    // Plans the rows up to (not including) `end`, and the summary once the last row is planned.
    void planRows(int end)
    {
        const int n = m_ctx.rowCount();
        if (!m_started) {
            m_started = true;
            m_pages.assign(1, {});
            m_pages.back().restartsNumbers = true;
            m_pageTop = m_y = pageTop(n > 0 ? 0 : -1);
        }
        const int levels = m_ctx.groupLevels();
        std::vector<int> headers;
        for (end = std::min(end, n); m_next < end; ++m_next) {
            const int r = m_next;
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
        if (m_next == n && !m_done) {
            place(BandKind::Summary, 0, n - 1, height(BandKind::Summary, 0, n - 1, m_def.bands.summary));
            m_done = true;
        }
    }

    bool done() const { return m_done; }
    int rowsPlanned() const { return m_next; }
    std::vector<PlannedPage> &pages() { return m_pages; }
    // Pages no later band can land on: all of them once planned, else all but the last.
    int closedPages() const { return m_done ? int(m_pages.size()) : std::max(0, int(m_pages.size()) - 1); }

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
    int m_next = 0;    // the next row to plan
    bool m_started = false;
    bool m_done = false;
    std::vector<PlannedPage> m_pages;
};

// Page numbers restart where a group asks for it; each run counts its own pages.
std::vector<std::pair<int, int>> pageNumbers(const std::vector<PlannedPage> &planned, size_t pages)
{
    std::vector<std::pair<int, int>> numbers(pages);
    for (size_t start = 0; start < pages;) {
        size_t end = start + 1;
        while (end < pages && !planned[end].restartsNumbers)
            ++end;
        for (size_t p = start; p < end; ++p)
            numbers[p] = {int(p - start) + 1, int(end - start)};
        start = end;
    }
    return numbers;
}

// The first row of each of the first `pages` pages that holds rows, and after them the row that
// follows their last one, so that a "for page" aggregate of the last of them ends where it does.
std::vector<int> pageStarts(const std::vector<PlannedPage> &planned, size_t pages)
{
    std::vector<int> starts;
    int after = -1;
    for (size_t p = 0; p < pages; ++p) {
        if (planned[p].firstDetail >= 0) {
            starts.push_back(planned[p].firstDetail);
            after = planned[p].lastDetail + 1;
        }
    }
    if (after >= 0)
        starts.push_back(after);
    return starts;
}

} // namespace

struct LayoutRun::State
{
    State(const Definition &def, const ExpressionContext &rows, ReportOptions opts)
        : options(std::move(opts)), ctx(def, rows, options.now)
    {
    }

    enum class Phase { Planning, Rendering, Complete };

    ReportOptions options;
    ReportContext ctx;
    PageModel model;
    Phase phase = Phase::Planning;
    int left = 0;
    int contentTop = 0;
    int bodyBottom = 0;
    std::optional<BandRenderer> renderer;
    std::optional<Planner> planner;
    std::vector<PlannedPage> planned; // once planning is over
    std::vector<std::pair<int, int>> numbers;
    int rendered = 0;
    int previousRow = -1;
    // The page last shown before it was laid out for good, and how many pages were closed then.
    int provisionalIndex = -1;
    int provisionalClosed = 0;
    Page provisional;

    void renderPage(Page &page, const PlannedPage &p, std::pair<int, int> number, int previous)
    {
        // Room for every item the page's bands may add, so the items never move while it fills.
        size_t most = renderer->mostItems(BandKind::Header, 0) + renderer->mostItems(BandKind::Footer, 0);
        for (const Slot &slot : p.placed)
            most += renderer->mostItems(slot.band, slot.level);
        page.items.reserve(most);
        page.number = number.first;
        page.count = number.second;
        ctx.setPage(page.number, page.count);
        renderer->startPage();
        const int headerRow = p.firstDetail >= 0 ? p.firstDetail : !p.placed.empty() ? p.placed.front().row : previous;
        const int footerRow = p.lastDetail >= 0 ? p.lastDetail : !p.placed.empty() ? p.placed.back().row : headerRow;
        renderer->render(BandKind::Header, 0, headerRow, {left, contentTop}, page);
        for (const Slot &slot : p.placed) {
            if (slot.band == BandKind::Detail)
                ctx.prefetchTexts(slot.row + ReportContext::TextsAhead);
            renderer->render(slot.band, slot.level, slot.row, {left, slot.y}, page);
        }
        renderer->render(BandKind::Footer, 0, footerRow, {left, bodyBottom}, page);
        page.textBlock.squeeze();
    }

    // The row a page without rows of its own prints in its header: the one before's footer row.
    static int footerRowOf(const PlannedPage &p, int headerRow)
    {
        return p.lastDetail >= 0 ? p.lastDetail : !p.placed.empty() ? p.placed.back().row : headerRow;
    }

    // Pages are planned; from here on every page is laid out as it prints.
    void startRendering(size_t pages)
    {
        planned = std::move(planner->pages());
        planned.resize(pages);
        planner.reset();
        // A page shown while planning is printed again, now with its count.
        provisionalIndex = -1;
        numbers = pageNumbers(planned, planned.size());
        ctx.setPageStarts(pageStarts(planned, planned.size()));
        model.pages.resize(planned.size());
        phase = planned.empty() ? Phase::Complete : Phase::Rendering;
        if (phase == Phase::Complete)
            finish();
    }

    void renderNext()
    {
        const size_t i = size_t(rendered);
        Page &page = model.pages[i];
        // Pages of one report hold about as much text each: room for a little more than the
        // last one's saves growing the block step by step and most of the room left over.
        if (i > 0)
            page.textBlock.reserve(model.pages[i - 1].textBlock.size() * 9 / 8 + 16);
        renderPage(page, planned[i], numbers[i], previousRow);
        const PlannedPage &p = planned[i];
        const int headerRow = p.firstDetail >= 0  ? p.firstDetail
                              : !p.placed.empty() ? p.placed.front().row
                                                  : previousRow;
        previousRow = footerRowOf(p, headerRow);
        if (++rendered == int(planned.size()))
            finish();
    }

    void finish()
    {
        phase = Phase::Complete;
        planned = {};
        provisional = {};
        provisionalIndex = -1;
        model.problems << ctx.problems();
    }
};

LayoutRun::LayoutRun(const Definition &def, const ExpressionContext &rows, ReportOptions options)
    : m(std::make_unique<State>(def, rows, std::move(options)))
{
    State &s = *m;
    if (def.crossTab) {
        s.model = CrossTabLayout(s.ctx, s.options).layout();
        s.phase = State::Phase::Complete;
        return;
    }
    PageModel &model = s.model;
    model.pageSize = s.options.pageSize;
    model.orientation = s.options.orientation.value_or(def.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    model.size = PageModel::paperSize(model.pageSize, model.orientation);
    const PageFrame frame = PageFrame::make(s.options, model.orientation);
    const int bodyTop = frame.content.top() + def.bands.header;
    s.bodyBottom = frame.content.top() + frame.content.height() - def.bands.footer;
    s.contentTop = frame.content.top();
    s.left = frame.content.left();
    if (s.bodyBottom <= bodyTop)
        model.problems << QStringLiteral("%1: the header and footer bands leave no room on the page").arg(def.name);
    s.renderer.emplace(s.ctx, model, s.options.font);
    s.planner.emplace(s.ctx, *s.renderer, bodyTop, s.bodyBottom);
}

LayoutRun::LayoutRun(const DataStore &store, const ReportOptions &options)
    : LayoutRun(store.definition(), store.context(), options)
{
}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::advance(std::chrono::milliseconds budget)
{
    // Rows planned between looks at the clock: a few milliseconds' work at most.
    constexpr int RowsAtATime = 64;
    State &s = *m;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (s.phase != State::Phase::Complete) {
        if (s.phase == State::Phase::Planning) {
            s.planner->planRows(s.planner->rowsPlanned() + RowsAtATime);
            if (s.planner->done())
                s.startRendering(s.planner->pages().size());
        } else {
            s.renderNext();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return s.phase != State::Phase::Complete;
}

void LayoutRun::finish()
{
    while (advance(std::chrono::hours(1))) {
    }
}

void LayoutRun::stop()
{
    State &s = *m;
    if (s.phase == State::Phase::Planning) {
        s.startRendering(size_t(s.planner->closedPages()));
        finish();
    } else if (s.phase == State::Phase::Rendering) {
        s.model.pages.resize(size_t(s.rendered));
        s.finish();
    }
}

bool LayoutRun::isComplete() const
{
    return m->phase == State::Phase::Complete;
}

bool LayoutRun::isPlanned() const
{
    return m->phase != State::Phase::Planning;
}

int LayoutRun::pagesKnown() const
{
    const State &s = *m;
    return s.phase == State::Phase::Planning ? s.planner->closedPages() : int(s.model.pages.size());
}

int LayoutRun::pagesLaidOut() const
{
    const State &s = *m;
    return s.phase == State::Phase::Complete ? int(s.model.pages.size()) : s.rendered;
}

double LayoutRun::progress() const
{
    // Planning a row and printing it take about as long: each half the work.
    const State &s = *m;
    switch (s.phase) {
    case State::Phase::Planning: {
        const int rows = s.ctx.rowCount();
        return rows > 0 ? 0.5 * s.planner->rowsPlanned() / rows : 0.0;
    }
    case State::Phase::Rendering: return 0.5 + 0.5 * s.rendered / double(s.planned.size());
    case State::Phase::Complete: break;
    }
    return 1.0;
}

int LayoutRun::rowCount() const
{
    return m->ctx.rowCount();
}

const Page *LayoutRun::page(int index)
{
    State &s = *m;
    if (index < 0)
        return nullptr;
    if (s.phase != State::Phase::Planning) {
        if (index < pagesLaidOut())
            return &s.model.pages[size_t(index)];
        if (s.phase == State::Phase::Complete || index >= int(s.planned.size()))
            return nullptr;
    }
    const std::vector<PlannedPage> &planned = s.phase == State::Phase::Planning ? s.planner->pages() : s.planned;
    const int closed = s.phase == State::Phase::Planning ? s.planner->closedPages() : int(planned.size());
    if (index >= closed)
        return nullptr;
    if (s.provisionalIndex == index && s.provisionalClosed == closed)
        return &s.provisional;
    // Laid out now with the pages known so far; laid out again once all are known.
    const std::vector<int> finalStarts = s.phase == State::Phase::Rendering ? pageStarts(planned, planned.size())
                                                                            : std::vector<int>();
    s.ctx.setPageStarts(pageStarts(planned, size_t(index) + 1));
    int previous = -1;
    for (int p = index - 1; p >= 0 && previous < 0; --p) {
        const PlannedPage &before = planned[size_t(p)];
        previous = State::footerRowOf(before, before.firstDetail >= 0 ? before.firstDetail : -1);
    }
    std::vector<std::pair<int, int>> numbers = s.phase == State::Phase::Planning ? pageNumbers(planned, size_t(closed))
                                                                                 : s.numbers;
    // While planning, the pages counted together with the last one closed are not all known
    // yet (unless the page after it starts its numbers anew): they print no count so far.
    if (s.phase == State::Phase::Planning
        && !(size_t(closed) < planned.size() && planned[size_t(closed)].restartsNumbers)) {
        for (int p = closed - 1; p >= 0; --p) {
            numbers[size_t(p)].second = 0;
            if (planned[size_t(p)].restartsNumbers)
                break;
        }
    }
    s.provisional = Page();
    s.renderPage(s.provisional, planned[size_t(index)], numbers[size_t(index)], previous);
    // Planning goes on as it began, before any page was printed.
    s.ctx.setPageStarts(finalStarts);
    if (s.phase == State::Phase::Planning)
        s.ctx.setPage(1, 1);
    s.provisionalIndex = index;
    s.provisionalClosed = closed;
    return &s.provisional;
}

const PageModel &LayoutRun::model() const
{
    return m->model;
}

PageModel LayoutRun::takeModel()
{
    finish();
    return std::move(m->model);
}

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
    return LayoutRun(m_def, m_rows, m_options).takeModel();
}

} // namespace rt
