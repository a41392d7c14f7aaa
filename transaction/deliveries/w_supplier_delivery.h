#pragma once
// w_supplier_delivery: goods received against a supplier purchase order, form code "SDR".
// The header (dw_2) names the order, its supplier and the receiving location; the lines
// (dw_1) carry each ordered item with its ordered quantity, the delivered quantity and the
// unit cost. dw_1 anchors the linked save of the header and the posting controls (the
// stock-in layers and the payables a posting writes).
//
// A delivery reads purchase orders and never writes them. It names a stored order only: a
// typed order number is taken as picking that order, any other is refused, and the save and
// the posting look the order up again under their write lock.
//
// Saving an open delivery offers to post it. Posting first compares every line, together with
// what earlier posted deliveries of the same order brought of its item, with the ordered
// quantity; then, in the same transaction as the closed header, it writes one cost layer
// ("SDR"/"I") and one payable per line, each with its own line's amount, raises each item's
// stock on hand by the delivered quantity and the supplier's balance once by the delivered
// total, relative to the stored figures. Any failure rolls the whole posting back.
//
// The form's scripts are split by concern: the frame, new form, retrieval and entry state
// (this class's .cpp), the purchase order pick and the key maps (delivery_entry.cpp), line
// amounts and validation (delivery_validation.cpp), saving and posting (delivery_posting.cpp),
// the menu commands (delivery_commands.cpp) and the display modes (delivery_modes.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include "core/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class uo_dw;
namespace posting {
class uo_inventory;
class uo_supplier_update;
} // namespace posting
namespace rt {
class Picture;
}

class w_supplier_delivery : public a_w_header_detail
{
    Q_OBJECT

public:
    w_supplier_delivery();

    static QString formCode() { return QStringLiteral("SDR"); }
    // The order number's name in the form's messages.
    static QString orderLabel() { return QStringLiteral("Ref P.O. No."); }

    // The lines of the order being picked; never saved.
    uo_dw *dw_3;
    rt::Picture *p_1;
    // The band above the line grid.
    rt::Picture *p_2;
    // Posting controls: the cost layers and the payables a posting writes.
    posting::uo_inventory *dw_inv;
    uo_dw *dw_accounts_payable;
    // The supplier row; the posting raises the balance by a relative update instead, so this
    // control is neither linked nor filled.
    posting::uo_supplier_update *dw_sup_update;

    // The line whose unit cost or delivered quantity changed last.
    long i_l_row_changed = 0;

    long ue_open() override;
    long ue_new_form() override;
    // Shows the stored delivery; blank only moves the header's column.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    void uf_enable_form(bool a_b_value) override;
    long ue_change_to_basic_mode() override;
    long ue_change_to_advanced_mode() override;

    // The save; 1 when the delivery was saved and committed. A saved open delivery is then
    // offered for posting.
    long ue_update() override;
    long ue_post_form() override;
    // The purchase order pick, whatever the button's name (see order_pick.h).
    long ue_button_clicked(const QString &a_s_button_name) override;

    // Commands of the sheet menu.
    long ue_browse() override;
    long ue_print() override;
    // Removes the current line; the header total follows the lines that remain.
    long ue_delete_row() override;
    // Deletes the shown open delivery, header and lines in one transaction.
    long ue_delete_form() override;
    // Frees the "SDR" lock, whoever holds it.
    long ue_unlock_form() override;

    // The lines' scripts (installed on dw_1 as instance scripts).
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_after_item_changed();
    // The line's amount and the header total, from the line's computed amount and the lines'
    // total.
    void uf_figure_line(int row) override;
    int dw_1_ue_validate();
    // The header's and the lines' own key maps, in place of the control's.
    long dw_2_ue_key_down(long key, long keyflags);
    long dw_1_ue_key_down(long key, long keyflags);

private:
    // Validation steps.
    bool checkLines();
    bool giveFinalNumber();
    void refreshAmounts();
    // Posting steps.
    // Per line: what earlier deliveries of the same order brought, this delivery, the order.
    struct Delivered
    {
        rt::Decimal earlier, now, ordered;
        bool operator==(const Delivered &o) const
        {
            return earlier == o.earlier && now == o.now && ordered == o.ordered;
        }
    };
    std::optional<QList<Delivered>> deliveredBefore();
    // "SYS0000041" for each line taken beyond its order; true when there is none.
    bool reportExcess(const QList<Delivered> &lines);
    // The items of the lines this delivery completes ("SYS0000042", told once it is posted).
    QStringList completedItems(const QList<Delivered> &lines) const;
    // The items the posting under way completes, told once its save has committed.
    QStringList m_completing;
    static bool fitsOrder(const QList<Delivered> &lines);
    bool writePosting(const QString &a_s_system_no, QString *error);
};
