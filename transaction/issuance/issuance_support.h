#pragma once
// Small steps the issuance form repeats: the pick list and the add-a-record dialogs opened
// modally, the master lookups by code (every code bound, never pasted into the statement), and
// reading an item of a control as text.
#include "core/decimal.h"
#include "core/value.h"

#include "utility/outside/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace issuance {

// The pick list and the add-a-record dialogs (utility/outside/pick_code.h).
using pick::browse;
using pick::openForCode;

// A customer's name by code: SQLCode 0 found, 100 not found, -1 database error.
struct Customer
{
    int sqlCode = 0;
    QString name;
};
Customer findCustomer(const QString &code);

// An item by code; the costs stay null unless found (and where the item has none).
struct Item
{
    int sqlCode = 0;
    QString name, unit;
    rt::Value sellingPrice, unitCost;
};
Item findItem(const QString &code);

// The item's text in the row ("" for null or a row that does not exist), and the same with the
// blanks at both ends removed.
QString text(const uo_dw &control, int row, const QString &column);
QString trimmedText(const uo_dw &control, int row, const QString &column);

// A line's amount as it is stored and posted: its quantity times its issued cost, to 4 places
// (0 where either is missing).
rt::Decimal lineAmount(const uo_dw &lines, int row);

} // namespace issuance
