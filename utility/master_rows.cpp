/*
 * Reads one supplier, item or customer by its code through the shared sqlca transaction. Each
 * reader stores the outcome in sqlCode first and copies the columns only when it is 0. Columns are
 * taken by position, so a change to a SELECT list must be matched in the row.value indexes below
 * it.
 */
#include "utility/master_rows.h"

#include "db/transaction.h"
#include "services/app_globals.h"

using namespace Qt::StringLiterals;

namespace pick {

Supplier findSupplier(const QString &code)
{
    // A fresh result has sqlCode 0, which reads as found, so the query's outcome must be assigned
    // before the test.
    Supplier supplier;
    QVariantList row;
    supplier.sqlCode = sqlca.selectInto(u"SELECT s_supplier_name, s_address_1, s_address_2, s_tel_no "
                                        u"FROM supplier WHERE s_supplier_code = ?"_s,
                                        {code}, row);
    if (supplier.sqlCode == 0) {
        supplier.name = row.value(0).toString();
        supplier.address1 = row.value(1).toString();
        supplier.address2 = row.value(2).toString();
        supplier.telNo = row.value(3).toString();
    }
    return supplier;
}

Item findItem(const QString &code)
{
    Item item;
    QVariantList row;
    item.sqlCode = sqlca.selectInto(u"SELECT s_item_code, s_item_name, s_unit, d_current_selling_price, "
                                    u"d_current_unit_cost FROM item_master WHERE s_item_code = ?"_s,
                                    {code}, row);
    // Set ahead of the check so that both prices are Decimal nulls when no row is found.
    item.sellingPrice = rt::Value::null(rt::ValueType::Decimal);
    item.unitCost = rt::Value::null(rt::ValueType::Decimal);
    if (item.sqlCode == 0) {
        item.code = row.value(0).toString();
        item.name = row.value(1).toString();
        item.unit = row.value(2).toString();
        // A value that cannot be converted leaves the null in place, so it is not mistaken for a
        // price of 0.
        if (auto v = rt::Value::fromVariant(row.value(3), rt::ValueType::Decimal))
            item.sellingPrice = *v;
        if (auto v = rt::Value::fromVariant(row.value(4), rt::ValueType::Decimal))
            item.unitCost = *v;
    }
    return item;
}

Customer findCustomer(const QString &code)
{
    Customer customer;
    QVariantList row;
    customer.sqlCode = sqlca.selectInto(u"SELECT s_customer_name FROM customer WHERE s_customer_code = ?"_s, {code},
                                        row);
    if (customer.sqlCode == 0)
        customer.name = row.value(0).toString();
    return customer;
}

} // namespace pick
