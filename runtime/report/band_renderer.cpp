/*
 * Puts the bands of a report on a page as positioned items. The definition's objects are first
 * sorted into one list per band and group level, in reading order; growth() then tells how much
 * higher a band becomes for a row when its texts wrap, and render() writes the items for that row.
 * Both measure and shift by the same helpers, so the height foretold has room for what is written.
 * Properties and alignments are taken apart once and kept, because rendering asks for them again
 * on each row.
 */
#include "report/band_renderer.h"

#include "dw/display_format.h"
#include "report/report_context.h"

#include <algorithm>

namespace rt {

namespace {

// Distinct as long as levels stay below 1000: band number 3 at level 2 gives 3002.
int bandKey(BandKind band, int level)
{
    return int(band) * 1000 + level;
}

// Bands of other kinds have no levels; their objects are kept under level 0 whatever level is
// asked for.
bool isGroupBand(BandKind band)
{
    return band == BandKind::GroupHeader || band == BandKind::GroupTrailer;
}

// A plain property value as a flag; an empty text keeps `fallback`.
bool truthy(const QString &text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    // Numbers are tried first, so "0" and "0.00" are both false and "2" is true; other words are
    // left to Value.
    if (const std::optional<Decimal> d = Decimal::parse(t))
        return !d->isZero();
    return Value(t).toBool();
}

bool truthy(const Value &v, bool fallback)
{
    if (v.isNull())
        return fallback;
    // A text that an expression gives is read by the same rules as one written in the property, so
    // an empty one also keeps the fallback.
    if (v.type() == ValueType::String)
        return truthy(v.toString(), fallback);
    return v.toBool();
}

Qt::Alignment alignmentOf(const QString &alignment)
{
    const QString a = alignment.trimmed().toLower();
    if (a == u"right")
        return Qt::AlignRight | Qt::AlignVCenter;
    if (a == u"center")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    // Any other word, or none, aligns to the left.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool hasSize(const Geometry &g)
{
    return g.width > 0 && g.height > 0;
}

// The x comes separately because a column's may be computed for each row.
QRect boxOf(const Geometry &g, QPoint origin, int x)
{
    return QRect(origin.x() + x, origin.y() + g.y, g.width, g.height);
}

} // namespace

BandRenderer::BandRenderer(const ReportContext &ctx, PageModel &model, const FontSpec &font)
    : m_ctx(ctx),
      m_def(ctx.definition()),
      m_model(model),
      m_font(model.addFont(font)),
      m_suppressor(int(ctx.definition().suppressColumns.size())),
      m_fitter(font)
{
    // Each entry tells whether the name is a computed field and its index there or among the
    // columns. The order is that of suppressColumns, since render() matches the suppressor's flags
    // by position.
    for (const QString &name : m_def.suppressColumns) {
        const int column = m_def.columnIndex(name);
        m_suppressed.emplace_back(column < 0, column < 0 ? m_def.computeIndex(name) : column);
    }
    collect();
}

// Adds to the names excluded before. The lists were already built by the constructor, so they are
// built again without these objects.
void BandRenderer::exclude(const QStringList &names)
{
    for (const QString &name : names)
        m_excluded.insert(name.toLower());
    collect();
}

std::vector<BandRenderer::Object> &BandRenderer::objectsOf(BandKind band, int level)
{
    return m_bands[bandKey(band, isGroupBand(band) ? level : 0)];
}

// An upper bound for one render() of the band: an object gives at most one item, and none when
// hidden or suppressed.
size_t BandRenderer::mostItems(BandKind band, int level) const
{
    const auto it = m_bands.constFind(bandKey(band, isGroupBand(band) ? level : 0));
    return it == m_bands.cend() ? 0 : it->size();
}

// Each band's objects once, ordered as a reader meets them: top to bottom, left to right.
void BandRenderer::collect()
{
    m_bands.clear();
    // An object without a name cannot be excluded.
    const auto excluded = [&](const QString &name) { return !name.isEmpty() && m_excluded.contains(name.toLower()); };
    std::vector<std::pair<QPoint, std::pair<int, Object>>> all; // position, (band key, object)
    const auto add = [&](BandKind band, int level, const QString &name, QPoint at, Kind kind, size_t index) {
        if (excluded(name))
            return;
        Object object{kind, int(index)};
        object.name = m_model.addName(name);
        all.push_back({at, {bandKey(band, isGroupBand(band) ? level : 0), object}});
    };
    for (size_t i = 0; i < m_def.columns.size(); ++i) {
        const ColumnDef &c = m_def.columns[i];
        // A column without width or height is not printed; the same goes for computed fields,
        // texts and pictures. Lines have no such test.
        if (hasSize(c.geometry))
            add(c.band, c.groupLevel, c.name, {c.geometry.x, c.geometry.y}, Kind::Column, i);
    }
    for (size_t i = 0; i < m_def.computes.size(); ++i) {
        const ComputeDef &c = m_def.computes[i];
        if (hasSize(c.geometry))
            add(c.band, c.groupLevel, c.name, {c.geometry.x, c.geometry.y}, Kind::Compute, i);
    }
    for (size_t i = 0; i < m_def.texts.size(); ++i) {
        const TextDef &t = m_def.texts[i];
        if (hasSize(t.geometry))
            add(t.band, t.groupLevel, t.name, {t.geometry.x, t.geometry.y}, Kind::Text, i);
    }
    for (size_t i = 0; i < m_def.pictures.size(); ++i) {
        const PictureDef &p = m_def.pictures[i];
        if (hasSize(p.geometry))
            add(p.band, p.groupLevel, p.name, {p.geometry.x, p.geometry.y}, Kind::Picture, i);
    }
    for (size_t i = 0; i < m_def.lines.size(); ++i) {
        const LineDef &l = m_def.lines[i];
        // A line may be drawn in any direction, so it is placed by the upper left corner of the
        // area it spans.
        add(l.band, l.groupLevel, l.name, {std::min(l.x1, l.x2), std::min(l.y1, l.y2)}, Kind::Line, i);
    }
    // Stable, so objects at the same point keep the order in which they were added above: columns,
    // computed fields, texts, pictures, lines.
    std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    for (auto &entry : all) {
        Object &o = entry.second.second;
        switch (o.kind) {
        // The address of a kept property is stored in the object, so the entries of m_properties
        // must stay where they are while more are added.
        case Kind::Column: o.visible = &property(m_def.columns[size_t(o.index)].visible); break;
        case Kind::Compute: o.visible = &property(m_def.computes[size_t(o.index)].visible); break;
        case Kind::Text: {
            const TextDef &t = m_def.texts[size_t(o.index)];
            o.visible = &property(t.visible);
            // A title in a face of its own is sized for it and keeps to its line.
            if (t.pointSize > 0 || t.bold) {
                // Starts from the report's font, so that whatever the title does not set stays the
                // same.
                FontSpec own = m_model.fonts[size_t(m_font)];
                if (t.pointSize > 0)
                    own.pointSize = t.pointSize;
                own.bold = t.bold;
                o.font = m_model.addFont(own);
            }
            break;
        }
        case Kind::Picture: o.visible = &property(m_def.pictures[size_t(o.index)].visible); break;
        case Kind::Line: break;
        }
        // Must come after the font is settled: m_fitter measures in the report's font, and an
        // object with a font of its own does not wrap.
        o.mayWrap = o.font < 0 && mayOutgrowItsBox(o);
        m_bands[entry.second.first].push_back(o);
    }
}

// Properties are read for every row printed; their texts do not change while a report is laid
// out, so each is taken apart once.
const BandRenderer::Property &BandRenderer::property(const PropertyText &text) const
{
    // Found by the address of the text in the definition, not by its content, so the definition
    // must stay in place while the renderer is used.
    const auto [it, added] = m_properties.try_emplace(&text);
    if (added) {
        Property &p = it->second;
        p.isExpression = text.isExpression();
        // For an expression this is its default part, used when the expression cannot be had or
        // gives null. An empty text counts as true, so an object that says nothing is visible.
        p.flag = truthy(p.isExpression ? text.defaultPart() : text.text, true);
        if (p.isExpression)
            p.expression = m_ctx.expression(text.expressionPart());
    }
    return it->second;
}

bool BandRenderer::isVisible(const PropertyText &text, int row) const
{
    return isVisible(property(text), row);
}

bool BandRenderer::isVisible(const Property &p, int row) const
{
    if (!p.isExpression || !p.expression)
        return p.flag;
    return truthy(p.expression->evaluate(m_ctx, row), p.flag);
}

void BandRenderer::appendColumnText(QString &out, int column, int row) const
{
    const ColumnDef &c = m_def.columns[size_t(column)];
    // Holds the value when the context has no stored item to point to; it must live as long as v,
    // which then refers to it.
    std::optional<Value> copied;
    const Value *stored = m_ctx.storedItem(row, column + 1);
    if (!stored)
        stored = &copied.emplace(m_ctx.itemByNumber(row, column + 1).value_or(Value()));
    const Value &v = *stored;
    if (!c.edit.codeTable.empty() && !v.isNull()) {
        const QString data = v.toString();
        for (const CodeTableEntry &entry : c.edit.codeTable) {
            // An entry matches by its text or, converted to the value's type, by its value, so
            // that a number written differently in the table can still be found. The first match
            // is printed, without the column's format.
            const std::optional<Value> typed = Value(entry.data).convertTo(v.type());
            if (entry.data == data || (typed && typed->equals(v))) {
                out += entry.display;
                return;
            }
        }
    }
    // A null, or a value that is not in the code table, is printed through the column's format.
    appendFormatted(out, v, c.format);
}

QString BandRenderer::columnText(int column, int row) const
{
    QString text;
    appendColumnText(text, column, row);
    return text;
}

// A column placed by an x expression; its default place when the expression gives no number.
int BandRenderer::columnX(const ColumnDef &c, int row) const
{
    const Property &p = property(c.xExpr);
    // A plain text here is not read as a position; the column stays at its default place.
    if (!p.isExpression)
        return c.geometry.x;
    const Value v = p.expression ? p.expression->evaluate(m_ctx, row) : Value();
    return v.isNull() || !v.isNumeric() ? c.geometry.x : int(v.toLong());
}

QString BandRenderer::displayText(const QString &name, int row) const
{
    // A name is looked for among the columns, then the computed fields, and then left to the
    // context; if that knows no such item, an empty value is formatted.
    const int column = m_def.columnIndex(name);
    if (column >= 0)
        return columnText(column, row);
    const int compute = m_def.computeIndex(name);
    if (compute >= 0)
        return formatValue(m_ctx.computeValue(compute, row), m_def.computes[size_t(compute)].format);
    return formatGeneral(m_ctx.item(row, name).value_or(Value()));
}

const Geometry &BandRenderer::geometryOf(const Object &o) const
{
    switch (o.kind) {
    case Kind::Column: return m_def.columns[size_t(o.index)].geometry;
    case Kind::Compute: return m_def.computes[size_t(o.index)].geometry;
    case Kind::Text: return m_def.texts[size_t(o.index)].geometry;
    case Kind::Picture: return m_def.pictures[size_t(o.index)].geometry;
    case Kind::Line: break;
    }
    // Static because a reference is returned. A line has no box, and the zero size stands for
    // that.
    static const Geometry none;
    return none;
}

// Settled once per object where its widest text is known: a caption, or a plain column of
// limited length; anything else is measured for every row.
bool BandRenderer::mayOutgrowItsBox(const Object &o) const
{
    const int width = geometryOf(o).width;
    switch (o.kind) {
    case Kind::Text: return !m_fitter.fits(m_def.texts[size_t(o.index)].text, width);
    case Kind::Column: {
        const ColumnDef &c = m_def.columns[size_t(o.index)];
        // One display text that is too wide is enough, since any row may hold its code.
        for (const CodeTableEntry &entry : c.edit.codeTable) {
            if (!m_fitter.fits(entry.display, width))
                return true;
        }
        // Only an unformatted text column of known greatest length can be settled here. Numbers,
        // dates and formatted values print at a length the definition does not tell, so they are
        // measured for each row.
        return c.type != ValueType::String || c.length <= 0 || !c.format.isEmpty()
               || !m_fitter.alwaysFits(c.length, width);
    }
    case Kind::Compute: return true;
    case Kind::Picture:
    case Kind::Line: break;
    }
    return false;
}

void BandRenderer::appendText(QString &out, const Object &o, int row) const
{
    switch (o.kind) {
    case Kind::Column: appendColumnText(out, o.index, row); break;
    case Kind::Compute: {
        const ComputeDef &c = m_def.computes[size_t(o.index)];
        appendFormatted(out, m_ctx.computeValue(o.index, row), c.format);
        break;
    }
    case Kind::Text: out += m_def.texts[size_t(o.index)].text; break;
    case Kind::Picture:
    case Kind::Line: break;
    }
}

// The largest growth among the boxes that end at or above `top`, not their sum: when two texts
// side by side grow by 10 and 20, what stands below them moves by 20.
int BandRenderer::shiftAt(int top, const std::vector<Grown> &grown)
{
    int shift = 0;
    for (const Grown &g : grown) {
        if (g.bottom <= top)
            shift = std::max(shift, g.growth);
    }
    return shift;
}

// How far the lowest grown text pushes the band's end. If a text from 0 to 20 grows by 15 and one
// from 20 to 40 by 10, the second gives 15 + 10 = 25, and that is the result.
int BandRenderer::extraOf(const std::vector<Grown> &grown)
{
    int extra = 0;
    for (const Grown &g : grown)
        extra = std::max(extra, shiftAt(g.top, grown) + g.growth);
    return extra;
}

// Changes neither the page nor the suppressor, so it may be asked before the row is printed.
// Suppressed columns are measured too, so the result can be more than render() uses, not less.
int BandRenderer::growth(BandKind band, int level, int row) const
{
    // A footer gets no extra height; render() likewise moves nothing in it.
    if (band == BandKind::Footer)
        return 0;
    std::vector<Grown> grown;
    const auto it = m_bands.constFind(bandKey(band, isGroupBand(band) ? level : 0));
    if (it == m_bands.cend())
        return 0;
    for (const Object &o : *it) {
        if (!o.mayWrap || !isVisible(*o.visible, row))
            continue;
        const Geometry &g = geometryOf(o);
        m_measured.clear();
        appendText(m_measured, o, row);
        // A figure is never broken over lines (its parts would read as two amounts): too wide,
        // it prints as not fitting.
        if (m_fitter.fits(m_measured, g.width) || looksLikeFigure(m_measured))
            continue;
        const int lines = TextFitter::lineCount(m_fitter.wrapped(m_measured, g.width));
        // The box is counted as holding one line, whatever its height: three lines of height 14
        // add 28.
        grown.push_back({g.y, g.y + g.height, (lines - 1) * m_fitter.lineHeight()});
    }
    return extraOf(grown);
}

void BandRenderer::fit(Page &page, PageItem &item)
{
    const QStringView text = page.text(item);
    if (m_fitter.fits(text, item.box.width()) || looksLikeFigure(text))
        return;
    // Wrapped into a string of its own before the block is cut below, because `text` is a view of
    // the page's text.
    const QString lines = m_fitter.wrapped(text, item.box.width());
    const int growth = (TextFitter::lineCount(lines) - 1) * m_fitter.lineHeight();
    // The item's text is the last in the block: it is replaced in place.
    page.textBlock.truncate(item.textStart);
    page.textBlock += lines;
    item.textLength = int(lines.size());
    // Noted with the box as it was before growing, since the objects below are compared by their
    // original places. Top plus height is used because QRect::bottom() lies one less.
    m_grown.push_back({item.box.top(), item.box.top() + item.box.height(), growth});
    item.box.setHeight(item.box.height() + growth);
}

void BandRenderer::shiftBelowGrown(Page &page, size_t first) const
{
    if (m_grown.empty())
        return;
    // Starts at the first item this render() added, so bands already on the page do not move.
    for (size_t i = first; i < page.items.size(); ++i) {
        PageItem &item = page.items[i];
        // A line drawn upwards has its box upside down; the smaller of the two is its upper end.
        const int top = item.kind == PageItemKind::Line ? std::min(item.box.top(), item.box.bottom()) : item.box.top();
        const int shift = shiftAt(top, m_grown);
        if (shift > 0)
            item.box.translate(0, shift);
    }
}

// Adds one text item whose text `write` puts straight into the page's text. Alignment words are
// looked up among those met before, so each is normally read once.
template <typename Write>
void BandRenderer::addText(Page &page, BandKind band, int level, int row, const Object &o, QRect box,
                           const QString &alignment, Write &&write)
{
    Qt::Alignment aligned;
    if (const Qt::Alignment *known = m_alignments.find(alignment)) {
        aligned = *known;
    } else {
        aligned = alignmentOf(alignment);
        m_alignments.remember(alignment, aligned);
    }
    // Written in place: a report adds hundreds of thousands of these.
    PageItem &item = page.addWritten({}, std::forward<Write>(write));
    item.kind = PageItemKind::Text;
    item.band = band;
    item.groupLevel = level;
    item.row = row;
    item.name = o.name;
    item.box = box;
    item.alignment = aligned;
    item.font = o.font >= 0 ? o.font : m_font;
    // Last, because it needs the box set above, and before another item is added, because it
    // replaces the text at the end of the page's text.
    if (o.mayWrap)
        fit(page, item);
}

void BandRenderer::render(BandKind band, int level, int row, QPoint origin, Page &page)
{
    const std::vector<Object> &objects = objectsOf(band, level);
    const size_t first = page.items.size();
    // Growth counts within one band for one row; what the band before left here would push these
    // items down.
    m_grown.clear();
    std::vector<bool> suppressed;
    // The suppressor is fed once for each detail row, so a row must be rendered once and in
    // printing order. It gets the texts as printed, not the raw values.
    if (band == BandKind::Detail && m_suppressor.columns() > 0) {
        QStringList texts;
        for (const QString &name : m_def.suppressColumns)
            texts << displayText(name, row);
        suppressed = m_suppressor.next(texts);
    }
    const auto isSuppressed = [&](Kind kind, int index) {
        for (size_t i = 0; i < suppressed.size(); ++i) {
            // The kind must match as well as the index: column 2 and computed field 2 are
            // different objects.
            if (suppressed[i] && m_suppressed[i].second == index && m_suppressed[i].first == (kind == Kind::Compute))
                return true;
        }
        return false;
    };

    for (const Object &o : objects) {
        switch (o.kind) {
        case Kind::Column: {
            const ColumnDef &c = m_def.columns[size_t(o.index)];
            // A hidden or suppressed column leaves no item at all, so it cannot grow or push
            // anything down.
            if (!isVisible(*o.visible, row) || isSuppressed(o.kind, o.index))
                break;
            addText(page, band, level, row, o, boxOf(c.geometry, origin, columnX(c, row)), c.alignment,
                    [&](QString &out) { appendText(out, o, row); });
            break;
        }
        case Kind::Compute: {
            const ComputeDef &c = m_def.computes[size_t(o.index)];
            if (!isVisible(*o.visible, row) || isSuppressed(o.kind, o.index))
                break;
            addText(page, band, level, row, o, boxOf(c.geometry, origin, c.geometry.x), c.alignment,
                    [&](QString &out) { appendText(out, o, row); });
            break;
        }
        case Kind::Text: {
            const TextDef &t = m_def.texts[size_t(o.index)];
            // Captions can be hidden but are not suppressed, as suppressColumns is looked up among
            // columns and computed fields.
            if (isVisible(*o.visible, row))
                addText(page, band, level, row, o, boxOf(t.geometry, origin, t.geometry.x), t.alignment,
                        [&](QString &out) { appendText(out, o, row); });
            break;
        }
        case Kind::Picture: {
            const PictureDef &p = m_def.pictures[size_t(o.index)];
            if (!isVisible(*o.visible, row))
                break;
            PageItem item;
            item.kind = PageItemKind::Picture;
            item.band = band;
            item.groupLevel = level;
            item.row = row;
            item.name = o.name;
            item.box = boxOf(p.geometry, origin, p.geometry.x);
            // The picture's file goes in as the item's text.
            page.add(item, p.file);
            break;
        }
        case Kind::Line: {
            // Lines have no visible property and are drawn whenever the band is.
            const LineDef &l = m_def.lines[size_t(o.index)];
            PageItem item;
            item.kind = PageItemKind::Line;
            item.band = band;
            item.groupLevel = level;
            item.row = row;
            item.name = o.name;
            // The end points keep their order, so the line may run upwards or to the left;
            // shiftBelowGrown() allows for that.
            item.setLine(QLine(origin.x() + l.x1, origin.y() + l.y1, origin.x() + l.x2, origin.y() + l.y2));
            page.add(item);
            break;
        }
        }
    }
    // Done after all objects are added, because a text that grows may also push down objects that
    // were placed before it was measured.
    if (band != BandKind::Footer)
        shiftBelowGrown(page, first);
}

} // namespace rt
