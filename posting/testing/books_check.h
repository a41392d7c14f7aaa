#pragma once
// Test support: the books check every posting test runs after its postings. It reads the
// committed state through the transaction given and lists every rule broken:
//  - each cost layer's taken quantity (d_qty - d_remaining_qty) equals the quantities of the
//    outgoing rows that name it in s_ref_rcv_no for that item, and every outgoing row names an
//    existing layer of its item;
//  - 0 <= d_remaining_qty <= d_qty on every layer;
//  - for each kind of document named: every "CL" document has its ledger rows, every ledger
//    row of that kind has a "CL" document, and (where a total column is named) the document's
//    total is the sum of its stored line amounts and its rows add up to that total (or to the
//    lines they are made from), to the last of the 4 stored places;
//  - no two ledger rows share a key;
//  - each item's stock on hand moves with what its layers hold, each customer's balance with
//    its open receivables and charges, each supplier's with its open receiving and delivery
//    payables (detail::figures): the difference stays what it was when the test's data was
//    laid (`openings`, taken by the fixture before anything is posted; none: 0).
// An empty list means the books hold. Every posting test's fixture runs it when its test ends
// (expectBooksHold from its TearDown), so no test can leave broken books behind.
#include "core/decimal.h"
#include "db/transaction.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace posting::testing {

// How one kind of posted document shows in a ledger.
struct PostedDocument
{
    QString headerTable; // "sales_entry_hdr", keyed by s_tran_no with c_status
    QString ledgerTable; // "accounts_receivables", rows carry s_ref_tran_no and c_type
    QString ledgerType;  // "AR1"
    QString totalColumn; // header column the rows add up to; empty: not checked
    QString amountColumn = QStringLiteral("d_amount");
    QString inOut; // only rows of this direction count for the total; empty: all
    // The closed document raises the balance of the customer its header names by its total
    // (an issuance, which writes no receivable row).
    bool chargesCustomer = false;
    // The rows add up to the lines this condition picks (a sale's item lines, the only ones
    // with stock rows) instead of to the header's total; empty: to the total.
    QString linesPicked;
};

// The table of a document's lines and the column of their amounts: "sales_entry_hdr" keeps its
// lines in "sales_entry_dtl".
inline QString linesTableOf(const QString &headerTable)
{
    QString lines = headerTable;
    if (lines.endsWith(QLatin1String("_hdr")))
        lines.replace(lines.size() - 4, 4, QStringLiteral("_dtl"));
    return lines;
}

namespace detail {

// Each row of `sql` as "a|b|c", prefixed by `rule`.
inline void collect(rt::Transaction &t, const QString &rule, const QString &sql, QStringList *out)
{
    std::optional<QSqlQuery> q = t.query(sql);
    if (!q) {
        out->append(rule + QStringLiteral(": the check could not run: ") + t.SQLErrText());
        return;
    }
    while (q->next()) {
        QStringList fields;
        for (int i = 0; i < q->record().count(); ++i)
            fields << (q->value(i).isNull() ? QStringLiteral("null") : q->value(i).toString());
        out->append(rule + QStringLiteral(": ") + fields.join(QLatin1Char('|')));
    }
}

// Each master row's running figure less what its rows account for, as "what|code" and the
// difference: an item's stock on hand less what its layers hold (an item with an opening layer
// left out: beginning inventory lays the layers of stock already entered and leaves that figure
// as it was), a customer's balance less its open receivables and the totals of its closed
// charging documents, a supplier's balance less its open receiving and delivery payables.
inline std::map<QString, rt::Decimal> figures(rt::Transaction &t, const std::vector<PostedDocument> &documents,
                                              QStringList *broken)
{
    QString charged;
    for (const PostedDocument &d : documents) {
        if (d.chargesCustomer)
            charged += QStringLiteral(" - COALESCE((SELECT SUM(h.%2) FROM %1 h WHERE h.c_status = 'CL' "
                                      "AND h.s_customer_code = c.s_customer_code), 0)")
                           .arg(d.headerTable, d.totalColumn);
    }
    const QString sql[] = {
        QStringLiteral("SELECT 'stock on hand beside its layers', m.s_item_code, COALESCE(m.d_stock_on_hand, 0) - "
                       "COALESCE((SELECT SUM(l.d_remaining_qty) FROM inventory l WHERE l.c_in_out = 'I' "
                       "AND l.s_item_code = m.s_item_code), 0) FROM item_master m WHERE NOT EXISTS (SELECT 1 FROM "
                       "inventory b WHERE b.c_in_out = 'I' AND b.c_type = 'B' AND b.s_item_code = m.s_item_code)"),
        QStringLiteral("SELECT 'customer balance beside its receivables and charges', c.s_customer_code, "
                       "COALESCE(c.d_balance, 0) - COALESCE((SELECT SUM(r.d_remaining_balance) FROM "
                       "accounts_receivables r WHERE r.s_customer_code = c.s_customer_code), 0)%1 FROM customer c")
            .arg(charged),
        QStringLiteral("SELECT 'supplier balance beside its payables', s.s_supplier_code, COALESCE(s.d_balance, 0) - "
                       "COALESCE((SELECT SUM(p.d_remaining_balance) FROM accounts_payable p WHERE p.s_supplier_code "
                       "= s.s_supplier_code AND p.c_type IN ('RCV', 'SDR')), 0) FROM supplier s"),
    };
    std::map<QString, rt::Decimal> out;
    for (const QString &query : sql) {
        std::optional<QSqlQuery> q = t.query(query);
        if (!q) {
            broken->append(QStringLiteral("figures: the check could not run: ") + t.SQLErrText());
            continue;
        }
        while (q->next()) {
            const std::optional<rt::Decimal> difference = rt::Decimal::parse(q->value(2).toString());
            out[q->value(0).toString() + QLatin1Char('|') + q->value(1).toString()] = difference ? difference->round(4)
                                                                                                 : rt::Decimal();
        }
    }
    return out;
}

} // namespace detail

// The figures as the test's data gave them before anything was posted (opening stock and
// balances entered without rows of their own): what the check then expects them to stay.
using Openings = std::map<QString, rt::Decimal>;
inline Openings openingFigures(rt::Transaction &t, const std::vector<PostedDocument> &documents = {})
{
    QStringList ignored;
    return detail::figures(t, documents, &ignored);
}

namespace detail {

// Every figure whose difference is not the one it opened with (none: nothing).
inline void compareFigures(rt::Transaction &t, const std::vector<PostedDocument> &documents, const Openings &openings,
                           QStringList *broken)
{
    for (const auto &[what, difference] : figures(t, documents, broken)) {
        const auto opening = openings.find(what);
        const rt::Decimal expected = opening == openings.end() ? rt::Decimal() : opening->second;
        if (difference != expected)
            broken->append(what + QStringLiteral(" moved apart by ") + (difference - expected).toString());
    }
}

} // namespace detail

inline QStringList booksCheck(rt::Transaction &t, const std::vector<PostedDocument> &documents = {},
                              const Openings &openings = {})
{
    QStringList broken;
    detail::collect(
        t, QStringLiteral("layer taken differs from its outgoing rows"),
        QStringLiteral("SELECT s_system_tran_no, s_item_code, used, taken FROM ("
                       "SELECT l.s_system_tran_no, l.s_item_code, ROUND(SUM(l.d_qty - l.d_remaining_qty), 4) AS used, "
                       "ROUND(COALESCE((SELECT SUM(o.d_qty) FROM inventory o WHERE o.c_in_out = 'O' "
                       "AND o.s_ref_rcv_no = l.s_system_tran_no AND o.s_item_code = l.s_item_code), 0), 4) AS taken "
                       "FROM inventory l WHERE l.c_in_out = 'I' GROUP BY l.s_system_tran_no, l.s_item_code) AS layers "
                       "WHERE used <> taken"),
        &broken);
    detail::collect(
        t, QStringLiteral("outgoing row names no layer of its item"),
        QStringLiteral("SELECT o.s_system_tran_no, o.i_no, o.s_item_code, o.s_ref_rcv_no FROM inventory o "
                       "WHERE o.c_in_out = 'O' AND NOT EXISTS (SELECT 1 FROM inventory l WHERE l.c_in_out = 'I' "
                       "AND l.s_system_tran_no = o.s_ref_rcv_no AND l.s_item_code = o.s_item_code)"),
        &broken);
    detail::collect(
        t, QStringLiteral("layer remaining outside 0..qty"),
        QStringLiteral(
            "SELECT s_system_tran_no, i_no, s_item_code, d_qty, d_remaining_qty FROM inventory "
            "WHERE c_in_out = 'I' AND (d_remaining_qty IS NULL OR d_remaining_qty < 0 OR d_remaining_qty > d_qty)"),
        &broken);
    detail::collect(t, QStringLiteral("two inventory rows share a key"),
                    QStringLiteral("SELECT s_system_tran_no, i_no, s_item_code FROM inventory "
                                   "GROUP BY s_system_tran_no, i_no, s_item_code HAVING COUNT(*) > 1"),
                    &broken);
    for (const char *ledger : {"accounts_payable", "accounts_receivables"}) {
        const QString table = QString::fromLatin1(ledger);
        detail::collect(
            t, QStringLiteral("two %1 rows share a key").arg(table),
            QStringLiteral("SELECT s_system_tran_no, i_no FROM %1 GROUP BY s_system_tran_no, i_no HAVING COUNT(*) > 1")
                .arg(table),
            &broken);
    }
    for (const PostedDocument &d : documents) {
        const QString kind = d.headerTable + QLatin1Char('/') + d.ledgerType;
        const QString withLines =
            d.linesPicked.isEmpty()
                ? QString()
                : QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 l WHERE l.s_tran_no = h.s_tran_no AND %2)")
                      .arg(linesTableOf(d.headerTable), d.linesPicked);
        detail::collect(
            t, kind + QStringLiteral(": closed document without ledger rows"),
            QStringLiteral("SELECT h.s_tran_no FROM %1 h WHERE h.c_status = 'CL'%4 AND NOT EXISTS (SELECT 1 FROM %2 r "
                           "WHERE r.s_ref_tran_no = h.s_tran_no AND r.c_type = '%3')")
                .arg(d.headerTable, d.ledgerTable, d.ledgerType, withLines),
            &broken);
        detail::collect(
            t, kind + QStringLiteral(": ledger row without a closed document"),
            QStringLiteral("SELECT r.s_system_tran_no, r.s_ref_tran_no FROM %2 r WHERE r.c_type = '%3' AND NOT EXISTS "
                           "(SELECT 1 FROM %1 h WHERE h.s_tran_no = r.s_ref_tran_no AND h.c_status = 'CL')")
                .arg(d.headerTable, d.ledgerTable, d.ledgerType),
            &broken);
        if (d.totalColumn.isEmpty())
            continue;
        // Every figure of a document is the sum of its lines as stored, to the last stored place:
        // the header's total, and the rows made from it. Only the float noise of a SQLite sum is
        // rounded away (both sides are kept to 4 places), so a drift of 0.0001 is found.
        const QString lines = linesTableOf(d.headerTable);
        detail::collect(
            t, kind + QStringLiteral(": total is not the sum of its lines"),
            QStringLiteral("SELECT s_tran_no, total, lines_sum FROM ("
                           "SELECT h.s_tran_no, ROUND(h.%2, 4) AS total, ROUND(COALESCE((SELECT SUM(l.d_amount) "
                           "FROM %3 l WHERE l.s_tran_no = h.s_tran_no), 0), 4) AS lines_sum FROM %1 h "
                           "WHERE h.c_status = 'CL') AS documents WHERE total IS NULL OR total <> lines_sum")
                .arg(d.headerTable, d.totalColumn, lines),
            &broken);
        const QString direction = d.inOut.isEmpty() ? QString() : QStringLiteral(" AND r.c_in_out = '%1'").arg(d.inOut);
        const QString expected =
            d.linesPicked.isEmpty()
                ? QStringLiteral("h.%1").arg(d.totalColumn)
                : QStringLiteral(
                      "COALESCE((SELECT SUM(l.d_amount) FROM %1 l WHERE l.s_tran_no = h.s_tran_no AND %2), 0)")
                      .arg(lines, d.linesPicked);
        detail::collect(
            t, kind + QStringLiteral(": rows do not add up to the total"),
            QStringLiteral("SELECT s_tran_no, total, rows_sum FROM ("
                           "SELECT h.s_tran_no, ROUND(%4, 4) AS total, ROUND(COALESCE((SELECT SUM(r.%5) FROM %2 r "
                           "WHERE r.s_ref_tran_no = h.s_tran_no AND r.c_type = '%3'%6), 0), 4) AS rows_sum FROM %1 h "
                           "WHERE h.c_status = 'CL') AS documents WHERE total IS NULL OR total <> rows_sum")
                .arg(d.headerTable, d.ledgerTable, d.ledgerType, expected, d.amountColumn, direction),
            &broken);
    }
    detail::compareFigures(t, documents, openings, &broken);
    return broken;
}

// The books check as the last step of a posting test: its fixture's TearDown hands over what
// booksCheck found.
inline void expectBooksHold(const QStringList &broken)
{
    EXPECT_TRUE(broken.isEmpty()) << "the books do not hold when the test ends:\n"
                                  << qPrintable(broken.join(QLatin1Char('\n')));
}

} // namespace posting::testing
