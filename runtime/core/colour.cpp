/*
 * Turns colour longs into QColor values and back. The special longs are matched on the whole value
 * before it is cut to 24 bits. A decoded system colour encodes as its current RGB, not as the
 * special long it came from.
 */
#include "core/colour.h"

#include <QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <algorithm>

namespace rt {

namespace {

QColor systemColor(QPalette::ColorRole role, const QColor &fallback)
{
    // Only a GUI application has a palette; core-only programs and tools get the fallback.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, role);
    return fallback;
}

} // namespace

std::optional<QColor> decodeColor(long long value)
{
    switch (value) {
    case ColorTransparent:
    case ColorTransparentAlt: return std::nullopt;
    case ColorWindowBackground: return systemColor(QPalette::Window, Qt::white);
    case ColorWindowText: return systemColor(QPalette::WindowText, Qt::black);
    default: break;
    }
    // Red is the lowest byte: 14800298 is 0xE1D5AA, giving red 170, green 213, blue 225. The mask
    // also handles negative values, so -1 becomes white.
    const long long bgr = value & 0xFFFFFF;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

long long rgbLong(int red, int green, int blue)
{
    const auto component = [](int c) { return (long long)std::clamp(c, 0, 255); };
    return component(red) + component(green) * 256 + component(blue) * 65536;
}

long long encodeColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return ColorTransparent;
    const QColor rgb = color.toRgb();
    return rgbLong(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace rt
