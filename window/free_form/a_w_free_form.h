#pragma once
// The sheet that shows one record at a time (master records, their pick-or-add dialogs,
// password change, report parameters). A descendant names the definition of dw_1 in its
// constructor and inserts its record by extending ue_insert (after this class's part).
//
// Opening triggers ue_insert, which posts ue_after_insert: that marks the current row new and
// changed, so Save inserts the record even when nothing was typed (or stops at the first empty
// required column). F3 in the form asks for a new record. A new record, however it is asked
// for, starts with the caret in its first field that takes typing. Save writes dw_1 alone
// (uo_dw::uf_update); Close closes without a question: a descendant that keeps unsaved work
// adds its own closequery. The form follows the sheet's size (outer size changes only).
#include "window/base/a_w.h"

namespace rt {
class GroupBox;
}
namespace window {
class FreeFormControl;
}

class a_w_free_form : public a_w
{
    Q_OBJECT

public:
    // menuName: the sheet menu class the sheet gets; empty for none.
    explicit a_w_free_form(const QString &menuName = QStringLiteral("a_main_menu_freeform"));

    window::FreeFormControl *dw_1;
    rt::GroupBox *gb_1;

    // The fitting's state: the outer size at the last fitting (at first, as opened) and the
    // last change applied (remembered minus new).
    long i_l_old_w_width = 0;
    long i_l_old_w_height = 0;
    long i_l_w_width_change = 0;
    long i_l_w_height_change = 0;

    long open() override;
    long deactivate() override;
    using rt::Window::resize;
    long resize(long sizetype, long newwidth, long newheight) override;

    long ue_open() override;
    // Posts ue_after_insert; inserts no row itself. Triggered by name (every road to a new
    // record), it is followed by the caret rule: see uf_insert_with_caret.
    long ue_insert() override;
    // Marks the current row of dw_1 NewModified; nothing without a current row.
    Q_INVOKABLE virtual long ue_after_insert();
    long ue_update() override;
    long ue_close() override;
    long ue_configure_menu() override;
    // The name of a search picture clicked in dw_1; nothing here.
    Q_INVOKABLE virtual long ue_button_clicked(const QString &a_s_button_name);

private:
    // ue_insert, and then, when it left a new record current, the caret in that record's first
    // field that takes typing.
    long uf_insert_with_caret();
};
