#pragma once
// w_m_beg_inv: the opening stock of items, one line per item under the fixed number "BEGINV"
// (table beginning_inventory). Lines take items by typed code or from the item search; their
// amount follows unit cost × quantity. Post Form turns every open line into a cost layer of its
// own ("B"/"I" in inventory, its own system number, the whole quantity remaining), closes the
// lines and saves lines and layers in one transaction, without a question; it changes no stock
// on hand. Save and Post Form refuse an open line without a date, a quantity above zero or a
// unit cost (0 or more), and then store and post nothing. A save that fails leaves nothing: the
// lines are open again and no layer waits for a later save. The lines are saved comparing what
// was read, so lines another user posted (or changed) meanwhile fail the save rather than being
// posted twice.
//
//   w_m_beg_inv.cpp        opening, new and deleted lines, the search, saving and posting
//   w_m_beg_inv_lines.cpp  the grid's scripts: the typed item code, the amount, the search
//                          picture, the keys, the new line and the save check
#include "window/maintenance/a_w_maintenance.h"

#include <vector>

namespace rt {
class Picture;
}
namespace posting {
class uo_inventory;
} // namespace posting

class w_m_beg_inv : public a_w_maintenance
{
    Q_OBJECT

public:
    w_m_beg_inv();
    ~w_m_beg_inv() override;

    static const QString TranNo;

    // The layers a posting makes, written with the lines by the linked save.
    posting::uo_inventory *dw_inv;
    rt::Picture *p_1;
    // The last item change was to the quantity or unit cost of this row.
    bool i_b_item_changed = false;
    long i_l_changed_row = 0;

    long ue_open() override;
    long ue_insert() override;
    long ue_delete_row() override;
    long ue_update() override;
    long ue_post_form() override;
    Q_INVOKABLE virtual long ue_button_clicked(const QString &a_s_button_name);
    void uf_configure_menu() override;

    // The grid's scripts.
    virtual long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual void dw_1_ue_after_item_changed();
    // An open line's amount: its unit cost times its quantity, for a line typed or read alike.
    void uf_figure_line(int row) override;
    virtual long dw_1_clicked(long row, const QString &dwo);
    virtual int dw_1_ue_validate();
    virtual long dw_1_ue_key_down(long key, long keyflags);
    virtual void dw_1_ue_check_new_row();

    // The linked save of lines and layers; 1 saved, -1 failed (rolled back).
    int uf_save();

protected:
    // The close question saves through the same linked save as Save and Post Form.
    bool uf_save_before_close() override;

private:
    void wireControlScripts();
    // Turns each open line into a cost layer ("B", in) under a system number of its own and
    // closes it (closedRows); an open line without an item is dropped. What stopped it, or "".
    QString layOpenLines(std::vector<int> &closedRows);
    // A posting that could not be saved, once its unit of work is rolled back: its layers
    // dropped, its lines open again.
    void undoPosting(const std::vector<int> &closedRows);
    // Whether every open line that names an item has a date, a quantity above zero and a unit
    // cost of 0 or more; the first that does not is refused (its field named, the cursor on it).
    bool checkOpenLines();

    bool m_posting = false;
};
