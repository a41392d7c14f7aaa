#pragma once
// Small steps the purchase order form repeats: pick lists and add-a-record dialogs opened
// modally, and reading an item as a decimal.
#include "core/value.h"

#include "utility/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace purchase_orders {

// The pick list and the add-a-record dialogs (utility/pick_code.h).
using pick::browse;
using pick::openForCode;

// The item as a decimal; null for null or a bad row.
rt::Value decimalOf(const uo_dw &control, int row, const QString &column);

} // namespace purchase_orders
