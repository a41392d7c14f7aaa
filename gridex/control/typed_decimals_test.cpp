// Rules over every definition of the program (they are all loaded here): an amount, a cost or a
// quantity the user types shows in one form, whether the cell is being typed in or left (a
// decimal without a display format read "1.50" while typed and "1.5" once saved); and the codes
// the posting forms' documents carry name their master rows.
#include "dw/definition_registry.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TypedDecimals, EveryDecimalAUserTypesHasADisplayFormOfItsOwn)
{
    int typed = 0;
    for (const QString &name : rt::DefinitionRegistry::names()) {
        const rt::Definition *def = rt::DefinitionRegistry::find(name);
        ASSERT_NE(def, nullptr) << qPrintable(name);
        for (const rt::ColumnDef &c : def->columns) {
            if (c.type != rt::ValueType::Decimal || c.tabOrder <= 0 || c.edit.displayOnly)
                continue;
            ++typed;
            const bool masked = c.edit.kind == rt::EditStyleKind::EditMask;
            const QString form = masked ? c.edit.mask : c.format;
            EXPECT_FALSE(form.trimmed().isEmpty() || form.trimmed().compare(u"[general]"_s, Qt::CaseInsensitive) == 0)
                << qPrintable(name) << "." << qPrintable(c.name) << " shows its value plainly";
        }
    }
    EXPECT_GT(typed, 0);
}

// Every document a posting form stores names the master row of each customer, supplier, item,
// location and payee code it carries (codeOf), and labels the field for the message that
// refuses a code naming none: each definition that writes one of the documents' tables.
TEST(DocumentCodes, EveryCodeADocumentStoresNamesItsMasterColumnAndItsField)
{
    const QStringList documents{u"sales_entry_hdr"_s,
                                u"sales_entry_dtl"_s,
                                u"receiving_hdr"_s,
                                u"receiving_dtl"_s,
                                u"issuance_hdr"_s,
                                u"issuance_dtl"_s,
                                u"supplier_po_entry_hdr"_s,
                                u"supplier_po_entry_dtl"_s,
                                u"supplier_delivery_hdr"_s,
                                u"supplier_delivery_dtl"_s,
                                u"misc_payables_hdr"_s,
                                u"beginning_inventory"_s,
                                u"service_time_tracking_entry"_s};
    const QHash<QString, QString> masters{
        {u"s_customer_code"_s, u"customer.s_customer_code"_s},
        {u"s_supplier_code"_s, u"supplier.s_supplier_code"_s},
        {u"s_item_code"_s, u"item_master.s_item_code"_s},
        {u"s_location_code"_s, u"location.s_location_code"_s},
        {u"s_misc_ap_code"_s, u"misc_payables_master.s_misc_ap_code"_s},
        {u"s_service_code"_s, u"services.s_service_code"_s},
        {u"s_product_code"_s,
         u"item_master.s_item_code\tif(c_sale_type = '2', 'services.s_service_code', 'item_master.s_item_code')"_s},
    };
    QStringList written;
    for (const QString &name : rt::DefinitionRegistry::names()) {
        const rt::Definition *def = rt::DefinitionRegistry::find(name);
        ASSERT_NE(def, nullptr) << qPrintable(name);
        if (!documents.contains(def->updateTable, Qt::CaseInsensitive))
            continue;
        written << def->updateTable;
        for (const rt::ColumnDef &c : def->columns) {
            if (!c.updatable || !masters.contains(c.name))
                continue;
            EXPECT_EQ(c.codeOf.text, masters.value(c.name)) << qPrintable(name) << "." << qPrintable(c.name);
            EXPECT_NE(def->columnLabel(c.name), c.name)
                << qPrintable(name) << "." << qPrintable(c.name) << " has no label";
        }
    }
    written.removeDuplicates();
    EXPECT_EQ(written.size(), documents.size()) << qPrintable(written.join(u", "_s));
}

} // namespace
