#pragma once
// The one sound the program makes for a key or a paste it does not take (a field full, no row
// to type into, a key dropped while a question comes up), so that nothing typed vanishes
// unheard.
#include <functional>

namespace rt {

void beep();

// Replaces the sound (an empty one: the application's own) and returns the one it replaced; a
// test counts the beeps so.
std::function<void()> setBeepSound(std::function<void()> sound);

} // namespace rt
