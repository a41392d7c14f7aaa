#pragma once
// Steps both delivery forms take alike: a new header and the entry columns' locks, the save's
// opening checks and the delivery's final number, the posting's rows with the stock and balance
// they raise and their undoing, and the deletion of a stored delivery.
#include <QString>

class uo_dw;
namespace window {
class LinesControl;
}

namespace deliveries {

// Draws the final number of a new delivery and writes the counter under the save's own write
// lock, so no other clerk can draw the same number in between, and both are undone with the
// save; the header and every line take the number. A counter that cannot be written (an
// error, or no row for the form code) rolls back, shows "SYS0000001" and returns false.
bool giveFinalNumber(uo_dw &header, uo_dw &lines, const QString &formCode, QString &number);

// Which number a cost layer keeps as its receipt (s_ref_rcv_no): the delivery's own or the
// purchase order's.
enum class LayerReference { Delivery, Order };

// Fills the posting controls with one cost layer ("SDR"/"I") and one payable per line, each
// carrying its own line's amount, raises each line's item's stock on hand by the delivered
// quantity and the supplier's balance once by the delivered total. Both rise relative to the
// figures stored now, never to ones read earlier, so another clerk's posting in between is
// kept, and two lines of one item both count. The updates run on sqlca, inside the write
// transaction the caller has begun; an update that fails or finds no master row returns false
// with *error saying why.
bool writePostingRows(uo_dw &header, uo_dw &lines, uo_dw &layers, uo_dw &payables, const QString &systemNo,
                      LayerReference reference, QString *error);

// Each line's amount as its delivered quantity times its unit cost (4 places), and the header
// total as the sum of those amounts, never the order's total; only what differs is written.
void refreshAmounts(uo_dw &header, uo_dw &lines);

// Deletes the shown delivery, its header and lines, in one transaction, and only while the
// stored delivery is still open. False when nothing was deleted (the caller shows the
// delivery as stored again); a failure has been reported and rolled back.
bool deleteStoredDelivery(uo_dw &header, uo_dw &lines);

// Seeds the one header row of a new delivery: the proposed number (the save draws the final
// one), today's date, the clerk and an open status, left unmodified so an untouched new
// delivery has nothing to save and asks nothing on close.
// What a deletion the clerk asked for came to: nothing asked or deleted (a new, closed or
// unconfirmed delivery), the stored delivery deleted, or kept because it could not be.
enum class DeleteOutcome { Untouched, Deleted, Kept };

// Asks to delete the shown stored, open delivery and deletes it (deleteStoredDelivery);
// number receives the delivery's number so a kept one can be shown as stored again.
DeleteOutcome deleteShownDelivery(uo_dw &header, uo_dw &lines, QString &number);

// The checks a save of either form opens with: what is being typed is accepted, untouched lines
// dropped, and a header with the number of a stored purchase order. The order is looked up
// under the save's write lock (taken here), so it cannot be deleted before the save commits.
// False (after the message, with the focus on the order number) when the save must stop;
// orderLabel names that field.
bool acceptHeaderWithOrder(uo_dw &header, window::LinesControl &lines, const QString &orderLabel);

// A delivery brings a positive quantity at a positive cost, or it would lower stock or carry no
// value: the first line whose delivered quantity, then the first whose unit cost, is missing or
// not above zero is refused ("SYS0000011", naming the field, the cursor on it). False then.
bool checkQuantityAndCost(window::LinesControl &lines);

// Whether the header row is an open delivery never saved, the one that draws its final number.
bool isUnsavedOpen(const uo_dw &header, int row);

// Opens or locks the entry columns of the header and the lines. The supplier, and the line's
// item where the form lets the clerk type it, lock by display-only, the rest by protect.
enum class ItemEntry { Locked, Typed };
void enableEntryColumns(uo_dw &header, uo_dw &lines, bool editable, ItemEntry item);

} // namespace deliveries
