#pragma once
// Small steps the purchase order form repeats: pick lists and add-a-record dialogs opened
// modally, the single-row supplier and item lookups (the typed code is always a bound value),
// and reading an item's text.
#include "core/value.h"

#include "utility/outside/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace purchase_orders {

// The pick list and the add-a-record dialogs (utility/outside/pick_code.h).
using pick::browse;
using pick::openForCode;

// A master row read by code: sqlCode 0 found, 100 not found, -1 database error; the values
// start empty and stay empty unless found.
struct Supplier
{
    int sqlCode = 0;
    QString name, address1, address2, telNo;
};
Supplier findSupplier(const QString &code);

struct Item
{
    int sqlCode = 0;
    QString name, unit;
};
Item findItem(const QString &code);

// The item's text in the row, blanks trimmed; "" for null or a bad row.
QString trimmedText(const uo_dw &control, int row, const QString &column);
// The item as a decimal; null for null or a bad row.
rt::Value decimalOf(const uo_dw &control, int row, const QString &column);

} // namespace purchase_orders
