/*
 * Turns an icon name into a QIcon painted in code rather than loaded from an image. A table pairs
 * each known name with a drawing function; stockIcon looks the name up, has render run that
 * function once for each of three pixmap sizes, and keeps the finished icon in a cache for later
 * calls. Names outside the table share one generic glyph. Within a glyph later shapes cover
 * earlier ones, so the order of the drawing calls matters.
 */
#include "ui/stock_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace rt {

namespace {

// Every glyph is drawn on a 32 x 32 grid and scaled to the pixmap's size.
using Draw = void (*)(QPainter &);

const QColor kInk(0x33, 0x33, 0x33);
const QColor kPaper(0xfa, 0xfa, 0xf5);
const QColor kGreen(0x2e, 0x8b, 0x3a);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kBlue(0x1f, 0x5f, 0xb4);
const QColor kGold(0xd4, 0xa0, 0x17);

// The round cap also shapes single points: drawPoint with this pen leaves a round dot as wide as
// the pen, which several glyphs use.
QPen pen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void page(QPainter &p, const QRectF &r)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Lines stand 5 units apart from top downwards: top 8 and count 3 give lines at 8, 13 and 18.
void textLines(QPainter &p, qreal left, qreal right, qreal top, int count)
{
    p.setPen(pen(kInk, 1.5));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 5), QPointF(right, top + i * 5));
}

// The three badges are centred on (24, 23), the lower right of the grid, and are drawn last so
// that they lie over the glyph.
void plusBadge(QPainter &p)
{
    p.setPen(pen(kGreen, 4));
    p.drawLine(QPointF(24, 17), QPointF(24, 29));
    p.drawLine(QPointF(18, 23), QPointF(30, 23));
}

void minusBadge(QPainter &p)
{
    p.setPen(pen(kRed, 4));
    p.drawLine(QPointF(18, 23), QPointF(30, 23));
}

void crossBadge(QPainter &p)
{
    p.setPen(pen(kRed, 3.5));
    p.drawLine(QPointF(19, 18), QPointF(29, 28));
    p.drawLine(QPointF(29, 18), QPointF(19, 28));
}

// Fills a triangle from tip to a base centred on back, reaching spread to either side. It takes
// its fill from the painter's current pen, so the pen must be set first, and it leaves that brush
// in place for whatever is drawn next.
void arrowHead(QPainter &p, QPointF tip, QPointF back, qreal spread)
{
    const QPointF dir = tip - back;
    const QPointF normal(-dir.y(), dir.x());
    const qreal len = std::hypot(normal.x(), normal.y());
    // The normal is scaled to the length of spread: tip (6, 19), back (6, 13) and spread 4 give a
    // normal of (-6, 0), a side of (-4, 0) and base corners at (2, 13) and (10, 13). When tip and
    // back coincide the side stays zero, which avoids a division by zero.
    const QPointF side = len > 0 ? normal * (spread / len) : QPointF();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void drawScriptYes(QPainter &p)
{
    p.setPen(pen(kGreen, 5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
}

void drawInsert(QPainter &p)
{
    page(p, QRectF(4, 3, 17, 23));
    textLines(p, 7, 18, 8, 3);
    plusBadge(p);
}

void drawDeleteRow(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    for (int row = 0; row < 3; ++row)
        p.drawRect(QRectF(3, 4 + row * 8, 22, 7));
    // Paints the middle row again in red: it is row 1 of the loop, at 4 + 8 = 12, so this
    // rectangle must keep to the loop's spacing.
    p.setBrush(QColor(0xf4, 0xc7, 0xc3));
    p.drawRect(QRectF(3, 12, 22, 7));
    crossBadge(p);
}

void drawClear(QPainter &p)
{
    p.translate(16, 16);
    p.rotate(-40);
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(0xf0, 0x8c, 0xa0));
    p.drawRect(QRectF(-12, -6, 14, 12));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, -6, 10, 12));
    p.resetTransform();
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(4, 29), QPointF(28, 29));
}

void drawSave(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 4, 14, 9));
    p.setBrush(QColor(0xdd, 0xdd, 0xdd));
    p.drawRect(QRectF(8, 18, 16, 10));
    p.setBrush(kBlue);
    p.drawRect(QRectF(17, 6, 3, 5));
}

void drawUpdate(QPainter &p)
{
    const QRectF ring(6, 6, 20, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kGreen, 3));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This arc
    // runs from 30 to 180 degrees and ends at the ring's left edge, where the arrow head points
    // down; the second runs from 210 to 360 and ends at the right edge, its head pointing up.
    p.drawArc(ring, 30 * 16, 150 * 16);
    arrowHead(p, QPointF(6, 19), QPointF(6, 13), 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kBlue, 3));
    p.drawArc(ring, 210 * 16, 150 * 16);
    arrowHead(p, QPointF(26, 13), QPointF(26, 19), 4);
}

void drawLayer(QPainter &p)
{
    const QColor fills[] = {QColor(0x9f, 0xc5, 0xe8), QColor(0x6f, 0xa8, 0xdc), kBlue};
    p.setPen(pen(kInk, 1.5));
    // The diamonds go from the bottom up, centred at y 20, 13 and 6, so each overlaps the one
    // below it.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 20 - i * 7;
        p.setBrush(fills[i]);
        p.drawPolygon(QPolygonF({QPointF(16, y - 6), QPointF(29, y), QPointF(16, y + 6), QPointF(3, y)}));
    }
}

void drawPreview(QPainter &p)
{
    page(p, QRectF(3, 2, 18, 24));
    textLines(p, 6, 17, 7, 3);
    p.setPen(pen(kInk, 2.5));
    p.setBrush(QColor(0xcf, 0xe8, 0xff));
    p.drawEllipse(QPointF(19, 19), 6, 6);
    p.setPen(pen(kInk, 4));
    p.drawLine(QPointF(23.5, 23.5), QPointF(29, 29));
}

void drawPrint(QPainter &p)
{
    page(p, QRectF(9, 3, 14, 10));
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(0x9e, 0x9e, 0x9e));
    // The body covers the lower edge of the first page, and the second page is then drawn over the
    // body, so one sheet seems to go in behind and the other to come out in front.
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    page(p, QRectF(8, 19, 16, 10));
    p.setPen(pen(kGreen, 2.5));
    p.drawPoint(QPointF(25, 15.5));
}

void drawExit(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(0x8d, 0x5a, 0x2b));
    p.drawRect(QRectF(4, 3, 14, 26));
    p.setPen(pen(kGold, 2.5));
    p.drawPoint(QPointF(15, 16));
    p.setPen(pen(kRed, 3));
    p.drawLine(QPointF(14, 16), QPointF(25, 16));
    // The head's base at x 24 lies one unit inside the shaft's end at 25, so no gap shows between
    // them.
    arrowHead(p, QPointF(30, 16), QPointF(24, 16), 5);
}

void drawForeignKey(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(9, 16), 6, 6);
    p.drawRect(QRectF(14, 14, 15, 4));
    p.drawRect(QRectF(22, 18, 3, 5));
    p.drawRect(QRectF(26, 18, 3, 4));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 16), 2, 2);
}

void drawSingletonReturn(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kBlue, 3.5));
    p.drawPolyline(QPolygonF({QPointF(26, 5), QPointF(26, 20), QPointF(11, 20)}));
    arrowHead(p, QPointF(4, 20), QPointF(12, 20), 6);
}

void drawEditDataTabular(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 26, 24));
    p.setBrush(QColor(0x9f, 0xc5, 0xe8));
    p.drawRect(QRectF(3, 4, 26, 6));
    // Starts at 1 because the header's lower edge already draws the line at y 10; the loop adds
    // those at 16 and 22.
    for (int row = 1; row < 3; ++row)
        p.drawLine(QPointF(3, 10 + row * 6), QPointF(29, 10 + row * 6));
    p.drawLine(QPointF(12, 4), QPointF(12, 28));
    p.drawLine(QPointF(20, 4), QPointF(20, 28));
}

void drawHelp(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Qt::white, 3.5));
    QPainterPath hook;
    hook.moveTo(11, 12);
    hook.cubicTo(11, 5, 22, 5, 21, 12);
    hook.cubicTo(20.5, 16, 16, 16, 16, 20);
    p.drawPath(hook);
    p.drawPoint(QPointF(16, 25));
}

void drawInsertExplanation(QPainter &p)
{
    textLines(p, 3, 27, 5, 3);
    // The last two lines stop at x 14 to leave the corner free for the badge.
    textLines(p, 3, 14, 20, 2);
    plusBadge(p);
}

void drawDeleteExplanation(QPainter &p)
{
    textLines(p, 3, 27, 5, 3);
    textLines(p, 3, 14, 20, 2);
    minusBadge(p);
}

// A list whose every line is ticked (the user sheet's Fill User Access).
void drawBrowse(QPainter &p)
{
    page(p, QRectF(3, 3, 26, 26));
    for (int row = 0; row < 3; ++row) {
        const qreal y = 10 + row * 7;
        p.setPen(pen(kGreen, 2.5));
        p.drawPolyline(QPolygonF({QPointF(7, y), QPointF(9, y + 2), QPointF(13, y - 3)}));
        p.setPen(pen(kInk, 1.5));
        p.drawLine(QPointF(16, y), QPointF(26, y));
    }
}

void drawGeneric(QPainter &p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(0xe0, 0xe0, 0xe0));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 4, 4);
    p.setBrush(QColor(0x9e, 0x9e, 0x9e));
    p.drawEllipse(QPointF(16, 16), 5, 5);
}

// The name is matched without regard to case, but its spelling here is the one stockIconNames
// returns and the cache uses as its key.
struct Glyph
{
    QLatin1String name;
    Draw draw;
};

// clang-format off
const Glyph kGlyphs[] = {
    {QLatin1String("ScriptYes!"), drawScriptYes},
    {QLatin1String("Insert5!"), drawInsert},
    {QLatin1String("DeleteRow!"), drawDeleteRow},
    {QLatin1String("Clear!"), drawClear},
    {QLatin1String("Save!"), drawSave},
    {QLatin1String("Update!"), drawUpdate},
    {QLatin1String("Layer!"), drawLayer},
    {QLatin1String("Preview!"), drawPreview},
    {QLatin1String("Print!"), drawPrint},
    {QLatin1String("Exit!"), drawExit},
    {QLatin1String("CreateForeignKey!"), drawForeignKey},
    {QLatin1String("SingletonReturn!"), drawSingletonReturn},
    {QLatin1String("EditDataTabular!"), drawEditDataTabular},
    {QLatin1String("Help!"), drawHelp},
    {QLatin1String("Custom072!"), drawInsertExplanation},
    {QLatin1String("Custom094!"), drawDeleteExplanation},
    {QLatin1String("Browse!"), drawBrowse},
};
// clang-format on

const Glyph *findGlyph(const QString &name)
{
    for (const Glyph &glyph : kGlyphs) {
        if (name.compare(glyph.name, Qt::CaseInsensitive) == 0)
            return &glyph;
    }
    // Null tells the callers that the name is unknown; a found pointer refers to the constant
    // table and stays valid.
    return nullptr;
}

QIcon render(Draw draw)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap's pixels are undefined until filled, and the transparent fill lets the
        // background show around the glyph.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 32-unit grid onto the pixmap: at size 16 the factor is 0.5, so a pen 1.5 wide
        // comes out at 0.75 pixels.
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // Painting has to be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// Paints pixmaps on a cache miss, so a QGuiApplication must exist before the first call.
QIcon stockIcon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    const Glyph *glyph = findGlyph(name);
    // Keying by the table's spelling lets "save!" and "Save!" share one entry. Unknown names all
    // share the key QString(), so they add a single generic icon however many are asked for.
    const QString key = glyph ? QString(glyph->name) : QString();
    auto found = cache.constFind(key);
    if (found == cache.cend())
        found = cache.insert(key, render(glyph ? glyph->draw : drawGeneric));
    return found.value();
}

// False does not mean that stockIcon fails: it still returns the generic icon for such a name.
bool isStockIconName(const QString &name)
{
    return findGlyph(name) != nullptr;
}

QStringList stockIconNames()
{
    QStringList names;
    for (const Glyph &glyph : kGlyphs)
        names.append(QString(glyph.name));
    return names;
}

} // namespace rt
