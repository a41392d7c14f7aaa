#pragma once
// Small steps the issuance form repeats: the pick list and the add-a-record dialogs opened
// modally, and a line's amount.
#include "core/decimal.h"

#include "utility/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace issuance {

// The pick list and the add-a-record dialogs (utility/pick_code.h).
using pick::browse;
using pick::openForCode;

// A line's amount as it is stored and posted: its quantity times its issued cost, to 4 places
// (0 where either is missing).
rt::Decimal lineAmount(const uo_dw &lines, int row);

} // namespace issuance
