#pragma once
// Layout units to pixels. Positions and sizes are written in the layout units of the forms'
// definitions (about a quarter of an average character wide, an eighth of one high); one
// scale factor per axis turns them into pixels, so code and definitions keep their numbers.
namespace rt::units {

// Pixels per layout unit. Defaults: 3/11 across, 1/4 down (3000 x 2000 units ~ 818 x 500 px).
struct Scale
{
    double x = 3.0 / 11.0;
    double y = 1.0 / 4.0;
};

Scale scale();
// For a different screen density; both factors must be positive, otherwise nothing changes
// and false is returned.
bool setScale(Scale s);

// Rounded to the nearest pixel or unit, halves away from zero.
int toPixelsX(int units);
int toPixelsY(int units);
int toUnitsX(int pixels);
int toUnitsY(int pixels);

} // namespace rt::units
