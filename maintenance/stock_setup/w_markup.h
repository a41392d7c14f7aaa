#pragma once
// w_markup: sets items' selling prices from their last unit cost plus a markup amount (not a
// percentage). The lines (dw_1, dw_markup_dtl) are never stored: each names an item, found by
// typed code in any case (refused when it names no item) or from the item search, and shows
// its code as the item spells it, its last unit cost, markup and selling price; typing a
// markup sets the price to cost plus markup, typing a price sets the markup to price minus
// cost (0 for a price of 0). Save writes the lines' prices, and nothing else, into the
// items' rows held in the hidden dw_3 (dw_item_markup_update, every fetch appended) and says
// "Saved.". A line without a price writes nothing; an item named on several lines takes the
// last line's price; each item is written once, comparing the price it read, so a price another
// user set meanwhile fails the save instead of being overwritten silently.
#include "window/header_detail/a_w_header_detail.h"

class uo_dw;
class uo_easy_bar;

class w_markup : public a_w_header_detail
{
    Q_OBJECT

public:
    w_markup();
    ~w_markup() override;

    uo_dw *dw_3;
    uo_easy_bar *uo_1;
    // The last item change: its line, whether it asks for the partner value, its column.
    long i_l_changed_row = 0;
    bool i_b_row_changed = false;
    QString i_s_col_changed;

    long ue_open() override;
    // A new line, unless the last one is still untouched.
    long ue_insert() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    long ue_update() override;
    long ue_help() override;
    long ue_close() override;
    // Asks "SYS0000002" when a line changed since the last save; yes saves as Save does.
    long closequery() override;

    // The scripts of the lines and the item rows.
    virtual long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual void dw_1_ue_after_item_changed();
    // The partner of the line's value typed last (i_s_col_changed): the price after a markup,
    // the markup after a price or an item's choice, which brings the item's price.
    void uf_figure_line(int row) override;
    virtual long dw_1_ue_key_down(long key, long keyflags);
    virtual int dw_3_ue_validate();

    // Fetches the item `code` into dw_3 and fills the current line from it, its code as the item
    // spells it: 1 done, 0 when no item has the code, -1 when it could not be read.
    int uf_fill_item(const QString &code);
    // The save: 1 saved ("Saved." shown), -1 failed (the control reported it).
    int uf_save();

private:
    void wireControlScripts();
};
