#pragma once
// Small steps the purchase order form repeats: pick lists and add-a-record dialogs opened
// modally, the single-row supplier and item lookups (the typed code is always a bound value),
// and reading an item's text.
#include "core/value.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace purchase_orders {

// Opens w_browse over `list` with `column` as its key and returns the chosen key; "" when
// nothing was chosen or the list could not be opened.
QString browse(rt::Window &parent, const QString &list, const QString &column);
// Opens an add-a-record dialog without a parameter and returns the code it gives back; ""
// when it gives none (or cannot be opened).
QString openForCode(rt::Window &parent, const QString &className);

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
