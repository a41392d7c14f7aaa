#pragma once
// Picking or typing the purchase order a delivery is received against, shared by both delivery
// forms. The order's supplier and lines are copied into the delivery, each line delivering what
// was ordered; the order itself is only read. A delivery names only a stored order: a typed
// number of no such order is refused, and a save or posting checks the order again.
#include <QString>

#include <functional>

class uo_dw;
namespace rt {
class Window;
}

namespace deliveries {

// Whether the delivery in `header` may take a picked order: it is open ("OP") and its order
// number is neither protected nor display-only (a posted delivery, or one another user's lock
// made read-only, keeps its order).
bool orderPickAllowed(const uo_dw &header);

// What copying an order into a delivery came to. Nothing changes unless it was copied.
enum class OrderCopy { Copied, NotFound, NoLines, Failed };

// Copies the stored order `number` into the delivery: its supplier with the supplier's name,
// addresses and telephone, the default location, and its lines, each delivering what was
// ordered. NotFound when no such order is stored together with its supplier, NoLines when it
// has none, Failed on a database error ("SYS0000001" shown for the order's query; the order
// lines' control reports its own). The lines shown before are removed as rows, so lines
// already stored are deleted by the next save instead of being left behind. The header total
// is the sum of the copied lines. `afterLine` runs once after each copied line.
OrderCopy copyOrder(uo_dw &header, uo_dw &lines, uo_dw &orderLines, const QString &number,
                    const std::function<void()> &afterLine = {});

// Lets the clerk choose an order from the list of every order, open or closed, and copies it
// into the delivery (copyOrder). Nothing changes when the list is closed without a choice, the
// order or its supplier is not found, or the order has no lines. True when it was copied.
bool pickOrder(rt::Window &form, uo_dw &header, uo_dw &lines, uo_dw &orderLines,
               const std::function<void()> &afterLine = {});

// The header's item change in either delivery form: the control's own first, then a typed
// order number. The number of a stored order is taken as picking that order takes it, so the
// delivery's supplier and lines are always the order's own; any other text is refused with
// "SYS0000007" and `orderLabel` (an order without lines with "SYS0000009"), and the field
// keeps the order it had. A cleared number is taken as it is (the save asks for one). Returns
// the item change's answer, also kept in the header's i_i_ret_item_changed: 0 taken, 2 refused.
long headerItemChanged(uo_dw &header, uo_dw &lines, uo_dw &orderLines, long row, const QString &dwo,
                       const QString &typed, const QString &orderLabel, const std::function<void()> &afterLine = {});

// Whether the header's purchase order is stored. Read on sqlca inside whatever transaction is
// open there, so a check made under a save's write lock holds until that save ends. When it is
// not, that transaction is rolled back first (the save or posting stops), then a missing order
// shows "SYS0000007" with `orderLabel` and puts the cursor on the order number, and a database
// error shows "SYS0000001".
bool orderIsStored(uo_dw &header, const QString &orderLabel);

} // namespace deliveries
