/*
 * Builds the frame's menu tree in code. build() lets the ancestor create its entries first, then
 * appends the bar entries and passes those with a drop-down to static helpers that fill them. The
 * order of the calls is the order on screen. Clicks are attached here as ready-made actions:
 * opensSheet() for forms, showsHelp() for manual topics and opensWelcomeScreen() for the welcome
 * window. The registration at the end lets rt::Menu::create() make the menu from its class name.
 */
#include "pallisand/main_menu/a_main_menu.h"

#include "pallisand/main_menu/menu_scripts.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;
using pallisand::addChild;
using pallisand::opensSheet;

void a_main_menu::build()
{
    // Must come first: it creates m_admintools with m_companyinfo in it, and the next line relies
    // on findItem() finding that entry.
    a_menu::build();
    buildAdminTools(*findItem(u"m_admintools"));

    // Added directly after the ancestor's single entry, so it is item(2), counted from 1. Hidden
    // entries count too, so nothing may be added before it.
    auto *file = addItem(u"m_file"_s);
    file->setTag(u"m_file"_s);
    file->setVisible(false);
    file->setText(u"&File"_s);
    file->setEnabled(false);

    auto *inventory = addItem(u"m_inventory"_s);
    inventory->setTag(u"always_show"_s);
    inventory->setText(u"&Inventory"_s);
    buildInventory(*inventory);

    auto *payables = addItem(u"m_accountspayables"_s);
    // Only the bar entry is hidden. Its children keep their own visible state, so showing this one
    // entry is enough to bring back the drop-down.
    payables->setVisible(false);
    payables->setText(u"&Accounts Payables"_s);
    buildAccountsPayables(*payables);

    auto *sales = addItem(u"m_salesar"_s);
    sales->setTag(u"always_show"_s);
    sales->setVisible(false);
    sales->setText(u"Sales / AR"_s);
    buildSalesAr(*sales);

    auto *help = addItem(u"m_help"_s);
    help->setText(u"Help"_s);
    // The only entry here that sets a merge option; the others stay at NotSet.
    help->setMergeOption(rt::MenuItem::MergeOption::Help);
    buildHelp(*help);

    // A bar entry without a drop-down: choosing it shows its topic at once.
    auto *contact = addItem(u"m_contactus"_s);
    contact->setText(u"Contact Us"_s);
    contact->setClicked(pallisand::showsHelp(u"Contact Us"_s));
}

void a_main_menu::buildAdminTools(rt::MenuItem &tools)
{
    // The ancestor leaves this entry hidden and disabled, so both states have to be set here for
    // the drop-down to be usable.
    tools.setVisible(true);
    tools.setText(u"A&dmin Tools"_s);
    tools.setEnabled(true);
    // Keeps its caption and its click (opening w_configure) from a_menu; the tag names the
    // configuration sheet's ancestor window.
    tools.findItem(u"m_companyinfo")->setTag(u"w_company"_s);

    addChild(tools, u"m_formexplorer"_s, u"Form Explorer"_s)->setClicked(opensSheet(u"w_form_explorer"_s));
    addChild(tools, u"m_password"_s, u"Password"_s, u"w_change_password"_s)
        ->setClicked(opensSheet(u"w_change_password"_s));
    auto *sender = addChild(tools, u"m_smssender"_s, u"SMS Sender"_s);
    // Hidden, yet its click is still attached, so it works as soon as something makes it visible.
    sender->setVisible(false);
    sender->setClicked(opensSheet(u"w_sms_send"_s));
    auto *monitor = addChild(tools, u"m_smsmonitor"_s, u"SMS Monitor"_s, u"w_sms_monitor"_s, u"SMS Monitor"_s);
    monitor->setVisible(false);
    monitor->setClicked(opensSheet(u"w_sms_monitor"_s));
}

void a_main_menu::buildAccountsPayables(rt::MenuItem &payables)
{
    // Drop-downs carry a plain word as tag, not a class name, and get no click of their own.
    auto *maintenance = addChild(payables, u"m_maintenance_ap"_s, u"Maintenance"_s, u"Maintenance"_s);
    addChild(*maintenance, u"m_accounts_master_file"_s, u"Accounts Master File"_s, u"w_m_accounts_master"_s,
             u"Accounts Master File"_s)
        ->setClicked(opensSheet(u"w_m_accounts_master"_s));
    addChild(*maintenance, u"m_misc_payables_master_file"_s, u"Miscellaneous Payables Master File"_s,
             u"w_m_misc_payables_master_file"_s, u"Miscellaneous Payables Master File"_s)
        ->setClicked(opensSheet(u"w_m_misc_payables_master_file"_s));

    auto *transactions = addChild(payables, u"m_transactions_ap"_s, u"Transactions"_s, u"Transaction"_s);
    // The tag is the class name exactly: with a stray trailing blank no access code stored
    // under the form's class name would ever grant it.
    addChild(*transactions, u"m_misc_payables_entry"_s, u"Miscellaneous Payables entry "_s, u"w_misc_payables_entry"_s,
             u"Miscellaneous Payables entry "_s)
        ->setClicked(opensSheet(u"w_misc_payables_entry"_s));

    addChild(payables, u"m_ap_reports"_s, u"Reports"_s, u"Reports"_s);
}

void a_main_menu::buildSalesAr(rt::MenuItem &sales)
{
    addChild(sales, u"m_maint_sales"_s, u"Maintenance"_s, u"Maintenance"_s);
    addChild(sales, u"m_transaction_sales"_s, u"Transaction"_s, u"Transaction"_s);
    addChild(sales, u"m_reports_sales"_s, u"Reports"_s, u"Reports"_s);
}

void a_main_menu::buildHelp(rt::MenuItem &help)
{
    // An empty topic shows the manual's index page.
    addChild(help, u"m_searchhelp"_s, u"Search Help"_s)->setClicked(pallisand::showsHelp({}));
    addChild(help, u"m_tutorial"_s, u"Tutorial"_s)->setClicked(pallisand::showsHelp(u"System Tutorial"_s));
    addChild(help, u"m_1"_s, u"Welcome Screen"_s, {}, u"Welcome Screen"_s)->setClicked(pallisand::opensWelcomeScreen());
}

RT_REGISTER_MENU(a_main_menu)
