#pragma once
// The frame's menu bar and the ancestor of every sheet menu. The bar reads Admin Tools, File,
// Inventory, Accounts Payables, Sales / AR, Help, Contact Us; File (second, hidden and empty
// here) is where the sheet menus put their commands, and the right-click pop-ups of the
// sheets rely on it staying second. Form entries open their window by class name through the
// frame and carry that class name as their tag, which the access filter looks up.
#include "pallisand/main_menu/a_menu.h"

class a_main_menu : public a_menu
{
    Q_OBJECT

protected:
    void build() override;

private:
    static void buildAdminTools(rt::MenuItem &tools);
    static void buildInventory(rt::MenuItem &inventory);
    static void buildMaintenance(rt::MenuItem &maintenance);
    static void buildTransactions(rt::MenuItem &transactions);
    static void buildReports(rt::MenuItem &reports);
    static void buildAccountsPayables(rt::MenuItem &payables);
    static void buildSalesAr(rt::MenuItem &sales);
    static void buildHelp(rt::MenuItem &help);
};
