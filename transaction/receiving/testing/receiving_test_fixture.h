#pragma once
// Shared by the receiving form's tests: the sheet fixture's database and frame with a few
// suppliers, items and locations, app.ini naming the default location, the form opened as a
// clerk opens it, and helpers that type into it and read back what is stored.
#include "core/events.h"
#include "core/ini_file.h"
#include "core/message.h"
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/receiving/w_receiving_entry.h"
#include "ui/menu.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace receivingtest {

using namespace Qt::StringLiterals;

class ReceivingFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultloc"_s, u"MAIN"_s), 1);
        exec({
            u"INSERT INTO supplier (s_supplier_code, s_supplier_name, s_address_1, s_address_2, d_balance) VALUES"
            " ('S001', 'Acme Hardware', '12 Main St', 'Springfield', 100),"
            " ('S002', 'Bolt Brothers', '3 Dock Rd', NULL, NULL)"_s,
            u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_stock_on_hand) VALUES"
            " ('NAIL', 'Nails 2in', 'BOX', 1.5, 10),"
            " ('BOLT', 'Bolts M8', '  ', 2, 0),"
            " ('GLUE', 'Wood glue', 'BTL', 4, 3)"_s,
            u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
        });
        openBooks();
    }
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        sheet.clear();
        SheetFixture::TearDown();
        gs_back_color.clear();
        gs_tutorial_index_file.clear();
        gb_tutorial_on = false;
    }

    // Opens the form from the frame, as the menu does, and lets its posted events run.
    w_receiving_entry *open()
    {
        sheet = openSheet<w_receiving_entry>(u"w_receiving_entry"_s);
        rt::Yield();
        return sheet;
    }

    // Types `text` into the column of the row and leaves the field with Tab, as a clerk does;
    // an empty text clears the field.
    void type(uo_dw &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        if (text.isEmpty())
            rt::testing::pressKey(control, Qt::Key_Backspace);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }
    // A supplier and lines typed into the new form: each line item, quantity, unit cost.
    void fill(const QString &supplier, const QList<QStringList> &lines)
    {
        type(*sheet->dw_2, 1, u"s_supplier_code"_s, supplier);
        for (int i = 0; i < lines.size(); ++i) {
            if (sheet->dw_1->RowCount() < i + 1)
                sheet->ue_insert();
            type(*sheet->dw_1, i + 1, u"s_item_code"_s, lines[i][0]);
            type(*sheet->dw_1, i + 1, u"d_qty"_s, lines[i][1]);
            type(*sheet->dw_1, i + 1, u"d_unit_cost"_s, lines[i][2]);
        }
    }

    // A stored document with its lines (item, quantity, unit cost); amounts and the total are
    // the lines' products.
    void storeDocument(const QString &number, const QString &status, const QString &supplier,
                       const QList<QStringList> &lines, const QString &location = u"MAIN"_s)
    {
        QStringList sql{u"INSERT INTO receiving_hdr (s_tran_no, dt_date, s_supplier_code, s_location_code, "
                        "c_status, s_ref_form_no, s_terms, d_total_amount, s_prepared_by) VALUES "
                        "('%1', '2024-05-01 10:30:00', '%2', '%3', '%4', 'INV-77', '30 days', 0, 'ann')"_s.arg(
                            number, supplier, location, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO receiving_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount) "
                   "VALUES ('%1', '%2', %3, %4, %3 * %4)"_s.arg(number, l[0], l[1], l[2]);
        }
        sql << u"UPDATE receiving_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM receiving_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
        if (status == u"CL")
            postStored(number);
    }
    // The stored document closed as its posting closes it (by another clerk, say): its status,
    // its layers and payables, and the stock and balance they raise.
    void postStored(const QString &number)
    {
        const QString lines = u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_item_code) AS i_no, d.s_item_code, "
                              "h.s_location_code, h.dt_date, h.s_tran_no AS s_ref_tran_no, d.d_qty, d.d_unit_cost, "
                              "d.d_amount, h.s_tran_no AS s_ref_rcv_no, h.s_supplier_code, NULL AS s_account_code "
                              "FROM receiving_hdr h JOIN receiving_dtl d ON d.s_tran_no = h.s_tran_no "
                              "WHERE h.s_tran_no = '%1'"_s.arg(number);
        using namespace posting::testing;
        exec(QStringList{u"UPDATE receiving_hdr SET c_status = 'CL' WHERE s_tran_no = '%1'"_s.arg(number)}
             + plantedLayers(number, u"RCV"_s, lines)
             + plantedPayables(number, u"RCV"_s, lines, SupplierBalance::Raised));
    }

    // The books as every posting test checks them: layers, payables and the documents.
    QStringList books()
    {
        return posting::testing::booksCheck(db.transaction(),
                                            {{u"receiving_hdr"_s, u"accounts_payable"_s, u"RCV"_s, u"d_total_amount"_s},
                                             {u"receiving_hdr"_s, u"inventory"_s, u"RCV"_s, u"d_total_amount"_s}},
                                            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
    QString header(const QString &column) { return text(*sheet->dw_2, 1, column); }
    static QString text(const uo_dw &control, int row, const QString &column)
    {
        const rt::Value v = control.GetItemString(row, column);
        return v.isNull() ? u"null"_s : v.toString();
    }

    QPointer<w_receiving_entry> sheet;
};

} // namespace receivingtest
