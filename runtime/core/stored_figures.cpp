/*
 * Works out the largest decimal storage keeps exactly and measures rounded figures against it.
 */
#include "core/stored_figures.h"

namespace rt::stored {

Decimal largest()
{
    // Grows to 10^15; less 1, with 4 places, it reads 99999999999.9999.
    __int128 nines = 1;
    for (int i = 0; i < Digits; ++i)
        nines *= 10;
    return Decimal::fromParts(nines - 1, Scale);
}

bool fits(const Decimal &d)
{
    return !d.isOverflow() && d.round(Scale).abs() <= largest();
}

} // namespace rt::stored
