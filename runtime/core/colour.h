#pragma once
// Colours as the scripts and definitions write them: a long holding blue * 65536 +
// green * 256 + red, plus a few special values for system colours and transparency.
#include <QColor>
#include <optional>

namespace rt {

inline constexpr long long ColorWhite = 16777215;
inline constexpr long long ColorBlack = 0;
inline constexpr long long ColorWindowBackground = 67108864; // the system's window colour
inline constexpr long long ColorWindowText = 33554432;       // the system's window text colour
inline constexpr long long ColorTransparent = 536870912;
inline constexpr long long ColorTransparentAlt = 553648127;

// The colour to paint, or nullopt for transparent. The system colours come from the
// application palette (white background, black text without a GUI application); any other
// value counts by its low 24 bits only.
std::optional<QColor> decodeColor(long long value);

// red + green * 256 + blue * 65536, each component clamped to 0..255.
long long rgbLong(int red, int green, int blue);

// The long for an opaque colour; a fully transparent or invalid colour gives ColorTransparent.
long long encodeColor(const QColor &color);

} // namespace rt
