/*
 * Two stateless helpers for drawing a data window: one maps a pointer name to a Qt cursor shape,
 * the other paints a definition's lines band by band.
 */
#include "ui/data_window_view.h"

#include "core/units.h"

#include <QPainter>

namespace rt {

std::optional<Qt::CursorShape> cursorForPointer(const QString &pointer)
{
    // Case and outer blanks don't matter, but the exclamation mark does: " Hand! " matches, "hand"
    // gives nullopt.
    const QString p = pointer.trimmed().toLower();
    if (p == u"hyperlink!" || p == u"hand!")
        return Qt::PointingHandCursor;
    if (p == u"arrow!")
        return Qt::ArrowCursor;
    if (p == u"hourglass!")
        return Qt::WaitCursor;
    if (p == u"beam!")
        return Qt::IBeamCursor;
    if (p == u"cross!")
        return Qt::CrossCursor;
    return std::nullopt;
}

void drawLines(QPainter &painter, const Definition &def, const std::function<std::optional<int>(BandKind)> &bandTop,
               const std::function<int(int)> &toPixelX)
{
    for (const LineDef &l : def.lines) {
        // The band's top is added in layout units before conversion: top 100 and y1 20 convert as
        // 120.
        const std::optional<int> top = bandTop(l.band);
        if (top)
            painter.drawLine(toPixelX(l.x1), units::toPixelsY(*top + l.y1), toPixelX(l.x2),
                             units::toPixelsY(*top + l.y2));
    }
}

} // namespace rt
