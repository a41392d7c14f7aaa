// Every printed definition of the program (documents and reports alike) is checked as it
// would come out of the report engine: each caption fits its box in its face, no caption
// shares a spot on the paper with another object, and nothing reaches past the printable width.
#include "core/decimal.h"
#include "dw/display_format.h"
#include "report/page_model.h"
#include "report/report_options.h"
#include "report/testing/printed_definitions.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Placed
{
    QString name;
    rt::BandKind band;
    int level;
    QRect box;
    std::optional<QString> caption; // the text of a static text
    rt::FontSpec face;              // a static text's: the report's or its own
};

bool printed(const rt::PropertyText &visible)
{
    return visible.isExpression() || visible.text != u"0"_s;
}

int bandHeight(const rt::Definition &def, rt::BandKind band, int level)
{
    const bool grouped = level >= 1 && level <= int(def.groups.size());
    switch (band) {
    case rt::BandKind::Header: return def.bands.header;
    case rt::BandKind::Detail: return def.bands.detail;
    case rt::BandKind::Summary: return def.bands.summary;
    case rt::BandKind::Footer: return def.bands.footer;
    case rt::BandKind::GroupHeader: return grouped ? def.groups[size_t(level - 1)].headerHeight : 0;
    case rt::BandKind::GroupTrailer: return grouped ? def.groups[size_t(level - 1)].trailerHeight : 0;
    }
    return 0;
}

// The objects that reach the paper: shown, with a size, in a band that has a height.
std::vector<Placed> placedObjects(const rt::Definition &def)
{
    std::vector<Placed> out;
    const rt::FontSpec body = rt::ReportOptions().font;
    const auto add = [&](const QString &name, rt::BandKind band, int level, const rt::Geometry &g,
                         const rt::PropertyText &visible, std::optional<QString> caption, rt::FontSpec face) {
        if (printed(visible) && g.width > 0 && g.height > 0 && bandHeight(def, band, level) > 0)
            out.push_back({name, band, level, QRect(g.x, g.y, g.width, g.height), std::move(caption), face});
    };
    for (const rt::ColumnDef &c : def.columns)
        add(c.name, c.band, c.groupLevel, c.geometry, c.visible, std::nullopt, body);
    for (const rt::ComputeDef &c : def.computes)
        add(c.name, c.band, c.groupLevel, c.geometry, c.visible, std::nullopt, body);
    for (const rt::TextDef &t : def.texts) {
        rt::FontSpec face = body;
        if (t.pointSize > 0)
            face.pointSize = t.pointSize;
        face.bold = face.bold || t.bold;
        add(t.name, t.band, t.groupLevel, t.geometry, t.visible, t.text, face);
    }
    return out;
}

// The metrics of `face` as the engine prints it, in layout units across (or down the page).
QFontMetricsF printedMetrics(const rt::FontSpec &face, Qt::Orientation axis = Qt::Horizontal)
{
    const auto device = [](double unitsPerInch) {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(unitsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    };
    static const QImage across = device(rt::unitsPerInchX());
    static const QImage down = device(rt::unitsPerInchY());
    QFont font(face.family);
    font.setPointSizeF(face.pointSize);
    font.setBold(face.bold);
    return QFontMetricsF(font, const_cast<QImage *>(axis == Qt::Horizontal ? &across : &down));
}

// The width of `text` in layout units, in the font the engine prints with.
double printedWidth(const QString &text, const rt::FontSpec &face = rt::ReportOptions().font)
{
    return printedMetrics(face).horizontalAdvance(text);
}

using reporttest::printedDefinitions;

// With a blank's room to spare, two captions side by side never read as one.
TEST(PrintedLayout, EveryCaptionFitsItsBoxWithRoomToSpare)
{
    const std::vector<const rt::Definition *> defs = printedDefinitions();
    ASSERT_FALSE(defs.empty());
    for (const rt::Definition *def : defs) {
        for (const Placed &o : placedObjects(*def)) {
            if (o.caption) {
                EXPECT_LE(printedWidth(*o.caption + u' ', o.face), o.box.width())
                    << qPrintable(def->name) << ": \"" << qPrintable(*o.caption) << "\" (" << qPrintable(o.name) << ")";
                EXPECT_LE(printedMetrics(o.face, Qt::Vertical).height(), o.box.height())
                    << qPrintable(def->name) << ": \"" << qPrintable(*o.caption) << "\" is taller than its box";
            }
        }
    }
}

// Values may share a spot on purpose (a line that prints one of two fields across others that
// stay empty on it); a caption never does.
TEST(PrintedLayout, NoCaptionSharesASpotWithAnotherObjectOfItsBand)
{
    for (const rt::Definition *def : printedDefinitions()) {
        const std::vector<Placed> objects = placedObjects(*def);
        for (size_t i = 0; i < objects.size(); ++i) {
            for (size_t j = i + 1; j < objects.size(); ++j) {
                const Placed &a = objects[i];
                const Placed &b = objects[j];
                if (a.band != b.band || a.level != b.level || !(a.caption || b.caption))
                    continue;
                EXPECT_FALSE(a.box.intersects(b.box))
                    << qPrintable(def->name) << ": " << qPrintable(a.name) << " and " << qPrintable(b.name);
            }
        }
    }
}

// The largest value a display format shows, formatted: every digit place a nine; nullopt for a
// format that shows no figure.
std::optional<QString> largestFigure(const QString &format)
{
    const QString shown = format.section(u';', 0, 0);
    if (!shown.contains(u'#') && !shown.contains(u'0'))
        return std::nullopt;
    QString digits;
    for (const QChar c : shown) {
        if (c == u'#' || c == u'0')
            digits += u'9';
        else if (c == u'.')
            digits += u'.';
    }
    return rt::formatValue(rt::Value(*rt::Decimal::parse(digits)), format);
}

// A figure never loses a digit: its box holds the largest value its format shows.
TEST(PrintedLayout, EveryFigureHoldsTheLargestValueItsFormatShows)
{
    for (const rt::Definition *def : printedDefinitions()) {
        const auto check = [&](const QString &name, const QString &format, const rt::Geometry &g,
                               const rt::PropertyText &visible, rt::BandKind band, int level) {
            const std::optional<QString> largest = largestFigure(format);
            if (largest && printed(visible) && g.width > 0 && bandHeight(*def, band, level) > 0) {
                EXPECT_LE(printedWidth(*largest + u' '), g.width)
                    << qPrintable(def->name) << ": " << qPrintable(name) << " cannot hold " << qPrintable(*largest);
            }
        };
        for (const rt::ColumnDef &c : def->columns)
            check(c.name, c.format, c.geometry, c.visible, c.band, c.groupLevel);
        for (const rt::ComputeDef &c : def->computes)
            check(c.name, c.format, c.geometry, c.visible, c.band, c.groupLevel);
    }
}

// The preview writes who printed and when into these texts: a caption by either name would be
// replaced by the signature and be lost.
TEST(PrintedLayout, TheSignedTextsAreBlankWhereverTheyStand)
{
    for (const rt::Definition *def : printedDefinitions()) {
        for (const rt::TextDef &t : def->texts) {
            if (t.name.compare(u"t_printed_by"_s, Qt::CaseInsensitive) == 0
                || t.name.compare(u"t_printed_on"_s, Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(t.text, QString()) << qPrintable(def->name) << ": " << qPrintable(t.name);
            }
        }
    }
}

TEST(PrintedLayout, NothingReachesPastThePrintableWidth)
{
    const rt::ReportOptions options;
    for (const rt::Definition *def : printedDefinitions()) {
        const rt::PageFrame frame = rt::PageFrame::make(options, def->landscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
        for (const Placed &o : placedObjects(*def))
            EXPECT_LE(o.box.right(), frame.content.width()) << qPrintable(def->name) << ": " << qPrintable(o.name);
        for (const rt::LineDef &l : def->lines)
            EXPECT_LE(std::max(l.x1, l.x2), frame.content.width())
                << qPrintable(def->name) << ": " << qPrintable(l.name);
    }
}

} // namespace
