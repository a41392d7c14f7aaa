/*
 * Defines sheets that differ from CodeTableGrid in little but the settings they pass it. The base
 * constructor builds the bar and hooks up dw_1's events; only then does each sheet copy bar() into
 * its own pointer, an alias of the same object. Checking, saving and deleting stay in the base
 * class.
 */
#include "maintenance/masters/code_table_grids.h"

#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_class)
RT_REGISTER_WINDOW(w_m_item_type)
RT_REGISTER_WINDOW(w_m_location)
RT_REGISTER_WINDOW(w_mlocation)
RT_REGISTER_WINDOW(w_m_services)
RT_REGISTER_WINDOW(w_m_customer_type)

namespace {

// Shared by both location sheets, so their columns and labels cannot drift apart.
masters::CodeTable locations()
{
    return {u"Location"_s,      u"dw_location"_s, u"s_location_code"_s, u"s_location_name"_s, u"Location code"_s,
            u"Location name"_s, u"uo_1"_s};
}

} // namespace

w_m_class::w_m_class()
    : CodeTableGrid({u"Class"_s, u"dw_m_class"_s, u"s_class_code"_s, u"s_class_name"_s, u"Class code"_s,
                     u"Class name"_s, u"uo_1"_s}),
      uo_1(bar())
{
}

// Empty labels leave ue_validate unset and make Save use uf_update; a repeated code is reported
// under the column's own label.
w_m_item_type::w_m_item_type()
    : CodeTableGrid({u"Item Type"_s, u"dw_m_item_type"_s, u"s_type_code"_s, u"s_type_name"_s, QString(), QString(),
                     u"uo_1"_s}),
      uo_1(bar())
{
}

w_m_location::w_m_location() : CodeTableGrid(locations()), uo_1(bar()) {}

w_mlocation::w_mlocation() : CodeTableGrid(locations()), uo_1(bar())
{
    // Runs after the base constructor, replacing its 2048 by 1500 size.
    Resize(1800, 1400);
    gb_1->place(27, 148, 1700, 900);
    // The right edge, 55 + 1646 = 1701, stays inside gb_1's 27 + 1700 = 1727.
    dw_1->place(55, 196, 1646, 828);
}

w_m_services::w_m_services()
    : CodeTableGrid({u"Services"_s, u"dw_m_services"_s, u"s_service_code"_s, u"s_description"_s, u"Service code"_s,
                     u"Description"_s, u"uo_easybar"_s}),
      uo_easybar(bar())
{
}

w_m_customer_type::w_m_customer_type()
    : CodeTableGrid({u"Customer Type "_s, u"dw_m_customer_type"_s, u"s_customer_type_code"_s, u"s_customer_type_name"_s,
                     u"Customer type code"_s, u"Description"_s, u"uo_1"_s}),
      uo_1(bar())
{
}
