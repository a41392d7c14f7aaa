#pragma once
// Shared by the purchase order form's tests: the sheet fixture's database and frame with a few
// suppliers and items, the form opened as a buyer opens it, and helpers that type into it,
// answer its pick lists and dialogs, and read back what is stored.
//
// The supplier and item pick lists belong to other folders of the program; where the program does not carry
// them, plain lists take their names for the test.
#include "core/events.h"
#include "core/message.h"
#include "dw/definition_registry.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/purchase_orders/w_supplier_po.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/window_open.h"
#include "utility/w_browse.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace purchaseorderstest {

using namespace Qt::StringLiterals;

inline const QString kNewOrderCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kLockedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kOpenCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kClosedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;

class PurchaseOrderFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        exec({
            u"INSERT INTO supplier (s_supplier_code, s_supplier_name, s_address_1, s_address_2, s_tel_no, d_balance)"
            " VALUES ('S001', 'Acme Hardware', '12 Main St', 'Springfield', '555-0101', 100),"
            " ('S002', 'Bolt Brothers', '3 Dock Rd', NULL, '555-0202', NULL)"_s,
            u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_stock_on_hand) VALUES"
            " ('NAIL', 'Nails 2in', 'BOX', 1.5, 10),"
            " ('BOLT', 'Bolts M8', '', 2, 0),"
            " ('GLUE', 'Wood glue', 'BTL', 4, 3)"_s,
            // The item pick list lists only items whose type and class are on file.
            u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T', 'Tools')"_s,
            u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C', 'General')"_s,
            u"UPDATE item_master SET s_type_code = 'T', s_class_code = 'C'"_s,
        });
        // Plain lists stand in for the pick lists the program may not carry yet; the real
        // ones, when there, are used as they are.
        if (!rt::DefinitionRegistry::find(u"dw_browse_supplier"_s))
            define(R"json({
              "name": "dw_browse_supplier", "presentation": "grid",
              "sql": "SELECT s_supplier_code, s_supplier_name, d_balance, d_adv_pay FROM supplier ORDER BY s_supplier_code",
              "columns": [ { "name": "s_supplier_code", "type": "char(10)", "width": 300 },
                           { "name": "s_supplier_name", "type": "char(40)", "width": 900 },
                           { "name": "d_balance", "type": "decimal", "width": 300 },
                           { "name": "d_adv_pay", "type": "decimal", "width": 300 } ],
              "bands": { "header": 80, "detail": 80 }
            })json");
        if (!rt::DefinitionRegistry::find(u"dw_browse_item"_s))
            define(R"json({
              "name": "dw_browse_item", "presentation": "grid",
              "sql": "SELECT s_item_name, s_item_code, s_unit FROM item_master ORDER BY s_item_code",
              "columns": [ { "name": "s_item_name", "type": "char(80)", "width": 900 },
                           { "name": "s_item_code", "type": "char(10)", "width": 300 },
                           { "name": "s_unit", "type": "char(5)", "width": 200 } ],
              "bands": { "header": 80, "detail": 80 }
            })json");
        openBooks();
    }
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        sheet.clear();
        SheetFixture::TearDown();
        gs_back_color.clear();
    }

    // Opens the form from the frame, as the menu does, and lets its posted events run.
    w_supplier_po *open()
    {
        sheet = openSheet<w_supplier_po>(u"w_supplier_po"_s);
        rt::Yield();
        return sheet;
    }

    // Types `text` into the column of the row (an empty text clears it) and leaves the field with
    // Tab, as a buyer does.
    void type(uo_dw &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        // Nothing typed over the selected text: it is erased.
        if (text.isEmpty())
            rt::testing::pressKey(control, Qt::Key_Backspace);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }
    // A supplier and lines typed into the form: each line item, unit cost, quantity.
    void fill(const QString &supplier, const QList<QStringList> &lines)
    {
        type(*sheet->dw_2, 1, u"s_supplier_code"_s, supplier);
        for (int i = 0; i < lines.size(); ++i) {
            if (sheet->dw_1->RowCount() < i + 1)
                sheet->ue_insert();
            type(*sheet->dw_1, i + 1, u"s_item_code"_s, lines[i][0]);
            type(*sheet->dw_1, i + 1, u"d_unit_cost"_s, lines[i][1]);
            type(*sheet->dw_1, i + 1, u"d_qty"_s, lines[i][2]);
        }
    }

    // A stored order with its lines (item, unit cost, quantity); amounts and the total are the
    // lines' products.
    void storeOrder(const QString &number, const QString &status, const QString &supplier,
                    const QList<QStringList> &lines)
    {
        QStringList sql{u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, s_ref_form_no, "
                        "s_terms, dt_due_date, d_total_amount, s_remarks, s_prepared_by, c_status) VALUES "
                        "('%1', '2024-05-01 10:30:00', '%2', 'RF-77', '30 days', '2024-05-31 00:00:00', 0, "
                        "'rush', 'ann', '%3')"_s.arg(number, supplier, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_unit_cost, d_qty, d_amount) "
                   "VALUES ('%1', '%2', %3, %4, %3 * %4)"_s.arg(number, l[0], l[1], l[2]);
        }
        sql << u"UPDATE supplier_po_entry_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM supplier_po_entry_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
        // A closed order stands with the payables its posting writes.
        if (status == u"CL")
            exec(posting::testing::plantedPayables(
                number, u"PO"_s,
                u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_item_code) AS i_no, h.s_tran_no AS s_ref_tran_no, "
                "h.s_supplier_code, h.dt_date, d.d_amount, h.s_tran_no AS s_ref_rcv_no, NULL AS s_account_code "
                "FROM supplier_po_entry_hdr h JOIN supplier_po_entry_dtl d ON d.s_tran_no = h.s_tran_no "
                "WHERE h.s_tran_no = '%1'"_s.arg(number),
                posting::testing::SupplierBalance::Kept));
    }
    // The form's number lock held by `holder`.
    void lockedBy(const QString &holder)
    {
        exec({u"INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name) "
              "VALUES ('PO', 'PO0000041', 'Y', '%1') ON CONFLICT (s_form_name) DO UPDATE SET "
              "s_last_tran_no = excluded.s_last_tran_no, c_locked = excluded.c_locked, "
              "s_user_name = excluded.s_user_name"_s.arg(holder)});
    }

    // The books as every posting test checks them: no closed order without its payables, no
    // payable without its closed order, and each order's payables adding up to its total.
    QStringList books()
    {
        return posting::testing::booksCheck(
            db.transaction(), {{u"supplier_po_entry_hdr"_s, u"accounts_payable"_s, u"PO"_s, u"d_total_amount"_s}},
            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
    QString header(const QString &column) { return text(*sheet->dw_2, 1, column); }
    QString line(int row, const QString &column) { return text(*sheet->dw_1, row, column); }
    static QString text(const uo_dw &control, int row, const QString &column)
    {
        const rt::Value v = control.GetItemString(row, column);
        return v.isNull() ? u"null"_s : v.toString();
    }

    QPointer<w_supplier_po> sheet;
};

} // namespace purchaseorderstest
