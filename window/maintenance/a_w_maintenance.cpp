/*
 * Runs a sheet around one grid: it reads the rows, lets the user edit them, saves them, and asks
 * before closing with unsaved changes. ue_open triggers the retrieval and then the after-open
 * hook, and every read of the grid is followed by figuring its rows. A save that fails on a
 * conflict goes through uf_reread_keeping_edits, while other failures leave the grid as it stands.
 * closequery decides whether the sheet may close, and the save it runs can be replaced by a
 * descendant.
 */
#include "window/maintenance/a_w_maintenance.h"

#include "core/events.h"
#include "dw/unchanged_writes.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/pending_edits.h"
#include "ui/menu.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/sheet_support.h"

#include <algorithm>

using namespace Qt::StringLiterals;

a_w_maintenance::a_w_maintenance(const QString &menuName)
{
    Resize(2048, 1360);
    setTitle(QString());
    if (!menuName.isEmpty())
        setMenu(rt::Menu::create(menuName, this));

    p_arrow = new rt::Picture(u"p_arrow"_s, this);
    p_arrow->place(137, 1032, 41, 36);
    p_arrow->setOriginalSize(true);
    p_arrow->setPictureName(u"arrow.bmp"_s);
    p_arrow->hide();

    dw_1 = new window::SheetControl(u"dw_1"_s, this);
    dw_1->place(55, 48, 1893, 888);

    gb_1 = new rt::GroupBox(u"gb_1"_s, this);
    gb_1->place(27, 0, 1947, 960);
    gb_1->setFontFace(u"Arial"_s, 10);
    gb_1->setFocusPolicy(Qt::NoFocus);
    // Drawn behind the grid so that it never takes the grid's mouse presses.
    gb_1->lower();
}

long a_w_maintenance::open()
{
    a_w::open();
    window::paintSheet({dw_1}, *gb_1);
    window::showRowArrow(*dw_1, *p_arrow);
    return 0;
}

long a_w_maintenance::ue_open()
{
    a_w::ue_open();
    // Triggered by name and at once, so the rows are already there when ue_after_open runs.
    rt::triggerEvent(this, "ue_retrieve", QString());
    rt::triggerEvent(this, "ue_after_open");
    return 0;
}

long a_w_maintenance::ue_retrieve(const QString &)
{
    dw_1->Retrieve();
    uf_figure_rows();
    return 0;
}

void a_w_maintenance::uf_figure_rows()
{
    // Held until the method returns, so it covers what uf_figure_line writes in each row.
    const rt::UnchangedWrites asRead;
    for (int row = 1; row <= dw_1->RowCount(); ++row)
        uf_figure_line(row);
}

long a_w_maintenance::ue_after_open()
{
    return 0;
}

long a_w_maintenance::ue_insert()
{
    dw_1->SetFocus();
    // InsertRow(0) appends at the end and returns the new row's number, which the scroll needs.
    const int row = dw_1->InsertRow(0);
    dw_1->ScrollToRow(row);
    dw_1->SetColumn(1);
    return 0;
}

long a_w_maintenance::ue_delete_row()
{
    a_w::ue_delete_row();
    dw_1->uf_delete_row();
    return 0;
}

long a_w_maintenance::ue_update()
{
    a_w::ue_update();
    // Only a conflict rereads the grid. After any other failure, such as a missing required value,
    // the user's entries stay for correction.
    if (dw_1->uf_update() != 1 && dw_1->store().updateConflicted())
        uf_reread_keeping_edits();
    return 0;
}

long a_w_maintenance::ue_close()
{
    a_w::ue_close();
    Close();
    return 0;
}

long a_w_maintenance::ue_configure_menu()
{
    return 0;
}

long a_w_maintenance::closequery()
{
    a_w::closequery();
    // A value still being typed counts as a change, so it is not lost without a question.
    dw_1->AcceptText();
    // Reached only after AcceptText, so the counts include the value just typed. Rows inserted but
    // never typed into do not count.
    if (dw_1->store().modifiedCount() < 1 && dw_1->store().deletedCount() < 1)
        return 0;
    switch (window::askSaveChanges(*this, 2)) {
    case 1:
        // Refused (a required value missing, a value refused in its field) or failed: the edits
        // stay for the user to mend.
        return window::savedForClose([this] { return uf_save_before_close(); }, {dw_1}) ? 0 : 1;
    case 2: return 0;
    default: return 1;
    }
}

void a_w_maintenance::uf_reread_keeping_edits()
{
    // The edits are collected before the read, because retrieving replaces the rows that hold
    // them.
    const gridex::PendingEdits edits(dw_1->store());
    if (uf_read_again() < 0)
        return;
    const QStringList lost = edits.applyTo(dw_1->store());
    // Figured again after the edits are back, since a restored quantity or cost changes what
    // follows from it.
    uf_figure_rows();
    if (!lost.isEmpty())
        gridex::showMessage(u"SYS0000019"_s, lost.join(u", "_s));
}

long a_w_maintenance::uf_read_again()
{
    return dw_1->Retrieve();
}

bool a_w_maintenance::uf_save_before_close()
{
    return dw_1->uf_update() == 1;
}

long a_w_maintenance::deactivate()
{
    a_w::deactivate();
    window::tellFrameDeactivated(*this);
    return 0;
}

long a_w_maintenance::resize(long sizetype, long newwidth, long newheight)
{
    a_w::resize(sizetype, newwidth, newheight);
    const long gap = dw_1->Y();
    // The height also gives up the space above the grid: with the grid at Y 48, a client area of
    // 1000 by 1000 makes it 900 wide and 852 high. A window smaller than the margins gives 0, not
    // a negative size.
    dw_1->Resize(int(std::max(0L, newwidth - 100)), int(std::max(0L, newheight - gap - 100)));
    // Comes after the grid's resize, because the box is fitted to the grid's new size.
    window::frameAround(*gb_1, *dw_1);
    return 0;
}
