#include "window/free_form/a_w_free_form.h"

#include "core/events.h"
#include "ui/menu.h"
#include "ui/shape_controls.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

a_w_free_form::a_w_free_form(const QString &menuName)
{
    Resize(1979, 1124);
    if (!menuName.isEmpty())
        setMenu(rt::Menu::create(menuName, this));

    dw_1 = new window::FreeFormControl(u"dw_1"_s, this);
    dw_1->place(55, 60, 1810, 864);

    gb_1 = new rt::GroupBox(u"gb_1"_s, this);
    gb_1->place(27, 0, 1865, 912);
    gb_1->setFontFace(u"Arial"_s, 10);
    gb_1->setFocusPolicy(Qt::NoFocus);
    // Drawn behind the form so that it never takes the form's mouse presses.
    gb_1->lower();

    // A new record comes by name from every road (New Form on the menu or the tool bar, F3, the
    // opening, a delete): the form's own event runs, then the caret rule.
    rt::setScript(this, "ue_insert", [this](const rt::EventArgs &) { return uf_insert_with_caret(); });
}

long a_w_free_form::uf_insert_with_caret()
{
    const long result = ue_insert();
    const std::optional<rt::RowStatus> status = dw_1->store().getItemStatus(dw_1->GetRow(), 0);
    // The new record is typed from its first field, not from the field the caret was in on the
    // last one: once what the form queued has run, the caret goes to the first field that takes
    // typing.
    if (status == rt::RowStatus::New || status == rt::RowStatus::NewModified)
        rt::postCall(this, [this] { window::focusFirstTypedField(*dw_1); });
    return result;
}

long a_w_free_form::open()
{
    a_w::open();
    dw_1->i_b_column_focus_enabled = true;
    i_l_old_w_width = Width();
    i_l_old_w_height = Height();
    window::paintSheet({dw_1}, *gb_1);
    return 0;
}

long a_w_free_form::ue_open()
{
    a_w::ue_open();
    rt::triggerEvent(this, "ue_insert");
    return 0;
}

long a_w_free_form::ue_insert()
{
    a_w::ue_insert();
    rt::postEvent(this, "ue_after_insert");
    return 0;
}

long a_w_free_form::ue_after_insert()
{
    const int row = dw_1->GetRow();
    if (row > 0)
        dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NewModified);
    return 0;
}

long a_w_free_form::ue_update()
{
    a_w::ue_update();
    dw_1->uf_update();
    return 0;
}

long a_w_free_form::ue_close()
{
    a_w::ue_close();
    Close();
    return 0;
}

long a_w_free_form::ue_configure_menu()
{
    a_w::ue_configure_menu();
    uf_configure_menu();
    uf_configure_menu(u"insert"_s, false);
    return 0;
}

long a_w_free_form::ue_button_clicked(const QString &)
{
    return 0;
}

long a_w_free_form::deactivate()
{
    a_w::deactivate();
    window::tellFrameDeactivated(*this);
    return 0;
}

long a_w_free_form::resize(long sizetype, long newwidth, long newheight)
{
    a_w::resize(sizetype, newwidth, newheight);
    window::fitToSheet(*this, sizetype, newwidth, newheight, i_l_old_w_width, i_l_old_w_height, i_l_w_width_change,
                       i_l_w_height_change, *dw_1, *gb_1);
    return 0;
}
