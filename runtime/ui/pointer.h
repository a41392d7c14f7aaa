#pragma once
// The mouse pointer for the whole application, as the scripts set it around long work.
namespace rt {

enum class Pointer { Arrow, HourGlass, Hand, Beam, Cross };

// Shows `pointer` over every window until the next call and returns the one shown before.
// Arrow goes back to each widget's own cursor.
Pointer SetPointer(Pointer pointer);

} // namespace rt
