#pragma once
// The correction after a refusal (ui/prompter.h). Once a refusal is answered, the data window
// field the cursor is in, and one a script puts the cursor in before the user's next key or
// click (the field the refusal names, before or after its box), has its whole text selected,
// whatever it holds (a text refused as it was left, a value the form refuses at its save), so
// that the correction typed replaces it.

namespace rt {

// A refusal has been answered just now.
void refusalAnswered();
// No key or click has come since a refusal was answered.
bool refusalJustAnswered();

} // namespace rt
