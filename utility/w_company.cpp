/*
 * Lays out the form and connects dw_1's events to virtual members, so a descendant's override
 * receives them without connecting anything again. The commands work on dw_1 directly: ue_retrieve
 * fills it or starts a new row, and ue_update saves what it holds.
 */
#include "utility/w_company.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/shape_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_company)

w_company::w_company() : dw_1(new uo_dw(u"dw_1"_s, this)), gb_1(new rt::GroupBox(u"gb_1"_s, this))
{
    setTitle(u"Company"_s);
    Resize(2043, 1408);
    gb_1->place(37, 148, 1938, 996);
    gb_1->setText(u"Company"_s);
    // The group box covers the area of dw_1, so it is sent behind it.
    gb_1->lower();
    dw_1->place(64, 220, 1883, 340);
    dw_1->setDataObject(u"dw_company"_s);

    rt::setScript(dw_1, "rbuttondown", [this](const rt::EventArgs &args) {
        return dw_1_rbuttondown(long(args.value(0).toLongLong()), long(args.value(1).toLongLong()),
                                long(args.value(2).toLongLong()), args.value(3).toString());
    });
    rt::setScript(dw_1, "rowfocuschanging", [this](const rt::EventArgs &args) {
        return dw_1_rowfocuschanging(long(args.value(0).toLongLong()), long(args.value(1).toLongLong()));
    });
}

long w_company::create()
{
    a_w::create();
    setMenu(rt::Menu::create(u"a_main_menu_freeform"_s, this));
    return 0;
}

long w_company::ue_close()
{
    a_w::ue_close();
    Close();
    return 0;
}

long w_company::ue_update()
{
    // Any result of uf_update other than 1 is reported as -1.
    return dw_1->uf_update() == 1 ? 1 : -1;
}

long w_company::ue_retrieve(const QString &)
{
    // Any result below 1 leads to the new row, so the form has a row to type into.
    if (dw_1->Retrieve() >= 1) {
        dw_1->SetRow(1);
        return 0;
    }
    const int row = dw_1->InsertRow(0);
    dw_1->SetItem(row, "s_company_code", defaultCompanyCode());
    return 0;
}

long w_company::dw_1_rbuttondown(long, long, long, const QString &)
{
    return 0;
}

long w_company::dw_1_rowfocuschanging(long, long)
{
    return 0;
}
