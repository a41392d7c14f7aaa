#pragma once
// A figure as typed, read with every digit or not at all. Decimal::parse rounds a text of more
// than 18 significant digits to fit, which keeps a figure another program wrote as near as it
// goes; a typed figure is the number typed or none, so that a field's checks see every place
// and every digit before the point that was typed ("1.00000000000000000001" is not 1).
#include "core/decimal.h"

#include <QString>
#include <optional>

namespace rt {

// How many digits a number's text has before its point (leading zeros aside) and after it
// (trailing zeros aside), however many: "-0,012.50" has 2 and 1. nullopt for a text that is no
// number under Decimal::parse's reading (a sign, digits, a point, commas where thousands begin).
struct FigureDigits
{
    int whole = 0;
    int places = 0;
};
std::optional<FigureDigits> figureDigits(QStringView text);

// The number a text spells when a decimal holds every digit of it (at most 18 significant
// digits and 18 places, trailing zeros aside); nullopt otherwise, never a rounded number.
std::optional<Decimal> parseWholeFigure(const QString &text);

} // namespace rt
