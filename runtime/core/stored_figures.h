#pragma once
// What the database keeps of a decimal. Every stored amount or quantity has 4 places: a decimal
// is rounded to them once, half away from zero, when it lands in a data window column, so what
// a form adds up is what the database holds. And both databases keep 15 significant digits
// exactly (SQLite holds a NUMERIC with a fraction as a double), so a figure keeps 11 digits
// before the point beside the 4 after it; a larger one would come back as another number.
#include "core/decimal.h"

namespace rt::stored {

inline constexpr int Scale = 4;
inline constexpr int Digits = 15;

Decimal largest(); // 99999999999.9999
// Whether the decimal, rounded to the stored places, comes back from storage unchanged.
bool fits(const Decimal &d);

} // namespace rt::stored
