/*
 * Two sheets that hand CodeTableGrid their title, data object, columns and labels, and retrieve
 * dw_1 once its ue_open has run.
 */
#include "maintenance/masters/payables_code_sheets.h"

#include "ui/class_registry.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_accounts_master)
RT_REGISTER_WINDOW(w_m_misc_payables_master_file)

w_m_accounts_master::w_m_accounts_master()
    : CodeTableGrid({u"Accounts Master File"_s, u"dw_m_accounts_master"_s, u"s_account_code"_s, u"s_account_title"_s,
                     u"Account code"_s, u"Account Title"_s, QString()})
{
}

long w_m_accounts_master::ue_open()
{
    CodeTableGrid::ue_open();
    dw_1->Retrieve();
    return 0;
}

// The base is constructed before uo_1, so bar() can already be called; uo_1 only repeats its
// pointer.
w_m_misc_payables_master_file::w_m_misc_payables_master_file()
    : CodeTableGrid({u"Miscellaneous Payables Master File"_s, u"dw_misc_payables_master_file"_s, u"s_misc_ap_code"_s,
                     u"s_description"_s, u"AP code"_s, u"Description"_s, u"uo_1"_s}),
      uo_1(bar())
{
}

long w_m_misc_payables_master_file::ue_open()
{
    CodeTableGrid::ue_open();
    dw_1->Retrieve();
    return 0;
}

long w_m_misc_payables_master_file::ue_insert()
{
    // Row 0 appends after the last row; CodeTableGrid's own ue_insert is not run.
    dw_1->InsertRow(0);
    return 0;
}
