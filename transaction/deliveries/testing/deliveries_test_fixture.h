#pragma once
// Shared by the supplier delivery tests: the sheet fixture's database and frame with a few
// suppliers, items and purchase orders, and helpers that store deliveries and read back what
// the database holds.
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace deliverytest {

using namespace Qt::StringLiterals;

class DeliveryDataFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        exec({
            u"INSERT INTO supplier (s_supplier_code, s_supplier_name, s_address_1, s_address_2, s_tel_no, d_balance)"
            " VALUES ('S001', 'Acme Hardware', '12 Main St', 'Springfield', '555-0101', 100),"
            " ('S002', 'Bolt Brothers', '3 Dock Rd', NULL, NULL, NULL)"_s,
            u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_stock_on_hand) VALUES"
            " ('NAIL', 'Nails 2in', 'BOX', 1.5, 10),"
            " ('BOLT', 'Bolts M8', 'PC', 2, 0),"
            " ('GLUE', 'Wood glue', 'BTL', 4, 3)"_s,
            u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
        });
        openBooks();
    }

    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        SheetFixture::TearDown();
    }

    // A stored purchase order with its lines (item, quantity, unit cost).
    void storeOrder(const QString &number, const QString &status, const QString &supplier,
                    const QList<QStringList> &lines)
    {
        QStringList sql{
            u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, s_ref_form_no, "
            "d_total_amount, s_prepared_by, c_status) VALUES "
            "('%1', '2024-04-01 09:00:00', '%2', 'PO-REF', 0, 'ann', '%3')"_s.arg(number, supplier, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount) "
                   "VALUES ('%1', '%2', %3, %4, %3 * %4)"_s.arg(number, l[0], l[1], l[2]);
        }
        sql << u"UPDATE supplier_po_entry_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM supplier_po_entry_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
    }

    // A stored delivery against an order with its lines (item, ordered, delivered, unit
    // cost); amounts and the total are the delivered lines' products.
    void storeDelivery(const QString &number, const QString &status, const QString &order, const QString &supplier,
                       const QList<QStringList> &lines)
    {
        QStringList sql{u"INSERT INTO supplier_delivery_hdr (s_tran_no, dt_date, s_ref_po_no, s_supplier_code, "
                        "s_location_code, s_ref_form_no, d_total_amount, s_remarks, s_prepared_by, c_status) VALUES "
                        "('%1', '2024-05-01 10:30:00', '%2', '%3', 'MAIN', 'DR-77', 0, 'partial', 'ann', '%4')"_s.arg(
                            number, order, supplier, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code, d_qty, d_dr_qty, d_unit_cost, d_amount) "
                   "VALUES ('%1', '%2', %3, %4, %5, %4 * %5)"_s.arg(number, l[0], l[1], l[2], l[3]);
        }
        sql << u"UPDATE supplier_delivery_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM supplier_delivery_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
        if (status == u"CL")
            postStored(number);
    }
    // The stored delivery closed as its posting closes it (by another clerk, say): its status,
    // its layers and payables, and the stock and balance they raise.
    void postStored(const QString &number)
    {
        const QString lines = u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_item_code) AS i_no, d.s_item_code, "
                              "h.s_location_code, h.dt_date, h.s_tran_no AS s_ref_tran_no, d.d_dr_qty AS d_qty, "
                              "d.d_unit_cost, d.d_amount, h.s_ref_po_no AS s_ref_rcv_no, h.s_supplier_code, "
                              "NULL AS s_account_code FROM supplier_delivery_hdr h JOIN supplier_delivery_dtl d "
                              "ON d.s_tran_no = h.s_tran_no WHERE h.s_tran_no = '%1'"_s.arg(number);
        using namespace posting::testing;
        exec(QStringList{u"UPDATE supplier_delivery_hdr SET c_status = 'CL' WHERE s_tran_no = '%1'"_s.arg(number)}
             + plantedLayers(number, u"SDR"_s, lines)
             + plantedPayables(number, u"SDR"_s, lines, SupplierBalance::Raised));
    }

    // The books as every posting test checks them: layers, payables and the deliveries.
    QStringList books()
    {
        return posting::testing::booksCheck(
            db.transaction(),
            {{u"supplier_delivery_hdr"_s, u"accounts_payable"_s, u"SDR"_s, u"d_total_amount"_s},
             {u"supplier_delivery_hdr"_s, u"inventory"_s, u"SDR"_s, u"d_total_amount"_s}},
            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
};

} // namespace deliverytest
