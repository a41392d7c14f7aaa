#pragma once
// Picking the purchase order a delivery is received against, shared by both delivery forms.
// The order's supplier and lines are copied into the delivery, each line delivering what was
// ordered; the order itself is only read.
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

// Lets the clerk choose an order from the list of every order, open or closed, and copies it
// into the delivery. Nothing changes when the list is closed without a choice, the order or its
// supplier is not found, or the order has no lines; a database error shows "SYS0000001".
// The lines shown before are removed as rows, so lines already stored are deleted by the next
// save instead of being left behind. The header total is the sum of the copied lines.
// `afterLine` runs once after each copied line. True when the order was copied.
bool pickOrder(rt::Window &form, uo_dw &header, uo_dw &lines, uo_dw &orderLines,
               const std::function<void()> &afterLine = {});

} // namespace deliveries
