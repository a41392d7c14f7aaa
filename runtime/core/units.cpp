/*
 * Converts between layout units and pixels through one scale shared by the whole process;
 * setScale() admits only positive, finite factors, so the divisions never meet a zero.
 */
#include "core/units.h"

#include <cmath>

namespace rt::units {

namespace {

Scale &current()
{
    static Scale s;
    return s;
}

int rounded(double v)
{
    return int(std::lround(v));
}

} // namespace

Scale scale()
{
    return current();
}

bool setScale(Scale s)
{
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(s.x > 0.0) || !(s.y > 0.0) || !std::isfinite(s.x) || !std::isfinite(s.y))
        return false;
    current() = s;
    return true;
}

// clang-format off
int toPixelsX(int units) { return rounded(units * current().x); }
int toPixelsY(int units) { return rounded(units * current().y); }
int toUnitsX(int pixels) { return rounded(pixels / current().x); }
int toUnitsY(int pixels) { return rounded(pixels / current().y); }
// clang-format on

} // namespace rt::units
