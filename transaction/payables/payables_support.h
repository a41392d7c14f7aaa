#pragma once
// Small steps the payables form repeats: the pick list opened modally (the entry forms' shared
// one), the single-row name lookups by code, and the tests of the header that say whether the
// document may change.
#include "utility/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace payables {

using pick::browse;

// A name read by code with the code bound: SQLCode 0 found, 100 not found, -1 database
// error; the name stays empty unless found.
struct Found
{
    int sqlCode = 0;
    QString name;
};
Found lookUpName(const QString &select, const QString &code);

// While the header's s_remarks is not display-only the document's columns are editable (the
// form writes them together): a posted document or a form another user's lock protects
// changes nothing.
bool editable(const uo_dw &header);

// The header's c_status, exactly as stored ("" for none).
QString status(const uo_dw &header);

} // namespace payables
