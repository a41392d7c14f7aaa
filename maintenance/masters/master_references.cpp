/*
 * Refuses to delete a master record whose code other records still name. A fixed table lists, for
 * each master, the columns that can hold its code. deletionsAllowed finds the master by the
 * store's update table, gathers the stored codes of the deleted rows and puts them to namingOf one
 * by one inside a unit of work. The first code found in use is told to the user and the work
 * rolled back; if none is, the work stays open for the caller.
 */
#include "maintenance/masters/master_references.h"

#include "db/transaction.h"
#include "dw/data_store.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/unit_of_work.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace masters {

namespace {

// Items and services are both looked for in s_product_code of sales_entry_dtl, so the sale type
// has to tell them apart; without it a sold service A1 would block deleting an item A1.
const QString ItemLines = u"c_sale_type = '1'"_s;
const QString ServiceLines = u"c_sale_type = '2'"_s;
// A miscellaneous payable names its payee where a purchase names its supplier.
const QString PayeeRows = u"c_type = 'MPE'"_s;
// In SQL a null c_type compared with <> is unknown, so the null test is what keeps such rows
// counted. The parentheses matter because namingOf appends this after an AND.
const QString SupplierRows = u"(c_type IS NULL OR c_type <> 'MPE')"_s;

} // namespace

// Built on the first call and kept until the program ends, so pointers into it stay valid. The
// order within a master decides which kind of record is reported first.
const std::vector<MasterReferences> &masterReferences()
{
    // clang-format off
    static const std::vector<MasterReferences> references = {
        {u"customer"_s, u"s_customer_code"_s, {
            {u"sales_entry_hdr"_s, u"s_customer_code"_s, {}, u"Sale"_s, u"s_tran_no"_s},
            {u"issuance_hdr"_s, u"s_customer_code"_s, {}, u"Issuance"_s, u"s_tran_no"_s},
            {u"accounts_receivables"_s, u"s_customer_code"_s, {}, u"Receivable of"_s, u"s_ref_tran_no"_s}}},
        {u"supplier"_s, u"s_supplier_code"_s, {
            {u"receiving_hdr"_s, u"s_supplier_code"_s, {}, u"Receiving"_s, u"s_tran_no"_s},
            {u"supplier_po_entry_hdr"_s, u"s_supplier_code"_s, {}, u"Purchase order"_s, u"s_tran_no"_s},
            {u"supplier_delivery_hdr"_s, u"s_supplier_code"_s, {}, u"Supplier delivery"_s, u"s_tran_no"_s},
            {u"accounts_payable"_s, u"s_supplier_code"_s, SupplierRows, u"Payable of"_s, u"s_ref_tran_no"_s}}},
        {u"item_master"_s, u"s_item_code"_s, {
            {u"sales_entry_dtl"_s, u"s_product_code"_s, ItemLines, u"Sale"_s, u"s_tran_no"_s},
            {u"receiving_dtl"_s, u"s_item_code"_s, {}, u"Receiving"_s, u"s_tran_no"_s},
            {u"issuance_dtl"_s, u"s_item_code"_s, {}, u"Issuance"_s, u"s_tran_no"_s},
            {u"supplier_po_entry_dtl"_s, u"s_item_code"_s, {}, u"Purchase order"_s, u"s_tran_no"_s},
            {u"supplier_delivery_dtl"_s, u"s_item_code"_s, {}, u"Supplier delivery"_s, u"s_tran_no"_s},
            {u"beginning_inventory"_s, u"s_item_code"_s, {}, u"Beginning inventory"_s, u"s_tran_no"_s},
            {u"inventory"_s, u"s_item_code"_s, {}, u"Stock movement of"_s, u"s_ref_tran_no"_s}}},
        {u"services"_s, u"s_service_code"_s, {
            {u"sales_entry_dtl"_s, u"s_product_code"_s, ServiceLines, u"Sale"_s, u"s_tran_no"_s},
            {u"service_time_tracking_entry"_s, u"s_service_code"_s, {}, u"Time log entry"_s, u"s_tran_no"_s}}},
        {u"location"_s, u"s_location_code"_s, {
            {u"sales_entry_hdr"_s, u"s_location_code"_s, {}, u"Sale"_s, u"s_tran_no"_s},
            {u"receiving_hdr"_s, u"s_location_code"_s, {}, u"Receiving"_s, u"s_tran_no"_s},
            {u"issuance_hdr"_s, u"s_location_code"_s, {}, u"Issuance"_s, u"s_tran_no"_s},
            {u"supplier_delivery_hdr"_s, u"s_location_code"_s, {}, u"Supplier delivery"_s, u"s_tran_no"_s},
            {u"inventory"_s, u"s_location_code"_s, {}, u"Stock movement of"_s, u"s_ref_tran_no"_s}}},
        {u"misc_payables_master"_s, u"s_misc_ap_code"_s, {
            {u"misc_payables_hdr"_s, u"s_misc_ap_code"_s, {}, u"Miscellaneous payable"_s, u"s_tran_no"_s},
            {u"accounts_payable"_s, u"s_supplier_code"_s, PayeeRows, u"Payable of"_s, u"s_ref_tran_no"_s}}},
        {u"accounts"_s, u"s_account_code"_s, {
            {u"misc_payables_dtl"_s, u"s_account_code"_s, {}, u"Miscellaneous payable"_s, u"s_tran_no"_s},
            {u"accounts_payable"_s, u"s_account_code"_s, {}, u"Payable of"_s, u"s_ref_tran_no"_s},
            {u"accounts_receivables"_s, u"s_account_code"_s, {}, u"Receivable of"_s, u"s_ref_tran_no"_s}}},
        {u"item_type"_s, u"s_type_code"_s, {
            {u"item_master"_s, u"s_type_code"_s, {}, u"Item"_s, u"s_item_code"_s}}},
        {u"class"_s, u"s_class_code"_s, {
            {u"item_master"_s, u"s_class_code"_s, {}, u"Item"_s, u"s_item_code"_s}}},
        {u"customer_type"_s, u"s_customer_type_code"_s, {
            {u"customer"_s, u"s_customer_type_code"_s, {}, u"Customer"_s, u"s_customer_code"_s}}},
        // A code's holders would be granted whatever a code added later under its name grants.
        {u"user_access"_s, u"s_access_code"_s, {
            {u"user_detail"_s, u"s_access_code"_s, {}, u"User"_s, u"s_user_name"_s}}},
    };
    // clang-format on
    return references;
}

// The name is matched trimmed and without regard to case; a table with no entry gives null, which
// deletionsAllowed takes as nothing to check.
const MasterReferences *referencesOf(const QString &table)
{
    for (const MasterReferences &references : masterReferences()) {
        if (references.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return &references;
    }
    return nullptr;
}

// Gives no value when a query fails, an empty string when nothing names the code, otherwise the
// text to show. A caller must tell the first two apart, as only the second permits the delete.
std::optional<QString> namingOf(rt::Transaction &db, const MasterReferences &references, const QString &code)
{
    for (const NamingColumn &naming : references.namedBy) {
        // Names of tables and columns come from the table above, never from what was typed; the
        // code is bound.
        QString sql = u"SELECT MIN(%1), COUNT(*) FROM %2 WHERE %3 = ?"_s.arg(naming.number, naming.table,
                                                                             naming.column);
        if (!naming.condition.isEmpty())
            sql += u" AND "_s + naming.condition;
        QVariantList found;
        // An aggregate without GROUP BY returns one row even when nothing matches, so a non-zero
        // result is taken as a failure, not as an unused code.
        if (db.selectInto(sql, {code}, found) != 0)
            return std::nullopt;
        const long long count = found.value(1).toLongLong();
        if (count < 1)
            continue;
        QString told = naming.kind + u' ' + found.value(0).toString().trimmed();
        // The lowest number stands for the rest: three sales from S01 up read "Sale S01 and 2
        // more".
        if (count > 1)
            told += u" and %1 more"_s.arg(count - 1);
        return told;
    }
    return QString();
}

void tellNamed(const QString &code, const QString &naming)
{
    gridex::showMessage(u"SYS0000020"_s, QStringList{u"'%1'"_s.arg(code), naming});
}

// alsoRow is a primary buffer row about to be deleted, or 0 for none.
bool deletionsAllowed(gridex::UnitOfWork &work, const rt::DataStore &store, int alsoRow)
{
    const MasterReferences *references = referencesOf(store.definition().updateTable);
    if (!references)
        return true;
    // The codes as they are stored: the rows deleted, and the row about to be.
    QStringList codes;
    const auto take = [&](int row, rt::Buffer buffer) {
        // Only rows that came from the database are checked; a new row, or one that does not
        // exist, is passed over.
        const auto status = store.getItemStatus(row, 0, buffer);
        if (status != rt::RowStatus::NotModified && status != rt::RowStatus::DataModified)
            return;
        // The last argument asks for the original value: a code retyped from A1 to A2 before the
        // delete is looked up as A1.
        const rt::Value code = store.getItemValue(row, references->codeColumn, buffer, true);
        if (!code.isNull() && !code.toString().trimmed().isEmpty())
            codes << code.toString();
    };
    // Deleted rows are walked from 1 until one has no status, which marks the end of the buffer.
    for (int row = 1; store.getItemStatus(row, 0, rt::Buffer::Delete); ++row)
        take(row, rt::Buffer::Delete);
    if (alsoRow > 0)
        take(alsoRow, rt::Buffer::Primary);
    // Returns before begin, so true does not by itself mean that a unit of work is open.
    if (codes.isEmpty())
        return true;

    rt::Transaction *db = store.transaction();
    const auto failed = [&] {
        work.rollback();
        gridex::showDatabaseError(db ? db->databaseCode() : -1, db ? db->SQLErrText() : store.lastError(), {});
        return false;
    };
    if (!db || !work.begin())
        return failed();
    for (const QString &code : std::as_const(codes)) {
        const std::optional<QString> naming = namingOf(*db, *references, code);
        if (!naming)
            return failed();
        if (naming->isEmpty())
            continue;
        // Rolled back before the message is shown, so the transaction is not held while the user
        // reads it.
        work.rollback();
        tellNamed(code, *naming);
        return false;
    }
    return true;
}

} // namespace masters
