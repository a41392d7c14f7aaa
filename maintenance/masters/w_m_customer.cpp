/*
 * Sets up the customer form purely by the settings it gives NumberedMasterForm, which does the
 * work: the numbering code, key, required fields in the order they are tested, and the columns
 * that start at zero.
 */
#include "maintenance/masters/w_m_customer.h"

#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

// Makes the window available by its class name.
RT_REGISTER_WINDOW(w_m_customer)

w_m_customer::w_m_customer()
    : masters::NumberedMasterForm({
        .title = u"Customer Master File"_s,
        .formCode = u"CUS"_s,
        .dataObject = u"dw_m_customer_file"_s,
        .keyColumn = u"s_customer_code"_s,
        .required = {{u"s_customer_code"_s, u"Customer code"_s},
                     {u"s_customer_name"_s, u"Customer name"_s},
                     {u"s_customer_type_code"_s, u"Customer type code"_s}},
        .zeroOnNew = {u"d_balance"_s, u"d_adv_pay"_s},
        .browseList = u"dw_customer_browse"_s,
        .browseStepFirst = true,
        .deleteText = u"this record"_s,
        .asksOnClose = false,
        .barName = u"uo_1"_s,
    }),
      uo_1(bar())
{
}
