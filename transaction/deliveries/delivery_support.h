#pragma once
// Steps both delivery forms take alike when they save and post: the delivery's final number,
// and the posting's rows with the stock and balance they raise.
#include <QString>

class uo_dw;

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
// transaction the caller has begun; an update that fails or finds no master row returns false.
bool writePostingRows(uo_dw &header, uo_dw &lines, uo_dw &layers, uo_dw &payables, const QString &systemNo,
                      LayerReference reference);

// Each line's amount as its delivered quantity times its unit cost (4 places), and the header
// total as the sum of those amounts, never the order's total; only what differs is written.
void refreshAmounts(uo_dw &header, uo_dw &lines);

// Deletes the shown delivery, its header and lines, in one transaction, and only while the
// stored delivery is still open. False when nothing was deleted (the caller shows the
// delivery as stored again); a failure has been reported and rolled back.
bool deleteStoredDelivery(uo_dw &header, uo_dw &lines);

} // namespace deliveries
