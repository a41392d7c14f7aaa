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

#include "services/app_globals.h"
#include "services/nv_misc.h"

#include <optional>

namespace pick {

// Where a code came from: a pick list's code is taken even when its record has gone meanwhile
// (its fields then stay empty); an add dialog's code only once its record is stored, since a
// dialog closed without saving hands back a code that is not.
enum class Source { List, Dialog };

// Reads the record of a picked code with `find` (whose result has `sqlCode`: 0 found, 100 not
// found, -1 database error, which shows "SYS0000001"); empty when nothing is to be taken.
template <class Find>
auto lookUp(const QString &code, Find find, Source source) -> std::optional<decltype(find(code))>
{
    if (source == Source::List ? code.isEmpty() : code.trimmed().isEmpty())
        return std::nullopt;
    auto found = find(code);
    if (found.sqlCode == -1 && gnv_misc)
        gnv_misc->msgbox(QStringLiteral("SYS0000001"));
    if (found.sqlCode == -1 || (source == Source::Dialog && found.sqlCode != 0))
        return std::nullopt;
    return found;
}

} // namespace pick
