#pragma once
// The sheet that edits one table in one grid (code tables, beginning inventory, time
// tracking). A descendant names the grid's definition (dw_1->setDataObject) in its constructor
// and extends or replaces the events below.
//
// Opening retrieves the grid in ue_open (then ue_after_open, the descendants' hook) and once
// more when the ue_retrieve posted by the window base runs. The commands: Insert Row appends an
// empty row and makes it current in column 1; Delete Row deletes the current row (written by
// the next save); Save writes the grid alone (uo_dw::uf_update: untouched new rows left out and
// kept, required columns checked, committed or rolled back); a save refused because another
// user changed or deleted a row since it was read shows the grid as stored
// (uf_reread_keeping_edits); Close closes the sheet.
//
// Closing with changed or deleted rows asks "SYS0000002" (yes, no). Yes saves and closes only
// when the save succeeded; no closes and drops the changes; a box closed without an answer
// keeps the sheet open with its changes.
#include "window/base/a_w.h"

namespace rt {
class GroupBox;
class Picture;
} // namespace rt
namespace window {
class SheetControl;
}

class a_w_maintenance : public a_w
{
    Q_OBJECT

public:
    // menuName: the sheet menu class the sheet gets; empty for none.
    explicit a_w_maintenance(const QString &menuName = QStringLiteral("a_main_menu_maintenance"));

    rt::Picture *p_arrow;
    window::SheetControl *dw_1;
    rt::GroupBox *gb_1;

    long open() override;
    // 1 keeps the sheet open.
    long closequery() override;
    long deactivate() override;
    using rt::Window::resize;
    // Fits the grid to the new client size (100 units of margin right and below), and the
    // group box around it.
    long resize(long sizetype, long newwidth, long newheight) override;

    long ue_open() override;
    // Retrieves dw_1 without arguments, and figures its rows (uf_figure_rows); the value is not
    // used.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    // What follows the inputs of row `row` of dw_1 (an amount figured from its quantity and
    // cost): the sheet's one routine for them, run for a row typed, picked or read alike, so
    // that what the row shows follows its inputs however they came there
    // (ui/following_figures.h). Nothing here.
    virtual void uf_figure_line(int /*row*/) {}
    // Hook for descendants, triggered after the first retrieval.
    Q_INVOKABLE virtual long ue_after_open();
    long ue_insert() override;
    long ue_delete_row() override;
    long ue_update() override;
    long ue_close() override;
    long ue_configure_menu() override;

protected:
    // Every row of dw_1 figured (uf_figure_line), as it was just read: rows whose figures are as
    // stored stay as read.
    void uf_figure_rows();
    // After a save refused because another user changed or deleted rows since they were read:
    // the grid is read again as stored (uf_read_again), with the user's unsaved work that no
    // one else touched put back (gridex::PendingEdits); the rows whose change could not be kept
    // are named ("SYS0000019" with their keys). When the grid cannot be read, it keeps what it
    // shows.
    void uf_reread_keeping_edits();
    // Reads dw_1 again as the sheet last read it; the rows read, -1 when the read failed. Here
    // without arguments; a sheet that reads its grid by arguments reads it by the same ones.
    virtual long uf_read_again();
    // The save the close question's Yes runs; true when it stored everything, so the sheet may
    // close. The grid's own save here; a sheet that saves more replaces it.
    virtual bool uf_save_before_close();
};
