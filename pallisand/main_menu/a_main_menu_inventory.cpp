// The Inventory drop-downs of a_main_menu: Maintenance, Transactions and Reports.
#include "pallisand/main_menu/a_main_menu.h"

#include "pallisand/main_menu/menu_scripts.h"

#include <QKeySequence>
#include <QVariant>

using namespace Qt::StringLiterals;
using pallisand::addChild;
using pallisand::opensSheet;

namespace {

// A form entry: opens `className` as a sheet. Most carry their caption as micro help and the
// class name as tag; "#hide#" entries are compiled hidden. The class is also kept on the entry
// (property "opensClass") for the lists that open forms without the menu.
rt::MenuItem *formEntry(rt::MenuItem &parent, const QString &name, const QString &text, const QString &tag,
                        const QString &microHelp, const QString &className)
{
    // The tag and the class to open are separate arguments because they can differ: m_user is
    // tagged "#hide#" but opens w_m_user_master. Only className decides what the click opens.
    auto *entry = addChild(parent, name, text, tag, microHelp);
    entry->setClicked(opensSheet(className));
    entry->setProperty("opensClass", QVariant(className));
    return entry;
}

// Fixes the tag to "#hide#" and hides the entry, but leaves it in the tree with its click and its
// "opensClass" property. Making it visible is therefore enough to use it, unless the caller also
// disables it.
rt::MenuItem *hiddenEntry(rt::MenuItem &parent, const QString &name, const QString &text, const QString &microHelp,
                          const QString &className)
{
    auto *entry = formEntry(parent, name, text, u"#hide#"_s, microHelp, className);
    entry->setVisible(false);
    return entry;
}

} // namespace

void a_main_menu::buildInventory(rt::MenuItem &inventory)
{
    // Each drop-down is added to the Inventory entry first and then filled through the pointer
    // that addChild() returns, so the three appear in the order of these calls.
    buildMaintenance(*addChild(inventory, u"m_maintenance"_s, u"&Maintenance"_s, u"Maintenance"_s));
    buildTransactions(*addChild(inventory, u"m_transactions"_s, u"&Transactions"_s, u"Transaction"_s,
                                u"Transactions"_s));
    buildReports(*addChild(inventory, u"m_reports"_s, u"&Reports"_s, u"Reports"_s));
}

void a_main_menu::buildMaintenance(rt::MenuItem &m)
{
    // Entries appear in the order of these calls. Here the tag repeats the class name, so the
    // right to the form is looked up under the name of the window it opens.
    formEntry(m, u"m_itemtype"_s, u"Item Type"_s, u"w_m_item_type"_s, u"Item Type"_s, u"w_m_item_type"_s);
    formEntry(m, u"m_class"_s, u"Class"_s, u"w_m_class"_s, u"Class"_s, u"w_m_class"_s);
    // Micro help is the caption, as everywhere else, not the item's name.
    hiddenEntry(m, u"m_location"_s, u"Location"_s, u"Location"_s, u"w_m_location"_s);
    formEntry(m, u"m_itemmaster_file"_s, u"Item Master File"_s, u"w_m_item_master"_s, u"Item Master File"_s,
              u"w_m_item_master"_s);
    formEntry(m, u"m_services"_s, u"Services"_s, u"w_m_services"_s, u"Services"_s, u"w_m_services"_s);
    formEntry(m, u"m_customertype"_s, u"Customer Type"_s, u"w_m_customer_type"_s, u"Customer Type"_s,
              u"w_m_customer_type"_s);
    formEntry(m, u"m_suppliermasterfile"_s, u"Supplier Master File"_s, u"w_m_supplier"_s, u"Supplier Master File"_s,
              u"w_m_supplier"_s);
    // The window's class name does not follow from the entry's name here, so neither can be
    // derived from the other.
    hiddenEntry(m, u"m_internetrentals"_s, u"Internet Rentals"_s, u"Internet Rentals"_s, u"w_auto_time_tracking"_s);
    formEntry(m, u"m_customermasterfile"_s, u"Customer Master File"_s, u"w_m_customer"_s, u"Customer Master File"_s,
              u"w_m_customer"_s);
    // A caption of "-" makes a separator line. It goes through addChild() directly, so it has
    // neither a click nor an "opensClass" property.
    addChild(m, u"m_-"_s, u"-"_s);
    formEntry(m, u"m_messages"_s, u"Messages"_s, u"w_messages"_s, {}, u"w_messages"_s);
    // Shown: the administrator (whom the access filter never restricts) keeps the access codes
    // and the users here. A restricted user sees them only when granted "#hide#", like the
    // other "#hide#" entries.
    formEntry(m, u"m_useracces"_s, u"User Acces"_s, u"#hide#"_s, {}, u"w_user_access"_s);
    formEntry(m, u"m_user"_s, u"User"_s, u"#hide#"_s, {}, u"w_m_user_master"_s);
    hiddenEntry(m, u"m_beginninginventory"_s, u"Beginning Inventory"_s, {}, u"w_m_beg_inv"_s);
    formEntry(m, u"m_setmarkup"_s, u"Set Markup"_s, u"w_markup"_s, u"Set Markup"_s, u"w_markup"_s);
}

void a_main_menu::buildTransactions(rt::MenuItem &t)
{
    // The text after the tab only displays the key; setShortcut() is what binds it. Change both
    // together, or the menu will show a key that does something else. The micro help repeats the
    // caption without the tab part.
    formEntry(t, u"m_receivingentry"_s, u"Receiving Entry\tCtrl+2"_s, u"w_receiving_entry"_s, u"Receiving Entry"_s,
              u"w_receiving_entry"_s)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    // Hidden and disabled as well: making it visible alone does not make it usable, it must also
    // be enabled. m_supplierdelivery below is set up the same way.
    hiddenEntry(t, u"m_supplierpo"_s, u"Supplier P.O"_s, u"Supplier P.O"_s, u"w_supplier_po"_s)->setEnabled(false);
    formEntry(t, u"m_issuance"_s, u"Issuance"_s, u"w_issuance_entry"_s, u"Issuance"_s, u"w_issuance_entry"_s);
    hiddenEntry(t, u"m_supplierdelivery"_s, u"Supplier Delivery"_s, u"Supplier Delivery"_s, u"w_supplier_delivery"_s)
        ->setEnabled(false);
    formEntry(t, u"m_internetcafe"_s, u"Other Services / Computer Rentals\tCtrl+3"_s, u"w_time_tracking"_s,
              u"Other Services / Computer Rentals"_s, u"w_time_tracking"_s)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    formEntry(t, u"m_salesentry"_s, u"Sales Entry\tCtrl+1"_s, u"w_sales_entry"_s, u"Sales Entry"_s, u"w_sales_entry"_s)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
}

void a_main_menu::buildReports(rt::MenuItem &r)
{
    // One row for each report entry. Plain char16_t pointers allow the table to be constexpr,
    // which QString members would not.
    struct Report
    {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *window;
    };
    // The row order is the order in the drop-down. A new report needs only a new row, since the
    // loop below derives the other arguments.
    static constexpr Report reports[] = {
        {u"m_salesreport1", u"Sales Report", u"w_sales_tran_report"},
        {u"m_receiving_summary_report", u"Receiving Summary Report", u"w_receiving_summary"},
        {u"m_products_and_services_summary", u"Products and Services Summary", u"w_product_service_summary"},
        {u"m_monthlyproductsandservicessummary", u"Monthly Products and Services Summary", u"w_monthly_summary"},
        {u"m_inventoryledger", u"Inventory Ledger", u"w_inv_ledger"},
        {u"m_inventoryledgersummary", u"Inventory Ledger Summary", u"w_inv_summary"},
    };
    for (const Report &report : reports) {
        // fromUtf16() without a length reads up to the terminating zero. Each caption serves as
        // text and micro help, each window as tag and class: the first row gives m_salesreport1
        // the text "Sales Report" twice and w_sales_tran_report twice.
        const QString caption = QString::fromUtf16(report.caption);
        const QString window = QString::fromUtf16(report.window);
        formEntry(r, QString::fromUtf16(report.name), caption, window, caption, window);
    }
}
