#pragma once
// Test support: a document a test stores as already posted ("CL") gets what its posting leaves
// in the books, so the books check holds over it as over a real posting. Each function gives the
// statements that write a posting's ledger rows from a query over the stored document (`lines`,
// one row per line, or `documents`, one row per document) and move the master figures with
// them. The rows carry the number given as their system number: the test passes the document's
// own number, which no number the program draws matches.
#include <QString>
#include <QStringList>

namespace corvane::testing {

// Incoming stock (a receipt, a delivery): one cost layer per line that still holds all of its
// quantity, and each item's stock on hand raised by it. `lines` selects i_no, s_item_code,
// s_location_code, dt_date, s_ref_tran_no, d_qty, d_unit_cost, d_amount and s_ref_rcv_no.
inline QStringList plantedLayers(const QString &systemNo, const QString &type, const QString &lines)
{
    return {
        QStringLiteral("INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, "
                       "s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) "
                       "SELECT '%1', i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no, '%2', 'I', d_qty, "
                       "d_qty, d_unit_cost, d_amount, s_ref_rcv_no FROM (%3) AS planted")
            .arg(systemNo, type, lines),
        QStringLiteral("UPDATE item_master SET d_stock_on_hand = COALESCE(d_stock_on_hand, 0) + (SELECT SUM(d_qty) "
                       "FROM (%1) AS planted WHERE planted.s_item_code = item_master.s_item_code) "
                       "WHERE s_item_code IN (SELECT s_item_code FROM (%1) AS planted)")
            .arg(lines),
    };
}

// Stock going out (an issue, a sale's item lines): each line taken whole from a cost layer of
// its own, planted beside it and left empty, so stock on hand stays as it was. `lines` selects
// i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no, d_qty, d_unit_cost and d_amount.
inline QStringList plantedOutgoing(const QString &systemNo, const QString &type, const QString &lines)
{
    const QString layer = systemNo + QStringLiteral("L");
    return {
        QStringLiteral("INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, "
                       "s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) "
                       "SELECT '%1', i_no, s_item_code, s_location_code, dt_date, '%1', 'RCV', 'I', d_qty, 0, "
                       "d_unit_cost, d_amount, '%1' FROM (%2) AS planted")
            .arg(layer, lines),
        QStringLiteral("INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, "
                       "s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) "
                       "SELECT '%1', i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no, '%2', 'O', d_qty, 0, "
                       "d_unit_cost, d_amount, '%3' FROM (%4) AS planted")
            .arg(systemNo, type, layer, lines),
    };
}

// Whether the payables raise their supplier's balance (a receipt's and a delivery's do).
enum class SupplierBalance { Kept, Raised };

// Payables owed in full, one per line. `lines` selects i_no, s_ref_tran_no, s_supplier_code,
// dt_date, d_amount, s_ref_rcv_no and s_account_code.
inline QStringList plantedPayables(const QString &systemNo, const QString &type, const QString &lines,
                                   SupplierBalance balance)
{
    QStringList sql{
        QStringLiteral("INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, dt_date, "
                       "c_in_out, c_type, d_amount, d_remaining_balance, s_ref_rcv_no, s_account_code) "
                       "SELECT '%1', i_no, s_ref_tran_no, s_supplier_code, dt_date, 'I', '%2', d_amount, d_amount, "
                       "s_ref_rcv_no, s_account_code FROM (%3) AS planted")
            .arg(systemNo, type, lines)};
    if (balance == SupplierBalance::Raised) {
        sql << QStringLiteral("UPDATE supplier SET d_balance = COALESCE(d_balance, 0) + (SELECT SUM(d_amount) "
                              "FROM (%1) AS planted WHERE planted.s_supplier_code = supplier.s_supplier_code) "
                              "WHERE s_supplier_code IN (SELECT s_supplier_code FROM (%1) AS planted)")
                   .arg(lines);
    }
    return sql;
}

// A sale paid in full: its receivable ("AR1", in) and its payment ("CA1", out), each for the
// total, nothing left to pay. `documents` selects s_tran_no, s_customer_code, dt_date and
// d_total_amount.
inline QStringList plantedPaidSale(const QString &systemNo, const QString &documents)
{
    QStringList sql;
    int line = 0;
    for (const char *row : {"'I', 'AR1'", "'O', 'CA1'"}) {
        sql << QStringLiteral("INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, "
                              "s_customer_code, dt_date, c_in_out, c_type, d_amount, d_remaining_balance, "
                              "s_ref_sales_no) SELECT '%1', %2, s_tran_no, s_customer_code, dt_date, %3, "
                              "d_total_amount, 0, s_tran_no FROM (%4) AS planted")
                   .arg(systemNo, QString::number(++line), QString::fromLatin1(row), documents);
    }
    return sql;
}

// Each customer's balance raised by the totals of the documents charged to it (an issue).
// `documents` selects s_customer_code and d_total_amount.
inline QStringList plantedCharges(const QString &documents)
{
    return {QStringLiteral("UPDATE customer SET d_balance = COALESCE(d_balance, 0) + (SELECT SUM(d_total_amount) "
                           "FROM (%1) AS planted WHERE planted.s_customer_code = customer.s_customer_code) "
                           "WHERE s_customer_code IN (SELECT s_customer_code FROM (%1) AS planted)")
                .arg(documents)};
}

} // namespace corvane::testing
