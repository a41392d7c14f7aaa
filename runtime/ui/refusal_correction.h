#pragma once
// What a user types after answering a refusal corrects the value it refused: it replaces the
// text of the field holding the caret instead of adding to it (cash "1" refused below the
// total, then "100" typed: 100, not 1100). Once a refusal's box is answered, the field with the
// focus has its whole text selected; so has the field a script then puts the caret in, and the
// field the next key goes to, whichever it is, when that key comes. A click in a field, or the
// first key, ends it: from there on the field is edited as the user chooses.
class QWidget;

namespace rt {

// A refusal's box over `window` (the window active when it came) has just been answered
// (ui/prompter.h): the correction is typed in `window`.
void readyForCorrection(QWidget *window);

// Selects the whole text of `field` when it is a one-line field holding text; false otherwise.
// A text of several lines is never selected whole for the next key to replace: those keys go in
// where its caret is.
bool selectWholeText(QWidget *field);

} // namespace rt
