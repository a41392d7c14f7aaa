#pragma once
// The coded messages and blank tests the master file sheets share. Without the utility object
// (it is gone once the frame has closed) nothing is shown and a question answers 0.
#include "core/value.h"

#include <QString>

namespace masters {

// Null, or nothing but blanks.
bool isBlank(const rt::Value &value);
// An information message, with an extra text when one is given.
void showCoded(const QString &code, const QString &extra = QString());
// A question with the button set (2 yes/no); the button chosen, 1 for yes.
int askCoded(const QString &code, int buttons, const QString &extra = QString());

} // namespace masters
