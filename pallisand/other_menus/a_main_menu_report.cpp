/*
 * Extends the inherited main menu with a print preview command.
 */
#include "pallisand/other_menus/a_main_menu_report.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_main_menu_report::build()
{
    a_main_menu::build();
    pallisand::appendCommands(*this, {
                                         {u"m_preview"_s, u"Preview"_s, u"EditDataTabular!"_s, u"ue_print_preview"_s},
                                     });
    // The base build must already have created m_reports_sales, since the found item is
    // dereferenced directly.
    findItem(u"m_reports_sales")->addItem(u"m_salesreport"_s);
}

RT_REGISTER_MENU(a_main_menu_report)
