#pragma once
// How an entry form asks the user for a code: from a pick list in w_browse, or from a dialog
// that adds a master record and hands its code back. Both answer through the message object.
#include <QString>

namespace rt {
class Window;
}

namespace pick {

// Opens w_browse over `list` with `column` as its key and returns the chosen key; "" when
// nothing was chosen or the list could not be opened.
QString browse(rt::Window &parent, const QString &list, const QString &column);
// Opens an add-a-record dialog without a parameter and returns the code it gives back; ""
// when it gives none (or cannot be opened).
QString openForCode(rt::Window &parent, const QString &className);

} // namespace pick
