#include "report/crosstab_layout.h"

#include "dw/display_format.h"
#include "report/band_renderer.h"
#include "report/crosstab.h"
#include "report/repeat_suppressor.h"
#include "report/report_context.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

const QString TotalHeadingText = QStringLiteral("crosstab_total_t");
const QString GroupTotalText = QStringLiteral("crosstab_group_total_t");
const QString GrandTotalText = QStringLiteral("crosstab_grand_total_t");

enum class GridKind { Key, Cell, Total };

struct GridColumn
{
    GridKind kind;
    QString heading;
    int width = 0;
};

struct GridLine
{
    BandKind band;
    int tableRow;      // data lines: the table row; else -1
    QStringList texts; // one per grid column
    // A total line's label (in the last row column) right-aligned, as its text object is.
    bool labelRight = false;
};

// Columns and lines of the whole grid, before it is cut into pages.
struct Grid
{
    std::vector<GridColumn> columns;
    std::vector<GridLine> lines;
    int keyCount = 0;
    int valueCount = 1;
    int cellColumns = 0; // distinct column values
};

const TextDef *textNamed(const Definition &def, const QString &name)
{
    for (const TextDef &t : def.texts) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString textOr(const Definition &def, const QString &name, const QString &fallback)
{
    const TextDef *t = textNamed(def, name);
    return t ? t->text : fallback;
}

bool alignedRight(const Definition &def, const QString &name)
{
    const TextDef *t = textNamed(def, name);
    return t && t->alignment == QStringLiteral("right");
}

QString rowHeading(const Definition &def, const QString &expression)
{
    const QString name = expression.trimmed();
    if (const TextDef *t = textNamed(def, name + QStringLiteral("_t")))
        return t->text;
    const int column = def.columnIndex(name);
    if (column >= 0 && !def.columns[size_t(column)].heading.isEmpty())
        return def.columns[size_t(column)].heading;
    return name;
}

QString rowFormat(const Definition &def, const QString &expression)
{
    const QString name = expression.trimmed();
    const int column = def.columnIndex(name);
    if (column >= 0)
        return def.columns[size_t(column)].format;
    const int compute = def.computeIndex(name);
    return compute >= 0 ? def.computes[size_t(compute)].format : QString();
}

Grid makeGrid(const Definition &def, const CrossTabResult &table)
{
    const CrossTabDef &ct = *def.crossTab;
    Grid grid;
    grid.keyCount = int(table.rowExpressions.size());
    grid.valueCount = std::max(1, table.valueCount());
    grid.cellColumns = int(table.columns.size());
    QStringList formats;
    for (const QString &expression : table.rowExpressions) {
        grid.columns.push_back({GridKind::Key, rowHeading(def, expression)});
        formats << rowFormat(def, expression);
    }
    for (const Value &column : table.columns) {
        const QString heading = formatValue(column, ct.columnFormat);
        for (int v = 0; v < grid.valueCount; ++v)
            grid.columns.push_back({GridKind::Cell, heading});
    }
    const QString totalHeading = textOr(def, TotalHeadingText, QStringLiteral("Total"));
    for (int v = 0; v < grid.valueCount; ++v)
        grid.columns.push_back({GridKind::Total, totalHeading});

    const auto amounts = [&](const CrossTabLine &line, QStringList &texts) {
        for (const Value &cell : line.cells)
            texts << (cell.isNull() ? QString() : formatValue(cell, ct.valueFormat));
        for (const Value &total : line.totals)
            texts << (total.isNull() ? QString() : formatValue(total, ct.valueFormat));
    };
    const auto labelled = [&](const QString &label) {
        QStringList texts;
        for (int k = 0; k < grid.keyCount; ++k)
            texts << (k == grid.keyCount - 1 ? label : QString());
        return texts;
    };
    const bool groupTotals = grid.keyCount > 1;
    const QString groupLabel = textOr(def, GroupTotalText, QStringLiteral("Total"));
    for (const CrossTabGroup &group : table.groups) {
        for (int r = group.firstRow; r <= group.lastRow; ++r) {
            const CrossTabLine &line = table.rows[size_t(r)];
            QStringList texts;
            for (int k = 0; k < grid.keyCount; ++k)
                texts << formatValue(line.keys[size_t(k)], formats[k]);
            amounts(line, texts);
            grid.lines.push_back({BandKind::Detail, r, texts});
        }
        if (groupTotals) {
            QStringList texts = labelled(groupLabel);
            amounts(group.line, texts);
            grid.lines.push_back({BandKind::GroupTrailer, -1, texts, alignedRight(def, GroupTotalText)});
        }
    }
    QStringList texts = labelled(textOr(def, GrandTotalText, QStringLiteral("Grand Total")));
    amounts(table.total, texts);
    grid.lines.push_back({BandKind::Summary, -1, texts, alignedRight(def, GrandTotalText)});
    return grid;
}

// Text widths are estimated from the number of characters at the font's size, so the layout
// needs no font machinery and comes out the same on every machine: every character as wide as
// a digit of the bold face the totals print in, and two average characters between neighbours,
// so two long amounts side by side never run together.
void measure(Grid &grid, const Definition &def, const FontSpec &font)
{
    const double em = font.pointSize / 72.0 * unitsPerInchX();
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        qsizetype longest = std::max<qsizetype>(grid.columns[c].heading.size(), 3);
        for (const GridLine &line : grid.lines)
            longest = std::max(longest, line.texts[qsizetype(c)].size());
        grid.columns[c].width = int(std::ceil((0.7 * double(longest) + 1.2) * em));
    }
    for (int k = 0; k < grid.keyCount; ++k) {
        const int column = def.columnIndex(def.crossTab->rows[k].trimmed());
        if (column >= 0)
            grid.columns[size_t(k)].width = std::max(grid.columns[size_t(k)].width,
                                                     def.columns[size_t(column)].geometry.width);
    }
}

// The grid columns of each page across: the row headings, then as many column values (with
// all their value columns) as fit, the row totals with the last ones.
std::vector<std::vector<int>> slicesAcross(const Grid &grid, int available)
{
    std::vector<std::vector<int>> units;
    int c = grid.keyCount;
    for (int column = 0; column < grid.cellColumns; ++column) {
        units.emplace_back();
        for (int v = 0; v < grid.valueCount; ++v)
            units.back().push_back(c++);
    }
    units.emplace_back();
    for (int v = 0; v < grid.valueCount; ++v)
        units.back().push_back(c++);

    int keyWidth = 0;
    for (int k = 0; k < grid.keyCount; ++k)
        keyWidth += grid.columns[size_t(k)].width;
    const int room = available - keyWidth;
    std::vector<std::vector<int>> slices;
    std::vector<int> current;
    int used = 0;
    for (const std::vector<int> &unit : units) {
        int width = 0;
        for (int col : unit)
            width += grid.columns[size_t(col)].width;
        if (!current.empty() && used + width > room) {
            slices.push_back(std::move(current));
            current.clear();
            used = 0;
        }
        current.insert(current.end(), unit.begin(), unit.end());
        used += width;
    }
    slices.push_back(std::move(current));
    for (std::vector<int> &slice : slices) {
        for (int k = grid.keyCount - 1; k >= 0; --k)
            slice.insert(slice.begin(), k);
    }
    return slices;
}

int widthOf(const Grid &grid)
{
    int width = 0;
    for (const GridColumn &c : grid.columns)
        width += c.width;
    return width;
}

// The cross tab's table; when it cannot be built, an empty one with the reason in `problems`,
// so the page still shows the headings.
CrossTabResult tableOf(const Definition &def, ReportContext &ctx, QStringList &problems)
{
    QString error;
    std::optional<CrossTabResult> table = CrossTabResult::build(*def.crossTab, ctx, &error);
    if (table)
        return std::move(*table);
    problems << def.name + QStringLiteral(": ") + error;
    CrossTabResult empty;
    empty.rowExpressions = def.crossTab->rows;
    empty.valueExpressions = def.crossTab->values;
    return empty;
}

// Where the grid goes on the paper, in the grid's own units.
struct GridFrame
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QRect content; // widened by 1 / scale when the grid is drawn smaller
    double scale = 1.0;
    int rowHeight = 0;
    int bodyTop = 0;    // below the header band
    int bodyBottom = 0; // above the footer band
};

// A grid wider than portrait paper turns the page unless the options fix the orientation;
// still too wide, it is drawn smaller when the options say so (else it is cut across pages).
GridFrame frameFor(const Grid &grid, const Definition &def, const ReportOptions &options)
{
    const int gridWidth = widthOf(grid);
    GridFrame frame;
    frame.orientation = options.orientation.value_or(def.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!options.orientation && gridWidth > PageFrame::make(options, QPageLayout::Portrait).content.width())
        frame.orientation = QPageLayout::Landscape;
    frame.content = PageFrame::make(options, frame.orientation).content;
    if (gridWidth > frame.content.width() && options.wideCrossTab == WideCrossTab::FitToWidth) {
        frame.scale = double(frame.content.width()) / double(gridWidth);
        frame.content = QRect(int(frame.content.left() / frame.scale), int(frame.content.top() / frame.scale),
                              gridWidth, int(frame.content.height() / frame.scale));
    }
    frame.rowHeight = def.bands.detail > 0 ? def.bands.detail
                                           : int(std::ceil(1.6 * options.font.pointSize / 72.0 * unitsPerInchY()));
    frame.bodyTop = frame.content.top() + def.bands.header;
    frame.bodyBottom = frame.content.top() + frame.content.height() - def.bands.footer;
    return frame;
}

struct GridPage
{
    int slice = 0;
    int headingY = -1;                      // -1: no heading line (a page holding only the summary)
    std::vector<std::pair<int, int>> lines; // grid line, y
    int summaryY = -1;
};

// Every slice across runs down its own pages, each starting with the heading line; the summary
// band follows the last line, on a page of its own when it does not fit below it.
std::vector<GridPage> planPages(const Grid &grid, int sliceCount, const GridFrame &frame, int summaryHeight)
{
    std::vector<GridPage> pages;
    int y = 0;
    const auto startPage = [&](int slice, bool heading) {
        pages.emplace_back();
        pages.back().slice = slice;
        y = frame.bodyTop;
        if (heading) {
            pages.back().headingY = y;
            y += frame.rowHeight;
        }
    };
    for (int s = 0; s < sliceCount; ++s) {
        startPage(s, true);
        for (int l = 0; l < int(grid.lines.size()); ++l) {
            if (y + frame.rowHeight > frame.bodyBottom && !pages.back().lines.empty())
                startPage(s, true);
            pages.back().lines.emplace_back(l, y);
            y += frame.rowHeight;
        }
    }
    if (summaryHeight > 0 && y + summaryHeight > frame.bodyBottom)
        startPage(sliceCount - 1, false);
    pages.back().summaryY = y;
    return pages;
}

// Leaves out repeated values of the suppressed row columns on the data lines of one page.
class RepeatedKeys
{
public:
    RepeatedKeys(const Definition &def, const CrossTabResult &table, int keyCount)
        : m_keys(suppressedKeys(def, table, keyCount)), m_keyCount(keyCount), m_suppressor(int(m_keys.size()))
    {
    }

    void startPage() { m_suppressor.reset(); }

    // Per grid column of the line, whether to leave its text out; empty when none is.
    std::vector<bool> skipped(const GridLine &line)
    {
        std::vector<bool> skip;
        if (line.band != BandKind::Detail || m_keys.empty())
            return skip;
        QStringList keyTexts;
        for (int k : m_keys)
            keyTexts << line.texts[k];
        const std::vector<bool> repeated = m_suppressor.next(keyTexts);
        skip.assign(size_t(m_keyCount), false);
        for (size_t i = 0; i < m_keys.size(); ++i)
            skip[size_t(m_keys[i])] = repeated[i];
        return skip;
    }

private:
    // The row columns that leave repeated values out, in the order the definition lists them.
    static std::vector<int> suppressedKeys(const Definition &def, const CrossTabResult &table, int keyCount)
    {
        std::vector<int> keys;
        for (const QString &name : def.suppressColumns) {
            for (int k = 0; k < keyCount; ++k) {
                if (table.rowExpressions[k].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    keys.push_back(k);
            }
        }
        return keys;
    }

    std::vector<int> m_keys;
    int m_keyCount;
    RepeatSuppressor m_suppressor;
};

void addCell(Page &page, BandKind band, int row, QRect box, const QString &text, Qt::Alignment alignment, int font)
{
    if (text.isEmpty())
        return;
    PageItem item;
    item.band = band;
    item.groupLevel = band == BandKind::GroupTrailer ? 1 : 0;
    item.row = row;
    item.box = box;
    item.alignment = alignment | Qt::AlignVCenter;
    item.font = font;
    page.add(item, text);
}

// Puts the grid's part of a planned page on it: the heading line and the grid lines of its
// slice across, row headings on the left, amounts on the right of their cells.
class GridPlacer
{
public:
    GridPlacer(const Grid &grid, const GridFrame &frame, int plainFont, int boldFont)
        : m_grid(grid), m_frame(frame), m_plain(plainFont), m_bold(boldFont)
    {
        for (const GridColumn &column : grid.columns)
            m_headings << column.heading;
    }

    void place(const GridPage &plan, const std::vector<int> &slice, RepeatedKeys &repeated, Page &page) const
    {
        if (plan.headingY >= 0)
            placeLine(page, slice, plan.headingY, {BandKind::Header, -1, m_headings}, {}, m_bold);
        for (const auto &[l, lineY] : plan.lines) {
            const GridLine &line = m_grid.lines[size_t(l)];
            placeLine(page, slice, lineY, line, repeated.skipped(line),
                      line.band == BandKind::Detail ? m_plain : m_bold);
        }
    }

private:
    void placeLine(Page &page, const std::vector<int> &slice, int y, const GridLine &line,
                   const std::vector<bool> &skip, int font) const
    {
        int x = m_frame.content.left();
        for (int c : slice) {
            const GridColumn &column = m_grid.columns[size_t(c)];
            const bool label = line.labelRight && c == m_grid.keyCount - 1;
            const Qt::Alignment alignment = column.kind == GridKind::Key && !label ? Qt::AlignLeft : Qt::AlignRight;
            if (!(c < int(skip.size()) && skip[size_t(c)]))
                addCell(page, line.band, line.tableRow, QRect(x, y, column.width, m_frame.rowHeight), line.texts[c],
                        alignment, font);
            x += column.width;
        }
    }

    const Grid &m_grid;
    const GridFrame &m_frame;
    int m_plain;
    int m_bold;
    QStringList m_headings;
};

} // namespace

CrossTabLayout::CrossTabLayout(ReportContext &ctx, const ReportOptions &options) : m_ctx(ctx), m_options(options) {}

PageModel CrossTabLayout::layout() const
{
    const Definition &def = m_ctx.definition();
    PageModel model;
    model.pageSize = m_options.pageSize;

    const CrossTabResult table = tableOf(def, m_ctx, model.problems);
    Grid grid = makeGrid(def, table);
    measure(grid, def, m_options.font);
    const GridFrame frame = frameFor(grid, def, m_options);
    model.orientation = frame.orientation;
    model.size = PageModel::paperSize(model.pageSize, model.orientation);
    const std::vector<std::vector<int>> slices = slicesAcross(grid, frame.content.width());
    const std::vector<GridPage> plans = planPages(grid, int(slices.size()), frame, def.bands.summary);
    RepeatedKeys repeated(def, table, grid.keyCount);

    // The bands print as in any report, but for the texts that head and label the grid.
    BandRenderer renderer(m_ctx, model, m_options.font);
    QStringList consumed{TotalHeadingText, GroupTotalText, GrandTotalText};
    for (const QString &expression : table.rowExpressions)
        consumed << expression.trimmed() + QStringLiteral("_t");
    renderer.exclude(consumed);
    FontSpec boldSpec = m_options.font;
    boldSpec.bold = true;
    const int bold = model.addFont(boldSpec);
    const int plain = model.addFont(m_options.font);
    const GridPlacer placer(grid, frame, plain, bold);

    const int lastRow = m_ctx.rowCount() - 1;
    const int firstRow = lastRow >= 0 ? 0 : -1;
    const int left = frame.content.left();
    model.pages.resize(plans.size());
    for (size_t p = 0; p < plans.size(); ++p) {
        const GridPage &plan = plans[p];
        Page &page = model.pages[p];
        page.number = int(p) + 1;
        page.count = int(plans.size());
        page.scale = frame.scale;
        m_ctx.setPage(page.number, page.count);
        renderer.startPage();
        repeated.startPage();
        renderer.render(BandKind::Header, 0, firstRow, {left, frame.content.top()}, page);
        placer.place(plan, slices[size_t(plan.slice)], repeated, page);
        if (plan.summaryY >= 0)
            renderer.render(BandKind::Summary, 0, lastRow, {left, plan.summaryY}, page);
        renderer.render(BandKind::Footer, 0, lastRow, {left, frame.bodyBottom}, page);
    }
    model.problems << m_ctx.problems();
    return model;
}

} // namespace rt
